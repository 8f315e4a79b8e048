#pragma once

#include "RankingHistory.h"

class Connection;
struct CurrentSite;

// Reads the ranking history of the current site with one query per call.
//
// The query returns one row per stored record (date, keyword, both positions); they are pivoted
// here into one row per calendar day, newest first, with two cells per keyword. Each engine's
// position is taken on its own, so a day on which only one engine's position was stored still
// shows that position.
namespace RankingHistoryQuery {

// The query, with the site ID as its one parameter. Its columns: the stored date, the keyword
// ID, the Google position and the Baidu position.
QString sql();

// Keyword columns follow the order of the site's keyword list. A query that fails gives a
// history without days.
RankingHistory read(Connection& connection, const CurrentSite& site);

} // namespace RankingHistoryQuery
