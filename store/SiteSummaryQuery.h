#pragma once

#include "StoreError.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class Connection;

// How a site's keywords stood on one engine on one day.
struct SummaryDay
{
    QDate day;
    int top3 = 0;     // keywords found at 1 to 3
    int top10 = 0;    // at 1 to 10
    int top100 = 0;   // at 1 to 100
    int answered = 0; // keywords with an answer (found or not found) that day

    friend bool operator==(const SummaryDay&, const SummaryDay&) = default;
};

struct SummaryLine
{
    QString engine;
    QList<SummaryDay> days; // oldest first; only days with answers on this engine
};

struct SiteSummary
{
    QList<SummaryLine> lines; // in the order of the engines asked for
    std::optional<StoreError> error;

    bool ok() const { return !error; }
};

namespace SiteSummaryQuery {

// Per engine and day from `from` on (everything when it is invalid): how many of the site's
// keywords were in the top 3, 10 and 100. Failed checks count nowhere.
SiteSummary read(Connection& connection, qint64 siteId, const QStringList& engines, QDate from = {});

} // namespace SiteSummaryQuery
