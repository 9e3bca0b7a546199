/*
 * Measures floors for the benchmark. drawBareFrame replays every terrain list after the frame's
 * own clear and terrain setup, blocksInView counts blocks whose boxes are not wholly outside the
 * view volume, and measureStartupFloor re-uploads the cached textures and recompiles both list
 * families into fresh names, timing each step and sampling resident memory between them before
 * deleting everything it made.
 */
#include "render/BenchmarkDraws.h"

#include "landscape/BlockGeometry.h"
#include "render/FrameSteps.h"
#include "render/RenderCache.h"
#include "render/TerrainLists.h"
#include "render/TextureSynthesis.h"
#include "render/ViewTransform.h"
#include "render/ViewVolume.h"

#include <GL/gl.h>

#include <chrono>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Elapsed seconds between two steady-clock points, as a double.
double seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

}  // namespace

void drawBareFrame(const RenderCache& cache, const Camera& camera, int blockCount)
{
    clearFrame();
    glLoadIdentity();
    applyViewTransform(camera);
    beginTerrainPass();
    // Each block's list is terrainListBase plus its index; no culling is done, so every block is
    // drawn.
    for (int block = 0; block < blockCount; ++block)
        glCallList(cache.terrainListBase + static_cast<unsigned>(block));
}

int blocksInView(const BlockGeometry& geometry, const Camera& camera)
{
    glLoadIdentity();
    applyViewTransform(camera);
    // The volume is read from GL after applyViewTransform so it matches this camera; the modelview
    // is left as identity afterwards.
    const ViewVolume volume = ViewVolume::fromGl();
    int count = 0;
    for (int block = 0; block < geometry.blockCount; ++block)
        count += volume.boxOutside(geometry.blockBoxCorners[block], 2.0f) ? 0 : 1;
    glLoadIdentity();
    return count;
}

StartupFloor measureStartupFloor(const BlockGeometry& geometry, const LandscapeFile& file, uint8_t material,
                                 const RenderCache& cache, long (*residentKiB)())
{
    const int count = geometry.blockCount;
    StartupFloor floor;
    std::vector<uint8_t> texels(kBlockTextureBytes);
    std::vector<unsigned> names(static_cast<std::size_t>(count));
    // Earlier GL work is finished before the memory sample and the clock start, so it is neither
    // timed nor counted.
    glFinish();
    const long before = residentKiB();
    Clock::time_point start = Clock::now();
    glGenTextures(count, names.data());
    floor.upload += seconds(start, Clock::now());
    for (int block = 0; block < count; ++block) {
        glBindTexture(GL_TEXTURE_2D, cache.blockTextures[block]);
        // The read-back from the cache's texture lies outside the timed span; only binding and
        // uploading into the new name are counted.
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        start = Clock::now();
        glBindTexture(GL_TEXTURE_2D, names[static_cast<std::size_t>(block)]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kTextureSide, kTextureSide, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     texels.data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // glFinish inside the timed span makes the upload complete before the clock stops.
        glFinish();
        floor.upload += seconds(start, Clock::now());
    }

    const long uploaded = residentKiB();
    // Growth across the uploads: 50000 KiB before and 62000 after give 12000.
    floor.textureKiB = uploaded - before;
    unsigned terrain = 0;
    unsigned highlight = 0;
    start = Clock::now();
    // compile covers both families, while compileHighlight covers only the part after terrainDone.
    buildTerrainLists(geometry, cache.blockTextures, cache.smoothShading, terrain);
    glFinish();
    const Clock::time_point terrainDone = Clock::now();
    buildHighlightLists(geometry, file, material, highlight);
    glFinish();
    floor.compile = seconds(start, Clock::now());
    floor.compileHighlight = seconds(terrainDone, Clock::now());
    // Measured from the post-upload sample, so only the lists' growth counts.
    floor.listKiB = residentKiB() - uploaded;

    // A base left at 0 means those lists were not made and is not deleted.
    if (terrain != 0)
        glDeleteLists(terrain, count);
    if (highlight != 0)
        glDeleteLists(highlight, count);
    glDeleteTextures(count, names.data());
    return floor;
}
