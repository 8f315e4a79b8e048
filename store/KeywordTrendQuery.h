#pragma once

#include "StoreError.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class Connection;

// One answer of a keyword on an engine, as the trend chart draws it.
struct TrendPoint
{
    QDate day;
    std::optional<int> position; // nullopt: not found on the pages read ("100+")
    QString url;

    friend bool operator==(const TrendPoint&, const TrendPoint&) = default;
};

// A keyword's answers on one engine, cut into runs of consecutive days: a day without an answer
// (the check failed, or nobody ranked that day) ends a run, so the chart shows a gap there instead
// of a line across days nobody knows about.
struct TrendLine
{
    QString engine;
    QList<QList<TrendPoint>> segments; // oldest first

    qsizetype pointCount() const;
};

struct KeywordTrend
{
    QList<TrendLine> lines; // in the order of the engines asked for
    std::optional<StoreError> error;

    bool ok() const { return !error; }
};

namespace KeywordTrendQuery {

// The keyword's answers from the day `from` on (the whole history when it is invalid), one line
// per engine asked for, through the keyword's own index.
KeywordTrend read(Connection& connection, qint64 keyId, const QStringList& engines, QDate from = {});

} // namespace KeywordTrendQuery
