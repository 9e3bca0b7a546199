/*
 * Runs the steps that turn a loaded file image into geometry and back. Deriving builds the blocks
 * first and then links neighbours, computes normals and stitches border attributes, each step
 * working on the geometry the earlier ones filled. Both save paths first copy the geometry's
 * heights back into the image, so the bytes written or copied include the edits.
 */
#include "landscape/Landscape.h"

#include "landscape/Neighbours.h"
#include "landscape/Normals.h"

void deriveLandscape(Landscape& landscape)
{
    buildBlocks(landscape.file, landscape.geometry);
    linkNeighbours(landscape.geometry);
    computeNormals(landscape.geometry);
    stitchBorderAttributes(landscape.geometry, landscape.file);
}

void releaseLandscape(Landscape& landscape)
{
    // Setting the count to 0 forgets the blocks without freeing the geometry's storage; the tables
    // are not touched.
    landscape.geometry.blockCount = 0;
    landscape.file.release();
}

bool writeLandscape(Landscape& landscape, const std::string& path, std::string& error, FileStamp* written)
{
    // Heights are edited in the geometry, so they must go back into the image before the image is
    // written.
    writeBackHeights(landscape.geometry, landscape.file);
    return landscape.file.writeFile(path, error, written);
}

void copyLandscapeFileBytes(Landscape& landscape, std::vector<uint8_t>& bytes)
{
    writeBackHeights(landscape.geometry, landscape.file);
    landscape.file.copyFileBytes(bytes);
}
