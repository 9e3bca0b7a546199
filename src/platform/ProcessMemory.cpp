/*
 * Scans the process's status file line by line for one named field and returns its number, or 0
 * when the file cannot be opened or the field is absent.
 */
#include "platform/ProcessMemory.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {

long processStatusKiB(const char* field)
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return 0;
    const std::size_t length = std::strlen(field);
    char line[256];
    long value = 0;
    while (std::fgets(line, sizeof line, status)) {
        // The colon test keeps a field from matching a longer name that merely begins with it.
        if (std::strncmp(line, field, length) == 0 && line[length] == ':') {
            value = std::strtol(line + length + 1, nullptr, 10);
            break;
        }
    }
    std::fclose(status);
    return value;
}

}  // namespace platform
