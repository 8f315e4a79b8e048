#include "FakeSearchApi.h"
#include "FakeSearchEngine.h"
#include "HttpFetcher.h"
#include "RankingRun.h"
#include "TestDatabase.h"

#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;
using Response = FakeHttpServer::Response;

Q_DECLARE_METATYPE(FakeEngine)
Q_DECLARE_METATYPE(FakeHttpServer::Response)
Q_DECLARE_METATYPE(Outcome::Kind)
Q_DECLARE_METATYPE(HttpFailure::Kind)
Q_DECLARE_METATYPE(Outcome::Reason)
Q_DECLARE_METATYPE(EngineProfile::BlockKind)

namespace {

constexpr int TimeoutMs = 400;
const QString Domain = u"keyrank-test.com"_s;
const QString SiteLink = u"http://www.keyrank-test.com/flowers/index.html"_s;

QByteArrayList offsets(const QList<FakeSearchEngine::Query>& queries)
{
    QByteArrayList list;
    for (const FakeSearchEngine::Query& query : queries)
        list.append(query.offset);
    return list;
}

} // namespace

// The ranking task on its own: one keyword on one engine, paging, matching, storing, failing.
// Built and run without Qt's GUI libraries: the core must run headless.
class TestRankTask : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void findsThePosition_data();
    void findsThePosition();
    void keywordArrivesWhole_data();
    void keywordArrivesWhole();
    void emptyBaiduLinkCountsButNeverMatches();
    void failedPageEndsTheTask_data();
    void failedPageEndsTheTask();
    void positionTheDatabaseRefusesIsNotSaved();
    void siteWithoutDomainIsRefused();
    void tasksOfARunRunSideBySide();
    void redirectsAreLookedAtBeforeTheyAreFollowed_data();
    void redirectsAreLookedAtBeforeTheyAreFollowed();
    void anErrorStatusTheProfileKnowsIsABlock();
    void aProxyThatDoesNotAnswerIsReportedOnce();
    void everyCheckIsRecordedWithItsOutcome();
    void lockedDatabaseEndsTheRunWithoutStalling();
    void searchApiAnswers_data();
    void searchApiAnswers();
    void theApiKeyNeverLeavesTheTask();

private:
    // Ranks the keywords on the engines (all of them when none are named) and waits for the end.
    RunSummary rank(const KeywordList& keywords, QList<FakeEngine> engines = {},
                    const QString& domain = Domain);
    QString storedPosition(FakeEngine engine, qint64 keywordId);

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<FakeSearchEngine> m_engines;
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::unique_ptr<HttpFetcherFactory> m_fetchers;
    KeywordList m_keywords;
};

void TestRankTask::initTestCase()
{
    // Nothing of the core may pull in the GUI: a command-line run has no display.
    QFile maps(u"/proc/self/maps"_s);
    if (maps.open(QIODevice::ReadOnly)) {
        const QByteArray loaded = maps.readAll();
        QVERIFY(!loaded.contains("libQt6Gui"));
        QVERIFY(!loaded.contains("libQt6Widgets"));
    }
}

void TestRankTask::init()
{
    m_db = std::make_unique<TestDatabase>();
    QVERIFY2(m_db->isOpen(), qPrintable(m_db->error()));
    m_keywords = m_db->addCurrentSite(u"测试花店"_s, Domain, {u"鲜花速递"_s, u"网上订花"_s, u"生日 礼物"_s});
    QCOMPARE(m_keywords.size(), 3);
    m_engines = std::make_unique<FakeSearchEngine>();
    QVERIFY(m_engines->start());
    m_network = std::make_unique<QNetworkAccessManager>();
    m_fetchers = std::make_unique<HttpFetcherFactory>(*m_network);
}

void TestRankTask::cleanup()
{
    m_fetchers.reset();
    m_network.reset();
    m_engines.reset();
    m_db.reset();
}

RunSummary TestRankTask::rank(const KeywordList& keywords, QList<FakeEngine> engines, const QString& domain)
{
    if (engines.isEmpty())
        engines = {FakeEngine::Google, FakeEngine::Baidu};
    QList<EngineProfile> profiles;
    for (FakeEngine engine : std::as_const(engines))
        profiles.append(m_engines->profile(engine, TimeoutMs));

    RankingRun run(m_db->database(), *m_fetchers);
    QSignalSpy finished(&run, &RankingRun::finished);
    run.start({{m_db->currentSite().siteId, u"测试花店"_s, domain, keywords}}, profiles);
    if (!finished.wait(15000) && finished.isEmpty())
        qWarning("the run did not finish");
    return run.summary();
}

QString TestRankTask::storedPosition(FakeEngine engine, qint64 keywordId)
{
    return engine == FakeEngine::Google ? m_db->database().GetTodayGooglePosition(keywordId)
                                        : m_db->database().GetTodayBaiduPosition(keywordId);
}

void TestRankTask::findsThePosition_data()
{
    QTest::addColumn<FakeEngine>("engine");
    QTest::addColumn<int>("placedAt"); // 0: nowhere
    QTest::addColumn<QString>("link");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("stored");

    for (FakeEngine engine : {FakeEngine::Google, FakeEngine::Baidu}) {
        const char* name = engine == FakeEngine::Google ? "Google" : "Baidu";
        QTest::addRow("%s: first link of page 1", name) << engine << 1 << SiteLink << 1 << u"1"_s;
        QTest::addRow("%s: third link of page 2", name) << engine << 13 << SiteLink << 13 << u"13"_s;
        QTest::addRow("%s: fifth link of page 3", name) << engine << 25 << SiteLink << 25 << u"25"_s;
        QTest::addRow("%s: tenth link of page 10", name) << engine << 100 << SiteLink << 100 << u"100+"_s;
        QTest::addRow("%s: on none of ten pages", name) << engine << 0 << SiteLink << 1000 << u"100+"_s;
        // The site is the host of a result, not any address that mentions it.
        QTest::addRow("%s: domain in another site's path", name)
            << engine << 4 << u"http://www.portal.example/go?to=www.keyrank-test.com/"_s << 1000 << u"100+"_s;
        QTest::addRow("%s: domain inside a longer host", name)
            << engine << 7 << u"http://shop.keyrank-test.com.cn/"_s << 1000 << u"100+"_s;
        QTest::addRow("%s: a host that only ends like the domain", name)
            << engine << 5 << u"http://mykeyrank-test.com/"_s << 1000 << u"100+"_s;
        QTest::addRow("%s: a subdomain of the site", name)
            << engine << 7 << u"http://shop.keyrank-test.com/item/1"_s << 7 << u"7"_s;
        QTest::addRow("%s: domain differing in letter case", name)
            << engine << 2 << u"http://www.KeyRank-Test.com/"_s << 2 << u"2"_s;
    }
}

void TestRankTask::findsThePosition()
{
    QFETCH(FakeEngine, engine);
    QFETCH(int, placedAt);
    QFETCH(QString, link);
    QFETCH(int, position);
    QFETCH(QString, stored);

    const KeywordEntry keyword = m_keywords.first();
    if (placedAt > 0)
        m_engines->placeLink(engine, keyword.text, placedAt, link);
    // The other engine knows the site, which must not matter.
    const FakeEngine other = engine == FakeEngine::Google ? FakeEngine::Baidu : FakeEngine::Google;
    m_engines->placeLink(other, keyword.text, 1, SiteLink);

    const RunSummary summary = rank({keyword}, {engine});

    QCOMPARE(summary.results.size(), 1);
    const Outcome& outcome = summary.results.at(0).outcome;
    QCOMPARE(outcome.kind,
             position == RankingRun::NotFoundPosition ? Outcome::Kind::NotFound : Outcome::Kind::Found);
    if (outcome.kind == Outcome::Kind::Found) {
        QCOMPARE(outcome.position, position);
        QCOMPARE(outcome.url, link);
    }
    QCOMPARE(storedPosition(engine, keyword.id), stored);
    QCOMPARE(storedPosition(other, keyword.id), QString());
    // One page after the other, never beyond the page that held the site, and never past 10.
    const int pages = position == RankingRun::NotFoundPosition ? 10 : (position - 1) / 10 + 1;
    QByteArrayList expected;
    for (int page = 1; page <= pages; ++page)
        expected.append(QByteArray::number((page - 1) * 10));
    QCOMPARE(offsets(m_engines->queries(engine)), expected);
    QTest::qWait(50);
    QCOMPARE(m_engines->queries().size(), pages);
}

void TestRankTask::keywordArrivesWhole_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QByteArray>("googleTarget");
    QTest::addColumn<QByteArray>("baiduTarget");

    QTest::newRow("spaces") << u"flower delivery beijing"_s
                            << "/search?hl=zh-CN&q=flower%20delivery%20beijing&start=0"_ba
                            << "/s?wd=flower%20delivery%20beijing&pn=0&usm=1"_ba;
    QTest::newRow("chinese") << u"鲜花速递"_s
                             << "/search?hl=zh-CN&q=%E9%B2%9C%E8%8A%B1%E9%80%9F%E9%80%92&start=0"_ba
                             << "/s?wd=%CF%CA%BB%A8%CB%D9%B5%DD&pn=0&usm=1"_ba;
    QTest::newRow("apostrophe") << u"valentine's roses"_s
                                << "/search?hl=zh-CN&q=valentine's%20roses&start=0"_ba
                                << "/s?wd=valentine%27s%20roses&pn=0&usm=1"_ba;
    QTest::newRow("ampersand") << u"花&礼品"_s
                               << "/search?hl=zh-CN&q=%E8%8A%B1%26%E7%A4%BC%E5%93%81&start=0"_ba
                               << "/s?wd=%BB%A8%26%C0%F1%C6%B7&pn=0&usm=1"_ba;
    // Characters GBK cannot hold go out as GB18030, which holds them all: never as "?".
    QTest::newRow("emoji") << u"🌹鲜花"_s << "/search?hl=zh-CN&q=%F0%9F%8C%B9%E9%B2%9C%E8%8A%B1&start=0"_ba
                           << "/s?wd=%949%B55%CF%CA%BB%A8&pn=0&usm=1"_ba;
    QTest::newRow("bullet") << u"鲜花•速递"_s
                            << "/search?hl=zh-CN&q=%E9%B2%9C%E8%8A%B1%E2%80%A2%E9%80%9F%E9%80%92&start=0"_ba
                            << "/s?wd=%CF%CA%BB%A8%816%A61%CB%D9%B5%DD&pn=0&usm=1"_ba;
    QTest::newRow("hash and plus") << u"c# c++ 教程"_s
                                   << "/search?hl=zh-CN&q=c%23%20c%2B%2B%20%E6%95%99%E7%A8%8B&start=0"_ba
                                   << "/s?wd=c%23%20c%2B%2B%20%BD%CC%B3%CC&pn=0&usm=1"_ba;
}

void TestRankTask::keywordArrivesWhole()
{
    QFETCH(QString, keyword);
    QFETCH(QByteArray, googleTarget);
    QFETCH(QByteArray, baiduTarget);

    // The engines show the site first only for the whole keyword, so finding it at 1 proves
    // they understood the keyword the user typed.
    const KeywordEntry entry{m_keywords.first().id, keyword};
    for (FakeEngine engine : {FakeEngine::Google, FakeEngine::Baidu}) {
        m_engines->placeLink(engine, keyword, 1, SiteLink);
        const RunSummary summary = rank({entry}, {engine});
        QCOMPARE(summary.results.value(0).outcome.position, 1);
        const FakeSearchEngine::Query seen = m_engines->queries(engine).value(0);
        QCOMPARE(seen.keyword, keyword);
        QCOMPARE(seen.target, engine == FakeEngine::Google ? googleTarget : baiduTarget);
    }
}

void TestRankTask::emptyBaiduLinkCountsButNeverMatches()
{
    const KeywordEntry keyword = m_keywords.first();
    QStringList links = FakeSearchEngine::unrelatedLinks(1);
    links[0] = QString();
    links[1] = QString();
    links[3] = SiteLink;
    m_engines->setLinks(FakeEngine::Baidu, keyword.text, 1, links);

    const RunSummary summary = rank({keyword}, {FakeEngine::Baidu});
    QCOMPARE(summary.results.value(0).outcome.position, 4);
}

void TestRankTask::failedPageEndsTheTask_data()
{
    QTest::addColumn<FakeEngine>("engine");
    QTest::addColumn<int>("failingPage");
    QTest::addColumn<FakeHttpServer::Response>("response");
    QTest::addColumn<Outcome::Kind>("kind");
    QTest::addColumn<HttpFailure::Kind>("failure");

    Response late = Response::text("<html></html>");
    late.delayMs = TimeoutMs * 4;
    Response cutShort = Response::text(QByteArray(4000, ' '));
    cutShort.dropAfterBytes = 500;

    QTest::newRow("Google page 1, HTTP 503") << FakeEngine::Google << 1 << Response::withStatus(503)
                                             << Outcome::Kind::NetworkError << HttpFailure::Kind::HttpStatus;
    QTest::newRow("Google page 4, timed out")
        << FakeEngine::Google << 4 << late << Outcome::Kind::NetworkError << HttpFailure::Kind::Timeout;
    QTest::newRow("Baidu page 1, connection dropped")
        << FakeEngine::Baidu << 1 << cutShort << Outcome::Kind::NetworkError
        << HttpFailure::Kind::ClosedEarly;
    QTest::newRow("Baidu page 4, HTTP 500") << FakeEngine::Baidu << 4 << Response::withStatus(500)
                                            << Outcome::Kind::NetworkError << HttpFailure::Kind::HttpStatus;
    QTest::newRow("Baidu page 10, HTTP 403") << FakeEngine::Baidu << 10 << Response::withStatus(403)
                                             << Outcome::Kind::NetworkError << HttpFailure::Kind::HttpStatus;
    // Answered, but with no results at all: a verification page or an unknown layout.
    const Response captcha =
        Response::text("<html><head><title>unusual traffic</title></head><body><form action=\"/sorry\">"
                       "<input name=\"captcha\"></form></body></html>");
    QTest::newRow("Google page 1, verification page")
        << FakeEngine::Google << 1 << captcha << Outcome::Kind::Unparseable << HttpFailure::Kind::None;
    QTest::newRow("Baidu page 3, verification page")
        << FakeEngine::Baidu << 3 << captcha << Outcome::Kind::Unparseable << HttpFailure::Kind::None;
}

void TestRankTask::failedPageEndsTheTask()
{
    QFETCH(FakeEngine, engine);
    QFETCH(int, failingPage);
    QFETCH(FakeHttpServer::Response, response);
    QFETCH(Outcome::Kind, kind);
    QFETCH(HttpFailure::Kind, failure);

    const KeywordEntry keyword = m_keywords.first();
    // An earlier run today stored a position; a failed run leaves it alone.
    QVERIFY((engine == FakeEngine::Google ? m_db->database().SaveGooglePosition(keyword.id, 7)
                                          : m_db->database().SaveBaiduPosition(keyword.id, 7))
                .isDone());
    m_engines->failPage(engine, keyword.text, failingPage, response);
    // The site is on the page after the failing one: the task must not get there.
    if (failingPage < 10)
        m_engines->placeLink(engine, keyword.text, failingPage * 10 + 1, SiteLink);

    const RunSummary summary = rank({keyword}, {engine});

    QCOMPARE(summary.results.size(), 1);
    const TaskResult& result = summary.results.at(0);
    QCOMPARE(result.engineKey, engine == FakeEngine::Google ? u"google"_s : u"baidu"_s);
    QCOMPARE(result.target.keyword, keyword);
    QCOMPARE(result.outcome.kind, kind);
    QCOMPARE(result.outcome.page, failingPage);
    QCOMPARE(result.outcome.http.kind, failure);
    QCOMPARE(storedPosition(engine, keyword.id), u"7"_s);
    const QByteArrayList pagesAsked = offsets(m_engines->queries(engine));
    QCOMPARE(pagesAsked.last(), QByteArray::number((failingPage - 1) * 10));
    QVERIFY(!pagesAsked.contains(QByteArray::number(failingPage * 10)));
}

void TestRankTask::positionTheDatabaseRefusesIsNotSaved()
{
    const KeywordEntry keyword = m_keywords.first();
    m_engines->placeLink(FakeEngine::Google, keyword.text, 2, SiteLink);
    m_db->failWrites(u"INSERT"_s, u"t_order"_s);

    const RunSummary summary = rank({keyword}, {FakeEngine::Google});
    const Outcome& outcome = summary.results.value(0).outcome;
    QCOMPARE(outcome.kind, Outcome::Kind::NotSaved);
    QCOMPARE(outcome.reason, Outcome::Reason::DatabaseError);
    QCOMPARE(outcome.position, 2); // what was found, though it could not be kept
    QCOMPARE(storedPosition(FakeEngine::Google, keyword.id), QString());
}

void TestRankTask::siteWithoutDomainIsRefused()
{
    const RunSummary summary = rank({m_keywords.first()}, {}, u" "_s);
    QCOMPARE(summary.results.size(), 2);
    for (const TaskResult& result : summary.results) {
        QCOMPARE(result.outcome.kind, Outcome::Kind::Refused);
        QCOMPARE(result.outcome.reason, Outcome::Reason::NoDomain);
    }
    QVERIFY(m_engines->queries().isEmpty());
    QCOMPARE(storedPosition(FakeEngine::Google, m_keywords.first().id), QString());
}

void TestRankTask::tasksOfARunRunSideBySide()
{
    m_engines->placeLink(FakeEngine::Google, m_keywords[0].text, 3, SiteLink);
    m_engines->placeLink(FakeEngine::Baidu, m_keywords[0].text, 12, SiteLink);
    m_engines->placeLink(FakeEngine::Google, m_keywords[1].text, 31, SiteLink);
    m_engines->failPage(FakeEngine::Baidu, m_keywords[1].text, 1, Response::withStatus(502));
    m_engines->placeLink(FakeEngine::Baidu, m_keywords[2].text, 1, SiteLink);

    const RunSummary summary = rank(m_keywords);
    QCOMPARE(summary.total, 6);
    QCOMPARE(summary.results.size(), 6);

    QCOMPARE(storedPosition(FakeEngine::Google, m_keywords[0].id), u"3"_s);
    QCOMPARE(storedPosition(FakeEngine::Baidu, m_keywords[0].id), u"12"_s);
    QCOMPARE(storedPosition(FakeEngine::Google, m_keywords[1].id), u"31"_s);
    QCOMPARE(storedPosition(FakeEngine::Baidu, m_keywords[1].id), QString());
    QCOMPARE(storedPosition(FakeEngine::Google, m_keywords[2].id), u"100+"_s);
    QCOMPARE(storedPosition(FakeEngine::Baidu, m_keywords[2].id), u"1"_s);
    QCOMPARE(summary.failures().size(), 1);
    QCOMPARE(summary.failures().at(0).target.keyword, m_keywords[1]);
    QCOMPARE(summary.countOf(u"google"_s, Outcome::Kind::Found), 2);
    QCOMPARE(summary.countOf(u"google"_s, Outcome::Kind::NotFound), 1);
}

void TestRankTask::redirectsAreLookedAtBeforeTheyAreFollowed_data()
{
    QTest::addColumn<QByteArray>("location"); // where /s sends the program; "@" is this server
    QTest::addColumn<Outcome::Kind>("kind");
    QTest::addColumn<Outcome::Reason>("reason");
    QTest::addColumn<QByteArrayList>("paths"); // what the server was asked, in order

    QTest::newRow("to the results, on the engine's own host")
        << "/results"_ba << Outcome::Kind::Found << Outcome::Reason::None << QByteArrayList{"/s", "/results"};
    // A captcha says so by where it sends the browser; following it would read the captcha page.
    QTest::newRow("to a captcha page") << "/sorry/index?continue=x"_ba << Outcome::Kind::Blocked
                                       << Outcome::Reason::None << QByteArrayList{"/s"};
    QTest::newRow("to another site") << "http://elsewhere.example/s"_ba << Outcome::Kind::NetworkError
                                     << Outcome::Reason::RedirectElsewhere << QByteArrayList{"/s"};
    QTest::newRow("round in circles") << "/s"_ba << Outcome::Kind::NetworkError
                                      << Outcome::Reason::TooManyRedirects << QByteArrayList(6, "/s");
}

void TestRankTask::redirectsAreLookedAtBeforeTheyAreFollowed()
{
    QFETCH(QByteArray, location);
    QFETCH(Outcome::Kind, kind);
    QFETCH(Outcome::Reason, reason);
    QFETCH(QByteArrayList, paths);

    FakeHttpServer server;
    QVERIFY(server.listen());
    server.setHandler([&](const FakeHttpServer::Request& request) {
        if (request.path() == "/results")
            return Response::text("<a href=\"" + SiteLink.toUtf8() + "\">site</a>");
        return Response::redirect(location);
    });
    EngineProfile profile = m_engines->profile(FakeEngine::Google, TimeoutMs);
    profile.request.urlTemplate = server.baseUrl() + u"/s?q={q}"_s;
    profile.request.maxRedirects = 5;
    profile.page.linkRegex = uR"re(href="(.*?)")re"_s;
    EngineProfile::BlockRule sorry;
    sorry.kind = EngineProfile::BlockKind::Captcha;
    sorry.locationRegex = u"/sorry/"_s;
    profile.blocked = {sorry};

    RankingRun run(m_db->database(), *m_fetchers);
    QSignalSpy finished(&run, &RankingRun::finished);
    run.start({{m_db->currentSite().siteId, u"测试花店"_s, Domain, {m_keywords.first()}}}, {profile});
    QVERIFY(finished.wait(10000));

    const Outcome& outcome = run.summary().results.value(0).outcome;
    QCOMPARE(outcome.kind, kind);
    QCOMPARE(outcome.reason, reason);
    QByteArrayList asked;
    for (const FakeHttpServer::Request& request : server.requests())
        asked.append(request.path());
    QCOMPARE(asked, paths);
}

void TestRankTask::anErrorStatusTheProfileKnowsIsABlock()
{
    // Google sends its captcha as a 429; asking again (a retry) would only earn a longer block.
    FakeHttpServer server;
    QVERIFY(server.listen());
    FakeHttpServer::Response captcha = Response::withStatus(429, "<form id=\"captcha-form\"></form>");
    server.respondWith(captcha);
    EngineProfile profile = m_engines->profile(FakeEngine::Google, TimeoutMs);
    profile.request.urlTemplate = server.baseUrl() + u"/search?q={q}"_s;
    profile.pacing.retries = 2;
    profile.pacing.concurrency = 1;
    profile.pacing.stopOnBlock = true;
    EngineProfile::BlockRule tooMany;
    tooMany.kind = EngineProfile::BlockKind::RateLimit;
    tooMany.statuses = {429};
    profile.blocked = {tooMany};

    RankingRun run(m_db->database(), *m_fetchers);
    QSignalSpy finished(&run, &RankingRun::finished);
    run.start({{m_db->currentSite().siteId, u"测试花店"_s, Domain, m_keywords}}, {profile});
    QVERIFY(finished.wait(10000));

    const QList<TaskResult>& results = run.summary().results;
    QCOMPARE(results.at(0).outcome.kind, Outcome::Kind::Blocked);
    QCOMPARE(results.at(0).outcome.blockKind, EngineProfile::BlockKind::RateLimit);
    QCOMPARE(results.at(1).outcome.reason, Outcome::Reason::EngineBlocked);
    QCOMPARE(server.requests().size(), 1);
}

void TestRankTask::aProxyThatDoesNotAnswerIsReportedOnce()
{
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    EngineProfile google = m_engines->profile(FakeEngine::Google, TimeoutMs);
    google.request.proxy = u"socks5://user:secret@127.0.0.1:%1"_s.arg(port);

    RankingRun run(m_db->database(), *m_fetchers);
    QSignalSpy finished(&run, &RankingRun::finished);
    run.start({{m_db->currentSite().siteId, u"测试花店"_s, Domain, m_keywords}}, {google});
    QVERIFY(finished.wait(10000));

    // One failure names the proxy (without its password); the other keywords were not asked.
    const QList<TaskResult>& results = run.summary().results;
    QCOMPARE(results.size(), 3);
    QCOMPARE(results.at(0).outcome.kind, Outcome::Kind::NetworkError);
    QCOMPARE(results.at(0).outcome.http.kind, HttpFailure::Kind::ProxyUnreachable);
    QVERIFY2(results.at(0).outcome.http.detail.startsWith(u"socks5://127.0.0.1:%1"_s.arg(port)),
             qPrintable(results.at(0).outcome.http.detail));
    QVERIFY(!results.at(0).outcome.http.detail.contains(u"secret"_s));
    for (qsizetype i = 1; i < 3; ++i)
        QCOMPARE(results.at(i).outcome.reason, Outcome::Reason::EngineUnreachable);
    QVERIFY(m_engines->queries().isEmpty());
}

void TestRankTask::everyCheckIsRecordedWithItsOutcome()
{
    // Failures are kept as outcomes, never as positions, so the history can tell "not checked"
    // from "not found".
    m_engines->placeLink(FakeEngine::Google, m_keywords[0].text, 12, SiteLink);
    m_engines->failPage(FakeEngine::Google, m_keywords[1].text, 1, Response::withStatus(503));
    rank(m_keywords, {FakeEngine::Google});

    const QStringList rows = m_db->texts(
        u"SELECT k.\"key\" || '|' || r.outcome || '|' || ifnull(r.position, '-') || '|' || ifnull(r.url, "
        u"'-') "
        u"FROM t_rank r JOIN t_key k ON k.ID = r.key_id WHERE r.engine = 'google' ORDER BY k.ID"_s);
    QCOMPARE(rows, (QStringList{u"鲜花速递|found|12|"_s + SiteLink, u"网上订花|network-error|-|-"_s,
                                u"生日 礼物|not-found|-|-"_s}));
    QCOMPARE(m_db->texts(u"SELECT order_gg FROM t_order ORDER BY key_id"_s),
             (QStringList{u"12"_s, u"100+"_s}));
}

void TestRankTask::lockedDatabaseEndsTheRunWithoutStalling()
{
    for (const KeywordEntry& keyword : std::as_const(m_keywords))
        m_engines->placeLink(FakeEngine::Baidu, keyword.text, 1, SiteLink);
    // Another program holds the file for writing for as long as the run lasts.
    Connection other;
    QVERIFY(other.open(m_db->path()));
    QVERIFY(other.execute(u"BEGIN IMMEDIATE"_s));

    // The event loop must keep turning: each save waits a moment, not the usual five seconds.
    qint64 longestGapMs = 0;
    QElapsedTimer sinceTick;
    sinceTick.start();
    QTimer ticks;
    ticks.setInterval(10);
    connect(&ticks, &QTimer::timeout, this,
            [&] { longestGapMs = std::max(longestGapMs, sinceTick.restart()); });
    ticks.start();
    const RunSummary summary = rank(m_keywords, {FakeEngine::Baidu});
    ticks.stop();
    other.execute(u"ROLLBACK"_s);

    QCOMPARE(summary.results.size(), 3);
    QCOMPARE(summary.results.at(0).outcome.kind, Outcome::Kind::NotSaved);
    QCOMPARE(summary.results.at(0).outcome.reason, Outcome::Reason::DatabaseLocked);
    for (qsizetype i = 1; i < 3; ++i) {
        QCOMPARE(summary.results.at(i).outcome.kind, Outcome::Kind::NotRun);
        QCOMPARE(summary.results.at(i).outcome.reason, Outcome::Reason::DatabaseUnavailable);
    }
    // Generous: a stall of the old kind lasted five seconds per save.
    QVERIFY2(longestGapMs < 2000, qPrintable(QString::number(longestGapMs)));
    QCOMPARE(m_db->count(u"t_rank"_s), 0);
}

void TestRankTask::searchApiAnswers_data()
{
    QTest::addColumn<QString>("key");        // the one the user entered
    QTest::addColumn<int>("perPage");        // results on each page
    QTest::addColumn<int>("quota");          // requests the service answers; -1: any
    QTest::addColumn<Outcome::Kind>("kind"); // of the first keyword
    QTest::addColumn<int>("position");
    QTest::addColumn<EngineProfile::BlockKind>("blockKind");
    QTest::addColumn<Outcome::Reason>("rest"); // the other keywords' reason
    QTest::addColumn<int>("requests");

    using Kind = Outcome::Kind;
    using Block = EngineProfile::BlockKind;
    using Reason = Outcome::Reason;
    QTest::newRow("the site on page 2 of the JSON answers")
        << u"s3cret"_s << 10 << -1 << Kind::Found << 13 << Block::Captcha << Reason::None << 2 + 2 * 10;
    // Short pages are no last page while the service names a next one: no made-up "not found".
    QTest::newRow("pages of nine results")
        << u"s3cret"_s << 9 << -1 << Kind::Found << 13 << Block::Captcha << Reason::None << 2 + 2 * 10;
    // A refused key or a spent quota is never a position; asking on would only be refused again.
    QTest::newRow("a refused key") << u"wrong"_s << 10 << -1 << Kind::Blocked << 0 << Block::BadKey
                                   << Reason::EngineBlocked << 1;
    QTest::newRow("the quota runs out on page 2")
        << u"s3cret"_s << 10 << 1 << Kind::Blocked << 0 << Block::Quota << Reason::EngineBlocked << 2;
    QTest::newRow("no key entered") << QString() << 10 << -1 << Kind::Refused << 0 << Block::Captcha
                                    << Reason::MissingApiKey << 0;
}

void TestRankTask::searchApiAnswers()
{
    QFETCH(QString, key);
    QFETCH(int, perPage);
    QFETCH(int, quota);
    QFETCH(Outcome::Kind, kind);
    QFETCH(int, position);
    QFETCH(EngineProfile::BlockKind, blockKind);
    QFETCH(Outcome::Reason, rest);
    QFETCH(int, requests);

    FakeSearchApi api(u"s3cret"_s);
    QVERIFY(api.start());
    api.placeLink(m_keywords[0].text, 13, SiteLink);
    api.setQuota(quota);
    api.setResultsPerPage(perPage);

    RankingRun run(m_db->database(), *m_fetchers);
    QSignalSpy finished(&run, &RankingRun::finished);
    run.start({{m_db->currentSite().siteId, u"测试花店"_s, Domain, m_keywords}},
              {api.profile(key, TimeoutMs)});
    QVERIFY(finished.wait(10000));

    const QList<TaskResult>& results = run.summary().results;
    QCOMPARE(results.size(), 3);
    const Outcome& first = results.at(0).outcome;
    QCOMPARE(first.kind, kind);
    if (kind == Outcome::Kind::Found) {
        QCOMPARE(first.position, position);
        QCOMPARE(first.url, SiteLink);
        QCOMPARE(m_db->database().GetTodayGooglePosition(m_keywords[0].id), u"13"_s);
        for (qsizetype i = 1; i < 3; ++i)
            QCOMPARE(results.at(i).outcome.kind, Outcome::Kind::NotFound);
    } else {
        if (kind == Outcome::Kind::Blocked)
            QCOMPARE(first.blockKind, blockKind);
        for (qsizetype i = 1; i < 3; ++i)
            QCOMPARE(results.at(i).outcome.reason, rest);
        QCOMPARE(m_db->database().GetTodayGooglePosition(m_keywords[0].id), QString());
    }
    QCOMPARE(api.keywords().size(), requests);
}

void TestRankTask::theApiKeyNeverLeavesTheTask()
{
    // Characters that are percent-encoded in the address: both forms must go.
    const QString key = u"Key+With/Odd=Chars 42"_s;
    const QByteArray encodedKey = QUrl::toPercentEncoding(key);
    FakeSearchApi api(key);
    QVERIFY(api.start());
    // A service that sends its clients elsewhere, key and all; one that fails; one that hangs.
    api.answerWith(m_keywords[0].text,
                   Response::redirect("http://mirror.elsewhere.example/search.json?api_key=" + encodedKey));
    api.answerWith(m_keywords[1].text, Response::withStatus(500, "{\"error\": \"Internal error\"}"));
    Response late = Response::text("{}", "application/json");
    late.delayMs = 5 * TimeoutMs;
    api.answerWith(m_keywords[2].text, late);

    RankingRun run(m_db->database(), *m_fetchers);
    QSignalSpy finished(&run, &RankingRun::finished);
    run.start({{m_db->currentSite().siteId, u"测试花店"_s, Domain, m_keywords}},
              {api.profile(key, TimeoutMs)});
    QVERIFY(finished.wait(10000));

    const QList<TaskResult>& results = run.summary().results;
    QCOMPARE(results.size(), 3);
    QCOMPARE(results.at(0).outcome.reason, Outcome::Reason::RedirectElsewhere);
    // Where it was sent is still said, only without the key.
    QVERIFY2(results.at(0).outcome.detail.contains(u"mirror.elsewhere.example"_s),
             qPrintable(results.at(0).outcome.detail));
    QCOMPARE(results.at(1).outcome.http.status, 500);
    QCOMPARE(results.at(2).outcome.http.kind, HttpFailure::Kind::Timeout);
    // However much of it is percent-encoded.
    const auto carriesKey = [&](const QString& text) {
        return QString::fromUtf8(QByteArray::fromPercentEncoding(text.toUtf8())).contains(key);
    };
    for (const TaskResult& result : results) {
        const Outcome& outcome = result.outcome;
        for (const QString& text :
             {outcome.detail, outcome.url, outcome.http.detail, outcome.http.technicalText()})
            QVERIFY2(!carriesKey(text), qPrintable(text));
    }
    const QStringList stored =
        m_db->texts(u"SELECT ifnull(detail, '') || '|' || ifnull(url, '') FROM t_rank"_s);
    QCOMPARE(stored.size(), 3);
    for (const QString& row : stored)
        QVERIFY2(!carriesKey(row), qPrintable(row));
}

QTEST_GUILESS_MAIN(TestRankTask)
#include "test_rank_task.moc"
