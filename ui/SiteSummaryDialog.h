#pragma once

#include "EngineLabel.h"
#include "SiteSummaryQuery.h"

#include <QDate>
#include <QDialog>
#include <QList>

class Connection;
class PeriodBox;
class QChart;
class QChartView;
class QComboBox;

// "排名概况": how many of the site's keywords were in the top 3, 10 and 100 on each day, on one
// engine at a time.
class SiteSummaryDialog final : public QDialog
{
    Q_OBJECT

public:
    SiteSummaryDialog(Connection& connection, qint64 siteId, const QString& siteName,
                      const QList<EngineLabel>& engines, QDate today, QWidget* parent = nullptr);

    QChart* chart() const;
    PeriodBox* periodBox() const { return m_period; }
    QComboBox* engineBox() const { return m_engine; }

private:
    void readPeriod();
    void showEngine();

    Connection& m_connection;
    const qint64 m_siteId;
    const QList<EngineLabel> m_engines;
    const QDate m_today;
    PeriodBox* m_period;
    QComboBox* m_engine;
    QChartView* m_view;
    SiteSummary m_summary;
};
