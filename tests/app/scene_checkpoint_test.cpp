// Every catalogue scene built in a region and stepped headless: restored from a checkpoint and
// stepped on, its world document is byte for byte the one it had the first time, and the one
// of the same scene run with no region at all. The rows come from the catalogue, so a scene
// added to it is covered here without a change.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "app/TestEntries.h"
#include "framework/SceneCheckpoint.h"
#include "framework/Test.h"
#include "physics/region.h"
#include "serialization/Veldrin.h"
#include "tests/support/gl_context.h"

namespace {

constexpr int k_framesBefore = 150;
constexpr int k_framesAfter = 90;

// Hex floats: the document holds every bit of every number.
std::string Document(Test* scene) {
    physics::OutsideRegions outside;
    Veldrin writer(false);
    return writer.writeToString(scene->World());
}

// A bomb from a random point after the checkpoint: the generator's state is part of it.
constexpr int k_bombFrame = k_framesBefore + 10;

// Frames `from` to `from + count` of a run.
void StepFrames(Test* scene, Settings* settings, int from, int count) {
    for (int frame = from; frame < from + count; ++frame) {
        if (frame == k_bombFrame) {
            scene->LaunchBomb();
        }
        scene->StepFrame(settings);
    }
}

// A scene living in its own region; every call into it is made with the region active.
class RegionScene {
public:
    explicit RegionScene(const SceneFactory& create) {
        physics::ActiveRegion active(&m_region);
        m_scene = create().release();
        m_scene->DiscardDrawing(true);
    }
    ~RegionScene() { delete m_scene; }  // freed back into the region, which then goes

    void Step(int from, int count) {
        physics::ActiveRegion active(&m_region);
        StepFrames(m_scene, &m_settings, from, count);
    }
    // Frames drawn on the test window as the shell draws them, the last one read back.
    std::vector<unsigned char> Draw(int from, int count);
    Test* Scene() const { return m_scene; }
    physics::Region& Memory() { return m_region; }

private:
    physics::Region m_region;
    Settings m_settings;
    Test* m_scene = nullptr;
};

std::vector<unsigned char> RegionScene::Draw(int from, int count) {
    {
        physics::ActiveRegion active(&m_region);
        m_scene->DiscardDrawing(false);
        for (int frame = from; frame < from + count; ++frame) {
            testsupport::ClearWindow();
            DebugDraw::ClearFrame();
            testsupport::SetWorldProjection(-40.0f, 40.0f, -10.0f, 50.0f);
            if (frame == k_bombFrame) {
                m_scene->LaunchBomb();
            }
            m_scene->StepFrame(&m_settings);
            m_scene->DrawTitle(5, 15, "checkpoint");
        }
        m_scene->DiscardDrawing(true);
    }
    return testsupport::WindowPixels();
}

std::vector<int> AllRows() {
    std::vector<int> rows;
    for (int i = 0; i < CountTestEntries(g_testEntries); ++i) {
        rows.push_back(i);
    }
    return rows;
}

class SceneCheckpointTest : public testing::TestWithParam<int> {};

TEST_P(SceneCheckpointTest, RestoredItStepsOnAsItDidAndAsThePlainSceneDoes) {
    const TestEntry& entry = g_testEntries[GetParam()];

    std::string plainDocument;
    {
        std::unique_ptr<::Test> plain(entry.create());
        plain->DiscardDrawing(true);
        Settings settings;
        StepFrames(plain.get(), &settings, 0, k_framesBefore + k_framesAfter);
        plainDocument = Document(plain.get());
    }

    RegionScene scene(entry.create);
    ::Test* const address = scene.Scene();
    scene.Step(0, k_framesBefore);
    SceneCheckpoint checkpoint;
    checkpoint.Take(scene.Memory());
    const std::string atCheckpoint = Document(scene.Scene());
    const int stepsAtCheckpoint = scene.Scene()->StepCount();

    scene.Step(k_framesBefore, k_framesAfter);
    const std::string first = Document(scene.Scene());

    checkpoint.Restore(&scene.Memory());
    EXPECT_EQ(scene.Scene(), address);
    EXPECT_EQ(scene.Scene()->StepCount(), stepsAtCheckpoint);
    EXPECT_TRUE(Document(scene.Scene()) == atCheckpoint)
        << "the restore did not give back the world";
    scene.Step(k_framesBefore, k_framesAfter);
    const std::string second = Document(scene.Scene());

    EXPECT_TRUE(second == first) << entry.name << ": after the restore the steps differ";
    EXPECT_TRUE(first == plainDocument) << entry.name << ": the region changed the steps";
    EXPECT_FALSE(first == atCheckpoint) << "the bomb fell through nothing";
    EXPECT_GT(checkpoint.Bytes(), 0u);
}

std::string RowName(const testing::TestParamInfo<int>& info);

INSTANTIATE_TEST_SUITE_P(Catalogue, SceneCheckpointTest, testing::ValuesIn(AllRows()),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "_" + RowName(info);
                         });

}  // namespace

namespace {

std::vector<int> Rows(std::initializer_list<const char*> names) {
    std::vector<int> rows;
    for (const char* name : names) {
        rows.push_back(FindTestEntry(g_testEntries, name));
    }
    return rows;
}

const std::vector<int> k_drawnRows = Rows(
    {"Tumbler", "Pyramid", "Sticky projectiles", "Car", "Pinball", "Vertical Stack", "Body Types"});

std::string RowName(const testing::TestParamInfo<int>& info) {
    std::string name;
    for (const char* c = g_testEntries[info.param].name; *c != '\0'; ++c) {
        if (std::isalnum(static_cast<unsigned char>(*c))) {
            name += *c;
        }
    }
    return name;
}

// Drawn frames: the drawer, its kept static layer and kept picture, and the text layer, all
// outside the region, meet a scene that went back to a checkpoint and draw it as it is.
class DrawnCheckpointTest : public testing::TestWithParam<int> {};

TEST_P(DrawnCheckpointTest, TheFramesAfterARestoreHaveThePixelsTheyHadTheFirstTime) {
    ASSERT_GE(GetParam(), 0);
    RegionScene scene(g_testEntries[GetParam()].create);
    scene.Draw(0, k_framesBefore);
    SceneCheckpoint checkpoint;
    checkpoint.Take(scene.Memory());
    const std::vector<unsigned char> first = scene.Draw(k_framesBefore, k_framesAfter);
    checkpoint.Restore(&scene.Memory());
    const std::vector<unsigned char> second = scene.Draw(k_framesBefore, k_framesAfter);
    EXPECT_EQ(testsupport::DifferingBytes(first, second), 0);
}

INSTANTIATE_TEST_SUITE_P(Scenes, DrawnCheckpointTest, testing::ValuesIn(k_drawnRows), RowName);

// A checkpoint every frame, each restored at once and the frame stepped again: whatever one
// step changes outside the region shows at the next frame's comparison.
class EveryFrameCheckpointTest : public testing::TestWithParam<int> {};

TEST_P(EveryFrameCheckpointTest, EachFrameSteppedAgainFromItsCheckpointComesOutTheSame) {
    ASSERT_GE(GetParam(), 0);
    RegionScene scene(g_testEntries[GetParam()].create);
    SceneCheckpoint checkpoint;
    for (int frame = 0; frame < k_framesBefore + 30; ++frame) {
        checkpoint.Take(scene.Memory());
        scene.Step(frame, 1);
        const std::string first = Document(scene.Scene());
        checkpoint.Restore(&scene.Memory());
        scene.Step(frame, 1);
        ASSERT_TRUE(Document(scene.Scene()) == first) << "frame " << frame;
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, EveryFrameCheckpointTest,
                         testing::ValuesIn(Rows({"Tumbler", "Sticky projectiles", "Car", "Pinball",
                                                 "Breakable", "Web", "Dominos"})),
                         RowName);

}  // namespace
