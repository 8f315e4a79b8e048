/*
 * Checks pageAddress, which fills an engine profile's URL template with a keyword, page number and
 * optional key, and returns the URL together with an unencodableKeyword flag. The tests check four
 * things. The keyword must come back exactly from the sent query when decoded in the profile's
 * keyword encoding. The Google and Baidu templates must give addresses byte for byte equal to the
 * legacy concatenating builders. Keywords with unpaired surrogates must be flagged with an empty
 * URL. Placeholders must be substituted, while bad templates or page 0 give no valid address.
 * Every case builds its profile through profileFor, so only template, encoding and page size vary.
 */
#include "PageAddress.h"
#include "TextCodec.h"

#include <QStringDecoder>
#include <QTest>

using namespace Qt::StringLiterals;
using KeywordEncoding = EngineProfile::KeywordEncoding;

// QTest data columns and QFETCH carry values as QVariant, so the enum must be a registered
// metatype or addColumn<KeywordEncoding> will not compile.
Q_DECLARE_METATYPE(EngineProfile::KeywordEncoding)

namespace {

// Builds a default profile with only the request fields that pageAddress reads. pageSize defaults
// to 10, the step the legacy builders hard-code as (page - 1) * 10. The byte-for-byte tests
// therefore agree only while this default stays 10.
EngineProfile profileFor(const QString& urlTemplate, KeywordEncoding encoding, int pageSize = 10)
{
    EngineProfile profile;
    profile.request.urlTemplate = urlTemplate;
    profile.request.keywordEncoding = encoding;
    profile.request.pageSize = pageSize;
    return profile;
}

// The engines' addresses as the program has always built them.
const QString Google2010 = u"http://www.google.com/search?hl=zh-CN&q={q}&start={offset}"_s;
// Both templates put {offset} where the legacy builders put (page - 1) * 10, and Baidu's keeps the
// fixed trailing usm=1. A change to either string breaks the byte comparison with legacyGoogle and
// legacyBaidu.
const QString Baidu2010 = u"http://www.baidu.com/s?wd={q}&pn={offset}&usm=1"_s;

// Concatenates the address by hand, with the keyword passed through EncodeUriComponent and the
// start offset computed inline, so page 2 gives start=10. The result is parsed in StrictMode and
// re-emitted with toEncoded. The expected bytes therefore include QUrl's own normalisation, the
// same step pageAddress's url goes through in the test.
QByteArray legacyGoogle(const QString& keyword, int page)
{
    return QUrl(u"http://www.google.com/search?hl=zh-CN&q="_s +
                    QString::fromLatin1(EncodeUriComponent(keyword)) + u"&start="_s +
                    QString::number((page - 1) * 10),
                QUrl::StrictMode)
        .toEncoded();
}

// Same shape as legacyGoogle, but the keyword goes through TextToGbk and then PercentEncodeBytes.
// Every escape is therefore a GBK byte, not a UTF-8 byte, and the set of characters left unescaped
// is whatever PercentEncodeBytes keeps.
QByteArray legacyBaidu(const QString& keyword, int page)
{
    return QUrl(u"http://www.baidu.com/s?wd="_s +
                    QString::fromLatin1(PercentEncodeBytes(TextToGbk(keyword))) + u"&pn="_s +
                    QString::number((page - 1) * 10) + u"&usm=1"_s,
                QUrl::StrictMode)
        .toEncoded();
}

} // namespace

// Each test slot with a _data twin runs once per row added there. QTest names the rows in its
// output, so a failure points at the exact keyword or template.
class TestPageAddress : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keywordComesBackExactly_data();
    void keywordComesBackExactly();
    void oldAddressesStayByteForByte_data();
    void oldAddressesStayByteForByte();
    void euroSignTakesItsGb18030Form();
    void keywordThatCannotBeSentExactly_data();
    void keywordThatCannotBeSentExactly();
    void placeholders_data();
    void placeholders();
};

// Every keyword is added twice, once for Utf8 and once for Gbk. The ten keywords give twenty rows,
// named like "gbk, emoji".
void TestPageAddress::keywordComesBackExactly_data()
{
    QTest::addColumn<KeywordEncoding>("encoding");
    QTest::addColumn<QString>("keyword");

    // The keywords cover characters outside the BMP, characters GBK has no code for, URL
    // delimiters, query syntax, full-width forms and sub-delimiters. The Gbk rows are decoded with
    // GB18030 and must still round-trip. pageAddress must therefore send characters missing from
    // GBK, such as the emoji and the bullet, in their GB18030 form and not flag them.
    const QList<std::pair<const char*, QString>> keywords{
        {"emoji", u"🌹鲜花"_s},
        {"rare CJK outside the BMP", u"𠮷"_s},
        {"Hebrew", u"שלום"_s},
        {"bullet GBK lacks", u"鲜花•速递"_s},
        {"URL delimiters", u"&#+ %"_s},
        {"query syntax", u"a=b&c=d?e#f"_s},
        {"full-width", u"ＡＢＣ１２３（全角）"_s},
        {"sub-delimiters", u"it's (a)!*~"_s},
        {"euro sign", u"€100"_s},
        {"plain ASCII", u"seo tools 2026"_s},
    };
    for (const auto& [name, keyword] : keywords) {
        QTest::addRow("utf-8, %s", name) << KeywordEncoding::Utf8 << keyword;
        QTest::addRow("gbk, %s", name) << KeywordEncoding::Gbk << keyword;
    }
}

void TestPageAddress::keywordComesBackExactly()
{
    QFETCH(KeywordEncoding, encoding);
    QFETCH(QString, keyword);

    // The template keeps a fixed parameter before q and the page after it. A keyword whose
    // delimiters leaked unescaped would then show up either in the prefix check or as a changed
    // suffix. Page 3 with {page} must end the address with "&p=3".
    const PageAddress address =
        pageAddress(profileFor(u"http://engine.test/s?x=1&q={q}&p={page}"_s, encoding), keyword, 3);
    // None of these keywords may be flagged unencodable; the flag is kept for the lone-surrogate
    // cases further down.
    QVERIFY(!address.unencodableKeyword);
    QVERIFY(address.url.isValid());

    // What the engine reads: the q parameter of the address as sent, percent-decoded, in the
    // engine's encoding.
    const QByteArray sent = address.url.toEncoded();
    // The prefix and suffix are checked before slicing, so a failure prints the whole address
    // instead of comparing a wrongly cut parameter.
    QVERIFY2(sent.startsWith("http://engine.test/s?x=1&q=") && sent.endsWith("&p=3"), sent.constData());
    const QByteArray parameter = sent.sliced(27).chopped(4);
    // Every byte of the parameter must be ASCII. None may be a raw &, #, +, space, = or ?, because
    // the engine would split the query at & or #, or read + as a space. Anything else must appear
    // as a percent escape.
    for (const char c : parameter)
        QVERIFY2(QByteArrayView("&#+ =?").indexOf(c) < 0 && static_cast<unsigned char>(c) < 0x80,
                 sent.constData());
    // Gbk rows decode with GB18030, the superset, so bytes for characters outside GBK still
    // decode. A stateless decoder reports malformed input through hasError instead of carrying
    // state between calls.
    QStringDecoder decoder(encoding == KeywordEncoding::Utf8 ? "UTF-8" : "GB18030",
                           QStringConverter::Flag::Stateless);
    // The raw bytes are recovered first by undoing the percent escapes, then turned into text in
    // the engine's encoding. This is the order in which the engine reads them.
    const QString received = decoder.decode(QByteArray::fromPercentEncoding(parameter));
    QVERIFY(!decoder.hasError());
    QCOMPARE(received, keyword);
}

// The expected addresses are written out literally. Both pageAddress and the legacy builders must
// produce them, so the expectation cannot silently follow either side.
void TestPageAddress::oldAddressesStayByteForByte_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<int>("page");
    QTest::addColumn<QByteArray>("google");
    QTest::addColumn<QByteArray>("baidu");

    // Page 1 gives offset (1 - 1) * 10 = 0 in both start= and pn=.
    QTest::newRow("chinese, first page")
        << u"鲜花"_s << 1 << "http://www.google.com/search?hl=zh-CN&q=%E9%B2%9C%E8%8A%B1&start=0"_ba
        << "http://www.baidu.com/s?wd=%CF%CA%BB%A8&pn=0&usm=1"_ba;
    // Page 2 gives offset 10. The space must become %20, never +, in both encodings.
    QTest::newRow("chinese with a space, page 2")
        << u"鲜花 速递"_s << 2
        << "http://www.google.com/search?hl=zh-CN&q=%E9%B2%9C%E8%8A%B1%20%E9%80%9F%E9%80%92&start=10"_ba
        << "http://www.baidu.com/s?wd=%CF%CA%BB%A8%20%CB%D9%B5%DD&pn=10&usm=1"_ba;
    // Page 10 gives offset 90. Every delimiter in the keyword (& # space + =) must be escaped
    // identically in both encodings.
    QTest::newRow("delimiters, last page")
        << u"a&b#c d+e=f"_s << 10
        << "http://www.google.com/search?hl=zh-CN&q=a%26b%23c%20d%2Be%3Df&start=90"_ba
        << "http://www.baidu.com/s?wd=a%26b%23c%20d%2Be%3Df&pn=90&usm=1"_ba;
    // Here the two encodings differ. The UTF-8 form leaves ' ( ) ! * ~ as written, while the GBK
    // form escapes all of them but ~. pageAddress must therefore choose its escaping set from the
    // keyword encoding, not apply one rule to both.
    QTest::newRow("sub-delimiters") << u"it's (a)!*~"_s << 1
                                    << "http://www.google.com/search?hl=zh-CN&q=it's%20(a)!*~&start=0"_ba
                                    << "http://www.baidu.com/s?wd=it%27s%20%28a%29%21%2A~&pn=0&usm=1"_ba;
    // Full-width brackets and letters are multi-byte in both encodings, so each byte is escaped
    // separately.
    QTest::newRow("full-width")
        << u"（全角）"_s << 1
        << "http://www.google.com/search?hl=zh-CN&q=%EF%BC%88%E5%85%A8%E8%A7%92%EF%BC%89&start=0"_ba
        << "http://www.baidu.com/s?wd=%A3%A8%C8%AB%BD%C7%A3%A9&pn=0&usm=1"_ba;
}

void TestPageAddress::oldAddressesStayByteForByte()
{
    QFETCH(QString, keyword);
    QFETCH(int, page);
    QFETCH(QByteArray, google);
    QFETCH(QByteArray, baidu);

    // Google2010 is paired with Utf8 and Baidu2010 with Gbk, matching the encodings the legacy
    // builders apply.
    const QUrl googleUrl = pageAddress(profileFor(Google2010, KeywordEncoding::Utf8), keyword, page).url;
    const QUrl baiduUrl = pageAddress(profileFor(Baidu2010, KeywordEncoding::Gbk), keyword, page).url;
    QCOMPARE(googleUrl.toEncoded(), google);
    QCOMPARE(baiduUrl.toEncoded(), baidu);
    // The legacy builders are held to the same literals, so a change in EncodeUriComponent or
    // PercentEncodeBytes shows up here as well.
    QCOMPARE(legacyGoogle(keyword, page), google);
    QCOMPARE(legacyBaidu(keyword, page), baidu);
    // The request line carries path and query as the request class takes them from the address.
    QCOMPARE(baiduUrl.path(QUrl::FullyEncoded) + u'?' + baiduUrl.query(QUrl::FullyEncoded),
             QString::fromLatin1(baidu.sliced(baidu.indexOf("/s?"))));
}

// Among these rows this is the one case where pageAddress must deliberately differ from
// legacyBaidu.
void TestPageAddress::euroSignTakesItsGb18030Form()
{
    // The one character GBK holds under other bytes than GB18030: the old program sent cp936's
    // 0x80, which a GB18030 reader refuses.
    const PageAddress address = pageAddress(profileFor(Baidu2010, KeywordEncoding::Gbk), u"€"_s, 1);
    // pageAddress must send the euro sign as the two GB18030 bytes shown. The next line pins
    // legacyBaidu's single byte, so both results stay visible side by side.
    QCOMPARE(address.url.toEncoded(), "http://www.baidu.com/s?wd=%A2%E3&pn=0&usm=1"_ba);
    QCOMPARE(legacyBaidu(u"€"_s, 1), "http://www.baidu.com/s?wd=%80&pn=0&usm=1"_ba);
}

// Each keyword holds a UTF-16 unit that cannot form a code point, so neither UTF-8 nor GB18030 can
// carry it exactly.
void TestPageAddress::keywordThatCannotBeSentExactly_data()
{
    QTest::addColumn<KeywordEncoding>("encoding");
    QTest::addColumn<QString>("keyword");

    // The rows cover a high surrogate with no low after it, a low surrogate with no high before
    // it, and a low followed by a high, which is the reversed order and pairs as nothing.
    const QString loneHigh = u"鲜花"_s + QChar(0xD83C);
    const QString loneLow = QChar(0xDF39) + u"鲜花"_s;
    const QString reversed = QString(QChar(0xDF39)) + QChar(0xD83C);
    QTest::newRow("utf-8, lone high surrogate") << KeywordEncoding::Utf8 << loneHigh;
    QTest::newRow("utf-8, lone low surrogate") << KeywordEncoding::Utf8 << loneLow;
    QTest::newRow("utf-8, surrogates in the wrong order") << KeywordEncoding::Utf8 << reversed;
    QTest::newRow("gbk, lone high surrogate") << KeywordEncoding::Gbk << loneHigh;
    QTest::newRow("gbk, lone low surrogate") << KeywordEncoding::Gbk << loneLow;
}

void TestPageAddress::keywordThatCannotBeSentExactly()
{
    QFETCH(KeywordEncoding, encoding);
    QFETCH(QString, keyword);
    // The Baidu2010 template serves both encodings here; only the flag and the emptiness of the
    // URL are examined.
    const PageAddress address = pageAddress(profileFor(Baidu2010, encoding), keyword, 1);
    // The keyword must be reported, and the URL must be empty so that no request goes out with a
    // keyword the engine would read differently.
    QVERIFY(address.unencodableKeyword);
    QVERIFY(address.url.isEmpty());
}

// The rows cover each placeholder pageAddress knows, plus templates that must fail.
void TestPageAddress::placeholders_data()
{
    QTest::addColumn<QString>("urlTemplate");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("apiKey");
    // An empty expected byte array stands for "no valid address", which the test checks through
    // isValid as well.
    QTest::addColumn<QByteArray>("url"); // empty: no valid address

    // With 20 results a page, page 3 gives {offset} = (3 - 1) * 20 = 40, while {page} stays 3.
    QTest::newRow("page and offset of 20 a page")
        << u"https://e.test/s?q={q}&page={page}&from={offset}"_s << 3 << QString()
        << "https://e.test/s?q=k&page=3&from=40"_ba;
    // Bing counts from 1: first=1, 21, 41 at 20 a page. {offset} would ask for the first result
    // of each page twice over (the last of the page before).
    QTest::newRow("offset1 on page 1")
        << u"https://e.test/s?q={q}&first={offset1}"_s << 1 << QString() << "https://e.test/s?q=k&first=1"_ba;
    // {offset1} is {offset} + 1: on page 3 it is 40 + 1 = 41, and on page 1 it is 0 + 1 = 1.
    QTest::newRow("offset1 on page 3, beside offset")
        << u"https://e.test/s?q={q}&first={offset1}&o={offset}"_s << 3 << QString()
        << "https://e.test/s?q=k&first=41&o=40"_ba;
    // The key goes through the same escaping as a query value: space becomes %20, & becomes %26
    // and / becomes %2F.
    QTest::newRow("api key, encoded")
        << u"https://api.e.test/search?engine=google&q={q}&api_key={key}"_s << 1 << u"a b&c/d"_s
        << "https://api.e.test/search?engine=google&q=k&api_key=a%20b%26c%2Fd"_ba;
    // Placeholders may also stand in the path, not only in the query.
    QTest::newRow("keyword in the path")
        << u"https://e.test/search/{q}/{page}"_s << 2 << QString() << "https://e.test/search/k/2"_ba;
    // Any placeholder name pageAddress does not recognise must make the whole address invalid
    // instead of being left in place.
    QTest::newRow("unknown placeholder")
        << u"https://e.test/s?q={q}&x={nope}"_s << 1 << QString() << QByteArray();
    // Page numbers start at 1. Page 0 would give a negative offset, so it must yield no address.
    QTest::newRow("page 0") << u"https://e.test/s?q={q}"_s << 0 << QString() << QByteArray();
    // A template that does not parse as a URL yields no address even after substitution.
    QTest::newRow("not an address") << u"e test {q}"_s << 1 << QString() << QByteArray();
}

// Each row uses the keyword "k", UTF-8 and 20 results a page, so only the template, page and key
// vary.
void TestPageAddress::placeholders()
{
    QFETCH(QString, urlTemplate);
    QFETCH(int, page);
    QFETCH(QString, apiKey);
    QFETCH(QByteArray, url);

    const PageAddress address =
        pageAddress(profileFor(urlTemplate, KeywordEncoding::Utf8, 20), u"k"_s, page, apiKey);
    // None of these failures comes from the keyword. An invalid template must leave
    // unencodableKeyword false, so the two kinds of failure stay distinguishable.
    QVERIFY(!address.unencodableKeyword);
    QCOMPARE(address.url.toEncoded(), url);
    // An invalid URL encodes to empty bytes, so the byte comparison alone cannot tell an empty
    // valid URL from an invalid one. This line checks validity explicitly.
    QCOMPARE(address.url.isValid(), !url.isEmpty());
}

QTEST_GUILESS_MAIN(TestPageAddress)
#include "test_page_address.moc"
