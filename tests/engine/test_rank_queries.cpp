#include "BaiduRankQuery.h"
#include "FakeSearchEngine.h"
#include "GoogleRankQuery.h"
#include "RunCounters.h"
#include "TestDatabase.h"

#include <QNetworkAccessManager>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using Response = FakeHttpServer::Response;

Q_DECLARE_METATYPE(SearchEngine)
Q_DECLARE_METATYPE(FakeHttpServer::Response)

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

class TestRankQueries : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void findsThePosition_data();
    void findsThePosition();
    void keywordArrivesWhole_data();
    void keywordArrivesWhole();
    void emptyBaiduLinkCountsButNeverMatches();
    void failedPageEndsTheTask_data();
    void failedPageEndsTheTask();
    void positionTheDatabaseRefusesIsAFailure();
    void siteWithoutDomainIsAFailure();
    void queriesOfARunRunSideBySide();

private:
    std::unique_ptr<HttpClient> newQuery(SearchEngine engine);
    // Starts the query at page 1 and waits until its task has ended.
    bool runToEnd(HttpClient& query, const KeywordEntry& keyword);
    QString storedPosition(SearchEngine engine, qint64 keywordId);

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<FakeSearchEngine> m_engines;
    std::unique_ptr<QNetworkAccessManager> m_network;
    EngineSettings m_settings;
    RunCounters m_counters;
    KeywordList m_keywords;
};

void TestRankQueries::init()
{
    m_db = std::make_unique<TestDatabase>();
    QVERIFY2(m_db->isOpen(), qPrintable(m_db->error()));
    m_keywords = m_db->addCurrentSite(u"测试花店"_s, Domain, {u"鲜花速递"_s, u"网上订花"_s, u"生日 礼物"_s});
    QCOMPARE(m_keywords.size(), 3);
    m_engines = std::make_unique<FakeSearchEngine>();
    QVERIFY(m_engines->start());
    m_settings = m_engines->settings(TimeoutMs);
    m_network = std::make_unique<QNetworkAccessManager>();
    m_counters.runDone = 0;
    m_counters.callbackRefCount = 0;
}

void TestRankQueries::cleanup()
{
    QCOMPARE(m_counters.callbackRefCount.load(), 0);
    m_network.reset();
    m_engines.reset();
    m_db.reset();
}

std::unique_ptr<HttpClient> TestRankQueries::newQuery(SearchEngine engine)
{
    const QueryContext context{m_db->database(), m_counters, m_settings, *m_network};
    if (engine == SearchEngine::Google)
        return std::make_unique<GoogleRankQuery>(context);
    return std::make_unique<BaiduRankQuery>(context);
}

bool TestRankQueries::runToEnd(HttpClient& query, const KeywordEntry& keyword)
{
    if (query.RequestResultPage(keyword, Domain, 1) != 1)
        return false;
    return QTest::qWaitFor([&] { return query.isFinished(); }, 10000);
}

QString TestRankQueries::storedPosition(SearchEngine engine, qint64 keywordId)
{
    return engine == SearchEngine::Google ? m_db->database().GetTodayGooglePosition(keywordId)
                                          : m_db->database().GetTodayBaiduPosition(keywordId);
}

void TestRankQueries::findsThePosition_data()
{
    QTest::addColumn<SearchEngine>("engine");
    QTest::addColumn<int>("placedAt"); // 0: nowhere
    QTest::addColumn<QString>("link");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("stored");

    for (SearchEngine engine : {SearchEngine::Google, SearchEngine::Baidu}) {
        const char* name = engine == SearchEngine::Google ? "Google" : "Baidu";
        QTest::addRow("%s: first link of page 1", name) << engine << 1 << SiteLink << 1 << u"1"_s;
        QTest::addRow("%s: third link of page 2", name) << engine << 13 << SiteLink << 13 << u"13"_s;
        QTest::addRow("%s: fifth link of page 3", name) << engine << 25 << SiteLink << 25 << u"25"_s;
        QTest::addRow("%s: tenth link of page 10", name) << engine << 100 << SiteLink << 100 << u"100+"_s;
        QTest::addRow("%s: on none of ten pages", name) << engine << 0 << SiteLink << 1000 << u"100+"_s;
        QTest::addRow("%s: domain in the link's path", name)
            << engine << 4 << u"http://www.portal.example/go?to=www.keyrank-test.com/"_s << 4 << u"4"_s;
        QTest::addRow("%s: domain as the tail of a longer host", name)
            << engine << 7 << u"http://shop.keyrank-test.com.cn/"_s << 7 << u"7"_s;
        QTest::addRow("%s: domain differing in letter case", name)
            << engine << 2 << u"http://www.KeyRank-Test.com/"_s << 1000 << u"100+"_s;
    }
}

void TestRankQueries::findsThePosition()
{
    QFETCH(SearchEngine, engine);
    QFETCH(int, placedAt);
    QFETCH(QString, link);
    QFETCH(int, position);
    QFETCH(QString, stored);

    const KeywordEntry keyword = m_keywords.first();
    if (placedAt > 0)
        m_engines->placeLink(engine, keyword.text, placedAt, link);
    // The other engine knows the site, which must not matter.
    const SearchEngine other = engine == SearchEngine::Google ? SearchEngine::Baidu : SearchEngine::Google;
    m_engines->placeLink(other, keyword.text, 1, SiteLink);

    auto query = newQuery(engine);
    QVERIFY(runToEnd(*query, keyword));

    QVERIFY(!query->failure());
    QCOMPARE(query->position(), position);
    QCOMPARE(storedPosition(engine, keyword.id), stored);
    QCOMPARE(storedPosition(other, keyword.id), QString());
    QCOMPARE(m_counters.runDone.load(), 1);
    // One page after the other, never beyond the page that held the site, and never past 10.
    const int pages = position == HttpClient::NotFoundPosition ? 10 : (position - 1) / 10 + 1;
    QByteArrayList expected;
    for (int page = 1; page <= pages; ++page)
        expected.append(QByteArray::number((page - 1) * 10));
    QCOMPARE(offsets(m_engines->queries(engine)), expected);
    QTest::qWait(50);
    QCOMPARE(m_engines->queries().size(), pages);
    QCOMPARE(m_counters.runDone.load(), 1);
}

void TestRankQueries::keywordArrivesWhole_data()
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
    QTest::newRow("hash and plus") << u"c# c++ 教程"_s
                                   << "/search?hl=zh-CN&q=c%23%20c%2B%2B%20%E6%95%99%E7%A8%8B&start=0"_ba
                                   << "/s?wd=c%23%20c%2B%2B%20%BD%CC%B3%CC&pn=0&usm=1"_ba;
}

void TestRankQueries::keywordArrivesWhole()
{
    QFETCH(QString, keyword);
    QFETCH(QByteArray, googleTarget);
    QFETCH(QByteArray, baiduTarget);

    // The engines show the site first only for the whole keyword, so finding it at 1 proves
    // they understood the keyword the user typed.
    const KeywordEntry entry{m_keywords.first().id, keyword};
    for (SearchEngine engine : {SearchEngine::Google, SearchEngine::Baidu}) {
        m_engines->placeLink(engine, keyword, 1, SiteLink);
        auto query = newQuery(engine);
        QVERIFY(runToEnd(*query, entry));
        QCOMPARE(query->position(), 1);
        const FakeSearchEngine::Query seen = m_engines->queries(engine).value(0);
        QCOMPARE(seen.keyword, keyword);
        QCOMPARE(seen.target, engine == SearchEngine::Google ? googleTarget : baiduTarget);
    }
}

void TestRankQueries::emptyBaiduLinkCountsButNeverMatches()
{
    const KeywordEntry keyword = m_keywords.first();
    QStringList links = FakeSearchEngine::unrelatedLinks(1);
    links[0] = QString();
    links[1] = QString();
    links[3] = SiteLink;
    m_engines->setLinks(SearchEngine::Baidu, keyword.text, 1, links);

    auto query = newQuery(SearchEngine::Baidu);
    QVERIFY(runToEnd(*query, keyword));
    QCOMPARE(query->position(), 4);
}

void TestRankQueries::failedPageEndsTheTask_data()
{
    QTest::addColumn<SearchEngine>("engine");
    QTest::addColumn<int>("failingPage");
    QTest::addColumn<FakeHttpServer::Response>("response");
    QTest::addColumn<QString>("reason");

    Response late = Response::text("<html></html>");
    late.delayMs = TimeoutMs * 4;
    Response cutShort = Response::text(QByteArray(4000, ' '));
    cutShort.dropAfterBytes = 500;

    QTest::newRow("Google page 1, HTTP 503")
        << SearchEngine::Google << 1 << Response::withStatus(503) << u"HTTP 503"_s;
    QTest::newRow("Google page 4, timed out") << SearchEngine::Google << 4 << late << u"超时"_s;
    QTest::newRow("Baidu page 1, connection dropped")
        << SearchEngine::Baidu << 1 << cutShort << u"网络错误"_s;
    QTest::newRow("Baidu page 4, HTTP 500")
        << SearchEngine::Baidu << 4 << Response::withStatus(500) << u"HTTP 500"_s;
    QTest::newRow("Baidu page 10, HTTP 403")
        << SearchEngine::Baidu << 10 << Response::withStatus(403) << u"HTTP 403"_s;
    // Answered, but with no results at all: a verification page or an unknown layout.
    const Response captcha =
        Response::text("<html><head><title>unusual traffic</title></head><body><form action=\"/sorry\">"
                       "<input name=\"captcha\"></form></body></html>");
    QTest::newRow("Google page 1, verification page")
        << SearchEngine::Google << 1 << captcha << u"没有任何搜索结果"_s;
    QTest::newRow("Baidu page 3, verification page")
        << SearchEngine::Baidu << 3 << captcha << u"没有任何搜索结果"_s;
}

void TestRankQueries::failedPageEndsTheTask()
{
    QFETCH(SearchEngine, engine);
    QFETCH(int, failingPage);
    QFETCH(FakeHttpServer::Response, response);
    QFETCH(QString, reason);

    const KeywordEntry keyword = m_keywords.first();
    // An earlier run today stored a position; a failed run leaves it alone.
    QVERIFY(engine == SearchEngine::Google ? m_db->database().SaveGooglePosition(keyword.id, 7)
                                           : m_db->database().SaveBaiduPosition(keyword.id, 7));
    m_engines->failPage(engine, keyword.text, failingPage, response);
    // The site is on the page after the failing one: the task must not get there.
    if (failingPage < 10)
        m_engines->placeLink(engine, keyword.text, failingPage * 10 + 1, SiteLink);

    auto query = newQuery(engine);
    QVERIFY(runToEnd(*query, keyword));

    QVERIFY(query->failure());
    const QueryFailure& failure = *query->failure();
    QCOMPARE(failure.engine, engine);
    QCOMPARE(failure.keyword, keyword.text);
    QCOMPARE(failure.page, failingPage);
    QVERIFY2(failure.reason.contains(reason), qPrintable(failure.reason));
    QCOMPARE(query->position(), 0);
    QCOMPARE(storedPosition(engine, keyword.id), u"7"_s);
    QCOMPARE(m_counters.runDone.load(), 1);
    QTest::qWait(TimeoutMs / 2);
    QCOMPARE(m_counters.runDone.load(), 1);
    const QByteArrayList pagesAsked = offsets(m_engines->queries(engine));
    QCOMPARE(pagesAsked.last(), QByteArray::number((failingPage - 1) * 10));
    QVERIFY(!pagesAsked.contains(QByteArray::number(failingPage * 10)));
}

void TestRankQueries::positionTheDatabaseRefusesIsAFailure()
{
    const KeywordEntry keyword = m_keywords.first();
    m_engines->placeLink(SearchEngine::Google, keyword.text, 2, SiteLink);
    auto query = newQuery(SearchEngine::Google);
    QCOMPARE(query->RequestResultPage(keyword, Domain, 1), 1);
    m_db->connection().close();
    QTRY_VERIFY(query->isFinished());

    QVERIFY(query->failure());
    QCOMPARE(query->failure()->page, 1);
    QVERIFY2(query->failure()->reason.contains(u"无法保存"_s), qPrintable(query->failure()->reason));
    QCOMPARE(query->position(), 0);
    QCOMPARE(m_counters.runDone.load(), 1);
}

void TestRankQueries::siteWithoutDomainIsAFailure()
{
    for (SearchEngine engine : {SearchEngine::Google, SearchEngine::Baidu}) {
        auto query = newQuery(engine);
        QCOMPARE(query->RequestResultPage(m_keywords.first(), u" "_s, 1), 1);
        QVERIFY(query->isFinished());
        QVERIFY(query->failure());
        QCOMPARE(query->failure()->page, 1);
        QVERIFY2(query->failure()->reason.contains(u"域名"_s), qPrintable(query->failure()->reason));
    }
    QCOMPARE(m_counters.runDone.load(), 2);
    QVERIFY(m_engines->queries().isEmpty());
    QCOMPARE(storedPosition(SearchEngine::Google, m_keywords.first().id), QString());
}

void TestRankQueries::queriesOfARunRunSideBySide()
{
    // What a ranking run does: one query per keyword and engine, all started together.
    m_engines->placeLink(SearchEngine::Google, m_keywords[0].text, 3, SiteLink);
    m_engines->placeLink(SearchEngine::Baidu, m_keywords[0].text, 12, SiteLink);
    m_engines->placeLink(SearchEngine::Google, m_keywords[1].text, 31, SiteLink);
    m_engines->failPage(SearchEngine::Baidu, m_keywords[1].text, 1, Response::withStatus(502));
    m_engines->placeLink(SearchEngine::Baidu, m_keywords[2].text, 1, SiteLink);

    std::vector<std::unique_ptr<HttpClient>> queries;
    for (const KeywordEntry& keyword : std::as_const(m_keywords)) {
        for (SearchEngine engine : {SearchEngine::Google, SearchEngine::Baidu}) {
            queries.push_back(newQuery(engine));
            QCOMPARE(queries.back()->RequestResultPage(keyword, Domain, 1), 1);
        }
    }
    QCOMPARE(m_counters.runDone.load(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_counters.runDone.load(), 6, 10000);

    QCOMPARE(storedPosition(SearchEngine::Google, m_keywords[0].id), u"3"_s);
    QCOMPARE(storedPosition(SearchEngine::Baidu, m_keywords[0].id), u"12"_s);
    QCOMPARE(storedPosition(SearchEngine::Google, m_keywords[1].id), u"31"_s);
    QCOMPARE(storedPosition(SearchEngine::Baidu, m_keywords[1].id), QString());
    QCOMPARE(storedPosition(SearchEngine::Google, m_keywords[2].id), u"100+"_s);
    QCOMPARE(storedPosition(SearchEngine::Baidu, m_keywords[2].id), u"1"_s);
    int failures = 0;
    for (const auto& query : queries)
        failures += query->failure() ? 1 : 0;
    QCOMPARE(failures, 1);
    QCOMPARE(m_counters.callbackRefCount.load(), 0); // a finished task lets go of its last request
    queries.clear();
    QCOMPARE(m_counters.callbackRefCount.load(), 0);
}

QTEST_GUILESS_MAIN(TestRankQueries)
#include "test_rank_queries.moc"
