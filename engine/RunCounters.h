#pragma once

#include <atomic>

// Counters shared by the query objects of a ranking run and the window that watches it.
struct RunCounters
{
    std::atomic<int> runTotal{0};         // tasks of the current run: two per keyword
    std::atomic<int> runDone{0};          // tasks finished so far
    std::atomic<int> callbackRefCount{0}; // references held on the request callbacks
};
