/*
 * Checks moving surfaces: two chains that carry boxes along, and treads on a circle and a
 * trapezoid that are driven by keys. A surface is a ConveyorSurface attached to fixtures as user
 * data, and its speed shows up as the tangent speed of the contacts it takes part in. The helpers
 * find bodies by place and contacts by surface, and the tests compare the surface's speed, the
 * contact's tangent speed and the motion of the bodies. Most tests run 120 frames first so that
 * the bodies rest on the floor before a key is pressed.
 */
#include "scenes/tutorial/Conveyors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <vector>

#include "tests/scenes/scene_fixture.h"

namespace {

using scenetest::BodyNear;
using scenetest::ContactBetween;
using ConveyorSurface = zentar_Conveyors::ConveyorSurface;

class ConveyorsTest : public scenetest::SceneFixture<zentar_Conveyors> {
protected:
    // Found by its starting place, so tests that drive the trapezoid fetch the pointer before it
    // moves.
    b2Body* Trapezoid() { return BodyNear(scene->World(), b2Vec2(5.0f, 3.0f), b2_dynamicBody); }
    // Takes the first static body that is not the ground body. Box2D lists the newest body first,
    // so another static body added after the room would be returned in its place.
    b2Body* Room() {
        for (b2Body* b = scene->World()->GetBodyList(); b != nullptr; b = b->GetNext()) {
            if (b->GetType() == b2_staticBody && b != scene->GroundBody()) {
                return b;
            }
        }
        return nullptr;
    }

    // The touching contact between `body` and any fixture of `belt` (either side of a
    // two-sided chain), or null.
    static b2Contact* ContactWithSurface(b2Body* body, const ConveyorSurface* belt) {
        for (b2ContactEdge* edge = body->GetContactList(); edge != nullptr; edge = edge->next) {
            b2Contact* contact = edge->contact;
            // Box2D lists a contact as soon as the bounding boxes overlap, so those without real
            // touch are passed over.
            if (!contact->IsTouching()) {
                continue;
            }
            // The body can be on either side of the contact; the belt is looked for on the other
            // one.
            b2Fixture* other = physics::FixtureA(contact)->GetBody() == body
                                   ? physics::FixtureB(contact)
                                   : physics::FixtureA(contact);
            // Compares addresses, so two surfaces with equal speeds are still told apart.
            if (physics::GetUserData<ConveyorSurface>(other) == belt) {
                return contact;
            }
        }
        return nullptr;
    }

    // The height at x of the upper chain moved by (shift, -shift), between its vertices.
    static float ChainHeight(float x, float shift) {
        // The vertices lie at whole x before the shift, and the height between them is
        // interpolated. With shift 0 and x = 0.5, the ends are sin 0 = 0 and sin 1 = 0.84, which
        // gives 30.21; with shift 10, x = 10.5 gives 20.21. Floor rather than a cast keeps t
        // between 0 and 1 for negative x as well.
        const float local = x - shift;
        const float left = std::floor(local);
        const float t = local - left;
        const float y0 = std::sin(left), y1 = std::sin(left + 1.0f);
        return 30.0f - shift + 0.5f * ((1.0f - t) * y0 + t * y1);
    }

    b2Body* AddBox(const b2Vec2& position) {
        b2Body* body = testsupport::AddBody(scene->World(), b2_dynamicBody, position);
        b2FixtureDef material;  // like the scene's boxes
        material.density = 3.0f;
        material.friction = 0.9f;
        testsupport::AddBoxFixture(body, 0.4f, 0.5f, material);
        return body;
    }

    // Samples, over `frames` frames, the boxes that touch `belt`: their mean horizontal
    // velocity, and whether every such contact had the belt's speed and every box rode on
    // top of the chain.
    struct BeltSample {
        // Counts box-frames, not boxes: one box touching for 40 frames adds 40. The flags below
        // start true and stay so without samples, so callers must check this count first.
        int samples = 0;
        float meanVx = 0.0f;
        bool tangentSpeedsMatch = true;
        bool allOnTop = true;
    };
    // Runs the frames itself, so a second call goes on from where the first one left the world.
    BeltSample SampleBelt(const ConveyorSurface* belt, float shift, int frames) {
        BeltSample sample;
        float sum = 0.0f;
        for (int i = 0; i < frames; ++i) {
            Frame();
            for (b2Body* b = scene->World()->GetBodyList(); b != nullptr; b = b->GetNext()) {
                // The circle and the trapezoid are dynamic too and would distort the boxes' mean.
                if (b->GetType() != b2_dynamicBody || b == scene->m_circleBody ||
                    b == Trapezoid()) {
                    continue;
                }
                b2Contact* contact = ContactWithSurface(b, belt);
                if (contact == nullptr) {
                    continue;
                }
                ++sample.samples;
                sum += b->GetLinearVelocity().x;
                sample.tangentSpeedsMatch &= contact->GetTangentSpeed() == belt->speed;
                sample.allOnTop &= b->GetPosition().y > ChainHeight(b->GetPosition().x, shift);
            }
        }
        sample.meanVx = sample.samples > 0 ? sum / sample.samples : 0.0f;
        return sample;
    }
};

TEST_F(ConveyorsTest, WithoutKeysTheBodiesRestAndTheChainsCarryTheBoxes) {
    Frames(120);
    for (b2Body* body : {scene->m_circleBody, Trapezoid()}) {
        EXPECT_NEAR(body->GetPosition().y, 3.0f, 0.02f) << "on the floor";
        EXPECT_NEAR(body->GetLinearVelocity().x, 0.0f, 0.01f);
    }

    // Boxes ride on top of the upper chain to the right at about 6 (less the ripple's
    // slopes and the bumps between boxes) ...
    const BeltSample upper = SampleBelt(&scene->m_upperChainBelt, 0.0f, 240);
    ASSERT_GT(upper.samples, 100);
    EXPECT_GT(upper.meanVx, 4.5f);
    EXPECT_LT(upper.meanVx, 6.2f);
    EXPECT_TRUE(upper.tangentSpeedsMatch);
    EXPECT_TRUE(upper.allOnTop);

    // ... and drop onto the lower chain, which takes them back to the left at about 4.
    const BeltSample lower = SampleBelt(&scene->m_lowerChainBelt, 10.0f, 480);
    ASSERT_GT(lower.samples, 100);
    EXPECT_LT(lower.meanVx, -2.8f);
    EXPECT_GT(lower.meanVx, -4.2f);
    EXPECT_TRUE(lower.tangentSpeedsMatch);
    EXPECT_TRUE(lower.allOnTop);
}

struct TreadCase {
    char key;
    bool circle;
    float speed;  // the tread's speed while the key is held
};

void PrintTo(const TreadCase& c, std::ostream* os) {
    *os << "key " << c.key;
}

// ConveyorsTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class TreadTest : public ConveyorsTest, public ::testing::WithParamInterface<TreadCase> {};

TEST_P(TreadTest, HeldKeyDrivesTheBodyAndReleaseStopsTheTreadAtOnce) {
    const TreadCase& c = GetParam();
    b2Body* body = c.circle ? scene->m_circleBody : Trapezoid();
    // A reference to the scene's member, so the reads below see what the keys change.
    const ConveyorSurface& tread = c.circle ? scene->m_circleTread : scene->m_polygonTread;
    Frames(120);
    const float startX = body->GetPosition().x;

    scene->Keyboard(c.key);
    EXPECT_EQ(tread.speed, c.speed);
    Frames(60);
    EXPECT_NEAR(body->GetLinearVelocity().x, c.speed, 0.3f);
    // Multiplying by the sign of the speed makes movement in the driven direction positive: with
    // 'q', a shift of -4 becomes 4.
    EXPECT_GT((body->GetPosition().x - startX) * std::copysign(1.0f, c.speed), 2.0f)
        << "moved along";
    b2Contact* floorContact = ContactBetween(body, Room());
    ASSERT_NE(floorContact, nullptr);
    // Only the size is compared; the direction is already covered by the velocity and the distance
    // above.
    EXPECT_EQ(std::fabs(floorContact->GetTangentSpeed()), 5.0f);

    scene->KeyboardUp(c.key);
    EXPECT_EQ(tread.speed, 0.0f);
    Frame();
    // Looked up again because a step may destroy a contact and leave the old pointer dangling.
    floorContact = ContactBetween(body, Room());
    ASSERT_NE(floorContact, nullptr);
    EXPECT_EQ(floorContact->GetTangentSpeed(), 0.0f);
    Frames(60);
    EXPECT_NEAR(body->GetLinearVelocity().x, 0.0f, 0.05f) << "friction stops it";
    EXPECT_EQ(scene->m_circleBody->GetAngle(), 0.0f) << "the circle never turns";
}

INSTANTIATE_TEST_SUITE_P(Keys, TreadTest,
                         ::testing::Values(TreadCase{'e', true, 5.0f}, TreadCase{'q', true, -5.0f},
                                           TreadCase{'d', false, 5.0f},
                                           TreadCase{'a', false, -5.0f}));

TEST_F(ConveyorsTest, LastKeyOfAPairSetsTheSpeedAndEitherReleaseStopsIt) {
    scene->Keyboard('q');
    scene->Keyboard('e');
    EXPECT_EQ(scene->m_circleTread.speed, 5.0f);
    // Releasing either key sets the speed to zero even if the other is still held: 'q' gives -5,
    // 'e' gives 5, and letting go of 'q' gives 0.
    scene->KeyboardUp('q');
    EXPECT_EQ(scene->m_circleTread.speed, 0.0f);

    scene->Keyboard('d');
    scene->Keyboard('a');
    EXPECT_EQ(scene->m_polygonTread.speed, -5.0f);
    scene->KeyboardUp('d');
    EXPECT_EQ(scene->m_polygonTread.speed, 0.0f);

    scene->KeyboardUp('w');
    scene->Keyboard('x');
    EXPECT_EQ(scene->m_circleTread.speed, 0.0f);
    EXPECT_EQ(scene->m_polygonTread.speed, 0.0f);
}

class BoxOnTopTest : public ConveyorsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(BoxOnTopTest, BoxOnTopOfARunningTreadIsNotCarriedByIt) {
    const bool circle = GetParam();
    b2Body* body = circle ? scene->m_circleBody : Trapezoid();
    Frames(120);
    b2Body* box = AddBox(body->GetPosition() + b2Vec2(0.0f, 2.5f));
    Frames(10);

    // (a box cannot stay on a moving circle for long: check while it is there)
    scene->Keyboard(circle ? 'e' : 'd');
    for (int i = 0; i < 30; ++i) {
        Frame();
        b2Contact* onTop = ContactBetween(box, body);
        // On the circle the box must be in contact for the first ten frames (i = 0 to 9); after
        // that, losing it ends the loop. This has to come before the assertion, which would fail
        // on null.
        if (circle && onTop == nullptr && i >= 10) {
            break;
        }
        ASSERT_NE(onTop, nullptr) << "frame " << i;
        EXPECT_EQ(onTop->GetTangentSpeed(), 0.0f);
        // The same body touches the box above and the floor below in the same frame, so this pair
        // of checks shows that the tread acts only underneath.
        b2Contact* underneath = ContactBetween(body, Room());
        ASSERT_NE(underneath, nullptr);
        EXPECT_EQ(std::fabs(underneath->GetTangentSpeed()), 5.0f);
    }
    if (!circle) {
        // Friction holds the box on the flat top: it moves with the trapezoid.
        EXPECT_NEAR(box->GetLinearVelocity().x, body->GetLinearVelocity().x, 0.2f);
    }
}

INSTANTIATE_TEST_SUITE_P(Bodies, BoxOnTopTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Circle" : "Trapezoid";
                         });

TEST_F(ConveyorsTest, JumpLiftsTheCircleWhichNeverRotates) {
    EXPECT_TRUE(scene->m_circleBody->IsFixedRotation());
    Frames(120);
    const float restY = scene->m_circleBody->GetPosition().y;
    scene->Keyboard('e');
    scene->Keyboard('w');
    const float mass = scene->m_circleBody->GetMass();
    // The jump is an impulse of 150, which changes the velocity by 150 / mass. It is read before
    // the next frame, as gravity would already have reduced it by then.
    EXPECT_NEAR(scene->m_circleBody->GetLinearVelocity().y, 150.0f / mass, 1e-3f);
    float highest = restY;
    for (int i = 0; i < 60; ++i) {
        Frame();
        // The peak is kept frame by frame, since the circle may be falling again by the end.
        highest = std::max(highest, scene->m_circleBody->GetPosition().y);
        ASSERT_EQ(scene->m_circleBody->GetAngle(), 0.0f);
    }
    EXPECT_GT(highest, restY + 5.0f);
}

TEST_F(ConveyorsTest, NoContactPointsAreRecorded) {
    settings.drawContactPoints = 1;
    Frames(120);
    // Without contacts in the world, a point count of zero would prove nothing.
    EXPECT_GT(physics::VisibleContactCount(scene->World()), 0);
    EXPECT_EQ(scene->PointCount(), 0);
}

TEST_F(ConveyorsTest, KeyHelpStandsAboveTheBaseLines) {
    // Pausing makes the base write a known line, which fixes where the key help must stand.
    settings.pause = 1;
    Frame();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "Use q/w/e to control circle, a/d to control polygon");
    EXPECT_EQ(lines[1], "****PAUSED****");
}

}  // namespace
