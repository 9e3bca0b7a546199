// tellurix export-ground: a landscape's ground as a folder of pictures and ground.txt.
#include "cli/CommandSupport.h"

#include "landscape/GroundFolder.h"
#include "landscape/LandscapeFile.h"

namespace {

int run(const CommandArgs& args)
{
    // The two positionals are FILE and DIR, in the order of the usage line in the command entry
    // below.
    const std::string& path = args.positionals[0];
    const std::string& folder = args.positionals[1];
    LandscapeFile file;
    std::string error;
    // A landscape that will not load stops the command before the folder is made or touched.
    if (!file.load(path, error))
        return failure(error);
    // Warnings about the landscape go out, but the export still goes ahead with whatever loaded.
    warnAboutLandscape(path, file);
    const GroundSet ground = groundOf(file);
    std::vector<std::string> written;
    // The landscape's path goes in with the ground. Without --force, files of the same names
    // already in the folder are not replaced and the refusal comes back in error.
    if (!writeGroundFolder(folder, ground, path, args.has("--force"), written, error))
        return failure(error);
    // The counts come from the ground taken from the file, so they match the folder's image-NN.png
    // pictures and the materials listed in ground.txt.
    if (!args.has("--quiet"))
        std::printf("Wrote %s: %zu source images, the band offset map and %s (%zu materials)\n", folder.c_str(),
                    ground.images.size(), kGroundTextName, ground.materials.size());
    return kExitOk;
}

}  // namespace

// The entry takes no valued options and exactly two positionals, FILE and DIR.
extern const CommandInfo kExportGroundCommand = {
    "export-ground", "FILE DIR [--force] [--quiet]", "write a landscape's ground as pictures and a text file",
    "Writes the ground of FILE into the folder DIR (made when missing): each source image as\n"
    "image-NN.png, 256 x 256 8-bit RGB (each 5-bit channel c as 8c, as the editor shows it),\n"
    "the band offset map as band-offsets.png (8-bit grey), and ground.txt, which lists the\n"
    "images and every band of every material, and keeps the bytes the editor does not use\n"
    "(the records' leading bytes, bit 15 of the texels). Edit the pictures in any image\n"
    "editor and the text in any text editor; import-ground puts the folder back into a\n"
    "landscape, and without edits gives back the same file byte for byte.\n"
    "\n"
    "  --force     replace files of those names already in DIR\n"
    "  --quiet     say nothing on success\n",
    {"--force", "--quiet"}, {}, 2, 2, run};
