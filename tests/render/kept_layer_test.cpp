// The kept static layer over many frames of a small world: the picture stays that of the
// reference drawer frame after frame, the list is reused while nothing static changes, and
// every kind of change to what it holds compiles it anew.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "render/DebugDraw.h"
#include "tests/support/bodies.h"
#include "tests/support/gl_context.h"
#include "tests/support/reference_draw.h"

namespace {

constexpr int k_width = 640;
constexpr int k_height = 480;

// Made in this order, the bodies are listed newest first: a dynamic box resting across the
// platform's edge, the static platform, the static ground (box, circle, edge and chain).
// The platform and the ground end the list, so they are the kept layer.
struct KeptWorld {
    b2World world{b2Vec2(0.0f, -10.0f)};
    b2Body* ground = nullptr;
    b2Body* platform = nullptr;
    b2Body* box = nullptr;
    float viewCenterX = 0.0f;

    KeptWorld() {
        ground = testsupport::AddBody(&world, b2_staticBody, b2Vec2(0.0f, 0.0f));
        testsupport::AddBoxFixture(ground, 8.0f, 0.5f);
        b2CircleShape circle;
        circle.m_p.Set(-5.0f, 2.0f);
        circle.m_radius = 1.0f;
        physics::CreateFixture(ground, &circle, 0.0f);
        b2EdgeShape edge;
        physics::SetEdge(&edge, b2Vec2(-9.0f, -2.0f), b2Vec2(9.0f, -1.0f));
        physics::CreateFixture(ground, &edge, 0.0f);
        const b2Vec2 points[] = {{-9, 6}, {-6, 5}, {-3, 6}, {0, 5}};
        testsupport::AddChainFixture(ground, points, 4);

        platform = testsupport::AddBody(&world, b2_staticBody, b2Vec2(3.0f, 2.0f), 0.3f);
        testsupport::AddBoxFixture(platform, 2.0f, 0.25f);
        box = testsupport::AddBody(&world, b2_dynamicBody, b2Vec2(4.5f, 2.6f), 0.3f);
        testsupport::AddBoxFixture(box, 0.6f, 0.6f);
    }

    void SetView() const {
        glViewport(0, 0, 450, k_height);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(viewCenterX - 9.4, viewCenterX + 9.4, -5.0, 5.0, -1.0, 1.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }

    // One frame's world picture through `draw`, batched as the scene base draws it.
    std::vector<unsigned char> Picture(b2Draw* draw, bool batched) {
        glViewport(0, 0, k_width, k_height);
        testsupport::ClearWindow();
        SetView();
        world.SetDebugDraw(draw);
        auto* drawer = dynamic_cast<DebugDraw*>(draw);
        if (batched) {
            drawer->BeginBatch();
        }
        physics::DrawDebugData(&world);
        if (batched) {
            drawer->EndBatch();
        }
        world.SetDebugDraw(nullptr);
        return testsupport::WindowPixels();
    }
};

struct Change {
    const char* name;
    void (*apply)(KeptWorld& w);
    bool rebuilds;  // whether the kept layer holds what changed
};

void PrintTo(const Change& c, std::ostream* os) {
    *os << c.name;
}

const Change k_changes[] = {
    {"Nothing", [](KeptWorld&) {}, false},
    {"StaticBodyMoved", [](KeptWorld& w) { w.platform->SetTransform(b2Vec2(2.0f, 1.5f), 0.1f); },
     true},
    {"StaticBodyDestroyed", [](KeptWorld& w) { w.world.DestroyBody(w.platform); }, true},
    {"FixtureAdded",
     [](KeptWorld& w) {
         testsupport::AddBoxFixture(w.ground, 1.0f, 1.0f, b2FixtureDef(), b2Vec2(6.0f, 3.0f));
     },
     true},
    {"FixtureDestroyed",
     [](KeptWorld& w) { physics::DestroyFixture(w.ground, *physics::Fixtures(w.ground).begin()); },
     true},
    {"StaticBodyMadeKinematic",
     [](KeptWorld& w) { physics::SetType(w.platform, b2_kinematicBody); }, true},
    {"StaticBodyDisabled", [](KeptWorld& w) { physics::SetActive(w.platform, false); }, true},
    // A new body goes to the front of the list, drawn with the moving ones.
    {"StaticBodyCreated",
     [](KeptWorld& w) {
         b2Body* body = testsupport::AddBody(&w.world, b2_staticBody, b2Vec2(-2.0f, 3.0f));
         testsupport::AddBoxFixture(body, 1.5f, 0.3f);
     },
     false},
    // The box falls asleep and takes the sleeping colour: not part of the layer.
    {"DynamicBodySleeps", [](KeptWorld& w) { w.box->SetAwake(false); }, false},
    {"ViewMoved", [](KeptWorld& w) { w.viewCenterX = 1.25f; }, true},
};

class KeptLayerTest : public ::testing::TestWithParam<Change> {
protected:
    void TearDown() override {
        glViewport(0, 0, k_width, k_height);
        glFinish();
    }
};

TEST_P(KeptLayerTest, EveryFrameShowsTheReferencePicture) {
    KeptWorld w;
    DebugDraw batchedDraw, plainDraw;  // the world's picture batched, and shape by shape
    testsupport::ReferenceDraw reference;
    const uint32 flags = b2Draw::e_shapeBit | b2Draw::e_jointBit | b2Draw::e_centerOfMassBit;
    for (b2Draw* d : std::initializer_list<b2Draw*>{&batchedDraw, &plainDraw, &reference}) {
        d->SetFlags(flags);
    }

    // Frame 1 compiles the layer, frame 2 reuses it, the change comes before frame 3 and
    // frame 4 reuses whatever frame 3 made.
    for (int frame = 1; frame <= 4; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        if (frame == 3) {
            GetParam().apply(w);
        }
        const std::vector<unsigned char> expected = w.Picture(&reference, false);
        for (const bool batched : {true, false}) {
            SCOPED_TRACE(batched ? "batched" : "shape by shape");
            DebugDraw& draw = batched ? batchedDraw : plainDraw;
            EXPECT_EQ(testsupport::DifferingBytes(expected, w.Picture(&draw, batched)), 0);
            EXPECT_EQ(draw.KeptLayerWasRebuilt(),
                      frame == 1 || (frame == 3 && GetParam().rebuilds));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, KeptLayerTest, ::testing::ValuesIn(k_changes),
                         [](const ::testing::TestParamInfo<Change>& info) {
                             return std::string(info.param.name);
                         });

TEST(KeptLayer, NothingIsKeptWithoutShapesOrStaticBodiesAtTheEnd) {
    KeptWorld w;
    DebugDraw draw;
    draw.SetFlags(b2Draw::e_jointBit);
    w.Picture(&draw, true);
    EXPECT_FALSE(draw.KeptLayerWasRebuilt());

    // The newest body static, the oldest dynamic: no static tail.
    b2World world(b2Vec2(0.0f, 0.0f));
    b2Body* dynamicBody = testsupport::AddBody(&world, b2_dynamicBody, b2Vec2(0.0f, 0.0f));
    testsupport::AddBoxFixture(dynamicBody, 1.0f, 1.0f);
    b2Body* staticBody = testsupport::AddBody(&world, b2_staticBody, b2Vec2(3.0f, 0.0f));
    testsupport::AddBoxFixture(staticBody, 1.0f, 1.0f);
    draw.SetFlags(b2Draw::e_shapeBit);
    world.SetDebugDraw(&draw);
    draw.BeginBatch();
    physics::DrawDebugData(&world);
    draw.EndBatch();
    EXPECT_FALSE(draw.KeptLayerWasRebuilt());
    glFinish();
}

}  // namespace
