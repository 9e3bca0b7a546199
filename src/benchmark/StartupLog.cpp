/*
 * Records each start-up step's name, seconds since the log was created and resident memory,
 * ignoring any step after the last slot.
 */
#include "benchmark/StartupLog.h"

#include "platform/ProcessMemory.h"

void StartupLog::mark(const char* name)
{
    if (count_ == kMaxSteps)
        return;
    steps_[count_++] = {name, secondsSinceStart(), platform::processStatusKiB("VmRSS")};
}

double StartupLog::secondsSinceStart() const
{
    return std::chrono::duration<double>(Clock::now() - started_).count();
}
