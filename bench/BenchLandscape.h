// Landscapes the data benchmarks work on, loaded from the sample files of the build directory.
#pragma once

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

struct Landscape;

// The landscape of the file at `path`, loaded and derived as a load leaves it; null, the
// benchmark skipped with the loader's message, when the file cannot be loaded.
std::unique_ptr<Landscape> loadDerivedOrSkip(const std::string& path, benchmark::State& state);
