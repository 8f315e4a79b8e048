#pragma once

#include <QComboBox>
#include <QDate>

// The period a chart covers: the last 30, 90 or 365 days, or the whole history.
class PeriodBox final : public QComboBox
{
    Q_OBJECT

public:
    explicit PeriodBox(QWidget* parent = nullptr);

    // The number of days of the chosen period; 0 for the whole history.
    int days() const { return currentData().toInt(); }
    // The first day of the period ending today; invalid for the whole history.
    QDate firstDay(QDate today) const { return days() > 0 ? today.addDays(1 - days()) : QDate(); }
};
