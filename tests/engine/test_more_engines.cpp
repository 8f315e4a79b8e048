/*
 * Tests how the built-in profiles baidu-mobile, so360, sogou and bing-cn read result pages and how
 * a ranking run uses them. Page builders such as BaiduMobileResultPage produce HTML with organic
 * results, ads, cards and engine markers. read() wraps that HTML as a fetched second page and
 * hands it to the profile's reader. The resulting PageReading gives the kind, the ordered targets,
 * the block kind and whether a next page exists. The last test runs RankingRun over a TestDatabase
 * against a FakeHttpServer that answers the two expected request targets, then checks the stored
 * position, the requests made and the row written.
 */
#include "BaiduBlockPages.h"
#include "BaiduMobileResultPage.h"
#include "BingResultPage.h"
#include "BuiltInReaders.h"
#include "EngineProfiles.h"
#include "FakeHttpServer.h"
#include "HttpFetcher.h"
#include "PageAddress.h"
#include "PageReader.h"
#include "RankingRun.h"
#include "So360ResultPage.h"
#include "SogouResultPage.h"
#include "TestDatabase.h"

#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using Kind = PageReading::Kind;
using BlockKind = EngineProfile::BlockKind;
using MobileAd = BaiduMobileResultPage::AdMark;
using DataLog = BaiduMobileResultPage::DataLog;
using So360Ad = So360ResultPage::AdMark;
using SogouAd = SogouResultPage::AdMark;

// Enum columns need metatype registration for addColumn and QFETCH.
Q_DECLARE_METATYPE(PageReading::Kind)
Q_DECLARE_METATYPE(EngineProfile::BlockKind)

namespace {

using BuiltInReaders::builtIn;
using BuiltInReaders::other;
using BuiltInReaders::reader;

// The domain registered for the site in the run test; Site, SiteWithQuery and longPath all lie
// under it.
const QString Domain = u"keyrank-test.com"_s;
const QString Site = u"https://www.keyrank-test.com/flowers/index.html"_s;
const QString SiteWithQuery = u"https://www.keyrank-test.com/flowers/?city=bj&sort=price"_s;
const QString Keyword = u"鲜花速递"_s;
// Compared byte for byte with the request targets the server records, so it must match the query
// the fetcher builds for Keyword.
const QByteArray EncodedKeyword = "%E9%B2%9C%E8%8A%B1%E9%80%9F%E9%80%92";

// Sogou shows no scheme: what the reader makes of an address it shows.
QString shownOnSogou(const QString& target)
{
    QString address = target;
    return address.replace(u"https://"_s, u"http://"_s);
}

PageReading read(const QString& id, const QByteArray& body, int status = 200)
{
    FetchedPage page;
    // The second result page, at the address the profile itself makes.
    page.url = pageAddress(builtIn(id), u"x"_s, 2).url;
    // Defaults to 200; blockedPages passes 429 to check a block read from the status.
    page.status = status;
    page.contentType = "text/html; charset=utf-8";
    page.body = body;
    return reader(id).read(page);
}

// The profile as it is built in, asking the server instead of the engine, without pauses.
EngineProfile aimedAt(const QString& id, const QString& baseUrl)
{
    // Only the request address, timeout and pacing are changed; the rest of the profile stays as
    // built in.
    EngineProfile profile = builtIn(id);
    QString& url = profile.request.urlTemplate;
    url = baseUrl + url.mid(url.indexOf(u'/', url.indexOf(u"://"_s) + 3));
    profile.request.timeoutMs = 2000;
    profile.pacing.minPauseMs = 0;
    profile.pacing.maxPauseMs = 0;
    // No retries and no pauses: a failed fetch is not repeated, so the server sees only the
    // targets the run chose, and the run ends well within the test's wait.
    profile.pacing.retries = 0;
    return profile;
}

} // namespace

// The engines site owners in China watch besides Baidu's PC pages and Google: each built-in
// profile reading pages in its engine's shape, and one ranking run per engine against a local
// stand-in that stores the right position.
class TestMoreEngines : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void results_data();
    void results();
    void resultWithoutItsRealTargetKeepsItsPlace_data();
    void resultWithoutItsRealTargetKeepsItsPlace();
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
    void rankingStoresThePosition_data();
    void rankingStoresThePosition();
};

void TestMoreEngines::results_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QStringList>("targets");

    const QString baike = u"https://baike.baidu.com/item/%E9%B2%9C%E8%8A%B1/123"_s;
    // Three ads, the related searches and the card sit among six counted entries; the card counts
    // like an organic result, which puts the site fourth.
    QTest::newRow("Baidu mobile: ads of every mark and related searches take no position, a card does")
        << u"baidu-mobile"_s
        << BaiduMobileResultPage(Keyword)
               .ad(MobileAd::DataTuiguang, Site)
               .ad(MobileAd::EcWiseAd, u"https://www.ad-flowers.cn/"_s)
               .organic(other(1))
               .card(baike)
               .organic(other(2))
               .organic(Site)
               .relatedSearches()
               .organic(other(3))
               .ad(MobileAd::AdLabel, u"https://www.ad-gifts.cn/"_s)
               .organic(other(4))
               .html()
        << QStringList{other(1), baike, other(2), Site, other(3), other(4)};
    // The title area leads through m.baidu.com/.../tc?: a reader that took it would find no site.
    QTest::newRow("Baidu mobile: the tc? wrapper hides the domain; mu is read whatever quotes data-log uses")
        << u"baidu-mobile"_s
        << BaiduMobileResultPage(Keyword, 2)
               .organic(other(1), DataLog::SingleQuotes)
               .organic(SiteWithQuery, DataLog::EscapedSlashes)
               .organic(other(2), DataLog::DoubleQuotes)
               .html()
        << QStringList{other(1), SiteWithQuery, other(2)};

    // A direct link to the engine's own encyclopedia counts as a result, so the order is other(1),
    // other(2), Site, soBaike, other(3), with the three ads skipped and the site third.
    const QString soBaike = u"https://baike.so.com/doc/5342115-5577551.html"_s;
    // The site's own ad above its organic place: taking it would rank the site by what it pays.
    QTest::newRow("360: the site's own ad above, a labelled ad and an e.so.com ad among the results")
        << u"so360"_s
        << So360ResultPage(Keyword)
               .ad(So360Ad::TopBlock, Site)
               .wrapped(other(1))
               .ad(So360Ad::Label, u"https://www.ad-flowers.cn/"_s)
               .wrapped(other(2))
               .wrapped(Site)
               .ad(So360Ad::ClickLink, u"https://www.ad-gifts.cn/"_s)
               .direct(soBaike)
               .wrapped(other(3))
               .html()
        << QStringList{other(1), other(2), Site, soBaike, other(3)};
    // A direct result takes its target from its link; a wrapped one must give back the full
    // address with its query string.
    QTest::newRow("360: link?m= hides the domain: the target comes from data-mdurl, a direct link from href")
        << u"so360"_s << So360ResultPage(Keyword, 2).direct(other(1)).wrapped(SiteWithQuery).html()
        << QStringList{other(1), SiteWithQuery};

    // The vertical result on this path is expected back as the shortened address the page shows,
    // so a target can be a cut-off prefix of the real address while still naming the host.
    const QString longPath = u"https://www.keyrank-test.com/flowers/roses-and-lilies-bouquet.html"_s;
    QTest::newRow("Sogou: ads above, of class biz_rb and labelled among the results take no position")
        << u"sogou"_s
        << SogouResultPage(Keyword)
               .ad(SogouAd::TopContainer, Site)
               .classic(other(1))
               .ad(SogouAd::BizClass, Site)
               .vertical(Site)
               .ad(SogouAd::Label, u"https://www.ad-flowers.cn/"_s)
               .classic(other(2))
               .html()
        << QStringList{shownOnSogou(other(1)), shownOnSogou(Site), shownOnSogou(other(2))};
    // /link?url= names no site; the address line does, even cut short and after a site name
    // that looks like a host itself.
    QTest::newRow("Sogou: /link?url= hides the domain: the target is the address shown under the result")
        << u"sogou"_s
        << SogouResultPage(Keyword, 2)
               .classic(other(1), u"知乎"_s)
               .vertical(longPath, u"Node.js 中文网"_s)
               .direct(u"https://baike.sogou.com/v7539.htm"_s)
               .classic(Site, u"keyrank-test.com 鲜花网"_s)
               .html()
        << QStringList{shownOnSogou(other(1)), u"http://www.keyrank-test.com/flowers/roses-and-lilie"_s,
                       u"http://baike.sogou.com/v7539.htm"_s, shownOnSogou(Site)};

    // Both ads point at the site, yet it comes third, counted only from its organic link.
    QTest::newRow("Bing: the site's own ad above, an ad with b_adSlug among the results")
        << u"bing-cn"_s
        << BingResultPage(Keyword)
               .topAd(Site)
               .direct(other(1))
               .adAmongResults(Site)
               .wrapped(other(2))
               .direct(Site)
               .wrapped(other(3))
               .html()
        << QStringList{other(1), other(2), Site, other(3)};
    // Wrapped results must decode back to the whole target, query string included.
    QTest::newRow("Bing: the ck/a wrapper hides the domain: u=a1<base64url> is decoded, on either host")
        << u"bing-cn"_s
        << BingResultPage(Keyword, 2).wrapped(other(1)).wrapped(SiteWithQuery, true).direct(other(2)).html()
        << QStringList{other(1), SiteWithQuery, other(2)};
}

void TestMoreEngines::results()
{
    QFETCH(QString, profile);
    QFETCH(QByteArray, page);
    QFETCH(QStringList, targets);

    // Pages must lie between 61440 and 122880 bytes, so the readers work on pages of realistic
    // size, not on small snippets.
    QVERIFY2(page.size() > 60 * 1024 && page.size() < 120 * 1024, "fixture pages are as large as real ones");
    const PageReading reading = read(profile, page);
    QCOMPARE(reading.kind, Kind::Results);
    // Targets are compared as an ordered list: an extra, missing or reordered entry shifts every
    // later position.
    QCOMPARE(reading.targets, targets);
}

void TestMoreEngines::resultWithoutItsRealTargetKeepsItsPlace_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QString>("wrapper");

    // Dropping the result would move the site up by one; matching it would need the wrapper to
    // name a site, which it does not.
    QTest::newRow("Baidu mobile: data-log without mu")
        << u"baidu-mobile"_s
        << BaiduMobileResultPage(Keyword).organic(other(1)).organicWithoutMu().organic(Site).html()
        << u"https://m.baidu.com/from="_s;
    QTest::newRow("360: link?m= without data-mdurl")
        << u"so360"_s
        << So360ResultPage(Keyword).wrapped(other(1)).wrappedWithoutTarget().wrapped(Site).html()
        << u"https://www.so.com/link?m="_s;
    QTest::newRow("Sogou: /link?url= without an address line")
        << u"sogou"_s << SogouResultPage(Keyword).classic(other(1)).withoutAddress().vertical(Site).html()
        << u"https://www.sogou.com/link?url="_s;
    QTest::newRow("Bing: a ck/a wrapper that does not decode")
        << u"bing-cn"_s << BingResultPage(Keyword).direct(other(1)).brokenWrapper().direct(Site).html()
        << u"https://www.bing.com/ck/a?"_s;
}

// Three results with the middle one unresolved: its target must be the wrapper address itself, so
// the site keeps index 2, position 3, instead of moving up to position 2.
void TestMoreEngines::resultWithoutItsRealTargetKeepsItsPlace()
{
    QFETCH(QString, profile);
    QFETCH(QByteArray, page);
    QFETCH(QString, wrapper);

    const PageReading reading = read(profile, page);
    QCOMPARE(reading.kind, Kind::Results);
    QCOMPARE(reading.targets.size(), 3);
    // The stored address is printed on failure to show what the reader kept instead.
    QVERIFY2(reading.targets[1].startsWith(wrapper), qPrintable(reading.targets[1]));
    QVERIFY(reading.targets[2].contains(u"www.keyrank-test.com/flowers/index.html"_s));
}

void TestMoreEngines::blockedPages_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<BlockKind>("kind");

    QTest::newRow("Baidu mobile: the 百度安全验证 page")
        << u"baidu-mobile"_s << 200 << BaiduBlockPages::securityCheckPage() << BlockKind::Captcha;
    QTest::newRow("360: the qcaptcha page")
        << u"so360"_s << 200 << So360ResultPage::captchaPage(Keyword) << BlockKind::Captcha;
    QTest::newRow("Sogou: the antispider page")
        << u"sogou"_s << 200 << SogouResultPage::antispiderPage(Keyword) << BlockKind::Captcha;
    QTest::newRow("Bing: the verification page")
        << u"bing-cn"_s << 200 << BingResultPage::challengePage() << BlockKind::Captcha;
    // A 429 is a block by its status alone, read as RateLimit rather than Captcha, with a
    // plain-text body.
    QTest::newRow("Bing: 429") << u"bing-cn"_s << 429 << "Too Many Requests"_ba << BlockKind::RateLimit;
    // An empty answer is no page without results: reading it so would store "not found".
    for (const QString& id : {u"baidu-mobile"_s, u"so360"_s, u"sogou"_s, u"bing-cn"_s})
        QTest::addRow("%s: an empty 200 answer", qPrintable(id))
            << id << 200 << "\r\n"_ba << BlockKind::RateLimit;
}

void TestMoreEngines::blockedPages()
{
    QFETCH(QString, profile);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(BlockKind, kind);

    // Status and body go through the same reader call, so status-based and content-based blocks
    // are read alike.
    const PageReading reading = read(profile, body, status);
    QCOMPARE(reading.kind, Kind::Blocked);
    QCOMPARE(reading.blockKind, kind);
}

void TestMoreEngines::blockedRedirect_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QString>("location");
    QTest::addColumn<int>("kind"); // -1: not a block

    // The column holds an int because a redirect that is no block has no BlockKind; -1 marks that
    // case.
    const int captcha = static_cast<int>(BlockKind::Captcha);
    QTest::newRow("Baidu mobile: to the wappass captcha")
        << u"baidu-mobile"_s << BaiduMobileResultPage::captchaLocation(Keyword) << captcha;
    QTest::newRow("Baidu mobile: to the PC pages is no block")
        << u"baidu-mobile"_s << u"https://www.baidu.com/s?wd=x&pn=10"_s << -1;
    QTest::newRow("360: to qcaptcha") << u"so360"_s << So360ResultPage::captchaLocation(Keyword) << captcha;
    QTest::newRow("360: http to https is no block") << u"so360"_s << u"https://www.so.com/s?q=x&pn=2"_s << -1;
    // The marker name appears only in the query of another site's address, so the reader must
    // judge where the redirect goes, not any text in it.
    QTest::newRow("360: a site merely naming qcaptcha")
        << u"so360"_s << u"https://www.example.com/?from=qcaptcha.so.com"_s << -1;
    QTest::newRow("Sogou: to antispider")
        << u"sogou"_s << SogouResultPage::antispiderLocation(Keyword) << captcha;
    QTest::newRow("Sogou: back to the search is no block")
        << u"sogou"_s << u"https://www.sogou.com/web?query=x&page=2&ie=utf8"_s << -1;
    QTest::newRow("Bing: to the verification page")
        << u"bing-cn"_s << BingResultPage::challengeLocation(Keyword) << captcha;
    QTest::newRow("Bing: from cn.bing.com to www.bing.com is no block")
        << u"bing-cn"_s << u"https://www.bing.com/search?q=x&first=11&FORM=PERE"_s << -1;
}

void TestMoreEngines::blockedRedirect()
{
    QFETCH(QString, profile);
    QFETCH(QString, location);
    QFETCH(int, kind);

    // Status 302 with the Location as a URL; an empty optional maps to -1 to compare with the
    // column.
    const std::optional<BlockKind> found = reader(profile).blockedRedirect(302, QUrl(location));
    QCOMPARE(found ? static_cast<int>(*found) : -1, kind);
}

void TestMoreEngines::keywordQuotingABlockMarkerIsNoBlock_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QByteArray>("page");

    // A result page repeats its keyword in the title, the search box and the snippets. A block
    // rule that looked for its marker anywhere would stop the whole engine for such a keyword.
    const QString mobile = u"百度安全验证 请输入验证码 antispider"_s;
    // Each keyword packs in words from that engine's block page; the page must still read as
    // Results with the site as its one target.
    QTest::newRow("Baidu mobile") << u"baidu-mobile"_s << BaiduMobileResultPage(mobile).organic(Site).html();
    const QString so = u"请输入验证码 qcaptcha"_s;
    QTest::newRow("360") << u"so360"_s << So360ResultPage(so).wrapped(Site).html();
    const QString sogou = u"检测到您网络中存在异常访问 seccodeForm"_s;
    QTest::newRow("Sogou") << u"sogou"_s << SogouResultPage(sogou).classic(Site).html();
    const QString bing = u"需要验证 请解决以下难题 captcha"_s;
    QTest::newRow("Bing") << u"bing-cn"_s << BingResultPage(bing).direct(Site).html();
}

void TestMoreEngines::keywordQuotingABlockMarkerIsNoBlock()
{
    QFETCH(QString, profile);
    QFETCH(QByteArray, page);

    const PageReading reading = read(profile, page);
    QCOMPARE(reading.kind, Kind::Results);
    QCOMPARE(reading.targets.size(), 1);
    QVERIFY(reading.targets[0].contains(u"www.keyrank-test.com/flowers/index.html"_s));
}

void TestMoreEngines::nothingFound_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QByteArray>("page");

    const QString keyword = u"xq7zk3 鲜花 zzv"_s;
    QTest::newRow("Baidu mobile") << u"baidu-mobile"_s
                                  << BaiduMobileResultPage(keyword).nothingFound().html();
    // The ads above stay when nothing is found: they are no results.
    QTest::newRow("360, with an ad above")
        << u"so360"_s << So360ResultPage(keyword).ad(So360Ad::TopBlock, Site).nothingFound().html();
    QTest::newRow("Sogou, with an ad above")
        << u"sogou"_s << SogouResultPage(keyword).ad(SogouAd::TopContainer, Site).nothingFound().html();
    QTest::newRow("Bing") << u"bing-cn"_s << BingResultPage(keyword).nothingFound().html();
}

void TestMoreEngines::nothingFound()
{
    QFETCH(QString, profile);
    QFETCH(QByteArray, page);

    const PageReading reading = read(profile, page);
    // Empty rather than Unparseable: the nothing-found notice makes the difference, as the empty
    // Bing frame in unparseablePages shows.
    QCOMPARE(reading.kind, Kind::Empty);
    QVERIFY(reading.targets.isEmpty());
}

void TestMoreEngines::unparseablePages_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QByteArray>("page");

    // Reading any of these as "not on this page" would store the site as not ranked.
    QTest::newRow("Baidu mobile moved its results out of #results")
        << u"baidu-mobile"_s << BaiduMobileResultPage(Keyword).organic(Site).renamedResultContainer().html();
    // Unlike resultWithoutItsRealTargetKeepsItsPlace, where one result without a target keeps its
    // place, a page where every result lacks one is Unparseable.
    QTest::newRow("Baidu mobile dropped mu from data-log")
        << u"baidu-mobile"_s << BaiduMobileResultPage(Keyword).organicWithoutMu().organicWithoutMu().html();
    QTest::newRow("360 renamed res-list")
        << u"so360"_s << So360ResultPage(Keyword).wrapped(Site).wrapped(other(1)).renamedResultClass().html();
    QTest::newRow("360 dropped data-mdurl")
        << u"so360"_s << So360ResultPage(Keyword).wrappedWithoutTarget().wrappedWithoutTarget().html();
    // The ad above still names the site, but with the results moved out of their container the
    // page yields nothing, the ad included.
    QTest::newRow("Sogou moved its results out of div.results") << u"sogou"_s
                                                                << SogouResultPage(Keyword)
                                                                       .ad(SogouAd::TopContainer, Site)
                                                                       .classic(Site)
                                                                       .renamedResultContainer()
                                                                       .html();
    QTest::newRow("Sogou dropped the address lines")
        << u"sogou"_s << SogouResultPage(Keyword).withoutAddress().withoutAddress().html();
    QTest::newRow("Bing renamed #b_results")
        << u"bing-cn"_s << BingResultPage(Keyword).direct(Site).renamedResultList().html();
    QTest::newRow("Bing's ck/a links stopped decoding")
        << u"bing-cn"_s << BingResultPage(Keyword).brokenWrapper().brokenWrapper().html();
    // What Bing is reported to give robots now and then: the frame of a result page, empty.
    QTest::newRow("Bing: #b_results without a result and without the nothing-found notice")
        << u"bing-cn"_s << BingResultPage(Keyword).html();
}

void TestMoreEngines::unparseablePages()
{
    QFETCH(QString, profile);
    QFETCH(QByteArray, page);

    const PageReading reading = read(profile, page);
    // No targets are kept from an Unparseable page, not even one found before the reader gave up.
    QCOMPARE(reading.kind, Kind::Unparseable);
    QVERIFY(reading.targets.isEmpty());
}

void TestMoreEngines::nextPage_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<bool>("hasNextPage");

    QTest::newRow("Baidu mobile, page 1")
        << u"baidu-mobile"_s << BaiduMobileResultPage(Keyword).organic(Site).html() << true;
    QTest::newRow("Baidu mobile, page 3")
        << u"baidu-mobile"_s << BaiduMobileResultPage(Keyword, 3).organic(Site).html() << true;
    // lastPage() is the one builder call that leads to no next page; the rows for pages 2, 3 and 4
    // without it still have one.
    QTest::newRow("Baidu mobile, last page")
        << u"baidu-mobile"_s << BaiduMobileResultPage(Keyword, 3).organic(Site).lastPage().html() << false;
    QTest::newRow("360, page 2") << u"so360"_s << So360ResultPage(Keyword, 2).wrapped(Site).html() << true;
    QTest::newRow("360, last page") << u"so360"_s
                                    << So360ResultPage(Keyword, 4).wrapped(Site).lastPage().html() << false;
    QTest::newRow("Sogou, page 2") << u"sogou"_s << SogouResultPage(Keyword, 2).classic(Site).html() << true;
    QTest::newRow("Sogou, last page")
        << u"sogou"_s << SogouResultPage(Keyword, 4).classic(Site).lastPage().html() << false;
    QTest::newRow("Bing, page 2") << u"bing-cn"_s << BingResultPage(Keyword, 2).direct(Site).html() << true;
    QTest::newRow("Bing, last page") << u"bing-cn"_s
                                     << BingResultPage(Keyword, 4).direct(Site).lastPage().html() << false;
}

void TestMoreEngines::nextPage()
{
    QFETCH(QString, profile);
    QFETCH(QByteArray, page);
    QFETCH(bool, hasNextPage);

    // A next-page flag matters only on a result page, so the kind is checked first.
    const PageReading reading = read(profile, page);
    QCOMPARE(reading.kind, Kind::Results);
    QCOMPARE(reading.hasNextPage, hasNextPage);
}

void TestMoreEngines::rankingStoresThePosition_data()
{
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QByteArray>("firstPage");
    QTest::addColumn<QByteArray>("secondPage");
    QTest::addColumn<QByteArrayList>("asked"); // what the engine is asked for pages 1 and 2
    QTest::addColumn<QByteArray>("userAgent"); // a part of the User-Agent it is asked with
    QTest::addColumn<QString>("url");          // the address stored with the position

    // Each engine: the site's own ad on page 1 (where a reader that counted ads would stop), ten
    // results without the site, and the site third on page 2 behind the engine's wrapper.
    BaiduMobileResultPage mobile1(Keyword);
    BaiduMobileResultPage mobile2(Keyword, 2);
    So360ResultPage so1(Keyword);
    So360ResultPage so2(Keyword, 2);
    SogouResultPage sogou1(Keyword);
    SogouResultPage sogou2(Keyword, 2);
    BingResultPage bing1(Keyword);
    BingResultPage bing2(Keyword, 2);
    // The site's own ad stands first on page 1 for each engine; counting it would store position
    // 1.
    mobile1.ad(MobileAd::DataTuiguang, Site);
    so1.ad(So360Ad::TopBlock, Site);
    sogou1.ad(SogouAd::TopContainer, Site);
    bing1.topAd(Site);
    // Ten results without the site on page 1, then two more and the site on page 2: 10 + 2 + 1
    // gives position 13.
    for (int i = 1; i <= 10; ++i) {
        mobile1.organic(other(i));
        so1.wrapped(other(i));
        sogou1.classic(other(i));
        bing1.wrapped(other(i));
    }
    for (int i = 11; i <= 12; ++i) {
        mobile2.organic(other(i));
        so2.wrapped(other(i));
        sogou2.vertical(other(i));
        bing2.direct(other(i));
    }
    // Page 2 mixes other result shapes than page 1 (single-quoted data-log, vertical on Sogou,
    // direct on Bing), so the count must hold across both pages' shapes.
    mobile2.organic(Site, DataLog::SingleQuotes);
    so2.wrapped(Site);
    sogou2.classic(Site);
    bing2.wrapped(Site);

    const QByteArray q = EncodedKeyword;
    // A wrong page parameter asks page 1 twice ({offset} where the engine counts pages) or
    // skips a result (Bing's first= counts from 1).
    QTest::newRow("Baidu mobile, a phone's User-Agent, pn= by tens from 0")
        << u"baidu-mobile"_s << mobile1.html() << mobile2.html()
        << QByteArrayList{"/s?word=" + q + "&pn=0&ie=utf-8", "/s?word=" + q + "&pn=10&ie=utf-8"}
        << "iPhone"_ba << Site;
    // pn= counts pages here, from 1, where Baidu mobile counts results from 0.
    QTest::newRow("360, pn= by page from 1")
        << u"so360"_s << so1.html() << so2.html()
        << QByteArrayList{"/s?q=" + q + "&pn=1", "/s?q=" + q + "&pn=2"} << "Windows NT"_ba << Site;
    QTest::newRow("Sogou, page= from 1, the address as shown")
        << u"sogou"_s << sogou1.html() << sogou2.html()
        << QByteArrayList{"/web?query=" + q + "&page=1&ie=utf8", "/web?query=" + q + "&page=2&ie=utf8"}
        << "Windows NT"_ba << shownOnSogou(Site);
    // first= is the number of the first result, 1 then 11 for ten results per page.
    QTest::newRow("Bing, first= from 1 by tens")
        << u"bing-cn"_s << bing1.html() << bing2.html()
        << QByteArrayList{"/search?q=" + q + "&first=1&FORM=PERE", "/search?q=" + q + "&first=11&FORM=PERE"}
        << "Edg/"_ba << Site;
}

void TestMoreEngines::rankingStoresThePosition()
{
    QFETCH(QString, profile);
    QFETCH(QByteArray, firstPage);
    QFETCH(QByteArray, secondPage);
    QFETCH(QByteArrayList, asked);
    QFETCH(QByteArray, userAgent);
    QFETCH(QString, url);

    TestDatabase db;
    // The database's error text is printed if it fails to open.
    QVERIFY2(db.isOpen(), qPrintable(db.error()));
    // One site with one keyword; the run is given exactly the list returned here.
    const KeywordList keywords = db.addCurrentSite(u"测试花店"_s, Domain, {Keyword});
    QCOMPARE(keywords.size(), 1);
    FakeHttpServer server;
    QVERIFY(server.listen());
    // Pages are served only for the two expected targets, matched exactly; any other target gets a
    // 404.
    server.setHandler([&](const FakeHttpServer::Request& request) {
        if (request.target == asked.value(0))
            return FakeHttpServer::Response::text(firstPage);
        if (request.target == asked.value(1))
            return FakeHttpServer::Response::text(secondPage);
        return FakeHttpServer::Response::withStatus(404);
    });
    QNetworkAccessManager network;
    // The access manager is declared before the run, so it is destroyed after it.
    HttpFetcherFactory fetchers(network);

    RankingRun run(db.database(), fetchers);
    QSignalSpy finished(&run, &RankingRun::finished);
    // One site entry carrying the keyword list and one profile aimed at the server.
    run.start({{db.currentSite().siteId, u"测试花店"_s, Domain, keywords}},
              {aimedAt(profile, server.baseUrl())});
    // Waits up to 15 seconds for finished while the spy's wait spins the event loop the run works
    // in.
    QVERIFY(finished.wait(15000));

    // value(0) returns a default-constructed entry instead of indexing past the end when the
    // summary is empty.
    const Outcome& outcome = run.summary().results.value(0).outcome;
    QCOMPARE(outcome.kind, Outcome::Kind::Found);
    // 13 is the ten page-1 results, the two ahead of the site on page 2 and the site itself.
    QCOMPARE(outcome.position, 13);
    QByteArrayList targets;
    for (const FakeHttpServer::Request& request : server.requests()) {
        targets.append(request.target);
        // Every request, not only the first, must carry the expected User-Agent part and an
        // Accept-Language starting with zh-CN.
        QVERIFY2(request.header("User-Agent").contains(userAgent), request.header("User-Agent").constData());
        QVERIFY(request.header("Accept-Language").startsWith("zh-CN"));
    }
    // Equality with asked also means the run stopped once it found the site on page 2, with no
    // third request.
    QCOMPARE(targets, asked);
    // Filed under the engine's own key, apart from Baidu's and Google's columns.
    QCOMPARE(db.texts(u"SELECT engine || '|' || outcome || '|' || position || '|' || url FROM t_rank"_s),
             QStringList{profile + u"|found|13|"_s + url});
}

QTEST_GUILESS_MAIN(TestMoreEngines)
#include "test_more_engines.moc"
