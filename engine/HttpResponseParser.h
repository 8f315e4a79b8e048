#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <utility>

// Reads one HTTP/1.x answer from the bytes of a connection as they arrive, and holds no more of
// it than its bounds allow. A server that never ends its header section, or sends header lines
// without end, is refused the moment a bound is passed: nothing of it is kept until a time-out.
//
// Lenient where browsers are (bare LF line ends, blank lines before the status line, folded
// header lines, lines without a colon), strict where a wrong guess would misread the body
// (conflicting Content-Length values, a bad chunk size).
class HttpResponseParser
{
public:
    // The status line, the header lines and the blank line that ends them, together; interim
    // 1xx answers count too. Browsers allow 256 KiB; a search result page uses a few.
    static constexpr qsizetype MaxHeaderBytes = 64 * 1024;
    static constexpr int MaxHeaderLines = 200;
    // A chunk-size line with its extensions.
    static constexpr qsizetype MaxChunkLineBytes = 1024;

    enum class Error
    {
        None,
        HeaderTooLarge,     // the header section passed MaxHeaderBytes
        TooManyHeaderLines, // ... or MaxHeaderLines
        Malformed,          // not an HTTP answer, or framed so that its end cannot be known
        BodyTooLarge,       // the body passed the limit (or announced that it would)
        Truncated           // the connection ended before the answer did
    };

    using HeaderList = QList<std::pair<QByteArray, QByteArray>>;

    // bodyExpected is false for an answer to HEAD, which never has one.
    explicit HttpResponseParser(qsizetype maxBodyBytes, bool bodyExpected = true);

    // Takes the next bytes of the connection. Bytes after the end of the answer are ignored.
    void feed(QByteArrayView bytes);
    // The connection ended: completes an answer whose body runs until then, fails any other.
    void connectionClosed();

    bool headersComplete() const { return m_headersComplete; }
    bool isDone() const { return m_stage == Stage::Done; }
    Error error() const { return m_error; }
    // Whether any byte arrived at all.
    bool receivedAnything() const { return m_headBytes > 0; }

    int status() const { return m_status; }
    const HeaderList& headers() const { return m_headers; }
    // The values of every header line of that name (compared without regard to case), joined by
    // ", "; empty when there is none.
    QByteArray header(QByteArrayView name) const;

    // The body bytes, transfer coding undone, that arrived since the last call.
    QByteArray takeBody() { return std::exchange(m_body, {}); }
    bool hasBody() const { return !m_body.isEmpty(); }
    qsizetype bodyBytes() const { return m_bodyBytes; }

private:
    enum class Stage
    {
        Head,
        Body,
        Done,
        Failed
    };
    enum class Framing
    {
        Length,
        Chunked,
        UntilClose
    };
    enum class ChunkStage
    {
        Size,
        Data,
        DataEnd,
        Trailer
    };

    void feedHead(QByteArrayView& bytes);
    void headLine(QByteArrayView line);
    bool statusLine(QByteArrayView line);
    void endOfHead();
    void feedChunked(QByteArrayView bytes);
    void chunkLine(QByteArrayView line);
    // Appends to the body; false (and failed) when that passes the limit.
    bool appendBody(QByteArrayView bytes);
    // Moves bytes up to and including a line end from bytes into m_line, adding them to used;
    // true once the line is complete. Fails with tooLong when used would pass limit.
    bool takeLine(QByteArrayView& bytes, qsizetype& used, qsizetype limit, Error tooLong);
    void fail(Error error);

    qsizetype m_maxBodyBytes;
    bool m_bodyExpected;

    Stage m_stage = Stage::Head;
    Error m_error = Error::None;
    QByteArray m_line;
    qsizetype m_lineBytes = 0; // of the chunk line being read
    qsizetype m_headBytes = 0;
    int m_headerLines = 0;
    bool m_haveStatus = false;
    bool m_headersComplete = false;
    int m_status = 0;
    HeaderList m_headers;

    Framing m_framing = Framing::UntilClose;
    ChunkStage m_chunkStage = ChunkStage::Size;
    qsizetype m_remaining = 0; // of the body (Length) or of the chunk (Chunked)
    qsizetype m_trailerBytes = 0;
    int m_trailerLines = 0;
    QByteArray m_body;
    qsizetype m_bodyBytes = 0;
};
