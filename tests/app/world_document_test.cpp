// A JSON world document run as a scene of its own: its row after the catalogue's, the scene
// base at work on the world read from the file, restart reading the file again, the reader's
// skip messages as status lines, and the reasons a file gives no world.
#include <gtest/gtest.h>

#include <unistd.h>
#include <functional>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/WorldDocument.h"
#include "serialization/Veldrin.h"
#include "tests/support/bodies.h"
#include "tests/support/gl_context.h"

namespace {

// Only the end row, for tests that need no catalogue scenes. The document's own row is then the
// first one.
const TestEntry k_noRows[] = {{nullptr, nullptr}};

// A static ground and, resting on it at (0, 1), a dynamic 1 x 1 box.
std::string BoxOnGroundDocument(float boxX = 0.0f) {
    b2World world(b2Vec2(0.0f, -10.0f));
    b2Body* ground = testsupport::AddBody(&world, b2_staticBody, b2Vec2(0.0f, 0.0f));
    testsupport::AddBoxFixture(ground, 20.0f, 0.5f);
    b2FixtureDef material;
    material.density = 1.0f;
    b2Body* box = testsupport::AddBody(&world, b2_dynamicBody, b2Vec2(boxX, 1.0f));
    testsupport::AddBoxFixture(box, 0.5f, 0.5f, material);
    // The world lives only in this function, and just its text leaves it. The tests therefore
    // depend on the document and not on these bodies.
    return Veldrin(true).writeToString(&world);
}

// A new scene of the catalogue's world row, as a start or a restart makes it.
std::unique_ptr<::Test> WorldScene(const WorldDocumentCatalogue& catalogue) {
    return catalogue.Entries()[catalogue.WorldRow()].create();
}

class WorldDocument : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::SetWorldProjection(-50.0f, 50.0f, -10.0f, 90.0f);
        // mkdtemp writes the final name over the six X characters, so this has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/world_document_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_directory = pattern;
    }
    // Runs even when the test body stopped at a failed ASSERT, so the documents do not pile up in
    // the temporary directory.
    void TearDown() override {
        const std::string command = "rm -rf '" + m_directory + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    std::string Write(const std::string& name, const std::string& text) const {
        const std::string path = m_directory + "/" + name;
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete when the path is returned. Writing an existing name replaces its content, which
        // the restart test uses.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // One frame as the shell runs it, with the status lines kept.
    std::vector<std::string> Frame(::Test* scene) {
        std::vector<std::string> lines;
        scene->Drawer().SetTextSink(&lines);
        scene->StepFrame(&m_settings);
        scene->Drawer().SetTextSink(nullptr);
        return lines;
    }

    // Returns the first dynamic body in the world's list, or null. A launched bomb is dynamic too,
    // so look up the box before launching one.
    static b2Body* DynamicBody(b2World* world) {
        for (b2Body* body = world->GetBodyList(); body != nullptr; body = body->GetNext()) {
            if (body->GetType() == b2_dynamicBody) {
                return body;
            }
        }
        return nullptr;
    }

    Settings m_settings;
    std::string m_directory;
};

TEST_F(WorldDocument, RowFollowsTheCatalogueNamedAfterTheFile) {
    const SceneFactory none = [] { return std::unique_ptr<::Test>(); };
    const TestEntry catalogue[] = {{"A", none}, {"B", none}, {nullptr, nullptr}};
    WorldDocumentCatalogue worldCatalogue;
    std::string error;
    const std::string path = Write("box world.json", BoxOnGroundDocument());
    ASSERT_TRUE(worldCatalogue.Open(catalogue, path, &error)) << error;
    const TestEntry* entries = worldCatalogue.Entries();
    EXPECT_EQ(CountTestEntries(entries), 3);
    EXPECT_STREQ(entries[0].name, "A");
    EXPECT_STREQ(entries[1].name, "B");
    EXPECT_EQ(worldCatalogue.WorldRow(), 2);
    EXPECT_STREQ(entries[2].name, "box world.json");
    EXPECT_EQ(entries[3].create, nullptr);

    std::unique_ptr<::Test> scene(entries[2].create());
    EXPECT_EQ(scene->World()->GetBodyCount(), 2);
    EXPECT_EQ(scene->GroundBody()->GetType(), b2_staticBody);
}

TEST_F(WorldDocument, SceneBaseWorksOnTheWorldRead) {
    const std::string path = Write("box.json", BoxOnGroundDocument());
    WorldDocumentCatalogue worldCatalogue;
    std::string error;
    ASSERT_TRUE(worldCatalogue.Open(k_noRows, path, &error)) << error;
    std::unique_ptr<::Test> scene(WorldScene(worldCatalogue));
    b2Body* box = DynamicBody(scene->World());
    ASSERT_NE(box, nullptr);

    // Dragging: the pick finds the box and hangs it on the document's ground.
    scene->MouseDown(b2Vec2(0.0f, 1.0f));
    ASSERT_NE(scene->MouseJoint(), nullptr);
    EXPECT_EQ(scene->MouseJoint()->GetBodyA(), scene->GroundBody());
    for (int i = 0; i < 30; ++i) {
        scene->MouseMove(b2Vec2(0.1f * i, 4.0f));
        Frame(scene.get());
    }
    EXPECT_GT(box->GetPosition().y, 2.5f);
    scene->MouseUp(b2Vec2(3.0f, 4.0f));
    EXPECT_EQ(scene->MouseJoint(), nullptr);

    // A bomb, pause and statistics, all of the base.
    scene->LaunchBomb();
    EXPECT_EQ(scene->World()->GetBodyCount(), 3);
    m_settings.pause = 1;
    m_settings.drawStatistics = 1;
    const b2Vec2 held = box->GetPosition();
    std::vector<std::string> lines = Frame(scene.get());
    EXPECT_EQ(box->GetPosition(), held);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "****PAUSED****");
    EXPECT_EQ(lines[1].rfind("bodies/contacts/joints = 3/", 0), 0u) << lines[1];
}

TEST_F(WorldDocument, SkippedObjectsShowAsStatusLines) {
    const std::string document = R"({
        "gravity": {"x": 0, "y": -10},
        "body": [
            {"type": 2, "position": {"x": 0, "y": 5}, "awake": true,
             "fixture": [{"density": 1, "polygon": {"vertices": {"x": [0, 1], "y": [0, 1]}}},
                         {"density": 1, "circle": {"radius": 0.5}}]},
            {"type": 7}
        ]
    })";
    WorldDocumentCatalogue worldCatalogue;
    std::string error;
    ASSERT_TRUE(worldCatalogue.Open(k_noRows, Write("odd.json", document), &error)) << error;
    std::unique_ptr<::Test> scene(WorldScene(worldCatalogue));
    const std::vector<std::string> lines = Frame(scene.get());
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("Skipped fixture 0 of body 0: polygon has 2 vertices", 0), 0u)
        << lines[0];
    EXPECT_EQ(lines[1], "Skipped body 1: \"type\" is not 0, 1 or 2");
    EXPECT_EQ(physics::VisibleFixtureCount(scene->World()), 1);
}

TEST_F(WorldDocument, ManySkippedObjectsShowAFewLinesAndAllGoToStandardError) {
    std::string bodies;
    for (int i = 0; i < 12; ++i) {
        bodies += std::string(i == 0 ? "" : ", ") + R"({"type": 7})";
    }
    const std::string document = R"({"gravity": {"x": 0, "y": -10}, "body": [)" + bodies + "]}";
    testing::internal::CaptureStderr();
    WorldDocumentCatalogue worldCatalogue;
    std::string error;
    ASSERT_TRUE(worldCatalogue.Open(k_noRows, Write("many.json", document), &error)) << error;
    std::unique_ptr<::Test> scene(WorldScene(worldCatalogue));
    m_settings.pause = 1;
    std::vector<std::string> lines;
    for (int frame = 0; frame < 3; ++frame) {
        lines = Frame(scene.get());
    }
    const std::string standardError = testing::internal::GetCapturedStderr();

    // PAUSED keeps its place at the top; five skip lines and a count follow.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[0], "****PAUSED****");
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(lines[1 + i],
                  "Skipped body " + std::to_string(i) + ": \"type\" is not 0, 1 or 2");
    }
    EXPECT_EQ(lines[6], "... and 7 more objects were skipped; all are listed on standard error");
    for (int i = 0; i < 12; ++i) {
        const std::string line = "Skipped body " + std::to_string(i) + ": ";
        const size_t first = standardError.find(line);
        EXPECT_NE(first, std::string::npos) << line;
        EXPECT_EQ(standardError.find(line, first + 1), std::string::npos) << line << " twice";
    }
}

// Standard output belongs to the program (the runner's report goes there): the reader's notes,
// skip lines and failures never reach it, whichever read the scene does.
// The reader's lines reach standard output once a read, through the reader's own message
// stream: standard output is never swapped for the whole process, and a failed read leaves
// its reason to the caller.
TEST_F(WorldDocument, ReaderLinesReachStandardOutputOnceARead) {
    // A world with warm starting on, which the reader notes, and a body it skips.
    std::string document = BoxOnGroundDocument();
    const size_t bodies = document.find("\"body\"");
    ASSERT_NE(bodies, std::string::npos);
    document.insert(document.find('[', bodies) + 1, R"({"type": 7}, )");
    const std::string path = Write("noted.json", document);
    const std::string broken = Write("broken.json", "{ \"body\": [ ");

    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    WorldDocumentCatalogue worldCatalogue;
    std::string error;
    const bool opened = worldCatalogue.Open(k_noRows, path, &error);
    std::unique_ptr<::Test> first(opened ? WorldScene(worldCatalogue) : nullptr);
    std::unique_ptr<::Test> restarted(opened ? WorldScene(worldCatalogue) : nullptr);
    WorldDocumentCatalogue brokenCatalogue;
    std::string brokenError;
    const bool brokenOpened = brokenCatalogue.Open(k_noRows, broken, &brokenError);
    const std::string standardError = testing::internal::GetCapturedStderr();
    const std::string standardOutput = testing::internal::GetCapturedStdout();

    ASSERT_TRUE(opened) << error;
    EXPECT_FALSE(brokenOpened);
    auto occurrences = [&standardOutput](const std::string& text) {
        size_t count = 0;
        for (size_t at = standardOutput.find(text); at != std::string::npos;
             at = standardOutput.find(text, at + 1)) {
            ++count;
        }
        return count;
    };
    EXPECT_EQ(occurrences("Note: world is set to use warm starting."), 2u) << standardOutput;
    EXPECT_EQ(occurrences("Skipped body 0"), 2u) << standardOutput;
    EXPECT_EQ(occurrences("Failed to parse"), 0u) << standardOutput;
    // The skipped body is still on standard error, once a read, and the scene's first line.
    const std::string skipped = "Skipped body 0: \"type\" is not 0, 1 or 2";
    EXPECT_EQ(standardError, skipped + "\n" + skipped + "\n");
    for (::Test* scene : {first.get(), restarted.get()}) {
        const std::vector<std::string> lines = Frame(scene);
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0], skipped);
    }
    EXPECT_EQ(brokenError.rfind("Failed to parse " + broken, 0), 0u) << brokenError;
}

TEST_F(WorldDocument, FileWithoutAWorldIsRefusedWithItsReason) {
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {m_directory + "/missing.json",
         "Could not read file " + m_directory + "/missing.json: No such file or directory"},
        {m_directory, "Could not read file " + m_directory + ": it is a directory"},
        {Write("broken.json", "{ \"body\": [ "), "Failed to parse " + m_directory + "/broken.json"},
        {Write("list.json", "[1, 2]"), "Failed to read world: the document is not a JSON object"},
    };
    for (const auto& c : cases) {
        WorldDocumentCatalogue worldCatalogue;
        std::string error;
        EXPECT_FALSE(worldCatalogue.Open(k_noRows, c.path, &error)) << c.path;
        EXPECT_EQ(error.rfind(c.reason, 0), 0u) << error;
    }
}

// The document is read once: a restart, or a move in time, builds the world read first again,
// whatever became of the file meanwhile, and says nothing more than the first read did.
TEST_F(WorldDocument, LaterScenesAreBuiltFromTheTextReadFirst) {
    const struct {
        const char* what;
        std::function<void(const std::string& path)> change;
    } cases[] = {
        {"overwritten",
         [this](const std::string&) { Write("box.json", BoxOnGroundDocument(5.0f)); }},
        {"overwritten with no world", [this](const std::string&) { Write("box.json", "[1, 2]"); }},
        {"deleted", [](const std::string& path) { ASSERT_EQ(std::remove(path.c_str()), 0); }},
    };
    for (const auto& c : cases) {
        const std::string path = Write("box.json", BoxOnGroundDocument(2.0f));
        WorldDocumentCatalogue worldCatalogue;
        std::string error;
        ASSERT_TRUE(worldCatalogue.Open(k_noRows, path, &error)) << error;
        const std::unique_ptr<::Test> first = WorldScene(worldCatalogue);
        c.change(path);
        const std::unique_ptr<::Test> restarted = WorldScene(worldCatalogue);
        EXPECT_EQ(Veldrin(true).writeToString(restarted->World()),
                  Veldrin(true).writeToString(first->World()))
            << c.what;
        EXPECT_EQ(Frame(restarted.get()), Frame(first.get())) << c.what;
        EXPECT_EQ(worldCatalogue.DocumentText(), BoxOnGroundDocument(2.0f)) << c.what;
    }
}

}  // namespace
