#include "AppContext.h"
#include "FakeSearchEngine.h"
#include "MainWindow.h"
#include "MainWindowCommands.h"
#include "MessageBox.h"
#include "RankingGridModel.h"
#include "RunLock.h"
#include "SiteEngines.h"
#include "TestDatabase.h"

#include <QAction>
#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QDate Today(2026, 12, 8);
const QString Done = u"操作完成。请点击确定继续。"_s;
const QString RankItem = u"统计排名"_s;
const QString AllSites = u"rankAllSitesAction"_s;
const QString Retry = u"retryFailedAction"_s;

// The program's main window and its commands on a temporary database, its engines aimed at
// local fake engines that read at most two pages a keyword.
struct ProgramFixture
{
    FakeSearchEngine engines;
    TestDatabase db{Today};
    std::unique_ptr<AppContext> context;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<MainWindowCommands> commands;

    ProgramFixture()
    {
        if (!engines.start())
            qFatal("fake engines did not start");
    }

    // Starts the program on the database as it is now.
    bool start()
    {
        QList<EngineProfile> profiles = engines.profiles(3000);
        for (EngineProfile& profile : profiles)
            profile.request.maxPages = 2;
        context = std::make_unique<AppContext>(db.path(), std::make_unique<FixedClock>(Today), profiles);
        window = std::make_unique<MainWindow>(context->database());
        if (!context->startUp(*window))
            return false;
        commands = std::make_unique<MainWindowCommands>(*context, *window);
        // The grid reads its days only once the window is on screen.
        window->show();
        return QTest::qWaitForWindowExposed(window.get());
    }

    // Runs a command as the user would choose it; the run's window is modal, so this returns when
    // it has closed.
    void run(const QString& command)
    {
        if (command == RankItem) {
            window->onToolbarItemClicked(MainWindow::RankItem);
            return;
        }
        QAction* action = window->findChild<QAction*>(command);
        QVERIFY2(action, qPrintable(command));
        action->trigger();
    }

    QString google(qint64 keyword) { return db.database().GetTodayGooglePosition(keyword); }
    QString baidu(qint64 keyword) { return db.database().GetTodayBaiduPosition(keyword); }

    // "google 鲜花", once per engine and keyword asked, sorted.
    QStringList asked() const
    {
        QSet<QString> tasks;
        for (const FakeSearchEngine::Query& query : engines.queries())
            tasks.insert((query.engine == FakeEngine::Google ? u"google "_s : u"baidu "_s) + query.keyword);
        QStringList sorted(tasks.cbegin(), tasks.cend());
        sorted.sort();
        return sorted;
    }
};

// A result page whose links are these sites' pages at these positions, unrelated sites between.
QStringList pageWith(const QList<std::pair<int, QString>>& placed)
{
    QStringList links = FakeSearchEngine::unrelatedLinks(1);
    for (const auto& [position, link] : placed)
        links[position - 1] = link;
    return links;
}

} // namespace

// The window's run commands: every site at once, a retry of what failed, a second run the same
// day, and what they say when there is nothing to rank or another run is at work.
class TestRunCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        MessageBox::setTestMode(true);
        MessageBox::reset();
    }

    void allSitesRankEachSiteByItsOwnDomain();
    void retryAsksOnlyWhatHasNoPositionToday();
    void eachSiteIsRankedOnItsOwnEngines();
    void nothingToRankSaysWhy_data();
    void nothingToRankSaysWhy();
    void anotherRunKeepsTheCommandsWaiting_data();
    void anotherRunKeepsTheCommandsWaiting();
};

void TestRunCommands::allSitesRankEachSiteByItsOwnDomain()
{
    ProgramFixture f;
    const qint64 a = f.db.addSite(u"甲"_s, u"jia-flowers.cn"_s, {u"鲜花"_s, u"玫瑰"_s}, true);
    const qint64 b = f.db.addSite(u"乙"_s, u"yi-flowers.cn"_s, {u"鲜花"_s, u"百合"_s});
    const qint64 c = f.db.addSite(u"丙"_s, u"bing-flowers.cn"_s, {u"兰花"_s});
    // Two of the sites share a keyword, each at its own place on the same page.
    f.engines.setLinks(
        FakeEngine::Google, u"鲜花"_s, 1,
        pageWith({{3, u"http://www.jia-flowers.cn/"_s}, {7, u"http://yi-flowers.cn/flowers"_s}}));
    f.engines.setLinks(FakeEngine::Baidu, u"鲜花"_s, 1, pageWith({{2, u"http://yi-flowers.cn/"_s}}));
    f.engines.placeLink(FakeEngine::Google, u"玫瑰"_s, 12, u"http://jia-flowers.cn/rose"_s);
    f.engines.placeLink(FakeEngine::Baidu, u"百合"_s, 1, u"http://yi-flowers.cn/lily"_s);
    f.engines.placeLink(FakeEngine::Google, u"兰花"_s, 5, u"http://bing-flowers.cn/"_s);
    QVERIFY(f.start());

    f.run(AllSites);

    QCOMPARE(MessageBox::shownTexts(), QStringList{Done});
    QCOMPARE(f.context->lastRun()->RunTotal(), 10);
    const qint64 aFlowers = f.db.keywordId(a, u"鲜花"_s);
    const qint64 bFlowers = f.db.keywordId(b, u"鲜花"_s);
    QCOMPARE(f.google(aFlowers), u"3"_s);
    QCOMPARE(f.baidu(aFlowers), u"100+"_s);
    QCOMPARE(f.google(bFlowers), u"7"_s);
    QCOMPARE(f.baidu(bFlowers), u"2"_s);
    QCOMPARE(f.google(f.db.keywordId(a, u"玫瑰"_s)), u"12"_s);
    QCOMPARE(f.baidu(f.db.keywordId(b, u"百合"_s)), u"1"_s);
    QCOMPARE(f.google(f.db.keywordId(c, u"兰花"_s)), u"5"_s);
    QCOMPARE(f.baidu(f.db.keywordId(c, u"兰花"_s)), u"100+"_s);
    QCOMPARE(f.db.count(u"t_order"_s), 5);
    // The grid shows the current site's day afterwards.
    QTRY_COMPARE(f.window->rankingGridModel()->rowCount(), 3);
    QCOMPARE(f.window->rankingGridModel()->index(2, 1).data().toString(), u"3"_s);
}

void TestRunCommands::retryAsksOnlyWhatHasNoPositionToday()
{
    ProgramFixture f;
    const qint64 site =
        f.db.addSite(u"花店"_s, u"flowers.example"_s, {u"鲜花"_s, u"玫瑰"_s, u"百合"_s}, true);
    const qint64 flowers = f.db.keywordId(site, u"鲜花"_s);
    const qint64 roses = f.db.keywordId(site, u"玫瑰"_s);
    const qint64 lilies = f.db.keywordId(site, u"百合"_s);
    f.db.addRecord(flowers, Today, u"3"_s, u"100+"_s);
    f.db.addRecord(roses, Today, u"5"_s, QVariant()); // Baidu failed this morning
    f.db.addRecord(lilies, Today.addDays(-1), u"9"_s, u"9"_s);
    f.db.addRank(flowers, Today, u"google"_s, u"found"_s, 3);
    f.db.addRank(flowers, Today, u"baidu"_s, u"not-found"_s);
    f.db.addRank(roses, Today, u"google"_s, u"found"_s, 5);
    f.db.addRank(roses, Today, u"baidu"_s, u"network-error"_s);
    f.db.addRank(lilies, Today.addDays(-1), u"google"_s, u"found"_s, 9);
    f.db.addRank(lilies, Today.addDays(-1), u"baidu"_s, u"found"_s, 9);
    // Had 鲜花 been asked again, it would now be first.
    f.engines.placeLink(FakeEngine::Google, u"鲜花"_s, 1, u"http://flowers.example/"_s);
    f.engines.placeLink(FakeEngine::Baidu, u"玫瑰"_s, 8, u"http://flowers.example/"_s);
    f.engines.placeLink(FakeEngine::Google, u"百合"_s, 1, u"http://flowers.example/"_s);
    f.engines.placeLink(FakeEngine::Baidu, u"百合"_s, 2, u"http://flowers.example/"_s);
    QVERIFY(f.start());

    f.run(Retry);
    QCOMPARE(f.asked(), (QStringList{u"baidu 玫瑰"_s, u"baidu 百合"_s, u"google 百合"_s}));
    QCOMPARE(MessageBox::shownTexts(), QStringList{Done});
    QCOMPARE(f.google(flowers), u"3"_s);
    QCOMPARE(f.baidu(flowers), u"100+"_s);
    QCOMPARE(f.google(roses), u"5"_s);
    QCOMPARE(f.baidu(roses), u"8"_s);
    QCOMPARE(f.google(lilies), u"1"_s);
    QCOMPARE(f.baidu(lilies), u"2"_s);

    // The day is complete: another retry asks nothing.
    const qsizetype queries = f.engines.queries().size();
    f.run(Retry);
    QCOMPARE(MessageBox::shownTexts().last(),
             u"本站今天的每个关键词在每个搜索引擎上都已记录了排名，没有需要重试的项目。"_s);
    QCOMPARE(f.engines.queries().size(), queries);

    // "统计排名" still ranks everything again.
    f.run(RankItem);
    QCOMPARE(f.google(flowers), u"1"_s);
    QCOMPARE(f.asked().size(), 6);
}

void TestRunCommands::eachSiteIsRankedOnItsOwnEngines()
{
    // 花店 tracks Baidu only; 茶庄 made no choice and is ranked on the default engines.
    ProgramFixture f;
    const qint64 flowers = f.db.addSite(u"花店"_s, u"flowers.example"_s, {u"鲜花"_s}, true);
    const qint64 tea = f.db.addSite(u"茶庄"_s, u"tea.example"_s, {u"绿茶"_s});
    QVERIFY(SiteEngines::write(f.db.connection(), flowers, {u"baidu"_s}).isDone());
    f.engines.placeLink(FakeEngine::Baidu, u"鲜花"_s, 4, u"http://flowers.example/"_s);
    f.engines.placeLink(FakeEngine::Google, u"绿茶"_s, 2, u"http://tea.example/"_s);
    QVERIFY(f.start());

    // The grid shows the current site's engines only.
    QCOMPARE(f.window->rankingGridModel()->engineCount(), 1);

    f.run(AllSites);
    QCOMPARE(f.asked(), (QStringList{u"baidu 绿茶"_s, u"baidu 鲜花"_s, u"google 绿茶"_s}));
    QCOMPARE(f.baidu(f.db.keywordId(flowers, u"鲜花"_s)), u"4"_s);
    QCOMPARE(f.google(f.db.keywordId(flowers, u"鲜花"_s)), QString());
    QCOMPARE(f.google(f.db.keywordId(tea, u"绿茶"_s)), u"2"_s);
}

void TestRunCommands::nothingToRankSaysWhy_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("text");

    const QString siteHasNone =
        u"这个网站还没有关键词，没有可以统计的排名。\n请先点击工具栏上的“添加关键词”添加关键词，然后再点击“统计排名”。"_s;
    QTest::newRow("统计排名") << RankItem << siteHasNone;
    QTest::newRow("重试失败项") << Retry << siteHasNone;
    QTest::newRow("统计全部网站")
        << AllSites
        << u"还没有任何网站添加了关键词，没有可以统计的排名。\n请先选择网站，并点击工具栏上的“添加关键词”添加关键词。"_s;
}

void TestRunCommands::nothingToRankSaysWhy()
{
    QFETCH(QString, command);
    QFETCH(QString, text);

    ProgramFixture f;
    f.db.addSite(u"花店"_s, u"flowers.example"_s, {}, true);
    f.db.addSite(u"空站"_s, u"empty.example"_s);
    QVERIFY(f.start());

    f.run(command);
    QCOMPARE(MessageBox::shownTexts(), QStringList{text});
    QCOMPARE(MessageBox::shown().at(0).title, u"温馨提示"_s);
    QVERIFY(!f.context->lastRun());
    QVERIFY(f.engines.queries().isEmpty());
}

void TestRunCommands::anotherRunKeepsTheCommandsWaiting_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("统计排名") << RankItem;
    QTest::newRow("统计全部网站") << AllSites;
    QTest::newRow("重试失败项") << Retry;
}

void TestRunCommands::anotherRunKeepsTheCommandsWaiting()
{
    QFETCH(QString, command);

    ProgramFixture f;
    const qint64 site = f.db.addSite(u"花店"_s, u"flowers.example"_s, {u"鲜花"_s}, true);
    QVERIFY(f.start());

    {
        // As a command-line run would hold it.
        RunLock other(f.db.path());
        QVERIFY(other.tryLock());
        f.run(command);
        QCOMPARE(
            MessageBox::shownTexts(),
            QStringList{
                u"另一个排名统计（可能是定时运行的命令行统计）正在使用这个数据库，请等它结束后再试。"_s});
        QVERIFY(!f.context->lastRun());
        QVERIFY(f.engines.queries().isEmpty());
    }

    // Once it has ended, the command runs; the lock is let go afterwards.
    f.run(command);
    QCOMPARE(MessageBox::shownTexts().last(), Done);
    QCOMPARE(f.baidu(f.db.keywordId(site, u"鲜花"_s)), u"100+"_s);
    RunLock after(f.db.path());
    QVERIFY(after.tryLock());
}

QTEST_MAIN(TestRunCommands)
#include "tst_run_commands.moc"
