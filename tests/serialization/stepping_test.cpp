// Worlds the reader accepts step safely: documents whose values would overflow the
// library's step, or trip its time-of-impact assertion, lose just the object holding them,
// with a line naming it and the field. And a world holding an infinite value survives being
// written and read back: only that object is lost. A world whose joints make the solver
// diverge stops where it was.
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "test_util.h"

namespace {

using test_util::Read;
using test_util::WorldPtr;

// Steps the world as the program does, at 60 Hz with 8 velocity and 3 position iterations.
// Returns the first step after which a body holds a value that is not finite, or 0.
int FirstNonFiniteStep(b2World* world, int steps) {
    for (int step = 1; step <= steps; ++step) {
        world->Step(1.0f / 60.0f, 8, 3);
        if (!physics::IsFinite(world)) {
            return step;
        }
    }
    return 0;
}

std::string FileText(const std::string& name) {
    std::ifstream file(std::string(VELDRIN_STEPS_DIR) + "/" + name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

struct SteppingCase {
    const char* file;
    const char* message;  // the line naming what was skipped
    int bodies;
    int joints;
};

class HostileSteps : public ::testing::TestWithParam<SteppingCase> {};

TEST_P(HostileSteps, ReadsToAWorldThatStepsAndStaysFinite) {
    const SteppingCase& c = GetParam();
    const std::string text = FileText(c.file);
    ASSERT_FALSE(text.empty()) << c.file;
    Veldrin veldrin(true);
    std::string output;
    WorldPtr world = Read(veldrin, text, &output);
    ASSERT_NE(world, nullptr) << output;
    EXPECT_NE(output.find(c.message), std::string::npos) << output;
    EXPECT_EQ(world->GetBodyCount(), c.bodies);
    EXPECT_EQ(world->GetJointCount(), c.joints);
    EXPECT_EQ(FirstNonFiniteStep(world.get(), 600), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Documents, HostileSteps,
    ::testing::Values(
        SteppingCase{"step_abort_toi_min.json",
                     "Skipped fixture 0 of body 0: \"vertex2\" is out of range", 2, 0},
        SteppingCase{"step_abort_toi_long_edge.json",
                     "Skipped fixture 0 of body 0: \"vertex1\" is out of range", 2, 0},
        SteppingCase{"step_abort_toi_far_body.json", "Skipped body 1: \"position\" is out of range",
                     1, 0},
        SteppingCase{"nan_mass_denormal.json",
                     "Skipped mass data of body 1: \"massData-mass\" is out of range", 2, 0},
        SteppingCase{"nan_inertia_denormal.json",
                     "Skipped mass data of body 1: \"massData-I\" is out of range", 2, 0},
        SteppingCase{"nan_gravityscale_fltmax.json",
                     "Skipped body 0: \"gravityScale\" is out of range", 0, 0},
        SteppingCase{"nan_revolute_anchor_1e19.json",
                     "Skipped joint 0 (revolute): \"anchorA\" is out of range", 3, 0},
        SteppingCase{"nan_revolute_motor_fltmax.json",
                     "Skipped joint 0 (revolute): \"motorSpeed\" is out of range", 3, 0},
        SteppingCase{"nan_distance_length_1e30.json",
                     "Skipped joint 0 (distance): \"length\" is out of range", 3, 0},
        SteppingCase{"nan_friction_3e28.json",
                     "Skipped fixture 0 of body 4: \"friction\" is out of range", 9, 0},
        SteppingCase{"nan_pulley_length_neg_1e30.json",
                     "Skipped joint 0 (pulley): \"lengthB\" is negative (-1e+30)", 3, 0}),
    [](const ::testing::TestParamInfo<SteppingCase>& info) {
        std::string name = info.param.file;
        name = name.substr(0, name.find('.'));
        return name;
    });

// Values at the bounds are kept; just beyond them, only their object is skipped.
struct BoundCase {
    const char* field;
    std::string atBound;
    std::string beyond;
    const char* message;
};

std::string OneBody(const std::string& members) {
    return R"({"gravity": {"x": 0, "y": -10}, "body": [{"type": 0, "fixture": [{"edge":
             {"vertex1": {"x": -20, "y": 0}, "vertex2": {"x": 20, "y": 0}}}]},
             {"type": 2, "awake": true, "position": {"x": 0, "y": 2},
              "fixture": [{"density": 1, "circle": {"radius": 0.5}}])" +
           members + "}]}";
}

std::string TwoBodiesJoined(const std::string& joint) {
    return R"({"gravity": {"x": 0, "y": -10}, "body": [{"type": 0},
             {"type": 2, "position": {"x": 0, "y": 2}, "massData-mass": 1, "massData-I": 1},
             {"type": 2, "position": {"x": 2, "y": 2}, "massData-mass": 1, "massData-I": 1}],
             "joint": [)" +
           joint + "]}";
}

class ReaderBounds : public ::testing::TestWithParam<BoundCase> {};

TEST_P(ReaderBounds, KeepsValuesAtTheBoundAndSkipsWhatLiesBeyond) {
    const BoundCase& c = GetParam();
    Veldrin veldrin(true);
    std::string output;
    WorldPtr kept = Read(veldrin, c.atBound, &output);
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(output.find("Skipped"), std::string::npos) << c.field << ": " << output;
    EXPECT_EQ(FirstNonFiniteStep(kept.get(), 120), 0) << c.field;

    WorldPtr skipped = Read(veldrin, c.beyond, &output);
    ASSERT_NE(skipped, nullptr);
    EXPECT_NE(output.find(c.message), std::string::npos) << c.field << ": " << output;
    EXPECT_EQ(FirstNonFiniteStep(skipped.get(), 120), 0) << c.field;
}

INSTANTIATE_TEST_SUITE_P(
    Fields, ReaderBounds,
    ::testing::Values(
        BoundCase{"linearVelocity", OneBody(R"(, "linearVelocity": {"x": 1e5, "y": 0})"),
                  OneBody(R"(, "linearVelocity": {"x": 2e5, "y": 0})"),
                  "Skipped body 1: \"linearVelocity\" is out of range (magnitude above 100000)"},
        BoundCase{"angularVelocity", OneBody(R"(, "angularVelocity": -1e5)"),
                  OneBody(R"(, "angularVelocity": -1e6)"),
                  "Skipped body 1: \"angularVelocity\" is out of range"},
        // A body may be as far and as turned as the step guard lets it go.
        BoundCase{"position", OneBody(R"(, "position": {"x": 0, "y": 1e12})"),
                  OneBody(R"(, "position": {"x": 0, "y": 2e12})"),
                  "Skipped body 1: \"position\" is out of range (magnitude above 1e+12)"},
        BoundCase{"angle", OneBody(R"(, "angle": 1e12)"), OneBody(R"(, "angle": 2.4e28)"),
                  "Skipped body 1: \"angle\" is out of range"},
        BoundCase{"spring frequency", TwoBodiesJoined(R"({"type": "distance", "bodyA": 1,
                  "bodyB": 2, "length": 2, "frequency": 1e-6})"),
                  TwoBodiesJoined(R"({"type": "distance", "bodyA": 1, "bodyB": 2, "length": 2,
                  "frequency": "000040A0"})"),
                  "Skipped joint 0 (distance): \"frequency\" is out of range (0 or at least"},
        BoundCase{"massData-mass", OneBody(R"(, "massData-mass": 1e-6, "massData-I": 1e-6)"),
                  OneBody(R"(, "massData-mass": 1e-7, "massData-I": 1e-6)"),
                  "Skipped mass data of body 1: \"massData-mass\" is out of range (0 or at "
                  "least 1e-06)"},
        BoundCase{"vertex", OneBody(R"(, "fixture": [{"density": 1,
                  "edge": {"vertex1": {"x": -1e6, "y": 0}, "vertex2": {"x": 1e6, "y": 0}}}])"),
                  OneBody(R"(, "fixture": [{"density": 1,
                  "edge": {"vertex1": {"x": -1e7, "y": 0}, "vertex2": {"x": 1e6, "y": 0}}}])"),
                  "Skipped fixture 0 of body 1: \"vertex1\" is out of range"},
        BoundCase{"friction", OneBody(R"(, "fixture": [{"density": 1, "friction": 1e6,
                  "circle": {"radius": 0.5}}])"),
                  OneBody(R"(, "fixture": [{"density": 1, "friction": 1e20,
                  "circle": {"radius": 0.5}}])"),
                  "Skipped fixture 0 of body 1: \"friction\" is out of range (magnitude above"},
        BoundCase{"restitution", OneBody(R"(, "fixture": [{"density": 1, "restitution": -1e6,
                  "circle": {"radius": 0.5}}])"),
                  OneBody(R"(, "fixture": [{"density": 1, "restitution": 1e37,
                  "circle": {"radius": 0.5}}])"),
                  "Skipped fixture 0 of body 1: \"restitution\" is out of range"},
        BoundCase{"rope", TwoBodiesJoined(R"({"type": "rope", "bodyA": 1, "bodyB": 2,
                                             "maxLength": 1e6})"),
                  TwoBodiesJoined(R"({"type": "rope", "bodyA": 1, "bodyB": 2,
                                      "maxLength": 1e7})"),
                  "Skipped joint 0 (rope): \"maxLength\" is out of range"},
        BoundCase{"wheel axis", TwoBodiesJoined(R"({"type": "wheel", "bodyA": 1, "bodyB": 2,
                  "localAxisA": {"x": 0.6, "y": 0.8}, "springFrequency": 4})"),
                  TwoBodiesJoined(R"({"type": "wheel", "bodyA": 1, "bodyB": 2,
                  "localAxisA": {"x": 0, "y": 2}, "springFrequency": 4})"),
                  "Skipped joint 0 (wheel): \"localAxisA\" is out of range (length above"},
        BoundCase{"lever arm", TwoBodiesJoined(R"({"type": "weld", "bodyA": 1, "bodyB": 2,
                  "anchorA": {"x": 1000, "y": 0}})"),
                  TwoBodiesJoined(R"({"type": "weld", "bodyA": 1, "bodyB": 2,
                  "anchorA": {"x": 1e5, "y": 0}})"),
                  "Skipped joint 0 (weld): the anchors are too far from the bodies' centres"}),
    [](const ::testing::TestParamInfo<BoundCase>& info) {
        std::string name;
        for (const char* p = info.param.field; *p != '\0'; ++p) {
            if (std::isalnum(static_cast<unsigned char>(*p))) {
                name += *p;
            }
        }
        return name;
    });

// An infinite velocity has no JSON number: it is written in the hex form in either mode, so
// the reader skips that body alone and the rest of the world comes back.
TEST(NonFiniteValues, SurviveWritingAndCostOnlyTheirObject) {
    for (bool readable : {true, false}) {
        SCOPED_TRACE(readable ? "readable floats" : "hex floats");
        b2World world(b2Vec2(0.0f, -10.0f));
        b2BodyDef def;
        def.type = b2_dynamicBody;
        b2Body* runaway = world.CreateBody(&def);
        runaway->SetLinearVelocity(b2Vec2(std::numeric_limits<float>::infinity(), 0.0f));
        def.position.Set(3.0f, 4.0f);
        b2Body* ordinary = world.CreateBody(&def);
        b2CircleShape circle;
        circle.m_radius = 0.5f;
        physics::CreateFixture(ordinary, &circle, 1.0f);

        Veldrin writer(readable);
        writer.setBodyName(ordinary, "ordinary");
        const std::string text = writer.writeToString(&world);
        EXPECT_EQ(text.find("e+9999"), std::string::npos) << text;
        EXPECT_NE(text.find("\"7F800000\""), std::string::npos) << text;

        Veldrin reader(readable);
        std::string output;
        WorldPtr copy = Read(reader, text, &output);
        ASSERT_NE(copy, nullptr) << output;
        EXPECT_NE(output.find("Skipped body"), std::string::npos) << output;
        EXPECT_EQ(copy->GetBodyCount(), 1);
        b2Body* back = reader.getBodyByName("ordinary");
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->GetPosition(), b2Vec2(3.0f, 4.0f));
        EXPECT_EQ(physics::VisibleFixtureCount(back), 1);
    }
}

}  // namespace

// A world of ordinary values whose joints fight (found by fuzzing the reader): one body held
// by a wheel joint and a prismatic joint to two static bodies, with a friction joint and a
// limited hinge, every anchor tens of metres from its partner. The position solver
// overshoots until the bodies are non-finite; stepping through the layer undoes the step at
// which that happens, so every body, static ones included, stays where it was.
TEST(DivergingWorld, StopsWhereItWasBeforeTheDivergingStep) {
    const std::string text = FileText("diverge_fighting_joints.json");
    ASSERT_FALSE(text.empty());
    Veldrin veldrin(true);
    std::string output;
    WorldPtr plain = Read(veldrin, text, &output);
    ASSERT_NE(plain, nullptr) << output;
    const int plainNonFinite = FirstNonFiniteStep(plain.get(), 10);
    ASSERT_GT(plainNonFinite, 0) << "the document no longer shows the divergence";

    WorldPtr guarded = Read(veldrin, text, &output);
    ASSERT_NE(guarded, nullptr);
    struct Pose {
        b2Vec2 position;
        float angle;
        b2Vec2 velocity;
        float angularVelocity;
    };
    std::vector<Pose> before;
    int divergedAt = 0;
    for (int step = 1; step <= plainNonFinite && divergedAt == 0; ++step) {
        before.clear();
        for (b2Body* b = guarded->GetBodyList(); b != nullptr; b = b->GetNext()) {
            before.push_back(
                {b->GetPosition(), b->GetAngle(), b->GetLinearVelocity(), b->GetAngularVelocity()});
        }
        if (!physics::StepWorld(guarded.get(), 1.0f / 60.0f, 8, 3)) {
            divergedAt = step;
        }
    }
    ASSERT_GT(divergedAt, 0);
    size_t i = 0;
    for (b2Body* b = guarded->GetBodyList(); b != nullptr; b = b->GetNext(), ++i) {
        SCOPED_TRACE("body " + std::to_string(i));
        EXPECT_EQ(b->GetPosition(), before[i].position);
        EXPECT_EQ(b->GetAngle(), before[i].angle);
        EXPECT_EQ(b->GetLinearVelocity(), before[i].velocity);
        EXPECT_EQ(b->GetAngularVelocity(), before[i].angularVelocity);
    }
}
