#pragma once

#include "KeywordEntry.h"
#include "RankingHistory.h"

#include <QString>
#include <QStringList>

class Connection;

// Reads the ranking history of one site with one query per call.
//
// The query returns one row per stored record (date, keyword, the engines' positions); they are
// pivoted here into one row per calendar day, newest first, with one cell per keyword and
// engine. Each engine's position is taken on its own, so a day on which only one engine's
// position was stored still shows that position.
namespace RankingHistoryQuery {

struct Result
{
    RankingHistory history;
    // Empty when the history was read in full; otherwise why it could not be, and history is
    // empty rather than some arbitrary part of it.
    QString error;

    bool ok() const { return error.isEmpty(); }
};

// The query for these engine keys, with the site ID as its one parameter. Its columns: the
// stored date, the keyword ID, then one position per engine (NULL for an engine without a
// stored column).
QString sql(const QStringList& engineKeys);

// Keyword columns follow the order of keywords, engine cells the order of engineKeys.
Result read(Connection& connection, qint64 siteId, const KeywordList& keywords,
            const QStringList& engineKeys);

} // namespace RankingHistoryQuery
