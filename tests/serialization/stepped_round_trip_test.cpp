// What the program writes, it reads back whole: documents of every kind, and generated
// jointed worlds of ordinary values, read, stepped 600 frames, written and read again.
#include <dirent.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>

#include "stepped_round_trip.h"
#include "test_util.h"

namespace {

// Feeds scene documents from three sources (files on disk, literals in the code and a seeded
// generator) to stepped_round_trip::Check and turns the Outcome it returns into test expectations.
// The generator builds a live world and writes it out, so every source reaches the check as plain
// text. The frame count is an upper limit: a world the step guard stops earlier is still written,
// read again and compared. The last test steps nothing; it drives the reader and the writer
// directly, to show that documents also survive when no simulation lies between.
constexpr int k_frames = 600;

// A directory that cannot be opened gives an empty list rather than an error; the test of
// documents that lost objects relies on this to skip itself.
std::vector<std::string> JsonFilesIn(const std::string& directory) {
    std::vector<std::string> files;
    if (DIR* dir = opendir(directory.c_str())) {
        while (dirent* entry = readdir(dir)) {
            const std::string name = entry->d_name;
            // The size test comes first so that size() - 5 cannot wrap around, and it also leaves
            // out a file named just ".json". For "a.json", of 6 characters, the comparison starts
            // at index 1.
            if (name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0) {
                files.push_back(directory + "/" + name);
            }
        }
        closedir(dir);
    }
    // readdir promises no order, so sorting keeps the documents in the same sequence on every run.
    std::sort(files.begin(), files.end());
    return files;
}

// Binary mode hands the reader the bytes as they are stored, without newline translation. A file
// that cannot be opened gives an empty string.
std::string TextOf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Both expectations are needed: when the first read gives no world, Check returns with `failure`
// still empty, so only `read` tells that case apart from success. Neither expectation ends the
// test, so the remaining documents still run.
void ExpectWholeRoundTrip(const std::string& name, const std::string& text) {
    const stepped_round_trip::Outcome outcome = stepped_round_trip::Check(text, k_frames);
    EXPECT_TRUE(outcome.read) << name;
    EXPECT_EQ(outcome.failure, "") << name << " after " << outcome.steps << " steps";
}

TEST(SteppedRoundTrip, CorpusDocumentsComeBackWhole) {
    for (const std::string& path : JsonFilesIn(VELDRIN_CORPUS_DIR)) {
        ExpectWholeRoundTrip(path, TextOf(path));
    }
}

// Documents found losing a joint, a body or its mass on this round trip: a prismatic slider
// gone far from its base, a body without inertia about an off-centre centre of mass, a mouse
// joint on a sleeping body, and random jointed worlds whose bodies moved far.
TEST(SteppedRoundTrip, DocumentsThatLostObjectsComeBackWhole) {
    const std::string directory = VELDRIN_HOSTILE_DOCS_DIR;
    // Only the subdirectory decides whether the test is skipped. The three named files are added
    // after that check, since adding them earlier would keep the list from ever being empty.
    std::vector<std::string> files = JsonFilesIn(directory + "/roundtrip");
    if (files.empty()) {
        GTEST_SKIP() << "no documents at " << directory;
    }
    for (const char* name :
         {"prismatic_slider_lost.json", "mass_I0_offcentre.json", "mouse_in_doc.json"}) {
        files.push_back(directory + "/" + name);
    }
    for (const std::string& path : files) {
        ExpectWholeRoundTrip(path, TextOf(path));
    }
}

// Bodies whose state the reader gives in more than one move.
TEST(SteppedRoundTrip, BodiesBuiltInStepsComeBackTheSame) {
    // A refusal during the first read does not fail a case, because Check looks for skip lines
    // only in what the second read prints. The first case depends on this: its mass data may be
    // refused once, but the document written afterwards must be read without a skip.
    const struct {
        const char* name;
        const char* document;
    } cases[] = {
        // A subnormal mass is refused; without fixtures the body still weighs what any mass
        // data would give it.
        {"refused mass data", R"({"body": [{"type": 2, "massData-mass": "00000001",
                                            "massData-I": 0.1666667}]})"},
        // Asleep, spinning, with its centre of mass off its origin: the library moves the
        // velocity with the centre, and a sleeping body cannot be given it back.
        {"sleeping off-centre spinner", R"({"body": [{"type": 2, "angularVelocity": 0.25,
            "linearVelocity": {"x": -0.5, "y": 0}, "massData-mass": 1.6,
            "massData-center": {"x": 0, "y": 0.23}, "massData-I": 0.56,
            "fixture": [{"density": 1.5, "circle": {"radius": 0.5}}]}]})"},
    };
    for (const auto& c : cases) {
        ExpectWholeRoundTrip(c.name, c.document);
    }
}

// A random world of ordinary values: a ground, a few boxes and circles, and joints of every
// kind between them with anchors, limits, motors and springs a scene might use.
std::string RandomJointedWorld(unsigned seed) {
    // One engine supplies every draw, so a seed reproduces its world within one build. Adding,
    // removing or reordering a draw changes all the values after it, and with them the worlds that
    // the seeds stand for.
    std::mt19937 random(seed);
    auto uniform = [&random](float lo, float hi) {
        return std::uniform_real_distribution<float>(lo, hi)(random);
    };
    // Gives 0 to count - 1, both included, so `pick(8) == 0` holds about one time in eight. The
    // count must be at least 1.
    auto pick = [&random](int count) {
        return std::uniform_int_distribution<int>(0, count - 1)(random);
    };

    b2World world(b2Vec2(0.0f, -10.0f));
    b2BodyDef groundDef;
    b2Body* ground = physics::CreateBody(&world, groundDef);
    b2EdgeShape floor;
    physics::SetEdge(&floor, b2Vec2(-60.0f, 0.0f), b2Vec2(60.0f, 0.0f));
    physics::CreateFixture(ground, &floor, 0.0f);

    // The ground stays at index 0 and the generated bodies take 1 to bodyCount; the joint loop
    // relies on this layout.
    std::vector<b2Body*> bodies{ground};
    const int bodyCount = 3 + pick(6);
    for (int i = 0; i < bodyCount; ++i) {
        b2BodyDef def;
        def.type = pick(8) == 0 ? b2_kinematicBody : b2_dynamicBody;
        def.position.Set(uniform(-20.0f, 20.0f), uniform(1.0f, 25.0f));
        def.angle = uniform(-3.0f, 3.0f);
        def.linearVelocity.Set(uniform(-5.0f, 5.0f), uniform(-5.0f, 5.0f));
        def.angularVelocity = uniform(-3.0f, 3.0f);
        def.fixedRotation = pick(10) == 0;
        b2Body* body = physics::CreateBody(&world, def);
        if (pick(2) == 0) {
            b2PolygonShape box;
            // The box is shifted and turned within its body, so the centre of mass usually lies
            // away from the body's origin. The circle below is shifted for the same effect.
            box.SetAsBox(uniform(0.2f, 2.0f), uniform(0.2f, 2.0f),
                         b2Vec2(uniform(-1.0f, 1.0f), uniform(-1.0f, 1.0f)), uniform(-1.0f, 1.0f));
            physics::CreateFixture(body, &box, uniform(0.1f, 5.0f));
        } else {
            b2CircleShape circle;
            circle.m_radius = uniform(0.2f, 1.5f);
            circle.m_p.Set(uniform(-1.0f, 1.0f), uniform(-1.0f, 1.0f));
            physics::CreateFixture(body, &circle, uniform(0.1f, 5.0f));
        }
        bodies.push_back(body);
    }

    std::vector<b2Joint*> turning;  // revolute and prismatic joints, for gears
    const int jointCount = 2 + pick(6);
    for (int i = 0; i < jointCount; ++i) {
        b2Body* a = bodies[static_cast<size_t>(pick(static_cast<int>(bodies.size())))];
        // Starting at 1 keeps b from being the ground, so replacing a with the ground when both
        // draws agree always leaves two different bodies. With 3 bodies, a drawn as index 2 and b
        // as 1 + 1 = 2 turns into ground and body 2.
        b2Body* b = bodies[1 + static_cast<size_t>(pick(bodyCount))];
        if (a == b) {
            a = ground;
        }
        // The midpoint of the two origins, moved by up to 1 along each axis: origins at (0, 0) and
        // (4, 6) give (2, 3) before the shift.
        const b2Vec2 anchor = 0.5f * (a->GetPosition() + b->GetPosition()) +
                              b2Vec2(uniform(-1.0f, 1.0f), uniform(-1.0f, 1.0f));
        const float angle = uniform(0.0f, 6.2f);
        // A unit vector, as the prismatic and wheel joints need for their axis. The mouse joint
        // reuses it as an offset of length 1.
        const b2Vec2 axis(std::cos(angle), std::sin(angle));
        b2Joint* joint = nullptr;
        // Values 0 to 8 each choose one kind and 9 falls to the default, the gear. A gear drawn
        // before two turning joints exist adds nothing, so a world can hold fewer than jointCount
        // joints.
        switch (pick(10)) {
            case 0: {
                b2RevoluteJointDef def;
                def.Initialize(a, b, anchor);
                def.enableLimit = pick(2) == 0;
                // The lower limit is never above 0 and the upper never below it, so they cannot
                // cross, and the starting angle of 0 lies between them. The prismatic limits
                // follow the same pattern.
                def.lowerAngle = uniform(-2.0f, 0.0f);
                def.upperAngle = uniform(0.0f, 2.0f);
                def.enableMotor = pick(2) == 0;
                def.motorSpeed = uniform(-5.0f, 5.0f);
                def.maxMotorTorque = uniform(0.0f, 500.0f);
                joint = physics::CreateJoint(&world, def);
                turning.push_back(joint);
                break;
            }
            case 1: {
                b2PrismaticJointDef def;
                def.Initialize(a, b, anchor, axis);
                def.enableLimit = pick(2) == 0;
                def.lowerTranslation = uniform(-5.0f, 0.0f);
                def.upperTranslation = uniform(0.0f, 5.0f);
                def.enableMotor = pick(2) == 0;
                def.motorSpeed = uniform(-5.0f, 5.0f);
                def.maxMotorForce = uniform(0.0f, 500.0f);
                joint = physics::CreateJoint(&world, def);
                turning.push_back(joint);
                break;
            }
            case 2: {
                physics::DistanceJointDef def;
                def.Initialize(a, b, a->GetWorldCenter(), b->GetWorldCenter());
                // About half of these joints get exactly 0 and the rest at least 0.5, so both
                // kinds of value pass through the writer and the reader.
                def.frequencyHz = pick(2) == 0 ? 0.0f : uniform(0.5f, 5.0f);
                def.dampingRatio = uniform(0.0f, 1.0f);
                joint = physics::CreateJoint(&world, def);
                break;
            }
            case 3: {
                b2PulleyJointDef def;
                const b2Vec2 pa = a->GetWorldCenter();
                const b2Vec2 pb = b->GetWorldCenter();
                // Each ground anchor stands 10 above its body's centre of mass, so both sides of
                // the pulley start with length 10. The ratio stays well away from 0, which the
                // library does not accept.
                def.Initialize(a, b, pa + b2Vec2(0.0f, 10.0f), pb + b2Vec2(0.0f, 10.0f), pa, pb,
                               uniform(0.5f, 2.0f));
                joint = physics::CreateJoint(&world, def);
                break;
            }
            case 4: {
                physics::WheelJointDef def;
                def.Initialize(a, b, b->GetWorldCenter(), axis);
                def.enableMotor = pick(2) == 0;
                def.motorSpeed = uniform(-5.0f, 5.0f);
                def.maxMotorTorque = uniform(0.0f, 50.0f);
                def.frequencyHz = uniform(1.0f, 5.0f);
                def.dampingRatio = uniform(0.1f, 1.0f);
                joint = physics::CreateJoint(&world, def);
                break;
            }
            case 5: {
                physics::WeldJointDef def;
                def.Initialize(a, b, anchor);
                joint = physics::CreateJoint(&world, def);
                break;
            }
            case 6: {
                b2FrictionJointDef def;
                def.Initialize(a, b, anchor);
                def.maxForce = uniform(0.0f, 10.0f);
                def.maxTorque = uniform(0.0f, 10.0f);
                joint = physics::CreateJoint(&world, def);
                break;
            }
            case 7: {
                physics::RopeJointDef def;
                def.bodyA = a;
                def.bodyB = b;
                def.localAnchorA = a->GetLocalCenter();
                def.localAnchorB = b->GetLocalCenter();
                // One unit of slack keeps the rope from starting overstretched: centres 7 apart
                // give a maximum of 8. The local anchors above are the same centres, so the
                // measured distance is the one the rope limits.
                def.maxLength = b2Distance(a->GetWorldCenter(), b->GetWorldCenter()) + 1.0f;
                joint = physics::CreateJoint(&world, def);
                break;
            }
            case 8: {
                physics::MouseJointDef def;
                def.bodyA = ground;
                def.bodyB = b;
                def.target = b->GetWorldCenter();
                // The force grows with the mass, so light and heavy bodies are pulled alike. A
                // kinematic body has mass 0 and therefore gets a force of 0.
                def.maxForce = 1000.0f * b->GetMass();
                joint = physics::CreateJoint(&world, def);
                if (joint != nullptr) {
                    // The library fixes the joint's anchor on the body from the target given at
                    // creation. Creating it at the centre and moving the target afterwards leaves
                    // the two 1 apart, so the joint has something to pull; moving it beforehand
                    // would only shift the anchor.
                    static_cast<b2MouseJoint*>(joint)->SetTarget(def.target + axis);
                }
                break;
            }
            default:
                if (turning.size() >= 2) {
                    b2GearJointDef def;
                    def.joint1 = turning[turning.size() - 2];
                    def.joint2 = turning.back();
                    // A gear couples the second bodies of its two joints, so these are the ones
                    // the definition has to name.
                    def.bodyA = def.joint1->GetBodyB();
                    def.bodyB = def.joint2->GetBodyB();
                    def.ratio = uniform(0.5f, 2.0f);
                    // The definition goes in by address because the call can replace its joints.
                    // Without copying them back, a later gear would be built from a pointer to a
                    // joint that is gone.
                    if (physics::CreateGearJoint(&world, &def) != nullptr) {
                        // A hinge rebuilt for the gear takes the old one's place.
                        turning[turning.size() - 2] = def.joint1;
                        turning.back() = def.joint2;
                    }
                }
                break;
        }
        (void)joint;
    }
    // The text has to be produced here, since the world is local and takes its bodies and joints
    // with it on return.
    Veldrin writer(true);
    return writer.writeToString(&world);
}

TEST(SteppedRoundTrip, GeneratedJointedWorldsComeBackWhole) {
    // The seed is part of the name, so a failure message tells which world to generate again.
    for (unsigned seed = 1; seed <= 150; ++seed) {
        ExpectWholeRoundTrip("generated world " + std::to_string(seed), RandomJointedWorld(seed));
    }
}

// A document the writer gave reads back as itself before any step, too: read and written
// twice (the writer lists objects newest first), it is the document it was.
TEST(SteppedRoundTrip, GeneratedJointedWorldsReadBackAsWritten) {
    for (unsigned seed = 1; seed <= 150; ++seed) {
        const std::string original = RandomJointedWorld(seed);
        std::string printed;
        std::string text = original;
        // An original listing bodies 2, 1, ground is rebuilt in that order and written as ground,
        // 1, 2; the second pass restores 2, 1, ground. An odd number of passes would compare
        // reversed lists.
        for (int pass = 0; pass < 2; ++pass) {
            auto world = stepped_round_trip::ReadQuietly(text, &printed);
            // This stops the test instead of continuing, because the world is dereferenced when it
            // is written below.
            ASSERT_NE(world, nullptr) << printed;
            EXPECT_EQ(stepped_round_trip::FirstSkipLine(printed), "") << "seed " << seed;
            text = Veldrin(true).writeToString(world.get());
        }
        std::string where;
        // Parsed values are compared instead of the raw text, so layout does not count. The call
        // fills `where` before the message is put together.
        EXPECT_TRUE(
            test_util::NearlyEqual(test_util::Parse(original), test_util::Parse(text), where))
            << "seed " << seed << ": " << where;
    }
}

}  // namespace
