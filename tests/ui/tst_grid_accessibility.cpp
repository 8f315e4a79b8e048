/*
 * Checks what the accessibility layer reports for the ranking grid. init builds a fresh database
 * with two keywords over three days, shows the main window, waits for the days to load and keeps
 * the grid's accessible table for each test. The model has two header rows, then one row per day,
 * newest first; column 0 holds the date, then two columns per keyword. The accessible table drops
 * the header rows and the date column from its data and exposes them as column and row headers
 * instead. Accessible table (r, c) therefore matches model (r + 2, c + 1).
 */
#include "MainWindow.h"
#include "MessageBox.h"
#include "RankingGridAccessible.h"
#include "RankingGridModel.h"
#include "RankingGridView.h"
#include "TestDatabase.h"

#include <QAccessible>
#include <QTest>

using namespace Qt::StringLiterals;

// What a screen reader finds in the ranking grid: a table of days by keyword columns, each day
// a row header and each column headed by its keyword and engine, the header rows nowhere among
// the data.
class GridAccessibilityTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { MessageBox::setTestMode(true); }
    void init();
    void cleanup();

    void headerDataNamesRowsByDay();
    void tableHasDaysByKeywordColumns();
    void childrenAreHeadersAndCells();
    void cellsKnowTheirHeaders();
    void focusAndSelectionNameTheRightChild();
    void selectingThroughTheTableSelectsInTheGrid();
    void onlyTheGridIsATable();

private:
    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<MainWindow> m_window;
    RankingGridView* m_view = nullptr;
    QAccessibleInterface* m_table = nullptr;
};

void GridAccessibilityTest::init()
{
    MessageBox::reset();
    m_db = std::make_unique<TestDatabase>(QDate(2026, 12, 8));
    const qint64 site = m_db->addSite(u"示例"_s, u"example.com"_s, {}, true);
    const qint64 first = m_db->addKeyword(site, u"英语培训"_s);
    const qint64 second = m_db->addKeyword(site, u"seo"_s);
    // Records are added out of date order, and "seo" has no record on 2026-12-7. The grid must
    // sort the days itself, and it must leave the seo cells of that day empty.
    m_db->addDay(first, QDate(2026, 11, 30), u"3"_s, u"12"_s);
    m_db->addDay(second, QDate(2026, 11, 30), u"100+"_s, u"1"_s);
    m_db->addDay(first, QDate(2026, 12, 8), u"7"_s, u"100+"_s);
    m_db->addDay(second, QDate(2026, 12, 8), u"2"_s, u"5"_s);
    m_db->addDay(first, QDate(2026, 12, 7), u"8"_s, u"99"_s);
    m_window = std::make_unique<MainWindow>(m_db->database());
    m_db->database().LoadCurrentSite();
    m_window->ShowCurrentSite();
    m_window->RefreshRankingGrid();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // The days are read once the window is on screen.
    QTRY_COMPARE(m_window->rankingGridModel()->rowCount(), RankingGridModel::HeaderRowCount + 3);
    m_view = m_window->rankingGrid();
    // Every test reads the grid through this interface rather than through the widget.
    m_table = QAccessible::queryAccessibleInterface(m_view);
    // Both the interface and its table interface must exist, or each test would dereference null.
    QVERIFY(m_table && m_table->tableInterface());
}

void GridAccessibilityTest::cleanup()
{
    // The window was built on m_db->database(), so it is destroyed before the database.
    m_window.reset();
    m_db.reset();
}

void GridAccessibilityTest::headerDataNamesRowsByDay()
{
    const QAbstractItemModel* model = m_view->model();
    QStringList rows;
    for (int row = 0; row < model->rowCount(); ++row)
        rows.append(model->headerData(row, Qt::Vertical).toString());
    // The two header rows carry captions instead of dates. Dates print without zero padding, as in
    // "2026-12-8".
    QCOMPARE(rows,
             (QStringList{u"关键词"_s, u"搜索引擎"_s, u"2026-12-8"_s, u"2026-12-7"_s, u"2026-11-30"_s}));
    // Model column 3 is the first column of the second keyword: column 0 holds the days, 1 and 2
    // belong to 英语培训, and 3 and 4 to seo.
    QCOMPARE(model->headerData(3, Qt::Horizontal).toString(), u"seo Google"_s);
}

void GridAccessibilityTest::tableHasDaysByKeywordColumns()
{
    QCOMPARE(m_table->role(), QAccessible::Table);
    QCOMPARE(m_table->text(QAccessible::Name), u"排名历史"_s);
    QAccessibleTableInterface* table = m_table->tableInterface();
    // There are 3 rows because the model's 5 rows lose the 2 header rows. There are 4 columns
    // because its 5 columns lose the day column.
    QCOMPARE(table->rowCount(), 3);
    QCOMPARE(table->columnCount(), 4);

    QStringList rows;
    for (int row = 0; row < table->rowCount(); ++row)
        rows.append(table->rowDescription(row));
    QCOMPARE(rows, (QStringList{u"2026-12-8"_s, u"2026-12-7"_s, u"2026-11-30"_s}));
    QStringList columns;
    for (int column = 0; column < table->columnCount(); ++column)
        columns.append(table->columnDescription(column));
    QCOMPARE(columns,
             (QStringList{u"英语培训 Google"_s, u"英语培训 Baidu"_s, u"seo Google"_s, u"seo Baidu"_s}));

    QStringList firstDay;
    for (int column = 0; column < table->columnCount(); ++column)
        firstDay.append(table->cellAt(0, column)->text(QAccessible::Name));
    QCOMPARE(firstDay, (QStringList{u"7"_s, u"100+"_s, u"2"_s, u"5"_s}));
    // Table (1, 2) is model (3, 3), seo on Google on 2026-12-7, which has no record.
    QCOMPARE(table->cellAt(1, 2)->text(QAccessible::Name), QString());
}

void GridAccessibilityTest::childrenAreHeadersAndCells()
{
    // Walked as a screen reader walks it: every child, its role and its name.
    QStringList columnHeaders;
    QStringList rowHeaders;
    QStringList cells;
    // There are 4 column headers, plus 3 days that each have 1 row header and 4 cells: 4 + 3 × 5 =
    // 19.
    QCOMPARE(m_table->childCount(), 4 + 3 * 5);
    for (int i = 0; i < m_table->childCount(); ++i) {
        QAccessibleInterface* child = m_table->child(i);
        QVERIFY(child && child->isValid());
        QCOMPARE(child->parent(), m_table);
        // Each child must map back to its own number and have a non-empty area, so a reader can
        // both find it and point to it.
        QCOMPARE(m_table->indexOfChild(child), i);
        QVERIFY(!child->rect().isEmpty());
        const QString name = child->text(QAccessible::Name);
        switch (child->role()) {
        case QAccessible::ColumnHeader:
            columnHeaders.append(name);
            break;
        case QAccessible::RowHeader:
            rowHeaders.append(name);
            break;
        case QAccessible::Cell:
            cells.append(name);
            break;
        default:
            // Any other role fails, naming the child and the role.
            QFAIL(qPrintable(u"child %1 has role %2"_s.arg(i).arg(int(child->role()))));
        }
    }
    QCOMPARE(columnHeaders,
             (QStringList{u"英语培训 Google"_s, u"英语培训 Baidu"_s, u"seo Google"_s, u"seo Baidu"_s}));
    QCOMPARE(rowHeaders, (QStringList{u"2026-12-8"_s, u"2026-12-7"_s, u"2026-11-30"_s}));
    // No cell holds a caption of the header rows or a date: those are headers.
    QCOMPARE(cells, (QStringList{u"7"_s, u"100+"_s, u"2"_s, u"5"_s, u"8"_s, u"99"_s, QString(), QString(),
                                 u"3"_s, u"12"_s, u"100+"_s, u"1"_s}));
}

void GridAccessibilityTest::cellsKnowTheirHeaders()
{
    // Table (2, 1) is model (4, 2): the day 2026-11-30 under 英语培训 Baidu, which holds "12".
    QAccessibleInterface* cell = m_table->tableInterface()->cellAt(2, 1);
    QAccessibleTableCellInterface* position = cell->tableCellInterface();
    QVERIFY(position);
    QCOMPARE(position->rowIndex(), 2);
    QCOMPARE(position->columnIndex(), 1);
    QCOMPARE(position->table(), m_table);
    QCOMPARE(position->rowHeaderCells().size(), 1);
    QCOMPARE(position->rowHeaderCells().constFirst()->text(QAccessible::Name), u"2026-11-30"_s);
    QCOMPARE(position->rowHeaderCells().constFirst()->role(), QAccessible::RowHeader);
    QCOMPARE(position->columnHeaderCells().size(), 1);
    QCOMPARE(position->columnHeaderCells().constFirst()->text(QAccessible::Name), u"英语培训 Baidu"_s);
    QCOMPARE(cell->text(QAccessible::Name), u"12"_s);
    // Where it is on the screen is where the grid draws it.
    const QRect drawn = m_view->visualRect(m_view->model()->index(4, 2));
    // The accessible rect is in screen coordinates, so the grid's visual rect is mapped from
    // viewport to global before comparing.
    QCOMPARE(cell->rect(), QRect(m_view->viewport()->mapToGlobal(drawn.topLeft()), drawn.size()));
}

void GridAccessibilityTest::focusAndSelectionNameTheRightChild()
{
    // The grid announces focus and selection by child number; each must be the cell meant.
    const QAbstractItemModel* model = m_view->model();
    // Starting at row 2 skips the header rows. Column 0 must map to the day's row header child,
    // and every other column to a cell.
    for (int row = 2; row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            const int child = RankingGridAccessible::childIndex(*m_view, model->index(row, column));
            QAccessibleInterface* named = m_table->child(child);
            QVERIFY(named);
            const QString expected = column == 0 ? model->headerData(row, Qt::Vertical).toString()
                                                 : model->index(row, column).data().toString();
            QCOMPARE(named->text(QAccessible::Name), expected);
            QCOMPARE(named->role(), column == 0 ? QAccessible::RowHeader : QAccessible::Cell);
        }
    }
    // Indexes in the header rows have no child of their own and give -1.
    QCOMPARE(RankingGridAccessible::childIndex(*m_view, model->index(0, 1)), -1);
    QCOMPARE(RankingGridAccessible::childIndex(*m_view, model->index(1, 3)), -1);

    m_view->setFocus();
    // Model (3, 2) is 2026-12-7 under 英语培训 Baidu, which holds "99".
    m_view->setCurrentIndex(model->index(3, 2));
    QCOMPARE(m_table->focusChild()->text(QAccessible::Name), u"99"_s);
    QVERIFY(m_table->focusChild()->state().focused);
    QVERIFY(m_table->focusChild()->state().selected);
}

void GridAccessibilityTest::selectingThroughTheTableSelectsInTheGrid()
{
    QAccessibleTableInterface* table = m_table->tableInterface();
    // Table row 1 is model row 3 (2026-12-7). Selecting it selects all 4 data cells.
    QVERIFY(table->selectRow(1));
    QVERIFY(table->isRowSelected(1));
    QCOMPARE(table->selectedRows(), QList<int>{1});
    QCOMPARE(table->selectedCellCount(), 4);
    // The grid selects the day with its date, ready to copy.
    QVERIFY(m_view->selectionModel()->isRowSelected(3));

    // Table column 3 is model column 4, seo Baidu.
    QVERIFY(table->selectColumn(3));
    QCOMPARE(table->selectedColumns(), QList<int>{3});
    QVERIFY(table->unselectRow(1));
    QCOMPARE(table->selectedRows(), QList<int>());
    // Unselecting row 1 also drops that row's cell from column 3. That leaves rows 0 and 2 of the
    // column: 2 cells.
    QCOMPARE(table->selectedCellCount(), 2);
}

void GridAccessibilityTest::onlyTheGridIsATable()
{
    // The views that keep the header rows and days in place are drawing aids: a reader walking
    // the window meets one table, the grid.
    QList<QAccessibleInterface*> tables;
    // Walks the window's accessible tree breadth first. It does not descend into a table, so cells
    // are never visited.
    QList<QAccessibleInterface*> todo{QAccessible::queryAccessibleInterface(m_window.get())};
    while (!todo.isEmpty()) {
        QAccessibleInterface* node = todo.takeFirst();
        if (node->role() == QAccessible::Table) {
            tables.append(node);
            continue;
        }
        for (int i = 0; i < node->childCount(); ++i) {
            if (QAccessibleInterface* child = node->child(i))
                todo.append(child);
        }
    }
    // The walk must find exactly one table, and it must be the grid's.
    QCOMPARE(tables, QList<QAccessibleInterface*>{m_table});
}

QTEST_MAIN(GridAccessibilityTest)
#include "tst_grid_accessibility.moc"
