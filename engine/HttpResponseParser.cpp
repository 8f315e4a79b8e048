/*
 * Reads an HTTP/1.x answer as a state machine that feed() drives from Head through Body to Done,
 * or to Failed at the first error. Head bytes are gathered line by line by takeLine() into m_line
 * and counted against MaxHeaderBytes; headLine() handles the status line, header lines and the
 * blank line that ends them. At that blank line endOfHead() picks the body framing: a fixed
 * length, chunks read by feedChunked() and chunkLine(), or everything until connectionClosed().
 * appendBody() enforces the body limit, and fail() keeps only the first error.
 */
#include "HttpResponseParser.h"

namespace {

constexpr QByteArrayView HttpPrefix = "HTTP/";

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

QByteArrayView withoutLineEnd(QByteArrayView line)
{
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

// A Content-Length header: every value (a repeated line, or a comma-separated list) the same
// run of digits, or -1.
qsizetype parseContentLength(QByteArrayView values)
{
    // Values such as "10, 10" give 10, while "10, 12" or a trailing "10," give -1. Callers check
    // for an empty header first, so an empty input never reaches this function.
    qsizetype length = -1;
    while (!values.isEmpty()) {
        const qsizetype comma = values.indexOf(',');
        const QByteArrayView value = (comma < 0 ? values : values.first(comma)).trimmed();
        values = comma < 0 ? QByteArrayView() : values.sliced(comma + 1);
        // Values longer than 18 digits are refused before any arithmetic, and 18 decimal digits
        // stay below 2^63.
        if (value.isEmpty() || value.size() > 18)
            return -1;
        qsizetype parsed = 0;
        for (const char c : value) {
            if (!isDigit(c))
                return -1;
            parsed = parsed * 10 + (c - '0');
        }
        if (length >= 0 && parsed != length)
            return -1;
        length = parsed;
    }
    return length;
}

} // namespace

HttpResponseParser::HttpResponseParser(qsizetype maxBodyBytes, bool bodyExpected)
    : m_maxBodyBytes(maxBodyBytes), m_bodyExpected(bodyExpected)
{}

QByteArray HttpResponseParser::header(QByteArrayView name) const
{
    QByteArray joined;
    for (const auto& [field, value] : m_headers) {
        if (QByteArrayView(field).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (!joined.isEmpty())
            joined += ", ";
        joined += value;
    }
    return joined;
}

void HttpResponseParser::feed(QByteArrayView bytes)
{
    // feedHead() consumes the head bytes from the view it is given, so whatever follows the blank
    // line in the same delivery falls through to the body below.
    if (m_stage == Stage::Head)
        feedHead(bytes);
    if (m_stage != Stage::Body || bytes.isEmpty())
        return;
    switch (m_framing) {
    case Framing::Length: {
        // Bytes beyond the announced length are dropped. If appendBody() refuses the part, the
        // stage is already Failed.
        const QByteArrayView part = bytes.first(qMin(bytes.size(), m_remaining));
        if (appendBody(part)) {
            m_remaining -= part.size();
            if (m_remaining == 0)
                m_stage = Stage::Done;
        }
        break;
    }
    case Framing::UntilClose:
        appendBody(bytes);
        break;
    case Framing::Chunked:
        feedChunked(bytes);
        break;
    }
}

void HttpResponseParser::connectionClosed()
{
    // Once the answer is Done or Failed, a close changes nothing.
    if (m_stage == Stage::Body && m_framing == Framing::UntilClose)
        m_stage = Stage::Done;
    else if (m_stage == Stage::Head || m_stage == Stage::Body)
        fail(Error::Truncated);
}

bool HttpResponseParser::takeLine(QByteArrayView& bytes, qsizetype& used, qsizetype limit, Error tooLong)
{
    // A line split across deliveries builds up in m_line, and used carries the count between
    // calls. For example, with a limit of 1024, 1000 bytes used and 30 more bytes without a line
    // end, the call fails.
    const qsizetype newline = bytes.indexOf('\n');
    const qsizetype take = newline < 0 ? bytes.size() : newline + 1;
    if (used + take > limit) {
        fail(tooLong);
        return false;
    }
    used += take;
    m_line.append(bytes.first(take));
    bytes = bytes.sliced(take);
    return newline >= 0;
}

void HttpResponseParser::feedHead(QByteArrayView& bytes)
{
    while (m_stage == Stage::Head && !bytes.isEmpty()) {
        // A false result means either that the bound was passed (the stage is then Failed) or that
        // the line is still incomplete.
        if (!takeLine(bytes, m_headBytes, MaxHeaderBytes, Error::HeaderTooLarge)) {
            // Something that is not an HTTP answer is refused at its first bytes, not at the bound.
            const QByteArrayView partial = withoutLineEnd(m_line);
            // The partial line must agree with the first bytes of "HTTP/": "HT" waits for more
            // input, but "<html" fails at once. An empty partial line always agrees.
            if (m_stage == Stage::Head && !m_haveStatus &&
                !HttpPrefix.startsWith(partial.first(qMin(partial.size(), HttpPrefix.size()))))
                fail(Error::Malformed);
            return;
        }
        headLine(withoutLineEnd(m_line));
        m_line.truncate(0); // keeps the capacity for the next line
    }
}

void HttpResponseParser::headLine(QByteArrayView line)
{
    if (!m_haveStatus) {
        // Blank lines before the status line are tolerated (their bytes still count).
        if (!line.isEmpty() && !statusLine(line))
            fail(Error::Malformed);
        return;
    }
    if (line.isEmpty()) {
        endOfHead();
        return;
    }
    // Folded lines and lines without a colon are counted too, and the count is not reset after an
    // interim answer.
    if (++m_headerLines > MaxHeaderLines) {
        fail(Error::TooManyHeaderLines);
        return;
    }
    if (line.front() == ' ' || line.front() == '\t') {
        // A folded line continues the value of the line before it.
        if (m_headers.isEmpty()) {
            fail(Error::Malformed);
            return;
        }
        QByteArray& value = m_headers.last().second;
        value += ' ';
        value += line.trimmed();
        return;
    }
    const qsizetype colon = line.indexOf(':');
    // A line that starts with a colon is skipped along with lines that have none.
    if (colon <= 0)
        return; // not a header; browsers skip such lines too
    m_headers.append(
        {line.first(colon).trimmed().toByteArray(), line.sliced(colon + 1).trimmed().toByteArray()});
}

bool HttpResponseParser::statusLine(QByteArrayView line)
{
    if (!line.startsWith(HttpPrefix))
        return false;
    const qsizetype space = line.indexOf(' ');
    if (space < 0)
        return false;
    // "HTTP/1.1 200 OK" and a bare "HTTP/1.1 404" are accepted, while "HTTP/1.1 2000" fails
    // because its fourth character is neither a space nor a tab.
    const QByteArrayView code = line.sliced(space + 1).trimmed();
    if (code.size() < 3 || (code.size() > 3 && code[3] != ' ' && code[3] != '\t'))
        return false;
    int status = 0;
    for (const char c : code.first(3)) {
        if (!isDigit(c))
            return false;
        status = status * 10 + (c - '0');
    }
    if (status < 100)
        return false;
    m_status = status;
    m_haveStatus = true;
    return true;
}

void HttpResponseParser::endOfHead()
{
    // An interim answer (100 Continue and the like) is followed by the real one.
    if (m_status < 200) {
        m_haveStatus = false;
        m_status = 0;
        m_headers.clear();
        return;
    }
    m_headersComplete = true;
    m_stage = Stage::Body;
    // An answer to HEAD, or one with status 204 or 304, has no body and is Done at its blank line,
    // whatever its headers announce.
    if (!m_bodyExpected || m_status == 204 || m_status == 304) {
        m_stage = Stage::Done;
        return;
    }
    // Transfer-Encoding overrides Content-Length. For example, "gzip, chunked" reads chunks, while
    // "gzip" alone reads until the close.
    const QByteArray transferEncoding = header("Transfer-Encoding").trimmed().toLower();
    if (!transferEncoding.isEmpty()) {
        // The length of a body with any other transfer coding is only known at the close.
        m_framing = transferEncoding.endsWith("chunked") ? Framing::Chunked : Framing::UntilClose;
        return;
    }
    const QByteArray contentLength = header("Content-Length");
    if (contentLength.isEmpty()) {
        m_framing = Framing::UntilClose;
        return;
    }
    const qsizetype length = parseContentLength(contentLength);
    if (length < 0) {
        fail(Error::Malformed);
    } else if (length > m_maxBodyBytes) {
        fail(Error::BodyTooLarge); // refused before any of it is downloaded
    } else {
        m_framing = Framing::Length;
        m_remaining = length;
        if (length == 0)
            m_stage = Stage::Done;
    }
}

void HttpResponseParser::feedChunked(QByteArrayView bytes)
{
    // Chunk-size lines and the line end after chunk data are each bounded by MaxChunkLineBytes,
    // because m_lineBytes is reset after every line. Trailer lines share one MaxHeaderBytes
    // budget, and their content is discarded.
    while (m_stage == Stage::Body && !bytes.isEmpty()) {
        switch (m_chunkStage) {
        case ChunkStage::Size:
        case ChunkStage::DataEnd:
            if (!takeLine(bytes, m_lineBytes, MaxChunkLineBytes, Error::Malformed))
                return;
            chunkLine(withoutLineEnd(m_line));
            m_line.truncate(0);
            m_lineBytes = 0;
            break;
        case ChunkStage::Data: {
            const QByteArrayView part = bytes.first(qMin(bytes.size(), m_remaining));
            // The data is taken from the input before it is appended, so a refused append leaves
            // nothing of it to be parsed again.
            bytes = bytes.sliced(part.size());
            if (!appendBody(part))
                return;
            m_remaining -= part.size();
            if (m_remaining == 0)
                m_chunkStage = ChunkStage::DataEnd;
            break;
        }
        case ChunkStage::Trailer:
            if (!takeLine(bytes, m_trailerBytes, MaxHeaderBytes, Error::HeaderTooLarge))
                return;
            // A blank trailer line ends the answer.
            if (withoutLineEnd(m_line).isEmpty())
                m_stage = Stage::Done;
            else if (++m_trailerLines > MaxHeaderLines)
                fail(Error::TooManyHeaderLines);
            m_line.truncate(0);
            break;
        }
    }
}

void HttpResponseParser::chunkLine(QByteArrayView line)
{
    if (m_chunkStage == ChunkStage::DataEnd) {
        // Chunk data is followed by a line end and nothing else.
        if (!line.isEmpty())
            fail(Error::Malformed);
        m_chunkStage = ChunkStage::Size;
        return;
    }
    const qsizetype extension = line.indexOf(';');
    // An extension is ignored, so "1a;name=x" gives a size of 26.
    const QByteArrayView digits = (extension < 0 ? line : line.first(extension)).trimmed();
    if (digits.isEmpty()) {
        fail(Error::Malformed);
        return;
    }
    qsizetype size = 0;
    for (const char c : digits) {
        const int value = hexValue(c);
        if (value < 0) {
            fail(Error::Malformed);
            return;
        }
        // Checked before it grows, so no size can overflow.
        if (size > (m_maxBodyBytes >> 4)) {
            fail(Error::BodyTooLarge);
            return;
        }
        size = size * 16 + value;
    }
    // A zero-size chunk is the last one, and the trailer follows it.
    if (size == 0) {
        m_chunkStage = ChunkStage::Trailer;
    } else if (m_bodyBytes + size > m_maxBodyBytes) {
        fail(Error::BodyTooLarge);
    } else {
        m_remaining = size;
        m_chunkStage = ChunkStage::Data;
    }
}

bool HttpResponseParser::appendBody(QByteArrayView bytes)
{
    // The part that fits is kept before failing. For example, if 10 bytes of room are left and 100
    // bytes arrive, 10 are appended and the body ends at the limit.
    if (m_bodyBytes + bytes.size() > m_maxBodyBytes) {
        const qsizetype fits = m_maxBodyBytes - m_bodyBytes;
        m_body.append(bytes.first(fits));
        m_bodyBytes += fits;
        fail(Error::BodyTooLarge);
        return false;
    }
    m_body.append(bytes);
    m_bodyBytes += bytes.size();
    return true;
}

void HttpResponseParser::fail(Error error)
{
    // Only the first error is kept. Once the stage is Failed, feed() and connectionClosed() do
    // nothing more.
    if (m_stage == Stage::Failed)
        return;
    m_stage = Stage::Failed;
    m_error = error;
    m_line.clear();
}
