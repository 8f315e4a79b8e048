/*
 * Drives HttpResponseParser through whole answers and checks the error, completion flag, status
 * and body it reports. Each data row of answers() is fed through parse() three times: all at once,
 * byte by byte and in 7-byte pieces. The body is drained after every feed and the connection's
 * close is optionally signalled, and the same expected outcome must hold for each cutting. Further
 * cases check the bounds on header bytes and header lines, how header lines are kept and looked
 * up, and that an answer declared to carry no body finishes at its blank line.
 */
#include "HttpResponseParser.h"

#include <QTest>

using namespace Qt::StringLiterals;
using Error = HttpResponseParser::Error;

// Data columns of type Error need the enum registered as a metatype; addColumn<Error> and
// QFETCH(Error, ...) rely on it.
Q_DECLARE_METATYPE(HttpResponseParser::Error)

namespace {

// Body limit given to every parser built here; the rows at and past the limit derive from it, e.g.
// Content-Length 65 and chunk size 41 (hex for 65) are one byte over.
constexpr qsizetype BodyLimit = 64;

// What one parse() run observed, compared field by field with a data row.
struct Outcome
{
    Error error = Error::None;
    bool done = false;
    int status = 0;
    // Every body byte taken during and after feeding, concatenated in order.
    QByteArray body;
};

// The answer fed in pieces of pieceSize bytes (0: all at once), then the connection closed if
// asked; a connection delivers an answer in pieces of any size, and the outcome must not depend
// on where they were cut.
Outcome parse(const QByteArray& answer, qsizetype pieceSize, bool close, bool bodyExpected = true)
{
    // A fresh parser per call, so nothing carries over between the cuttings of the same answer.
    HttpResponseParser parser(BodyLimit, bodyExpected);
    Outcome outcome;
    // Piece size 0 means one feed of the whole answer, and qMax keeps the step at 1 or more.
    // Example: a 30-byte answer in pieces of 7 is fed as 7, 7, 7, 7 and a last piece of 2, cut by
    // the qMin below.
    const qsizetype step = pieceSize > 0 ? pieceSize : qMax<qsizetype>(answer.size(), 1);
    for (qsizetype at = 0; at < answer.size(); at += step) {
        parser.feed(QByteArrayView(answer).sliced(at, qMin(step, answer.size() - at)));
        // Draining after every feed covers a caller that takes the body in pieces; bytes left
        // after the loop or released by the close are taken further down.
        outcome.body += parser.takeBody();
    }
    // The close is what ends a body without a length and what turns an unfinished answer into
    // Truncated; rows with closed false leave the connection open.
    if (close)
        parser.connectionClosed();
    outcome.body += parser.takeBody();
    // The state is read only after the close, so it includes whatever connectionClosed() changed.
    outcome.error = parser.error();
    outcome.done = parser.isDone();
    outcome.status = parser.status();
    return outcome;
}

// Status line plus header lines named A0, A1 and so on, without the blank line, so callers can
// append more headers, a body header or a sliced copy.
QByteArray headWithLines(int lines)
{
    QByteArray head = "HTTP/1.1 200 OK\r\n";
    for (int i = 0; i < lines; ++i)
        head += "A" + QByteArray::number(i) + ": b\r\n";
    return head;
}

} // namespace

class TestHttpResponseParser : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void answers_data();
    void answers();
    void headerBounds_data();
    void headerBounds();
    void headerLinesAreKeptAsSent();
    void answerToHeadHasNoBody();
};

void TestHttpResponseParser::answers_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<Error>("error");
    QTest::addColumn<bool>("done");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");

    const QByteArray ok = "HTTP/1.1 200 OK\r\n";
    QTest::newRow("content length") << ok + "Content-Length: 5\r\n\r\nhello" << false << Error::None << true
                                    << 200 << "hello"_ba;
    QTest::newRow("bytes after the answer are not the body")
        << ok + "Content-Length: 2\r\n\r\nhello" << false << Error::None << true << 200 << "he"_ba;
    // 5;name=x is a 5-byte chunk whose extension is skipped; b is hex for the 11 bytes of a space
    // and ten digits; the trailer line after the zero chunk is consumed and never reaches the
    // body.
    QTest::newRow("chunked, with extension and trailer")
        << ok + "Transfer-Encoding: chunked\r\n\r\n5;name=x\r\nhello\r\nb\r\n 0123456789\r\n0\r\nX-T: "
                "1\r\n\r\n"
        << false << Error::None << true << 200 << "hello 0123456789"_ba;
    QTest::newRow("chunked wins over a content length")
        << ok + "Content-Length: 99\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nab\r\n0\r\n\r\n"
        << false << Error::None << true << 200 << "ab"_ba;
    QTest::newRow("no length: the body runs to the close")
        << ok + "Content-Type: text/html\r\n\r\n<html>" << true << Error::None << true << 200 << "<html>"_ba;
    // With no length and no close the end of the body cannot be known, so done stays false while
    // the bytes so far are already handed out.
    QTest::newRow("no length, connection still open")
        << ok + "\r\n<html>" << false << Error::None << false << 200 << "<html>"_ba;
    QTest::newRow("bare line feeds") << "HTTP/1.0 404 Not Found\nContent-Length: 3\n\nnot"_ba << false
                                     << Error::None << true << 404 << "not"_ba;
    QTest::newRow("status without a reason phrase")
        << "HTTP/1.1 302\r\nLocation: /x\r\nContent-Length: 0\r\n\r\n"_ba << false << Error::None << true
        << 302 << QByteArray();
    QTest::newRow("blank lines before the status line")
        << "\r\n\r\n" + ok + "Content-Length: 1\r\n\r\nx" << false << Error::None << true << 200 << "x"_ba;
    // The 100 Continue head and its own header are skipped; status and body come from the final
    // answer.
    QTest::newRow("interim answer first")
        << "HTTP/1.1 100 Continue\r\nX-A: 1\r\n\r\n" + ok + "Content-Length: 2\r\n\r\nok" << false
        << Error::None << true << 200 << "ok"_ba;
    // A 204 finishes at its blank line although it announces five bytes.
    QTest::newRow("204 has no body") << "HTTP/1.1 204 No Content\r\nContent-Length: 5\r\n\r\n"_ba << false
                                     << Error::None << true << 204 << QByteArray();
    // A comma list of equal values counts as one length and agrees with the other line.
    QTest::newRow("the same length twice") << ok + "Content-Length: 2\r\nContent-Length: 2, 2\r\n\r\nok"
                                           << false << Error::None << true << 200 << "ok"_ba;

    // Failing rows from here on; the status column shows what was read first: 200 once the status
    // line parsed, 0 when none did.
    QTest::newRow("conflicting lengths") << ok + "Content-Length: 2\r\nContent-Length: 3\r\n\r\nabc" << false
                                         << Error::Malformed << false << 200 << QByteArray();
    QTest::newRow("length that is no number") << ok + "Content-Length: -1\r\n\r\n"
                                              << false << Error::Malformed << false << 200 << QByteArray();
    QTest::newRow("not HTTP at all") << "<html><body>hello</body></html>"_ba << false << Error::Malformed
                                     << false << 0 << QByteArray();
    QTest::newRow("status code that is no number")
        << "HTTP/1.1 2xx OK\r\n\r\n"_ba << false << Error::Malformed << false << 0 << QByteArray();
    QTest::newRow("chunk size that is no number")
        << ok + "Transfer-Encoding: chunked\r\n\r\nzz\r\nhello\r\n0\r\n\r\n"
        << false << Error::Malformed << false << 200 << QByteArray();
    // The two announced bytes are already released when the missing CRLF after them is found, so
    // the body keeps them despite the error.
    QTest::newRow("chunk longer than announced")
        << ok + "Transfer-Encoding: chunked\r\n\r\n2\r\nhello\r\n0\r\n\r\n"
        << false << Error::Malformed << false << 200 << "he"_ba;
    // Truncated rows all need the close: the same bytes on an open connection are only an
    // unfinished answer.
    QTest::newRow("cut short in the head")
        << ok + "Content-Le" << true << Error::Truncated << false << 200 << QByteArray();
    QTest::newRow("cut short in the body")
        << ok + "Content-Length: 10\r\n\r\nhello" << true << Error::Truncated << false << 200 << "hello"_ba;
    QTest::newRow("cut short in the chunks") << ok + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n"
                                             << true << Error::Truncated << false << 200 << "hello"_ba;
    // No bytes at all still give Truncated and status 0 at the close, not an empty success.
    QTest::newRow("nothing at all") << QByteArray() << true << Error::Truncated << false << 0 << QByteArray();

    const QByteArray tooLong(BodyLimit + 1, 'x');
    // No body bytes follow the head, so the limit is checked against the announced length itself,
    // 65 being BodyLimit + 1.
    QTest::newRow("length beyond the limit, refused before the body")
        << ok + "Content-Length: 65\r\n\r\n"
        << false << Error::BodyTooLarge << false << 200 << QByteArray();
    // Hex 41 is 65, one past the limit, refused on the size line before any chunk data arrives.
    QTest::newRow("chunk beyond the limit") << ok + "Transfer-Encoding: chunked\r\n\r\n41\r\n"
                                            << false << Error::BodyTooLarge << false << 200 << QByteArray();
    // Thirty hex digits exceed any 64-bit size; the expected error is BodyTooLarge, not Malformed.
    QTest::newRow("chunk size beyond any number")
        << ok + "Transfer-Encoding: chunked\r\n\r\nffffffffffffffffffffffffffffff\r\n"
        << false << Error::BodyTooLarge << false << 200 << QByteArray();
    // Without a length the overflow shows only as bytes arrive, so the first BodyLimit bytes are
    // handed out before the error.
    QTest::newRow("unannounced body beyond the limit, kept up to it")
        << ok + "\r\n" + tooLong << false << Error::BodyTooLarge << false << 200 << tooLong.first(BodyLimit);
    // Exactly BodyLimit bytes pass: the limit is inclusive.
    QTest::newRow("body exactly at the limit")
        << ok + "Content-Length: 64\r\n\r\n" + tooLong.first(BodyLimit) << false << Error::None << true << 200
        << tooLong.first(BodyLimit);
}

void TestHttpResponseParser::answers()
{
    QFETCH(QByteArray, answer);
    QFETCH(bool, closed);
    QFETCH(Error, error);
    QFETCH(bool, done);
    QFETCH(int, status);
    QFETCH(QByteArray, body);

    // Each cutting runs on a fresh parser; the piece size goes into the failure message.
    for (const qsizetype pieceSize : {qsizetype(0), qsizetype(1), qsizetype(7)}) {
        const Outcome outcome = parse(answer, pieceSize, closed);
        const QByteArray where = "pieces of " + QByteArray::number(pieceSize);
        QVERIFY2(outcome.error == error, where.constData());
        QVERIFY2(outcome.done == done, where.constData());
        QVERIFY2(outcome.status == status, where.constData());
        // The actual body is appended to the message so a mismatch shows the bytes received.
        QVERIFY2(outcome.body == body, QByteArray(where + ": " + outcome.body).constData());
    }
}

void TestHttpResponseParser::headerBounds_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<Error>("error");

    const QByteArray status = "HTTP/1.1 200 OK\r\n";
    // Example: for 100 bytes, the 17-byte status line, X: (3), the line's CRLF (2) and the blank
    // line's CRLF (2) leave 76 filler bytes, and 17 + 3 + 76 + 2 + 2 = 100.
    const auto sectionOf = [&status](qsizetype bytes) -> QByteArray {
        // One long header line, padded so the whole section (its blank line included) has this size.
        const qsizetype filler = bytes - status.size() - 3 - 2 - 2;
        return status + "X: " + QByteArray(filler, 'v') + "\r\n\r\n";
    };
    const QByteArray body = "Content-Length: 2\r\n\r\nok";
    // A section of exactly MaxHeaderBytes passes and one byte more fails, so the bound is
    // inclusive and covers the blank line; these rows carry no length, so ok ends at the close
    // headerBounds sends.
    QTest::newRow("section at the byte bound")
        << sectionOf(HttpResponseParser::MaxHeaderBytes) + "ok" << Error::None;
    QTest::newRow("one byte beyond") << sectionOf(HttpResponseParser::MaxHeaderBytes + 1) + "ok"
                                     << Error::HeaderTooLarge;
    // The head never ends, yet the expected error is HeaderTooLarge once the bytes pass the bound,
    // not Truncated at the close.
    QTest::newRow("a line that does not end, beyond the bound")
        << status + "X: " + QByteArray(HttpResponseParser::MaxHeaderBytes, 'v') << Error::HeaderTooLarge;
    // MaxHeaderLines - 1 numbered lines plus the Content-Length line make exactly MaxHeaderLines
    // header lines, which pass; one more numbered line fails.
    QTest::newRow("lines at the bound")
        << headWithLines(HttpResponseParser::MaxHeaderLines - 1) + body << Error::None;
    QTest::newRow("one line beyond") << headWithLines(HttpResponseParser::MaxHeaderLines) + body
                                     << Error::TooManyHeaderLines;
    // The sliced copy drops its status line, leaving 150 numbered lines in the interim head, with
    // 60 more in the final head; the row expects those interim lines to be held to the line bound.
    QTest::newRow("interim answers count too")
        << "HTTP/1.1 100 Continue\r\n" + headWithLines(150).sliced(status.size()) + "\r\n" +
               headWithLines(60) + body
        << Error::TooManyHeaderLines;
    // MaxHeaderLines + 1 trailer lines follow the zero chunk; slicing off the status line leaves
    // only the numbered fields.
    QTest::newRow("trailer lines are bounded too")
        << headWithLines(1) + "Transfer-Encoding: chunked\r\n\r\n0\r\n" +
               headWithLines(HttpResponseParser::MaxHeaderLines + 1).sliced(status.size()) + "\r\n"
        << Error::TooManyHeaderLines;
}

void TestHttpResponseParser::headerBounds()
{
    QFETCH(QByteArray, answer);
    QFETCH(Error, error);

    // Only the whole-answer and byte-by-byte cuttings, both closed, so an answer short of its end
    // would show as Truncated.
    for (const qsizetype pieceSize : {qsizetype(0), qsizetype(1)}) {
        const Outcome outcome = parse(answer, pieceSize, true);
        QCOMPARE(outcome.error, error);
        // Every bound row that succeeds is a complete answer, so done must equal the absence of an
        // error.
        QCOMPARE(outcome.done, error == Error::None);
    }
}

void TestHttpResponseParser::headerLinesAreKeptAsSent()
{
    HttpResponseParser parser(BodyLimit);
    // One feed of a complete head; Content-Length:0 without a space still ends the answer at the
    // blank line.
    parser.feed("HTTP/1.1 200 OK\r\nSet-Cookie: a=1\r\nX-Folded: first\r\n\t second\r\nnot a header\r\n"
                "set-cookie: b=2\r\nContent-Length:0\r\n\r\n");
    QVERIFY(parser.isDone());
    // Names keep their case and order, duplicates stay separate, the tab-led continuation joins
    // the previous value with one space, and the line without a colon is dropped.
    const HttpResponseParser::HeaderList expected{
        {"Set-Cookie", "a=1"}, {"X-Folded", "first second"}, {"set-cookie", "b=2"}, {"Content-Length", "0"}};
    QCOMPARE(parser.headers(), expected);
    // Lookup ignores case and joins each matching value with a comma and space; an absent name
    // gives an empty QByteArray.
    QCOMPARE(parser.header("SET-COOKIE"), "a=1, b=2"_ba);
    QCOMPARE(parser.header("Location"), QByteArray());
}

void TestHttpResponseParser::answerToHeadHasNoBody()
{
    // Content-Length 5000 is past BodyLimit and would leave an open connection unfinished; with
    // bodyExpected false the answer is done at its blank line with no error.
    const Outcome outcome =
        parse("HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n"_ba, 0, false, /*bodyExpected=*/false);
    QVERIFY(outcome.done);
    QCOMPARE(outcome.error, Error::None);
}

QTEST_GUILESS_MAIN(TestHttpResponseParser)
#include "test_http_response_parser.moc"
