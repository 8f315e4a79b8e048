/*
 * Draws one keyword's rank history over a chosen period, one colour per engine, on a reversed
 * position axis with a shaded "100+" band for days the site was not found. Each period change runs
 * showPeriod. It clears the chart and reads the trend for every engine. It then rebuilds the band,
 * one line series per run of answered days, and both axes. m_seriesPoints maps each line series to
 * its engine index and points, and is cleared and refilled together with the chart. showPoint uses
 * that map to turn a hover into a tooltip with the nearest day's position and address.
 */
#include "TrendChartDialog.h"

#include "ChartColours.h"
#include "PeriodBox.h"
#include "RankingGridModel.h"
#include "UserTexts.h"

#include <QAreaSeries>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QDateTimeAxis>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QToolTip>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The position axis: 1 at the top, the "100+" band below 100 at the bottom.
constexpr qreal AxisTop = 0.5;
// Halfway between 100 and 101, so a point at 100 stays above the band, and the band fills
// everything from 100.5 down to AxisBottom.
constexpr qreal BandTop = 100.5;
// Not-found days sit at 105, inside the band, where the axis also puts the band's label.
constexpr qreal NotFoundY = 105;
constexpr qreal AxisBottom = 110;

qreal xOf(QDate day)
{
    return qreal(day.startOfDay().toMSecsSinceEpoch());
}

qreal yOf(const TrendPoint& point)
{
    // A point without a position is drawn as not found, inside the band.
    return point.position ? qreal(*point.position) : NotFoundY;
}

} // namespace

TrendChartDialog::TrendChartDialog(Connection& connection, const KeywordEntry& keyword,
                                   const QList<EngineLabel>& engines, QDate today, QWidget* parent)
    : QDialog(parent), m_connection(connection), m_keyword(keyword), m_engines(engines), m_today(today),
      m_period(new PeriodBox(this)), m_view(new QChartView(new QChart, this))
{
    setObjectName(u"排名趋势"_s);
    setWindowTitle(UserTexts::trendTitle(keyword.text));
    resize(760, 480);

    m_period->setObjectName(u"时间范围"_s);
    auto* periodLabel = new QLabel(UserTexts::periodLabel(), this);
    periodLabel->setBuddy(m_period);
    m_view->setObjectName(u"趋势图"_s);
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setAccessibleName(UserTexts::trendTitle(keyword.text));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* top = new QHBoxLayout;
    top->addWidget(periodLabel);
    top->addWidget(m_period);
    top->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_view, 1);
    layout->addWidget(buttons);

    connect(m_period, &QComboBox::currentIndexChanged, this, &TrendChartDialog::showPeriod);
    // Connected once the period box is set up; the direct call draws the first chart.
    showPeriod();
}

QChart* TrendChartDialog::chart() const
{
    return m_view->chart();
}

void TrendChartDialog::showPeriod()
{
    QChart* chart = m_view->chart();
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
    // The hash is keyed by series that removeAllSeries has just deleted, so it must be emptied
    // with them.
    m_seriesPoints.clear();
    chart->setTitle({});

    QStringList keys;
    for (const EngineLabel& engine : m_engines)
        keys.append(engine.key);
    const QDate from = m_period->firstDay(m_today);
    const KeywordTrend trend = KeywordTrendQuery::read(m_connection, m_keyword.id, keys, from);
    // A failed read sets the title but still goes on to draw the band and axes from whatever lines
    // the read returned.
    if (!trend.ok())
        chart->setTitle(UserTexts::readFailed(UserTexts::trendUnreadable(), trend.error->reason));

    // Without a period start, first is the earliest first day of any engine's first run, but no
    // later than 29 days before today.
    QDate first = from.isValid() ? from : m_today.addDays(-29);
    for (const TrendLine& line : trend.lines) {
        if (!from.isValid() && !line.segments.isEmpty())
            first = std::min(first, line.segments.constFirst().constFirst().day);
    }
    const qreal left = xOf(first);
    // The right edge is today, or first + 1 day when first is today or later, so the band always
    // has width.
    const qreal right = xOf(std::max(m_today, first.addDays(1)));

    // The band first, so the lines are drawn over it.
    auto* bandTop = new QLineSeries;
    auto* bandBottom = new QLineSeries;
    bandTop->append({{left, AxisBottom}, {right, AxisBottom}});
    bandBottom->append({{left, BandTop}, {right, BandTop}});
    // The area fills between two flat lines that span the full x range, from AxisBottom up to
    // BandTop.
    auto* band = new QAreaSeries(bandTop, bandBottom);
    // The area does not own its edges.
    bandTop->setParent(band);
    bandBottom->setParent(band);
    band->setName(UserTexts::notFoundBand());
    band->setPen(Qt::NoPen);
    // An alpha of 45 out of 255 keeps points and grid lines inside the band visible.
    band->setColor(QColor(220, 70, 70, 45));
    chart->addSeries(band);

    QStringList latest;
    for (qsizetype e = 0; e < trend.lines.size(); ++e) {
        const TrendLine& line = trend.lines.at(e);
        // Line e is labelled with engine e, because the query was given the keys in m_engines
        // order.
        const QString& caption = m_engines.at(e).caption;
        bool named = false;
        for (const QList<TrendPoint>& segment : line.segments) {
            auto* series = new QLineSeries;
            series->setName(caption);
            QPen pen(ChartColours::line(e));
            pen.setWidthF(2);
            series->setPen(pen);
            series->setPointsVisible(true);
            for (const TrendPoint& point : segment)
                series->append(xOf(point.day), yOf(point));
            chart->addSeries(series);
            // One legend entry per engine, however many runs its line has.
            const QList<QLegendMarker*> markers = chart->legend()->markers(series);
            for (QLegendMarker* marker : markers)
                marker->setVisible(!named);
            named = true;
            // Each series keeps its own run's points, not the whole line, so a hover searches only
            // the days that series draws.
            m_seriesPoints.insert(series, {e, segment});
            connect(series, &QLineSeries::hovered, this,
                    [this, series](QPointF point, bool entered) { showPoint(series, point, entered); });
        }
        if (!line.segments.isEmpty()) {
            // The latest point is the last day of the last run.
            const TrendPoint& last = line.segments.constLast().constLast();
            latest.append(
                UserTexts::trendPoint(caption, RankingGridModel::dayText(last.day), last.position, {}));
        }
    }
    // The band gets no legend entry; the position axis labels it instead.
    for (QLegendMarker* marker : chart->legend()->markers(band))
        marker->setVisible(false);
    // The no-data title is set only after a successful read, so it never replaces the error title.
    if (trend.ok() && latest.isEmpty())
        chart->setTitle(UserTexts::noTrendData());
    // What the chart shows last, for screen readers.
    m_view->setAccessibleDescription(latest.isEmpty() ? UserTexts::noTrendData() : latest.join(u'\n'));

    auto* days = new QDateTimeAxis;
    days->setTitleText(UserTexts::dayAxis());
    days->setFormat(first.year() == m_today.year() ? u"M-d"_s : u"yyyy-M-d"_s);
    days->setTickCount(7);
    days->setRange(first.startOfDay(), std::max(m_today, first.addDays(1)).startOfDay());
    chart->addAxis(days, Qt::AlignBottom);

    auto* positions = new QCategoryAxis;
    positions->setTitleText(UserTexts::positionAxis());
    // Labels sit on the values themselves rather than between them: 1, then 10 to 90, then the
    // band at NotFoundY.
    positions->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    positions->append(u"1"_s, 1);
    // "100" would crowd the band's own label just below it.
    for (int place = 10; place < 100; place += 10)
        positions->append(QString::number(place), place);
    positions->append(UserTexts::notFoundBand(), NotFoundY);
    // The range is reversed, so 0.5 is at the top and rank 1 appears just below it, with the band
    // at the bottom.
    positions->setRange(AxisTop, AxisBottom);
    positions->setReverse(true);
    chart->addAxis(positions, Qt::AlignLeft);

    for (QAbstractSeries* series : chart->series()) {
        series->attachAxis(days);
        series->attachAxis(positions);
    }
}

void TrendChartDialog::showPoint(const QLineSeries* series, QPointF point, bool entered)
{
    const auto found = m_seriesPoints.constFind(series);
    // Leaving the line, a series missing from the hash, or an empty run all hide the tooltip.
    if (!entered || found == m_seriesPoints.constEnd() || found->points.isEmpty()) {
        QToolTip::hideText();
        return;
    }
    // The day nearest to where the pointer touched the line.
    const TrendPoint* nearest = &found->points.constFirst();
    for (const TrendPoint& candidate : found->points) {
        if (std::abs(xOf(candidate.day) - point.x()) < std::abs(xOf(nearest->day) - point.x()))
            nearest = &candidate;
    }
    // trendPoint adds the ranking address on a second line only when the nearest point has one.
    QToolTip::showText(QCursor::pos(),
                       UserTexts::trendPoint(m_engines.at(found->engine).caption,
                                             RankingGridModel::dayText(nearest->day), nearest->position,
                                             nearest->url),
                       m_view);
}
