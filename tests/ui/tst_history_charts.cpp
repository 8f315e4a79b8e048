#include "EngineProfiles.h"
#include "MainWindow.h"
#include "MessageBox.h"
#include "PeriodBox.h"
#include "RankingGridModel.h"
#include "RankingGridView.h"
#include "SiteSummaryDialog.h"
#include "TestDatabase.h"
#include "TrendChartDialog.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QListWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QDate Today(2026, 12, 8);

QList<EngineLabel> googleAndBaidu()
{
    return {EngineLabel::of((*EngineProfiles::builtIn().find(u"google-2010"_s))),
            EngineLabel::of((*EngineProfiles::builtIn().find(u"baidu-2010"_s)))};
}

QList<QLineSeries*> lines(const QChart* chart)
{
    QList<QLineSeries*> found;
    for (QAbstractSeries* series : chart->series()) {
        if (series->type() == QAbstractSeries::SeriesTypeLine)
            found.append(static_cast<QLineSeries*>(series));
    }
    return found;
}

qsizetype pointCount(const QChart* chart)
{
    qsizetype count = 0;
    for (const QLineSeries* series : lines(chart))
        count += series->count();
    return count;
}

// The legend's entries that show: one per engine, however many runs its line has.
QStringList legendNames(const QChart* chart)
{
    QStringList names;
    for (QLegendMarker* marker : chart->legend()->markers()) {
        if (marker->isVisible())
            names.append(marker->label());
    }
    return names;
}

struct ChartFixture
{
    ChartFixture()
    {
        site = db.addSite(u"花店"_s, u"flowers.cn"_s, {u"鲜花"_s, u"玫瑰"_s}, true);
        flowers = {db.keywordId(site, u"鲜花"_s), u"鲜花"_s};
        roses = {db.keywordId(site, u"玫瑰"_s), u"玫瑰"_s};
        // Google: the last five days with a failed day and an unchecked one; Baidu: not found
        // yesterday and today. Half a year ago Google had it at 50.
        db.addRank(flowers.id, Today.addDays(-4), u"google"_s, u"found"_s, 9, u"https://flowers.cn/a"_s);
        db.addRank(flowers.id, Today.addDays(-3), u"google"_s, u"found"_s, 7);
        db.addRank(flowers.id, Today.addDays(-2), u"google"_s, u"blocked"_s);
        db.addRank(flowers.id, Today, u"google"_s, u"found"_s, 4);
        db.addRank(flowers.id, Today.addDays(-1), u"baidu"_s, u"not-found"_s);
        db.addRank(flowers.id, Today, u"baidu"_s, u"not-found"_s);
        db.addRank(flowers.id, Today.addDays(-180), u"google"_s, u"found"_s, 50);
        db.addRank(roses.id, Today, u"google"_s, u"found"_s, 1);
        db.addRank(roses.id, Today, u"baidu"_s, u"found"_s, 12);
    }

    TestDatabase db{TestDatabase::Options{.today = Today}};
    qint64 site = 0;
    KeywordEntry flowers;
    KeywordEntry roses;
};

} // namespace

// The trend and summary charts: they open, draw what the history holds, and follow the period.
class HistoryChartsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { MessageBox::setTestMode(true); }
    void init() { MessageBox::reset(); }

    void trendDrawsOneLinePerEngineWithGaps();
    void trendFollowsThePeriod();
    void trendOpensFromTheKeywordListAndTheGrid();
    void summaryCountsPerEngine();
};

void HistoryChartsTest::trendDrawsOneLinePerEngineWithGaps()
{
    ChartFixture f;
    QVERIFY2(f.db.isOpen(), qPrintable(f.db.error()));
    TrendChartDialog dialog(f.db.connection(), f.flowers, googleAndBaidu(), Today);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.windowTitle(), u"排名趋势 - 鲜花"_s);
    QCOMPARE(dialog.periodBox()->currentText(), u"最近 30 天"_s);
    const QChart* chart = dialog.chart();

    // Google in two runs (the failed day and the unchecked one cut it), Baidu in one.
    const QList<QLineSeries*> series = lines(chart);
    QCOMPARE(series.size(), 3);
    QCOMPARE(series.at(0)->count(), 2);
    QCOMPARE(series.at(1)->count(), 1);
    QCOMPARE(series.at(0)->pen().color(), series.at(1)->pen().color());
    QVERIFY(series.at(2)->pen().color() != series.at(0)->pen().color());
    QCOMPARE(legendNames(chart), (QStringList{u"Google"_s, u"Baidu"_s}));
    // Positions run downwards; not found lies in the band below 100.
    QCOMPARE(series.at(1)->at(0).y(), 4.0);
    QCOMPARE(series.at(2)->at(0).y(), 105.0);
    QList<QAreaSeries*> bands;
    for (QAbstractSeries* s : chart->series()) {
        if (auto* area = qobject_cast<QAreaSeries*>(s))
            bands.append(area);
    }
    QCOMPARE(bands.size(), 1);
    QVERIFY(bands.constFirst()->lowerSeries()->at(0).y() > 100 &&
            bands.constFirst()->upperSeries()->at(0).y() > 105);
    auto* axis = qobject_cast<QCategoryAxis*>(chart->axes(Qt::Vertical).value(0));
    QVERIFY(axis);
    QVERIFY(axis->isReverse());
    QVERIFY(axis->categoriesLabels().contains(u"100+"_s));
}

void HistoryChartsTest::trendFollowsThePeriod()
{
    ChartFixture f;
    QVERIFY2(f.db.isOpen(), qPrintable(f.db.error()));
    TrendChartDialog dialog(f.db.connection(), f.flowers, googleAndBaidu(), Today);
    QCOMPARE(pointCount(dialog.chart()), 5);

    PeriodBox* period = dialog.periodBox();
    QCOMPARE(period->count(), 4);
    period->setCurrentIndex(2); // 365 days: half a year ago is in
    QCOMPARE(period->days(), 365);
    QCOMPARE(pointCount(dialog.chart()), 6);
    QCOMPARE(lines(dialog.chart()).size(), 4);
    period->setCurrentIndex(3);
    QCOMPARE(period->currentText(), u"全部"_s);
    QCOMPARE(pointCount(dialog.chart()), 6);
    period->setCurrentIndex(0);
    QCOMPARE(pointCount(dialog.chart()), 5);

    // A keyword without records in the period says so.
    TrendChartDialog empty(f.db.connection(), {f.db.addKeyword(f.site, u"新词"_s), u"新词"_s},
                           googleAndBaidu(), Today);
    QVERIFY(lines(empty.chart()).isEmpty());
    QCOMPARE(empty.chart()->title(), u"这段时间没有排名记录。"_s);
}

void HistoryChartsTest::trendOpensFromTheKeywordListAndTheGrid()
{
    ChartFixture f;
    QVERIFY2(f.db.isOpen(), qPrintable(f.db.error()));
    QVERIFY(f.db.database().LoadCurrentSite());
    MainWindow window(f.db.database());
    window.ShowCurrentSite();
    window.RefreshRankingGrid();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Enter on a keyword in the list.
    QListWidget* list = window.keywordList();
    list->setFocus();
    list->setCurrentRow(1);
    QTest::keyClick(list, Qt::Key_Return);
    TrendChartDialog* dialog = nullptr;
    QTRY_VERIFY((dialog = window.findChild<TrendChartDialog*>(u"排名趋势"_s)) != nullptr);
    QCOMPARE(dialog->windowTitle(), u"排名趋势 - 玫瑰"_s);
    QVERIFY(dialog->isVisible());
    dialog->close();
    QTRY_VERIFY(window.findChild<TrendChartDialog*>(u"排名趋势"_s) == nullptr);

    // A double click on a caption in the grid's header rows.
    RankingGridView* grid = window.rankingGrid();
    QTableView* header = grid->headerRows();
    const QRect caption =
        header->visualRect(header->model()->index(0, window.rankingGridModel()->column(0, 1)));
    // As a mouse does it: a click, then the second press that makes it a double click.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, caption.center());
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, caption.center());
    QTRY_VERIFY((dialog = window.findChild<TrendChartDialog*>(u"排名趋势"_s)) != nullptr);
    QCOMPARE(dialog->windowTitle(), u"排名趋势 - 鲜花"_s);
    dialog->close();
    QTRY_VERIFY(window.findChild<TrendChartDialog*>(u"排名趋势"_s) == nullptr);

    // And from the menu, for the keyword selected in the list.
    list->setCurrentRow(0);
    window.findChild<QAction*>(u"trendAction"_s)->trigger();
    QTRY_VERIFY((dialog = window.findChild<TrendChartDialog*>(u"排名趋势"_s)) != nullptr);
    QCOMPARE(dialog->windowTitle(), u"排名趋势 - 鲜花"_s);
    dialog->close();
}

void HistoryChartsTest::summaryCountsPerEngine()
{
    ChartFixture f;
    QVERIFY2(f.db.isOpen(), qPrintable(f.db.error()));
    SiteSummaryDialog dialog(f.db.connection(), f.site, u"花店"_s, googleAndBaidu(), Today);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.windowTitle(), u"排名概况 - 花店"_s);
    const QChart* chart = dialog.chart();
    QList<QLineSeries*> series = lines(chart);
    QCOMPARE(series.size(), 3);
    QCOMPARE(legendNames(chart), (QStringList{u"前 3 名"_s, u"前 10 名"_s, u"前 100 名"_s}));
    // Google today: roses at 1, flowers at 4.
    QCOMPARE(series.at(0)->points().constLast().y(), 1.0);
    QCOMPARE(series.at(1)->points().constLast().y(), 2.0);
    QCOMPARE(series.at(0)->count(), 3);

    dialog.engineBox()->setCurrentIndex(1);
    series = lines(dialog.chart());
    QCOMPARE(series.size(), 3);
    // Baidu today: roses at 12, flowers not found.
    QCOMPARE(series.at(1)->points().constLast().y(), 0.0);
    QCOMPARE(series.at(2)->points().constLast().y(), 1.0);

    dialog.engineBox()->setCurrentIndex(0);
    dialog.periodBox()->setCurrentIndex(3);
    QCOMPARE(lines(dialog.chart()).at(0)->count(), 4);
}

QTEST_MAIN(HistoryChartsTest)
#include "tst_history_charts.moc"
