#pragma once

#include <QList>

struct EngineProgress;

// How long a ranking run still has to go, for the progress window and the command line.
//
// Engines run side by side, so the run takes as long as its slowest engine. An engine's time is
// bounded below by its pacing: one request per pause, however many tasks are at work, and a task
// reads as many pages as those ended so far did on average (half the profile's pages before any
// has ended). Where the network is slower than the pauses, the pace the engine has kept so far
// says more, so the larger of the two counts.
namespace RunTimeEstimate {

// Milliseconds until the last task has ended; 0 when every task has; -1 while there is nothing
// to go by yet (an engine without pauses none of whose tasks has ended).
qint64 remainingMs(const QList<EngineProgress>& engines, qint64 elapsedMs);

} // namespace RunTimeEstimate
