// tellurix render: the editor's start-up and first frame, drawn into an off-screen GL
// context with no display, read back and written as a PNG.
#include "cli/CommandSupport.h"

#include "app/DataFolders.h"
#include "app/EditorSequences.h"
#include "app/EditorState.h"
#include "app/FrameDriver.h"
#include "landscape/HeightmapFile.h"
#include "landscape/Png.h"
#include "landscape/SafeWrite.h"
#include "platform/HeadlessGl.h"
#include "render/FrameSteps.h"
#include "tools/Overview.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr int kDefaultWidth = 640;  // the editor's view
constexpr int kDefaultHeight = 480;
constexpr long kSmallestSide = 16;
constexpr long kLargestSide = 4096;

// Straight down on the blocks' bounding box, as high as it takes for the box to fill the view
// with a small margin, but no higher than the far plane allows. The view transform tilts by
// 45 degrees twice with 100 units between, so a pitch of 45 looks straight down and the point
// under the view's centre lies 100 / sqrt(2) units off the pan along z.
void lookFromAbove(EditorState& editor)
{
    Vec3 low;
    Vec3 high;
    if (!landscapeBounds(editor.landscape.geometry, low, high))
        return;
    const float minX = low.x, maxX = high.x, minY = low.y, maxY = high.y, minZ = low.z, maxZ = high.z;
    const float offset = 100.0f / std::sqrt(2.0f);
    const float tanHalfView = std::tan(22.5f * 3.14159265f / 180.0f);
    const GlWindow& window = editor.renderCache.window;
    const float aspect = float(window.viewportWidth) / float(window.viewportHeight);
    const float depth = 1.05f * std::max((maxZ - minZ) / 2.0f / tanHalfView, (maxX - minX) / 2.0f / (aspect * tanHalfView));
    const float farthest = 9990.0f;  // within the far plane at 10000
    Camera& camera = editor.camera;
    camera.pitch = 45.0f;
    // Turned half round, as the overview: map column 0 and row 0 at the image's top left.
    camera.yaw = 180.0f;
    camera.panX = -(minX + maxX) / 2.0f;
    camera.panZ = -offset - (minZ + maxZ) / 2.0f;
    camera.distance = std::max(-(depth + maxY - offset), -(farthest + minY - offset));
}

int run(const CommandArgs& args)
{
    const CommandInfo& command = *args.command;
    const std::string& path = args.positionals[0];
    const std::string& out = args.positionals[1];
    if (heightmapFormat(out) != HeightmapFormat::png)
        return usageError(command, out + ": the image's name must end in .png");
    long width = kDefaultWidth, height = kDefaultHeight;
    if (args.has("--size") && !parsePair(args.value("--size"), "xX", kSmallestSide, kLargestSide, width, height))
        return usageError(command, "--size takes the width and height in pixels as WxH, each 16 ... 4096");
    const std::string view = args.has("--view") ? args.value("--view") : "default";
    if (view != "default" && view != "top")
        return usageError(command, "--view is default or top");
    const std::string light = args.has("--light") ? args.value("--light") : "game";
    if (light != "game" && light != "sculpt")
        return usageError(command, "--light is game or sculpt");
    if (sameFile(path, out))
        return failure(out + ": this is the landscape being read; choose another name for the image");

    // The landscape is read and checked before any GL work.
    auto editor = std::make_unique<EditorState>();
    editor->dataDirectories = dataDirectoriesOfThisRun();
    std::string error;
    editor->fileName = path;
    if (!editor->landscape.file.load(path, error))
        return failure(error);
    warnAboutLandscape(path, editor->landscape.file);
    platform::HeadlessGl gl;
    if (!gl.create(int(width), int(height), error))
        return failure(out + ": the landscape cannot be drawn: " + error);
    editor->renderCache.window.resize(int(width), int(height));
    editor->renderCache.window.setupGlState();
    if (!startUp(*editor, error))
        return failure(error);
    if (view == "top")
        lookFromAbove(*editor);
    editor->renderCache.light = light == "sculpt" ? LightMode::Sculpt : LightMode::Game;
    editor->renderCache.levelOfDetail = !args.has("--full-detail");
    // Far outside the view, so that the brush marks no ground.
    editor->cursorSource = [] { return CursorPoint{-1000000, -1000000}; };
    runFrame(*editor);
    finishFrame();

    PngImage image;
    image.width = int(width);
    image.height = int(height);
    image.channels = 3;
    image.bitDepth = 8;
    const std::vector<uint8_t> pixels = readFramePixels(int(width), int(height));
    image.samples.assign(pixels.begin(), pixels.end());
    unload(*editor);

    std::vector<uint8_t> png;
    if (!encodePng(image, png, error))
        return failure(out + ": " + error);
    const WritePart parts[] = {{png.data(), png.size()}};
    if (!writeFileAtomically(out, parts, error))
        return failure(error);
    reportWritten(args, out, std::to_string(width) + " x " + std::to_string(height) + " pixels, " + view + " view");
    return kExitOk;
}

}  // namespace

extern const CommandInfo kRenderCommand = {
    "render", "FILE OUT.png [--size WxH] [--view default|top] [--light game|sculpt] [--full-detail] [--quiet]",
    "draw a landscape into a PNG image",
    "Draws the landscape as the editor shows it, textured and lit, with no display and no\n"
    "window (Mesa's software renderer), and writes an RGB PNG. Brushes.txt and Tellurix.dat\n"
    "are found as the editor finds them. It says on standard output what it wrote.\n"
    "\n"
    "  --size WxH     image size, 16 ... 4096 pixels each way (default 640x480, the editor's view)\n"
    "  --view V       default: the editor's first view; top: straight down on the blocks\n"
    "  --light L      game: the game's fixed light (default); sculpt: the editor's sculpting\n"
    "                 light, from above and to the left of the view, that leaves no face\n"
    "                 darker than a quarter of its texture\n"
    "  --full-detail  every block with all its triangles; without it distant blocks are drawn\n"
    "                 with fewer, as the editor draws them, within a pixel of the full surface\n"
    "  --quiet        say nothing on success\n",
    {"--full-detail", "--quiet"}, {"--size", "--view", "--light"}, 2, 2, run};
