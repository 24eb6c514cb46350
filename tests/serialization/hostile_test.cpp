// Documents the physics library or the JSON library would abort or throw on: each offending
// object is skipped with a line naming it, every other object is still created, and a
// document that is not a world gives null. Also the public JSONTestSuite corpus.
#include <dirent.h>

#include <fstream>
#include <sstream>

#include "test_util.h"

namespace {

using test_util::Read;
using test_util::WorldPtr;

// Every document holds one good body named "ok" (and one good joint where joints matter),
// so that the skipped object can be seen to be the only one missing.
const char* const k_okBody =
    R"({"name": "ok", "type": 2, "fixture": [{"circle": {"radius": 1}, "density": 1}]})";

// Cases() fills these fields by position. The two counts at the end are both ints, so swapping
// them still compiles: bodies come first, then joints.
struct HostileCase {
    const char* rule;
    std::string document;
    // Matched anywhere in the output, so it may be the start of a line or a piece from its middle.
    // Where a case has several offending objects, it names just one of them and the counts cover
    // the others.
    const char* message;  // a part of the line that names the skipped object
    // Counts what is left in the world, "ok" included. A refused body leaves 1 of the 2 that
    // WithBodies makes from one extra element, while a refused fixture or refused mass data leaves
    // 2, since the body that held it is still created.
    int bodies;
    // Counts the joints that survive. In the case of out-of-range gear indices the document has
    // two hinges and four gears; three gears name a joint wrongly and are skipped, so the two
    // hinges and the last gear give 3.
    int joints;
};

// Pastes the pieces into the document as raw text, so an element can be anything JSON allows, even
// a bare string or number. "ok" is body 0, so the first element of `bodies` is body 1, the number
// the expected messages carry. Nothing is checked or escaped here: a typing error in a case makes
// the whole document unparsable, which the test reports as a null world.
std::string WithBodies(const std::string& bodies, const std::string& joints = "") {
    std::string doc = R"({"gravity": {"x": 0, "y": -10}, "autoClearForces": true, "body": [)" +
                      std::string(k_okBody) + (bodies.empty() ? "" : ", " + bodies) + "]";
    // Without joints the key is left out altogether, so the body and fixture cases are also read
    // with no "joint" member at all.
    if (!joints.empty()) {
        doc += R"(, "joint": [)" + joints + "]";
    }
    return doc + "}";
}

// The fixture becomes fixture 0 of body 1. That body is dynamic because Box2D works out mass from
// the fixtures of dynamic bodies only, and several cases turn on it. A 20 by 20 square of density
// 3e38 would weigh 1.2e41, beyond a float's 3.4e38. A circle of radius 0.001 centred at (10000,
// 10000) has a squared distance of 2e8, where neighbouring floats are 16 apart, so its own share
// of the inertia, 5e-7 per unit of mass, is lost.
std::string WithFixture(const std::string& fixture) {
    return WithBodies(R"({"type": 2, "fixture": [)" + fixture + "]}");
}

// Body 0 is "ok" (dynamic), body 1 a static ground, body 2 another dynamic body.
std::string WithJoints(const std::string& joints) {
    // Body 2 has no fixture, so its mass and rotational inertia are given outright; Box2D would
    // otherwise give it a mass of 1 but no inertia, and a hinge could not turn it. Joints are
    // numbered from 0 in the order of the text, skipped ones included, and both the messages and a
    // gear's "joint1" and "joint2" use those numbers.
    return WithBodies(R"({"type": 0}, {"type": 2, "massData-mass": 1, "massData-I": 1})", joints);
}

// Goes from the static ground to "ok". The order matters to the gear cases: a gear drives the
// second body of each hinge it couples, and that body has to be dynamic.
const char* const k_goodRevolute = R"({"type": "revolute", "bodyA": 1, "bodyB": 0})";
// The same hinge for body 2. Beside k_goodRevolute it gives a gear two hinges that move different
// bodies, and it is the good joint in cases whose bad joint already links bodies 1 and 0.
const char* const k_goodRevolute2 = R"({"type": "revolute", "bodyA": 1, "bodyB": 2})";
// Valid in itself, so it is created and counted, but a gear can couple only revolute and prismatic
// joints. The gear over it is therefore refused for the joint's kind and not because the joint is
// absent.
const char* const k_goodDistance = R"({"type": "distance", "bodyA": 1, "bodyB": 2, "length": 1})";

// Most joint cases put the bad joint first and a good one after it, so a reader that stopped at
// the first bad joint would come out one joint short. Gears need joints to couple, so those cases
// list them first and the gear is usually joint 2. JSON has no literal for NaN or infinity, so the
// cases that need one write it as a string of eight hexadecimal digits.
std::vector<HostileCase> Cases() {
    // Indices count places in the document, not created objects. In the case of a joint on a
    // skipped body, body 1 has type 9 and is refused, yet the ground after it is still body 2: the
    // joint naming 1 is skipped, the one naming 2 and 0 is made, which leaves 2 bodies and 1
    // joint. For the mass data case, a mass of 1 centred 10 away needs an inertia above 1 * 10 *
    // 10 = 100, and the document gives 1.
    std::vector<HostileCase> cases = {
        // Values of the wrong JSON type.
        {"a body that is a string", WithBodies(R"("body")"), "Skipped body 1: not a JSON object", 1,
         0},
        {"a fixture that is a number", WithFixture("7"),
         "Skipped fixture 0 of body 1: not a JSON object", 2, 0},
        {"a fixture list that is an object", WithBodies(R"({"type": 2, "fixture": {"a": 1}})"),
         "Ignored \"fixture\" of body 1: not an array", 2, 0},
        {"a joint that is an array", WithJoints(std::string("[1], ") + k_goodRevolute),
         "Skipped joint 0: not a JSON object", 3, 1},
        {"strings, arrays and objects where numbers belong",
         WithBodies(R"({"type": 2, "position": "far", "angle": [1], "linearVelocity": {"x": {}},
                       "awake": "yes", "name": 5,
                       "fixture": [{"circle": {"radius": "3F800000", "center": []},
                                    "filter-maskBits": "all", "friction": {}}]})"),
         "", 2, 0},
        {"a body type given as text", WithBodies(R"({"type": "dynamic"})"),
         "Skipped body 1: \"type\" is not 0, 1 or 2", 1, 0},
        {"a shape that is a number", WithFixture(R"({"polygon": 4})"),
         "Skipped fixture 0 of body 1: polygon has 0 vertices", 2, 0},
        {"gravity that is not finite",
         R"({"gravity": {"x": "7FC00000", "y": 0}, "body": [)" + std::string(k_okBody) + "]}",
         "Ignored \"gravity\": not a finite vector", 1, 0},
        // Polygons.
        {"a polygon of two points",
         WithFixture(R"({"polygon": {"vertices": {"x": [0, 1], "y": [0, 1]}}})"),
         "Skipped fixture 0 of body 1: polygon has 2 vertices", 2, 0},
        {"a polygon of nine points",
         WithFixture(
             R"({"polygon": {"vertices": {"x": [0,1,2,3,4,5,6,7,8], "y": [0,1,4,9,16,25,36,49,64]}}})"),
         "polygon has 9 vertices", 2, 0},
        {"a polygon of collinear points",
         WithFixture(R"({"polygon": {"vertices": {"x": [0, 1, 2], "y": [0, 1, 2]}}})"),
         "Skipped fixture 0 of body 1: polygon without area", 2, 0},
        {"a polygon of one point three times",
         WithFixture(R"({"polygon": {"vertices": {"x": [1, 1, 1], "y": [2, 2, 2]}}})"),
         "polygon without area", 2, 0},
        {"a polygon with a NaN vertex",
         WithFixture(R"({"polygon": {"vertices": {"x": [0, 1, "7FC00000"], "y": [0, 0, 1]}}})"),
         "polygon without area or with a number that is not finite", 2, 0},
        {"a polygon whose y array is short",
         WithFixture(R"({"polygon": {"vertices": {"x": [0, 1, 0], "y": [0]}}})"),
         "polygon without area", 2, 0},
        // Chains, loops and edges.
        {"a chain of one point", WithFixture(R"({"chain": {"vertices": {"x": [0], "y": [0]}}})"),
         "Skipped fixture 0 of body 1: chain needs 2 or more", 2, 0},
        {"a chain with coincident points",
         WithFixture(R"({"chain": {"vertices": {"x": [0, 1, 1, 2], "y": [0, 0, 0, 0]}}})"),
         "chain needs 2 or more finite vertices, each apart", 2, 0},
        {"a chain with a ghost vertex at infinity",
         WithFixture(R"({"chain": {"vertices": {"x": [0, 1], "y": [0, 0]}, "hasPrevVertex": true,
                          "prevVertex": {"x": "FF800000", "y": 0}}})"),
         "chain needs", 2, 0},
        {"a loop of two points",
         WithFixture(R"({"loop": {"vertices": {"x": [0, 1], "y": [0, 0]}}})"),
         "Skipped fixture 0 of body 1: loop needs 3 or more", 2, 0},
        {"a loop whose last point is its first",
         WithFixture(R"({"loop": {"vertices": {"x": [0, 1, 1, 0.001], "y": [0, 0, 1, 0]}}})"),
         "Skipped fixture 0 of body 1: loop needs 3 or more", 2, 0},
        {"an edge of zero length", WithFixture(R"({"edge": {"vertex1": 0, "vertex2": 0}})"),
         "Skipped fixture 0 of body 1: edge of zero length", 2, 0},
        // Numbers the library asserts on.
        {"a NaN body position", WithBodies(R"({"type": 2, "position": {"x": "7FC00000", "y": 0}})"),
         "Skipped body 1: a number that is not finite", 1, 0},
        {"an infinite angular velocity",
         WithBodies(R"({"type": 2, "angularVelocity": "7F800000"})"), "Skipped body 1:", 1, 0},
        {"a negative damping", WithBodies(R"({"type": 2, "linearDamping": -1})"),
         "Skipped body 1:", 1, 0},
        {"a body type of 3", WithBodies(R"({"type": 3})"),
         "Skipped body 1: \"type\" is not 0, 1 or 2", 1, 0},
        {"a body type of -1", WithBodies(R"({"type": -1})"), "\"type\" is not 0, 1 or 2", 1, 0},
        {"a body type beyond int", WithBodies(R"({"type": 1e300})"), "\"type\" is not 0, 1 or 2", 1,
         0},
        {"an infinite density", WithFixture(R"({"density": "7F800000", "circle": {"radius": 1}})"),
         "Skipped fixture 0 of body 1: a number that is not finite", 2, 0},
        {"a negative radius", WithFixture(R"({"circle": {"radius": -1}})"),
         "Skipped fixture 0 of body 1", 2, 0},
        {"a NaN friction", WithFixture(R"({"friction": "7FC00000", "circle": {"radius": 1}})"),
         "Skipped fixture 0 of body 1", 2, 0},
        {"a density whose mass overflows",
         WithFixture(
             R"({"density": 3e38, "polygon": {"vertices": {"x": [-10, 10, 10, -10], "y": [-10, -10, 10, 10]}}})"),
         "Skipped fixture 0 of body 1", 2, 0},
        {"a tiny circle far from the origin",
         WithFixture(
             R"({"density": 1, "circle": {"radius": 0.001, "center": {"x": 10000, "y": 10000}}})"),
         "Skipped fixture 0 of body 1", 2, 0},
        {"mass data with inertia below mass times centre squared",
         WithBodies(
             R"({"type": 2, "massData-mass": 1, "massData-center": {"x": 10, "y": 0}, "massData-I": 1})"),
         "Skipped mass data of body 1", 2, 0},
        {"mass data that is not finite", WithBodies(R"({"type": 2, "massData-mass": "7F800000"})"),
         "Skipped mass data of body 1", 2, 0},
        // Joints.
        {"a joint whose two bodies are the same",
         WithJoints(std::string(R"({"type": "weld", "bodyA": 2, "bodyB": 2}, )") + k_goodRevolute),
         "Skipped joint 0 (weld): \"bodyA\" and \"bodyB\" are the same body (2)", 3, 1},
        {"a prismatic joint whose lower limit is above its upper one",
         WithJoints(
             std::string(
                 R"({"type": "prismatic", "bodyA": 1, "bodyB": 2, "lowerLimit": 1, "upperLimit": -1}, )") +
             k_goodRevolute),
         "Skipped joint 0 (prismatic): \"lowerLimit\" is above \"upperLimit\" (1 > -1)", 3, 1},
        {"a pulley ratio of 0",
         WithJoints(std::string(R"({"type": "pulley", "bodyA": 0, "bodyB": 2, "ratio": 0}, )") +
                    k_goodRevolute),
         "Skipped joint 0 (pulley): \"ratio\" is not above 1.19209e-07 (0)", 3, 1},
        {"a joint with NaN anchors",
         WithJoints(
             std::string(
                 R"({"type": "revolute", "bodyA": 1, "bodyB": 2, "anchorA": {"x": "7FC00000"}}, )") +
             k_goodRevolute),
         "Skipped joint 0 (revolute): a number that is not finite", 3, 1},
        {"a distance joint with a negative frequency",
         WithJoints(
             std::string(R"({"type": "distance", "bodyA": 1, "bodyB": 2, "frequency": -2}, )") +
             k_goodRevolute),
         "Skipped joint 0 (distance): \"frequency\" is negative (-2)", 3, 1},
        {"a mouse joint with a NaN target",
         WithJoints(
             std::string(
                 R"({"type": "mouse", "bodyA": 1, "bodyB": 2, "target": {"x": "7FC00000"}}, )") +
             k_goodRevolute),
         "Skipped joint 0 (mouse): \"target\" is not a finite vector", 3, 1},
        {"a mouse joint with a negative force",
         WithJoints(std::string(R"({"type": "mouse", "bodyA": 1, "bodyB": 2, "maxForce": -5}, )") +
                    k_goodRevolute),
         "Skipped joint 0 (mouse): \"maxForce\" is negative (-5)", 3, 1},
        {"a rope of negative length",
         WithJoints(std::string(R"({"type": "rope", "bodyA": 1, "bodyB": 2, "maxLength": -1}, )") +
                    k_goodRevolute),
         "Skipped joint 0 (rope): \"maxLength\" is negative (-1)", 3, 1},
        {"a joint on a body that was skipped",
         WithBodies(
             R"({"type": 9}, {"type": 0})",
             R"({"type": "revolute", "bodyA": 2, "bodyB": 1}, {"type": "revolute", "bodyA": 2, "bodyB": 0})"),
         "Skipped joint 0 (revolute): body B was not created", 2, 1},
        {"a gear over a skipped joint",
         WithJoints(
             std::string(R"({"type": "weld", "bodyA": 2, "bodyB": 2}, )") + k_goodRevolute +
             R"(, {"type": "gear", "bodyA": 0, "bodyB": 2, "joint1": 0, "joint2": 1, "ratio": 1})"),
         "Skipped joint 2 (gear): \"joint1\" does not name a created joint", 3, 1},
        {"a gear over one joint twice",
         WithJoints(
             std::string(k_goodRevolute) +
             R"(, {"type": "gear", "bodyA": 0, "bodyB": 2, "joint1": 0, "joint2": 0, "ratio": 1})"),
         "Skipped joint 1 (gear): \"joint1\" and \"joint2\" are the same joint (0)", 3, 1},
        {"a gear over a distance joint",
         WithJoints(
             std::string(k_goodRevolute) + ", " + k_goodDistance +
             R"(, {"type": "gear", "bodyA": 0, "bodyB": 2, "joint1": 0, "joint2": 1, "ratio": 1})"),
         "Skipped joint 2 (gear): \"joint2\" is neither revolute nor prismatic", 3, 2},
        {"a gear with out-of-range joint indices",
         WithJoints(
             std::string(k_goodRevolute) + ", " + k_goodRevolute2 +
             R"(, {"type": "gear", "bodyA": 0, "bodyB": 2, "joint1": 0, "joint2": 7, "ratio": 1},
                        {"type": "gear", "bodyA": 0, "bodyB": 2, "joint1": -1, "joint2": 1, "ratio": 1},
                        {"type": "gear", "bodyA": 0, "bodyB": 2, "joint1": "0", "joint2": 1, "ratio": 1},
                        {"type": "gear", "bodyA": 0, "bodyB": 2, "joint1": 0, "joint2": 1, "ratio": 1})"),
         "Skipped joint 2 (gear): \"joint2\" does not name a created joint", 3, 3},
        {"a gear whose coupled joints share their second body",
         WithJoints(std::string(k_goodRevolute2) +
                    R"(, {"type": "revolute", "bodyA": 0, "bodyB": 2},
                    {"type": "gear", "bodyA": 1, "bodyB": 2, "joint1": 0, "joint2": 1, "ratio": 1})"),
         "Skipped joint 2 (gear): \"joint1\" and \"joint2\" move the same body", 3, 2},
        {"a gear whose coupled joint moves a static body",
         WithJoints(std::string(k_goodRevolute) + R"(, {"type": "prismatic", "bodyA": 2, "bodyB": 1,
                    "localAxisA": {"x": 1, "y": 0}},
                    {"type": "gear", "bodyA": 0, "bodyB": 1, "joint1": 0, "joint2": 1, "ratio": 1})"),
         "Skipped joint 2 (gear): the body that \"joint2\" moves is not dynamic", 3, 2},
        // A hinge from a dynamic body to a static one is geared reversed, moving its first
        // body: here the body the other hinge moves.
        {"a gear whose reversed hinge moves the other hinge's body",
         WithJoints(std::string(k_goodRevolute) + R"(, {"type": "revolute", "bodyA": 0, "bodyB": 1},
                    {"type": "gear", "bodyA": 0, "bodyB": 1, "joint1": 0, "joint2": 1, "ratio": 1})"),
         "Skipped joint 2 (gear): \"joint1\" and \"joint2\" move the same body", 3, 2},
        // Each rule has its own message, naming the field and the value.
        {"a negative maximum motor torque",
         WithJoints(std::string(R"({"type": "revolute", "bodyA": 1, "bodyB": 0, "enableMotor": true,
                    "motorSpeed": -5, "maxMotorTorque": -100}, )") +
                    k_goodRevolute2),
         "Skipped joint 0 (revolute): \"maxMotorTorque\" is negative (-100)", 3, 1},
        {"a negative maximum motor force",
         WithJoints(std::string(R"({"type": "prismatic", "bodyA": 1, "bodyB": 0,
                    "localAxisA": {"x": 1, "y": 0}, "maxMotorForce": -1}, )") +
                    k_goodRevolute2),
         "Skipped joint 0 (prismatic): \"maxMotorForce\" is negative (-1)", 3, 1},
        {"a negative friction joint torque",
         WithJoints(
             std::string(R"({"type": "friction", "bodyA": 1, "bodyB": 0, "maxTorque": -3}, )") +
             k_goodRevolute2),
         "Skipped joint 0 (friction): \"maxTorque\" is negative (-3)", 3, 1},
        {"a negative damping ratio",
         WithJoints(std::string(R"({"type": "distance", "bodyA": 1, "bodyB": 2, "length": 1,
                    "frequency": 2, "dampingRatio": -0.5}, )") +
                    k_goodRevolute),
         "Skipped joint 0 (distance): \"dampingRatio\" is negative (-0.5)", 3, 1},
        {"a pulley ratio too small for the library",
         WithJoints(std::string(R"({"type": "pulley", "bodyA": 0, "bodyB": 2, "ratio": 1e-30}, )") +
                    k_goodRevolute),
         "Skipped joint 0 (pulley): \"ratio\" is not above 1.19209e-07 (1e-30)", 3, 1},
        {"a gear over a kinematic body",
         WithBodies(R"({"type": 0}, {"type": 1})",
                    std::string(R"({"type": "revolute", "bodyA": 1, "bodyB": 0},
                    {"type": "revolute", "bodyA": 1, "bodyB": 2},
                    {"type": "gear", "bodyA": 0, "bodyB": 2, "joint1": 0, "joint2": 1, "ratio": 1})")),
         "Skipped joint 2 (gear): the body that \"joint2\" moves is not dynamic", 3, 2},
        // Only a dynamic first body makes a hinge on a static body one a gear can reverse.
        {"a gear over a hinge from a kinematic body to a static one",
         WithBodies(R"({"type": 0}, {"type": 1})",
                    std::string(R"({"type": "revolute", "bodyA": 1, "bodyB": 0},
                    {"type": "revolute", "bodyA": 2, "bodyB": 1},
                    {"type": "gear", "bodyA": 0, "bodyB": 2, "joint1": 0, "joint2": 1, "ratio": 1})")),
         "Skipped joint 2 (gear): the body that \"joint2\" moves is not dynamic", 3, 2},
        {"a number too large for a float",
         WithBodies(R"({"type": 2, "position": {"x": 1e39, "y": 0}})"),
         "Skipped body 1: \"x\" is too large for the library's float (1e+39)", 1, 0},
        {"a negative friction", WithFixture(R"({"friction": -0.2, "circle": {"radius": 1}})"),
         "Skipped fixture 0 of body 1: \"friction\" is negative (-0.2)", 2, 0},
        {"a negative linear damping", WithBodies(R"({"type": 2, "linearDamping": -1})"),
         "Skipped body 1: \"linearDamping\" is negative (-1)", 1, 0},
        {"a tiny polygon far from its body's origin",
         WithFixture(R"({"density": 1, "polygon": {"vertices":
                     {"x": [9e5, 9.00001e5, 9e5], "y": [9e5, 9e5, 9.00001e5]}}})"),
         "Skipped fixture 0 of body 1: the library cannot compute its mass", 2, 0},
        {"a joint of a kind this format does not know",
         WithJoints(std::string(R"({"type": "motor", "bodyA": 1, "bodyB": 2}, )") + k_goodRevolute),
         "", 3, 1},
    };
    return cases;
}

TEST(HostileDocuments, EachOffendingObjectIsSkippedAndTheRestCreated) {
    for (const HostileCase& c : Cases()) {
        SCOPED_TRACE(c.rule);
        // A new reader for each case, so that a name or message from an earlier document cannot
        // satisfy the checks of this one.
        Veldrin veldrin(true);
        std::string output;
        WorldPtr world = Read(veldrin, c.document, &output);
        // ASSERT leaves the whole test, because the lines below use the world; the cases after
        // this one then do not run. The EXPECTs that follow let the loop carry on.
        ASSERT_NE(world, nullptr) << output;
        EXPECT_NE(output.find(c.message), std::string::npos) << output;
        // The message alone would not show that the object was really left out, nor that its
        // neighbours were kept. The two counts catch both a reader that complains but creates the
        // object and one that drops too much.
        EXPECT_EQ(world->GetBodyCount(), c.bodies) << output;
        EXPECT_EQ(world->GetJointCount(), c.joints) << output;
        // The count could be right with the wrong body left over, so the good one is looked up by
        // name.
        EXPECT_NE(veldrin.getBodyByName("ok"), nullptr);
        // Half a second of simulated time. Some bad values pass creation and trip a Box2D
        // assertion only once the solver uses them, which would end the test program here.
        for (int i = 0; i < 30; ++i) {
            world->Step(1.0f / 60.0f, 8, 3);  // and the world that was made can run
        }
    }
}

TEST(HostileDocuments, DocumentsThatAreNotWorldsGiveNull) {
    // The texts are std::string because two of them are built by repetition. 100000 opening
    // brackets would exhaust the stack of a parser that recurses without limit. The last text
    // starts {"a":{{ and goes on with braces, so it is deeply nested and also malformed, as a
    // brace stands where a key belongs.
    struct NotAWorld {
        std::string text;
        const char* message;
    } cases[] = {
        {"[1, 2]", "Failed to read world: the document is not a JSON object"},
        {"5", "Failed to read world"},
        {"\"world\"", "Failed to read world"},
        {"null", "Failed to read world"},
        {"", "Failed to parse string"},
        {"{\"body\": [", "Failed to parse string"},
        {std::string(100000, '['), "Failed to parse string"},
        {std::string(5000, '{').insert(1, "\"a\":"), "Failed to parse string"},
    };
    for (const NotAWorld& c : cases) {
        Veldrin veldrin(true);
        std::string output;
        WorldPtr world = Read(veldrin, c.text, &output);
        // Only the first 40 characters are printed, or a failure would put up to 100000 brackets
        // in the log.
        EXPECT_EQ(world, nullptr) << c.text.substr(0, 40);
        // rfind with position 0 can match only at the very start, so the expected text must open
        // the output and not merely occur in it.
        EXPECT_EQ(output.rfind(c.message, 0), 0u) << output;
    }
}

TEST(HostileDocuments, WrongTypesInTheWorldObjectReadAsAbsent) {
    Veldrin veldrin(true);
    std::string output;
    // "body" and "joint" are both wrong, which shows that the reader goes on to the joints after
    // giving up on the bodies. A wrong type here costs only its own member: the world is still
    // made, with nothing in it.
    WorldPtr world = Read(veldrin, R"({"body": 5, "joint": "none", "gravity": [1, 2],
                                       "allowSleep": "true", "autoClearForces": true})",
                          &output);
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->GetBodyCount(), 0);
    EXPECT_NE(output.find("Ignored \"body\" of the world: not an array"), std::string::npos);
    EXPECT_NE(output.find("Ignored \"joint\" of the world: not an array"), std::string::npos);
}

TEST(HostileDocuments, PublicEntryPointsTakeAnyValue) {
    Veldrin veldrin(true);
    b2World world(b2Vec2(0.0f, 0.0f));
    // The calls print their complaints, and the captured text is dropped because only the return
    // values matter. The ASSERT inside returns from the lambda alone, and compiles there because
    // the lambda returns nothing.
    test_util::CapturedOutput([&] {
        EXPECT_EQ(veldrin.j2b2World(Json::Value(3)), nullptr);
        EXPECT_EQ(veldrin.j2b2Body(&world, Json::Value("x")), nullptr);
        // The value is an acceptable body this time, so the null world is the only reason to
        // refuse it.
        EXPECT_EQ(veldrin.j2b2Body(nullptr, Json::Value(Json::objectValue)), nullptr);
        // An empty object is a complete body with every field at its default. It has to be made
        // before the fixture calls below, which need a real body so that only their JSON value is
        // at fault.
        b2Body* body = veldrin.j2b2Body(&world, Json::Value(Json::objectValue));
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(veldrin.j2b2Fixture(body, Json::Value(Json::arrayValue)), nullptr);
        EXPECT_EQ(veldrin.j2b2Fixture(body, Json::Value()), nullptr);
        EXPECT_EQ(veldrin.j2b2Joint(&world, Json::Value(1.5)), nullptr);
    });
}

std::vector<std::string> FilesIn(const std::string& directory) {
    std::vector<std::string> files;
    // A directory that cannot be opened gives an empty list, which the caller takes as the sign to
    // skip.
    if (DIR* dir = opendir(directory.c_str())) {
        while (dirent* entry = readdir(dir)) {
            std::string name = entry->d_name;
            // The length test comes first because size() is unsigned: for a name of two
            // characters, size() - 5 would wrap round to a huge position and compare would throw.
            // For "a.json" the length is 6 and the comparison starts at 1.
            if (name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0) {
                files.push_back(directory + "/" + name);
            }
        }
        closedir(dir);
    }
    // readdir promises no order; sorting makes the files run, and their failures appear, in the
    // same order everywhere.
    std::sort(files.begin(), files.end());
    return files;
}

// A file's name plays no part in the verdict: being read as a world or refused with a message both
// pass. What fails is a null without one of the two known openings, and a crash or an uncaught
// exception would show as well.
TEST(JsonTestSuite, EveryFileGivesAWorldOrNullWithAMessage) {
    std::vector<std::string> files = FilesIn(VELDRIN_JSON_TEST_SUITE_DIR);
    if (files.empty()) {
        GTEST_SKIP() << "JSONTestSuite not found at " VELDRIN_JSON_TEST_SUITE_DIR;
    }
    // Reports an incomplete or different copy of the corpus, but still reads the files that are
    // there. The number has to change along with the corpus.
    EXPECT_EQ(files.size(), 318u);
    int worlds = 0;
    for (const std::string& path : files) {
        // Binary mode and a std::string hand the reader the exact bytes, including zero bytes and
        // invalid UTF-8.
        std::ifstream file(path, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        Veldrin veldrin(true);
        std::string output;
        WorldPtr world = Read(veldrin, text.str(), &output);
        if (world != nullptr) {
            ++worlds;
        } else {
            EXPECT_TRUE(output.rfind("Failed to parse string", 0) == 0 ||
                        output.rfind("Failed to read world", 0) == 0)
                << path << ": " << output;
        }
    }
    // Without this, a reader that refused every document with a proper message would pass the loop
    // above.
    EXPECT_GT(worlds, 0);  // the valid documents whose root is an object
}

}  // namespace
