// What is drawn from the ground (block textures, material swatches) made again after the
// ground changed: the textures of the blocks in view at once, the others a few at a time.
#pragma once

class LandscapeFile;
class RenderCache;
struct Landscape;

// Every block texture was made from another ground.
void markBlockTexturesStale(RenderCache& cache, int blockCount);

// Remakes the stale textures of the blocks in view (all of them), or with `most` above 0 those
// of up to `most` stale blocks, those in view first; stale blocks naming the same records go
// along, since their texels are mostly made once for all. Blocks that moved to another
// texture object get their terrain lists compiled again. Returns how many it remade.
int remakeStaleBlockTextures(RenderCache& cache, const Landscape& landscape, int most);

// Whether any block texture is still stale.
bool blockTexturesStale(const RenderCache& cache, int blockCount);

// Deletes the material swatches and makes them again from the landscape's materials.
void remakeMaterialSwatches(RenderCache& cache, const LandscapeFile& file);
