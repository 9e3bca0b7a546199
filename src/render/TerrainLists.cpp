// Compiles the per-block display lists: the textured, lit terrain and the material
// highlight drawn over it in paint mode.
#include "render/TerrainLists.h"

#include "landscape/BlockGeometry.h"
#include "landscape/LandscapeFile.h"

#include <GL/gl.h>

// The array draws hand GL the geometry's own arrays, which must be tightly packed floats.
static_assert(sizeof(Vec3) == 3 * sizeof(float));
static_assert(sizeof(TexCoord) == 2 * sizeof(float));

void compileTerrainList(const BlockGeometry& geometry, const unsigned* blockTextures,
                        bool smoothShading, unsigned list, int block)
{
    glNewList(list, GL_COMPILE);
    emitTerrainBlock(geometry, blockTextures, smoothShading, block);
    glEndList();
}

namespace {

// The block record under block `block`, or null when its number names no record.
const BlockRecord* recordOf(const BlockGeometry& geometry, const LandscapeFile& file, int block)
{
    const int number = geometry.blockInfo[block].recordNumber;
    if (!file.blockRecords || number < 1 || number > file.blockRecordCount())
        return nullptr;
    return &file.blockRecords[number - 1];
}

// The vertex index of each corner of the block's triangles, in drawing order, for an indexed
// draw over the block's per-vertex arrays.
void cornerIndices(const BlockGeometry& geometry, int block, GLushort* corners)
{
    for (int k = 0; k < geometry.trianglesPerBlock; ++k) {
        const BlockTriangle& triangle = geometry.blockTriangles[block][k];
        corners[3 * k] = static_cast<GLushort>(triangle.first);
        corners[3 * k + 1] = static_cast<GLushort>(triangle.second);
        corners[3 * k + 2] = static_cast<GLushort>(triangle.third);
    }
}

void compileHighlightList(const BlockGeometry& geometry, const LandscapeFile& file, unsigned list,
                          int block, uint8_t material)
{
    const Vec3* positions = geometry.vertexPositions[block];
    const BlockRecord* record = recordOf(geometry, file, block);

    // A corner's colour depends only on its vertex, so the list holds one indexed draw over
    // the block's vertices: green where the vertex's cell has the material, clear elsewhere.
    Vec3 lifted[kCellsPerBlock];
    GLfloat colours[kCellsPerBlock][4];
    for (int v = 0; v < kCellsPerBlock; ++v) {
        // Lifted a little so that the highlight is not hidden by the terrain's depth.
        lifted[v] = {positions[v].x, positions[v].y + 2.0f, positions[v].z};
        const bool selected = record && (record->cells[v].attributes & kMaterialMask) == material;
        colours[v][0] = 0.0f;
        colours[v][1] = selected ? 1.0f : 0.0f;
        colours[v][2] = 0.0f;
        colours[v][3] = selected ? 0.2f : 0.0f;
    }
    GLushort corners[kTrianglesPerBlock * 3];
    cornerIndices(geometry, block, corners);

    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, lifted);
    glColorPointer(4, GL_FLOAT, 0, colours);
    glNewList(list, GL_COMPILE);
    glDrawElements(GL_TRIANGLES, geometry.trianglesPerBlock * 3, GL_UNSIGNED_SHORT, corners);
    // GL leaves the current colour undefined after an array draw; the list sets it to its last
    // corner's colour, where a colour call per corner would leave it.
    if (geometry.trianglesPerBlock > 0)
        glColor4fv(colours[corners[geometry.trianglesPerBlock * 3 - 1]]);
    glEndList();
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

}  // namespace

void emitTerrainTriangle(const BlockGeometry& geometry, int block, int triangle, bool smoothShading)
{
    const BlockTriangle& corners = geometry.blockTriangles[block][triangle];
    const Vec3* positions = geometry.vertexPositions[block];
    const TexCoord* texCoords = geometry.vertexTexCoords[block];
    const Vec3* vertexNormals = geometry.vertexNormals[block];
    if (!smoothShading) {
        const Vec3& n = geometry.faceNormals[block][triangle];
        glNormal3f(n.x, n.y, n.z);
    }
    for (const int v : {corners.first, corners.second, corners.third}) {
        if (smoothShading)
            glNormal3f(vertexNormals[v].x, vertexNormals[v].y, vertexNormals[v].z);
        glTexCoord2f(texCoords[v].u, texCoords[v].v);
        glVertex3f(positions[v].x, positions[v].y, positions[v].z);
    }
}

void emitTerrainBlock(const BlockGeometry& geometry, const unsigned* blockTextures, bool smoothShading,
                      int block)
{
    // The triangles go to GL as one array draw rather than three calls per corner: GL takes an
    // array draw as the same sequence of per-corner normals, texture coordinates and vertices,
    // and a direct draw of a whole block costs a fraction of the calls. Smooth shading indexes
    // the block's own vertex arrays, so each shared vertex is lit once; flat shading repeats
    // each face normal at its three corners.
    glBindTexture(GL_TEXTURE_2D, blockTextures[block]);
    const int count = geometry.trianglesPerBlock * 3;
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    if (smoothShading) {
        GLushort corners[kTrianglesPerBlock * 3];
        cornerIndices(geometry, block, corners);
        glVertexPointer(3, GL_FLOAT, 0, geometry.vertexPositions[block]);
        glNormalPointer(GL_FLOAT, 0, geometry.vertexNormals[block]);
        glTexCoordPointer(2, GL_FLOAT, 0, geometry.vertexTexCoords[block]);
        glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_SHORT, corners);
    } else {
        // Static: about 50 KB, and the editor draws from one thread.
        static Vec3 positions[kTrianglesPerBlock * 3];
        static Vec3 normals[kTrianglesPerBlock * 3];
        static TexCoord texCoords[kTrianglesPerBlock * 3];
        int n = 0;
        for (int k = 0; k < geometry.trianglesPerBlock; ++k) {
            const BlockTriangle& triangle = geometry.blockTriangles[block][k];
            for (const int v : {triangle.first, triangle.second, triangle.third}) {
                positions[n] = geometry.vertexPositions[block][v];
                normals[n] = geometry.faceNormals[block][k];
                texCoords[n] = geometry.vertexTexCoords[block][v];
                ++n;
            }
        }
        glVertexPointer(3, GL_FLOAT, 0, positions);
        glNormalPointer(GL_FLOAT, 0, normals);
        glTexCoordPointer(2, GL_FLOAT, 0, texCoords);
        glDrawArrays(GL_TRIANGLES, 0, count);
    }
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

void buildTerrainLists(const BlockGeometry& geometry, const unsigned* blockTextures,
                       bool smoothShading, unsigned& terrainListBase)
{
    glEnable(GL_TEXTURE_2D);
    glColor4f(0.0f, 0.0f, 0.0f, 0.0f);
    if (terrainListBase != 0) {
        glDeleteLists(terrainListBase, geometry.blockCount);
        terrainListBase = 0;
    }
    if (geometry.blockCount < 1)
        return;
    terrainListBase = glGenLists(geometry.blockCount);
    for (int block = 0; block < geometry.blockCount; ++block)
        compileTerrainList(geometry, blockTextures, smoothShading, terrainListBase + block, block);
}

void rebuildTerrainList(const BlockGeometry& geometry, const unsigned* blockTextures,
                        bool smoothShading, unsigned terrainListBase, int block)
{
    glEnable(GL_TEXTURE_2D);
    glDeleteLists(terrainListBase + block, 1);
    compileTerrainList(geometry, blockTextures, smoothShading, terrainListBase + block, block);
    glDisable(GL_TEXTURE_2D);
}

void buildHighlightLists(const BlockGeometry& geometry, const LandscapeFile& file,
                         uint8_t material, unsigned& highlightListBase)
{
    glDisable(GL_TEXTURE_2D);
    if (geometry.blockCount < 1)
        return;
    if (!glIsList(highlightListBase))
        highlightListBase = glGenLists(geometry.blockCount);
    for (int block = 0; block < geometry.blockCount; ++block)
        compileHighlightList(geometry, file, highlightListBase + block, block, material);
}

void rebuildHighlightList(const BlockGeometry& geometry, const LandscapeFile& file,
                          unsigned highlightListBase, int block, uint8_t material)
{
    glDisable(GL_TEXTURE_2D);
    glDeleteLists(highlightListBase + block, 1);
    compileHighlightList(geometry, file, highlightListBase + block, block, material);
    glDisable(GL_TEXTURE_2D);
}
