/*
 * Charts, for one site and one engine at a time, how many keywords ranked within the top 3, 10 and
 * 100 on each day of a chosen period. The constructor fills the engine box and calls readPeriod.
 * readPeriod queries every engine's summary for the period at once into m_summary, and showEngine
 * rebuilds the chart from that stored result for the engine box's current index. Changing the
 * period therefore re-reads the database, while changing the engine only redraws. Each line
 * carries a hover handler that shows the count on the nearest day.
 */
#include "SiteSummaryDialog.h"

#include "ChartColours.h"
#include "PeriodBox.h"
#include "RankingGridModel.h"
#include "UserTexts.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QCursor>
#include <QDateTimeAxis>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>

using namespace Qt::StringLiterals;

namespace {

qreal xOf(QDate day)
{
    // Days become milliseconds since the epoch at local midnight, the unit a QDateTimeAxis plots
    // on.
    return qreal(day.startOfDay().toMSecsSinceEpoch());
}

constexpr int Tops[] = {3, 10, 100};

int countOf(const SummaryDay& day, int top)
{
    // Any top other than 3 or 10 reads top100; only the values in Tops are passed here.
    return top == 3 ? day.top3 : top == 10 ? day.top10 : day.top100;
}

} // namespace

SiteSummaryDialog::SiteSummaryDialog(Connection& connection, qint64 siteId, const QString& siteName,
                                     const QList<EngineLabel>& engines, QDate today, QWidget* parent)
    : QDialog(parent), m_connection(connection), m_siteId(siteId), m_engines(engines), m_today(today),
      m_period(new PeriodBox(this)), m_engine(new QComboBox(this)), m_view(new QChartView(new QChart, this))
{
    setObjectName(u"排名概况"_s);
    setWindowTitle(UserTexts::summaryTitle(siteName));
    resize(760, 480);

    m_period->setObjectName(u"时间范围"_s);
    m_engine->setObjectName(u"搜索引擎"_s);
    for (const EngineLabel& engine : engines)
        m_engine->addItem(engine.caption, engine.key);
    auto* periodLabel = new QLabel(UserTexts::periodLabel(), this);
    periodLabel->setBuddy(m_period);
    auto* engineLabel = new QLabel(UserTexts::engineLabel(), this);
    engineLabel->setBuddy(m_engine);
    m_view->setObjectName(u"概况图"_s);
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setAccessibleName(UserTexts::summaryTitle(siteName));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* top = new QHBoxLayout;
    top->addWidget(periodLabel);
    top->addWidget(m_period);
    top->addSpacing(12);
    top->addWidget(engineLabel);
    top->addWidget(m_engine);
    top->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_view, 1);
    layout->addWidget(buttons);

    connect(m_period, &QComboBox::currentIndexChanged, this, &SiteSummaryDialog::readPeriod);
    connect(m_engine, &QComboBox::currentIndexChanged, this, &SiteSummaryDialog::showEngine);
    // The signals are connected after the engine box is filled, so filling it triggers no read;
    // this call does the first read and draw.
    readPeriod();
}

QChart* SiteSummaryDialog::chart() const
{
    return m_view->chart();
}

void SiteSummaryDialog::readPeriod()
{
    QStringList keys;
    for (const EngineLabel& engine : m_engines)
        keys.append(engine.key);
    // The keys are passed in m_engines order, the same order the engine box was filled in.
    // showEngine relies on this to use the box's index directly into m_summary.lines.
    m_summary = SiteSummaryQuery::read(m_connection, m_siteId, keys, m_period->firstDay(m_today));
    showEngine();
}

void SiteSummaryDialog::showEngine()
{
    QChart* chart = m_view->chart();
    // Series and axes are removed, and the axes deleted, on each redraw, so old lines and axes do
    // not pile up.
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
    chart->setTitle({});
    // On a failed read the chart stays empty, with the error as its title.
    if (!m_summary.ok()) {
        chart->setTitle(UserTexts::readFailed(UserTexts::historyUnreadable(), m_summary.error->reason));
        return;
    }
    const qsizetype engine = m_engine->currentIndex();
    // An index of -1 (no engine chosen) or one past the read lines is treated as a day list with
    // no data.
    const QList<SummaryDay> days = engine >= 0 && engine < m_summary.lines.size()
                                       ? m_summary.lines.at(engine).days
                                       : QList<SummaryDay>();
    if (days.isEmpty())
        chart->setTitle(UserTexts::noTrendData());

    const QDate from = m_period->firstDay(m_today);
    // When the period box gives no valid first day, the range starts at the earliest day with
    // data. With no data either, it starts 29 days before today, giving a 30-day span ending
    // today.
    const QDate first = from.isValid() ? from : days.isEmpty() ? m_today.addDays(-29) : days.constFirst().day;
    // Starting at 1 keeps the y range at least 0–1 for an empty chart or all-zero counts. The
    // range also grows to each day's answered count, so the tops are drawn against that total.
    int most = 1;
    QStringList latest;
    for (qsizetype t = 0; t < qsizetype(std::size(Tops)); ++t) {
        const int top = Tops[t];
        auto* series = new QLineSeries;
        series->setName(UserTexts::topCount(top));
        QPen pen(ChartColours::line(t));
        pen.setWidthF(2);
        series->setPen(pen);
        series->setPointsVisible(true);
        for (const SummaryDay& day : days) {
            series->append(xOf(day.day), countOf(day, top));
            most = std::max({most, day.answered, countOf(day, top)});
        }
        chart->addSeries(series);
        // days is captured by value so the tooltip still has it after this call returns. The
        // nearest day is the one closest in x; on a tie the earlier day wins, because the test is
        // a strict less-than.
        connect(series, &QLineSeries::hovered, this, [this, days, top](QPointF point, bool entered) {
            if (!entered || days.isEmpty()) {
                QToolTip::hideText();
                return;
            }
            const SummaryDay* nearest = &days.constFirst();
            for (const SummaryDay& day : days) {
                if (std::abs(xOf(day.day) - point.x()) < std::abs(xOf(nearest->day) - point.x()))
                    nearest = &day;
            }
            QToolTip::showText(QCursor::pos(),
                               RankingGridModel::dayText(nearest->day) + u"："_s + UserTexts::topCount(top) +
                                   u" "_s + QString::number(countOf(*nearest, top)),
                               m_view);
        });
        if (!days.isEmpty())
            latest.append(UserTexts::topCount(top) + u" "_s +
                          QString::number(countOf(days.constLast(), top)));
    }
    // Screen readers get each top's count on the last day, one top per line.
    m_view->setAccessibleDescription(latest.isEmpty() ? UserTexts::noTrendData() : latest.join(u'\n'));

    auto* axisX = new QDateTimeAxis;
    axisX->setTitleText(UserTexts::dayAxis());
    // Labels drop the year when the range starts in the current year, and use yyyy-M-d otherwise.
    axisX->setFormat(first.year() == m_today.year() ? u"M-d"_s : u"yyyy-M-d"_s);
    axisX->setTickCount(7);
    // The axis ends at today, or one day after first when first is today or later, so it never has
    // zero width. For example, first = today gives [today, today + 1].
    axisX->setRange(first.startOfDay(), std::max(m_today, first.addDays(1)).startOfDay());
    chart->addAxis(axisX, Qt::AlignBottom);
    auto* axisY = new QValueAxis;
    axisY->setTitleText(UserTexts::keywordCountAxis());
    axisY->setLabelFormat(u"%d"_s);
    axisY->setRange(0, most);
    chart->addAxis(axisY, Qt::AlignLeft);
    // The series added in the loop are attached here, once both axes are on the chart.
    for (QAbstractSeries* series : chart->series()) {
        series->attachAxis(axisX);
        series->attachAxis(axisY);
    }
}
