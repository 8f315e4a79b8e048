#pragma once

#include <QtGlobal>

// CPU time spent by one thread, for the benchmarks' cost per request on the UI thread.
namespace ThreadCpuTime {

// CPU time of the calling thread in nanoseconds; -1 where the platform does not tell.
qint64 nowNs();

} // namespace ThreadCpuTime
