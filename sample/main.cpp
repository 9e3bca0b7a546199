// tellurix-sample DIR: writes the sample landscapes, Brushes.txt and Tellurix.dat into DIR.
#include "SampleData.h"
#include "landscape/ResourceFile.h"
#include "landscape/NewLandscape.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace {

constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

bool writeBytes(const std::string& path, const void* data, std::size_t size)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), std::streamsize(size));
    out.close();
    if (!out) {
        std::fprintf(stderr, "tellurix-sample: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// The border words are written as every load stitches them, so that opening a sample and
// saving it without an edit gives the same bytes.
bool writeLandscape(const std::string& path, const LandscapeBuilder& builder)
{
    std::vector<uint8_t> image = builder.bytes();
    settleBorderWords(image);
    return writeBytes(path, image.data(), image.size());
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: tellurix-sample DIR\n"
                             "Writes sample.lnd, large.lnd, tiny.lnd, Brushes.txt and Tellurix.dat into DIR.\n");
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/";

    // The icons need the font; check it before anything is written.
    std::vector<uint8_t> resources;
    std::string error;
    if (!sample::makeResourceFile(kFontPath, resources, error)) {
        std::fprintf(stderr, "tellurix-sample: %s\n", error.c_str());
        return 1;
    }
    if (resources.size() != kResourceFileSize) {
        std::fprintf(stderr, "tellurix-sample: Tellurix.dat came out %zu bytes long instead of %zu\n",
                     resources.size(), kResourceFileSize);
        return 1;
    }

    const std::string brushes = sample::brushFileText();
    const bool ok = writeLandscape(dir + "sample.lnd", sample::makeIslandLandscape()) &&
                    writeLandscape(dir + "large.lnd", sample::makeLargeLandscape()) &&
                    writeLandscape(dir + "tiny.lnd", sample::makeTinyLandscape()) &&
                    writeBytes(dir + "Brushes.txt", brushes.data(), brushes.size()) &&
                    writeBytes(dir + "Tellurix.dat", resources.data(), resources.size());
    return ok ? 0 : 1;
}
