#pragma once

#include "SearchEngine.h"

#include <array>
#include <atomic>

// Counters shared by the query objects of a ranking run and the window that watches it.
struct RunCounters
{
    std::atomic<int> runTotal{0};         // tasks of the current run: two per keyword
    std::atomic<int> runDone{0};          // tasks finished so far
    std::atomic<int> callbackRefCount{0}; // references held on the request callbacks

    // Set for an engine once one of its requests could not reach it at all (no connection): the
    // run stops waiting for that engine's requests still queued for a connection.
    std::array<std::atomic<bool>, 2> unreachable{};

    std::atomic<bool>& engineUnreachable(SearchEngine engine) { return unreachable[size_t(engine)]; }
    bool isUnreachable(SearchEngine engine) const { return unreachable[size_t(engine)].load(); }
};
