/*
 * Reads the calling thread's CPU-time clock and turns seconds plus nanoseconds into one nanosecond
 * count.
 */
#include "ThreadCpuTime.h"

#ifdef Q_OS_LINUX
#include <time.h>
#endif

qint64 ThreadCpuTime::nowNs()
{
#ifdef Q_OS_LINUX
    timespec used{};
    if (clock_gettime(CLOCK_THREAD_CPUTIME_ID, &used) == 0)
        return qint64(used.tv_sec) * 1'000'000'000 + used.tv_nsec;
#endif
    return -1;
}
