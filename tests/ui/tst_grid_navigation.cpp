/*
 * Checks moving around a large ranking grid and copying from it. Most cases build a WideGrid: 20
 * keywords ranked on 200 days, so the model has 2 header rows plus 200 day rows, and a day column
 * plus 40 keyword columns. Every page of days is fetched before the checks run. The grid carries
 * overlay views that must follow its scrolling and leave the keyboard with the grid: a frozen day
 * column, a corner and the header rows. Other cases check that choosing a keyword brings its
 * columns into view. They also check that a refresh keeps the scroll position and selection, that
 * a different site resets them, and that Ctrl+C writes tab-separated text with the captions. The
 * copy cases use a small three-day database instead.
 */
#include "MainWindow.h"
#include "MessageBox.h"
#include "RankingGridModel.h"
#include "RankingGridView.h"
#include "TestDatabase.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QListWidget>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

using namespace Qt::StringLiterals;

// Finding one's way in a wide, long grid: the frozen day column, scrolling to a keyword, a
// refresh that keeps the place, and copying for a spreadsheet.
class GridNavigationTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { MessageBox::setTestMode(true); }
    void init() { MessageBox::reset(); }

    void dayColumnStaysInViewWhileScrollingSideways();
    void keywordColumnsScrollIntoView_data();
    void keywordColumnsScrollIntoView();
    void cellScrolledToStaysClearOfTheDayColumn();
    void clickOnADaySelectsTheDay();
    void refreshKeepsThePlaceAndTheSelection();
    void newDayAppearsAtTheTopAndSelectionFollowsItsDay();
    void anotherSiteStartsAtTheTopLeft();
    void copyWritesTheSelectionWithCaptions_data();
    void copyWritesTheSelectionWithCaptions();
    void copyKeepsEachCellInItsColumn();
};

namespace {

constexpr int Keywords = 20;
constexpr int Days = 200;

// A current site with Keywords keywords ("关键词0"…), each ranked every day for Days days up to
// 2026-12-08, Google's position being the day's distance from then (mod 100).
struct WideGrid
{
    // Members initialise in declaration order, so db exists before site's initializer calls it.
    // They are destroyed in reverse order, so window goes before db.
    TestDatabase db{QDate(2026, 12, 8)};
    qint64 site = db.addSite(u"示例"_s, u"example.com"_s, {}, true);
    std::unique_ptr<MainWindow> window;
    RankingGridView* view = nullptr;
    QAbstractItemModel* model = nullptr;

    WideGrid()
    {
        for (int k = 0; k < Keywords; ++k) {
            const qint64 id = db.addKeyword(site, u"关键词%1"_s.arg(k));
            // The recursive query counts i from 0 up to the bound (Days - 1), one row per day
            // going back from 2026-12-08. Each day gets a Google row at position i % 100 and a
            // Baidu row with no position. For example, i = 150 gives position 50. The placeholders
            // are bound in order: the bound, then the keyword id twice.
            db.exec(
                u"WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                u"INSERT INTO t_rank(key_id, \"date\", engine, position, outcome) "
                u"SELECT ?, date('2026-12-08', '-' || i || ' days'), 'google', i % 100, 'found' FROM n "
                u"UNION ALL SELECT ?, date('2026-12-08', '-' || i || ' days'), 'baidu', NULL, 'not-found' "
                u"FROM n"_s,
                {Days - 1, id, id});
        }
        window = std::make_unique<MainWindow>(db.database());
        db.database().LoadCurrentSite();
        window->ShowCurrentSite();
        window->RefreshRankingGrid();
        view = window->rankingGrid();
        model = view->model();
        window->show();
        // If the window is never exposed, nothing is read here. Each case checks exposure again
        // and fails there.
        if (QTest::qWaitForWindowExposed(window.get()))
            readAllDays();
    }

    // The grid reads its days a page at a time as the view scrolls; these tests want them all.
    void readAllDays()
    {
        // The wait is for the first page. If it never comes, the model is left partly read and the
        // case's own checks fail.
        if (!QTest::qWaitFor([this] { return model->rowCount() > RankingGridModel::HeaderRowCount; }))
            return;
        // Fetches page after page on the root until the model reports nothing left.
        while (model->canFetchMore({}))
            model->fetchMore({});
    }

    // Keyword columns must start at or beyond this width, or the frozen day column covers them.
    int frozen() const { return view->dayColumn()->width(); }
    // Returns the date of the row at the top of the viewport. The place is known by date because
    // row numbers move when a new day is added.
    QString topDay() const { return model->index(view->rowAt(0), 0).data().toString(); }
    QModelIndex cell(int row, int column) const { return model->index(row, column); }
    // The current index is set first. ClearAndSelect then replaces whatever that set with exactly
    // the block from (top, left) to (bottom, right).
    void select(int top, int left, int bottom, int right)
    {
        view->setCurrentIndex(cell(top, left));
        view->selectionModel()->select(QItemSelection(cell(top, left), cell(bottom, right)),
                                       QItemSelectionModel::ClearAndSelect);
    }
    // Names each selected cell "date/column caption", sorted by row then column. The list
    // therefore stays equal across a refresh that shifts rows, as long as the same days and
    // columns stay selected.
    QStringList selectedTexts() const
    {
        QModelIndexList selected = view->selectionModel()->selectedIndexes();
        std::sort(selected.begin(), selected.end());
        QStringList texts;
        for (const QModelIndex& index : selected)
            texts.append(model->index(index.row(), 0).data().toString() + u'/' +
                         model->headerData(index.column(), Qt::Horizontal).toString());
        return texts;
    }
};

} // namespace

void GridNavigationTest::dayColumnStaysInViewWhileScrollingSideways()
{
    WideGrid g;
    QVERIFY(QTest::qWaitForWindowExposed(g.window.get()));
    QTableView* days = g.view->dayColumn();
    QTableView* corner = g.view->corner();
    QVERIFY(days->isVisible());
    QVERIFY(corner->isVisible());

    // Scrolls fully right and 50 rows down, so both overlays must track a moved grid.
    g.view->horizontalScrollBar()->setValue(g.view->horizontalScrollBar()->maximum());
    g.view->verticalScrollBar()->setValue(50);
    QVERIFY(g.view->horizontalScrollBar()->value() > 500);

    // The day column lies over the left of the days, as wide as the date column, unscrolled.
    const QRect viewport = g.view->viewport()->geometry();
    QCOMPARE(days->geometry(), QRect(viewport.topLeft(), QSize(100, viewport.height())));
    QCOMPARE(days->columnViewportPosition(0), 0);
    QCOMPARE(days->horizontalScrollBar()->value(), 0);
    // ...and shows the same days as the rows beside it.
    QCOMPARE(days->rowAt(0), g.view->rowAt(0));
    QCOMPARE(days->rowViewportPosition(days->rowAt(0)), g.view->rowViewportPosition(g.view->rowAt(0)));
    // The top visible row is a day below the header rows, so the rows have really scrolled.
    QVERIFY(g.view->rowAt(0) > 2);

    // The corner keeps "关键词" over "搜索引擎" above it.
    const QRect header = g.view->headerRows()->geometry();
    QCOMPARE(corner->geometry(), QRect(header.topLeft(), QSize(100, header.height())));
    QCOMPARE(corner->indexAt(QPoint(5, 5)).data().toString(), u"关键词"_s);
    QCOMPARE(corner->indexAt(QPoint(5, header.height() - 5)).data().toString(), u"搜索引擎"_s);
    QCOMPARE(corner->columnViewportPosition(0), 0);

    // The wheel over the day column scrolls the days.
    const int top = g.view->rowAt(0);
    const QPoint inDays(5, 5);
    // An angle delta of (0, -120) is one notch down. The event goes to the day column's viewport,
    // not the grid's.
    QWheelEvent wheel(inDays, days->viewport()->mapToGlobal(inDays), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(days->viewport(), &wheel);
    QVERIFY(g.view->rowAt(0) > top);
    QCOMPARE(days->rowAt(0), g.view->rowAt(0));
}

void GridNavigationTest::keywordColumnsScrollIntoView_data()
{
    // Each row lists keywords chosen in the keyword list one after another. Only the last one
    // chosen is checked, so the later cases make the grid scroll back left after going right.
    QTest::addColumn<QList<int>>("chosen");
    QTest::newRow("far right") << QList<int>{15};
    QTest::newRow("the last") << QList<int>{Keywords - 1};
    QTest::newRow("right, then back to the first") << QList<int>{Keywords - 1, 0};
    QTest::newRow("right, then one left of the view") << QList<int>{Keywords - 1, 12};
}

void GridNavigationTest::keywordColumnsScrollIntoView()
{
    QFETCH(QList<int>, chosen);

    WideGrid g;
    QVERIFY(QTest::qWaitForWindowExposed(g.window.get()));
    const auto* grid = static_cast<const RankingGridModel*>(g.model);
    for (const int keyword : chosen)
        g.window->keywordList()->setCurrentRow(keyword);

    // Both of the keyword's columns lie between the day column and the right edge.
    const int keyword = chosen.constLast();
    // column(keyword, n) gives the model column of the keyword's n-th engine: 0 for the first, 1
    // for the second.
    const int first = grid->column(keyword, 0);
    const int last = grid->column(keyword, 1);
    // On failure, the message shows where the first column actually starts.
    QVERIFY2(g.view->columnViewportPosition(first) >= g.frozen(),
             qPrintable(QString::number(g.view->columnViewportPosition(first))));
    // The right edge of the second column must fit in the viewport.
    QVERIFY(g.view->columnViewportPosition(last) + g.view->columnWidth(last) <= g.view->viewport()->width());
    // So does its caption above them.
    QCOMPARE(
        g.view->headerRows()->indexAt(QPoint(g.view->columnViewportPosition(first) + 5, 5)).data().toString(),
        u"关键词%1"_s.arg(keyword));
}

void GridNavigationTest::cellScrolledToStaysClearOfTheDayColumn()
{
    WideGrid g;
    QVERIFY(QTest::qWaitForWindowExposed(g.window.get()));
    g.view->horizontalScrollBar()->setValue(g.view->horizontalScrollBar()->maximum());
    g.view->setFocus();

    // The first position column, reached from the keyboard, comes out from under the day column.
    g.view->setCurrentIndex(g.cell(10, 5));
    // Home goes to column 0, the date, which the day column covers.
    QTest::keyClick(g.view, Qt::Key_Home);
    QCOMPARE(g.view->currentIndex().column(), 0);
    QTest::keyClick(g.view, Qt::Key_Right);
    QCOMPARE(g.view->currentIndex(), g.cell(10, 1));
    // Right must scroll back until column 1 starts exactly at the day column's right edge.
    QCOMPARE(g.view->columnViewportPosition(1), g.frozen());

    // A day cell only moves the days: the keyword columns stay where they were.
    g.view->horizontalScrollBar()->setValue(600);
    g.view->scrollTo(g.cell(150, 0));
    QCOMPARE(g.view->horizontalScrollBar()->value(), 600);
    QVERIFY(g.view->rowViewportPosition(150) >= 0);
    QVERIFY(g.view->rowViewportPosition(150) < g.view->viewport()->height());
}

void GridNavigationTest::clickOnADaySelectsTheDay()
{
    WideGrid g;
    QVERIFY(QTest::qWaitForWindowExposed(g.window.get()));
    g.view->horizontalScrollBar()->setValue(300);
    QTableView* days = g.view->dayColumn();
    const int row = days->rowAt(40);
    // The click lands on the day column overlay, 40 pixels down, on the row looked up just before.
    QTest::mouseClick(days->viewport(), Qt::LeftButton, {}, QPoint(20, 40));

    // The whole day, date included, in the grid's own selection; the grid has the keyboard.
    QVERIFY(g.view->selectionModel()->isRowSelected(row));
    // All 41 columns of the row are selected.
    QCOMPARE(g.view->selectionModel()->selectedIndexes().size(), g.model->columnCount());
    QCOMPARE(g.view->horizontalScrollBar()->value(), 300);
    QVERIFY(g.view->hasFocus());
}

void GridNavigationTest::refreshKeepsThePlaceAndTheSelection()
{
    WideGrid g;
    QVERIFY(QTest::qWaitForWindowExposed(g.window.get()));
    // Rows 70 to 72 and columns 9 to 12 form a 3 × 4 block, which gives the 12 selected cells
    // below.
    g.select(70, 9, 72, 12);
    g.view->horizontalScrollBar()->setValue(400);
    g.view->verticalScrollBar()->setValue(60);
    const QString top = g.topDay();
    const QStringList selected = g.selectedTexts();
    QCOMPARE(selected.size(), 12);

    // After the refresh, the scroll values, the top day, the selection and the current cell must
    // all be as before.
    g.window->RefreshRankingGrid();

    QCOMPARE(g.view->horizontalScrollBar()->value(), 400);
    QCOMPARE(g.view->verticalScrollBar()->value(), 60);
    QCOMPARE(g.topDay(), top);
    QCOMPARE(g.selectedTexts(), selected);
    QCOMPARE(g.view->currentIndex(), g.cell(70, 9));
}

void GridNavigationTest::newDayAppearsAtTheTopAndSelectionFollowsItsDay()
{
    WideGrid g;
    QVERIFY(QTest::qWaitForWindowExposed(g.window.get()));
    g.select(70, 3, 71, 4);
    g.view->verticalScrollBar()->setValue(60);
    const QString top = g.topDay();
    const QStringList selected = g.selectedTexts();

    // The next day's run adds a row above all others.
    g.db.addDay(g.db.keywordId(g.site, u"关键词0"_s), QDate::fromString(u"2026-12-09"_s, Qt::ISODate), u"1"_s,
                u"2"_s);
    g.window->RefreshRankingGrid();
    QCOMPARE(g.topDay(), top);
    QCOMPARE(g.selectedTexts(), selected);
    // The current cell follows its day, from row 70 to row 71.
    QCOMPARE(g.view->currentIndex(), g.cell(71, 3));
    // The grid reads only as far as the place it keeps; the rest still comes when asked for.
    g.readAllDays();
    // 2 header rows + 200 days + the new day.
    QCOMPARE(g.model->rowCount(), 2 + Days + 1);

    // Seen from the top, the new day shows at the top.
    g.view->scrollToTop();
    g.db.addDay(g.db.keywordId(g.site, u"关键词0"_s), QDate::fromString(u"2026-12-10"_s, Qt::ISODate), u"1"_s,
                u"2"_s);
    g.window->RefreshRankingGrid();
    // Polled until the grid shows the new day at the top.
    QTRY_COMPARE(g.topDay(), u"2026-12-10"_s);
}

void GridNavigationTest::anotherSiteStartsAtTheTopLeft()
{
    WideGrid g;
    QVERIFY(QTest::qWaitForWindowExposed(g.window.get()));
    // The other site has 20 keywords, each with nine days from 2026-11-1 to 2026-11-9.
    const qint64 other = g.db.addSite(u"另一个"_s, u"other.cn"_s);
    for (int k = 0; k < Keywords; ++k) {
        const qint64 id = g.db.addKeyword(other, u"关键词%1"_s.arg(k));
        for (int d = 1; d <= 9; ++d)
            g.db.addDay(id, QDate(2026, 11, d), u"3"_s, u"100+"_s);
    }
    g.view->horizontalScrollBar()->setValue(400);
    g.view->verticalScrollBar()->setValue(5);
    g.select(8, 3, 8, 3);

    // Switching the current site must reset the grid rather than keep the old place.
    QVERIFY(g.db.database().SetCurrentSite(other).isDone());
    g.window->RefreshRankingGrid();
    QCOMPARE(g.view->horizontalScrollBar()->value(), 0);
    // The newest day of the other site is at the top.
    QCOMPARE(g.topDay(), u"2026-11-9"_s);
    QVERIFY(g.view->selectionModel()->selectedIndexes().isEmpty());
}

void GridNavigationTest::copyWritesTheSelectionWithCaptions_data()
{
    QTest::addColumn<QList<QPoint>>("cells"); // (column, row) of the model; empty: Ctrl+A
    QTest::addColumn<QString>("expected");

    // Cell (3, 2) is seo on Google on 2026-12-8, which holds "2". The text has the two caption
    // rows first, then one line per day, with the date always in front.
    QTest::newRow("one cell") << QList<QPoint>{{3, 2}} << u"关键词\tseo\n搜索引擎\tGoogle\n2026-12-8\t2\n"_s;
    QTest::newRow("block across two keywords")
        << QList<QPoint>{{2, 2}, {3, 2}, {2, 3}, {3, 3}}
        << u"关键词\t英语培训\tseo\n搜索引擎\tBaidu\tGoogle\n2026-12-8\t100+\t2\n2026-12-7\t99\t\n"_s;
    // Only the rows and columns that hold a selected cell are written: here columns 1 and 4, and
    // the days 12-8 and 11-30. Unselected cells in between are left empty, such as 2026-12-8 under
    // seo Baidu.
    QTest::newRow("apart: cells between stay empty")
        << QList<QPoint>{{1, 2}, {4, 4}}
        << u"关键词\t英语培训\tseo\n搜索引擎\tGoogle\tBaidu\n2026-12-8\t7\t\n2026-11-30\t\t1\n"_s;
    // A keyword's caption is written only over its first column; the second stays empty. Selecting
    // column 0 adds no extra column, because the date is already written first.
    QTest::newRow("a whole day, date included")
        << QList<QPoint>{{0, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 3}}
        << u"关键词\t英语培训\t\tseo\t\n搜索引擎\tGoogle\tBaidu\tGoogle\tBaidu\n2026-12-7\t8\t99\t\t\n"_s;
    QTest::newRow("Ctrl+A")
        << QList<QPoint>{}
        << u"关键词\t英语培训\t\tseo\t\n搜索引擎\tGoogle\tBaidu\tGoogle\tBaidu\n"
           u"2026-12-8\t7\t100+\t2\t5\n2026-12-7\t8\t99\t\t\n2026-11-30\t3\t12\t100+\t1\n"_s;
}

void GridNavigationTest::copyWritesTheSelectionWithCaptions()
{
    QFETCH(QList<QPoint>, cells);
    QFETCH(QString, expected);

    TestDatabase db(QDate(2026, 12, 8));
    const qint64 site = db.addSite(u"示例"_s, u"example.com"_s, {}, true);
    const qint64 first = db.addKeyword(site, u"英语培训"_s);
    const qint64 second = db.addKeyword(site, u"seo"_s);
    db.addDay(first, QDate(2026, 11, 30), u"3"_s, u"12"_s);
    db.addDay(second, QDate(2026, 11, 30), u"100+"_s, u"1"_s);
    db.addDay(first, QDate(2026, 12, 8), u"7"_s, u"100+"_s);
    db.addDay(second, QDate(2026, 12, 8), u"2"_s, u"5"_s);
    db.addDay(first, QDate(2026, 12, 7), u"8"_s, u"99"_s);
    MainWindow window(db.database());
    db.database().LoadCurrentSite();
    window.RefreshRankingGrid();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The days are read once the window is on screen.
    QTRY_COMPARE(window.rankingGridModel()->rowCount(), RankingGridModel::HeaderRowCount + 3);
    RankingGridView* view = window.rankingGrid();
    view->setFocus();
    // Clearing the clipboard first means a copy that writes nothing fails, instead of matching
    // text left from before.
    QGuiApplication::clipboard()->clear();

    if (cells.isEmpty()) {
        QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    } else {
        QItemSelection selection;
        for (const QPoint& cell : cells) {
            // x is the model column and y the model row.
            const QModelIndex index = view->model()->index(cell.y(), cell.x());
            selection.select(index, index);
        }
        view->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    }
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), expected);
}

void GridNavigationTest::copyKeepsEachCellInItsColumn()
{
    // Keywords written by other tools may hold tabs and line breaks, which would shift cells.
    TestDatabase db(QDate(2026, 12, 8));
    const qint64 site = db.addSite(u"示例"_s, u"example.com"_s, {}, true);
    // The expected text shows the tab and the line break in the keyword each written as a space.
    const qint64 keyword = db.addKeyword(site, u"花\t店\n北京"_s);
    db.addDay(keyword, QDate(2026, 12, 8), u"1"_s, u"3"_s);
    MainWindow window(db.database());
    db.database().LoadCurrentSite();
    window.RefreshRankingGrid();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_COMPARE(window.rankingGridModel()->rowCount(), RankingGridModel::HeaderRowCount + 1);
    RankingGridView* view = window.rankingGrid();
    // Copying is called directly here, not through the Ctrl+C key.
    view->selectAll();
    view->copySelection();
    QCOMPARE(QGuiApplication::clipboard()->text(),
             u"关键词\t花 店 北京\t\n搜索引擎\tGoogle\tBaidu\n2026-12-8\t1\t3\n"_s);
}

QTEST_MAIN(GridNavigationTest)
#include "tst_grid_navigation.moc"
