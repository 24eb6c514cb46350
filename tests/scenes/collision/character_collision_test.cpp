/*
 * Checks a scene in which differently shaped characters meet several kinds of static ground:
 * separate edges, an open chain, box tiles and two closed loops. The ground is first compared
 * point by point with its expected outline, and the later tests rest their numbers on that
 * geometry. They then step the scene frame by frame, following the driven circle over the hill
 * loop, the other characters to their resting places, and extra boxes thrown at the chain and
 * loops. Bodies are looked up in the world by shape and placement or by starting position, so
 * moving a piece in the scene means changing the lookups and expected coordinates here too.
 */
#include "scenes/collision/CharacterCollision.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "tests/scenes/scene_fixture.h"

namespace {

using scenetest::BodyNear;
using scenetest::ContactBetween;
using scenetest::FixtureCount;

// The static pieces of ground the scene builds, told apart by what they hold.
enum class Ground { Plain, LooseEdges, Chain, Tiles, SquareLoop, HillLoop };

class CharacterCollisionTest : public scenetest::SceneFixture<CharacterCollision> {
protected:
    // Walks the static bodies and returns the first that fits the description, or null, which
    // callers assert against. The type is read from the first fixture alone, so a body mixing
    // shape types would be classified by whichever fixture heads its list.
    b2Body* GroundPiece(Ground piece) {
        for (b2Body* body = scene->World()->GetBodyList(); body != nullptr;
             body = body->GetNext()) {
            // Bodies without fixtures have to be passed over, because the next step dereferences
            // the first fixture.
            if (body->GetType() != b2_staticBody || FixtureCount(body) == 0) {
                continue;
            }
            const b2Shape::Type type = (*physics::Fixtures(body).begin())->GetType();
            const bool atOrigin = body->GetPosition() == b2Vec2(0.0f, 0.0f);
            const bool turned = body->GetAngle() != 0.0f;
            switch (piece) {
                case Ground::Plain:
                    // One edge means the plain ground and three mean the loose edges, so adding an
                    // edge to either body in the scene breaks this lookup.
                    if (type == b2Shape::e_edge && FixtureCount(body) == 1)
                        return body;
                    break;
                case Ground::LooseEdges:
                    if (type == b2Shape::e_edge && FixtureCount(body) == 3)
                        return body;
                    break;
                case Ground::Chain:
                    // Three bodies carry chain shapes. The open chain is the one with a nonzero
                    // angle, the square loop sits unturned at the origin, and the hill loop is the
                    // one placed away from the origin.
                    if (type == b2Shape::e_chain && turned)
                        return body;
                    break;
                case Ground::Tiles:
                    if (type == b2Shape::e_polygon)
                        return body;
                    break;
                case Ground::SquareLoop:
                    if (type == b2Shape::e_chain && atOrigin && !turned)
                        return body;
                    break;
                case Ground::HillLoop:
                    if (type == b2Shape::e_chain && !atOrigin)
                        return body;
                    break;
            }
        }
        return nullptr;
    }

    // The cast is unchecked: the body's first fixture must hold a chain shape, as it does for the
    // three chain pieces GroundPiece returns.
    static const b2ChainShape* ChainOf(b2Body* body) {
        return static_cast<const b2ChainShape*>((*physics::Fixtures(body).begin())->GetShape());
    }

    // Leaves the world to bodies a test adds itself.
    void DeactivateCharacters() {
        for (b2Body* body = scene->World()->GetBodyList(); body != nullptr;
             body = body->GetNext()) {
            // This catches whatever dynamic bodies exist at the time of the call, so a test has to
            // call it before adding its own box.
            if (body->GetType() == b2_dynamicBody) {
                physics::SetActive(body, false);
            }
        }
    }

    // The box measures 0.5 by 0.5. The half size of 0.25 is built into the reach and rest values
    // of the throw cases, which must change along with it.
    b2Body* ThrowBox(const b2Vec2& position, const b2Vec2& velocity) {
        b2Body* box = testsupport::AddBox(scene->World(), b2_dynamicBody, position, 0.25f, 0.25f);
        box->SetLinearVelocity(velocity);
        return box;
    }
};

TEST_F(CharacterCollisionTest, GroundPiecesAreBuiltAsDescribed) {
    b2Body* plain = GroundPiece(Ground::Plain);
    ASSERT_NE(plain, nullptr);
    const auto* groundEdge =
        static_cast<const b2EdgeShape*>((*physics::Fixtures(plain).begin())->GetShape());
    EXPECT_EQ(groundEdge->m_vertex1, b2Vec2(-20.0f, 0.0f));
    EXPECT_EQ(groundEdge->m_vertex2, b2Vec2(20.0f, 0.0f));

    // Three collinear edges, none told about its neighbours.
    b2Body* loose = GroundPiece(Ground::LooseEdges);
    ASSERT_NE(loose, nullptr);
    // Box2D puts a new fixture at the front of the body's list, so the start points are collected
    // and sorted instead of being compared in list order.
    std::vector<float> starts;
    for (const b2Fixture* fixture : physics::Fixtures(loose)) {
        const auto* edge = static_cast<const b2EdgeShape*>(fixture->GetShape());
        const physics::EdgeNeighbours neighbours = physics::GetEdgeNeighbours(*edge);
        EXPECT_FALSE(neighbours.hasVertex0);
        EXPECT_FALSE(neighbours.hasVertex3);
        EXPECT_EQ(edge->m_vertex1.y, 1.0f);
        EXPECT_EQ(edge->m_vertex2.y, 1.0f);
        // Each edge is 2 long and the starts are 2 apart, so the three meet end to end and cover x
        // from -8 to -2 at y = 1.
        EXPECT_EQ(edge->m_vertex2.x - edge->m_vertex1.x, 2.0f);
        starts.push_back(edge->m_vertex1.x);
    }
    std::sort(starts.begin(), starts.end());
    EXPECT_EQ(starts, (std::vector<float>{-8.0f, -6.0f, -4.0f}));

    b2Body* chainBody = GroundPiece(Ground::Chain);
    ASSERT_NE(chainBody, nullptr);
    EXPECT_EQ(chainBody->GetPosition(), b2Vec2(0.0f, 0.0f));
    // An eighth of a turn. It carries the local points (7, 8) and (8, 7) to (-0.707, 10.607) and
    // (0.707, 10.607), which makes the segment between them the level top that the throw cases aim
    // at.
    EXPECT_FLOAT_EQ(chainBody->GetAngle(), 0.7853982f);
    const b2ChainShape* chain = ChainOf(chainBody);
    ASSERT_EQ(chain->m_count, 4);
    EXPECT_EQ(chain->m_vertices[0], b2Vec2(5.0f, 7.0f));
    EXPECT_EQ(chain->m_vertices[1], b2Vec2(6.0f, 8.0f));
    EXPECT_EQ(chain->m_vertices[2], b2Vec2(7.0f, 8.0f));
    EXPECT_EQ(chain->m_vertices[3], b2Vec2(8.0f, 7.0f));
    const physics::ChainNeighbours open = physics::GetChainNeighbours(*chain);
    // An open chain with no neighbour vertices set has nothing beyond its ends to smooth a
    // collision there, unlike the loops checked below.
    EXPECT_FALSE(open.hasPrevVertex);
    EXPECT_FALSE(open.hasNextVertex);

    b2Body* tiles = GroundPiece(Ground::Tiles);
    ASSERT_NE(tiles, nullptr);
    std::vector<float> centres;
    for (const b2Fixture* fixture : physics::Fixtures(tiles)) {
        const auto* box = static_cast<const b2PolygonShape*>(fixture->GetShape());
        ASSERT_EQ(box->m_count, 4);
        EXPECT_EQ(box->m_centroid.y, 3.0f);
        // Opposite corners of the box, so their difference is its full width and height. With
        // centres at x = 4, 6 and 8 the tiles touch side by side from x = 3 to 9, and their tops
        // lie at y = 4.
        EXPECT_EQ(box->m_vertices[2] - box->m_vertices[0], b2Vec2(2.0f, 2.0f));
        centres.push_back(box->m_centroid.x);
    }
    std::sort(centres.begin(), centres.end());
    EXPECT_EQ(centres, (std::vector<float>{4.0f, 6.0f, 8.0f}));

    b2Body* square = GroundPiece(Ground::SquareLoop);
    ASSERT_NE(square, nullptr);
    const std::vector<b2Vec2> squarePoints = {b2Vec2(-1.0f, 3.0f), b2Vec2(1.0f, 3.0f),
                                              b2Vec2(1.0f, 5.0f), b2Vec2(-1.0f, 5.0f)};
    // Local to the body, which stands at (-10, 4): the valley point (4, 1), for example, lies at
    // (-6, 5) in the world.
    const std::vector<b2Vec2> hillPoints = {
        b2Vec2(0.0f, 0.0f),  b2Vec2(6.0f, 0.0f), b2Vec2(6.0f, 2.0f),  b2Vec2(4.0f, 1.0f),
        b2Vec2(2.0f, 2.0f),  b2Vec2(0.0f, 2.0f), b2Vec2(-2.0f, 2.0f), b2Vec2(-4.0f, 3.0f),
        b2Vec2(-6.0f, 2.0f), b2Vec2(-6.0f, 0.0f)};
    b2Body* hill = GroundPiece(Ground::HillLoop);
    ASSERT_NE(hill, nullptr);
    EXPECT_EQ(hill->GetPosition(), b2Vec2(-10.0f, 4.0f));
    EXPECT_EQ(hill->GetAngle(), 0.0f);
    for (const auto& [body, points] :
         {std::make_pair(square, squarePoints), std::make_pair(hill, hillPoints)}) {
        const b2ChainShape* loop = ChainOf(body);
        const int count = static_cast<int>(points.size());
        // The library stores a loop closed, its first point repeated at the end.
        ASSERT_EQ(loop->m_count, count + 1);
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(loop->m_vertices[i], points[i]) << "point " << i;
        }
        EXPECT_EQ(loop->m_vertices[count], points[0]);
        // In a closed loop the first and last segments are neighbours, so both ends must know the
        // vertex beyond them for collisions to stay smooth across the seam.
        const physics::ChainNeighbours closed = physics::GetChainNeighbours(*loop);
        EXPECT_TRUE(closed.hasPrevVertex);
        EXPECT_TRUE(closed.hasNextVertex);
    }
}

TEST_F(CharacterCollisionTest, PrintsItsThreeLinesAfterTheBaseLines) {
    // Pausing brings up the base's own line, which shows that the scene's text comes after it.
    settings.pause = 1;
    Frame();
    const std::vector<std::string> expected = {
        "****PAUSED****", "This tests various character collision shapes.",
        "Limitation: square and hexagon can snag on aligned boxes.",
        "Feature: edge chains have smooth collision inside and out."};
    EXPECT_EQ(lines, expected);
}

TEST_F(CharacterCollisionTest, DrivenCircleIsSetMovingLeftBeforeEveryStepEvenWhilePaused) {
    b2Body* driven = scene->m_drivenCharacter;
    // Ties the scene's pointer to the character that starts at (-7, 6), the position the paused
    // checks below compare against.
    ASSERT_EQ(driven, BodyNear(scene->World(), b2Vec2(-7.0f, 6.0f), b2_dynamicBody));

    settings.pause = 1;
    // Both components differ from what the scene would set, so the check can tell the overwritten
    // horizontal speed from the vertical one that is kept.
    driven->SetLinearVelocity(b2Vec2(2.0f, 0.75f));
    Frame();
    EXPECT_EQ(driven->GetLinearVelocity(), b2Vec2(-5.0f, 0.75f));  // vertical speed kept
    EXPECT_EQ(driven->GetPosition(), b2Vec2(-7.0f, 6.0f));         // nothing stepped

    driven->SetAwake(false);  // also stops it
    Frame();
    EXPECT_TRUE(driven->IsAwake());
    EXPECT_EQ(driven->GetLinearVelocity(), b2Vec2(-5.0f, 0.0f));

    settings.pause = 0;
    // Sixty frames make one second, so at 5 units per second the circle should travel 5 units to
    // the left. Starting from rest shows that the speed comes from the scene and not from the
    // test.
    driven->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
    const float startX = driven->GetPosition().x;
    Frames(60);
    EXPECT_NEAR(driven->GetPosition().x, startX - 5.0f, 0.1f);
}

// Height of the hill loop's upper face at world x, from its outline.
float HillTop(float x) {
    const b2Vec2 top[] = {b2Vec2(-6.0f, 2.0f), b2Vec2(-4.0f, 3.0f), b2Vec2(-2.0f, 2.0f),
                          b2Vec2(0.0f, 2.0f),  b2Vec2(2.0f, 2.0f),  b2Vec2(4.0f, 1.0f),
                          b2Vec2(6.0f, 2.0f)};
    // The outline is local to the loop's body at x = -10. For x = -13 this gives -3, halfway
    // between (-4, 3) and (-2, 2), so the height is 4 + 2.5 = 6.5.
    const float local = x + 10.0f;
    for (int i = 0; i + 1 < 7; ++i) {
        // The first segment also takes points left of the outline and continues its slope
        // downwards. The ride needs this, since its last frame may end slightly past x = -16.
        if (local <= top[i + 1].x) {
            const float t = (local - top[i].x) / (top[i + 1].x - top[i].x);
            return 4.0f + top[i].y + t * (top[i + 1].y - top[i].y);
        }
    }
    // Right of the outline the height stays that of its last point.
    return 4.0f + top[6].y;
}

TEST_F(CharacterCollisionTest, DrivenCircleRidesOverTheHillLoopWithoutFallingIn) {
    b2Body* driven = scene->m_drivenCharacter;
    int framesOverTheLoop = 0;
    // From x = -7 to -16 is 9 units, about 108 frames at 5 units per second. The limit of 200
    // leaves room for slowing on the slopes and still ends the loop if the circle gets stuck.
    for (int frame = 0; frame < 200 && driven->GetPosition().x > -16.0f; ++frame) {
        Frame();
        const b2Vec2 p = driven->GetPosition();
        if (p.x < -4.0f) {
            ++framesOverTheLoop;
            // The height is compared with the face straight below the centre, with 0.02 allowed
            // for overlap in the contact. A circle that sank through the top would fail here on
            // that very frame, with its x in the message.
            ASSERT_GT(p.y, HillTop(p.x) + 0.25f - 0.02f) << "at x = " << p.x;
        }
    }
    EXPECT_LE(driven->GetPosition().x, -16.0f);  // crossed the whole top
    // Guards against a hollow pass: the height check has to have run on nearly the whole crossing.
    EXPECT_GT(framesOverTheLoop, 100);
}

// A character and the ground it lands on and settles on.
struct RestCase {
    const char* name;
    // Has to equal the character's starting position exactly, because it is also the key by which
    // the body is found.
    b2Vec2 start;
    Ground support;
    // Expected centre once settled. The hexagon's y follows from the valley at y = 5: its lower
    // corners are 0.25 to either side, where a slope of 1/2 has risen 0.125, and the centre is
    // 0.433 above them, giving 5.558.
    b2Vec2 rest;
};

// GoogleTest prints a parameter through this operator, so a failure names the row instead of
// dumping its bytes.
std::ostream& operator<<(std::ostream& out, const RestCase& row) {
    return out << row.name;
}

class CharacterRest : public CharacterCollisionTest,
                      public ::testing::WithParamInterface<RestCase> {};

TEST_P(CharacterRest, SettlesOnTheGroundItWasDroppedOn) {
    const RestCase& row = GetParam();
    b2Body* character = BodyNear(scene->World(), row.start, b2_dynamicBody);
    // BodyNear searches by closeness, so an exact match makes sure the row did not pick up a
    // neighbouring character.
    ASSERT_EQ(character->GetPosition(), row.start);
    b2Body* support = GroundPiece(row.support);
    ASSERT_NE(support, nullptr);

    // Tracked through the whole fall, since a character could dip through its ground and be pushed
    // back up, which the final position alone would not reveal.
    float lowest = character->GetPosition().y;
    // Ten seconds, enough for the hexagon to slide from its landing point into the valley as well.
    for (int frame = 0; frame < 600; ++frame) {
        Frame();
        lowest = std::min(lowest, character->GetPosition().y);
    }
    EXPECT_LT(character->GetLinearVelocity().Length(), 0.01f);
    EXPECT_NEAR(character->GetPosition().x, row.rest.x, 0.05f);
    EXPECT_NEAR(character->GetPosition().y, row.rest.y, 0.05f);
    EXPECT_GT(lowest, row.rest.y - 0.05f);  // never below its resting place on the way
    // The right height alone does not prove what carries the character, so a contact with the
    // intended piece is required too.
    EXPECT_NE(ContactBetween(character, support), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Characters, CharacterRest,
    ::testing::Values(
        // On the loose edges at y = 1.
        RestCase{"Square", b2Vec2(-3.0f, 8.0f), Ground::LooseEdges, b2Vec2(-3.0f, 1.5f)},
        // Starts inside the hill loop and stays there, on its floor at y = 4.
        RestCase{"SmallSquare", b2Vec2(-5.0f, 5.0f), Ground::HillLoop, b2Vec2(-5.0f, 4.25f)},
        // Slides into the hill loop's upper valley at (-6, 5): its lower corners, 0.25 off
        // the middle and 0.433 below the centre, touch the two slopes of 1/2.
        RestCase{"Hexagon", b2Vec2(-5.0f, 8.0f), Ground::HillLoop, b2Vec2(-6.0f, 5.558f)},
        // Balances on the left corner of the first tile, whose top is at y = 4.
        RestCase{"Circle", b2Vec2(3.0f, 5.0f), Ground::Tiles, b2Vec2(3.0f, 4.5f)}),
    [](const ::testing::TestParamInfo<RestCase>& info) { return std::string(info.param.name); });

// A box thrown at a chain or loop, from outside or from inside: it stays on its side of
// every face it meets and comes to rest where it is expected.
struct ThrowCase {
    const char* name;
    b2Vec2 start;
    b2Vec2 velocity;
    // Derived from the faces: landing on the chain's top at y = 10.607, the centre may go down to
    // 10.607 + 0.25 - 0.05 = 10.807. Hitting the same face from below, it may rise to 10.607 -
    // 0.25 + 0.05 = 10.407.
    b2AABB reach;  // where the box's centre may go on the way
    // Need not be on the face that was hit. The box thrown up into the chain drops back onto the
    // square loop's top at y = 5 and rests with its centre at 5.25.
    b2Vec2 rest;
};

std::ostream& operator<<(std::ostream& out, const ThrowCase& row) {
    return out << row.name;
}

class TwoSidedGround : public CharacterCollisionTest,
                       public ::testing::WithParamInterface<ThrowCase> {};

TEST_P(TwoSidedGround, ThrownBoxStaysOnItsSide) {
    const ThrowCase& row = GetParam();
    // Comes before the throw, because it would switch off the thrown box as well. Without it,
    // characters could land on the box or block its path.
    DeactivateCharacters();
    b2Body* box = ThrowBox(row.start, row.velocity);
    for (int frame = 0; frame < 300; ++frame) {
        Frame();
        const b2Vec2 p = box->GetPosition();
        // Checked after each frame, bounces included, so a box that passes through a face fails at
        // once even if it would later return to its side. The bounds themselves count as inside.
        ASSERT_TRUE(row.reach.lowerBound.x <= p.x && p.x <= row.reach.upperBound.x &&
                    row.reach.lowerBound.y <= p.y && p.y <= row.reach.upperBound.y)
            << "frame " << frame << " at (" << p.x << ", " << p.y << ")";
    }
    EXPECT_NEAR(box->GetPosition().x, row.rest.x, 0.1f);
    EXPECT_NEAR(box->GetPosition().y, row.rest.y, 0.05f);
    EXPECT_LT(box->GetLinearVelocity().Length(), 0.05f);
}

// The chain's top runs from (-0.707, 10.607) to (0.707, 10.607) in the world; the square
// loop spans x -1..1, y 3..5; the hill loop's floor is at y = 4 and its top at y = 6 over
// x -12..-8. The box's half size is 0.25, and 0.05 is allowed for the contact skin.
INSTANTIATE_TEST_SUITE_P(ChainsAndLoops, TwoSidedGround,
                         ::testing::Values(ThrowCase{"OntoTheChainFromAbove",
                                                     b2Vec2(0.0f, 13.0f),
                                                     b2Vec2(0.0f, -20.0f),
                                                     {b2Vec2(-0.5f, 10.807f), b2Vec2(0.5f, 13.0f)},
                                                     b2Vec2(0.0f, 10.857f)},
                                           ThrowCase{"IntoTheChainFromBelow",
                                                     b2Vec2(0.0f, 9.8f),
                                                     b2Vec2(0.0f, 15.0f),
                                                     {b2Vec2(-0.5f, 5.2f), b2Vec2(0.5f, 10.407f)},
                                                     b2Vec2(0.0f, 5.25f)},
                                           ThrowCase{"IntoTheSquareLoopFromInsideUp",
                                                     b2Vec2(0.0f, 4.0f),
                                                     b2Vec2(0.0f, 15.0f),
                                                     {b2Vec2(-0.5f, 3.2f), b2Vec2(0.5f, 4.8f)},
                                                     b2Vec2(0.0f, 3.25f)},
                                           ThrowCase{"IntoTheSquareLoopFromInsideSideways",
                                                     b2Vec2(0.0f, 4.0f),
                                                     b2Vec2(15.0f, 0.0f),
                                                     {b2Vec2(-0.8f, 3.2f), b2Vec2(0.8f, 4.8f)},
                                                     b2Vec2(0.75f, 3.25f)},
                                           ThrowCase{"OntoTheHillLoopFromAbove",
                                                     b2Vec2(-11.0f, 9.0f),
                                                     b2Vec2(0.0f, -20.0f),
                                                     {b2Vec2(-11.5f, 6.2f), b2Vec2(-10.5f, 9.0f)},
                                                     b2Vec2(-11.0f, 6.25f)},
                                           ThrowCase{"IntoTheHillLoopFromInsideUp",
                                                     b2Vec2(-11.0f, 4.5f),
                                                     b2Vec2(0.0f, 15.0f),
                                                     {b2Vec2(-11.5f, 4.2f), b2Vec2(-10.5f, 5.8f)},
                                                     b2Vec2(-11.0f, 4.25f)}),
                         [](const ::testing::TestParamInfo<ThrowCase>& info) {
                             // Becomes part of the test's name, so each row's name must be unique
                             // in its suite and made of letters, digits or underscores.
                             return std::string(info.param.name);
                         });

}  // namespace
