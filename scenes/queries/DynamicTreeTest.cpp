/*
 * Exercises a dynamic tree with moving boxes and shows what a region query and a ray cast find.
 * Step clears last frame's results, applies any automatic changes, runs both searches and then
 * draws from the marks they left. The tree reports back through QueryCallback and RayCastCallback,
 * which write to the actors and m_hitActor. An actor's box and its proxy must change together, and
 * a proxyId of -1 marks a free actor.
 */
#include "scenes/queries/DynamicTreeTest.h"

namespace {

// The scene's boxes are the same every time it starts.
constexpr unsigned k_randomSeed = 888;

// Random actions in automatic mode per frame: a quarter of the actors.
constexpr int k_actionsPerFrame = DynamicTreeTest::k_actorCount / 4;

}  // namespace

Test* DynamicTreeTest::Create() {
    return new DynamicTreeTest;
}

DynamicTreeTest::DynamicTreeTest() {
    // Must come before the first RandomBox call, or the boxes would not repeat.
    SeedRandom(k_randomSeed);
    for (TreeActor& actor : m_actorPool) {
        actor.hitFraction = 1.0f;
        actor.inQuery = false;
        RandomBox(&actor.box);
        // The tree keeps the actor's address as user data, which stays valid because the pool is a
        // member array that never reallocates.
        actor.proxyId = m_actorTree.CreateProxy(actor.box, &actor);
    }

    // Raises the query box and ray to the middle of the field: with 15, the box spans (-3, 11) to
    // (5, 21) and the ray runs from (-5, 20) to (7, 11).
    const float h = m_fieldExtent;
    m_queryBox.lowerBound.Set(-3.0f, -4.0f + h);
    m_queryBox.upperBound.Set(5.0f, 6.0f + h);

    m_ray.p1.Set(-5.0f, 5.0f + h);
    m_ray.p2.Set(7.0f, -4.0f + h);
    m_ray.maxFraction = 1.0f;
}

void DynamicTreeTest::Step(Settings*) {
    m_hitActor = nullptr;
    for (TreeActor& actor : m_actorPool) {
        actor.hitFraction = 1.0f;
        actor.inQuery = false;
    }

    if (m_autoMode) {
        for (int i = 0; i < k_actionsPerFrame; ++i) {
            RandomAction();
        }
    }

    m_actorTree.Query(this, m_queryBox);

    m_hitActor = nullptr;
    m_actorTree.RayCast(this, m_ray);

    // The boxes, the query box and the ray go to the drawer as one batch, like a world's
    // shapes: drawn together, and shown again from the kept picture while nothing moves.
    m_debugDraw.BeginBatch();
    for (TreeActor& actor : m_actorPool) {
        // A removed actor keeps its old box, which must not be drawn.
        if (actor.proxyId == -1) {
            continue;
        }
        b2Color color(0.9f, 0.9f, 0.9f);
        // The case of both hits is tested first, since either single test would also match it.
        if (&actor == m_hitActor && actor.inQuery) {
            color.Set(0.9f, 0.6f, 0.6f);
        } else if (&actor == m_hitActor) {
            color.Set(0.6f, 0.9f, 0.6f);
        } else if (actor.inQuery) {
            color.Set(0.6f, 0.6f, 0.9f);
        }
        m_debugDraw.DrawAABB(&actor.box, color);
    }

    const b2Color grey(0.7f, 0.7f, 0.7f);
    m_debugDraw.DrawAABB(&m_queryBox, grey);
    m_debugDraw.DrawSegment(m_ray.p1, m_ray.p2, grey);
    m_debugDraw.EndBatch();
    m_debugDraw.DrawPoint(m_ray.p1, 6.0f, b2Color(0.2f, 0.9f, 0.2f));
    m_debugDraw.DrawPoint(m_ray.p2, 6.0f, b2Color(0.9f, 0.2f, 0.2f));
    if (m_hitActor != nullptr) {
        // Turns the fraction into a point on the ray: 0.5 gives (1, 15.5).
        const b2Vec2 hit = m_ray.p1 + m_hitActor->hitFraction * (m_ray.p2 - m_ray.p1);
        m_debugDraw.DrawPoint(hit, 6.0f, b2Color(0.2f, 0.2f, 0.9f));
    }

    DrawStatusLine("dynamic tree height = %d", m_actorTree.GetHeight());
}

void DynamicTreeTest::Keyboard(unsigned char key) {
    switch (key) {
        case 'a':
            m_autoMode = !m_autoMode;
            break;
        case 'c':
            AddRandomActor();
            break;
        case 'd':
            RemoveRandomActor();
            break;
        case 'm':
            NudgeRandomActor();
            break;
        default:
            break;
    }
}

bool DynamicTreeTest::QueryCallback(int32 proxyId) {
    TreeActor* actor = static_cast<TreeActor*>(m_actorTree.GetUserData(proxyId));
    // The tree stores enlarged boxes, so a reported proxy may still miss the query box; the
    // actor's own box decides.
    actor->inQuery = b2TestOverlap(m_queryBox, actor->box);
    // True keeps the query going; false would end it at the first box.
    return true;
}

float DynamicTreeTest::RayCastCallback(const b2RayCastInput& input, int32 proxyId) {
    TreeActor* actor = static_cast<TreeActor*>(m_actorTree.GetUserData(proxyId));
    b2RayCastOutput output;
    if (actor->box.RayCast(&output, input)) {
        // Later calls get the shortened ray, so an accepted hit replaces a farther one and the
        // last one left is the closest.
        m_hitActor = actor;
        actor->hitFraction = output.fraction;
        return output.fraction;  // clip the ray: only closer boxes follow
    }
    // Returning the unchanged fraction leaves the ray's length as it was after a miss.
    return input.maxFraction;
}

void DynamicTreeTest::RandomBox(b2AABB* box) {
    const float w = 2.0f * m_actorHalfSize;
    // The range applies to the lower corner, so a box of width 1 can reach x = 16 in a field that
    // ends at 15.
    box->lowerBound.x = RandomFloat(-m_fieldExtent, m_fieldExtent);
    box->lowerBound.y = RandomFloat(0.0f, 2.0f * m_fieldExtent);
    box->upperBound = box->lowerBound + b2Vec2(w, w);
}

void DynamicTreeTest::RandomAction() {
    // Of 20 remainders, one adds, one removes and the other 18 move a box.
    const int choice = RandomInt() % 20;
    if (choice == 0) {
        AddRandomActor();
    } else if (choice == 1) {
        RemoveRandomActor();
    } else {
        NudgeRandomActor();
    }
}

void DynamicTreeTest::AddRandomActor() {
    // Picks at random with repeats, at most 128 times, so it ends even when no actor is free, and
    // can also miss a free one.
    for (int i = 0; i < k_actorCount; ++i) {
        TreeActor& actor = m_actorPool[RandomInt() % k_actorCount];
        if (actor.proxyId == -1) {
            RandomBox(&actor.box);
            actor.proxyId = m_actorTree.CreateProxy(actor.box, &actor);
            return;
        }
    }
}

void DynamicTreeTest::RemoveRandomActor() {
    for (int i = 0; i < k_actorCount; ++i) {
        TreeActor& actor = m_actorPool[RandomInt() % k_actorCount];
        if (actor.proxyId != -1) {
            m_actorTree.DestroyProxy(actor.proxyId);
            actor.proxyId = -1;
            return;
        }
    }
}

void DynamicTreeTest::NudgeRandomActor() {
    for (int i = 0; i < k_actorCount; ++i) {
        TreeActor& actor = m_actorPool[RandomInt() % k_actorCount];
        if (actor.proxyId == -1) {
            continue;
        }

        const b2AABB oldBox = actor.box;
        b2Vec2 d;
        d.x = RandomFloat(-0.5f, 0.5f);
        d.y = RandomFloat(-0.5f, 0.5f);
        actor.box.lowerBound += d;
        actor.box.upperBound += d;

        // Keep the centre in the field.
        const b2Vec2 c0 = actor.box.GetCenter();
        // The limits apply to the centre. If a nudge takes it from x = 14.8 to 15.2, both corners
        // shift back by 0.2, which keeps the box's size.
        const b2Vec2 min(-m_fieldExtent, 0.0f);
        const b2Vec2 max(m_fieldExtent, 2.0f * m_fieldExtent);
        const b2Vec2 c = b2Clamp(c0, min, max);
        actor.box.lowerBound += c - c0;
        actor.box.upperBound += c - c0;

        // Measured after clamping, so the tree gets the real movement, 0.2 in that example and not
        // 0.4. It uses this to stretch the stored box in the direction of travel.
        const b2Vec2 displacement = actor.box.GetCenter() - oldBox.GetCenter();
        m_actorTree.MoveProxy(actor.proxyId, actor.box, displacement);
        return;
    }
}
