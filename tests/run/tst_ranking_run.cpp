#include "AppContext.h"
#include "FakeSearchEngine.h"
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
#include <QTcpServer>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

const QString Domain = u"www.flowers.example"_s;
const QString Link = u"http://www.flowers.example/shop.html"_s;
const QString Done = u"操作完成。请点击确定继续。"_s;
const QString PleaseWait = u"请耐心等待任务完成，然后才能进行进一步操作。"_s;

// A ranking run against local fake engines on a temporary database.
struct RunFixture
{
    FakeSearchEngine engines;
    TestDatabase db;
    EngineSettings settings;
    RunCounters counters;
    QNetworkAccessManager network;
    BaiduQueryList baiduQueries;
    GoogleQueryList googleQueries;

    explicit RunFixture(int timeoutMs = 3000)
    {
        if (!engines.start())
            qFatal("fake engines did not start");
        settings = engines.settings(timeoutMs);
    }

    QueryContext context() { return {db.database(), counters, settings, network}; }

    KeywordList addSite(const QStringList& keywords)
    {
        return db.addCurrentSite(u"花店"_s, Domain, keywords);
    }

    QStringList shownTexts() const
    {
        QStringList texts;
        for (const MessageBox::Shown& shown : MessageBox::shown())
            texts.append(shown.text);
        return texts;
    }
};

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
    void engineThatCannotBeReachedIsFlagged();
    void queuedRequestsOfAnUnreachableEngineAreGivenUp();
};

void TestRankingRun::percentDone_data()
{
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("done");
    QTest::addColumn<int>("percent");
    QTest::newRow("start") << 2 << 0 << 0;
    QTest::newRow("half") << 2 << 1 << 50;
    QTest::newRow("one of six is truncated") << 6 << 1 << 16;
    QTest::newRow("five of six") << 6 << 5 << 83;
    QTest::newRow("all") << 6 << 6 << 100;
}

void TestRankingRun::percentDone()
{
    QFETCH(int, total);
    QFETCH(int, done);
    QFETCH(int, percent);
    RunCounters counters;
    counters.runTotal = total;
    counters.runDone = done;
    QCOMPARE(RankingRun::PercentDone(counters), percent);
    QCOMPARE(RankingRun::IsComplete(counters), done == total);
}

void TestRankingRun::oneKeywordMovesTheBarThroughHalfway()
{
    RunFixture f;
    const KeywordList keywords = f.addSite({u"鲜花"_s});
    f.engines.placeLink(SearchEngine::Google, u"鲜花"_s, 1, Link);
    // Baidu answers its first page late, so the bar has to show the finished Google task alone.
    FakeHttpServer::Response late = FakeHttpServer::Response::text(
        FakeSearchEngine::baiduPage(u"鲜花"_s, 1, {Link}), "text/html; charset=gbk");
    late.delayMs = 1500;
    f.engines.failPage(SearchEngine::Baidu, u"鲜花"_s, 1, late);

    ProgressWindow dialog(f.db.currentSite(), f.context(), f.googleQueries, f.baiduQueries);
    QCOMPARE(dialog.windowTitle(), u"进度统计窗口"_s);
    QCOMPARE(dialog.size(), QSize(428, 108));
    QProgressBar* bar = dialog.findChild<QProgressBar*>(u"进度条1"_s);
    QVERIFY(bar);
    QCOMPARE(bar->geometry(), QRect(32, 32, 368, 24));
    QCOMPARE(bar->value(), 0);
    QCOMPARE(dialog.findChild<QTimer*>(u"时钟1"_s)->interval(), 500);

    dialog.show();
    QTRY_COMPARE(f.counters.runTotal.load(), 2);
    QTRY_COMPARE(bar->value(), 50);
    QVERIFY(dialog.isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), 5000);
    QCOMPARE(bar->value(), 100);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(f.shownTexts(), QStringList{Done});
    QCOMPARE(MessageBox::shown().at(0).title, u"温馨提示"_s);
    QCOMPARE(MessageBox::shown().at(0).icon, QMessageBox::Information);
    QCOMPARE(f.db.database().GetTodayGooglePosition(keywords.at(0).id), u"1"_s);
    QCOMPARE(f.db.database().GetTodayBaiduPosition(keywords.at(0).id), u"1"_s);
}

void TestRankingRun::threeKeywordsStoreEveryPositionOnce()
{
    RunFixture f;
    const KeywordList keywords = f.addSite({u"鲜花"_s, u"玫瑰 花束"_s, u"O'Neil & Sons"_s});
    f.engines.placeLink(SearchEngine::Google, u"鲜花"_s, 13, Link);
    f.engines.placeLink(SearchEngine::Baidu, u"玫瑰 花束"_s, 25, Link);

    ProgressWindow dialog(f.db.currentSite(), f.context(), f.googleQueries, f.baiduQueries);
    dialog.show();
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), 10000);

    QCOMPARE(f.counters.runTotal.load(), 6);
    QCOMPARE(f.counters.runDone.load(), 6);
    QCOMPARE(f.googleQueries.size(), 3u);
    QCOMPARE(f.baiduQueries.size(), 3u);
    RankDatabase& database = f.db.database();
    QCOMPARE(database.GetTodayGooglePosition(keywords.at(0).id), u"13"_s);
    QCOMPARE(database.GetTodayBaiduPosition(keywords.at(0).id), u"100+"_s);
    QCOMPARE(database.GetTodayGooglePosition(keywords.at(1).id), u"100+"_s);
    QCOMPARE(database.GetTodayBaiduPosition(keywords.at(1).id), u"25"_s);
    QCOMPARE(database.GetTodayGooglePosition(keywords.at(2).id), u"100+"_s);
    QCOMPARE(f.shownTexts(), QStringList{Done});
    // The keyword that is nowhere was looked for on all ten pages of each engine.
    int pagesForThird = 0;
    for (const FakeSearchEngine::Query& query : f.engines.queries())
        pagesForThird += query.keyword == u"O'Neil & Sons"_s ? 1 : 0;
    QCOMPARE(pagesForThird, 20);

    // The query objects outlive the dialog; once they are gone, no callback is referenced.
    f.googleQueries.clear();
    f.baiduQueries.clear();
    QCOMPARE(f.counters.callbackRefCount.load(), 0);
}

void TestRankingRun::secondRunOnTheSameDayOverwrites()
{
    RunFixture f;
    const qint64 id = f.addSite({u"鲜花"_s}).at(0).id;
    f.engines.placeLink(SearchEngine::Google, u"鲜花"_s, 3, Link);
    f.engines.placeLink(SearchEngine::Baidu, u"鲜花"_s, 4, Link);
    {
        ProgressWindow dialog(f.db.currentSite(), f.context(), f.googleQueries, f.baiduQueries);
        dialog.show();
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), 5000);
    }
    QCOMPARE(f.db.database().GetTodayGooglePosition(id), u"3"_s);

    f.engines.placeLink(SearchEngine::Google, u"鲜花"_s, 1, Link);
    {
        ProgressWindow dialog(f.db.currentSite(), f.context(), f.googleQueries, f.baiduQueries);
        dialog.show();
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), 5000);
    }
    QCOMPARE(f.db.database().GetTodayGooglePosition(id), u"1"_s);
    QCOMPARE(f.db.database().GetTodayBaiduPosition(id), u"4"_s);
    Statement count(f.db.connection(), u"SELECT count(*) FROM t_order"_s);
    QVERIFY(count.step());
    QCOMPARE(count.int64(0), 1);
    QCOMPARE(f.shownTexts(), (QStringList{Done, Done}));
}

void TestRankingRun::closingIsRefusedUntilTheRunIsDone()
{
    RunFixture f;
    const qint64 id = f.addSite({u"鲜花"_s}).at(0).id;
    FakeHttpServer::Response late =
        FakeHttpServer::Response::text(FakeSearchEngine::googlePage(u"鲜花"_s, 1, {Link}));
    late.delayMs = 1200;
    f.engines.failPage(SearchEngine::Google, u"鲜花"_s, 1, late);

    ProgressWindow dialog(f.db.currentSite(), f.context(), f.googleQueries, f.baiduQueries);
    dialog.show();
    QTRY_COMPARE(f.counters.runTotal.load(), 2);

    // Esc, the window's close button and a plain reject all ask the same question.
    QTest::keyClick(&dialog, Qt::Key_Escape);
    dialog.close();
    dialog.reject();
    QVERIFY(dialog.isVisible());
    QCOMPARE(f.shownTexts(), (QStringList{PleaseWait, PleaseWait, PleaseWait}));
    QCOMPARE(MessageBox::shown().at(0).title, u"温馨提示"_s);

    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), 5000);
    QCOMPARE(f.shownTexts().last(), Done);
    QCOMPARE(f.db.database().GetTodayGooglePosition(id), u"1"_s);
}

void TestRankingRun::stalledEngineEndsByTimeOutAndIsReported()
{
    RunFixture f(300);
    const qint64 id = f.addSite({u"鲜花"_s}).at(0).id;
    f.engines.placeLink(SearchEngine::Google, u"鲜花"_s, 2, Link);
    f.engines.failPage(SearchEngine::Baidu, u"鲜花"_s, 1, delayed(5000));

    ProgressWindow dialog(f.db.currentSite(), f.context(), f.googleQueries, f.baiduQueries);
    dialog.show();
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), 5000);

    QCOMPARE(f.counters.runDone.load(), 2);
    QCOMPARE(f.shownTexts(), QStringList{Done + u"\n其中 1 项查询失败（网络错误或超时），未记录排名。"_s});
    const QString details = MessageBox::shown().at(0).details;
    QVERIFY2(details.contains(u"百度"_s) && details.contains(u"鲜花"_s) && details.contains(u"第 1 页"_s),
             qPrintable(details));
    QCOMPARE(f.db.database().GetTodayGooglePosition(id), u"2"_s);
    QCOMPARE(f.db.database().GetTodayBaiduPosition(id), QString());
}

void TestRankingRun::siteWithoutKeywordsRequestsNothing()
{
    RunFixture f;
    QVERIFY(f.addSite({}).isEmpty());
    QCOMPARE(f.db.currentSite().domain, Domain);

    ProgressWindow dialog(f.db.currentSite(), f.context(), f.googleQueries, f.baiduQueries);
    dialog.show();
    QTRY_VERIFY(!dialog.isVisible());
    QCOMPARE(f.shownTexts(), QStringList{u"本站今日的数据已经统计过了。请点击饿确定关闭。"_s});
    QVERIFY(!dialog.pollTimer()->isActive());
    QVERIFY(f.engines.queries().isEmpty());
    QCOMPARE(f.counters.runTotal.load(), 0);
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
    f.engines.failPage(SearchEngine::Google, u"鲜花"_s, 1, late);

    ProgressWindow dialog(f.db.currentSite(), f.context(), f.googleQueries, f.baiduQueries);
    QStringList seen;
    bool waitingClosedByRun = false;
    QTimer watcher;
    watcher.setInterval(20);
    connect(&watcher, &QTimer::timeout, this, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || (!seen.isEmpty() && seen.last() == box->text()))
            return;
        seen.append(box->text());
        if (box->text() == Done) {
            waitingClosedByRun = seen.size() == 2 && seen.first() == PleaseWait;
            box->button(QMessageBox::Ok)->click();
        } else if (box->text() != PleaseWait) {
            box->button(QMessageBox::Ok)->click(); // unexpected: record it and move on
        }
    });
    watcher.start();

    dialog.show();
    QTRY_COMPARE(f.counters.runTotal.load(), 2);
    QTimer::singleShot(0, &dialog, [&dialog] { dialog.reject(); });
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), 8000);
    QCOMPARE(seen, (QStringList{PleaseWait, Done}));
    QVERIFY(waitingClosedByRun);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void TestRankingRun::gridShowsTheRunAfterTheDialogCloses()
{
    FakeSearchEngine engines;
    QVERIFY(engines.start());
    TestDatabase db(QDate(2026, 12, 8));
    QVERIFY(!db.addCurrentSite(u"花店"_s, Domain, {u"鲜花"_s, u"玫瑰"_s}).isEmpty());
    engines.placeLink(SearchEngine::Google, u"鲜花"_s, 7, Link);
    engines.placeLink(SearchEngine::Baidu, u"鲜花"_s, 2, Link);
    engines.placeLink(SearchEngine::Google, u"玫瑰"_s, 11, Link);

    AppContext context(db.path(), std::make_unique<FixedClock>(QDate(2026, 12, 8)), engines.settings(3000));
    MainWindow window(context.database());
    QVERIFY(context.startUp(window));
    MainWindowCommands commands(context, window);
    QCOMPARE(window.rankingGridModel()->rowCount(), 2); // headers only

    window.onToolbarItemClicked(MainWindow::RankItem); // modal until the run is done

    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::shown().at(0).text, Done);
    const RankingGridModel* grid = window.rankingGridModel();
    QCOMPARE(grid->rowCount(), 3);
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

    AppContext context(db.path(), std::make_unique<FixedClock>(QDate(2026, 12, 8)), engines.settings(3000));
    MainWindow window(context.database());
    QVERIFY(context.startUp(window));
    MainWindowCommands commands(context, window);

    window.onToolbarItemClicked(MainWindow::RankItem);
    QCOMPARE(MessageBox::shown().size(), 1);
    QCOMPARE(MessageBox::shown().at(0).text, u"请先在“选择”菜单里选择一个当前网站。"_s);
    QCOMPARE(MessageBox::shown().at(0).title, u"温馨提示"_s);
    QVERIFY(engines.queries().isEmpty());
    QVERIFY(context.googleQueries().empty());
}

void TestRankingRun::engineThatCannotBeReachedIsFlagged()
{
    RunFixture f;
    const QStringList keywords{u"鲜花"_s, u"玫瑰"_s, u"百合"_s};
    f.addSite(keywords);
    // A port nobody listens on: every connection to "Google" is refused.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    f.settings.googleBaseUrl = u"http://127.0.0.1:%1"_s.arg(closed.serverPort());
    closed.close();

    ProgressWindow dialog(f.db.currentSite(), f.context(), f.googleQueries, f.baiduQueries);
    dialog.show();
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.isVisible(), 5000);

    QVERIFY(f.counters.isUnreachable(SearchEngine::Google));
    QVERIFY(!f.counters.isUnreachable(SearchEngine::Baidu));
    const QList<QueryFailure> failures = RankingRun::Failures(f.googleQueries, f.baiduQueries);
    QCOMPARE(failures.size(), 3);
    for (const QueryFailure& failure : failures)
        QCOMPARE(failure.engine, SearchEngine::Google);
    QCOMPARE(f.shownTexts(), QStringList{Done + u"\n其中 3 项查询失败（网络错误或超时），未记录排名。"_s});
}

void TestRankingRun::queuedRequestsOfAnUnreachableEngineAreGivenUp()
{
    RunFixture f;
    QStringList keywords;
    for (int i = 1; i <= 12; ++i)
        keywords.append(u"关键词%1"_s.arg(i));
    f.addSite(keywords);
    // Google answers slowly, so its requests hold Qt's few connections and the rest queue.
    for (const QString& keyword : std::as_const(keywords)) {
        FakeHttpServer::Response slow =
            FakeHttpServer::Response::text(FakeSearchEngine::googlePage(keyword, 1, {Link}));
        slow.delayMs = 1500;
        f.engines.failPage(SearchEngine::Google, keyword, 1, slow);
    }
    for (const QString& keyword : std::as_const(keywords))
        f.engines.placeLink(SearchEngine::Baidu, keyword, 1, Link);
    RankingRun::Start(f.db.currentSite(), f.context(), f.googleQueries, f.baiduQueries);
    // Qt talks to one host over six connections: once requests arrive, most still queue.
    QTRY_VERIFY_WITH_TIMEOUT(!f.engines.queries(SearchEngine::Google).isEmpty(), 5000);

    // As if one of Google's requests had found no connection.
    f.counters.engineUnreachable(SearchEngine::Google) = true;
    RankingRun::AbandonUnreachable(f.counters, f.googleQueries, f.baiduQueries);

    int givenUp = 0;
    for (const auto& query : f.googleQueries) {
        if (query->failure()) {
            QCOMPARE(query->failure()->reason, u"无法连接Google，本次统计不再等待它"_s);
            ++givenUp;
        }
    }
    QVERIFY2(givenUp > 0 && givenUp < 12, qPrintable(QString::number(givenUp)));
    // The requests already on their way are answered and counted as usual.
    QTRY_COMPARE_WITH_TIMEOUT(f.counters.runDone.load(), 24, 8000);
    int stored = 0;
    for (const auto& query : f.googleQueries)
        stored += query->position() == 1 ? 1 : 0;
    QCOMPARE(stored, 12 - givenUp);
    for (const auto& query : f.baiduQueries)
        QVERIFY(!query->failure());
}

QTEST_MAIN(TestRankingRun)
#include "tst_ranking_run.moc"
