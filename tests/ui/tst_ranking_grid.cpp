/*
 * Drives the ranking grid on a TestDatabase. Sites, keywords and rank records are added, the
 * MainWindow is opened on the current site, and the RankingGridModel's cells and the
 * RankingGridView's spans, widths, marks, scrolling and keys are checked. The model holds two
 * header rows, keyword captions each spanning two engine columns and then engine names, followed
 * by one row per day with the newest first. Day rows arrive in pages through canFetchMore and
 * fetchMore, and only once the window is on screen. GridFixture follows the start-up order: load
 * the current site, refresh the grid, show the window, wait for the first read, then read every
 * page. MessageBox runs in test mode and is cleared before each test, so store notices are counted
 * in MessageBox::shown().
 */
#include "EngineProfiles.h"
#include "MainWindow.h"
#include "MessageBox.h"
#include "RankAppearance.h"
#include "RankRecords.h"
#include "RankingGridModel.h"
#include "RankingGridView.h"
#include "SchemaUpgrade.h"
#include "TestDatabase.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

using namespace Qt::StringLiterals;

namespace {

// This is the day handed to every TestDatabase as its today. The expected date texts and the
// day-before cases below are written against it.
const QDate Today(2026, 12, 8);

// The store's notices go through the message-box seam, so the tests see them in MessageBox::shown().
TestDatabase::Options uiDatabase()
{
    return {.today = Today};
}

// Returns the display text of one cell. An empty cell or an out-of-range index reads as an empty
// QString, which is how the expected rows write blank cells.
QString cell(const QAbstractItemModel* model, int row, int column)
{
    return model->index(row, column).data().toString();
}

// Collects the texts of every column of row r, caption column included, so one QCOMPARE checks a
// whole row.
QStringList row(const QAbstractItemModel* model, int r)
{
    QStringList texts;
    for (int c = 0; c < model->columnCount(); ++c)
        texts.append(cell(model, r, c));
    return texts;
}

// A check of one keyword on both engines: a position, "100+" (not found) or "x" (blocked).
void addChecks(TestDatabase& db, qint64 keyword, QDate day, const QString& google, const QString& baidu)
{
    // An empty string skips that engine and leaves it no record that day, which the cases use for
    // one-engine days.
    for (const auto& [engine, check] : {std::pair{u"google"_s, google}, std::pair{u"baidu"_s, baidu}}) {
        if (check.isEmpty())
            continue;
        // x stores a blocked record with a captcha detail, and 100+ stores a not-found record.
        // Anything else is stored as found at that number, so 100 is stored as a found position
        // that the grid then shows as 100+.
        if (check == u"x")
            db.addRank(keyword, day, engine, u"blocked"_s, {}, {}, u"captcha"_s);
        else if (check == u"100+")
            db.addRank(keyword, day, engine, u"not-found"_s);
        else
            db.addRank(keyword, day, engine, u"found"_s, check.toInt());
    }
}

// Reads every page there is, as scrolling to the end would.
void readAll(RankingGridModel* model)
{
    // Fetches until the model reports nothing more. The QVERIFY ends the test after 10000 pages if
    // canFetchMore never turns false.
    for (int page = 0; model->canFetchMore({}); ++page) {
        model->fetchMore({});
        QVERIFY(page < 10000);
    }
}

} // namespace

class RankingGridTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { MessageBox::setTestMode(true); }
    void init() { MessageBox::reset(); }

    void twoKeywordsOverThreeDays();
    void keywordColumnsFollowTheSitesOrder();
    void keywordWithoutRecords();
    void siteWithoutKeywords();
    void positionCells_data();
    void positionCells();
    void historyTakenOverFromOlderFiles();
    void refreshLeavesNothingOfThePreviousLayout();
    void historyIsReadOnceTheWindowIsOnScreen();
    void scrollingLoadsOlderDays();
    void refreshAfterARunShowsTodaysRow();
    void cellMarks_data();
    void cellMarks();
    void arrowsFollowWhenOlderDaysArrive();
    void failedReadIsReported();
    void headerRowsStayInViewWhileDaysScroll();
    void keyboardNavigationStaysOnDays();
};

// Opens the main window on the database's current site, as start-up does, and reads every day.
struct GridFixture
{
    // The window is built on the database first. LoadCurrentSite runs before RefreshRankingGrid,
    // as at start-up, so the grid is laid out for that site's keywords.
    explicit GridFixture(TestDatabase& db) : window(db.database())
    {
        db.database().LoadCurrentSite();
        window.RefreshRankingGrid();
        // The view is looked up by object name, so if that name changes the view stays null.
        // twoKeywordsOverThreeDays checks this with QVERIFY(grid.view).
        view = window.findChild<RankingGridView*>(u"高级表格1"_s);
        model = window.rankingGridModel();
        showAndReadAll(window);
    }

    // The grid reads once the window is on screen.
    static void showAndReadAll(MainWindow& window)
    {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Waits until the first read has visibly happened, in one of three ways: more pages are
        // waiting, day rows exist beyond the two header rows, or the site has no keywords and
        // there is nothing to read.
        QTRY_VERIFY(window.rankingGridModel()->canFetchMore({}) ||
                    window.rankingGridModel()->rowCount() > RankingGridModel::HeaderRowCount ||
                    window.rankingGridModel()->keywordCount() == 0);
        readAll(window.rankingGridModel());
    }

    // Declared before view and model, which are filled in from it in the constructor body.
    MainWindow window;
    RankingGridView* view = nullptr;
    RankingGridModel* model = nullptr;
};

void RankingGridTest::twoKeywordsOverThreeDays()
{
    TestDatabase db(uiDatabase());
    QVERIFY2(db.isOpen(), qPrintable(db.error()));
    const qint64 site = db.addSite(u"示例"_s, u"example.com"_s, {}, true);
    const qint64 first = db.addKeyword(site, u"英语培训"_s);
    const qint64 second = db.addKeyword(site, u"seo"_s);
    addChecks(db, first, QDate(2026, 11, 30), u"3"_s, u"12"_s);
    addChecks(db, second, QDate(2026, 11, 30), u"100+"_s, u"1"_s);
    addChecks(db, first, QDate(2026, 12, 8), u"7"_s, u"100+"_s);
    addChecks(db, second, QDate(2026, 12, 8), u"2"_s, u"5"_s);
    addChecks(db, first, QDate(2026, 12, 7), u"8"_s, u"99"_s);
    // Another site's records never show.
    const qint64 other = db.addKeyword(db.addSite(u"别的"_s, u"other.org"_s), u"seo"_s);
    addChecks(db, other, QDate(2026, 12, 1), u"1"_s, u"1"_s);

    GridFixture grid(db);
    QVERIFY(grid.view);
    const QAbstractItemModel* model = grid.model;

    // Five columns are the caption column plus two engines for each of the two keywords. Five rows
    // are the two header rows plus the three days that have records for this site.
    QCOMPARE(model->columnCount(), 5);
    QCOMPARE(model->rowCount(), 5);
    QCOMPARE(row(model, 0), (QStringList{u"关键词"_s, u"英语培训"_s, QString(), u"seo"_s, QString()}));
    QCOMPARE(row(model, 1), (QStringList{u"搜索引擎"_s, u"Google"_s, u"Baidu"_s, u"Google"_s, u"Baidu"_s}));
    // Days run newest first. The row of the day before has no record for the second keyword, so
    // both of its cells are empty.
    QCOMPARE(row(model, 2), (QStringList{u"2026-12-8"_s, u"7"_s, u"100+"_s, u"2"_s, u"5"_s}));
    QCOMPARE(row(model, 3), (QStringList{u"2026-12-7"_s, u"8"_s, u"99"_s, QString(), QString()}));
    QCOMPARE(row(model, 4), (QStringList{u"2026-11-30"_s, u"3"_s, u"12"_s, u"100+"_s, u"1"_s}));

    // Each caption is one cell over its two columns, in the grid and in the rows kept in view.
    for (QTableView* view : {static_cast<QTableView*>(grid.view), grid.view->headerRows()}) {
        QCOMPARE(view->columnSpan(0, 1), 2);
        QCOMPARE(view->columnSpan(0, 3), 2);
        QCOMPARE(view->columnSpan(0, 0), 1);
        QCOMPARE(view->columnSpan(1, 1), 1);
        // The caption column is 100 wide and each engine column is 45 wide, in both tables.
        QCOMPARE(view->columnWidth(0), 100);
        for (int column = 1; column < 5; ++column)
            QCOMPARE(view->columnWidth(column), 45);
    }
    QCOMPARE(Qt::Alignment(model->index(0, 1).data(Qt::TextAlignmentRole).toInt()), Qt::AlignCenter);
    // The second keyword's first engine is in grid column 3, after the caption column and the
    // first keyword's two. keywordAt maps column 4 back to keyword 1 and the caption column to -1.
    QCOMPARE(grid.model->column(1, 0), 3);
    QCOMPARE(grid.model->keywordAt(4), 1);
    QCOMPARE(grid.model->keywordAt(0), -1);
}

void RankingGridTest::keywordColumnsFollowTheSitesOrder()
{
    TestDatabase db(uiDatabase());
    QVERIFY2(db.isOpen(), qPrintable(db.error()));
    const qint64 site = db.addSite(u"示例"_s, u"example.com"_s, {}, true);
    const qint64 a = db.addKeyword(site, u"a"_s);
    const qint64 b = db.addKeyword(site, u"b"_s);
    addChecks(db, a, Today, u"1"_s, u"2"_s);
    addChecks(db, b, Today, u"3"_s, u"4"_s);

    MainWindow window(db.database());
    // The current site's keyword list is written directly with b before a. This shows that column
    // order follows this list, not the order in which the keywords were added.
    db.currentSite() = {site, u"示例"_s, u"example.com"_s, {{b, u"b"_s}, {a, u"a"_s}}, {}};
    window.RefreshRankingGrid();
    GridFixture::showAndReadAll(window);
    const QAbstractItemModel* model = window.rankingGridModel();
    QCOMPARE(row(model, 0), (QStringList{u"关键词"_s, u"b"_s, QString(), u"a"_s, QString()}));
    QCOMPARE(row(model, 2), (QStringList{u"2026-12-8"_s, u"3"_s, u"4"_s, u"1"_s, u"2"_s}));
}

void RankingGridTest::keywordWithoutRecords()
{
    TestDatabase db(uiDatabase());
    QVERIFY2(db.isOpen(), qPrintable(db.error()));
    const qint64 site = db.addSite(u"示例"_s, u"example.com"_s, {}, true);
    const qint64 ranked = db.addKeyword(site, u"ranked"_s);
    // This keyword has no records, yet it still gets two columns and a spanned caption. Its cells
    // stay empty on every day, which is why there are four rows and not more.
    db.addKeyword(site, u"今天新加"_s);
    addChecks(db, ranked, QDate(2026, 12, 7), u"4"_s, u"6"_s);
    addChecks(db, ranked, Today, u"5"_s, u"6"_s);

    GridFixture grid(db);
    const QAbstractItemModel* model = grid.model;
    QCOMPARE(model->columnCount(), 5);
    QCOMPARE(model->rowCount(), 4);
    QCOMPARE(row(model, 0), (QStringList{u"关键词"_s, u"ranked"_s, QString(), u"今天新加"_s, QString()}));
    QCOMPARE(row(model, 1), (QStringList{u"搜索引擎"_s, u"Google"_s, u"Baidu"_s, u"Google"_s, u"Baidu"_s}));
    QCOMPARE(row(model, 2), (QStringList{u"2026-12-8"_s, u"5"_s, u"6"_s, QString(), QString()}));
    QCOMPARE(row(model, 3), (QStringList{u"2026-12-7"_s, u"4"_s, u"6"_s, QString(), QString()}));
    QCOMPARE(grid.view->columnSpan(0, 3), 2);
}

void RankingGridTest::siteWithoutKeywords()
{
    TestDatabase db(uiDatabase());
    QVERIFY2(db.isOpen(), qPrintable(db.error()));
    db.addSite(u"空站"_s, u"empty.cn"_s, {}, true);

    GridFixture grid(db);
    // With no keywords, only the caption column and the two header rows remain, and there is no
    // page to fetch.
    QCOMPARE(grid.model->columnCount(), 1);
    QCOMPARE(grid.model->rowCount(), 2);
    QVERIFY(!grid.model->canFetchMore({}));
    QCOMPARE(cell(grid.model, 0, 0), u"关键词"_s);
    QCOMPARE(cell(grid.model, 1, 0), u"搜索引擎"_s);
    QCOMPARE(grid.view->columnWidth(0), 100);
}

void RankingGridTest::positionCells_data()
{
    QTest::addColumn<QString>("google");
    QTest::addColumn<QString>("baidu");
    QTest::addColumn<QString>("googleCell");
    QTest::addColumn<QString>("baiduCell");

    // Each row gives the stored check per engine, then the text expected in each engine's cell on
    // today's row.
    QTest::newRow("both engines") << u"7"_s << u"100+"_s << u"7"_s << u"100+"_s;
    // One engine's position stays visible while the other is missing or failed.
    QTest::newRow("Google only") << u"7"_s << QString() << u"7"_s << QString();
    QTest::newRow("Baidu only") << QString() << u"100+"_s << QString() << u"100+"_s;
    // A blocked check shows as an empty cell, not as x.
    QTest::newRow("Baidu blocked") << u"1"_s << u"x"_s << u"1"_s << QString();
    QTest::newRow("range ends") << u"1"_s << u"99"_s << u"1"_s << u"99"_s;
    // Positions of 100 and above read 100+, the same text as not found.
    QTest::newRow("100 and beyond") << u"100"_s << u"150"_s << u"100+"_s << u"100+"_s;
}

void RankingGridTest::positionCells()
{
    QFETCH(QString, google);
    QFETCH(QString, baidu);
    QFETCH(QString, googleCell);
    QFETCH(QString, baiduCell);

    TestDatabase db(uiDatabase());
    QVERIFY2(db.isOpen(), qPrintable(db.error()));
    const qint64 site = db.addSite(u"示例"_s, u"example.com"_s, {}, true);
    const qint64 keyword = db.addKeyword(site, u"关键词甲"_s);
    addChecks(db, keyword, Today, google, baidu);

    GridFixture grid(db);
    QCOMPARE(grid.model->rowCount(), 3);
    QCOMPARE(cell(grid.model, 2, 0), u"2026-12-8"_s);
    QCOMPARE(cell(grid.model, 2, 1), googleCell);
    QCOMPARE(cell(grid.model, 2, 2), baiduCell);
}

void RankingGridTest::historyTakenOverFromOlderFiles()
{
    // A file of the first versions, with what other tools left in t_order, upgraded as start-up
    // does: the grid shows what the old grid showed.
    TestDatabase::Options options = uiDatabase();
    // Schema version 0 gives the old layout. The records go in through addRecord and are moved by
    // SchemaUpgrade before the grid opens.
    options.schemaVersion = 0;
    TestDatabase db(options);
    QVERIFY2(db.isOpen(), qPrintable(db.error()));
    const qint64 site = db.addSite(u"示例"_s, u"example.com"_s, {}, true);
    const qint64 a = db.addKeyword(site, u"a"_s);
    const qint64 b = db.addKeyword(site, u"b"_s);
    // The dates are written with a time, bare, and with slashes and no padding. The timed record
    // and the bare record of the same day merge into one row. The null Baidu value gives an empty
    // cell, and 0 is shown as it was stored.
    db.addRecord(a, u"2026-12-08 15:30:00"_s, u"1"_s, u"2"_s);
    db.addRecord(b, u"2026-12-08"_s, u"3"_s, QVariant());
    db.addRecord(b, u"2026/1/5"_s, u"0"_s, u"100+"_s);
    const UpgradeResult upgrade = SchemaUpgrade(db.connection()).upgradeIfNeeded(Today);
    QVERIFY2(upgrade.status == UpgradeResult::Status::Upgraded, qPrintable(upgrade.error));

    GridFixture grid(db);
    QCOMPARE(grid.model->rowCount(), 4);
    QCOMPARE(row(grid.model, 2), (QStringList{u"2026-12-8"_s, u"1"_s, u"2"_s, u"3"_s, QString()}));
    QCOMPARE(row(grid.model, 3), (QStringList{u"2026-1-5"_s, QString(), QString(), u"0"_s, u"100+"_s}));
}

void RankingGridTest::refreshLeavesNothingOfThePreviousLayout()
{
    TestDatabase db(uiDatabase());
    QVERIFY2(db.isOpen(), qPrintable(db.error()));
    const qint64 oldSite = db.addSite(u"旧站"_s, u"old.com"_s, {}, true);
    // The old site has three keywords over four days, giving six rows and seven columns before the
    // switch.
    for (int k = 1; k <= 3; ++k) {
        const qint64 id = db.addKeyword(oldSite, u"旧词%1"_s.arg(k));
        for (int day = 1; day <= 4; ++day)
            addChecks(db, id, QDate(2026, 10, day), QString::number(10 * k + day), u"100+"_s);
    }
    const qint64 newSite = db.addSite(u"新站"_s, u"new.com"_s);
    const qint64 fresh = db.addKeyword(newSite, u"新词"_s);
    addChecks(db, fresh, Today, u"9"_s, QString());

    GridFixture grid(db);
    QCOMPARE(grid.model->rowCount(), 6);
    QCOMPARE(grid.model->columnCount(), 7);
    grid.view->setColumnWidth(5, 80);

    // The site is switched and the same model and view are refreshed and read again. Rows, spans
    // and widths must all match the new site alone.
    QVERIFY(db.database().SetCurrentSite(newSite).isDone());
    grid.window.RefreshRankingGrid();
    readAll(grid.model);

    const QAbstractItemModel* model = grid.model;
    QCOMPARE(model->rowCount(), 3);
    QCOMPARE(model->columnCount(), 3);
    QCOMPARE(row(model, 0), (QStringList{u"关键词"_s, u"新词"_s, QString()}));
    QCOMPARE(row(model, 2), (QStringList{u"2026-12-8"_s, u"9"_s, QString()}));
    for (int r = 0; r < model->rowCount(); ++r) {
        for (const QString& text : row(model, r)) {
            QVERIFY2(!text.startsWith(u"旧"_s) && !text.startsWith(u"2026-10"_s), qPrintable(text));
        }
    }
    // The spans that the old layout had at columns 3 and 5 are gone, in the grid and in its
    // header-row table alike.
    for (QTableView* view : {static_cast<QTableView*>(grid.view), grid.view->headerRows()}) {
        QCOMPARE(view->columnSpan(0, 1), 2);
        QCOMPARE(view->columnSpan(0, 3), 1);
        QCOMPARE(view->columnSpan(0, 5), 1);
        QCOMPARE(view->columnWidth(0), 100);
        QCOMPARE(view->columnWidth(1), 45);
    }
    // The grid hides its own two header rows, because the separate header-row table shows them.
    // The first day row stays visible.
    QVERIFY(grid.view->isRowHidden(0));
    QVERIFY(grid.view->isRowHidden(1));
    QVERIFY(!grid.view->isRowHidden(2));
}

void RankingGridTest::historyIsReadOnceTheWindowIsOnScreen()
{
    TestDatabase db(uiDatabase());
    QVERIFY2(db.isOpen(), qPrintable(db.error()));
    const qint64 site = db.addSite(u"示例"_s, u"example.com"_s, {}, true);
    const qint64 keyword = db.addKeyword(site, u"a"_s);
    addChecks(db, keyword, Today, u"1"_s, u"2"_s);
    QVERIFY(db.database().LoadCurrentSite());

    // As at start-up: the grid is laid out before the window is shown.
    MainWindow window(db.database());
    window.RefreshRankingGrid();
    RankingGridModel* model = window.rankingGridModel();
    // While the window is hidden, the refresh lays out only the two header rows, with captions and
    // engine names.
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(model->columnCount(), 3);
    QCOMPARE(row(model, 1), (QStringList{u"搜索引擎"_s, u"Google"_s, u"Baidu"_s}));
    // Not one day is read while the window is not on screen, whoever asks.
    QCoreApplication::processEvents();
    // canFetchMore stays false and an explicit fetchMore adds no rows until the window is shown.
    QVERIFY(!model->canFetchMore({}));
    model->fetchMore({});
    QCOMPARE(model->rowCount(), 2);

    // On screen, the first page follows by itself.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(model->rowCount(), 3);
    QCOMPARE(row(model, 2), (QStringList{u"2026-12-8"_s, u"1"_s, u"2"_s}));

    // Later refreshes read at once, with the next turn of the event loop.
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    window.RefreshRankingGrid();
    QCOMPARE(model->rowCount(), 2);
    QTRY_COMPARE(model->rowCount(), 3);
    QCOMPARE(inserted.size(), 1);
}

void RankingGridTest::scrollingLoadsOlderDays()
{
    TestDatabase db(uiDatabase());
    QVERIFY2(db.isOpen(), qPrintable(db.error()));
    const qint64 site = db.addSite(u"示例"_s, u"example.com"_s, {}, true);
    for (int k = 0; k < 3; ++k) {
        const qint64 id = db.addKeyword(site, u"关键词%1"_s.arg(k));
        // A recursive CTE inserts 300 consecutive days of found Google records, counting back from
        // today, for each of three keywords. Positions cycle from 1 to 100, so i = 299 gives 299 %
        // 100 + 1 = 100.
        db.exec(u"WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 299) "
                u"INSERT INTO t_rank(key_id, \"date\", engine, outcome, position) "
                u"SELECT ?, date('2026-12-08', '-' || i || ' days'), 'google', 'found', i % 100 + 1 FROM n"_s,
                {id});
    }
    QVERIFY(db.database().LoadCurrentSite());

    MainWindow window(db.database());
    RankingGridModel* model = window.rankingGridModel();
    // Ten days a page: three records a day.
    model->setPageLimits({.records = 30});
    window.RefreshRankingGrid();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    RankingGridView* view = window.rankingGrid();

    // What fills the view is read, not the whole history.
    QTRY_VERIFY(model->rowCount() > 2);
    const int firstRows = model->rowCount();
    // A total below 302 rows, which would be two header rows plus 300 days, shows that only part
    // of the history was read.
    QVERIFY2(firstRows < 302, qPrintable(QString::number(firstRows)));
    QVERIFY(model->canFetchMore({}));
    QCOMPARE(cell(model, 2, 0), u"2026-12-8"_s);

    // Scrolling to the end reads older days until there are none.
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    // Makes up to 100 scrolls to the bottom. Each one lets the event loop fetch the next page the
    // view asks for.
    for (int attempt = 0; model->canFetchMore({}) && attempt < 100; ++attempt) {
        view->scrollToBottom();
        QCoreApplication::processEvents();
    }
    QVERIFY(!model->canFetchMore({}));
    QVERIFY(inserted.size() >= 2);
    QCOMPARE(model->rowCount(), 302);
    // The last row is the oldest day, 299 days back.
    QCOMPARE(cell(model, 301, 0), QDate(2026, 12, 8).addDays(-299).toString(u"yyyy-M-d"_s));
    // Found at 100 that day, which reads "100+".
    QCOMPARE(cell(model, 301, 1), u"100+"_s);
    // The days stay in order across pages.
    for (int r = 3; r < model->rowCount(); ++r)
        QCOMPARE(cell(model, r, 0), Today.addDays(2 - r).toString(u"yyyy-M-d"_s));
}

void RankingGridTest::refreshAfterARunShowsTodaysRow()
{
    TestDatabase db(uiDatabase());
    QVERIFY2(db.isOpen(), qPrintable(db.error()));
    const qint64 site = db.addSite(u"示例"_s, u"example.com"_s, {}, true);
    const qint64 keyword = db.addKeyword(site, u"鲜花"_s);
    addChecks(db, keyword, Today.addDays(-1), u"8"_s, u"100+"_s);
    QVERIFY(db.database().LoadCurrentSite());

    MainWindow window(db.database());
    window.RefreshRankingGrid();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    RankingGridModel* model = window.rankingGridModel();
    QTRY_COMPARE(model->rowCount(), 3);
    QCOMPARE(cell(model, 2, 0), u"2026-12-7"_s);

    // A run stores today's checks the way RunRecorder does, then the window refreshes.
    RankRecords records(db.connection());
    // The records are saved through RankRecords: found at 5 on Google and blocked by captcha on
    // Baidu, both today.
    QCOMPARE(records
                 .save(keyword, u"google"_s, Today,
                       {.outcome = RankOutcome::Found, .position = 5, .url = u"https://example.com/花"_s})
                 .status,
             SaveResult::Status::Saved);
    QCOMPARE(
        records.save(keyword, u"baidu"_s, Today, {.outcome = RankOutcome::Blocked, .detail = u"captcha"_s})
            .status,
        SaveResult::Status::Saved);
    window.onToolbarItemClicked(MainWindow::RefreshItem);

    QTRY_COMPARE(model->rowCount(), 4);
    // Today's Baidu cell is empty because its check was blocked, and the previous day's row moves
    // down to row 3.
    QCOMPARE(row(model, 2), (QStringList{u"2026-12-8"_s, u"5"_s, QString()}));
    QCOMPARE(row(model, 3), (QStringList{u"2026-12-7"_s, u"8"_s, u"100+"_s}));
    // The tooltip names a rise of 3, from the previous day's 8 to today's 5.
    QVERIFY(model->index(2, 1).data(Qt::ToolTipRole).toString().contains(u"↑3"_s));
}

void RankingGridTest::cellMarks_data()
{
    // Yesterday's and today's check of one keyword on Google; today's cell is looked at.
    QTest::addColumn<QString>("yesterday");
    QTest::addColumn<QString>("today");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("band");
    QTest::addColumn<int>("change");
    QTest::addColumn<QStringList>("described");

    using Band = RankMarks::Band;
    using Kind = RankMarks::Change::Kind;
    // From 8 to 5 gives a rise of 3 in the top-10 band. The URL and the check time come from the
    // record that cellMarks stores.
    QTest::newRow("up") << u"8"_s << u"5"_s << u"5"_s << int(Band::Top10) << int(Kind::Up)
                        << QStringList{u"排名：第 5 名（↑3，上次第 8 名）"_s, u"网址：https://a.example/5"_s,
                                       u"统计时间：2026-12-8 08:00"_s, u"结果：找到"_s};
    // From 2 to 30 gives a fall of 28, in the top-100 band.
    QTest::newRow("down") << u"2"_s << u"30"_s << u"30"_s << int(Band::Top100) << int(Kind::Down)
                          << QStringList{u"排名：第 30 名（↓28，上次第 2 名）"_s};
    QTest::newRow("same") << u"1"_s << u"1"_s << u"1"_s << int(Band::Top3) << int(Kind::Same)
                          << QStringList{u"（持平，上次第 1 名）"_s};
    // A previous result of 100+ counts as new, the same as a keyword with no earlier check.
    QTest::newRow("new") << u"100+"_s << u"3"_s << u"3"_s << int(Band::Top3) << int(Kind::New)
                         << QStringList{u"（新上榜，上次 100 名以外）"_s};
    QTest::newRow("first check") << QString() << u"3"_s << u"3"_s << int(Band::Top3) << int(Kind::New)
                                 << QStringList{u"排名：第 3 名（新上榜）"_s};
    QTest::newRow("lost") << u"3"_s << u"100+"_s << u"100+"_s << int(Band::Beyond) << int(Kind::Lost)
                          << QStringList{u"排名：100 名以外（跌出100名，上次第 3 名）"_s, u"结果：未找到"_s};
    // A blocked check shows no text, takes the failed band and gets no change mark.
    QTest::newRow("blocked today") << u"3"_s << u"x"_s << QString() << int(Band::Failed) << int(Kind::None)
                                   << QStringList{u"结果：Google拦截了查询（验证码）"_s};
    QTest::newRow("not checked today") << u"3"_s << QString() << QString() << int(Band::None)
                                       << int(Kind::None) << QStringList{u"当天没有统计"_s};
}

void RankingGridTest::cellMarks()
{
    QFETCH(QString, yesterday);
    QFETCH(QString, today);
    QFETCH(QString, text);
    QFETCH(int, band);
    QFETCH(int, change);
    QFETCH(QStringList, described);

    TestDatabase db(uiDatabase());
    QVERIFY2(db.isOpen(), qPrintable(db.error()));
    const qint64 site = db.addSite(u"示例"_s, u"example.com"_s, {}, true);
    const qint64 keyword = db.addKeyword(site, u"鲜花"_s);
    addChecks(db, keyword, Today.addDays(-1), yesterday, QString());
    // Stores today's Google check. x stores a blocked record. 100+ stores a not-found record with
    // no position or URL. A number stores a found record whose URL ends in that number. All three
    // carry the check time that the tooltip shows.
    if (today == u"x") {
        db.addRank(keyword, Today, u"google"_s, u"blocked"_s, {}, {}, u"captcha"_s, u"2026-12-08T08:00:00"_s);
    } else if (!today.isEmpty()) {
        const bool found = today != u"100+";
        db.addRank(keyword, Today, u"google"_s, found ? u"found"_s : u"not-found"_s,
                   found ? QVariant(today.toInt()) : QVariant(),
                   found ? u"https://a.example/"_s + today : QString(), {}, u"2026-12-08T08:00:00"_s);
    }
    // Baidu is checked every day, so today has its row in any case.
    db.addRank(keyword, Today, u"baidu"_s, u"found"_s, 1);
    db.addRank(keyword, Today.addDays(-1), u"baidu"_s, u"found"_s, 1);

    GridFixture grid(db);
    const QModelIndex index = grid.model->index(2, 1);
    QCOMPARE(cell(grid.model, 2, 0), u"2026-12-8"_s);
    QCOMPARE(index.data().toString(), text);

    const QBrush expectedBrush = RankAppearance::background(RankMarks::Band(band));
    const QVariant brush = index.data(Qt::BackgroundRole);
    // A band with no brush must leave BackgroundRole unset rather than return an empty brush.
    QCOMPARE(brush.isValid(), expectedBrush.style() != Qt::NoBrush);
    if (brush.isValid())
        QCOMPARE(brush.value<QBrush>().color(), expectedBrush.color());

    const QIcon expectedIcon = RankAppearance::changeIcon(RankMarks::Change::Kind(change));
    const QVariant icon = index.data(Qt::DecorationRole);
    QCOMPARE(icon.isValid(), !expectedIcon.isNull());
    if (icon.isValid())
        QCOMPARE(icon.value<QIcon>().cacheKey(), expectedIcon.cacheKey());

    const QString tip = index.data(Qt::ToolTipRole).toString();
    // The tooltip opens with keyword, engine and day on its own line, followed by the parts listed
    // for the row.
    QVERIFY2(tip.startsWith(u"鲜花 · Google · 2026-12-8\n"_s), qPrintable(tip));
    for (const QString& part : described)
        QVERIFY2(tip.contains(part), qPrintable(tip));
    // A screen reader hears what the tooltip says.
    QCOMPARE(index.data(Qt::AccessibleDescriptionRole).toString(), tip);
}

void RankingGridTest::arrowsFollowWhenOlderDaysArrive()
{
    TestDatabase db(uiDatabase());
    QVERIFY2(db.isOpen(), qPrintable(db.error()));
    const qint64 site = db.addSite(u"示例"_s, u"example.com"_s, {}, true);
    const qint64 keyword = db.addKeyword(site, u"鲜花"_s);
    addChecks(db, keyword, Today, u"4"_s, u"9"_s);
    addChecks(db, keyword, Today.addDays(-1), u"6"_s, u"9"_s);

    // The model alone, one day a page, and no look-ups: what a slow page would leave to the next.
    RankingGridModel model;
    // With records set to 1 and a zero lookup time, each fetchMore brings in a single day and does
    // no look-up of older days.
    model.setPageLimits({.records = 1, .lookupMilliseconds = 0});
    model.showSite(db.connection(), site, {{keyword, u"鲜花"_s}},
                   {EngineLabel::of((*EngineProfiles::builtIn().find(u"google-2010"_s))),
                    EngineLabel::of((*EngineProfiles::builtIn().find(u"baidu-2010"_s)))});
    model.fetchMore({});
    // The first page holds today only, which is the two header rows plus one.
    QCOMPARE(model.rowCount(), 3);
    // Yesterday is not read yet: no arrow, no word about a change.
    QVERIFY(!model.index(2, 1).data(Qt::DecorationRole).isValid());
    QVERIFY(!model.index(2, 1).data(Qt::ToolTipRole).toString().contains(u"上次"_s));

    // Reading the previous day must also update today's row, because today's change marks are
    // worked out against it.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.fetchMore({});
    QCOMPARE(model.rowCount(), 4);
    // The views hear that today's row has its arrows now.
    QCOMPARE(changed.size(), 1);
    const QModelIndex first = changed.at(0).at(0).toModelIndex();
    const QModelIndex last = changed.at(0).at(1).toModelIndex();
    // The changed range covers row 2 and both engine columns, 1 and 2, and it names
    // DecorationRole.
    QVERIFY(first.row() <= 2 && last.row() >= 2 && first.column() <= 1 && last.column() >= 2);
    QVERIFY(changed.at(0).at(2).value<QList<int>>().contains(Qt::DecorationRole));
    QCOMPARE(model.index(2, 1).data(Qt::DecorationRole).value<QIcon>().cacheKey(),
             RankAppearance::changeIcon(RankMarks::Change::Kind::Up).cacheKey());
    // Baidu went from 9 to 9, so its tooltip reports no change.
    QVERIFY(model.index(2, 2).data(Qt::ToolTipRole).toString().contains(u"持平"_s));
}

void RankingGridTest::failedReadIsReported()
{
    TestDatabase db(uiDatabase());
    QVERIFY2(db.isOpen(), qPrintable(db.error()));
    const qint64 site = db.addSite(u"示例"_s, u"example.com"_s, {}, true);
    db.addKeyword(site, u"a"_s);
    QVERIFY(db.database().LoadCurrentSite());
    // Renaming t_rank makes the history read fail, while the keywords still load.
    db.exec(u"ALTER TABLE t_rank RENAME TO t_rank_elsewhere"_s);

    MainWindow window(db.database());
    window.RefreshRankingGrid();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Exactly one message appears, naming the failed read and the table. The model then offers no
    // more pages and keeps only the header rows.
    QTRY_COMPARE(MessageBox::shown().size(), 1);
    QVERIFY(MessageBox::shown().constFirst().text.startsWith(u"排名历史读取失败"_s));
    QVERIFY(MessageBox::shown().constFirst().text.contains(u"t_rank"_s));
    QVERIFY(!window.rankingGridModel()->canFetchMore({}));
    QCOMPARE(window.rankingGridModel()->rowCount(), 2);
}

void RankingGridTest::headerRowsStayInViewWhileDaysScroll()
{
    TestDatabase db(uiDatabase());
    QVERIFY2(db.isOpen(), qPrintable(db.error()));
    const qint64 site = db.addSite(u"示例"_s, u"example.com"_s, {}, true);
    // 20 keywords over 200 days give 41 columns and 202 rows, enough to scroll in both directions.
    for (int k = 0; k < 20; ++k) {
        const qint64 id = db.addKeyword(site, u"关键词%1"_s.arg(k));
        db.exec(u"WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 199) "
                u"INSERT INTO t_rank(key_id, \"date\", engine, outcome, position) "
                u"SELECT ?, date('2026-12-08', '-' || i || ' days'), 'google', 'found', i % 100 + 1 FROM n"_s,
                {id});
    }

    GridFixture grid(db);
    grid.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid.window));
    RankingGridView* view = grid.view;
    QTableView* header = view->headerRows();
    QCOMPARE(grid.model->rowCount(), 202);

    // The header rows sit above the days, and the first day row is the first one visible.
    QVERIFY(header->isVisible());
    // The header table is exactly two rows high and ends above the grid's viewport.
    QCOMPARE(header->geometry().height(), header->rowHeight(0) + header->rowHeight(1));
    QVERIFY(header->geometry().bottom() < view->viewport()->geometry().top());
    QCOMPARE(view->rowAt(0), 2);
    // What shows there is the header rows, not the grid's own header beneath them.
    QWidget* shown = view->childAt(header->geometry().center());
    QVERIFY2(shown && (shown == header || header->isAncestorOf(shown)),
             shown ? shown->metaObject()->className() : "nothing");

    view->scrollToBottom();
    // At the bottom the last day row is visible, while the header table still shows rows 0 and 1
    // with its vertical scroll left at 0.
    QCOMPARE(view->rowAt(view->viewport()->height() - 1), 201);
    QCOMPARE(header->rowAt(0), 0);
    QCOMPARE(header->rowAt(header->rowHeight(0)), 1);
    QCOMPARE(header->verticalScrollBar()->value(), 0);

    // Sideways the header rows move with the columns below them.
    view->horizontalScrollBar()->setValue(300);
    QCOMPARE(header->horizontalScrollBar()->value(), view->horizontalScrollBar()->value());
    QCOMPARE(header->columnAt(10), view->columnAt(10));
    QCOMPARE(header->columnViewportPosition(7), view->columnViewportPosition(7));

    // The wheel over the header rows scrolls the days instead.
    view->scrollToTop();
    const QPoint inHeader(5, 5);
    // Builds one wheel notch, with a y delta of −120, aimed at a point inside the header table's
    // viewport.
    QWheelEvent wheel(inHeader, header->viewport()->mapToGlobal(inHeader), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(header->viewport(), &wheel);
    // The days scrolled past the first day row, while the header table stayed on row 0.
    QVERIFY(view->rowAt(0) > 2);
    QCOMPARE(header->rowAt(0), 0);
}

void RankingGridTest::keyboardNavigationStaysOnDays()
{
    TestDatabase db(uiDatabase());
    QVERIFY2(db.isOpen(), qPrintable(db.error()));
    const qint64 site = db.addSite(u"示例"_s, u"example.com"_s, {}, true);
    const qint64 keyword = db.addKeyword(site, u"a"_s);
    addChecks(db, keyword, Today, u"1"_s, u"2"_s);
    addChecks(db, keyword, Today.addDays(-1), u"3"_s, u"4"_s);

    GridFixture grid(db);
    grid.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid.window));
    grid.view->setFocus();
    // The cursor starts on the second day row. Up reaches row 2, the first day row, and a further
    // Up or Ctrl+Home never enters the hidden header rows.
    grid.view->setCurrentIndex(grid.model->index(3, 1));
    QTest::keyClick(grid.view, Qt::Key_Up);
    QCOMPARE(grid.view->currentIndex().row(), 2);
    QTest::keyClick(grid.view, Qt::Key_Up);
    QCOMPARE(grid.view->currentIndex().row(), 2);
    QTest::keyClick(grid.view, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(grid.view->currentIndex().row(), 2);
    // Ctrl+End goes to the last day row and the last column.
    QTest::keyClick(grid.view, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(grid.view->currentIndex(), grid.model->index(3, 2));

    // Tab moves on to the next control rather than through the cells.
    QTest::keyClick(grid.view, Qt::Key_Tab);
    QVERIFY(!grid.view->hasFocus());
    // The current cell is unchanged after focus has left the grid through Tab.
    QCOMPARE(grid.view->currentIndex(), grid.model->index(3, 2));
}

QTEST_MAIN(RankingGridTest)
#include "tst_ranking_grid.moc"
