#include "platform/FrameCounter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

struct Counter {
    bool started = false;
    int fd = -1;  // -1 when the count is not wanted or cannot be written
    unsigned long long frames = 0;
};

Counter counter;

void open(Counter& c)
{
    c.started = true;
    const char* path = std::getenv("TELLURIX_FRAME_COUNTER");
    if (!path || !*path)
        return;
    c.fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (c.fd < 0)
        std::fprintf(stderr, "TELLURIX_FRAME_COUNTER: cannot open %s: %s\n", path, std::strerror(errno));
}

}  // namespace

void countPresentedFrame()
{
    if (!counter.started)
        open(counter);
    if (counter.fd < 0)
        return;
    ++counter.frames;
    char text[kFrameCounterDigits + 2];
    std::snprintf(text, sizeof text, "%0*llu\n", kFrameCounterDigits, counter.frames);
    // One write at offset 0 of a fixed length: the file never holds a shorter, partial count.
    if (::pwrite(counter.fd, text, kFrameCounterDigits + 1, 0) != kFrameCounterDigits + 1) {
        ::close(counter.fd);
        counter.fd = -1;
    }
}

bool countingFrames()
{
    if (!counter.started)
        open(counter);
    return counter.fd >= 0;
}

}  // namespace platform
