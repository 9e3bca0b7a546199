// libFuzzer target: one input as the bytes of Tellurix.dat (see fuzz::resourceInput).
#include "FuzzEntries.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string problem = fuzz::resourceInput(data, size);
    if (!problem.empty()) {
        std::fprintf(stderr, "tellurix fuzz: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
