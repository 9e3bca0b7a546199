// Level of detail in GL: neighbours drawn at different levels leave no crack (pixels read
// back under a perspective view from above), coarse lists send the kept samples with their
// full-detail light and texture coordinates, and lists are compiled when first drawn and
// dropped when a block or its neighbour changes.
#include "landscape/LandscapeBuilder.h"
#include "landscape/LookupTables.h"
#include "render/DrawnLift.h"
#include "render/GroundMarks.h"
#include "render/Overlay.h"
#include "render/TerrainDetail.h"
#include "render/TerrainLists.h"
#include "support/GlTest.h"
#include "support/LandscapeFixtures.h"
#include "tools/FeedbackCapture.h"

#include <GL/gl.h>

#include <cmath>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace {

// Rough ground that is a function of the world position, so that neighbours agree on their
// shared edges: a long swell and a hash of the sample.
uint16_t groundHeight(int worldI, int worldJ)
{
    const unsigned hash = (unsigned(worldI) * 73856093u) ^ (unsigned(worldJ) * 19349663u);
    return uint16_t(150.0 + 110.0 * std::sin(worldI / 5.0) * std::cos(worldJ / 7.0) + double(hash % 40));
}

class TerrainDetailGl : public GlTest {
protected:
    // side x side squares from (0, 0), each with a record of its own filled with the ground at
    // its place; `sharedCentre` makes square (1, 1) name the record of square (0, 0), so that
    // its edges disagree with its neighbours'.
    void makeLandscape(int side, bool sharedCentre)
    {
        side_ = side;
        LandscapeBuilder builder(side * side, 1, 0);
        for (int a = 0; a < side; ++a)
            for (int c = 0; c < side; ++c) {
                const int record = a * side + c;
                builder.setMapEntry(a, c, record + 1);
                for (int k = 0; k < kCellsPerBlock; ++k) {
                    builder.block(record).cells[k].height = groundHeight(16 * a + k % 17, 16 * c + k / 17);
                    builder.block(record).cells[k].attributes = (k % 5 == 0) ? kDiagonalBit : 0;
                }
            }
        if (sharedCentre)
            builder.setMapEntry(1, 1, 1);
        loadOrFail(file, builder);
        geometry = deriveAll(file);
        buildTerrainLists(*geometry, textures, true, fullLists);
    }

    void TearDown() override
    {
        detail.clear();
        if (fullLists != 0)
            glDeleteLists(fullLists, geometry->blockCount);
        // The tests after these find GL as they would first.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDisable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDisable(GL_LIGHTING);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }

    // Straight down on the middle of the map from `height`, 60 degrees high.
    void lookDown(float height) const
    {
        const double halfHeight = std::tan(30.0 * 3.14159265358979 / 180.0);
        const double halfWidth = halfHeight * kWidth / kHeight;
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glFrustum(-halfWidth, halfWidth, -halfHeight, halfHeight, 1.0, 10000.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
        const float middle = side_ * kBlockSpan / 2.0f;
        glTranslatef(middle, -height, middle);
    }

    // Draws every block in white on black with the editor's depth and face tests, levels
    // chosen by `levelOf` (or none when level of detail is off), block by block or, with
    // `twoPasses`, as the editor's frame does (every surface, then the skirts), and counts the
    // black pixels within `inner` pixels of the middle of the view.
    template <typename LevelOf>
    int clearPixelsInside(bool enabled, LevelOf levelOf, int inner, bool twoPasses = false)
    {
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glDisable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        const bool stale[kMaxBlocks] = {};
        detail.beginFrame(enabled, true, stale);
        for (int b = 0; b < geometry->blockCount; ++b)
            if (enabled)
                detail.pinLevel(*geometry, b, levelOf(b));
        for (int b = 0; b < geometry->blockCount; ++b) {
            if (twoPasses)
                detail.drawSurface(*geometry, textures, true, fullLists + unsigned(b), false, b);
            else
                detail.draw(*geometry, textures, true, fullLists + unsigned(b), false, b);
        }
        if (twoPasses)
            detail.drawSkirts(*geometry, textures);
        glFinish();
        std::vector<unsigned char> pixels(std::size_t(kWidth) * kHeight * 4);
        glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        int clear = 0;
        for (int y = kHeight / 2 - inner; y < kHeight / 2 + inner; ++y)
            for (int x = kWidth / 2 - inner; x < kWidth / 2 + inner; ++x)
                clear += pixels[(std::size_t(y) * kWidth + std::size_t(x)) * 4] == 0 ? 1 : 0;
        return clear;
    }

    int side_ = 0;
    LandscapeFile file;
    std::unique_ptr<BlockGeometry> geometry;
    unsigned textures[kMaxBlocks] = {};
    unsigned fullLists = 0;
    TerrainDetail detail;
};

}  // namespace

// Four by four blocks whose every pair of edge neighbours is drawn at different levels, in
// five arrangements so that each level meets each other: no clear pixel inside the map, drawn
// block by block or in the frame's two passes.
TEST_F(TerrainDetailGl, NeighboursAtDifferentLevelsLeaveNoCrack)
{
    makeLandscape(4, false);
    // The map, 1088 units across, fills the middle 2 x 150 pixels from here whatever its height.
    lookDown(1350.0f);
    for (int shift = 0; shift < kDetailLevels; ++shift) {
        SCOPED_TRACE(shift);
        const auto levelOf = [&](int b) {
            const BlockInfo& info = geometry->blockInfo[b];
            return (info.mapColumn + 2 * info.mapRow + shift) % kDetailLevels;
        };
        EXPECT_EQ(clearPixelsInside(true, levelOf, 150), 0);
        EXPECT_EQ(clearPixelsInside(true, levelOf, 150, true), 0);
    }
}

// A square that shares another's record disagrees with its neighbours on every edge: drawn at
// full detail without skirts the seams show the clear colour, with level of detail on its
// skirts close them, at full detail and beside coarse neighbours alike.
TEST_F(TerrainDetailGl, SkirtsCloseTheSeamsOfSharedRecords)
{
    makeLandscape(3, true);
    lookDown(1050.0f);
    const auto full = [](int) { return 0; };
    const auto mixed = [&](int b) { return geometry->blockInfo[b].mapColumn == 1 ? 0 : 3; };
    EXPECT_GT(clearPixelsInside(false, full, 120), 0) << "the fixture should show its seams";
    EXPECT_EQ(clearPixelsInside(true, full, 120), 0);
    EXPECT_EQ(clearPixelsInside(true, mixed, 120), 0);
    EXPECT_EQ(clearPixelsInside(true, full, 120, true), 0);
    EXPECT_EQ(clearPixelsInside(true, mixed, 120, true), 0);
}

// A coarse level draws its triangles over the kept samples with the light and texture
// coordinates the full-detail list gives those samples; the brush's footprint over it is
// lifted clear of it.
TEST_F(TerrainDetailGl, CoarseLevelsKeepTheFullDetailLightAndTextureAtTheirSamples)
{
    makeLandscape(3, false);
    lookDown(1050.0f);
    glDisable(GL_CULL_FACE);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    const GLfloat light[] = {-100.0f, 100.0f, -100.0f, 0.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, light);
    const int block = 4;  // the middle square
    using Key = std::tuple<float, float, float>;
    std::map<Key, FeedbackVertex> fullVertices;
    for (const FeedbackPrimitive& p :
         captureFeedback([&] { glCallList(fullLists + unsigned(block)); }, 1 << 20, GL_3D_COLOR_TEXTURE))
        for (const FeedbackVertex& v : p.vertices)
            fullVertices[{v.x, v.y, v.z}] = v;
    ASSERT_EQ(fullVertices.size(), std::size_t(kCellsPerBlock));

    const bool stale[kMaxBlocks] = {};
    for (int level = 1; level < kDetailLevels; ++level) {
        SCOPED_TRACE(level);
        detail.beginFrame(true, true, stale);
        detail.pinLevel(*geometry, block, level);
        const auto primitives = captureFeedback(
            [&] { detail.draw(*geometry, textures, true, fullLists + unsigned(block), false, block); }, 1 << 20,
            GL_3D_COLOR_TEXTURE);
        int surface = 0;
        for (const FeedbackPrimitive& p : primitives) {
            bool onSamples = true;
            for (const FeedbackVertex& v : p.vertices)
                onSamples = onSamples && fullVertices.count({v.x, v.y, v.z}) == 1;
            if (!onSamples)
                continue;  // a skirt triangle
            ++surface;
            for (const FeedbackVertex& v : p.vertices) {
                const FeedbackVertex& f = fullVertices[{v.x, v.y, v.z}];
                EXPECT_EQ(std::make_tuple(v.r, v.g, v.b, v.s, v.t), std::make_tuple(f.r, f.g, f.b, f.s, f.t));
            }
        }
        EXPECT_EQ(surface, levelTriangleCount(level));
        EXPECT_EQ(detail.drawnLevel(block), level);

        // A footprint point at a sample the level leaves out is lifted by the level's error.
        auto edit = std::make_unique<EditResult>();
        edit->kind = EditKind::Cells;
        const int cell = 1 + kCellsPerSide * 1;
        edit->footprint.add(geometry->vertexPositions[block][cell], 0, block, cell);
        LookupTables tables;
        const auto pointAt = [&](const TerrainDetail* lift) {
            const auto points = captureFeedback([&] { drawOverlayPass(*geometry, tables, *edit, false, lift); });
            return points.size() == 1 ? points[0].vertices[0] : FeedbackVertex{};
        };
        const float nearer = pointAt(nullptr).z - pointAt(&detail).z;
        glEnable(GL_LIGHTING);  // which the overlay pass leaves off
        EXPECT_GT(detail.drawnError(block), 0.0f);
        EXPECT_GT(nearer, 0.0f) << "lifted towards the eye";
    }
    glDisable(GL_LIGHTING);
}

// Marks that know only their plan place, the selection and paste outlines and a ramp's or
// road's band, are lifted over a block drawn coarse by its error, as the footprint is: on the
// block, and on its edge where the neighbour beside it is at full detail; not on that neighbour.
TEST_F(TerrainDetailGl, PlanMarksOverACoarseBlockAreLiftedByItsError)
{
    makeLandscape(3, false);
    lookDown(1050.0f);
    const bool stale[kMaxBlocks] = {};
    const int middle = 4;
    const int beside = geometry->blockInfo[middle].neighbours[1];
    ASSERT_GE(beside, 0);
    detail.beginFrame(true, true, stale);
    for (const int block : {middle, beside}) {
        detail.pinLevel(*geometry, block, block == middle ? 3 : 0);
        detail.draw(*geometry, textures, true, fullLists + unsigned(block), false, block);
    }
    const float error = detail.drawnError(middle);
    ASSERT_GT(error, 0.0f);
    ASSERT_EQ(detail.drawnError(beside), 0.0f);

    // Plan points at the middle of a block's square, and on the edge the two blocks share.
    const auto middleOf = [&](int block) {
        const BlockInfo& info = geometry->blockInfo[block];
        return Vec3{-float(kBlockSpan) * (float(info.mapColumn) + 0.5f), 0.0f,
                    -float(kBlockSpan) * (float(info.mapRow) + 0.5f)};
    };
    const Vec3 a = middleOf(middle);
    const Vec3 b = middleOf(beside);
    const Vec3 edge{0.5f * (a.x + b.x), 0.0f, 0.5f * (a.z + b.z)};
    ASSERT_EQ(std::fabs(a.x - b.x) + std::fabs(a.z - b.z), float(kBlockSpan)) << "neighbours along an edge";
    const DrawnLift lift(*geometry, &detail);
    EXPECT_EQ(lift.at(a.x, a.z), error);
    EXPECT_EQ(lift.at(edge.x, edge.z), error);
    EXPECT_EQ(lift.at(b.x, b.z), 0.0f);
    EXPECT_EQ(lift.at(float(kBlockSpan), float(kBlockSpan)), 0.0f) << "off the map";
    EXPECT_EQ(DrawnLift(*geometry, nullptr).at(a.x, a.z), 0.0f);

    // The window depth of each vertex drawn, without and with the lift.
    const auto depths = [](const std::function<void()>& draw) {
        std::vector<float> z;
        for (const FeedbackPrimitive& p : captureFeedback(draw))
            for (const FeedbackVertex& v : p.vertices)
                z.push_back(v.z);
        return z;
    };
    const auto expectLifted = [&](const std::vector<float>& flat, const std::vector<float>& lifted,
                                  const std::vector<bool>& raised) {
        ASSERT_EQ(flat.size(), raised.size());
        ASSERT_EQ(lifted.size(), raised.size());
        for (std::size_t k = 0; k < raised.size(); ++k) {
            SCOPED_TRACE(k);
            if (raised[k])
                EXPECT_LT(lifted[k], flat[k]) << "lifted towards the eye";
            else
                EXPECT_EQ(lifted[k], flat[k]);
        }
    };
    GroundMarks marks;
    marks.ghost = {a, edge, b};
    expectLifted(depths([&] { drawGroundMarks(marks, nullptr); }), depths([&] { drawGroundMarks(marks, &lift); }),
                 {true, true, false});

    auto edit = std::make_unique<EditResult>();
    edit->band.shown = true;
    edit->band.foot = a;
    edit->band.head = b;
    LookupTables tables;
    expectLifted(depths([&] { drawOverlayPass(*geometry, tables, *edit, false, nullptr); }),
                 depths([&] { drawOverlayPass(*geometry, tables, *edit, false, &detail); }), {true, false});
}

// A level's list is compiled the first time a frame draws the block at it, kept while
// nothing changes, and dropped when the block or an edge neighbour changes; a block at full
// detail needs a list of its own only for the skirt beside a coarser neighbour.
TEST_F(TerrainDetailGl, ListsAreCompiledWhenFirstDrawnAndDroppedWithChanges)
{
    makeLandscape(3, false);
    lookDown(1050.0f);
    const bool stale[kMaxBlocks] = {};
    const int middle = 4;
    const int beside = geometry->blockInfo[middle].neighbours[1];
    ASSERT_GE(beside, 0);
    const auto frame = [&](int middleLevel, int besideLevel) {
        detail.beginFrame(true, true, stale);
        for (int b = 0; b < geometry->blockCount; ++b)
            detail.pinLevel(*geometry, b, 0);
        detail.pinLevel(*geometry, middle, middleLevel);
        detail.pinLevel(*geometry, beside, besideLevel);
        detail.draw(*geometry, textures, true, fullLists + unsigned(middle), false, middle);
    };

    frame(0, 0);
    EXPECT_EQ(detail.listCount(), 0) << "full detail among full detail";
    frame(2, 0);
    EXPECT_EQ(detail.listCount(), 1);
    frame(2, 0);
    EXPECT_EQ(detail.listCount(), 1) << "kept while nothing changes";
    frame(3, 0);
    EXPECT_EQ(detail.listCount(), 2);
    frame(0, 1);
    EXPECT_EQ(detail.listCount(), 3) << "the skirt beside a coarser neighbour";

    detail.blockChanged(*geometry, beside);
    EXPECT_EQ(detail.listCount(), 0) << "a neighbour's change drops the skirts that hang to it";
    frame(2, 0);
    EXPECT_EQ(detail.listCount(), 1);
    detail.blockChanged(*geometry, middle);
    EXPECT_EQ(detail.listCount(), 0);
    frame(0, 0);
    EXPECT_EQ(detail.listCount(), 0);
}
