/*
 * Loads a landscape file for a data benchmark and derives it as a load would, skipping the
 * benchmark when loading fails.
 */
#include "BenchLandscape.h"

#include "landscape/Landscape.h"

std::unique_ptr<Landscape> loadDerivedOrSkip(const std::string& path, benchmark::State& state)
{
    auto landscape = std::make_unique<Landscape>();
    std::string error;
    if (!landscape->file.load(path, error)) {
        state.SkipWithError(error.c_str());
        return nullptr;
    }
    deriveLandscape(*landscape);
    return landscape;
}
