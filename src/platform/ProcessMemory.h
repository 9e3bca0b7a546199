// What the system says of this process's memory.
#pragma once

namespace platform {

// A field of the process's status in KiB ("VmHWM" the peak resident memory, "VmRSS" the
// resident memory now); 0 when it cannot be read.
long processStatusKiB(const char* field);

}  // namespace platform
