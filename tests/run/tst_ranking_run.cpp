/*
 * Integration tests of a ranking run, in which a site's keywords are queried against local fake
 * search engines and the positions are written to a temporary database. RunFixture bundles the
 * fake engines, the database, the engine profiles and a RankingRun that share one network manager.
 * Most tests build a ProgressWindow over the run, show it and wait for it to close itself. They
 * then check the message boxes recorded in test mode, the positions stored for today and the
 * queries the fake engines received. Some tests start the run directly and wait on its finished
 * signal, and two drive the main window through AppContext.
 */
#include "AppContext.h"
#include "FakeSearchEngine.h"
#include "HttpFetcher.h"
#include "MainWindow.h"
#include "MainWindowCommands.h"
#include "MessageBox.h"
#include "ProgressWindow.h"
#include "RankingGridModel.h"
#include "Statement.h"
#include "TestDatabase.h"

#include <QAbstractButton>
#include <QApplication>
#include <QNetworkAccessManager>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

const QString Domain = u"www.flowers.example"_s;
const QString Link = u"http://www.flowers.example/shop.html"_s;
const QString Done = u"操作完成。请点击确定继续。"_s;
const QString PleaseWait = u"请耐心等待任务完成，然后才能进行进一步操作。"_s;
const QString NoKeywords =
    u"这个网站还没有关键词，没有可以统计的排名。\n请先点击工具栏上的“添加关键词”添加关键词，然后再点击“统计排名”。"_s;

// A ranking run against local fake engines on a temporary database.
struct RunFixture
{
    FakeSearchEngine engines;
    TestDatabase db;
    QList<EngineProfile> profiles;
    QNetworkAccessManager network;
    HttpFetcherFactory fetchers{network};
    // Members are initialised in declaration order, so the database, the network manager and the
    // fetcher factory already exist when the run is built from them.
    std::unique_ptr<RankingRun> run = std::make_unique<RankingRun>(db.database(), fetchers);

    // This timeout goes into every engine profile; the stalled-engine test lowers it to 300 ms so
    // that a late answer fails instead of being waited for.
    explicit RunFixture(int timeoutMs = 3000)
    {
        // qFatal is used because QVERIFY returns from a void function and cannot stop a
        // constructor.
        if (!engines.start())
            qFatal("fake engines did not start");
        profiles = engines.profiles(timeoutMs);
    }

    // The current site, as the toolbar command hands it to the progress window.
    QList<RunSite> sites()
    {
        const CurrentSite& site = db.currentSite();
        return {{site.siteId, site.siteName, site.domain, site.keywords}};
    }

    std::unique_ptr<ProgressWindow> dialog()
    {
        return std::make_unique<ProgressWindow>(*run, sites(), profiles);
    }

    // A fresh run, as the next "统计排名" makes.
    void nextRun() { run = std::make_unique<RankingRun>(db.database(), fetchers); }

    KeywordList addSite(const QStringList& keywords)
    {
        // Every test site has the same name and Domain, so Link counts as one of the site's own
        // pages wherever a fake engine places it.
        return db.addCurrentSite(u"花店"_s, Domain, keywords);
    }
};

// The 500 status is held back for ms milliseconds, so with a shorter profile timeout the request
// ends by timing out before any status arrives.
FakeHttpServer::Response delayed(int ms)
{
    FakeHttpServer::Response response = FakeHttpServer::Response::withStatus(500);
    response.delayMs = ms;
    return response;
}

} // namespace

class TestRankingRun : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test function. Test mode records message boxes instead of showing them, and
    // reset clears what the previous test recorded.
    void init()
    {
        MessageBox::setTestMode(true);
        MessageBox::reset();
    }

    void percentDone_data();
    void percentDone();
    void oneKeywordMovesTheBarThroughHalfway();
    void threeKeywordsStoreEveryPositionOnce();
    void secondRunOnTheSameDayOverwrites();
    void closingIsRefusedUntilTheRunIsDone();
    void stalledEngineEndsByTimeOutAndIsReported();
    void siteWithoutKeywordsRequestsNothing();
    void waitingMessageIsClosedWhenTheRunCompletes();
    void gridShowsTheRunAfterTheDialogCloses();
    void noCurrentSiteAsksForOne();
    void engineThatCannotBeReachedIsGivenUp();
    void queuedTasksOfAnUnreachableEngineAreGivenUp();
    void onlyTheListedTasksAreAsked();
};

void TestRankingRun::percentDone_data()
{
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("done");
    QTest::addColumn<int>("percent");
    QTest::newRow("start") << 2 << 0 << 0;
    QTest::newRow("half") << 2 << 1 << 50;
    // Integer division: 100 * 1 / 6 is 16.67, and the expected value is 16 rather than a rounded
    // 17.
    QTest::newRow("one of six is truncated") << 6 << 1 << 16;
    QTest::newRow("five of six") << 6 << 5 << 83;
    QTest::newRow("all") << 6 << 6 << 100;
}

void TestRankingRun::percentDone()
{
    QFETCH(int, total);
    QFETCH(int, done);
    QFETCH(int, percent);
    QCOMPARE(RankingRun::PercentDone(done, total), percent);
}

void TestRankingRun::oneKeywordMovesTheBarThroughHalfway()
{
    RunFixture f;
    const KeywordList keywords = f.addSite({u"鲜花"_s});
    f.engines.placeLink(FakeEngine::Google, u"鲜花"_s, 1, Link);
    // Baidu answers its first page late, so the bar has to show the finished Google task alone.
    FakeHttpServer::Response late = FakeHttpServer::Response::text(
        FakeSearchEngine::baiduPage(u"鲜花"_s, 1, {Link}), "text/html; charset=gbk");
    late.delayMs = 1500;
    f.engines.failPage(FakeEngine::Baidu, u"鲜花"_s, 1, late);

    ProgressWindow dialog(*f.run, f.sites(), f.profiles);
    QCOMPARE(dialog.windowTitle(), u"进度统计窗口"_s);
    QCOMPARE(dialog.width(), 428);
    QProgressBar* bar = dialog.findChild<QProgressBar*>(u"进度条1"_s);
    QVERIFY(bar);
    QCOMPARE(bar->geometry(), QRect(32, 32, 368, 24));
    QCOMPARE(bar->value(), 0);
    QCOMPARE(dialog.findChild<QTimer*>(u"时钟1"_s)->interval(), 500);

    dialog.show();
    // One keyword on two engines gives two tasks.
    QTRY_COMPARE(f.run->RunTotal(), 2);
    // One task of two is done, so PercentDone gives 50, while the late Baidu page keeps the dialog
    // open long enough to see it.
    QTRY_COMPARE(bar->value(), 50);
    QVERIFY(dialog.isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), 5000);
    QCOMPARE(bar->value(), 100);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(MessageBox::shownTexts(), QStringList{Done});
    QCOMPARE(MessageBox::shown().at(0).title, u"温馨提示"_s);
    QCOMPARE(MessageBox::shown().at(0).icon, QMessageBox::Information);
    QCOMPARE(f.db.database().GetTodayGooglePosition(keywords.at(0).id), u"1"_s);
    QCOMPARE(f.db.database().GetTodayBaiduPosition(keywords.at(0).id), u"1"_s);
}

void TestRankingRun::threeKeywordsStoreEveryPositionOnce()
{
    RunFixture f;
    // The apostrophe, ampersand and space exercise escaping in the query URL and storage of an
    // unusual keyword.
    const KeywordList keywords = f.addSite({u"鲜花"_s, u"玫瑰 花束"_s, u"O'Neil & Sons"_s});
    f.engines.placeLink(FakeEngine::Google, u"鲜花"_s, 13, Link);
    f.engines.placeLink(FakeEngine::Baidu, u"玫瑰 花束"_s, 25, Link);

    ProgressWindow dialog(*f.run, f.sites(), f.profiles);
    dialog.show();
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), 10000);

    // Three keywords on two engines give six tasks, and every one of them counts as done.
    QCOMPARE(f.run->RunTotal(), 6);
    QCOMPARE(f.run->RunDone(), 6);
    RankDatabase& database = f.db.database();
    QCOMPARE(database.GetTodayGooglePosition(keywords.at(0).id), u"13"_s);
    // A keyword that is not found on any page read is stored as "100+", unlike a failed task,
    // which stores nothing.
    QCOMPARE(database.GetTodayBaiduPosition(keywords.at(0).id), u"100+"_s);
    QCOMPARE(database.GetTodayGooglePosition(keywords.at(1).id), u"100+"_s);
    QCOMPARE(database.GetTodayBaiduPosition(keywords.at(1).id), u"25"_s);
    QCOMPARE(database.GetTodayGooglePosition(keywords.at(2).id), u"100+"_s);
    QCOMPARE(MessageBox::shownTexts(), QStringList{Done});
    // The keyword that is nowhere was looked for on all ten pages of each engine.
    int pagesForThird = 0;
    for (const FakeSearchEngine::Query& query : f.engines.queries())
        pagesForThird += query.keyword == u"O'Neil & Sons"_s ? 1 : 0;
    // Ten pages on each of two engines. A keyword that is found stops the paging on its page, so
    // only a keyword found nowhere reaches this count.
    QCOMPARE(pagesForThird, 20);
}

void TestRankingRun::secondRunOnTheSameDayOverwrites()
{
    RunFixture f;
    const qint64 id = f.addSite({u"鲜花"_s}).at(0).id;
    f.engines.placeLink(FakeEngine::Google, u"鲜花"_s, 3, Link);
    f.engines.placeLink(FakeEngine::Baidu, u"鲜花"_s, 4, Link);
    {
        ProgressWindow dialog(*f.run, f.sites(), f.profiles);
        dialog.show();
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), 5000);
    }
    QCOMPARE(f.db.database().GetTodayGooglePosition(id), u"3"_s);

    // Only Google's answer changes, so the second run should overwrite Google's 3 with 1 and write
    // Baidu's 4 again.
    f.engines.placeLink(FakeEngine::Google, u"鲜花"_s, 1, Link);
    f.nextRun();
    {
        ProgressWindow dialog(*f.run, f.sites(), f.profiles);
        dialog.show();
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), 5000);
    }
    QCOMPARE(f.db.database().GetTodayGooglePosition(id), u"1"_s);
    QCOMPARE(f.db.database().GetTodayBaiduPosition(id), u"4"_s);
    Statement count(f.db.connection(), u"SELECT count(*) FROM t_order"_s);
    QVERIFY(count.step());
    // A single t_order row for the day shows that the second run updated today's record instead of
    // adding another.
    QCOMPARE(count.int64(0), 1);
    QCOMPARE(MessageBox::shownTexts(), (QStringList{Done, Done}));
}

void TestRankingRun::closingIsRefusedUntilTheRunIsDone()
{
    RunFixture f;
    const qint64 id = f.addSite({u"鲜花"_s}).at(0).id;
    FakeHttpServer::Response late =
        FakeHttpServer::Response::text(FakeSearchEngine::googlePage(u"鲜花"_s, 1, {Link}));
    late.delayMs = 1200;
    f.engines.failPage(FakeEngine::Google, u"鲜花"_s, 1, late);

    ProgressWindow dialog(*f.run, f.sites(), f.profiles);
    dialog.show();
    QTRY_COMPARE(f.run->RunTotal(), 2);

    // Esc, the window's close button and a plain reject all ask the same question.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    dialog.close();
    dialog.reject();
    QVERIFY(dialog.isVisible());
    QCOMPARE(MessageBox::shownTexts(), (QStringList{PleaseWait, PleaseWait, PleaseWait}));
    QCOMPARE(MessageBox::shown().at(0).title, u"温馨提示"_s);

    // The refused attempts leave the run alone: it still ends on its own and stores Google's
    // position.
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), 5000);
    QCOMPARE(MessageBox::shownTexts().last(), Done);
    QCOMPARE(f.db.database().GetTodayGooglePosition(id), u"1"_s);
}

void TestRankingRun::stalledEngineEndsByTimeOutAndIsReported()
{
    RunFixture f(300);
    const qint64 id = f.addSite({u"鲜花"_s}).at(0).id;
    f.engines.placeLink(FakeEngine::Google, u"鲜花"_s, 2, Link);
    f.engines.failPage(FakeEngine::Baidu, u"鲜花"_s, 1, delayed(5000));

    ProgressWindow dialog(*f.run, f.sites(), f.profiles);
    dialog.show();
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), 5000);

    // The timed-out Baidu task still counts as done, so the run reaches 2 of 2 and can finish.
    QCOMPARE(f.run->RunDone(), 2);
    // For each engine that failed, a line is added to the completion text, and the timeout is
    // reported using the profile's own 300 ms limit.
    QCOMPARE(MessageBox::shownTexts(),
             QStringList{Done + u"\n其中 1 项查询失败，未记录排名：\n百度：请求超时（300 毫秒内未完成）"_s});
    const QString details = MessageBox::shown().at(0).details;
    QVERIFY2(details.contains(u"百度"_s) && details.contains(u"鲜花"_s) && details.contains(u"第 1 页"_s),
             qPrintable(details));
    QCOMPARE(f.db.database().GetTodayGooglePosition(id), u"2"_s);
    // A failed task stores nothing, which keeps it apart from a keyword that was searched and not
    // found ("100+").
    QCOMPARE(f.db.database().GetTodayBaiduPosition(id), QString());
}

void TestRankingRun::siteWithoutKeywordsRequestsNothing()
{
    RunFixture f;
    // The site is added and made current even though it has no keywords, which is what the domain
    // check below confirms.
    QVERIFY(f.addSite({}).isEmpty());
    QCOMPARE(f.db.currentSite().domain, Domain);

    ProgressWindow dialog(*f.run, f.sites(), f.profiles);
    dialog.show();
    QTRY_VERIFY(!dialog.isVisible());
    // Nothing was ranked, so nothing may claim it was: the message says how to get keywords.
    QCOMPARE(MessageBox::shownTexts(), QStringList{NoKeywords});
    // With no tasks, the poll timer must not be left running after the dialog closes.
    QVERIFY(!dialog.pollTimer()->isActive());
    QVERIFY(f.engines.queries().isEmpty());
    QCOMPARE(f.run->RunTotal(), 0);
}

void TestRankingRun::waitingMessageIsClosedWhenTheRunCompletes()
{
    // Real message boxes: the request to wait stays open until the run is done.
    MessageBox::setTestMode(false);
    RunFixture f;
    f.addSite({u"鲜花"_s});
    FakeHttpServer::Response late =
        FakeHttpServer::Response::text(FakeSearchEngine::googlePage(u"鲜花"_s, 1, {Link}));
    late.delayMs = 1000;
    f.engines.failPage(FakeEngine::Google, u"鲜花"_s, 1, late);

    ProgressWindow dialog(*f.run, f.sites(), f.profiles);
    QStringList seen;
    bool waitingClosedByRun = false;
    QTimer watcher;
    watcher.setInterval(20);
    // Checks the active modal widget every 20 ms. A box that is still open on a later tick has the
    // same text as the last entry and is skipped, so each box is recorded once.
    connect(&watcher, &QTimer::timeout, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || (!seen.isEmpty() && seen.last() == box->text()))
            return;
        seen.append(box->text());
        if (box->text() == Done) {
            // The watcher never clicks the waiting box, so reaching Done with exactly PleaseWait
            // before it means the run itself closed the waiting message.
            waitingClosedByRun = seen.size() == 2 && seen.first() == PleaseWait;
            box->button(QMessageBox::Ok)->click();
        } else if (box->text() != PleaseWait) {
            box->button(QMessageBox::Ok)->click(); // unexpected: record it and move on
        }
    });
    watcher.start();

    dialog.show();
    QTRY_COMPARE(f.run->RunTotal(), 2);
    // reject is posted rather than called, so its blocking message box opens inside the event loop
    // that QTRY_VERIFY_WITH_TIMEOUT spins, within its time limit.
    QTimer::singleShot(0, &dialog, [&dialog] { dialog.reject(); });
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), 8000);
    QCOMPARE(seen, (QStringList{PleaseWait, Done}));
    QVERIFY(waitingClosedByRun);
    // The earlier reject is refused and leaves no mark, so the dialog still ends accepted when the
    // run completes.
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void TestRankingRun::gridShowsTheRunAfterTheDialogCloses()
{
    FakeSearchEngine engines;
    QVERIFY(engines.start());
    // The database and the context's clock share one fixed day, so the row the run writes is the
    // day the grid then reads.
    TestDatabase db(QDate(2026, 12, 8));
    QVERIFY(!db.addCurrentSite(u"花店"_s, Domain, {u"鲜花"_s, u"玫瑰"_s}).isEmpty());
    engines.placeLink(FakeEngine::Google, u"鲜花"_s, 7, Link);
    engines.placeLink(FakeEngine::Baidu, u"鲜花"_s, 2, Link);
    engines.placeLink(FakeEngine::Google, u"玫瑰"_s, 11, Link);

    AppContext context(db.path(), std::make_unique<FixedClock>(QDate(2026, 12, 8)), engines.profiles(3000));
    MainWindow window(context.database());
    QVERIFY(context.startUp(window));
    MainWindowCommands commands(context, window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The grid is checked only after it has fetched everything, so the two header rows are all
    // there is before the run.
    QTRY_VERIFY(!window.rankingGridModel()->canFetchMore({}));
    QCOMPARE(window.rankingGridModel()->rowCount(), 2); // headers only

    window.onToolbarItemClicked(MainWindow::RankItem); // modal until the run is done

    // Only the completion message appears: the run on the chosen current site asked nothing else
    // of the user.
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::shown().at(0).text, Done);
    const RankingGridModel* grid = window.rankingGridModel();
    // The grid reads the day's row once the event loop runs again.
    QTRY_COMPARE(grid->rowCount(), 3);
    // A date column, then Google and Baidu for each keyword in turn: 鲜花 at 7 and 2, then 玫瑰 at 11
    // on Google and "100+" on Baidu.
    QCOMPARE(grid->columnCount(), 5);
    auto cell = [grid](int row, int column) { return grid->index(row, column).data().toString(); };
    QCOMPARE(cell(2, 0), u"2026-12-8"_s);
    QCOMPARE(cell(2, 1), u"7"_s);
    QCOMPARE(cell(2, 2), u"2"_s);
    QCOMPARE(cell(2, 3), u"11"_s);
    QCOMPARE(cell(2, 4), u"100+"_s);
}

void TestRankingRun::noCurrentSiteAsksForOne()
{
    FakeSearchEngine engines;
    QVERIFY(engines.start());
    TestDatabase db;
    db.addSite(u"花店"_s, Domain, {u"鲜花"_s}); // stored, but nobody chose it

    AppContext context(db.path(), std::make_unique<FixedClock>(QDate(2026, 12, 8)), engines.profiles(3000));
    MainWindow window(context.database());
    QVERIFY(context.startUp(window));
    MainWindowCommands commands(context, window);

    window.onToolbarItemClicked(MainWindow::RankItem);
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::shown().at(0).text, u"请先在“选择”菜单里选择一个当前网站。"_s);
    QCOMPARE(MessageBox::shown().at(0).title, u"温馨提示"_s);
    QVERIFY(engines.queries().isEmpty());
    // No run object is created when the command stops before starting.
    QVERIFY(!context.lastRun());
}

void TestRankingRun::engineThatCannotBeReachedIsGivenUp()
{
    RunFixture f;
    const QStringList keywords{u"鲜花"_s, u"玫瑰"_s, u"百合"_s};
    f.addSite(keywords);
    for (const QString& keyword : keywords)
        f.engines.placeLink(FakeEngine::Baidu, keyword, 1, Link);
    // A port nobody listens on: every connection to "Google" is refused.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    f.profiles[0].request.urlTemplate = u"http://127.0.0.1:%1/search?q={q}"_s.arg(closed.serverPort());
    // Closing the server frees the port, so connections to it are refused for as long as nothing
    // else takes it.
    closed.close();

    // No dialog: the run itself gives up on what it cannot reach.
    QSignalSpy finished(f.run.get(), &RankingRun::finished);
    // Without a dialog the run is started directly, and finished is the only sign that it has
    // ended.
    f.run->start(f.sites(), f.profiles);
    QVERIFY(finished.wait(5000));

    const QList<TaskResult> failures = f.run->summary().failures();
    // One failure per keyword, all of them Google's, while Baidu's three tasks are unaffected and
    // all find the link.
    QCOMPARE(failures.size(), 3);
    for (const TaskResult& failure : failures)
        QCOMPARE(failure.engineKey, u"google"_s);
    QCOMPARE(f.run->summary().countOf(u"baidu"_s, Outcome::Kind::Found), 3);
}

void TestRankingRun::queuedTasksOfAnUnreachableEngineAreGivenUp()
{
    RunFixture f;
    QStringList keywords;
    for (int i = 1; i <= 12; ++i)
        keywords.append(u"关键词%1"_s.arg(i));
    f.addSite(keywords);
    // One task at a time against an address where nobody answers: the others wait their turn.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const quint16 deadPort = closed.serverPort();
    closed.close();
    // With one request at a time, the other eleven Google tasks are still queued when the first
    // one fails.
    f.profiles[0].pacing.concurrency = 1;
    f.profiles[0].request.urlTemplate = u"http://127.0.0.1:%1/search?q={q}&start={offset}"_s.arg(deadPort);
    f.profiles.removeLast(); // Google alone

    QSignalSpy finished(f.run.get(), &RankingRun::finished);
    f.run->start(f.sites(), f.profiles);
    QVERIFY(finished.wait(5000));

    // The first task found no connection; the eleven behind it were never sent.
    const RunSummary& summary = f.run->summary();
    QCOMPARE(summary.results.size(), 12);
    QCOMPARE(summary.results.at(0).outcome.kind, Outcome::Kind::NetworkError);
    // The queued tasks are marked NotRun with EngineUnreachable, which keeps them apart from the
    // first task's own NetworkError.
    for (qsizetype i = 1; i < 12; ++i) {
        QCOMPARE(summary.results.at(i).outcome.kind, Outcome::Kind::NotRun);
        QCOMPARE(summary.results.at(i).outcome.reason, Outcome::Reason::EngineUnreachable);
    }
}

void TestRankingRun::onlyTheListedTasksAreAsked()
{
    RunFixture f;
    const KeywordList keywords = f.addSite({u"鲜花"_s, u"玫瑰"_s, u"百合"_s});
    for (EngineProfile& profile : f.profiles)
        profile.request.maxPages = 2;
    f.engines.placeLink(FakeEngine::Baidu, u"鲜花"_s, 4, Link);
    f.engines.placeLink(FakeEngine::Google, u"玫瑰"_s, 12, Link);
    f.engines.placeLink(FakeEngine::Google, u"百合"_s, 1, Link);
    QList<RunSite> sites = f.sites();
    // 鲜花 on Baidu only, 百合 on Google only, 玫瑰 on both.
    sites[0].onlyOn = {{keywords.at(0).id, {u"baidu"_s}}, {keywords.at(2).id, {u"google"_s}}};

    QSignalSpy finished(f.run.get(), &RankingRun::finished);
    // start returns the number of tasks: one for 鲜花, two for 玫瑰 and one for 百合, so 4.
    QCOMPARE(f.run->start(sites, f.profiles), 4);
    QVERIFY(finished.wait(5000));

    QStringList asked;
    for (const FakeSearchEngine::Query& query : f.engines.queries()) {
        const QString task =
            (query.engine == FakeEngine::Google ? u"google "_s : u"baidu "_s) + query.keyword;
        if (!asked.contains(task))
            asked.append(task);
    }
    asked.sort();
    QCOMPARE(asked, (QStringList{u"baidu 玫瑰"_s, u"baidu 鲜花"_s, u"google 玫瑰"_s, u"google 百合"_s}));
    // An engine left out for a keyword gets no query and no stored position.
    QCOMPARE(f.db.database().GetTodayGooglePosition(keywords.at(0).id), QString());
    QCOMPARE(f.db.database().GetTodayBaiduPosition(keywords.at(2).id), QString());

    // Each engine's counts, as the progress window shows them.
    const QList<EngineProgress>& engines = f.run->engineProgress();
    QCOMPARE(engines.size(), 2);
    QCOMPARE(engines.at(0).engineKey, u"google"_s);
    // Google's tasks are 玫瑰 and 百合, and both are found: 玫瑰 at 12 on page 2 and 百合 at 1 on page 1.
    QCOMPARE(engines.at(0).total, 2);
    QCOMPARE(engines.at(0).found, 2);
    QCOMPARE(engines.at(0).pagesOfPositions, 3); // page 2 for 玫瑰, page 1 for 百合
    QCOMPARE(engines.at(1).total, 2);
    QCOMPARE(engines.at(1).found, 1);
    QCOMPARE(engines.at(1).notFound, 1);
    // failed() is derived from the other counts and has no field of its own, so it is called here
    // rather than read.
    QCOMPARE(engines.at(1).failed(), 0);
    QCOMPARE(engines.at(1).pagesOfPositions, 3); // page 1 for 鲜花, both pages for 玫瑰
}

// QTEST_MAIN creates a full QApplication, which the widget-based tests here need.
QTEST_MAIN(TestRankingRun)
#include "tst_ranking_run.moc"
