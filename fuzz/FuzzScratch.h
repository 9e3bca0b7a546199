// Files of the fuzz targets: each input is written to a file and read the way the program
// reads its files. They live in one directory of this process, removed when it exits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

// The path of `name` in the scratch directory, which is made on first use. Folders made in it
// go with it.
std::string scratchPath(const std::string& name);

// Writes the bytes to scratch file `name` and returns its path. The file is overwritten in
// place and then cut to size rather than truncated first, so that its pages are reused from
// one input to the next. Aborts when the file cannot be written: no check could run.
std::string writeScratchFile(const std::string& name, const uint8_t* data, std::size_t size);

// The whole file, read into a buffer kept between calls; empty when it cannot be read.
const std::vector<uint8_t>& readBackFile(const std::string& path);

}  // namespace fuzz
