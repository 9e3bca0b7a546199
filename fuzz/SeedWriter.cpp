// tellurix-fuzz-seeds DIR: writes the seed inputs into DIR/landscape, DIR/brush,
// DIR/resource, DIR/edits, DIR/heightmap_png, DIR/heightmap_raw, DIR/rules, DIR/settings and
// DIR/ground_text, one file per seed.
#include "FuzzSeeds.h"

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sys/stat.h>

namespace {

// Creates dir and writes each seed to dir/name, truncating any file already there. It returns
// false at the first folder or file that fails, leaving the later seeds unwritten.
bool writeSeeds(const std::string& dir, const std::vector<fuzz::Seed>& seeds)
{
    // mkdir makes only the last path component, so DIR itself must already exist. An existing
    // folder is accepted.
    if (::mkdir(dir.c_str(), 0777) != 0 && errno != EEXIST) {
        std::perror(dir.c_str());
        return false;
    }
    for (const fuzz::Seed& seed : seeds) {
        const std::string path = dir + "/" + seed.name;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(seed.bytes.data()), std::streamsize(seed.bytes.size()));
        // The stream is closed before it is tested, so a failed write or flush at close still
        // shows in the check.
        out.close();
        if (!out) {
            std::fprintf(stderr, "tellurix-fuzz-seeds: cannot write %s\n", path.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: tellurix-fuzz-seeds DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    // && stops at the first folder that fails, so the folders after it are not written. The exit
    // code is 1 then, and 2 for wrong usage.
    const bool ok = writeSeeds(dir + "/landscape", fuzz::landscapeSeeds()) &&
                    writeSeeds(dir + "/brush", fuzz::brushSeeds()) &&
                    writeSeeds(dir + "/resource", fuzz::resourceSeeds()) &&
                    writeSeeds(dir + "/edits", fuzz::editSeeds()) &&
                    writeSeeds(dir + "/heightmap_png", fuzz::heightmapPngSeeds()) &&
                    writeSeeds(dir + "/heightmap_raw", fuzz::heightmapRawSeeds()) &&
                    writeSeeds(dir + "/rules", fuzz::rulesSeeds()) && writeSeeds(dir + "/settings", fuzz::settingsSeeds()) &&
                    writeSeeds(dir + "/ground_text", fuzz::groundTextSeeds());
    return ok ? 0 : 1;
}
