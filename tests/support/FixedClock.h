#pragma once

#include "Clock.h"

// A clock whose "today" the test sets.
class FixedClock final : public Clock
{
public:
    explicit FixedClock(QDate day) : m_day(day) {}
    QDate today() const override { return m_day; }
    // Eight in the morning of that day, when users rank.
    QDateTime now() const override { return QDateTime(m_day, QTime(8, 0)); }
    void setToday(QDate day) { m_day = day; }

private:
    QDate m_day;
};
