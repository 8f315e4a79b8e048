#pragma once

#include "BaiduRankQuery.h"
#include "GoogleRankQuery.h"
#include "QueryContext.h"
#include "QueryFailure.h"

#include <QList>

#include <memory>
#include <vector>

struct CurrentSite;
struct RunCounters;

using GoogleQueryList = std::vector<std::unique_ptr<GoogleRankQuery>>;
using BaiduQueryList = std::vector<std::unique_ptr<BaiduRankQuery>>;

// The ranking run: today's Google and Baidu position of every keyword of the current site.
//
// The run does no searching itself. It gives every keyword one query object per engine, asks
// each for its first result page, and from then on only counts: each query pages on by itself
// and counts its task in RunCounters::runDone when it has stored a position or failed.
// The query objects outlive the run; the next run (or the program's end) destroys them.
namespace RankingRun {

// Destroys the previous run's query objects, creates one Google and one Baidu query per keyword
// of site, in keyword order, sets the counters (two tasks per keyword, none done) and requests
// every first page. Returns the number of tasks; 0 when the site has no keywords, and then
// nothing is requested.
int Start(const CurrentSite& site, const QueryContext& context, GoogleQueryList& googleQueries,
          BaiduQueryList& baiduQueries);

// Ends, as failed, the tasks of engines found unreachable whose requests still wait for a
// connection: without it a run against an engine that cannot be reached would take one time-out
// for every few keywords. Call it now and then while the run goes on.
void AbandonUnreachable(const RunCounters& counters, GoogleQueryList& googleQueries,
                        BaiduQueryList& baiduQueries);

// The share of finished tasks, 0 to 100, truncated (one task of six is 16).
int PercentDone(const RunCounters& counters);
bool IsComplete(const RunCounters& counters);

// Why tasks of the run ended without a stored position, Google's first, in keyword order.
QList<QueryFailure> Failures(const GoogleQueryList& googleQueries, const BaiduQueryList& baiduQueries);

} // namespace RankingRun
