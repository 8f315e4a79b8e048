#include "BrowserFetcherFactory.h"
#include "BrowserStartup.h"
#include "BrowserTestMain.h"
#include "FakeScriptedGoogle.h"
#include "FetchModeRouter.h"
#include "HttpFetcher.h"
#include "RankingRun.h"
#include "TestDatabase.h"

#include <QDir>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTcpServer>
#include <QWebEnginePage>

#include <memory>

using namespace Qt::StringLiterals;
using Mode = EngineProfile::FetchMode;
using Response = FakeHttpServer::Response;

Q_DECLARE_METATYPE(EngineProfile::FetchMode)
Q_DECLARE_METATYPE(Outcome::Kind)
Q_DECLARE_METATYPE(Outcome::Reason)
Q_DECLARE_METATYPE(HttpFailure::Kind)
Q_DECLARE_METATYPE(EngineProfile::BlockKind)

namespace {

const QString Domain = u"keyrank-test.com"_s;
const QString SiteLink = u"http://www.keyrank-test.com/flowers/"_s;

// Runs of one site on Google stand-ins, each engine through the fetcher its profile's mode names:
// the browser engine's keeping its cookies and storage in the folder given.
struct BrowserRun
{
    TestDatabase db;
    QNetworkAccessManager network;
    HttpFetcherFactory http{network};
    std::unique_ptr<BrowserFetcherFactory> browser;
    FetchModeRouter fetchers{http, [this] { return browser.get(); }};
    KeywordList keywords;

    BrowserRun(const QStringList& keywordTexts, const QString& storageFolder)
    {
        browser = std::make_unique<BrowserFetcherFactory>(BrowserOptions{storageFolder, {}});
        keywords = db.addCurrentSite(u"测试花店"_s, Domain, keywordTexts);
    }

    RunSite site()
    {
        const CurrentSite& current = db.currentSite();
        return {current.siteId, current.siteName, current.domain, current.keywords};
    }

    // Runs to the end; a person at hand answers each verification with answer(kind, page).
    RunSummary rank(const QList<EngineProfile>& engines,
                    std::function<void(EngineProfile::BlockKind, QWebEnginePage*)> answer = {})
    {
        RankingRun run(db.database(), fetchers);
        run.setVerificationAllowed(bool(answer));
        QObject::connect(&run, &RankingRun::needsVerification, &run,
                         [&](const QString&, const QString&, EngineProfile::BlockKind kind, QObject* page) {
                             answer(kind, qobject_cast<QWebEnginePage*>(page));
                         });
        QSignalSpy finished(&run, &RankingRun::finished);
        run.start({site()}, engines);
        if (!finished.wait(60000) && finished.isEmpty())
            qWarning("the run did not finish");
        return run.summary();
    }

    QString stored(int keyword) { return db.database().GetTodayGooglePosition(keywords.at(keyword).id); }
};

// Clicks the element on the page, as a person would.
void click(QWebEnginePage* page, const QString& id)
{
    page->runJavaScript(u"document.getElementById('%1').click();"_s.arg(id));
}

} // namespace

// Result pages through the browser engine: what only a browser sees, how a block looks from there,
// and what the engine's profile makes of the browser.
class TestBrowserFetcher : public QObject
{
    Q_OBJECT

public:
    explicit TestBrowserFetcher(const QString& storage) : m_storage(storage) {}

private Q_SLOTS:
    void switchesForTheStart_data();
    void switchesForTheStart();
    void onlyABrowserSeesTheResults_data();
    void onlyABrowserSeesTheResults();
    void theBrowserSpeaksAsTheProfileSays();
    void aConsentPageWithNobodyAtHandIsABlock();
    void failuresAreTheEnginesNotTheBrowsers_data();
    void failuresAreTheEnginesNotTheBrowsers();
    void aPassedInterstitialResumesTheTaskAndLastsToTheNextRun_data();
    void aPassedInterstitialResumesTheTaskAndLastsToTheNextRun();
    void aPageStillArrivingIsNotReadEarly();

private:
    // A browser profile folder no test has used.
    QString freshFolder() { return m_storage.filePath(u"run-%1"_s.arg(++m_folders)); }

    const QDir m_storage;
    int m_folders = 0;
};

void TestBrowserFetcher::switchesForTheStart_data()
{
    QTest::addColumn<QString>("proxy");
    QTest::addColumn<bool>("root");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");

    // Nothing of Chromium's own reaches the network, pages nobody looks at run at full speed.
    const QStringList always{u"--disable-gpu"_s, u"--disable-background-networking"_s,
                             u"--disable-component-update"_s, u"--disable-background-timer-throttling"_s};
    QTest::newRow("a user, the system's proxy")
        << QString() << false << always << QStringList{u"--no-sandbox"_s, u"--proxy-server"_s};
    // Chromium will not start as root with its sandbox.
    QTest::newRow("root") << QString() << true << (always + QStringList{u"--no-sandbox"_s}) << QStringList{};
    // The password goes to the proxy when it asks, never onto a command line others can read.
    QTest::newRow("an HTTP proxy with a password")
        << u"http://user:secret@10.0.0.1:3128"_s << false
        << (always + QStringList{u"--proxy-server=http://10.0.0.1:3128"_s}) << QStringList{u"secret"_s};
    QTest::newRow("a SOCKS5 proxy") << u"socks5://127.0.0.1:1080"_s << false
                                    << QStringList{u"--proxy-server=socks5://127.0.0.1:1080"_s}
                                    << QStringList{};
    // Chromium cannot send a SOCKS5 password: better no start through it than one without it.
    QTest::newRow("a SOCKS5 proxy with a password")
        << u"socks5://user:secret@127.0.0.1:1080"_s << false << always
        << QStringList{u"--proxy-server"_s, u"secret"_s};
}

void TestBrowserFetcher::switchesForTheStart()
{
    QFETCH(QString, proxy);
    QFETCH(bool, root);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);

    const QString line = BrowserStartup::switches(BrowserStartup::proxyOf(proxy), {}, root).join(u' ');
    for (const QString& item : present)
        QVERIFY2(line.split(u' ').contains(item), qPrintable(line));
    for (const QString& item : absent)
        QVERIFY2(!line.contains(item), qPrintable(line));
}

void TestBrowserFetcher::onlyABrowserSeesTheResults_data()
{
    QTest::addColumn<EngineProfile::FetchMode>("mode");
    QTest::addColumn<Outcome::Kind>("kind");
    QTest::addColumn<QString>("stored");

    QTest::newRow("browser") << Mode::Browser << Outcome::Kind::Found << u"13"_s;
    // The wall is said for what it is, never taken for "not found".
    QTest::newRow("plain HTTP") << Mode::Http << Outcome::Kind::Blocked << QString();
}

void TestBrowserFetcher::onlyABrowserSeesTheResults()
{
    QFETCH(EngineProfile::FetchMode, mode);
    QFETCH(Outcome::Kind, kind);
    QFETCH(QString, stored);

    FakeScriptedGoogle google;
    QVERIFY(google.start());
    BrowserRun run({u"鲜花速递"_s, u"网上订花"_s}, freshFolder());
    google.placeLink(u"鲜花速递"_s, 13, SiteLink);
    google.placeLink(u"网上订花"_s, 2, u"http://shop.keyrank-test.com/"_s);

    const RunSummary summary = run.rank({google.profile(mode)});
    QCOMPARE(summary.results.size(), 2);
    const Outcome& first = summary.results.at(0).outcome;
    QCOMPARE(first.kind, kind);
    QCOMPARE(run.stored(0), stored);
    if (mode == Mode::Browser) {
        QCOMPARE(first.position, 13);
        QCOMPARE(first.url, SiteLink);
        QCOMPARE(summary.results.at(1).outcome.position, 2);
        QCOMPARE(google.searches(), (QStringList{u"鲜花速递@0"_s, u"鲜花速递@10"_s, u"网上订花@0"_s}));
    } else {
        QCOMPARE(first.blockKind, EngineProfile::BlockKind::JavascriptWall);
        QCOMPARE(summary.results.at(1).outcome.reason, Outcome::Reason::EngineBlocked);
    }
}

void TestBrowserFetcher::theBrowserSpeaksAsTheProfileSays()
{
    FakeScriptedGoogle google;
    QVERIFY(google.start());
    BrowserRun run({u"鲜花速递"_s}, freshFolder());
    google.placeLink(u"鲜花速递"_s, 1, SiteLink);
    EngineProfile profile = google.profile(Mode::Browser);
    QVERIFY(profile.request.headers.size() == 1); // Accept-Language only: the browser's own User-Agent

    run.rank({profile});
    QCOMPARE(run.stored(0), u"1"_s);
    const FakeHttpServer::Request& search = google.server().requests().constFirst();
    QCOMPARE(search.path(), "/search"_ba);
    // A browser that does not name itself a Qt WebEngine, in the languages the profile asks for,
    // with the consent cookies the profile carries.
    const QByteArray agent = search.header("User-Agent");
    QVERIFY2(agent.contains("Chrome/") && !agent.contains("QtWebEngine"), agent.constData());
    QCOMPARE(search.header("Accept-Language"), "zh-CN,zh;q=0.9,en;q=0.6"_ba);
    const QByteArray cookies = search.header("Cookie");
    QVERIFY2(cookies.contains("SOCS=CAESHAgBEhIaAB") && cookies.contains("CONSENT=YES+"),
             cookies.constData());
}

void TestBrowserFetcher::aConsentPageWithNobodyAtHandIsABlock()
{
    FakeScriptedGoogle google;
    QVERIFY(google.start());
    BrowserRun run({u"鲜花速递"_s, u"网上订花"_s}, freshFolder());
    google.requireConsent(u"鲜花速递"_s);

    const RunSummary summary = run.rank({google.profile(Mode::Browser)});
    QCOMPARE(summary.results.size(), 2);
    QCOMPARE(summary.results.at(0).outcome.kind, Outcome::Kind::Blocked);
    QCOMPARE(summary.results.at(0).outcome.blockKind, EngineProfile::BlockKind::Consent);
    QCOMPARE(summary.results.at(1).outcome.reason, Outcome::Reason::EngineBlocked);
    QCOMPARE(google.consentsShown(), 1);
    QVERIFY(google.searches().isEmpty());
}

void TestBrowserFetcher::failuresAreTheEnginesNotTheBrowsers_data()
{
    QTest::addColumn<QByteArray>("answer"); // "status", "bare status", "nobody", "no results"
    QTest::addColumn<Outcome::Kind>("kind");
    QTest::addColumn<HttpFailure::Kind>("failure");
    QTest::addColumn<Outcome::Reason>("rest");

    QTest::newRow("an error status") << "status"_ba << Outcome::Kind::NetworkError
                                     << HttpFailure::Kind::HttpStatus << Outcome::Reason::Http;
    // The browser shows an error page of its own, which is no redirect to another site.
    QTest::newRow("an error status without a body") << "bare status"_ba << Outcome::Kind::NetworkError
                                                    << HttpFailure::Kind::HttpStatus << Outcome::Reason::Http;
    // The engine cannot be reached at all: its other keywords are not asked.
    QTest::newRow("nobody listening") << "nobody"_ba << Outcome::Kind::NetworkError
                                      << HttpFailure::Kind::Network << Outcome::Reason::EngineUnreachable;
    // A page the rules never recognise is handed over when the browser's time is up: the layout
    // has changed, which is not "not found".
    QTest::newRow("a page without results")
        << "no results"_ba << Outcome::Kind::Unparseable << HttpFailure::Kind::None << Outcome::Reason::None;
}

void TestBrowserFetcher::failuresAreTheEnginesNotTheBrowsers()
{
    QFETCH(QByteArray, answer);
    QFETCH(Outcome::Kind, kind);
    QFETCH(HttpFailure::Kind, failure);
    QFETCH(Outcome::Reason, rest);

    FakeHttpServer server;
    QVERIFY(server.listen());
    if (answer == "status")
        server.respondWith(Response::withStatus(503, "<html><body>稍后再试</body></html>"));
    else if (answer == "bare status")
        server.respondWith(Response::withStatus(503));
    else
        server.respondWith(Response::text("<html><body><div id=\"main\">改版后的页面</div></body></html>"));
    FakeScriptedGoogle google;
    EngineProfile profile = google.profile(Mode::Browser, 1500);
    if (answer == "nobody") {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        profile.request.urlTemplate = u"http://127.0.0.1:%1/search?q={q}"_s.arg(closed.serverPort());
    } else {
        profile.request.urlTemplate = server.baseUrl() + u"/search?q={q}"_s;
    }
    BrowserRun run({u"鲜花速递"_s, u"网上订花"_s}, freshFolder());

    const RunSummary summary = run.rank({profile});
    QCOMPARE(summary.results.size(), 2);
    const Outcome& first = summary.results.at(0).outcome;
    QCOMPARE(first.kind, kind);
    QCOMPARE(first.http.kind, failure);
    if (failure == HttpFailure::Kind::HttpStatus)
        QCOMPARE(first.http.status, 503);
    QCOMPARE(summary.results.at(1).outcome.reason, rest);
}

void TestBrowserFetcher::aPassedInterstitialResumesTheTaskAndLastsToTheNextRun_data()
{
    QTest::addColumn<bool>("captcha"); // else Google's terms to accept
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("button");
    QTest::newRow("a captcha") << true << u"我们的系统检测到您的计算机网络中存在异常流量"_s << u"solve"_s;
    QTest::newRow("a consent page") << false << u"在您继续访问 Google 之前"_s << u"accept"_s;
}

void TestBrowserFetcher::aPassedInterstitialResumesTheTaskAndLastsToTheNextRun()
{
    QFETCH(bool, captcha);
    QFETCH(QString, title);
    QFETCH(QString, button);

    FakeScriptedGoogle google;
    QVERIFY(google.start());
    if (captcha)
        google.requireCaptcha(u"网上订花"_s);
    else
        google.requireConsent(u"网上订花"_s);
    google.placeLink(u"鲜花速递"_s, 4, SiteLink);
    google.placeLink(u"网上订花"_s, 17, SiteLink);
    const auto shown = [&] { return captcha ? google.captchasShown() : google.consentsShown(); };
    const QString storage = freshFolder();
    QList<EngineProfile::BlockKind> asked;
    {
        BrowserRun run({u"鲜花速递"_s, u"网上订花"_s}, storage);
        const RunSummary summary = run.rank({google.profile(Mode::Browser)},
                                            [&](EngineProfile::BlockKind kind, QWebEnginePage* page) {
                                                asked.append(kind);
                                                QVERIFY(page);
                                                // What the person sees is the page, live; passing it is all
                                                // it takes.
                                                QTRY_COMPARE(page->title(), title);
                                                click(page, button);
                                            });
        QCOMPARE(asked, QList<EngineProfile::BlockKind>{captcha ? EngineProfile::BlockKind::Captcha
                                                                : EngineProfile::BlockKind::Consent});
        QCOMPARE(summary.results.size(), 2);
        QCOMPARE(run.stored(0), u"4"_s);
        // No task lost: the keyword that met the page went on from its first page, which the
        // person's browser had already read.
        QCOMPARE(run.stored(1), u"17"_s);
        QCOMPARE(google.searches(), (QStringList{u"鲜花速递@0"_s, u"网上订花@0"_s, u"网上订花@10"_s}));
    }
    QCOMPARE(shown(), 1);

    // The next run, in another session with the same folder: the cookie the page set is kept.
    BrowserRun next({u"网上订花"_s}, storage);
    const RunSummary summary = next.rank({google.profile(Mode::Browser)});
    QCOMPARE(summary.results.value(0).outcome.kind, Outcome::Kind::Found);
    QCOMPARE(shown(), 1);
}

void TestBrowserFetcher::aPageStillArrivingIsNotReadEarly()
{
    // A slow connection (a proxy far away) brings the first half of the results, then nothing for
    // a while: the results so far are not the page's, and the site is in the second half.
    QByteArray html = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>慢</title></head><body>"
                      "<div id=\"search\"><div id=\"rso\">";
    for (int i = 1; i <= 10; ++i) {
        const QByteArray link =
            i == 8 ? SiteLink.toUtf8() : "https://unrelated-" + QByteArray::number(i) + ".example/";
        html += "<div class=\"g\"><a href=\"" + link + "\"><h3>结果</h3></a><p>" + QByteArray(2000, 'x') +
                "</p></div>";
    }
    html += "</div></div></body></html>";
    Response slow = Response::text(html);
    slow.chunkBytes = int(html.indexOf("unrelated-6"));
    slow.chunkIntervalMs = 1200;
    FakeHttpServer server;
    QVERIFY(server.listen());
    server.respondWith(slow);
    FakeScriptedGoogle google;
    EngineProfile profile = google.profile(Mode::Browser);
    profile.request.urlTemplate = server.baseUrl() + u"/search?q={q}"_s;
    profile.request.maxPages = 1;
    BrowserRun run({u"鲜花速递"_s}, freshFolder());

    const RunSummary summary = run.rank({profile});
    QCOMPARE(summary.results.value(0).outcome.kind, Outcome::Kind::Found);
    QCOMPARE(summary.results.value(0).outcome.position, 8);
}

KEYRANK_BROWSER_TEST_MAIN(TestBrowserFetcher, QGuiApplication)
#include "tst_browser_fetcher.moc"
