#include "MainWindow.h"
#include "MessageBox.h"
#include "RankingGridModel.h"
#include "RankingGridView.h"
#include "TestDatabase.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

using namespace Qt::StringLiterals;

namespace {

// The store's notices go through the message-box seam, so the tests see them in MessageBox::shown().
TestDatabase::Options uiDatabase()
{
    return {.today = QDate(2026, 12, 8)};
}

QString cell(const QAbstractItemModel* model, int row, int column)
{
    return model->index(row, column).data().toString();
}

QStringList row(const QAbstractItemModel* model, int r)
{
    QStringList texts;
    for (int c = 0; c < model->columnCount(); ++c)
        texts.append(cell(model, r, c));
    return texts;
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
    void recordsOfOneDayShareARow();
    void refreshLeavesNothingOfThePreviousLayout();
    void headerRowsStayInViewWhileDaysScroll();
    void keyboardNavigationStaysOnDays();
};

// Opens the main window on the database's current site, as start-up does.
struct GridFixture
{
    explicit GridFixture(TestDatabase& db) : window(db.database())
    {
        db.database().LoadCurrentSite();
        window.RefreshRankingGrid();
        view = window.findChild<RankingGridView*>(u"高级表格1"_s);
        model = view ? view->model() : nullptr;
    }

    MainWindow window;
    RankingGridView* view = nullptr;
    QAbstractItemModel* model = nullptr;
};

void RankingGridTest::twoKeywordsOverThreeDays()
{
    TestDatabase db(uiDatabase());
    QVERIFY2(db.isOpen(), qPrintable(db.error()));
    const qint64 site = db.addSite(u"示例"_s, u"example.com"_s, {}, true);
    const qint64 first = db.addKeyword(site, u"英语培训"_s);
    const qint64 second = db.addKeyword(site, u"seo"_s);
    db.addRecord(first, u"2026-11-30"_s, u"3"_s, u"12"_s);
    db.addRecord(second, u"2026-11-30"_s, u"100+"_s, u"1"_s);
    db.addRecord(first, u"2026-12-08"_s, u"7"_s, u"100+"_s);
    db.addRecord(second, u"2026-12-08"_s, u"2"_s, u"5"_s);
    db.addRecord(first, u"2026-12-07"_s, u"8"_s, u"99"_s);
    // Another site's records never show.
    const qint64 other = db.addKeyword(db.addSite(u"别的"_s, u"other.org"_s), u"seo"_s);
    db.addRecord(other, u"2026-12-01"_s, u"1"_s, u"1"_s);

    GridFixture grid(db);
    QVERIFY(grid.view);
    const QAbstractItemModel* model = grid.model;

    QCOMPARE(model->columnCount(), 5);
    QCOMPARE(model->rowCount(), 5);
    QCOMPARE(row(model, 0), (QStringList{u"关键词"_s, u"英语培训"_s, QString(), u"seo"_s, QString()}));
    QCOMPARE(row(model, 1), (QStringList{u"搜索引擎"_s, u"Google"_s, u"Baidu"_s, u"Google"_s, u"Baidu"_s}));
    QCOMPARE(row(model, 2), (QStringList{u"2026-12-8"_s, u"7"_s, u"100+"_s, u"2"_s, u"5"_s}));
    QCOMPARE(row(model, 3), (QStringList{u"2026-12-7"_s, u"8"_s, u"99"_s, QString(), QString()}));
    QCOMPARE(row(model, 4), (QStringList{u"2026-11-30"_s, u"3"_s, u"12"_s, u"100+"_s, u"1"_s}));

    // Each caption is one cell over its two columns, in the grid and in the rows kept in view.
    for (QTableView* view : {static_cast<QTableView*>(grid.view), grid.view->headerRows()}) {
        QCOMPARE(view->columnSpan(0, 1), 2);
        QCOMPARE(view->columnSpan(0, 3), 2);
        QCOMPARE(view->columnSpan(0, 0), 1);
        QCOMPARE(view->columnSpan(1, 1), 1);
        QCOMPARE(view->columnWidth(0), 100);
        for (int column = 1; column < 5; ++column)
            QCOMPARE(view->columnWidth(column), 45);
    }
    QCOMPARE(Qt::Alignment(model->index(0, 1).data(Qt::TextAlignmentRole).toInt()), Qt::AlignCenter);
}

void RankingGridTest::keywordColumnsFollowTheSitesOrder()
{
    TestDatabase db(uiDatabase());
    QVERIFY2(db.isOpen(), qPrintable(db.error()));
    const qint64 site = db.addSite(u"示例"_s, u"example.com"_s, {}, true);
    const qint64 a = db.addKeyword(site, u"a"_s);
    const qint64 b = db.addKeyword(site, u"b"_s);
    db.addRecord(a, u"2026-12-08"_s, u"1"_s, u"2"_s);
    db.addRecord(b, u"2026-12-08"_s, u"3"_s, u"4"_s);

    MainWindow window(db.database());
    db.currentSite() = {site, u"示例"_s, u"example.com"_s, {{b, u"b"_s}, {a, u"a"_s}}, {}};
    window.RefreshRankingGrid();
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
    db.addKeyword(site, u"今天新加"_s);
    db.addRecord(ranked, u"2026-12-07"_s, u"4"_s, u"6"_s);
    db.addRecord(ranked, u"2026-12-08"_s, u"5"_s, u"6"_s);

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
    QCOMPARE(grid.model->columnCount(), 1);
    QCOMPARE(grid.model->rowCount(), 2);
    QCOMPARE(cell(grid.model, 0, 0), u"关键词"_s);
    QCOMPARE(cell(grid.model, 1, 0), u"搜索引擎"_s);
    QCOMPARE(grid.view->columnWidth(0), 100);
}

void RankingGridTest::positionCells_data()
{
    QTest::addColumn<QVariant>("google");
    QTest::addColumn<QVariant>("baidu");
    QTest::addColumn<QString>("googleCell");
    QTest::addColumn<QString>("baiduCell");

    const QVariant none;
    QTest::newRow("both engines") << QVariant(u"7"_s) << QVariant(u"100+"_s) << u"7"_s << u"100+"_s;
    // One engine's position stays visible while the other is missing.
    QTest::newRow("Google only") << QVariant(u"7"_s) << none << u"7"_s << QString();
    QTest::newRow("Baidu only") << none << QVariant(u"100+"_s) << QString() << u"100+"_s;
    QTest::newRow("range ends") << QVariant(u"0"_s) << QVariant(u"99"_s) << u"0"_s << u"99"_s;
    QTest::newRow("texts from another tool, as stored")
        << QVariant(u"07"_s) << QVariant(u"n/a"_s) << u"07"_s << u"n/a"_s;
    QTest::newRow("a stored separator") << QVariant(u"1|2"_s) << QVariant(u"3"_s) << u"1|2"_s << u"3"_s;
}

void RankingGridTest::positionCells()
{
    QFETCH(QVariant, google);
    QFETCH(QVariant, baidu);
    QFETCH(QString, googleCell);
    QFETCH(QString, baiduCell);

    TestDatabase db(uiDatabase());
    QVERIFY2(db.isOpen(), qPrintable(db.error()));
    const qint64 site = db.addSite(u"示例"_s, u"example.com"_s, {}, true);
    const qint64 keyword = db.addKeyword(site, u"关键词甲"_s);
    db.addRecord(keyword, u"2026-12-08"_s, google, baidu);

    GridFixture grid(db);
    QCOMPARE(grid.model->rowCount(), 3);
    QCOMPARE(cell(grid.model, 2, 0), u"2026-12-8"_s);
    QCOMPARE(cell(grid.model, 2, 1), googleCell);
    QCOMPARE(cell(grid.model, 2, 2), baiduCell);
}

void RankingGridTest::recordsOfOneDayShareARow()
{
    TestDatabase db(uiDatabase());
    QVERIFY2(db.isOpen(), qPrintable(db.error()));
    const qint64 site = db.addSite(u"示例"_s, u"example.com"_s, {}, true);
    const qint64 a = db.addKeyword(site, u"a"_s);
    const qint64 b = db.addKeyword(site, u"b"_s);
    // Files written by other tools may carry a time of day.
    db.addRecord(a, u"2026-12-08 15:30:00"_s, u"1"_s, u"2"_s);
    db.addRecord(b, u"2026-12-08"_s, u"3"_s, u"4"_s);
    db.addRecord(b, u"2026-01-05 00:00:01"_s, u"5"_s, u"6"_s);
    // A record without a readable date belongs to no day.
    db.addRecord(a, u"12/07/2026"_s, u"8"_s, u"9"_s);

    GridFixture grid(db);
    QCOMPARE(grid.model->rowCount(), 4);
    QCOMPARE(row(grid.model, 2), (QStringList{u"2026-12-8"_s, u"1"_s, u"2"_s, u"3"_s, u"4"_s}));
    QCOMPARE(row(grid.model, 3), (QStringList{u"2026-1-5"_s, QString(), QString(), u"5"_s, u"6"_s}));
}

void RankingGridTest::refreshLeavesNothingOfThePreviousLayout()
{
    TestDatabase db(uiDatabase());
    QVERIFY2(db.isOpen(), qPrintable(db.error()));
    const qint64 oldSite = db.addSite(u"旧站"_s, u"old.com"_s, {}, true);
    QStringList oldTexts{u"旧站"_s};
    for (int k = 1; k <= 3; ++k) {
        const QString keyword = u"旧词%1"_s.arg(k);
        oldTexts.append(keyword);
        const qint64 id = db.addKeyword(oldSite, keyword);
        for (int day = 1; day <= 4; ++day)
            db.addRecord(id, u"2026-10-0%1"_s.arg(day), QString::number(10 * k + day), u"100+"_s);
    }
    const qint64 newSite = db.addSite(u"新站"_s, u"new.com"_s);
    const qint64 fresh = db.addKeyword(newSite, u"新词"_s);
    db.addRecord(fresh, u"2026-12-08"_s, u"9"_s, QVariant());

    GridFixture grid(db);
    QCOMPARE(grid.model->rowCount(), 6);
    QCOMPARE(grid.model->columnCount(), 7);
    grid.view->setColumnWidth(5, 80);

    QVERIFY(db.database().SetCurrentSite(newSite).isDone());
    grid.window.RefreshRankingGrid();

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
    for (QTableView* view : {static_cast<QTableView*>(grid.view), grid.view->headerRows()}) {
        QCOMPARE(view->columnSpan(0, 1), 2);
        QCOMPARE(view->columnSpan(0, 3), 1);
        QCOMPARE(view->columnSpan(0, 5), 1);
        QCOMPARE(view->columnWidth(0), 100);
        QCOMPARE(view->columnWidth(1), 45);
    }
    QVERIFY(grid.view->isRowHidden(0));
    QVERIFY(grid.view->isRowHidden(1));
    QVERIFY(!grid.view->isRowHidden(2));
}

void RankingGridTest::headerRowsStayInViewWhileDaysScroll()
{
    TestDatabase db(uiDatabase());
    QVERIFY2(db.isOpen(), qPrintable(db.error()));
    const qint64 site = db.addSite(u"示例"_s, u"example.com"_s, {}, true);
    for (int k = 0; k < 20; ++k) {
        const qint64 id = db.addKeyword(site, u"关键词%1"_s.arg(k));
        db.exec(u"WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 199) "
                u"INSERT INTO t_order(key_id, \"date\", order_gg, order_bd) "
                u"SELECT ?, date('2026-12-08', '-' || i || ' days'), i % 100, '100+' FROM n"_s,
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
    QCOMPARE(header->geometry().height(), header->rowHeight(0) + header->rowHeight(1));
    QVERIFY(header->geometry().bottom() < view->viewport()->geometry().top());
    QCOMPARE(view->rowAt(0), 2);

    view->scrollToBottom();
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
    QWheelEvent wheel(inHeader, header->viewport()->mapToGlobal(inHeader), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(header->viewport(), &wheel);
    QVERIFY(view->rowAt(0) > 2);
    QCOMPARE(header->rowAt(0), 0);
}

void RankingGridTest::keyboardNavigationStaysOnDays()
{
    TestDatabase db(uiDatabase());
    QVERIFY2(db.isOpen(), qPrintable(db.error()));
    const qint64 site = db.addSite(u"示例"_s, u"example.com"_s, {}, true);
    const qint64 keyword = db.addKeyword(site, u"a"_s);
    db.addRecord(keyword, u"2026-12-08"_s, u"1"_s, u"2"_s);
    db.addRecord(keyword, u"2026-12-07"_s, u"3"_s, u"4"_s);

    GridFixture grid(db);
    grid.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid.window));
    grid.view->setFocus();
    grid.view->setCurrentIndex(grid.model->index(3, 1));
    QTest::keyClick(grid.view, Qt::Key_Up);
    QCOMPARE(grid.view->currentIndex().row(), 2);
    QTest::keyClick(grid.view, Qt::Key_Up);
    QCOMPARE(grid.view->currentIndex().row(), 2);
    QTest::keyClick(grid.view, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(grid.view->currentIndex().row(), 2);
    QTest::keyClick(grid.view, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(grid.view->currentIndex(), grid.model->index(3, 2));

    // Tab moves on to the next control rather than through the cells.
    QTest::keyClick(grid.view, Qt::Key_Tab);
    QVERIFY(!grid.view->hasFocus());
    QCOMPARE(grid.view->currentIndex(), grid.model->index(3, 2));
}

QTEST_MAIN(RankingGridTest)
#include "tst_ranking_grid.moc"
