// The fuzz targets of the data files the editor reads at start (Brushes.txt, Tellurix.dat),
// apart from the others so that their targets link the landscape layer alone.
#include "FuzzEntries.h"

#include "landscape/BrushReader.h"
#include "landscape/LookupTables.h"
#include "landscape/ResourceFile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace fuzz {
namespace {

// rfind from position 0 can match only at the start, so this is a prefix test that is true for an
// empty prefix.
bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

}  // namespace

std::string brushInput(const uint8_t* data, std::size_t size)
{
    BrushReader reader;
    std::string error;
    // A fixed one-profile table is loaded first so that a refused input can be checked against it:
    // same table pointer, a count of 1 and a first sample of 1.0 must survive.
    if (!reader.readBrushText("Brushes 1\nBrush 0 10 9 8 7 6 5 4 3 2 1\n", "previous.txt", error)) {
        std::fprintf(stderr, "tellurix fuzz: the fixed brush text was refused: %s\n", error.c_str());
        std::abort();
    }
    const float* previous = reader.table.get();

    const std::string text(reinterpret_cast<const char*>(data), size);
    if (!reader.readBrushText(text, "Brushes.txt", error)) {
        // The message must start with the file name and, since "Brushes.txt" has 11 characters,
        // carry at least five more for the problem.
        if (!startsWith(error, "Brushes.txt") || error.size() < 16)
            return "the refusal does not name the file and the problem: \"" + error + "\"";
        if (reader.table.get() != previous || reader.brushCount != 1 || previous[0] != 1.0f)
            return "a refused text replaced the table";
        return {};
    }
    if (reader.brushCount < 1 || reader.brushCount > BrushReader::kMaxProfiles || !reader.table)
        return "accepted with " + std::to_string(reader.brushCount) + " profiles";

    LookupTables tables;
    buildLookupTables(tables);
    for (int p = 0; p < reader.brushCount; ++p) {
        const float* samples = reader.table.get() + 10 * p;
        for (int j = 0; j < 10; ++j) {
            const float s = samples[j];
            bool onStep = false;
            // Float equality is exact, so a sample passes only if it is the very value 0.1f * v
            // for some v in 0..10, e.g. 0.1f * 3.0f.
            for (int v = 0; v <= 10 && !onStep; ++v)
                onStep = s == 0.1f * float(v);
            if (!onStep)
                return "profile " + std::to_string(p) + " has the sample " + std::to_string(s) +
                       ", not a tenth of 0..10";
        }
        // Selecting profile p must copy its ten samples into the current profile byte for byte.
        selectBrushProfile(reader.table.get(), reader.brushCount, p, tables);
        if (std::memcmp(tables.currentProfile, samples, sizeof tables.currentProfile) != 0)
            return "selecting profile " + std::to_string(p) + " did not make its samples current";
    }
    return {};
}

std::string resourceInput(const uint8_t* data, std::size_t size)
{
    // One buffer is kept for every input and refilled with 0x5A before each read, so any write
    // made by a refused read shows up.
    static const auto out = std::make_unique<ResourceData>();
    std::memset(out.get(), 0x5A, sizeof(ResourceData));
    std::string error;
    const bool accepted = readResourceBytes(data, size, "Tellurix.dat", *out, error);
    // Exactly inputs of kResourceFileSize bytes must be accepted; every other size must be
    // refused.
    if (accepted != (size == kResourceFileSize))
        return std::string(accepted ? "accepted" : "refused") + " " + std::to_string(size) + " bytes";
    if (accepted)
        return std::memcmp(out.get(), data, size) == 0 ? std::string() : "the data was not copied unchanged";
    if (!startsWith(error, "Tellurix.dat: "))
        return "the refusal does not name the file: \"" + error + "\"";
    // One comparison with a copy of the fill, where a loop over half a megabyte of bytes took
    // most of the target's time.
    static const std::vector<uint8_t> untouched(sizeof(ResourceData), 0x5A);
    if (std::memcmp(out.get(), untouched.data(), untouched.size()) != 0)
        return "a refused file changed the data";
    return {};
}

}  // namespace fuzz
