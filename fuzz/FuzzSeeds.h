// Starting inputs for the fuzz targets, made here rather than kept as files: small landscapes
// built with LandscapeBuilder that reach every section of the format, and brush texts that
// reach each rule of the tokenizer. tellurix-fuzz-seeds writes them out; the regression
// test runs them too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

struct Seed {
    std::string name;
    std::vector<uint8_t> bytes;
};

std::vector<Seed> landscapeSeeds();
std::vector<Seed> brushSeeds();
std::vector<Seed> resourceSeeds();

}  // namespace fuzz
