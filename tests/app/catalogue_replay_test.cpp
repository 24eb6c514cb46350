// A catalogue scene's world written at its first frame and read back, run as a world
// document scene, reaches the scene's own world of frame 300: the document lists bodies,
// fixtures and joints as the scene made them and holds everything the solver uses. Only
// scenes whose own step adds nothing to their world can be compared so; every catalogue row
// is listed below, with the reason for each left out.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/TestEntries.h"
#include "app/WorldDocument.h"
#include "framework/Test.h"
#include "serialization/Veldrin.h"
#include "tests/support/gl_context.h"

namespace {

// Each catalogue row becomes one instance of two parameterised tests, and the table below decides
// whether that row's replay runs or is skipped with its reason. The replay builds the scene twice:
// one instance runs for k_frames frames, the other is only written out, read back and run for as
// many frames inside a WorldDocumentScene. The dynamic bodies of both worlds are then paired by
// list position and compared exactly. The second test checks that writing, reading and writing
// again is stable, and a plain test holds the table to g_testEntries.
constexpr int k_frames = 300;

// Rows are found by name, not by position, so the spelling must equal the catalogue's to the
// character.
struct Row {
    const char* name;
    const char* leftOut;  // why the scene's step is more than its world's, or null
};

// A null reason means the replay runs. A scene added to the catalogue needs a row here, or its
// replay and ListsEveryRow both fail.
const Row k_rows[] = {
    {"Sticky projectiles",
     "its step drives the lift and holds the loaded arrow on the launcher; its PostSolve welds "
     "arrows into what they hit"},
    {"Trajectories", "its step places the held projectiles and launches the computer's ball"},
    {"Conveyor belts", "its PreSolve gives every contact with a belt the belt's tangent speed"},
    {"Convex Hull", nullptr},
    {"Varying Restitution", nullptr},
    {"Tumbler", "its step adds a box every frame"},
    {"Tiles", nullptr},
    {"Dump Shell", nullptr},
    {"Gears", nullptr},
    {"Cantilever", nullptr},
    {"Character Collision", "its step sets the driven character's velocity"},
    {"Edge Test", nullptr},
    {"Body Types", nullptr},
    {"Shape Editing", nullptr},
    {"Car", nullptr},
    {"Apply Force", nullptr},
    {"Prismatic", nullptr},
    {"Vertical Stack", nullptr},
    {"SphereStack", nullptr},
    {"Revolute", nullptr},
    {"Pulleys", nullptr},
    {"Polygon Shapes", nullptr},
    {"Web", nullptr},
    {"RopeJoint", nullptr},
    {"One-Sided Platform", nullptr},
    {"Pinball", "its step sets the flippers' motor speeds"},
    {"Bullet Test", "its step relaunches the bullet and puts the plank back, every so many steps"},
    {"Continuous Test", nullptr},
    {"Time of Impact", nullptr},
    {"Ray-Cast", nullptr},
    {"Confined", nullptr},
    {"Pyramid", nullptr},
    {"Theo Jansen's Walker", nullptr},
    {"Edge Shapes", nullptr},
    {"PolyCollision", nullptr},
    {"Bridge", nullptr},
    {"Breakable", "its PostSolve breaks the body in two when it is hit hard enough"},
    {"Chain", nullptr},
    {"Collision Filtering", nullptr},
    {"Collision Processing", "its step destroys the smaller body of every touching pair"},
    {"Compound Shapes", nullptr},
    {"Distance Test", nullptr},
    {"Dominos", nullptr},
    {"Dynamic Tree", nullptr},
    {"Sensor Test", "its step pulls the balls inside the sensor toward its centre"},
    {"Slider Crank", nullptr},
    {"Varying Friction", nullptr},
    {"Add Pair Stress Test", nullptr},
};

// Compares the characters, since equal names here and in the catalogue need not share an address.
// Null means not listed, which both callers turn into a failure.
const Row* RowNamed(const char* name) {
    for (const Row& row : k_rows) {
        if (std::strcmp(row.name, name) == 0) {
            return &row;
        }
    }
    return nullptr;
}

// Keeps the world's list order, in which Box2D puts the newest body first. The replay test pairs
// bodies by this order alone, so nothing here may sort or reorder them.
std::vector<b2Body*> DynamicBodies(b2World* world) {
    std::vector<b2Body*> bodies;
    for (b2Body* body = world->GetBodyList(); body != nullptr; body = body->GetNext()) {
        if (body->GetType() == b2_dynamicBody) {
            bodies.push_back(body);
        }
    }
    return bodies;
}

// StepFrame gets the settings by pointer, so each run is given a Settings object of its own.
// `lines` is emptied before every step to keep the text of earlier frames from piling up.
void RunFrames(::Test& scene, Settings& settings, std::vector<std::string>& lines) {
    scene.Drawer().SetTextSink(&lines);
    for (int i = 0; i < k_frames; ++i) {
        lines.clear();
        scene.StepFrame(&settings);
    }
}

class CatalogueReplay : public testing::TestWithParam<int> {};

TEST_P(CatalogueReplay, WrittenAtTheStartReachesTheScenesFrame300) {
    testsupport::SetWorldProjection(-50.0f, 50.0f, -10.0f, 90.0f);
    const TestEntry& entry = g_testEntries[GetParam()];
    const Row* row = RowNamed(entry.name);
    ASSERT_NE(row, nullptr) << entry.name << " is not listed in this test";
    // Comes after the lookup's assertion, so an unlisted scene fails instead of passing as a
    // skipped one.
    if (row->leftOut != nullptr) {
        GTEST_SKIP() << entry.name << ": " << row->leftOut;
    }

    std::vector<std::string> lines;
    Settings settings;
    std::unique_ptr<::Test> scene = entry.create();
    RunFrames(*scene, settings, lines);

    // A second instance that is never stepped supplies the document, because `scene` already
    // stands at frame 300.
    std::unique_ptr<::Test> start = entry.create();
    Veldrin veldrin(true);
    veldrin.setMessageStream(nullptr);
    const std::string text = veldrin.writeToString(start->World());
    b2World* read = veldrin.readFromString(text);
    ASSERT_NE(read, nullptr);
    // The scene that was written is destroyed before the copy runs, so the world read back has to
    // stand on its own.
    start.reset();
    Settings copySettings;
    WorldDocumentScene copy(read, {});
    RunFrames(copy, copySettings, lines);

    std::vector<b2Body*> expected = DynamicBodies(scene->World());
    std::vector<b2Body*> reached = DynamicBodies(copy.World());
    // Must stop the test on a mismatch: the loop below indexes `reached` with positions of
    // `expected`.
    ASSERT_EQ(expected.size(), reached.size());
    int differing = 0;
    float largest = 0.0f;
    for (size_t i = 0; i < expected.size(); ++i) {
        const float apart = b2Distance(expected[i]->GetPosition(), reached[i]->GetPosition());
        // Exact equality, with no tolerance: a difference in the last bit of a position, angle or
        // velocity counts the body as differing.
        if (!(expected[i]->GetPosition() == reached[i]->GetPosition()) ||
            expected[i]->GetAngle() != reached[i]->GetAngle() ||
            !(expected[i]->GetLinearVelocity() == reached[i]->GetLinearVelocity()) ||
            expected[i]->GetAngularVelocity() != reached[i]->GetAngularVelocity()) {
            ++differing;
            // Only positions feed this distance, so bodies that differ just in angle or velocity
            // can be reported as 0 m apart.
            largest = std::max(largest, apart);
        }
    }
    EXPECT_EQ(differing, 0) << entry.name << ": " << differing << " of " << expected.size()
                            << " dynamic bodies differ at frame " << k_frames << ", the farthest "
                            << largest << " m from the scene's";
}

// Any scene's world, as built and after 60 frames of its own logic, written, read back and
// written again gives the same document, to the character.
TEST_P(CatalogueReplay, SecondWriteOfTheReadWorldIsTheFirst) {
    testsupport::SetWorldProjection(-50.0f, 50.0f, -10.0f, 90.0f);
    const TestEntry& entry = g_testEntries[GetParam()];
    std::unique_ptr<::Test> scene = entry.create();
    std::vector<std::string> lines;
    Settings settings;
    // Both passes use the same scene: the first writes it unstepped, the second steps it 60 frames
    // on and writes it again.
    for (int frames : {0, 60}) {
        scene->Drawer().SetTextSink(&lines);
        for (int i = 0; i < frames; ++i) {
            lines.clear();
            scene->StepFrame(&settings);
        }
        Veldrin veldrin(true);
        veldrin.setMessageStream(nullptr);
        const std::string first = veldrin.writeToString(scene->World());
        std::unique_ptr<b2World> read(veldrin.readFromString(first));
        ASSERT_NE(read, nullptr);
        // Compared inside EXPECT_TRUE because EXPECT_EQ would print both whole documents on a
        // failure.
        EXPECT_TRUE(veldrin.writeToString(read.get()) == first)
            << entry.name << ": the second write differs, after " << frames << " frames";
    }
}

// Every row of the catalogue is in the table, and nothing else.
TEST(CatalogueReplayTable, ListsEveryRow) {
    // Equal counts plus every name found leave no room for an extra table row, as long as the
    // catalogue's names are unique.
    const int count = CountTestEntries(g_testEntries);
    EXPECT_EQ(static_cast<size_t>(count), std::size(k_rows));
    for (int i = 0; i < count; ++i) {
        EXPECT_NE(RowNamed(g_testEntries[i].name), nullptr) << g_testEntries[i].name;
    }
}

// GoogleTest accepts only letters, digits and underscores here, so a row 5 called "Ray-Cast"
// becomes "5_Ray_Cast". The index keeps names apart that differ only in punctuation.
std::string RowName(const testing::TestParamInfo<int>& info) {
    std::string name = std::to_string(info.param) + "_";
    for (const char* c = g_testEntries[info.param].name; *c != '\0'; ++c) {
        // The cast matters: std::isalnum is undefined for a negative char.
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    }
    return name;
}

// Range leaves out its end, so the last instance is row count - 1 and the nameless terminating row
// gets none.
INSTANTIATE_TEST_SUITE_P(EveryRow, CatalogueReplay,
                         testing::Range(0, CountTestEntries(g_testEntries)), RowName);

}  // namespace
