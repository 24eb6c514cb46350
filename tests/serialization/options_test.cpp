// The serializer's options: where its messages go, and documents without the body-type
// comments, which are strict JSON.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "test_util.h"

namespace {

using sample_worlds::WorldPtr;
using test_util::CapturedOutput;

// A world with the library's default settings, which every read notes, and one body of each
// type.
WorldPtr WorldOfEveryBodyType() {
    WorldPtr world(new b2World(b2Vec2(0.0f, -10.0f)));
    for (b2BodyType type : {b2_staticBody, b2_kinematicBody, b2_dynamicBody}) {
        b2BodyDef def;
        def.type = type;
        // Box2D numbers the types static 0, kinematic 1 and dynamic 2, so the bodies stand apart
        // at x = 0, 1 and 2.
        def.position.Set(static_cast<float>(type), 1.0f);
        b2Body* body = world->CreateBody(&def);
        b2CircleShape circle;
        circle.m_radius = 0.5f;
        physics::CreateFixture(body, &circle, 1.0f);
    }
    return world;
}

// The full text in order. One test takes it as the start of a read's output, another as the whole
// of it, so a new note in the library's read breaks the second even when it is printed last.
const char* const k_settingNotes =
    "Note: world is set to use warm starting.\n"
    "Note: world is set to use continuous physics.\n"
    "Recreated behaviour may differ from original.\n";

TEST(MessageStream, EveryLineGoesWhereTheCallerSaysAndNowhereElse) {
    WorldPtr world = WorldOfEveryBodyType();
    // A separate instance writes the document here, outside the captures below, so nothing it
    // prints can mix with a case's output.
    const std::string document = Veldrin(true).writeToString(world.get());
    const std::string missing = "/no/such/dir/world.json";

    // What each action prints: the notes of a read, a skipped object, a failed parse, a
    // write that cannot open its file.
    struct Case {
        const char* what;
        std::function<void(Veldrin&)> action;
        // The text the output must start with; more may follow it.
        std::string expected;
    };
    const Case cases[] = {
        {"a read", [&](Veldrin& v) { WorldPtr read(v.readFromString(document)); }, k_settingNotes},
        {"a skipped body",
         [](Veldrin& v) {
             // The entry 7 is a number where a body object belongs. The message has to come before
             // whatever else this read prints, because only the start of the output is compared.
             WorldPtr read(v.readFromString(R"({"autoClearForces": true,
                                                             "body": [7]})"));
         },
         "Skipped body 0: not a JSON object\n"},
        {"a failed parse", [](Veldrin& v) { EXPECT_EQ(v.readFromString("{"), nullptr); },
         "Failed to parse string\n"},
        {"a failed write",
         [&](Veldrin& v) { EXPECT_FALSE(v.writeToFile(world.get(), missing.c_str())); },
         "Could not open file " + missing + " for writing\n"},
    };
    for (const Case& c : cases) {
        // Each destination gets a fresh instance, so no stream setting carries over from one run
        // of the action to the next.
        Veldrin byDefault(true);
        std::string printed = CapturedOutput([&] { c.action(byDefault); });
        // Searching backwards from position 0 can match only at index 0, so this is a test for a
        // prefix. Text found further on gives npos and fails.
        EXPECT_EQ(printed.rfind(c.expected, 0), 0u) << c.what << ": " << printed;

        Veldrin toStream(true);
        std::ostringstream stream;
        toStream.setMessageStream(&stream);
        EXPECT_EQ(CapturedOutput([&] { c.action(toStream); }), "") << c.what;
        // The stream must hold the whole of what the default destination received, not just the
        // expected prefix, while the capture above stays empty.
        EXPECT_EQ(stream.str(), printed) << c.what;

        Veldrin silenced(true);
        // A null stream is a valid setting that discards messages. It does not bring back the
        // default destination, or the capture below would hold text.
        silenced.setMessageStream(nullptr);
        EXPECT_EQ(CapturedOutput([&] { c.action(silenced); }), "") << c.what;
    }
}

TEST(MessageStream, ASilencedReadStillBuildsTheWorld) {
    WorldPtr world = WorldOfEveryBodyType();
    Veldrin veldrin(true);
    veldrin.setMessageStream(nullptr);
    WorldPtr read(veldrin.readFromString(veldrin.writeToString(world.get())));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetBodyCount(), 3);
    // Messages to nowhere leave the instance able to speak again.
    std::ostringstream stream;
    veldrin.setMessageStream(&stream);
    // The result is held only so that the world is freed. The stream must then equal the notes
    // exactly, which shows that the write adds no message and the read skips nothing.
    WorldPtr again(veldrin.readFromString(veldrin.writeToString(world.get())));
    EXPECT_EQ(stream.str(), k_settingNotes);
}

// ---------------------------------------------------------------------------------------
// Strict JSON

TEST(StrictJson, WithoutBodyTypeCommentsEveryWriterGivesStrictJson) {
    WorldPtr world = WorldOfEveryBodyType();
    for (bool readable : {true, false}) {
        Veldrin veldrin(readable);
        const std::string commented = veldrin.writeToString(world.get());
        // A new instance writes the comments unless told otherwise. The kinematic body has type 1,
        // and its comment follows the number on the same line.
        EXPECT_NE(commented.find("\"type\" : 1 //kinematic"), std::string::npos) << commented;

        veldrin.setBodyTypeComments(false);
        const std::string text = veldrin.writeToString(world.get());
        // The tree from b2j, printed by JsonCpp's own writer, must give the same text as
        // writeToString once the comments are off.
        const std::string fromTree = Json::StyledWriter().write(veldrin.b2j(world.get()));
        EXPECT_EQ(text.find("//"), std::string::npos) << text;
        EXPECT_EQ(fromTree, text);
        // Only the comments differ. (JsonCpp's strict mode still takes comments; the tools
        // below judge strictness.)
        std::string uncommented = commented;
        for (const char* comment : {" //static", " //kinematic", " //dynamic"}) {
            // Each comment occurs once, as the world has one body of each type. If one were
            // missing, find would give npos and erase would throw std::out_of_range, which fails
            // the test.
            uncommented.erase(uncommented.find(comment), std::strlen(comment));
        }
        EXPECT_EQ(uncommented, text);
    }
}

TEST(StrictJson, BothFormsReadBackToTheSameWorld) {
    WorldPtr world = sample_worlds::BuildEveryKindWorld(3);
    // Both instances write floats as hex, so no digits are lost and the texts compared at the end
    // can be held to exact equality.
    Veldrin commenting(false);
    Veldrin strict(false);
    strict.setBodyTypeComments(false);
    // One stream takes the messages of both instances and keeps them off the test's output;
    // nothing reads it afterwards.
    std::ostringstream notes;
    commenting.setMessageStream(&notes);
    strict.setMessageStream(&notes);

    WorldPtr fromCommented(commenting.readFromString(commenting.writeToString(world.get())));
    WorldPtr fromStrict(strict.readFromString(strict.writeToString(world.get())));
    ASSERT_NE(fromCommented, nullptr);
    ASSERT_NE(fromStrict, nullptr);
    // Written again the same way, the two worlds give the same text, bit for bit (hex).
    EXPECT_EQ(strict.writeToString(fromStrict.get()), strict.writeToString(fromCommented.get()));
}

// A strict document in a file, checked by a JSON tool of the system. Skips when the tool
// is not installed.
class JsonTool : public testing::TestWithParam<const char*> {};

// The shell runs the command with both of its outputs discarded. Any non-zero status counts as
// false, so a missing program looks the same as a refused document.
bool Runs(const std::string& command) {
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

TEST_P(JsonTool, AcceptsTheStrictDocumentAndRefusesTheCommentedOne) {
    const std::string tool = GetParam();
    // The part before the first space is the program: "python3 -m json.tool" gives "python3".
    const std::string program = tool.substr(0, tool.find(' '));
    // Without this check a missing tool would satisfy the refusal expected below for the wrong
    // reason.
    if (!Runs("command -v " + program)) {
        GTEST_SKIP() << program << " is not installed";
    }
    WorldPtr world = WorldOfEveryBodyType();
    // The process id keeps test processes that run at the same time from writing over each other's
    // files.
    const std::string base = testing::TempDir() + "veldrin_tool_" + std::to_string(getpid());
    const std::string strictPath = base + "_strict.json";
    const std::string commentedPath = base + "_commented.json";

    Veldrin veldrin(true);
    // The commented file is written first, while the instance still has its default setting.
    ASSERT_TRUE(veldrin.writeToFile(world.get(), commentedPath.c_str()));
    veldrin.setBodyTypeComments(false);
    ASSERT_TRUE(veldrin.writeToFile(world.get(), strictPath.c_str()));

    EXPECT_TRUE(Runs(tool + " " + strictPath)) << tool;
    EXPECT_FALSE(Runs(tool + " " + commentedPath)) << tool << " took the comments";
    // The two checks above are EXPECTs, so the files are removed even when a tool gives the wrong
    // answer.
    std::filesystem::remove(strictPath);
    std::filesystem::remove(commentedPath);
}

INSTANTIATE_TEST_SUITE_P(Tools, JsonTool, testing::Values("jq .", "python3 -m json.tool"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             // The parameters hold spaces and dots, which a test name may not, so
                             // the index picks the name. A third tool would also be called
                             // "python" and clash, so it needs a name of its own here.
                             return info.index == 0 ? std::string("jq") : std::string("python");
                         });

}  // namespace
