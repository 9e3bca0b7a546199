// libFuzzer target: one input through one of the entries in FuzzEntries.h, chosen when the
// target is built (FUZZ_ENTRY, e.g. fuzz::landscapeInput). A broken promise aborts, so
// libFuzzer keeps the input.
#include "FuzzEntries.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    const std::string problem = FUZZ_ENTRY(data, size);
    if (!problem.empty()) {
        std::fprintf(stderr, "tellurix fuzz: %s\n", problem.c_str());
        std::abort();
    }
    return 0;
}
