#pragma once

#include "RankOutcome.h"
#include "StoreError.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>

class Connection;

// What the history grid keeps out of its cells, to show when the user points at one: the ranking
// address, when the check ran and why it failed.
struct RankDetails
{
    RankOutcome outcome = RankOutcome::Failed;
    QString url;
    QDateTime checkedAt; // invalid when not known (records taken over from t_order)
    QString detail;      // the block kind or the reason of a failure
};

namespace RankDetailsQuery {

struct Result
{
    std::optional<RankDetails> details; // nullopt when there is no such record
    std::optional<StoreError> error;
};

// The record of one keyword on one engine on one day, through the table's unique index.
Result read(Connection& connection, qint64 keyId, QDate day, const QString& engine);

} // namespace RankDetailsQuery
