// tellurix road as a user runs it: the copy it writes is the one the road tool's code makes,
// a river sinks the bed, the points may follow --in-place, and a wrong command line writes
// nothing.
#include "landscape/Landscape.h"
#include "support/LandscapeFixtures.h"
#include "support/CommandFixture.h"
#include "support/TempDir.h"
#include "tools/Road.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <sys/wait.h>

namespace {

// Each test starts from its own copy of the built sample.lnd in the test folder, so the commands
// that write in place change only that copy.
class RoadCommand : public CommandFixture {
protected:
    void SetUp() override
    {
        // laidInProcess reads this copy and the in-place command overwrites it, so every expected
        // result must be made before a command rewrites it.
        ASSERT_TRUE(writeFileBytes(dir.file("sample.lnd"), readFileBytes(TELLURIX_BINARY_DIR "/sample.lnd")));
    }

    // sample.lnd with `plan` laid by the road's own code, as a save writes it.
    std::vector<uint8_t> laidInProcess(const RoadPlan& plan)
    {
        // The landscape is loaded fresh from disk on each call, so the expected bytes follow
        // sample.lnd as it stands at that moment.
        const auto landscape = std::make_unique<Landscape>();
        std::string error;
        EXPECT_TRUE(landscape->file.load(dir.file("sample.lnd"), error)) << error;
        deriveLandscape(*landscape);
        const auto heights = std::make_unique<EditResult>();
        const auto cells = std::make_unique<EditResult>();
        // The cell result is never checked. Only the height result must report that the road
        // changed something.
        EXPECT_TRUE(applyRoad(*landscape, plan, nullptr, *heights, *cells));
        EXPECT_TRUE(heights->applied);
        std::vector<uint8_t> bytes;
        // These bytes are compared byte for byte with the command's file, so any difference in how
        // a save lays out the file fails the test.
        copyLandscapeFileBytes(*landscape, bytes);
        return bytes;
    }

};

}  // namespace

TEST_F(RoadCommand, WritesWhatTheRoadToolMakes)
{
    RoadPlan plan;
    plan.points = {{200, 200}, {230, 215}, {250, 250}, {260, 290}};
    plan.width = 5.0f;
    plan.gradeDegrees = 8.0f;
    plan.bankDegrees = 40.0f;
    plan.material = 3;
    const std::vector<uint8_t> expected = laidInProcess(plan);
    // --through gives the same four points as plan.points, and --width, --grade, --bank and
    // --material repeat the plan's fields one by one.
    const Outcome run = tellurix("road sample.lnd road.lnd --through 200,200 230,215 250,250 260,290 --width 5 "
                             "--grade 8 --bank 40 --material 3");
    ASSERT_EQ(run.code, 0) << run.err;
    // rfind with position 0 succeeds only when the output begins with the phrase.
    EXPECT_EQ(run.out.rfind("Wrote road.lnd (", 0), 0u) << run.out;
    EXPECT_NE(run.out.find("road of 4 points"), std::string::npos) << run.out;
    EXPECT_TRUE(readFileBytes(dir.file("road.lnd")) == expected);
    EXPECT_EQ(tellurix("check road.lnd").code, 0);

    // A river, with the points after FILE and written over it in place.
    plan.points = {{180, 300}, {220, 310}};
    // The width of 5 carries over from the first plan. The command passes no --grade, --bank or
    // --material, so these plan values must equal what the command uses when those options are
    // absent.
    plan.gradeDegrees = 0.0f;
    plan.bankDegrees = 35.0f;
    plan.material = -1;
    plan.riverDepth = 12.0f;
    // This must run before the in-place command below, because that command overwrites the
    // sample.lnd this reads.
    const std::vector<uint8_t> river = laidInProcess(plan);
    // The empty --through= leaves the points to come after FILE, and --quiet must leave standard
    // output empty.
    const Outcome inPlace = tellurix("road sample.lnd 180,300 220,310 --in-place --through= --river 12 --width 5 --quiet");
    ASSERT_EQ(inPlace.code, 0) << inPlace.err;
    EXPECT_EQ(inPlace.out, "");
    EXPECT_TRUE(readFileBytes(dir.file("sample.lnd")) == river);
}

TEST_F(RoadCommand, AWrongCommandLineWritesNothing)
{
    // The cases are: no points, a lone number, coordinates too large or negative, a word among the
    // points, then a zero width, a grade of 90, a bank of 5, material 16, a river depth of 0, both
    // even flags together, and no output name without --in-place.
    const char* const cases[] = {
        "road sample.lnd out.lnd",
        "road sample.lnd out.lnd --through 10",
        "road sample.lnd out.lnd --through 10,600",
        "road sample.lnd out.lnd --through 10,-5",
        "road sample.lnd out.lnd --through 10,10 20,20 nowhere",
        "road sample.lnd out.lnd --through 10,10 --width 0",
        "road sample.lnd out.lnd --through 10,10 --grade 90",
        "road sample.lnd out.lnd --through 10,10 --bank 5",
        "road sample.lnd out.lnd --through 10,10 --material 16",
        "road sample.lnd out.lnd --through 10,10 --river 0",
        "road sample.lnd out.lnd --through 10,10 20,20 --even --even-ends",
        "road sample.lnd --through 10,10",
    };
    for (const char* arguments : cases) {
        SCOPED_TRACE(arguments);
        const Outcome run = tellurix(arguments);
        EXPECT_EQ(run.code, 2) << run.err;
        EXPECT_NE(run.err.find("Usage: tellurix road"), std::string::npos) << run.err;
        EXPECT_FALSE(std::ifstream(dir.file("out.lnd")).good());
    }
    // A missing input file is not a usage error, so it exits with 1, not 2.
    EXPECT_EQ(tellurix("road missing.lnd out.lnd --through 10,10").code, 1);
    EXPECT_FALSE(std::ifstream(dir.file("out.lnd")).good());
}
