/*
 * Feeds PageReader synthetic search pages and checks the PageReading it returns: its kind
 * (Results, Empty, Blocked, Unparseable), the ordered targets, hasNextPage, blockKind and detail.
 * Built-in profiles are looked up by id through BuiltInReaders and read pages made by the
 * BaiduResultPage, GoogleResultPage, block-page and FakeSearchEngine builders. Small profiles
 * built in code read listPage and pin down one rule at a time: block conditions, cards, target
 * fallback and next-page detection. Further tests call PageReader's helpers directly:
 * PageCharset::choose, ResultTarget::resolve, fromShownAddress and namesASite. The order of
 * targets is the ranking, so many cases check that non-results take no position while results
 * without an address keep theirs.
 */
#include "BaiduBlockPages.h"
#include "BaiduResultPage.h"
#include "BuiltInReaders.h"
#include "EngineProfiles.h"
#include "FakeSearchEngine.h"
#include "GoogleBlockPages.h"
#include "GoogleResultPage.h"
#include "PageCharset.h"
#include "PageReader.h"
#include "ResultLinks.h"
#include "ResultTarget.h"
#include "TextCodec.h"

#include <QStringEncoder>
#include <QTest>

using namespace Qt::StringLiterals;
using Kind = PageReading::Kind;
using BlockKind = EngineProfile::BlockKind;
using AdMark = BaiduResultPage::AdMark;

// Both enums go through QTest data columns, which need them registered as metatypes.
Q_DECLARE_METATYPE(PageReading::Kind)
Q_DECLARE_METATYPE(EngineProfile::BlockKind)

namespace {

using BuiltInReaders::builtIn;
using BuiltInReaders::other;
using BuiltInReaders::reader;

// Site is the address the ranking tests look for among the targets. Keyword is Chinese so that
// charset mistakes show up as mismatches.
const QString Site = u"https://www.keyrank-test.com/flowers/index.html"_s;
const QString Keyword = u"鲜花速递"_s;

// Gives each fetched page the address it came from. Ids starting with "google" (including
// "google-2010") get a Google search URL, and every other id gets a Baidu one. Relative result
// links are resolved against this address.
QUrl searchUrl(const QString& id)
{
    return id.startsWith(u"google"_s) ? QUrl(u"https://www.google.com/search?q=x&start=10"_s)
                                      : QUrl(u"https://www.baidu.com/s?wd=x&pn=10"_s);
}

// Wraps a body as the fetch step would hand it over. The defaults of status 200 and a UTF-8 header
// suit most cases, and the charset and block tests override them.
FetchedPage fetched(const QString& id, const QByteArray& body, int status = 200,
                    const QByteArray& contentType = "text/html;charset=utf-8")
{
    FetchedPage page;
    page.url = searchUrl(id);
    page.status = status;
    page.contentType = contentType;
    page.body = body;
    return page;
}

// Looks up the built-in reader by profile id and runs it on the page built by fetched.
PageReading read(const QString& id, const QByteArray& body, int status = 200,
                 const QByteArray& contentType = "text/html;charset=utf-8")
{
    return reader(id).read(fetched(id, body, status, contentType));
}

// A profile built in code over a tiny page, to pin down one rule at a time.
EngineProfile listProfile()
{
    // A profile over the tiny page from listPage. It has no block, empty or next-page rules until
    // a test adds them.
    EngineProfile profile;
    profile.id = u"list"_s;
    profile.engine = u"list"_s;
    // The sentinel must match for the page to count as a result page. Link and target are
    // evaluated relative to each li item: the link is its a's href and the target its data-target
    // attribute.
    profile.page.sentinel = u"//ol[@id='results']"_s;
    profile.page.items = u"//ol[@id='results']/li"_s;
    profile.page.link = u"a/@href"_s;
    profile.page.target = u"@data-target"_s;
    return profile;
}

FetchedPage listPage(const QByteArray& items, int status = 200)
{
    FetchedPage page;
    page.url = QUrl(u"https://search.example.com/find?q=x"_s);
    page.status = status;
    page.contentType = "text/html; charset=utf-8";
    page.body =
        "<html><head><title>results</title></head><body><ol id=\"results\">" + items + "</ol></body></html>";
    return page;
}

} // namespace

// Each _data slot feeds its twin row by row. The rest build their single case inline.
class TestPageReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void baiduResults_data();
    void baiduResults();
    void baiduAdsNeverTakeAPosition_data();
    void baiduAdsNeverTakeAPosition();
    void baiduItemWithoutMuKeepsItsPlace();
    void googleResults_data();
    void googleResults();
    void googleBasicPageUnwrapsUrlLinks();
    void blockedPages_data();
    void blockedPages();
    void blockedRedirect_data();
    void blockedRedirect();
    void keywordQuotingABlockMarkerIsNoBlock_data();
    void keywordQuotingABlockMarkerIsNoBlock();
    void nothingFound_data();
    void nothingFound();
    void unparseablePages_data();
    void unparseablePages();
    void nextPage_data();
    void nextPage();
    void gbkPageIsReadInItsCharset();
    void charsetChoice_data();
    void charsetChoice();
    void oldProfilesReadAsTheProgramAlwaysDid_data();
    void oldProfilesReadAsTheProgramAlwaysDid();
    void oldProfilesStillHonourBlockRules();
    void blockRuleNeedsEveryCondition_data();
    void blockRuleNeedsEveryCondition();
    void firstMatchingBlockRuleDecides();
    void cardsCountOnlyWhenTheProfileSaysSo_data();
    void cardsCountOnlyWhenTheProfileSaysSo();
    void targetFallsBackToTheLink();
    void withoutNextPageRuleEveryPageIsRead();
    void apiAnswers_data();
    void apiAnswers();
    void resultTarget_data();
    void resultTarget();
    void bingCkLinks_data();
    void bingCkLinks();
    void shownAddress_data();
    void shownAddress();
    void shownTargetFallsBackToTheLink();
    void namesASite_data();
    void namesASite();
};

// Each row pairs a full built page with the exact targets in ranking order.
void TestPageReader::baiduResults_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QStringList>("targets");

    // Ads above and below, two cards, related searches in the middle: only organic results and
    // cards take positions, and cards where Baidu numbers them.
    QTest::newRow("a full page: ads, cards and related searches around the organic results")
        << BaiduResultPage(Keyword)
               .ad(AdMark::DataTuiguang, u"https://www.ad-flowers.cn/"_s)
               .ad(AdMark::AdLabel, u"https://www.ad-gifts.cn/"_s)
               .organic(other(1))
               .card(u"https://baike.baidu.com/item/%E9%B2%9C%E8%8A%B1/123"_s)
               .organic(other(2))
               .organic(Site)
               .relatedSearches()
               .organic(other(3))
               .card(u"https://haokan.baidu.com/v?vid=8817"_s, u"short_video"_s)
               .organic(other(4))
               .ad(AdMark::EcTuiguangClass, u"https://www.ad-bottom.cn/"_s)
               .html()
        << QStringList{other(1), u"https://baike.baidu.com/item/%E9%B2%9C%E8%8A%B1/123"_s,
                       other(2), Site,
                       other(3), u"https://haokan.baidu.com/v?vid=8817"_s,
                       other(4)};
    // The title links are link?url= wrappers on www.baidu.com; a reader that took them would
    // never find any site.
    QTest::newRow("the link?url= wrapper hides the domain: the target comes from mu")
        << BaiduResultPage(Keyword, 3).organic(other(1)).organic(Site).html() << QStringList{other(1), Site};
    QTest::newRow("the hot list beside the results takes no position")
        << BaiduResultPage(Keyword).organic(Site).html() << QStringList{Site};
}

// Both fixture kinds of page are checked for size before reading, so rules that scan the body are
// exercised at a realistic length.
void TestPageReader::baiduResults()
{
    QFETCH(QByteArray, page);
    QFETCH(QStringList, targets);

    // 60 * 1024 is 61440 bytes. A builder producing less fails here, before any ranking is
    // compared.
    QVERIFY2(page.size() > 60 * 1024, "fixture pages are as large as the real ones");
    const PageReading reading = read(u"baidu"_s, page);
    QCOMPARE(reading.kind, Kind::Results);
    QCOMPARE(reading.targets, targets);
}

// One row per ad mark BaiduResultPage can emit. Each row puts a single such ad first.
void TestPageReader::baiduAdsNeverTakeAPosition_data()
{
    QTest::addColumn<AdMark>("mark");

    QTest::newRow("data-tuiguang attribute") << AdMark::DataTuiguang;
    QTest::newRow("tuiguang inside data-click") << AdMark::DataClick;
    QTest::newRow("class ec-tuiguang") << AdMark::EcTuiguangClass;
    QTest::newRow("bear paw icon") << AdMark::BearPaw;
    QTest::newRow("label 广告") << AdMark::AdLabel;
    QTest::newRow("label 推广") << AdMark::PromotionLabel;
    QTest::newRow("label 商业推广") << AdMark::BusinessLabel;
}

void TestPageReader::baiduAdsNeverTakeAPosition()
{
    QFETCH(AdMark, mark);

    // The ad is shaped like an organic result (class "result", a mu): only its one mark tells.
    const QByteArray page = BaiduResultPage(Keyword)
                                .ad(mark, u"https://www.ad-flowers.cn/"_s)
                                .organic(Site)
                                .organic(other(1))
                                .html();
    const PageReading reading = read(u"baidu"_s, page);
    QCOMPARE(reading.kind, Kind::Results);
    QCOMPARE(reading.targets, (QStringList{Site, other(1)}));
}

// The three-item page checks that a result without mu still counts: the middle target must be the
// raw link?url= wrapper, and Site must stay at index 2 and not move up to 1.
void TestPageReader::baiduItemWithoutMuKeepsItsPlace()
{
    // Without mu the wrapper is all there is. It cannot match a site, but dropping the item
    // would move every later result up by one.
    const QByteArray page =
        BaiduResultPage(Keyword).organic(other(1)).organicWithoutMu().organic(Site).html();
    const PageReading reading = read(u"baidu"_s, page);
    QCOMPARE(reading.kind, Kind::Results);
    QCOMPARE(reading.targets.size(), 3);
    QVERIFY2(reading.targets[1].startsWith(u"http://www.baidu.com/link?url="_s),
             qPrintable(reading.targets[1]));
    QCOMPARE(reading.targets[2], Site);
}

void TestPageReader::googleResults_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QStringList>("targets");

    // The same ad address serves every ad row. If it ever appeared among the targets, that would
    // show an ad taking a position.
    const QString ad = u"https://www.ad-flowers.com/"_s;
    QTest::newRow("an ad above the site must not take a position")
        << GoogleResultPage(Keyword).topAd(ad).organic(Site).organic(other(1)).html()
        << QStringList{Site, other(1)};
    QTest::newRow("ads among the results, by data-text-ad and by an /aclk? link")
        << GoogleResultPage(Keyword).adAmongResults(ad).aclkAmongResults(ad).organic(Site).html()
        << QStringList{Site};
    QTest::newRow("the answer box repeats the site: only its organic place counts")
        << GoogleResultPage(Keyword).answerBox(Site).organic(other(1)).organic(Site).html()
        << QStringList{other(1), Site};
    QTest::newRow("People also ask answers link to sites but are not results")
        << GoogleResultPage(Keyword)
               .organic(other(1))
               .peopleAlsoAsk({other(2), Site, other(3)})
               .organic(Site)
               .html()
        << QStringList{other(1), Site};
    QTest::newRow("sitelinks without an h3 take no position")
        << GoogleResultPage(Keyword).organic(other(1), true).organic(Site).html()
        << QStringList{other(1), Site};
    QTest::newRow("the images block links back into Google: no position")
        << GoogleResultPage(Keyword).imagesBlock().organic(Site).html() << QStringList{Site};
    QTest::newRow("a title marked role=heading instead of h3 is a result")
        << GoogleResultPage(Keyword).organicWithHeadingRole(other(1)).organic(Site).html()
        << QStringList{other(1), Site};
    // Page 2 of a page mixing every block. The expected list has exactly one entry per organic
    // item, in page order: sitelinks, the answer box, People also ask, images and ads add nothing.
    QTest::newRow("a full page") << GoogleResultPage(Keyword, 2)
                                        .topAd(ad)
                                        .topAd(u"https://www.ad-gifts.com/"_s)
                                        .answerBox(other(4))
                                        .organic(other(4), true)
                                        .organic(other(1))
                                        .peopleAlsoAsk({other(2), other(3), Site, other(5)})
                                        .organic(other(2))
                                        .imagesBlock()
                                        .organic(Site, true)
                                        .organicWithHeadingRole(other(6))
                                        .organic(other(3))
                                        .adAmongResults(ad)
                                        .html()
                                 << QStringList{other(4), other(1), other(2), Site, other(6), other(3)};
}

void TestPageReader::googleResults()
{
    QFETCH(QByteArray, page);
    QFETCH(QStringList, targets);

    QVERIFY2(page.size() > 60 * 1024, "fixture pages are as large as the real ones");
    FetchedPage fetchedPage = fetched(u"google"_s, page);
    // What the browser hands over: its rendered DOM, always UTF-8 whatever the header said.
    fetchedPage.rendered = true;
    // The header names a charset that would garble the Chinese text. Because rendered is true, the
    // reader must ignore it and decode the DOM as UTF-8.
    fetchedPage.contentType = "text/html; charset=ISO-8859-1";
    const PageReading reading = reader(u"google"_s).read(fetchedPage);
    QCOMPARE(reading.kind, Kind::Results);
    QCOMPARE(reading.targets, targets);
}

// The Basic layout wraps organic links as /url?q=...&sa=...; the reader must unwrap them.
void TestPageReader::googleBasicPageUnwrapsUrlLinks()
{
    const QString withQuery = u"https://www.keyrank-test.com/flowers/?city=bj&sort=price"_s;
    const QString chinese = u"https://zh.example.org/wiki/鲜花"_s;
    const QByteArray page = GoogleResultPage(Keyword, 1, GoogleResultPage::Layout::Basic)
                                .topAd(u"https://www.ad-flowers.com/"_s)
                                .organic(other(1))
                                .imagesBlock()
                                .organic(withQuery)
                                .organic(chinese)
                                .html();
    const PageReading reading = read(u"google"_s, page);
    QCOMPARE(reading.kind, Kind::Results);
    // Cut at &sa=, percent-decoded: the target's own query survives whole, and the /aclk? ad
    // and the images link back into Google are gone.
    QCOMPARE(reading.targets, (QStringList{other(1), withQuery, chinese}));
    // The page was not marked as the last page, so the Basic layout's next-page rule must still
    // find a link forward.
    QVERIFY(reading.hasNextPage);
}

// Each row pairs a profile, a status and a body with the blockKind the reader must report.
void TestPageReader::blockedPages_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<BlockKind>("kind");

    QTest::newRow("Baidu: the 百度安全验证 page")
        << u"baidu"_s << 200 << BaiduBlockPages::securityCheckPage() << BlockKind::Captcha;
    // An empty body, or one of only whitespace, with status 200 counts as a rate limit. It must
    // not be read as an empty result page.
    QTest::newRow("Baidu: an empty 200 answer") << u"baidu"_s << 200 << QByteArray() << BlockKind::RateLimit;
    QTest::newRow("Baidu: a 200 answer of blank lines")
        << u"baidu"_s << 200 << "\r\n  \n"_ba << BlockKind::RateLimit;
    // The captcha body decides the kind whatever the status: 429 and 200 both give Captcha. A 429
    // without that body gives RateLimit.
    QTest::newRow("Google: the 429 captcha page")
        << u"google"_s << 429 << GoogleBlockPages::captchaPage(Keyword) << BlockKind::Captcha;
    QTest::newRow("Google: the captcha page with status 200")
        << u"google"_s << 200 << GoogleBlockPages::captchaPage(Keyword) << BlockKind::Captcha;
    QTest::newRow("Google: a bare 429")
        << u"google"_s << 429 << "Too Many Requests"_ba << BlockKind::RateLimit;
    QTest::newRow("Google: 403, the address is banned")
        << u"google"_s << 403 << "<html><body>403. That's an error.</body></html>"_ba << BlockKind::RateLimit;
    QTest::newRow("Google: the JavaScript wall")
        << u"google"_s << 200 << GoogleBlockPages::javascriptWall() << BlockKind::JavascriptWall;
}

void TestPageReader::blockedPages()
{
    QFETCH(QString, profile);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(BlockKind, kind);

    const PageReading reading = read(profile, body, status);
    QCOMPARE(reading.kind, Kind::Blocked);
    QCOMPARE(reading.blockKind, kind);
    // A blocked page yields no targets, so nothing on it can be taken for a ranking.
    QVERIFY(reading.targets.isEmpty());
}

// QTest cannot hold an optional in a column, so the expected BlockKind is stored as an int, with
// -1 for no block.
void TestPageReader::blockedRedirect_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("location");
    QTest::addColumn<int>("kind"); // -1: not a block

    const int captcha = static_cast<int>(BlockKind::Captcha);
    QTest::newRow("Baidu: to the wappass captcha")
        << u"baidu"_s << 302 << BaiduBlockPages::captchaLocation(Keyword) << captcha;
    // A redirect within the engine itself, here to https, must not be taken as a block.
    QTest::newRow("Baidu: http to https is no block")
        << u"baidu"_s << 302 << u"https://www.baidu.com/s?wd=%E9%B2%9C&pn=10"_s << -1;
    // Only the redirect's host counts. A query that merely names the captcha host is not a block.
    QTest::newRow("Baidu: a site merely naming wappass in its query")
        << u"baidu"_s << 302 << u"https://www.example.com/?from=wappass.baidu.com"_s << -1;
    QTest::newRow("Google: to /sorry/")
        << u"google"_s << 302 << GoogleBlockPages::sorryLocation(Keyword) << captcha;
    QTest::newRow("Google: to sorry.google.com")
        << u"google"_s << 302 << u"https://sorry.google.com/sorry/index?continue=x"_s << captcha;
    QTest::newRow("Google: to /sorry/ of a country domain")
        << u"google"_s << 303 << u"https://www.google.com.hk/sorry/index?continue=x"_s << captcha;
    QTest::newRow("Google: to the consent form")
        << u"google"_s << 302 << GoogleBlockPages::consentLocation(Keyword)
        << static_cast<int>(BlockKind::Consent);
    QTest::newRow("Google: to a country domain is no block")
        << u"google"_s << 302 << u"https://www.google.com.hk/search?q=x&start=10"_s << -1;
    // The /sorry/ path marks a block only on Google hosts; the same path on another site is
    // ordinary.
    QTest::newRow("Google: a site's own /sorry/ page is no block")
        << u"google"_s << 302 << u"https://www.example.com/sorry/index.html"_s << -1;
}

void TestPageReader::blockedRedirect()
{
    QFETCH(QString, profile);
    QFETCH(int, status);
    QFETCH(QString, location);
    QFETCH(int, kind);

    // blockedRedirect judges from the status and the Location alone, before any body is fetched,
    // and returns nothing when the redirect is no block.
    const std::optional<BlockKind> found = reader(profile).blockedRedirect(status, QUrl(location));
    QCOMPARE(found ? static_cast<int>(*found) : -1, kind);
}

void TestPageReader::keywordQuotingABlockMarkerIsNoBlock_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QByteArray>("page");

    // A result page repeats its keyword in the title, the search box and the snippets. A block
    // rule that looked for a marker anywhere would stop the whole engine for such a keyword.
    for (const QString& keyword : {u"百度安全验证"_s, u"请输入验证码"_s, u"antispider 网络不给力"_s}) {
        // Each of these keywords contains a text Baidu's block rules look for. The page is a
        // normal result page that quotes it in title, search box and snippets.
        QTest::addRow("Baidu: %s", qPrintable(keyword))
            << u"baidu"_s << BaiduResultPage(keyword).organic(Site).html();
    }
    for (const QString& keyword : {u"unusual traffic captcha-form"_s, u"/httpservice/retry/enablejs"_s}) {
        QTest::addRow("Google: %s", qPrintable(keyword))
            << u"google"_s << GoogleResultPage(keyword).organic(Site).html();
    }
}

// Every row must still read as Results with Site first. Block markers must therefore be looked for
// only where a block page puts them.
void TestPageReader::keywordQuotingABlockMarkerIsNoBlock()
{
    QFETCH(QString, profile);
    QFETCH(QByteArray, page);

    const PageReading reading = read(profile, page);
    QCOMPARE(reading.kind, Kind::Results);
    QCOMPARE(reading.targets, QStringList{Site});
}

void TestPageReader::nothingFound_data()
{
    QTest::addColumn<QByteArray>("page");

    // An unlikely keyword, so nothing in the fixture can be mistaken for a result.
    const QString keyword = u"xq7zk3 鲜花 zzv"_s;
    QTest::newRow("the content_none notice") << BaiduResultPage(keyword).nothingFound().html();
    // Related searches are items of the result list, yet no result: the page is still empty.
    QTest::newRow("the notice with related searches below it")
        << BaiduResultPage(keyword).nothingFound().relatedSearches().html();
}

void TestPageReader::nothingFound()
{
    QFETCH(QByteArray, page);

    const PageReading reading = read(u"baidu"_s, page);
    // Empty is distinct from Unparseable: the page was understood and has nothing on it. There is
    // also no page after it.
    QCOMPARE(reading.kind, Kind::Empty);
    QVERIFY(reading.targets.isEmpty());
    QVERIFY(!reading.hasNextPage);
}

// Each row must come out Unparseable, never Empty.
void TestPageReader::unparseablePages_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("page");

    // Reading any of these as "no result on this page" would record the site as not ranked.
    QTest::newRow("Baidu moved its results out of #content_left")
        << u"baidu"_s << 200 << BaiduResultPage(Keyword).organic(Site).renamedResultContainer().html();
    QTest::newRow("Baidu renamed its result class: the frame is there, no item")
        << u"baidu"_s << 200
        << BaiduResultPage(Keyword).organic(Site).organic(other(1)).renamedResultClass().html();
    QTest::newRow("Google renamed #search and #rso")
        << u"google"_s << 200 << GoogleResultPage(Keyword).organic(Site).renamedContainers().html();
    QTest::newRow("a Wi-Fi login page in between")
        << u"google"_s << 200
        << "<html><head><title>登录</title></head><body><form action=\"/login\">请先登录</form></body></html>"_ba;
    // Every result is there, but its real address is not where the profile looks any more:
    // none of them can match, and "not on this page" would be made up.
    QTest::newRow("Baidu dropped mu: every result is only its link?url= wrapper")
        << u"baidu"_s << 200
        << BaiduResultPage(Keyword).organicWithoutMu().organicWithoutMu().organicWithoutMu().html();
    // A non-200 status with a body that matches no block rule gives Unparseable, not Blocked.
    QTest::newRow("a proxy's error page")
        << u"baidu"_s << 502 << "<html><body>502 Bad Gateway</body></html>"_ba;
}

void TestPageReader::unparseablePages()
{
    QFETCH(QString, profile);
    QFETCH(int, status);
    QFETCH(QByteArray, page);

    const PageReading reading = read(profile, page, status);
    QCOMPARE(reading.kind, Kind::Unparseable);
    QVERIFY(reading.targets.isEmpty());
}

// results counts the targets expected on the page; hasNextPage is what the reader must report for
// it.
void TestPageReader::nextPage_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<int>("results");
    QTest::addColumn<bool>("hasNextPage");

    // A short last page links back to the pages before it, never forward.
    QTest::newRow("Baidu page 2 of many")
        << u"baidu"_s << BaiduResultPage(Keyword, 2).organic(Site).html() << 1 << true;
    // Baidu page 4 with three results and lastPage set: the reader must report no next page.
    QTest::newRow("Baidu short last page")
        << u"baidu"_s
        << BaiduResultPage(Keyword, 4).organic(other(1)).organic(other(2)).organic(Site).lastPage().html()
        << 3 << false;
    QTest::newRow("Google page 1 of many")
        << u"google"_s << GoogleResultPage(Keyword).organic(Site).html() << 1 << true;
    QTest::newRow("Google short last page")
        << u"google"_s << GoogleResultPage(Keyword, 3).organic(other(1)).organic(Site).lastPage().html() << 2
        << false;
    QTest::newRow("Google basic short last page")
        << u"google"_s
        << GoogleResultPage(Keyword, 3, GoogleResultPage::Layout::Basic).organic(Site).lastPage().html() << 1
        << false;
}

// The target count and the next-page answer are checked together, so a page cut short cannot pass
// as a last page.
void TestPageReader::nextPage()
{
    QFETCH(QString, profile);
    QFETCH(QByteArray, page);
    QFETCH(int, results);
    QFETCH(bool, hasNextPage);

    const PageReading reading = read(profile, page);
    QCOMPARE(reading.kind, Kind::Results);
    QCOMPARE(reading.targets.size(), results);
    QCOMPARE(reading.hasNextPage, hasNextPage);
}

void TestPageReader::gbkPageIsReadInItsCharset()
{
    // A page sent as GBK: the targets, the text rules and the tree are all read as GBK, even
    // though the profile expects UTF-8.
    const QString chineseTarget = u"https://baike.example.com/item/鲜花速递"_s;
    // Re-encodes a UTF-8 fixture as GB18030 after rewriting its declared charset. The bytes and
    // the page's own meta tag then agree on GBK.
    auto gbk = [](const QByteArray& utf8) {
        QString text = QString::fromUtf8(utf8);
        text.replace(u"charset=utf-8"_s, u"charset=gbk"_s);
        return QByteArray(QStringEncoder("GB18030").encode(text));
    };
    const QByteArray results = gbk(BaiduResultPage(Keyword).organic(chineseTarget).organic(Site).html());
    // The header label GBK must be read through GB18030. The Chinese target then comes back as the
    // same QString as the one built in.
    PageReading reading = read(u"baidu"_s, results, 200, "text/html; charset=GBK");
    QCOMPARE(reading.kind, Kind::Results);
    QCOMPARE(reading.targets, (QStringList{chineseTarget, Site}));

    // No charset in the header: the page's <meta> says GBK.
    reading = read(u"baidu"_s, results, 200, "text/html");
    QCOMPARE(reading.targets, (QStringList{chineseTarget, Site}));

    // The text rule 抱歉没有找到 is found in GBK bytes.
    QByteArray empty = gbk(BaiduResultPage(Keyword).nothingFound().html());
    // Renaming the content_none marker defeats the structural empty rule, so only the text rule
    // can find the notice. It must find it in the GB18030 bytes, under the gb2312 label.
    empty.replace("content_none", "content_void");
    reading = read(u"baidu"_s, empty, 200, "text/html;charset=gb2312");
    QCOMPARE(reading.kind, Kind::Empty);
}

// Each row gives a header, the start of a body and the profile's default. charset is the canonical
// name choose must return, with GBK and gb2312 labels mapped to GB18030.
void TestPageReader::charsetChoice_data()
{
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("profileDefault");
    QTest::addColumn<QByteArray>("charset");

    const QByteArray metaGbk =
        "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">";
    const QByteArray metaUtf8 = "<!doctype html><html><head><meta charset=\"UTF-8\">";
    // A charset in the header wins over a different one in the meta tag.
    QTest::newRow("the header decides") << "text/html; charset=utf-8"_ba << metaGbk << "gbk"_ba
                                        << "UTF-8"_ba;
    // The header's parameter name is matched without regard to case, and quotes around its value
    // are stripped.
    QTest::newRow("quoted, upper case") << "text/html; Charset=\"GBK\""_ba << metaUtf8 << "utf-8"_ba
                                        << "GB18030"_ba;
    QTest::newRow("no charset in the header: http-equiv meta") << "text/html"_ba << metaGbk << "utf-8"_ba
                                                               << "GB18030"_ba;
    QTest::newRow("no header: meta charset") << QByteArray() << metaUtf8 << "gbk"_ba
                                             << "UTF-8"_ba;
    // 3000 bytes of style come before the meta tag, so the scan for it must reach past the first
    // few hundred bytes.
    QTest::newRow("meta after a long style")
        << QByteArray() << "<html><head><style>" + QByteArray(3000, 'x') + "</style><meta charset=gbk>"
        << "utf-8"_ba
        << "GB18030"_ba;
    // With no header and no meta, the profile's default applies.
    QTest::newRow("neither: the profile") << QByteArray() << "<html><body>x</body></html>"_ba
                                          << "gbk"_ba
                                          << "GB18030"_ba;
    // An unknown label in the header is skipped and the meta tag decides, instead of failing.
    QTest::newRow("an unknown charset in the header is passed over")
        << "text/html; charset=x-no-such"_ba << metaGbk << "utf-8"_ba
        << "GB18030"_ba;
    // A UTF-8 byte order mark beats both a GBK header and a GBK profile default.
    QTest::newRow("a byte order mark beats everything") << "text/html; charset=gbk"_ba
                                                        << "\xEF\xBB\xBF<html>"_ba
                                                        << "gbk"_ba
                                                        << "UTF-8"_ba;
}

void TestPageReader::charsetChoice()
{
    QFETCH(QByteArray, contentType);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, profileDefault);
    QFETCH(QByteArray, charset);

    QCOMPARE(PageCharset::choose(contentType, body, profileDefault), charset);
}

void TestPageReader::oldProfilesReadAsTheProgramAlwaysDid_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QStringList>("links");

    // unrelatedLinks(2) supplies the result links. Site is not among them, so the test checks only
    // that the legacy profiles read the links in order.
    QStringList links = FakeSearchEngine::unrelatedLinks(2);
    // The expected links come from ResultLinks parsing the same generated page, which is built
    // twice with identical arguments. The reader must agree with that parser link for link.
    QTest::newRow("Google 2010") << u"google-2010"_s
                                 << FakeSearchEngine::googlePage(Keyword, 2, links, 100 * 1024)
                                 << "text/html; charset=UTF-8"_ba
                                 << ResultLinks::google(QString::fromUtf8(
                                        FakeSearchEngine::googlePage(Keyword, 2, links, 100 * 1024)));
    // Baidu's pattern lets a result with an empty link through; it keeps its place.
    links[4].clear();
    // The Baidu page is built after the link was cleared, so one of its results has an empty link.
    const QByteArray baidu = FakeSearchEngine::baiduPage(Keyword, 3, links, 100 * 1024);
    // The body is GBK and the header says gb2312. The expected links are parsed from GbkToText of
    // the same bytes, so reader and parser see the same text.
    QTest::newRow("Baidu 2010, GBK, a result without a link")
        << u"baidu-2010"_s << baidu << "text/html;charset=gb2312"_ba << ResultLinks::baidu(GbkToText(baidu));
}

void TestPageReader::oldProfilesReadAsTheProgramAlwaysDid()
{
    QFETCH(QString, profile);
    QFETCH(QByteArray, page);
    QFETCH(QByteArray, contentType);
    QFETCH(QStringList, links);

    // Both pages carry ten results, so a short list shows up here before any comparison of
    // content.
    QCOMPARE(links.size(), 10);
    PageReading reading = read(profile, page, 200, contentType);
    QCOMPARE(reading.kind, Kind::Results);
    QCOMPARE(reading.targets, links);
    QVERIFY(reading.hasNextPage);

    // Today's pages have none of the old links: that is a page we cannot read, not "not found".
    const QByteArray today = profile.startsWith(u"google"_s) ? GoogleResultPage(Keyword).organic(Site).html()
                                                             : BaiduResultPage(Keyword).organic(Site).html();
    // The modern page is read with the legacy profile, the default UTF-8 header and no links in
    // the old form. It must be Unparseable.
    reading = read(profile, today);
    QCOMPARE(reading.kind, Kind::Unparseable);
}

// Block rules appended to a copy of a built-in legacy profile must work just as they do in the
// modern profiles.
void TestPageReader::oldProfilesStillHonourBlockRules()
{
    EngineProfile profile = builtIn(u"baidu-2010"_s);
    // This rule names status 503 and no other condition.
    profile.blocked.append({BlockKind::RateLimit, {503}, {}, {}, {}, false});
    // This rule names only a text to find.
    profile.blocked.append({BlockKind::Captcha, {}, {}, u"请输入验证码"_s, {}, false});
    const PageReader old(profile);
    const QByteArray page = FakeSearchEngine::baiduPage(Keyword, 1, FakeSearchEngine::unrelatedLinks(1));

    FetchedPage fetchedPage = fetched(u"baidu-2010"_s, page, 503, "text/html;charset=gb2312");
    PageReading reading = old.read(fetchedPage);
    QCOMPARE(reading.kind, Kind::Blocked);
    QCOMPARE(reading.blockKind, BlockKind::RateLimit);

    // The same page object is reused with status 200. Its body is re-encoded in GBK, so the
    // captcha text is found only if the gb2312 header is honoured.
    fetchedPage.status = 200;
    fetchedPage.body = TextToGbk(u"<html><body>请输入验证码</body></html>"_s);
    reading = old.read(fetchedPage);
    QCOMPARE(reading.kind, Kind::Blocked);
    QCOMPARE(reading.blockKind, BlockKind::Captcha);
}

void TestPageReader::blockRuleNeedsEveryCondition_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("items");
    QTest::addColumn<Kind>("kind");

    // One result item with both a target and a link. The captcha variant adds a second li holding
    // the form the rule's XPath looks for.
    const QByteArray result = "<li data-target=\"https://a.example.com/\"><a href=\"/r/1\">a</a></li>";
    const QByteArray captcha = result + "<li><form id=\"captcha\">验证</form></li>";
    QTest::newRow("status alone") << 429 << result << Kind::Results;
    // The captcha form alone, with status 200, does not block: every condition a rule names must
    // hold.
    QTest::newRow("xpath alone") << 200 << captcha << Kind::Results;
    QTest::newRow("status and xpath") << 429 << captcha << Kind::Blocked;
}

void TestPageReader::blockRuleNeedsEveryCondition()
{
    QFETCH(int, status);
    QFETCH(QByteArray, items);
    QFETCH(Kind, kind);

    EngineProfile profile = listProfile();
    // The rule names both status 429 and an XPath. Only the row with both gives Blocked.
    profile.blocked.append({BlockKind::Captcha, {429}, {}, {}, u"//form[@id='captcha']"_s, false});
    const PageReading reading = PageReader(profile).read(listPage(items, status));
    QCOMPARE(reading.kind, kind);
}

void TestPageReader::firstMatchingBlockRuleDecides()
{
    EngineProfile profile = listProfile();
    // The Consent rule is appended first. A page matching both texts must take its kind, so rules
    // are tried in list order and the first match decides.
    profile.blocked.append({BlockKind::Consent, {}, {}, u"consent"_s, {}, false});
    profile.blocked.append({BlockKind::Captcha, {}, {}, u"captcha"_s, {}, false});
    const PageReader reader(profile);
    QCOMPARE(reader.read(listPage("<li>captcha and consent</li>")).blockKind, BlockKind::Consent);
    QCOMPARE(reader.read(listPage("<li>captcha only</li>")).blockKind, BlockKind::Captcha);
}

void TestPageReader::cardsCountOnlyWhenTheProfileSaysSo_data()
{
    QTest::addColumn<bool>("countCards");
    QTest::addColumn<QStringList>("targets");

    QTest::newRow("cards count") << true
                                 << QStringList{u"https://a.example.com/"_s, u"https://card.example.com/"_s,
                                                u"https://b.example.com/"_s};
    QTest::newRow("cards do not count")
        << false << QStringList{u"https://a.example.com/"_s, u"https://b.example.com/"_s};
}

void TestPageReader::cardsCountOnlyWhenTheProfileSaysSo()
{
    QFETCH(bool, countCards);
    QFETCH(QStringList, targets);

    EngineProfile profile = listProfile();
    // The card test is an XPath predicate evaluated on each item. With countCards false, a
    // matching item is dropped, not kept as an empty place.
    profile.page.card = u"@class='card'"_s;
    profile.page.countCards = countCards;
    const PageReading reading = PageReader(profile).read(listPage(
        "<li data-target=\"https://a.example.com/\"></li><li class=\"card\" "
        "data-target=\"https://card.example.com/\"></li><li data-target=\"https://b.example.com/\"></li>"));
    QCOMPARE(reading.targets, targets);
}

void TestPageReader::targetFallsBackToTheLink()
{
    // Four items test the fallback. A present data-target wins. A data-target of only spaces
    // counts as absent, so the relative link is resolved. No data-target means the link is taken
    // as written. With neither, the item still yields an empty target.
    const PageReading reading =
        PageReader(listProfile())
            .read(listPage("<li data-target=\"https://a.example.com/x\"><a href=\"/r/1\">a</a></li>"
                           "<li data-target=\"  \"><a href=\"/r/2?u=1&amp;v=2\">b</a></li>"
                           "<li><a href=\"https://c.example.com/\">c</a></li>"
                           "<li><span>no address at all</span></li>"));
    QCOMPARE(reading.kind, Kind::Results);
    // Relative links are resolved against the page; entities are decoded by the parser; an item
    // without any address keeps its place, empty.
    QCOMPARE(reading.targets,
             (QStringList{u"https://a.example.com/x"_s, u"https://search.example.com/r/2?u=1&v=2"_s,
                          u"https://c.example.com/"_s, QString()}));
}

void TestPageReader::withoutNextPageRuleEveryPageIsRead()
{
    EngineProfile profile = listProfile();
    const FetchedPage page = listPage("<li data-target=\"https://a.example.com/\"></li>");
    // The list profile has no nextPage rule, so every page is taken to have a successor.
    QVERIFY(PageReader(profile).read(page).hasNextPage);
    profile.page.nextPage = u"//a[@rel='next']"_s;
    // Once a rule is set but matches nothing, hasNextPage is false.
    QVERIFY(!PageReader(profile).read(page).hasNextPage);
}

void TestPageReader::apiAnswers_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QStringList>("targets");
    QTest::addColumn<bool>("hasNextPage");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QString>("nextPath");

    // Builds a JSON answer with ten organic_results.
    QByteArray full = R"({"search_metadata": {"status": "Success"}, "organic_results": [)";
    QStringList tenTargets;
    // Positions are listed as 3, 1, 2, 4 and so on, so targets in list order would start with r3.
    // The expected tenTargets run r1 to r10, which requires sorting by the position field.
    for (int position : {3, 1, 2, 4, 5, 6, 7, 8, 9, 10}) {
        // The element written first, position 3, gets no separator and every later one gets ", ",
        // so the array stays valid JSON.
        full += QByteArray(position == 3 ? "" : ", ") + R"({"position": )" + QByteArray::number(position) +
                R"(, "title": "t", "link": "https://r)" + QByteArray::number(position) + R"(.example.com/"})";
    }
    full += "]}";
    for (int position = 1; position <= 10; ++position)
        tenTargets.append(u"https://r%1.example.com/"_s.arg(position));
    QTest::newRow("a full page, in position order whatever the list's order")
        << 200 << full << Kind::Results << tenTargets << true << QString() << QString();
    // Three results, one without a link. The missing link keeps position 2 as an empty string, and
    // a page this short counts as the last.
    QTest::newRow("a short page is the last; a result without a link keeps its place")
        << 200 << R"({"organic_results": [{"position": 1, "link": "https://a.example.com/"}, {"position": 2},
              {"position": 3, "link": "https://b.example.com/"}]})"_ba
        << Kind::Results << QStringList{u"https://a.example.com/"_s, QString(), u"https://b.example.com/"_s}
        << false << QString() << QString();
    // Google leaves out what it does not count as organic: a short page need not be the last, and
    // a full one may be.
    QTest::newRow("a short page the service says goes on")
        << 200 << R"({"organic_results": [{"position": 1, "link": "https://a.example.com/"}],
              "serpapi_pagination": {"current": 1, "next": "https://api.example.com/search?start=10"}})"_ba
        << Kind::Results << QStringList{u"https://a.example.com/"_s} << true << QString()
        << u"serpapi_pagination.next"_s;
    // The full answer ends in the only "]}" it contains. Replacing it adds a pagination object
    // with no next field, so ten results must still mean no next page when nextPath is set.
    QTest::newRow("a full page the service says is the last")
        << 200 << QByteArray(full).replace("]}", R"(], "serpapi_pagination": {"current": 10}})")
        << Kind::Results << tenTargets << false << QString() << u"serpapi_pagination.next"_s;
    QTest::newRow("an empty list: nothing found") << 200 << R"({"organic_results": []})"_ba << Kind::Empty
                                                  << QStringList() << false << QString() << QString();
    QTest::newRow("no list, the service says nothing was found")
        << 200 << R"({"error": "Google hasn't returned any results for this query."})"_ba << Kind::Empty
        << QStringList() << false << u"Google hasn't returned any results for this query."_s << QString();
    // Not "not found": the user must see why.
    QTest::newRow("no list, another error")
        << 200 << R"({"error": "Your account has run out of searches."})"_ba << Kind::Unparseable
        << QStringList() << false << u"Your account has run out of searches."_s << QString();
    QTest::newRow("not JSON at all") << 200 << "<html><body>maintenance</body></html>"_ba << Kind::Unparseable
                                     << QStringList() << false << QString() << QString();
}

void TestPageReader::apiAnswers()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(Kind, kind);
    QFETCH(QStringList, targets);
    QFETCH(bool, hasNextPage);
    QFETCH(QString, detail);
    QFETCH(QString, nextPath);

    EngineProfile profile;
    profile.id = u"serp-api"_s;
    profile.engine = u"google"_s;
    profile.fetchMode = EngineProfile::FetchMode::Api;
    // Gives the API mapping: the list key, the link field, the position field, the error field,
    // and the path that signals a next page.
    profile.api = {u"organic_results"_s, u"link"_s, u"position"_s, u"error"_s, {}, nextPath};
    // Whichever row's error text matches this empty rule reads as Empty, with the text in detail.
    // Any other error is Unparseable with its text shown.
    profile.empty.append({u"hasn't returned any results"_s, {}});
    FetchedPage page;
    page.url = QUrl(u"https://api.example.com/search?q=x&start=0"_s);
    page.status = status;
    page.contentType = "application/json; charset=utf-8";
    page.body = body;
    const PageReading reading = PageReader(profile).read(page);
    QCOMPARE(reading.kind, kind);
    QCOMPARE(reading.targets, targets);
    QCOMPARE(reading.hasNextPage, hasNextPage);
    QCOMPARE(reading.detail, detail);
}

void TestPageReader::resultTarget_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("parameter");
    QTest::addColumn<QString>("target");

    // The q value runs up to &sa= and is then percent-decoded. The escaped ? = & inside it become
    // part of the target's own query.
    QTest::newRow("/url?q= cut at &sa= and decoded")
        << u"/url?q=https://www.example.com/a%3Fb%3D1%26c%3D2&sa=U&ved=2ahUKE&usg=AOvVaw"_s << u"q"_s
        << u"https://www.example.com/a?b=1&c=2"_s;
    QTest::newRow("/url?q= with a UTF-8 path")
        << u"/url?q=https://zh.example.org/wiki/%E9%B2%9C%E8%8A%B1&sa=U"_s << u"q"_s
        << u"https://zh.example.org/wiki/鲜花"_s;
    QTest::newRow("an absolute link into the engine is unwrapped too")
        << u"https://www.google.com/url?sa=t&q=https://www.example.com/&ved=x"_s << u"q"_s
        << u"https://www.example.com/"_s;
    // Unwrapping happens only for links into the engine. A q= on another host is part of that
    // site's address.
    QTest::newRow("a site whose own address has q= is that address")
        << u"https://www.example.com/find?q=https://other.example.net/"_s << u"q"_s
        << u"https://www.example.com/find?q=https://other.example.net/"_s;
    // Without the parameter, the relative link is resolved against the base page address passed in
    // below.
    QTest::newRow("no such parameter: the link, resolved")
        << u"/search?tbm=isch"_s << u"q"_s << u"https://www.google.com/search?tbm=isch"_s;
    // A protocol-relative link takes https from the base page.
    QTest::newRow("protocol-relative")
        << u"//cdn.example.com/a"_s << QString() << u"https://cdn.example.com/a"_s;
    // Surrounding spaces are trimmed, but the scheme's case, the host's case and escapes stay as
    // written.
    QTest::newRow("absolute kept as written")
        << u"  HTTP://Www.Example.com/%7Ea "_s << u"q"_s << u"HTTP://Www.Example.com/%7Ea"_s;
    QTest::newRow("empty stays empty") << QString() << u"q"_s << QString();
}

void TestPageReader::resultTarget()
{
    QFETCH(QString, raw);
    QFETCH(QString, parameter);
    QFETCH(QString, target);

    QCOMPARE(ResultTarget::resolve(raw, parameter, QUrl(u"https://www.google.com/search?q=x"_s)), target);
}

void TestPageReader::bingCkLinks_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("target");

    const QString site = u"https://www.keyrank-test.com/flowers/index.html"_s;
    // The row expects this value after the a1 prefix to give back site.
    const QString token = u"aHR0cHM6Ly93d3cua2V5cmFuay10ZXN0LmNvbS9mbG93ZXJzL2luZGV4Lmh0bWw"_s;
    QTest::newRow("www.bing.com wraps the results of cn.bing.com")
        << u"https://www.bing.com/ck/a?!&&p=3f1c2a9be0d4a1c7JmltdHM9MTc2Mzc&ptn=3&ver=2&hsh=4&fclid=0e3a&u=a1"_s +
               token + u"&ntb=1"_s
        << site;
    // A link on cn.bing.com, the host the page itself came from, is unwrapped too. An escaped
    // padding character after the value must be accepted.
    QTest::newRow("on the page's own host, base64 padding kept")
        << u"https://cn.bing.com/ck/a?!&&p=ab&u=a1"_s + token + u"%3D&ntb=1"_s << site;
    // '-' and '_' are base64url's own letters: plain base64 would refuse them or read others.
    QTest::newRow("base64url letters, a Chinese path and a query")
        << u"https://www.bing.com/ck/a?!&&p=ab&u=a1aHR0cHM6Ly96aC5leGFtcGxlLm9yZy93aWtpL-mynOiKsT9hPTEmYj1-eD4_&ntb=1"_s
        << u"https://zh.example.org/wiki/鲜花?a=1&b=~x>?"_s;
    // What cannot be decoded to a web address stays the wrapper, which names no site.
    QTest::newRow("no a1 prefix") << u"https://www.bing.com/ck/a?!&&p=ab&u=b2"_s + token
                                  << u"https://www.bing.com/ck/a?!&&p=ab&u=b2"_s + token;
    QTest::newRow("not base64") << u"https://www.bing.com/ck/a?!&&p=ab&u=a1%%%%&ntb=1"_s
                                << u"https://www.bing.com/ck/a?!&&p=ab&u=a1%%%%&ntb=1"_s;
    QTest::newRow("decodes to a script, not a web address")
        << u"https://www.bing.com/ck/a?u=a1amF2YXNjcmlwdDphbGVydCgxKQ"_s
        << u"https://www.bing.com/ck/a?u=a1amF2YXNjcmlwdDphbGVydCgxKQ"_s;
    // Without a host listed in the unwrap, a u= parameter stays part of that site's own link.
    QTest::newRow("another site's u= is its own business")
        << u"https://www.example.com/go?u=a1"_s + token << u"https://www.example.com/go?u=a1"_s + token;
    QTest::newRow("a direct link") << site << site;
}

void TestPageReader::bingCkLinks()
{
    QFETCH(QString, raw);
    QFETCH(QString, target);

    const ResultTarget::Unwrap unwrap{u"u"_s, EngineProfile::UnwrapDecoding::BingCk, {u"bing.com"_s}};
    QCOMPARE(ResultTarget::resolve(raw, unwrap, QUrl(u"https://cn.bing.com/search?q=x&first=11"_s)), target);
}

void TestPageReader::shownAddress_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("target");

    QTest::newRow("host and path") << u"www.keyrank-test.com/flowers/index.html"_s
                                   << u"http://www.keyrank-test.com/flowers/index.html"_s;
    // The site name before the address and the date after it are dropped. The trailing "..." of a
    // shortened path is cut.
    QTest::newRow("site name before, date after, path cut short")
        << u"鲜花网 - www.keyrank-test.com/flowers/roses-and-li... - 2026-11-20"_s
        << u"http://www.keyrank-test.com/flowers/roses-and-li"_s;
    // The string value of <span>站名</span><span>-</span><span>address</span>.
    QTest::newRow("site name and address in spans of their own")
        << u"鲜花网-www.keyrank-test.com/flowers/index.html-2026-11-20"_s
        << u"http://www.keyrank-test.com/flowers/index.html-2026-11-20"_s;
    // No-break spaces separate the address from the date just as ordinary spaces do.
    QTest::newRow("separated by no-break spaces") << u"www.keyrank-test.com/flowers/\u00a0-\u00a02026-11-20"_s
                                                  << u"http://www.keyrank-test.com/flowers/"_s;
    QTest::newRow("ellipsis character")
        << u"www.keyrank-test.com/flowers/ro…"_s << u"http://www.keyrank-test.com/flowers/ro"_s;
    // The address ends at the first space, so breadcrumbs leave only the scheme and host.
    QTest::newRow("breadcrumbs after the scheme and host")
        << u"https://www.keyrank-test.com › flowers › index"_s << u"https://www.keyrank-test.com"_s;
    // A site name that looks like a host must not stand in for the address after it.
    QTest::newRow("a site name like a host, then the address")
        << u"Node.js 中文网 - nodejs.cn/api/"_s << u"http://nodejs.cn/api/"_s;
    // A label before the address is skipped. The scheme is written lower case while the host keeps
    // its case and port, and the address stops at the space.
    QTest::newRow("scheme in capitals, a port")
        << u"来源：HTTP://Shop.KeyRank-Test.com:8080/a b"_s << u"http://Shop.KeyRank-Test.com:8080/a"_s;
    // A file name looks like a host; a path without its host names no site.
    QTest::newRow("a path whose host is not shown")
        << u"知乎/question/index.html - 2026-11-20"_s << QString();
    QTest::newRow("a query naming another site")
        << u"www.keyrank-test.com/go?to=example.org"_s << u"http://www.keyrank-test.com/go?to=example.org"_s;
    // Text with no host-like part gives an empty target, as do a date, a version number and an
    // e-mail address below.
    QTest::newRow("a site name alone") << u"知乎"_s << QString();
    QTest::newRow("a date alone") << u"2026-11-20"_s << QString();
    QTest::newRow("a version number") << u"v1.2.3"_s << QString();
    QTest::newRow("an e-mail address") << u"service@keyrank-test.com"_s << QString();
}

void TestPageReader::shownAddress()
{
    QFETCH(QString, shown);
    QFETCH(QString, target);

    QCOMPARE(ResultTarget::fromShownAddress(shown), target);
}

void TestPageReader::shownTargetFallsBackToTheLink()
{
    EngineProfile profile = listProfile();
    // targetShown makes data-target be read as shown text through fromShownAddress, not as a link.
    profile.page.targetShown = true;
    // The first item shows a shortened address. The second shows only a site name, so its absolute
    // href is used. The third has no shown text, so its relative link is resolved against the
    // page.
    const PageReading reading = PageReader(profile).read(listPage(
        R"(<li data-target="站点 - www.a.example.com/x/y... - 2026-11-20"><a href="/link?url=1">a</a></li>)"
        R"(<li data-target="知乎"><a href="https://b.example.com/">b</a></li>)"
        R"(<li><a href="/link?url=3">c</a></li>)"));
    QCOMPARE(reading.kind, Kind::Results);
    // What the page shows is read as an address, never resolved against the engine's page; an
    // item showing none takes its link.
    QCOMPARE(reading.targets, (QStringList{u"http://www.a.example.com/x/y"_s, u"https://b.example.com/"_s,
                                           u"https://search.example.com/link?url=3"_s}));
}

void TestPageReader::namesASite_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("site");

    // A target names a site when it has a host other than the page's own, and is not an undecoded
    // wrapper on an unwrap host.
    QTest::newRow("another site") << u"https://www.keyrank-test.com/"_s << true;
    // The engine's other hosts hold real results: encyclopedia entries, answers, videos.
    QTest::newRow("a subdomain of the engine") << u"https://baike.bing.com/item/1"_s << true;
    // The page's own host, cn.bing.com, never names a site.
    QTest::newRow("the page's own host") << u"https://cn.bing.com/link?url=x"_s << false;
    // A ck wrapper that failed to decode stays on a bing.com host and names nothing.
    QTest::newRow("a wrapper that did not decode") << u"https://www.bing.com/ck/a?!&&p=1&u=a1%%"_s << false;
    // Empty targets and ones without a host can never match a site.
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("no host") << u"javascript:void(0)"_s << false;
}

void TestPageReader::namesASite()
{
    QFETCH(QString, target);
    QFETCH(bool, site);

    const ResultTarget::Unwrap unwrap{u"u"_s, EngineProfile::UnwrapDecoding::BingCk, {u"bing.com"_s}};
    // Judged against a cn.bing.com search page with the same unwrap as bingCkLinks.
    QCOMPARE(ResultTarget::namesASite(target, unwrap, QUrl(u"https://cn.bing.com/search?q=x"_s)), site);
}

QTEST_GUILESS_MAIN(TestPageReader)
#include "test_page_reader.moc"
