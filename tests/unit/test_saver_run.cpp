// The saver run without a window system: a fake host pumps, ends or tells, and the object
// file shows what the run saved.
#include "run/SaverRun.h"

#include "FreshFolder.h"
#include "MemorySettings.h"
#include "run/InitObjects.h"
#include "state/ObjectFile.h"

#include <gtest/gtest.h>
#include <set>

using namespace orvel;

namespace {

class CountingSurface final : public DrawSurface {
public:
    void Clear() override { ++clears; }
    void SetPixel(float, float, Colour) override { ++items; }
    void DrawLine(float, float, float, float, Colour) override { ++items; }
    void SetLabels(const std::string& counter, const std::string&) override {
        lastCounter = counter;
    }
    void Present() override { ++presents; }
    int clears = 0, items = 0, presents = 0;
    std::string lastCounter;
};

// Input clears Running on the pump numbered stopOnPump; the host itself ends the run (a
// signal, its window gone) after endAfterPump pumps.
class FakeHost final : public RunHost {
public:
    explicit FakeHost(ModSCR& m) : m_(m) {}
    DrawSurface& Surface() override { return surface; }
    void PumpEvents() override {
        ++pumps;
        if (pumps == stopOnPump) m_.Running = false;
    }
    bool Ended() override { return pumps >= endAfterPump; }
    void Tell(const std::string& text) override { told.push_back(text); }
    bool Started() override {
        ++started;
        presentsAtStart = surface.presents;
        return windowsShow;
    }

    CountingSurface surface;
    bool windowsShow = true;
    int started = 0, presentsAtStart = -1; // how often Started came, and after how many frames
    int pumps = 0;
    int stopOnPump = -1, endAfterPump = 1 << 30;
    std::vector<std::string> told;

private:
    ModSCR& m_;
};

class SaverRunTest : public ::testing::Test {
protected:
    InitContext Context() {
        return {settings, NumberLocale{"."}, file,
                [](const std::string& p) { return test::PathExists(p); }, 7};
    }
    // What the run must have saved: the same start, then frames of the literal step.
    std::vector<ObjectRecord> Expected(int frames) {
        ModSCR ref;
        EXPECT_TRUE(InitObjects(ref, Context()).ok);
        LiteralPhysics physics;
        for (int f = 0; f < frames; ++f) StepPhysics(ref, physics);
        return ref.Objects;
    }

    test::FreshFolder folder;
    std::string dir = folder.path(), file = folder / "OrvelBS.dat";
    MemorySettings settings;
};

TEST_F(SaverRunTest, RunsFramesUntilStoppedAndSavesTheSteppedTable) {
    // A new cloud, and then the file that run left, each stopped by input or by the host.
    struct Case {
        bool fromFile;
        int stopOnPump, endAfterPump, frames;
    } cases[] = {
        {false, 3, 1 << 30, 3},
        {true, 1 << 30, 2, 2},
        {true, 1, 1 << 30, 1},
    };
    settings.values[keys::Anzahl] = "6";
    settings.values[keys::Linien] = "True";
    for (const Case& c : cases) {
        if (!c.fromFile) std::remove(file.c_str());
        const std::vector<ObjectRecord> expected = Expected(c.frames);
        ModSCR m;
        FakeHost host(m);
        host.stopOnPump = c.stopOnPump;
        host.endAfterPump = c.endAfterPump;
        SaverRun run(m, Context(), std::make_unique<LiteralPhysics>());
        EXPECT_EQ(RunUntilStopped(run, host), 0);

        EXPECT_TRUE(host.told.empty()) << host.told.front();
        EXPECT_EQ(host.started, 1);
        EXPECT_EQ(host.presentsAtStart, 0) << "the windows show before the first frame";
        EXPECT_FALSE(m.Running);
        EXPECT_EQ(host.pumps, c.frames);
        EXPECT_EQ(host.surface.presents, c.frames);
        EXPECT_EQ(host.surface.clears, c.frames);
        EXPECT_EQ(host.surface.items, 6 * c.frames);
        EXPECT_EQ(host.surface.lastCounter, std::to_string(c.frames));
        const LoadResult saved = LoadObjectFile(file);
        ASSERT_EQ(saved.status, FileStatus::Ok);
        EXPECT_EQ(saved.objects, expected) << c.fromFile << " " << c.frames;
    }
}

TEST_F(SaverRunTest, ARefusedStartDrawsNothingAndWritesNothing) {
    settings.values[keys::Zeit] = "abc";
    ModSCR m;
    FakeHost host(m);
    SaverRun run(m, Context());
    EXPECT_EQ(RunUntilStopped(run, host), 1);
    ASSERT_EQ(host.told.size(), 1u);
    EXPECT_NE(host.told[0].find("\"Zeit\""), std::string::npos) << host.told[0];
    EXPECT_EQ(host.pumps, 0);
    EXPECT_EQ(host.surface.presents, 0);
    EXPECT_EQ(host.started, 0) << "no window may show before the message";
    EXPECT_FALSE(m.Running);
    EXPECT_FALSE(test::PathExists(file)) << "nothing may be written";
}

TEST_F(SaverRunTest, ARunThatMayNotSaveDrawsFromTheFileAndLeavesIt) {
    settings.values[keys::Anzahl] = "6";
    const std::vector<ObjectRecord> start = Expected(0);
    ASSERT_EQ(SaveObjectFile(file, start, 6).status, FileStatus::Ok);
    ModSCR m;
    FakeHost host(m);
    host.endAfterPump = 3;
    SaverRun run(m, Context());
    EXPECT_EQ(RunUntilStopped(run, host, Saving::DoNotSave), 0);
    EXPECT_EQ(host.surface.presents, 3);
    EXPECT_EQ(host.surface.items, 6 * 3);
    EXPECT_TRUE(host.told.empty());
    EXPECT_EQ(LoadObjectFile(file).objects, start); // the frames' table was not written
}

TEST_F(SaverRunTest, AFailedSaveIsToldAfterTheFrames) {
    settings.values[keys::Datei] = dir + "/no-such-folder/OrvelBS.dat";
    ModSCR m;
    FakeHost host(m);
    host.stopOnPump = 2;
    SaverRun run(m, Context());
    EXPECT_EQ(RunUntilStopped(run, host), 1);
    EXPECT_EQ(host.surface.presents, 2);
    ASSERT_EQ(host.told.size(), 1u);
    EXPECT_NE(host.told[0].find("no-such-folder"), std::string::npos) << host.told[0];
}

// No window could show: no frame, nothing written (the host has said why itself).
TEST_F(SaverRunTest, WindowsThatCannotShowEndTheRunUnwritten) {
    ModSCR m;
    FakeHost host(m);
    host.windowsShow = false;
    SaverRun run(m, Context());
    EXPECT_EQ(RunUntilStopped(run, host), 1);
    EXPECT_EQ(host.started, 1);
    EXPECT_EQ(host.pumps, 0);
    EXPECT_EQ(host.surface.presents, 0);
    EXPECT_TRUE(host.told.empty());
    EXPECT_FALSE(test::PathExists(file));
}

// Saved early (the session ends): the end of the loop writes nothing more and keeps the result.
TEST_F(SaverRunTest, FinishWritesOnce) {
    settings.values[keys::Anzahl] = "6";
    ModSCR m;
    FakeHost host(m);
    host.stopOnPump = 1;
    SaverRun run(m, Context());
    ASSERT_TRUE(run.Start());
    ASSERT_TRUE(run.Finish());
    const std::vector<ObjectRecord> first = LoadObjectFile(file).objects;
    ASSERT_EQ(first.size(), 6u);
    run.Frame(host.surface); // the table moves on; the file stays as saved
    EXPECT_TRUE(run.Finish());
    EXPECT_EQ(LoadObjectFile(file).objects, first);
}

} // namespace
