#pragma once

#include "EngineLabel.h"
#include "KeywordEntry.h"
#include "KeywordTrendQuery.h"

#include <QDate>
#include <QDialog>
#include <QHash>
#include <QList>

class Connection;
class PeriodBox;
class QChart;
class QChartView;
class QLineSeries;

// "排名趋势": one keyword's positions over a period, one line per engine.
//
// The position axis runs from 1 at the top down to the "100+" band at the bottom, where days on
// which the site was not found are drawn. A day without an answer (the check failed, or nobody
// ranked) leaves a gap: each engine's line is drawn as several series, one per run of days, all
// in the engine's colour and named once in the legend. Pointing at a line shows the day, the
// position and the ranking address.
class TrendChartDialog final : public QDialog
{
    Q_OBJECT

public:
    TrendChartDialog(Connection& connection, const KeywordEntry& keyword, const QList<EngineLabel>& engines,
                     QDate today, QWidget* parent = nullptr);

    QChart* chart() const;
    PeriodBox* periodBox() const { return m_period; }

private:
    void showPeriod();
    void showPoint(const QLineSeries* series, QPointF point, bool entered);

    Connection& m_connection;
    const KeywordEntry m_keyword;
    const QList<EngineLabel> m_engines;
    const QDate m_today;
    PeriodBox* m_period;
    QChartView* m_view;
    // What each series shows, for the tooltips: its engine and its days' points.
    struct SeriesPoints
    {
        qsizetype engine = 0;
        QList<TrendPoint> points;
    };
    QHash<const QLineSeries*, SeriesPoints> m_seriesPoints;
};
