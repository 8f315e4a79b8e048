#pragma once

#include <QtGlobal>

// The process's resident memory as the system counts it, for the benchmarks' memory bounds.
namespace ProcessMemory {

// Peak resident memory since the start or the last resetPeak(), in KB; -1 where unknown.
qint64 peakKb();
// Sets the peak back to the current resident size, where the system allows it.
void resetPeak();

} // namespace ProcessMemory
