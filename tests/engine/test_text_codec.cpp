/*
 * Table-driven Qt tests for the text conversions that search queries rely on: UTF-8 to GBK, GBK
 * back to QString, browser-style URI component escaping, and GBK keywords escaped for a URL. Each
 * _data slot fills a table of named input and expected-output columns. QtTest then runs the slot
 * of the same name once per row, and that slot fetches the columns by name and compares the result
 * of one call.
 */
#include "TextCodec.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestTextCodec : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void utf8ToGbk_data();
    void utf8ToGbk();
    void gbkToText_data();
    void gbkToText();
    void encodeUriComponent_data();
    void encodeUriComponent();
    void gbkKeywordForUrl_data();
    void gbkKeywordForUrl();
};

void TestTextCodec::utf8ToGbk_data()
{
    QTest::addColumn<QByteArray>("utf8");
    QTest::addColumn<QByteArray>("gbk");

    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("ascii") << "seo tools 2026"_ba
                           << "seo tools 2026"_ba;
    QTest::newRow("chinese") << u"关键词"_s.toUtf8() << "\xB9\xD8\xBC\xFC\xB4\xCA"_ba;
    QTest::newRow("full-width punctuation") << u"（，）"_s.toUtf8() << "\xA3\xA8\xA3\xAC\xA3\xA9"_ba;
    QTest::newRow("euro sign") << u"€"_s.toUtf8() << "\x80"_ba;
    // The emoji lies outside the BMP and arrives as one four-byte UTF-8 sequence, and the row
    // expects a single '?' for it, not one per byte or per UTF-16 half.
    QTest::newRow("emoji becomes one ?") << u"a😀b"_s.toUtf8() << "a?b"_ba;
    QTest::newRow("hangul is not in GBK") << u"한국"_s.toUtf8() << "??"_ba;
    // 0xFF can never appear in well-formed UTF-8, so only that byte is replaced and its neighbours
    // still convert as plain ASCII.
    QTest::newRow("malformed UTF-8") << "x\xFFy"_ba
                                     << "x?y"_ba;
}

void TestTextCodec::utf8ToGbk()
{
    QFETCH(QByteArray, utf8);
    QFETCH(QByteArray, gbk);
    QCOMPARE(Utf8ToGbk(utf8), gbk);
}

void TestTextCodec::gbkToText_data()
{
    QTest::addColumn<QByteArray>("gbk");
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("ascii") << "abc"_ba << u"abc"_s;
    QTest::newRow("chinese") << "\xB0\xD9\xB6\xC8\xD2\xBB\xCF\xC2"_ba << u"百度一下"_s;
    // A trailing lead byte with nothing after it is expected to come out as U+FFFD, the
    // replacement character, not to be dropped silently.
    QTest::newRow("lead byte without trail") << "ab\xB0"_ba << u"ab\uFFFD"_s;
}

void TestTextCodec::gbkToText()
{
    QFETCH(QByteArray, gbk);
    QFETCH(QString, text);
    QCOMPARE(GbkToText(gbk), text);
}

void TestTextCodec::encodeUriComponent_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("encoded");

    // Expected values are what encodeURIComponent gives in a browser.
    QTest::newRow("empty") << QString() << QByteArray();
    // Letters, digits and -_.!~*'() are the characters encodeURIComponent leaves unescaped, so
    // this row must pass through unchanged.
    QTest::newRow("kept as they are") << u"AZaz09-_.!~*'()"_s << "AZaz09-_.!~*'()"_ba;
    QTest::newRow("space") << u"seo tool"_s << "seo%20tool"_ba;
    QTest::newRow("reserved characters") << u";/?:@&=+$,#"_s << "%3B%2F%3F%3A%40%26%3D%2B%24%2C%23"_ba;
    QTest::newRow("percent, quote and backslash") << u"100% \"a\\b\""_s << "100%25%20%22a%5Cb%22"_ba;
    QTest::newRow("apostrophe stays") << u"it's"_s << "it's"_ba;
    QTest::newRow("line breaks") << u"a\r\nb"_s << "a%0D%0Ab"_ba;
    // Non-ASCII text is escaped as its UTF-8 bytes, each written as %XX in upper-case hex, and the
    // space becomes %20 rather than '+'.
    QTest::newRow("chinese") << u"鲜花 速递"_s << "%E9%B2%9C%E8%8A%B1%20%E9%80%9F%E9%80%92"_ba;
    // In a QString this character is a surrogate pair, yet the row expects the four UTF-8 bytes of
    // the single code point, not two encoded halves.
    QTest::newRow("outside the BMP") << u"😀"_s << "%F0%9F%98%80"_ba;
}

void TestTextCodec::encodeUriComponent()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, encoded);
    QCOMPARE(EncodeUriComponent(text), encoded);
}

void TestTextCodec::gbkKeywordForUrl_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QByteArray>("encoded");

    // This encoding keeps only letters, digits and -._~, a smaller set than EncodeUriComponent
    // keeps, so the last row expects !*'() to be escaped as well.
    QTest::newRow("unreserved stay") << u"AZaz09-._~"_s << "AZaz09-._~"_ba;
    QTest::newRow("chinese as GBK") << u"鲜花"_s << "%CF%CA%BB%A8"_ba;
    // Escaping &, #, space, + and = stops the keyword from ending the query value or starting a
    // new parameter once it is placed in a URL template.
    QTest::newRow("characters that would cut the query") << u"a&b#c d+e=f"_s << "a%26b%23c%20d%2Be%3Df"_ba;
    QTest::newRow("sub-delimiters too") << u"!*'()"_s << "%21%2A%27%28%29"_ba;
}

void TestTextCodec::gbkKeywordForUrl()
{
    QFETCH(QString, keyword);
    QFETCH(QByteArray, encoded);
    // The keyword is converted to GBK first and only the resulting bytes are escaped, which is the
    // order a GBK search URL needs.
    QCOMPARE(PercentEncodeBytes(TextToGbk(keyword)), encoded);
}

// A core application without widgets is enough here, since only conversion functions are called.
QTEST_GUILESS_MAIN(TestTextCodec)
#include "test_text_codec.moc"
