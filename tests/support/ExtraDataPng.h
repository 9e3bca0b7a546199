// PNG files whose image data goes on after the last row, for the tests and the benchmarks of
// the PNG reader.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A 513 x 513 16-bit grey PNG, every sample `value`, whose image data stream goes on after
// the last row with compressed zeros until the file has about `fileSize` bytes (none for 0).
// Each MiB of zeros compresses to about a kilobyte, so 16 MiB of such data inflate to 16 GiB.
// The stream is complete and its checksum right. Empty when zlib fails.
std::vector<uint8_t> pngWithExtraData(uint16_t value, std::size_t fileSize);
