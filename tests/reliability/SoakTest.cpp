// A long scripted session: thousands of height-brush and paint frames, then many save,
// unload, load and reload cycles. Resident memory must stay flat after the first cycle and
// the number of live GL lists and textures must not grow. In the sanitizer build the session
// also runs in a child process with LeakSanitizer on.
#include "app/EditorSequences.h"
#include "app/EditorState.h"
#include "app/FrameDriver.h"
#include "landscape/LandscapeBuilder.h"
#include "support/GlTest.h"
#include "support/LandscapeFixtures.h"
#include "support/TempDir.h"
#include "tools/HeightTool.h"
#include "tools/TexturePaint.h"

#include "support/Sanitizers.h"

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>


namespace {

// The sanitizer build runs about ten times slower: fewer frames there.
constexpr int kFrames = kSanitized ? 1000 : 10000;
constexpr int kCycles = 50;

long residentKilobytes()
{
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

// Live GL objects among the names up to a bound well above any the session has used.
struct LiveObjects {
    int lists = 0;
    int textures = 0;
    unsigned highestProbe = 0;
};

LiveObjects countLiveObjects()
{
    // Fresh names land past every name used so far (Mesa does not reuse freed names) or
    // reuse freed ones; either way every live object lies below the highest fresh name, so
    // the count, not the names, is what must stay flat.
    const GLuint listProbe = glGenLists(1);
    GLuint textureProbe = 0;
    glGenTextures(1, &textureProbe);
    LiveObjects live;
    live.highestProbe = std::max(listProbe, textureProbe);
    const GLuint bound = live.highestProbe + 4096;
    for (GLuint name = 1; name < bound; ++name) {
        if (name != listProbe && glIsList(name))
            ++live.lists;
        if (name != textureProbe && glIsTexture(name))
            ++live.textures;
    }
    glDeleteLists(listProbe, 1);
    glDeleteTextures(1, &textureProbe);
    return live;
}

// Five by four blocks of rolling ground with two materials over one source image.
LandscapeBuilder soakLandscape()
{
    LandscapeBuilder builder(20, 2, 1);
    for (int i = 0; i < 20; ++i) {
        builder.setMapEntry(i % 5, i / 5, i + 1);
        BlockRecord& record = builder.block(i);
        for (int k = 0; k < kCellsPerBlock; ++k) {
            record.cells[k].height = uint16_t(200 + (k * 7 + i * 13) % 300);
            record.cells[k].attributes = uint16_t((k + i) % 2);
        }
    }
    for (int m = 0; m < 2; ++m)
        for (MaterialEntry& band : builder.material(m).bands)
            band = {0, 0, 128 + 64 * m};
    for (int t = 0; t < kTextureSide * kTextureSide; ++t)
        builder.texture(0).texels[t] = uint16_t(t & 0x7FFF);
    return builder;
}

class Soak : public GlTest {
protected:
    void SetUp() override
    {
        GlTest::SetUp();
        editor = std::make_unique<EditorState>();
        editor->renderCache.window.resize(kWidth, kHeight);
        editor->renderCache.window.setupGlState();
        editor->dataDirectories.start = TELLURIX_BINARY_DIR;
    }

    // One brush frame on block `block`, round the vertex nearest the given triangle.
    void brushFrame(int frame)
    {
        EditorState& s = *editor;
        const int block = (frame / 7) % s.landscape.geometry.blockCount;
        s.pick.hitCount = 1;
        s.pick.hitBlocks[0] = block;
        s.pick.hitTriangles[0] = (frame * 37) % kTrianglesPerBlock;
        s.pick.pickU = 0.25f;
        s.pick.pickV = 0.25f;
        s.pointer.leftButton = true;
        s.renderCache.liveTextureUpdate = frame % 25 == 0;
        s.tools.strength = (frame / 100) % 2 == 0 ? 4.0f : -4.0f;
        s.tools.material = uint8_t(frame / 300 % 2);
        BrushFrame apply;
        apply.apply = true;
        s.lastEdit.clear();
        if ((frame / 50) % 2 == 0)
            applyHeightTool(s.landscape, s.tools, s.pick, apply, nullptr, s.lastEdit);
        else
            applyTextureBrush(s.landscape, s.tools, s.pick, apply, nullptr, s.lastEdit);
        s.renderCache.followEdit(s.landscape, s.tools.material, s.lastEdit);
        if (frame % 20 == 0) {
            runFrame(s);
            glFinish();
        }
    }

    void runSession()
    {
        TempDir dir;
        const std::string path = dir.file("soak.lnd");
        ASSERT_TRUE(soakLandscape().writeTo(path));
        std::string error;
        ASSERT_TRUE(editor->landscape.file.load(path, error)) << error;
        ASSERT_TRUE(startUp(*editor, error)) << error;
        const LiveObjects atStart = countLiveObjects();

        for (int frame = 0; frame < kFrames; ++frame)
            brushFrame(frame);
        ASSERT_TRUE(saveLandscape(*editor, path, error)) << error;

        std::vector<long> rss;
        LiveObjects afterFirst;
        for (int cycle = 0; cycle < kCycles; ++cycle) {
            // A few strokes, save, then unload, load and reload as the menu's load does.
            for (int frame = 0; frame < 20; ++frame)
                brushFrame(cycle * 20 + frame);
            ASSERT_TRUE(saveLandscape(*editor, path, error)) << error;
            if (cycle % 2 == 0) {
                unload(*editor);
                ASSERT_TRUE(editor->landscape.file.load(path, error)) << error;
                reload(*editor);
            } else {
                ASSERT_TRUE(loadAnother(*editor, path, error)) << error;
            }
            rss.push_back(residentKilobytes());
            const LiveObjects live = countLiveObjects();
            if (cycle == 0)
                afterFirst = live;
            ASSERT_EQ(live.lists, afterFirst.lists) << "cycle " << cycle;
            ASSERT_EQ(live.textures, afterFirst.textures) << "cycle " << cycle;
        }
        EXPECT_EQ(afterFirst.lists, atStart.lists);
        EXPECT_EQ(afterFirst.textures, atStart.textures);

        std::printf("soak: %d frames, %d cycles; live lists %d, textures %d; resident KB after each cycle:",
                    kFrames, kCycles, afterFirst.lists, afterFirst.textures);
        for (const long kb : rss)
            std::printf(" %ld", kb);
        std::printf("\n");
        // Flat after the first cycle: the allocator moves by a few megabytes either way, so
        // the highest of the last ten cycles is held against the highest of the ten after
        // the first. Under AddressSanitizer the resident size follows its quarantine of
        // freed memory rather than the program, so there leaks are LeakSanitizer's to find.
        const long early = *std::max_element(rss.begin() + 1, rss.begin() + 11);
        const long late = *std::max_element(rss.end() - 10, rss.end());
        const long growth = late - early;
        if (!kSanitized) {
            EXPECT_LT(growth, 4096) << "resident memory grew by " << growth << " KB over " << kCycles - 1 << " cycles";
        }

        unload(*editor);
        const LiveObjects atEnd = countLiveObjects();
        EXPECT_LT(atEnd.textures, atStart.textures);
        EXPECT_LT(atEnd.lists, atStart.lists);
    }

    std::unique_ptr<EditorState> editor;
};

TEST_F(Soak, BrushFramesAndReloadCyclesKeepMemoryAndGlObjectsFlat)
{
    runSession();
}

// The same session in a child process with leak detection on (the test scripts turn it off
// for the other tests); the child's exit status carries LeakSanitizer's verdict.
TEST(SoakLeaks, TheSessionLeaksNothing)
{
    if (!kSanitized)
        GTEST_SKIP() << "leak detection needs the sanitizer build";
    if (std::getenv("TELLURIX_SOAK_CHILD"))
        GTEST_SKIP() << "already the child";
    const pid_t child = ::fork();
    if (child == 0) {
        ::setenv("TELLURIX_SOAK_CHILD", "1", 1);
        ::setenv("ASAN_OPTIONS", "detect_leaks=1:abort_on_error=0:exitcode=23", 1);
        const std::string suppressions = std::string("suppressions=") + TELLURIX_SOURCE_DIR +
                                         "/tests/reliability/lsan-system-libraries.supp:print_suppressions=0";
        ::setenv("LSAN_OPTIONS", suppressions.c_str(), 1);
        ::execl("/proc/self/exe", "reliability_tests",
                "--gtest_filter=Soak.BrushFramesAndReloadCyclesKeepMemoryAndGlObjectsFlat", nullptr);
        ::_exit(127);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child was stopped by signal " << WTERMSIG(status);
    EXPECT_NE(WEXITSTATUS(status), 23) << "LeakSanitizer reported leaks (see the output above)";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the soak session failed in the child";
}

}  // namespace
