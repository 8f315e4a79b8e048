#include "ProcessMemory.h"

#ifdef Q_OS_LINUX
#include <cstdlib>
#include <fstream>
#include <string>
#endif

qint64 ProcessMemory::peakKb()
{
#ifdef Q_OS_LINUX
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atoll(line.c_str() + 6);
    }
#endif
    return -1;
}

void ProcessMemory::resetPeak()
{
#ifdef Q_OS_LINUX
    // Linux 4.0 and later: "5" sets the peak back to the current resident size.
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
#endif
}
