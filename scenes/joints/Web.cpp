/*
 * Builds four boxes held in a square by eight springs and lets keys remove them one at a time. The
 * constructor fills the body and joint slots, and Keyboard empties the first one still filled.
 * Destroying a box also takes its joints, which come back through JointDestroyed so that their
 * slots are cleared as well. FirstFilled relies on this: a non-null slot has to mean a live
 * object.
 */
#include "scenes/joints/Web.h"

#include "scenes/SceneParts.h"
#include "scenes/joints/JointSceneParts.h"

namespace {

// The first filled slot of an array of pointers, or nullptr.
template <typename T, int N>
T** FirstFilled(T* (&slots)[N]) {
    // Iterates by reference so that the returned address is the slot itself, which lets the caller
    // null it.
    for (T*& slot : slots) {
        if (slot != nullptr) {
            return &slot;
        }
    }
    return nullptr;
}

}  // namespace

Test* Web::Create() {
    return new Web;
}

Web::Web() {
    b2Body* ground = sceneparts::CreateGroundEdge(m_world, 40.0f);

    b2PolygonShape box;
    box.SetAsBox(0.5f, 0.5f);

    const b2Vec2 positions[4] = {b2Vec2(-5.0f, 5.0f), b2Vec2(5.0f, 5.0f), b2Vec2(5.0f, 15.0f),
                                 b2Vec2(-5.0f, 15.0f)};
    b2BodyDef bd;
    bd.type = b2_dynamicBody;
    for (int i = 0; i < 4; ++i) {
        bd.position = positions[i];
        m_bodies[i] = physics::CreateBody(m_world, bd);
        physics::CreateFixture(m_bodies[i], &box, 5.0f);
    }

    // Each box hangs from a ground point by its outer corner and is tied edge to edge to its
    // two neighbours.
    struct Tie {
        b2Body* bodyA;
        b2Body* bodyB;
        b2Vec2 localAnchorA;
        b2Vec2 localAnchorB;
    };
    // The order decides what 'j' cuts first: the four ground ties, then the four between boxes.
    // Box 0 appears in ties 0, 4 and 7, so deleting it clears those three joint slots.
    const Tie ties[8] = {
        {ground, m_bodies[0], b2Vec2(-10.0f, 0.0f), b2Vec2(-0.5f, -0.5f)},
        {ground, m_bodies[1], b2Vec2(10.0f, 0.0f), b2Vec2(0.5f, -0.5f)},
        {ground, m_bodies[2], b2Vec2(10.0f, 20.0f), b2Vec2(0.5f, 0.5f)},
        {ground, m_bodies[3], b2Vec2(-10.0f, 20.0f), b2Vec2(-0.5f, 0.5f)},
        {m_bodies[0], m_bodies[1], b2Vec2(0.5f, 0.0f), b2Vec2(-0.5f, 0.0f)},
        {m_bodies[1], m_bodies[2], b2Vec2(0.0f, 0.5f), b2Vec2(0.0f, -0.5f)},
        {m_bodies[2], m_bodies[3], b2Vec2(-0.5f, 0.0f), b2Vec2(0.5f, 0.0f)},
        {m_bodies[3], m_bodies[0], b2Vec2(0.0f, -0.5f), b2Vec2(0.0f, 0.5f)},
    };

    physics::DistanceJointDef jd;
    jd.frequencyHz = 2.0f;
    jd.dampingRatio = 0.0f;
    for (int i = 0; i < 8; ++i) {
        const Tie& tie = ties[i];
        jd.bodyA = tie.bodyA;
        jd.bodyB = tie.bodyB;
        jd.localAnchorA = tie.localAnchorA;
        jd.localAnchorB = tie.localAnchorB;
        // The rest length is the distance between the anchors as placed, so no spring starts
        // stretched. For boxes 0 and 1 the anchors are (-4.5, 5) and (4.5, 5), giving 9.
        const b2Vec2 pointA = jd.bodyA->GetWorldPoint(jd.localAnchorA);
        const b2Vec2 pointB = jd.bodyB->GetWorldPoint(jd.localAnchorB);
        jd.length = (pointB - pointA).Length();
        m_joints[i] = physics::CreateJoint(m_world, jd);
    }
}

void Web::Keyboard(unsigned char key) {
    switch (key) {
        case 'b':
            if (b2Body** slot = FirstFilled(m_bodies)) {
                // The slot is emptied before the world call, because DestroyBody calls back into
                // this scene for the attached joints.
                b2Body* body = *slot;
                *slot = nullptr;
                m_world->DestroyBody(body);
            }
            break;
        case 'j':
            if (b2Joint** slot = FirstFilled(m_joints)) {
                // The world does not report a joint destroyed directly, so the slot has to be
                // cleared here.
                m_world->DestroyJoint(*slot);
                *slot = nullptr;
            }
            break;
        default:
            break;
    }
}

void Web::Step(Settings* settings) {
    Test::Step(settings);
    DrawStatusLine("This demonstrates a soft distance joint.");
    DrawStatusLine("Press: (b) to delete a body, (j) to delete a joint");
}

void Web::JointDestroyed(b2Joint* joint) {
    for (b2Joint*& slot : m_joints) {
        if (slot == joint) {
            slot = nullptr;
            return;
        }
    }
}
