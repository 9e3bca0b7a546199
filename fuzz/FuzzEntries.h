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

// Heightmap files, read the way import-heights reads them into a fixed landscape
// (fuzz::heightmapLandscape): readHeightImage, heightsFromImage, importHeights, and the
// result loaded as a landscape, whose every square must have its pixels' heights. A refusal
// names the file and leaves the landscape and the output untouched. The input's first byte
// chooses the options (bit 0 scale, bit 1 split, bit 3 the wide landscape instead of the
// small one); the rest is the file.
//
// A .png file; small images of other sizes are also decoded on their own (the heightmap
// reader refuses them without decoding) and the decoder's promises checked. Chunk CRCs are
// set right before the file is written unless bit 2 of the first byte is set, so that
// changes inside chunks reach the decoder.
std::string heightmapPngInput(const uint8_t* data, std::size_t size);

// A .r16 file of any size. With bit 2 of the first byte set, the rest of the input is a
// short form instead: its 16-bit samples go, in turn and repeated, to the pixels under the
// landscape's blocks of a whole raw file (0xFFFF elsewhere), so that a few kilobytes steer
// every height that matters.
std::string heightmapRawInput(const uint8_t* data, std::size_t size);

// A small landscape made from the first two bytes, then up to 32 edits from the rest: every
// tool, each mirror mode, linked editing on and off, near the record budget and far from it,
// compaction, undo and redo, recorded by the edit history. Each undo and redo must give back
// the bytes saved at its step; undoing every step the first landscape, redoing every step the
// last; the saved file must load, name at most 255 records, and have closed seams unless
// linked editing was used. No GL.
std::string editsInput(const uint8_t* data, std::size_t size);

// A material rules file, led by an options byte (its value modulo 17 is the number of
// materials the rules may name; bit 7 allows splitting records): parsed, a refusal naming the
// file with nothing raw in the message and the rules untouched; accepted rules hold only
// values in range, give every sample of a small landscape the material the plain
// first-match rule gives, and paint a copy of it that loads with exactly those materials.
std::string rulesInput(const uint8_t* data, std::size_t size);

// A settings.ini text: parsed over settings it may leave alone, a refusal naming the line and
// changing nothing; accepted settings written back and parsed again are the same settings,
// and written again the same text.
std::string settingsInput(const uint8_t* data, std::size_t size);

// A ground.txt text: parsed, a refusal naming the file and line with nothing raw in the
// message and the ground untouched; an accepted ground has 1 ... 16 materials, every band
// naming images it lists with a weight of 0 ... 255, and written out again (describeGround)
// and parsed gives the same bands, leading bytes and marked texels.
std::string groundTextInput(const uint8_t* data, std::size_t size);

}  // namespace fuzz
