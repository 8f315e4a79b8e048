/*
 * Checks `ContentDecoding::decode`, which undoes the codings named in a Content-Encoding value,
 * innermost last, on a response body. It writes to `out` only when the result is Ok. Otherwise it
 * returns a `Result` naming the failure: corrupt data, an unsupported coding, a decoded size over
 * the limit, or too many codings. Table rows cover the header spellings, stacked and concatenated
 * gzip, and bodies that are empty, cut short or uncompressed. Separate cases bound the decoded
 * size and count the layers before any byte is inflated.
 */
#include "ContentDecoding.h"
#include "FakeHttpServer.h"

#include <QTest>

using namespace Qt::StringLiterals;
using ContentDecoding::Result;
using Encoding = FakeHttpServer::Encoding;

// Registers `Result` with the meta-type system so it can be a column in the data tables below.
Q_DECLARE_METATYPE(ContentDecoding::Result)

class TestContentDecoding : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decode_data();
    void decode();
    void limitAppliesToDecodedSize();
    void layersAreCountedBeforeDecoding_data();
    void layersAreCountedBeforeDecoding();
};

namespace {

// Five hundred identical paragraphs compress to a small fraction of their size. The page is still
// long enough that chopping ten bytes off its gzip form cuts into the stream itself.
const QByteArray Page =
    QByteArray("<html><body>") + QByteArray("<p>结果</p>\n").repeated(500) + "</body></html>";

QByteArray gzip(const QByteArray& body)
{
    return FakeHttpServer::compress(body, Encoding::Gzip);
}

} // namespace

void TestContentDecoding::decode_data()
{
    QTest::addColumn<QByteArray>("contentEncoding");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<Result>("result");
    QTest::addColumn<QByteArray>("decoded");

    QTest::newRow("no encoding") << QByteArray() << Page << Result::Ok << Page;
    QTest::newRow("identity") << "identity"_ba << Page << Result::Ok << Page;
    QTest::newRow("gzip") << "gzip"_ba << gzip(Page) << Result::Ok << Page;
    QTest::newRow("x-gzip, any case") << "X-GZip"_ba << gzip(Page) << Result::Ok << Page;
    QTest::newRow("deflate in a zlib stream")
        << "deflate"_ba << FakeHttpServer::compress(Page, Encoding::Deflate) << Result::Ok << Page;
    QTest::newRow("deflate without the zlib wrapper")
        << "deflate"_ba << FakeHttpServer::compress(Page, Encoding::RawDeflate) << Result::Ok << Page;
    // Two gzip members back to back are both inflated and joined, not just the first one.
    QTest::newRow("two gzip members")
        << "gzip"_ba << gzip("first ") + gzip("second") << Result::Ok << "first second"_ba;
    // Codings are listed in the order they were applied, so "gzip, gzip" is undone twice,
    // outermost first.
    QTest::newRow("gzip applied twice") << "gzip, gzip"_ba << gzip(gzip(Page)) << Result::Ok << Page;
    // An empty body decodes to an empty array rather than counting as corrupt.
    QTest::newRow("empty gzip body") << "gzip"_ba << QByteArray() << Result::Ok << QByteArray();
    // A truncated stream and a plain page labelled gzip both give Corrupt, and `decode()` below
    // then checks that `out` kept its seed value.
    QTest::newRow("cut short") << "gzip"_ba << gzip(Page).chopped(10) << Result::Corrupt << QByteArray();
    QTest::newRow("not compressed at all") << "gzip"_ba << Page << Result::Corrupt << QByteArray();
    // A coding the decoder does not handle gives UnsupportedEncoding without trying to read the
    // body.
    QTest::newRow("never asked for brotli") << "br"_ba << Page << Result::UnsupportedEncoding << QByteArray();
    QTest::newRow("gzip over deflate")
        << "deflate, gzip"_ba << gzip(FakeHttpServer::compress(Page, Encoding::Deflate)) << Result::Ok
        << Page;
    // Identity entries add no layer: this value leaves two gzip layers, the same as "gzip, gzip".
    QTest::newRow("identity is no layer")
        << "identity, gzip, identity, gzip, identity"_ba << gzip(gzip(Page)) << Result::Ok << Page;
}

void TestContentDecoding::decode()
{
    QFETCH(QByteArray, contentEncoding);
    QFETCH(QByteArray, body);
    QFETCH(Result, result);
    QFETCH(QByteArray, decoded);

    // Seeding `out` with a marker shows whether a failing call wrote anything to it.
    QByteArray out = "untouched";
    QCOMPARE(ContentDecoding::decode(contentEncoding, body, 1024 * 1024, &out), result);
    if (result == Result::Ok)
        QCOMPARE(out, decoded);
    else
        QCOMPARE(out, "untouched"_ba);
}

void TestContentDecoding::limitAppliesToDecodedSize()
{
    // A few kilobytes that would inflate to 9 MB must not be inflated.
    const QByteArray bomb = gzip(QByteArray(9 * 1024 * 1024, 'a'));
    // The compressed bomb is under 64 KB, so only a limit checked while inflating can stop the 9
    // MB output.
    QVERIFY(bomb.size() < 64 * 1024);
    QByteArray out;
    QCOMPARE(ContentDecoding::decode("gzip", bomb, 8 * 1024 * 1024, &out), Result::TooLarge);
    // Wrapped once more it is smaller still, and the inner layer is bounded the same.
    QCOMPARE(ContentDecoding::decode("gzip, gzip", gzip(bomb), 8 * 1024 * 1024, &out), Result::TooLarge);
    // The limit is inclusive: exactly `Page.size()` bytes is Ok and one byte less is TooLarge. The
    // limit also applies when the body has no coding at all.
    QCOMPARE(ContentDecoding::decode("gzip", gzip(Page), Page.size(), &out), Result::Ok);
    QCOMPARE(ContentDecoding::decode("gzip", gzip(Page), Page.size() - 1, &out), Result::TooLarge);
    QCOMPARE(ContentDecoding::decode("", Page, Page.size() - 1, &out), Result::TooLarge);
}

// Every row names three or more coding layers, and a coding the decoder does not handle still
// counts as a layer. Two gzip layers pass above, so the limit is two layers, counting no identity
// entry.
void TestContentDecoding::layersAreCountedBeforeDecoding_data()
{
    QTest::addColumn<QByteArray>("contentEncoding");
    QTest::addColumn<QByteArray>("body");

    QTest::newRow("gzip three times") << "gzip, gzip, gzip"_ba << gzip(gzip(gzip(Page)));
    // Not even compressed: a decoder that tried before counting would call it corrupt instead.
    QTest::newRow("three layers, body never looked at") << "gzip,gzip,gzip"_ba << Page;
    // Thirty-nine "gzip, " plus a final "gzip" make forty layers, and all of them are rejected
    // before any decoding.
    QTest::newRow("forty header lines, as one value") << QByteArray("gzip, ").repeated(39) + "gzip" << Page;
    QTest::newRow("unknown codings count as layers") << "br, gzip, gzip"_ba << gzip(gzip(Page));
}

void TestContentDecoding::layersAreCountedBeforeDecoding()
{
    QFETCH(QByteArray, contentEncoding);
    QFETCH(QByteArray, body);
    QByteArray out = "untouched";
    // The limit is checked before the body is touched, so an uncompressed body still gives
    // TooManyCodings rather than Corrupt.
    QCOMPARE(ContentDecoding::decode(contentEncoding, body, 1024 * 1024, &out), Result::TooManyCodings);
    QCOMPARE(out, "untouched"_ba);
}

QTEST_GUILESS_MAIN(TestContentDecoding)
#include "test_content_decoding.moc"
