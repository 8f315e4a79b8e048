/*
 * Estimates each engine's remaining time from both its pacing and the pace it has kept so far. It
 * reports the longest of these across engines, or -1 as soon as any engine gives nothing to go by.
 */
#include "RunTimeEstimate.h"

#include "RankingRun.h"

#include <cmath>

namespace {

qint64 engineRemainingMs(const EngineProgress& engine, qint64 elapsedMs)
{
    const int left = engine.total - engine.done;
    if (left <= 0)
        return 0;

    // Before any position is found, this is half the profile's page limit, but at least 1:
    // maxPages 5 gives 2.5.
    const double pagesPerTask = engine.positions() > 0
                                    ? double(engine.pagesOfPositions) / double(engine.positions())
                                    : std::max(1.0, double(engine.maxPages) / 2.0);
    // Midpoint of the pause range; a max below the min is raised to the min.
    const double pauseMs = (double(engine.pacing.minPauseMs) +
                            double(std::max(engine.pacing.minPauseMs, engine.pacing.maxPauseMs))) /
                           2.0;
    const double pacedMs = double(left) * pagesPerTask * pauseMs;
    const double keptMs = engine.done > 0 ? double(elapsedMs) * double(left) / double(engine.done) : 0.0;
    // 10 tasks left at 2 pages and 3000 ms pauses give 60000 ms. 20 tasks done in 200000 ms give
    // 100000 ms, so 100000 counts.
    const double estimate = std::max(pacedMs, keptMs);
    // Zero from both estimates (no pauses and nothing done yet) gives -1.
    return estimate > 0.0 ? qint64(std::ceil(estimate)) : -1;
}

} // namespace

qint64 RunTimeEstimate::remainingMs(const QList<EngineProgress>& engines, qint64 elapsedMs)
{
    qint64 longest = 0;
    for (const EngineProgress& engine : engines) {
        const qint64 remaining = engineRemainingMs(engine, elapsedMs);
        if (remaining < 0)
            return -1;
        longest = std::max(longest, remaining);
    }
    return longest;
}
