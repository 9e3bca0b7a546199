// What each fuzz target does with one input: read it the way the editor reads the file, run
// everything the editor derives from it, and check the promises the readers make. Shared by
// the libFuzzer targets and by the regression test, which replays saved inputs in the normal
// builds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// Each returns an empty string when every check held, else what went wrong. Memory errors
// are left to the sanitizers.

// A .lnd image: written to a file and loaded from it (a refused image keeps the loaded
// one), build blocks, neighbours, normals, border stitching, one height stroke and one
// paint stroke, then save to a file and load that file again: it must give the same image.
// No texture synthesis, so that a run reaches deep into the loader and the save.
std::string landscapeInput(const uint8_t* data, std::size_t size);

// The same, and the texture of the stroked block is synthesised (the fast synthesis
// spot-checked against the texel-by-texel rule).
std::string texturesInput(const uint8_t* data, std::size_t size);

// Brushes.txt text: a refused text keeps the table; an accepted one has 1 .. kMaxProfiles
// profiles with samples in 0 .. 1, and selecting each profile works.
std::string brushInput(const uint8_t* data, std::size_t size);

// Tellurix.dat bytes: accepted exactly when the size is right, copied unchanged.
std::string resourceInput(const uint8_t* data, std::size_t size);

// A recovery copy of a landscape, newer than the landscape, met when the landscape is opened:
// offered (then it loads, whole) or set aside unchanged with a report naming the landscape.
std::string recoveryInput(const uint8_t* data, std::size_t size);

}  // namespace fuzz
