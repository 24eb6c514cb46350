/*
 * Holds what scenes share: a physics world stepped once a frame, the drawing of its state, and
 * mouse input turned into a drag joint or a launched bomb. StepFrame clears the last frame's
 * status lines and calls Step, which applies the settings, steps the world and then draws. During
 * the world step PreSolve fills the contact point buffer that Step draws from afterwards, and the
 * destruction callbacks clear pointers to things the world has destroyed. Drag and bomb state
 * lives on between frames. Once a step diverges or overruns its budget, later frames still draw
 * but no longer step.
 */
#include "framework/Test.h"

#include "framework/StepBudgetText.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {

// Finds the first dynamic fixture whose shape contains the query point.
class QueryCallback : public b2QueryCallback {
public:
    explicit QueryCallback(const b2Vec2& point) : m_queryPoint(point) {}

    // The world reports fixtures whose bounding boxes touch the query box, so TestPoint makes the
    // exact check. Static and kinematic bodies are passed over, since a drag could not move them.
    bool ReportFixture(b2Fixture* fixture) override {
        if (fixture->GetBody()->GetType() == b2_dynamicBody && fixture->TestPoint(m_queryPoint)) {
            m_hitFixture = fixture;
            return false;  // found one: end the query
        }
        return true;
    }

    b2Vec2 m_queryPoint;
    // Stays null when nothing was hit, which is how MouseDown knows there is nothing to drag.
    b2Fixture* m_hitFixture = nullptr;
};

// The eight phases of a step profile, in the order the profile lines are printed.
struct ProfilePhase {
    // Takes three doubles in this order: the last step's time, the average, the maximum.
    const char* format;
    // A member pointer lets one loop clear, add up, compare and print the phases.
    float b2Profile::*field;
};

constexpr ProfilePhase k_profilePhases[] = {
    {"step [ave] (max) = %5.2f [%6.2f] (%6.2f)", &b2Profile::step},
    {"collide [ave] (max) = %5.2f [%6.2f] (%6.2f)", &b2Profile::collide},
    {"solve [ave] (max) = %5.2f [%6.2f] (%6.2f)", &b2Profile::solve},
    {"solve init [ave] (max) = %5.2f [%6.2f] (%6.2f)", &b2Profile::solveInit},
    {"solve velocity [ave] (max) = %5.2f [%6.2f] (%6.2f)", &b2Profile::solveVelocity},
    {"solve position [ave] (max) = %5.2f [%6.2f] (%6.2f)", &b2Profile::solvePosition},
    {"solveTOI [ave] (max) = %5.2f [%6.2f] (%6.2f)", &b2Profile::solveTOI},
    {"broad-phase [ave] (max) = %5.2f [%6.2f] (%6.2f)", &b2Profile::broadphase},
};

// A plain b2Profile starts with indeterminate values, so the running sums and maxima need this
// explicit clearing.
b2Profile ZeroProfile() {
    b2Profile profile;
    for (const ProfilePhase& phase : k_profilePhases) {
        profile.*phase.field = 0.0f;
    }
    return profile;
}

// Status lines are this many pixels apart.
constexpr int k_textLineSpacing = 15;

constexpr float k_bombRadius = 0.3f;
// With the radius of 0.3 the bomb's mass is 20 * pi * 0.09, about 5.65.
constexpr float k_bombDensity = 20.0f;
constexpr float k_pickHalfExtent = 0.001f;
// The drag force limit grows with mass, so light and heavy bodies follow the mouse alike: a body
// of mass 3 gets at most 3000.
constexpr float k_pickForcePerMass = 1000.0f;

}  // namespace

// Box2D calls this when a joint dies along with one of its bodies, not for a direct DestroyJoint.
// The mouse joint is kept from JointDestroyed because the scene did not create it.
void DestructionListener::SayGoodbye(b2Joint* joint) {
    if (owner->m_mouseJoint == joint) {
        owner->m_mouseJoint = nullptr;
    } else {
        owner->JointDestroyed(joint);
    }
}

void DestructionListener::SayGoodbye(b2Fixture* fixture) {
    // A scene that destroys the bomb's body (a contact handler that removes bodies, say)
    // would otherwise leave m_bomb dangling, and the next launch would destroy it twice.
    if (owner->m_bomb != nullptr && fixture->GetBody() == owner->m_bomb) {
        owner->m_bomb = nullptr;
    }
}

// Each switch must be 0 or 1, since it is multiplied by its flag bit and added. Shapes and joints
// on give 1 + 2 = 3, while a drawShapes of 2 would turn on the joint bit instead.
uint32 DrawFlagsFromSettings(const Settings& settings) {
    uint32 flags = 0;
    flags += settings.drawShapes * b2Draw::e_shapeBit;
    flags += settings.drawJoints * b2Draw::e_jointBit;
    flags += settings.drawAABBs * b2Draw::e_aabbBit;
    flags += settings.drawPairs * b2Draw::e_pairBit;
    flags += settings.drawCenterOfMasses * b2Draw::e_centerOfMassBit;
    return flags;
}

Test::Test() {
    // Before the scene's own constructor draws anything.
    SeedRandom(SceneSeed());

    const b2Vec2 gravity(0.0f, -10.0f);
    m_world = new b2World(gravity);

    m_bomb = nullptr;
    m_textLine = k_firstTextLine;
    m_mouseJoint = nullptr;
    m_pointCount = 0;
    m_destructionListener.owner = this;

    m_world->SetDestructionListener(&m_destructionListener);
    m_world->SetContactListener(&m_contactAdapter);
    m_world->SetDebugDraw(&m_debugDraw);

    m_bombSpawning = false;
    m_bombSpawnPoint.SetZero();
    m_mouseWorld.SetZero();
    m_stepCount = 0;
    // Zero means the world is still stepping; a stop stores a step number, which starts at 1.
    m_stepStoppedAt = 0;

    b2BodyDef bodyDef;
    // A default body definition gives a static body without fixtures, used as the fixed end of the
    // mouse joint.
    m_groundBody = m_world->CreateBody(&bodyDef);

    m_maxProfile = ZeroProfile();
    m_totalProfile = ZeroProfile();
}

// Takes ownership of `world`, which the destructor deletes, and `ground` must be a body of it.
// Call this before a bomb or mouse joint exists, because those pointers are not reset here.
void Test::AdoptWorld(b2World* world, b2Body* ground) {
    delete m_world;
    m_world = world;
    m_world->SetDestructionListener(&m_destructionListener);
    m_world->SetContactListener(&m_contactAdapter);
    // The current world drawer is passed on, so one set earlier through SetWorldDraw survives the
    // change of world.
    m_world->SetDebugDraw(m_worldDraw);
    m_groundBody = ground;
}

// The new drawer takes over the discarding state, so a replay in progress does not start drawing.
// It is not deleted here, and status text and overlays still go through m_debugDraw.
void Test::SetWorldDraw(DebugDraw* draw) {
    draw->SetDiscarding(m_debugDraw.Discarding());
    m_worldDraw = draw;
    m_world->SetDebugDraw(draw);
}

Test::~Test() {
    // The world owns every body, fixture and joint, the bomb and the mouse joint included.
    delete m_world;
    m_world = nullptr;
}

// The scene hears of a begin only if m_pairs accepts it, and EndContact filters ends likewise; the
// two solve callbacks pass through unfiltered.
void Test::ContactAdapter::BeginContact(b2Contact* contact) {
    if (m_pairs.Begin(contact)) {
        m_owner->BeginContact(contact);
    }
}

void Test::ContactAdapter::EndContact(b2Contact* contact) {
    if (m_pairs.End(contact)) {
        m_owner->EndContact(contact);
    }
}

void Test::ContactAdapter::PreSolve(b2Contact* contact, const b2Manifold* oldManifold) {
    m_owner->PreSolve(contact, oldManifold);
}

void Test::ContactAdapter::PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) {
    m_owner->PostSolve(contact, impulse);
}

void Test::BeginContact(b2Contact*) {}

void Test::EndContact(b2Contact*) {}

// Runs inside the world step. A scene that overrides this without calling the base version records
// no contact points to draw.
void Test::PreSolve(b2Contact* contact, const b2Manifold* oldManifold) {
    const b2Manifold* manifold = contact->GetManifold();
    if (manifold->pointCount == 0 || m_pointCount >= k_maxContactPoints) {
        return;  // nothing to record, or no room left this step
    }

    b2PointState state1[b2_maxManifoldPoints];
    b2PointState state2[b2_maxManifoldPoints];
    // Compares contact ids between the old and new manifolds. Only state2 is used: it tells for
    // each current point whether it is new or persisting.
    b2GetPointStates(state1, state2, oldManifold, manifold);

    b2WorldManifold worldManifold;
    contact->GetWorldManifold(&worldManifold);

    // The hidden back side of a two-sided chain is recorded as the fixture it belongs to.
    b2Fixture* fixtureA = physics::FixtureA(contact);
    b2Fixture* fixtureB = physics::FixtureB(contact);
    // Room is checked again for each point, because a manifold may hold two points when one slot
    // is left; the second is then dropped.
    for (int32 i = 0; i < manifold->pointCount && m_pointCount < k_maxContactPoints; ++i) {
        ContactPoint* cp = m_points + m_pointCount;
        cp->fixtureA = fixtureA;
        cp->fixtureB = fixtureB;
        cp->normal = worldManifold.normal;
        cp->position = worldManifold.points[i];
        cp->state = state2[i];
        ++m_pointCount;
    }
}

void Test::PostSolve(b2Contact*, const b2ContactImpulse*) {}

void Test::DrawTitle(int x, int y, const char* text) {
    // The text goes through "%s" so that a percent sign in a title is not read as a format.
    m_debugDraw.DrawString(x, y, "%s", text);
    // The title is the frame's last text: all of it is drawn now, before the panel and swap.
    if (!m_debugDraw.Discarding()) {
        DebugDraw::FlushText();
    }
}

// Both drawers are told, since the world may be drawn by a different one from the text and
// overlays.
void Test::DiscardDrawing(bool discard) {
    m_debugDraw.SetDiscarding(discard);
    m_worldDraw->SetDiscarding(discard);
}

// The clearing must come before Step, because DrawStatusLine appends to the list and moves the
// text position down.
void Test::StepFrame(Settings* settings) {
    m_textLine = k_firstTextLine;
    m_shownLines.clear();
    Step(settings);
}

// Shows the last step's lines again without stepping. It calls DrawString directly, since
// DrawStatusLine would append to the list being walked.
void Test::DrawShownStatusLines() {
    for (const StatusLine& line : m_shownLines) {
        m_debugDraw.DrawString(5, line.y, "%s", line.text.c_str());
    }
}

void Test::DrawStatusLine(const char* format, ...) {
    char text[DebugDraw::k_textBufferSize];
    va_list args;
    va_start(args, format);
    // Text longer than the buffer is cut, and the cut text is both drawn and kept for
    // DrawShownStatusLines.
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    m_debugDraw.DrawString(5, m_textLine, "%s", text);
    m_shownLines.push_back(StatusLine{m_textLine, text});
    m_textLine += k_textLineSpacing;
}

void Test::Step(Settings* settings) {
    // At 60 Hz this is about 0.0167 s; a rate of zero or less gives a zero-length step instead of
    // a division by zero.
    float timeStep = settings->hz > 0.0f ? 1.0f / settings->hz : 0.0f;

    if (settings->pause) {
        // The request is cleared in the caller's settings and timeStep keeps its full length, so
        // one click advances one step and the next paused frame stands still.
        if (settings->singleStep) {
            settings->singleStep = 0;
        } else {
            timeStep = 0.0f;
        }
        DrawStatusLine("****PAUSED****");
    }

    m_debugDraw.SetFlags(DrawFlagsFromSettings(*settings));
    m_worldDraw->SetFlags(m_debugDraw.GetFlags());

    m_world->SetWarmStarting(settings->enableWarmStarting > 0);
    m_world->SetContinuousPhysics(settings->enableTimeOfImpact > 0);
    m_world->SetSubStepping(settings->enableSubStepping > 0);

    // Emptied before the world step, as PreSolve appends during it; a stopped world therefore
    // shows no contact points.
    m_pointCount = 0;

    // Read before the step, so that the step which causes a stop still enters the timing record
    // below.
    const bool stepping = m_stepStoppedAt == 0;
    if (stepping) {
        // A step's cost is not bounded by anything a document or a scene can be checked for
        // (a pile of bodies at one point makes contacts by the square of its count), so a
        // step that takes longer than the budget stops stepping, as a diverged step does,
        // and the window stays responsive.
        b2Timer stepTimer;
        const bool sound = physics::StepWorld(m_world, timeStep, settings->velocityIterations,
                                              settings->positionIterations);
        const float stepMs = stepTimer.GetMilliseconds();
        if (!sound) {
            // The diverged step is named but not counted: after 9 counted steps this reports step
            // 10 and m_stepCount stays 9.
            m_stepStoppedAt = m_stepCount + 1;
            m_stepStopReason = "the solver diverged";
        } else if (stepMs > settings->stepBudgetMs) {
            // Counted here because the increment further down is skipped once m_stepStoppedAt is
            // set.
            ++m_stepCount;  // the step was taken and stands
            m_stepStoppedAt = m_stepCount;
            m_stepStopReason = StepOverBudgetReason(stepMs, settings->stepBudgetMs);
        }
    }
    if (m_stepStoppedAt > 0) {
        DrawStatusLine("Stepping stopped at step %d: %s (restart rebuilds)", m_stepStoppedAt,
                       m_stepStopReason.c_str());
    }

    // The world's shapes, joints and boxes go to the drawer in one batch, which is what makes
    // scenes of hundreds of bodies cheap to draw.
    // Drawing discarded, the picture is not even put together.
    if (!m_worldDraw->Discarding()) {
        m_worldDraw->BeginBatch();
        physics::DrawDebugData(m_world);
        m_worldDraw->EndBatch();
    }

    // Zero-length steps, as while paused, do not advance the count.
    if (timeStep > 0.0f && m_stepStoppedAt == 0) {
        ++m_stepCount;
    }

    if (settings->drawStatistics) {
        DrawStatusLine("bodies/contacts/joints = %d/%d/%d", m_world->GetBodyCount(),
                       physics::VisibleContactCount(m_world), m_world->GetJointCount());
        DrawStatusLine("proxies/height/balance/quality = %d/%d/%d/%g",
                       physics::VisibleProxyCount(m_world), m_world->GetTreeHeight(),
                       m_world->GetTreeBalance(), static_cast<double>(m_world->GetTreeQuality()));
    }

    // The timing record follows every step, including zero-length ones; a stopped world's
    // record stays its last step's.
    const b2Profile& profile = m_world->GetProfile();
    if (stepping) {
        for (const ProfilePhase& phase : k_profilePhases) {
            m_maxProfile.*phase.field = std::max(m_maxProfile.*phase.field, profile.*phase.field);
            m_totalProfile.*phase.field += profile.*phase.field;
        }
    }

    if (settings->drawProfile) {
        b2Profile average = ZeroProfile();
        // Before the first counted step the average stays zero, which avoids dividing by zero.
        if (m_stepCount > 0) {
            const float scale = 1.0f / m_stepCount;
            for (const ProfilePhase& phase : k_profilePhases) {
                average.*phase.field = scale * m_totalProfile.*phase.field;
            }
        }
        for (const ProfilePhase& phase : k_profilePhases) {
            DrawStatusLine(phase.format, static_cast<double>(profile.*phase.field),
                           static_cast<double>(average.*phase.field),
                           static_cast<double>(m_maxProfile.*phase.field));
        }
    }

    if (m_mouseJoint != nullptr) {
        // Anchor B is the grabbed point on the body and the target is where the mouse pulls it;
        // the line between them shows how far the body lags.
        const b2Vec2 p1 = m_mouseJoint->GetAnchorB();
        const b2Vec2 p2 = m_mouseJoint->GetTarget();
        const b2Color green(0.0f, 1.0f, 0.0f);
        m_debugDraw.DrawPoint(p1, 4.0f, green);
        m_debugDraw.DrawPoint(p2, 4.0f, green);
        m_debugDraw.DrawSegment(p1, p2, b2Color(0.8f, 0.8f, 0.8f));
    }

    if (m_bombSpawning) {
        m_debugDraw.DrawPoint(m_bombSpawnPoint, 4.0f, b2Color(0.0f, 0.0f, 1.0f));
        m_debugDraw.DrawSegment(m_mouseWorld, m_bombSpawnPoint, b2Color(0.8f, 0.8f, 0.8f));
    }

    if (settings->drawContactPoints) {
        const float normalLength = 0.3f;
        for (int32 i = 0; i < m_pointCount; ++i) {
            const ContactPoint& point = m_points[i];
            // New points are drawn large and green, persisting ones smaller and blue.
            if (point.state == b2_addState) {
                m_debugDraw.DrawPoint(point.position, 10.0f, b2Color(0.3f, 0.95f, 0.3f));
            } else if (point.state == b2_persistState) {
                m_debugDraw.DrawPoint(point.position, 5.0f, b2Color(0.3f, 0.3f, 0.95f));
            }
            if (settings->drawContactNormals == 1) {
                const b2Vec2 p1 = point.position;
                const b2Vec2 p2 = p1 + normalLength * point.normal;
                m_debugDraw.DrawSegment(p1, p2, b2Color(0.9f, 0.9f, 0.9f));
            }
        }
    }
}

void Test::Keyboard(unsigned char) {}

void Test::KeyboardUp(unsigned char) {}

void Test::JointDestroyed(b2Joint*) {}

// The first box replaces `*bounds`, whose earlier content is never read, so callers may pass it
// uninitialised with `*found` false.
void IncludeInBounds(const b2AABB& box, b2AABB* bounds, bool* found) {
    if (*found) {
        bounds->Combine(box);
    } else {
        *bounds = box;
        *found = true;
    }
}

// Returns false and leaves `*bounds` untouched when no fixture has a finite box. Each child is
// measured separately because a chain shape has one per edge.
bool Test::ShownBounds(b2AABB* bounds) const {
    bool found = false;
    for (const b2Body* body = m_world->GetBodyList(); body != nullptr; body = body->GetNext()) {
        for (const b2Fixture* fixture : physics::Fixtures(body)) {
            const b2Shape* shape = fixture->GetShape();
            for (int32 child = 0; child < shape->GetChildCount(); ++child) {
                b2AABB box;
                shape->ComputeAABB(&box, body->GetTransform(), child);
                // One infinite or NaN box would spoil the union for the whole scene, so it is left
                // out.
                if (physics::IsFinite(box.lowerBound) && physics::IsFinite(box.upperBound)) {
                    IncludeInBounds(box, bounds, &found);
                }
            }
        }
    }
    return found;
}

void Test::MouseDown(const b2Vec2& p) {
    m_mouseWorld = p;

    // Only one drag at a time: a second joint would overwrite the pointer MouseUp needs to destroy
    // the first.
    if (m_mouseJoint != nullptr) {
        return;
    }

    const b2Vec2 d(k_pickHalfExtent, k_pickHalfExtent);
    b2AABB aabb;
    aabb.lowerBound = p - d;
    aabb.upperBound = p + d;

    QueryCallback callback(p);
    physics::QueryAABB(m_world, &callback, aabb);
    if (callback.m_hitFixture == nullptr) {
        return;
    }

    b2Body* body = callback.m_hitFixture->GetBody();
    physics::MouseJointDef md;
    md.bodyA = m_groundBody;
    md.bodyB = body;
    md.target = p;
    md.maxForce = k_pickForcePerMass * body->GetMass();
    // Frequency and damping make the joint a soft spring, so the body trails the mouse with little
    // swinging rather than snapping to it.
    md.frequencyHz = 5.0f;
    md.dampingRatio = 0.7f;
    md.collideConnected = false;
    m_mouseJoint = physics::CreateJoint(m_world, md);
    // Creating a joint does not wake a sleeping body, which would otherwise ignore the pull.
    body->SetAwake(true);
}

void Test::ShiftMouseDown(const b2Vec2& p) {
    m_mouseWorld = p;
    // A shifted press during a drag is ignored, so dragging and aiming a bomb do not overlap from
    // here.
    if (m_mouseJoint != nullptr) {
        return;
    }
    SpawnBomb(p);
}

void Test::MouseUp(const b2Vec2& p) {
    if (m_mouseJoint != nullptr) {
        m_world->DestroyJoint(m_mouseJoint);
        // DestroyJoint does not notify the destruction listener, so the pointer has to be cleared
        // here.
        m_mouseJoint = nullptr;
    }
    if (m_bombSpawning) {
        CompleteBombSpawn(p);
    }
}

void Test::MouseMove(const b2Vec2& p) {
    m_mouseWorld = p;
    // A position that is not finite leaves the joint at its last target, keeping bad numbers out
    // of the solver.
    if (m_mouseJoint != nullptr && physics::IsFinite(p)) {
        m_mouseJoint->SetTarget(p);
    }
}

// Only notes the start of the aim; the bomb's body is created on release, in CompleteBombSpawn.
void Test::SpawnBomb(const b2Vec2& p) {
    m_bombSpawnPoint = p;
    m_bombSpawning = true;
}

void Test::CompleteBombSpawn(const b2Vec2& p) {
    if (!m_bombSpawning) {
        return;
    }
    const float multiplier = 30.0f;
    // Works like a slingshot, launching away from the pull: pressed at (0, 10) and released at
    // (-1, 9), the bomb gets (1, 1) * 30 = (30, 30).
    b2Vec2 velocity = m_bombSpawnPoint - p;
    velocity *= multiplier;
    LaunchBomb(m_bombSpawnPoint, velocity);
    m_bombSpawning = false;
}

void Test::LaunchBomb() {
    const b2Vec2 position(RandomFloat(-15.0f, 15.0f), 30.0f);
    // A negative multiple of the position aims at the origin: from (10, 30) the velocity is (-50,
    // -150). The position comes from the shared generator, so a replay from the same random state
    // gives the same bomb.
    const b2Vec2 velocity = -5.0f * position;
    LaunchBomb(position, velocity);
}

void Test::LaunchBomb(const b2Vec2& position, const b2Vec2& velocity) {
    // At most one bomb exists. If the mouse holds the old one, destroying its body also ends that
    // joint, and SayGoodbye clears m_mouseJoint.
    if (m_bomb != nullptr) {
        m_world->DestroyBody(m_bomb);
        m_bomb = nullptr;
    }

    b2BodyDef bd;
    bd.type = b2_dynamicBody;
    bd.position = position;
    // A bullet gets continuous collision against dynamic bodies too. At speed 60 and 60 Hz the
    // bomb moves 1 unit a step, more than its 0.6 diameter, and could otherwise pass through a
    // thin body.
    bd.bullet = true;
    m_bomb = physics::CreateBody(m_world, bd);
    if (m_bomb == nullptr) {
        return;  // a position the library cannot take
    }
    // With an unusable velocity the bomb is still created, starting at rest.
    if (physics::IsFinite(velocity)) {
        m_bomb->SetLinearVelocity(velocity);
    }

    b2CircleShape circle;
    circle.m_radius = k_bombRadius;

    b2FixtureDef fd;
    fd.shape = &circle;
    fd.density = k_bombDensity;
    fd.restitution = 0.0f;
    physics::CreateFixture(m_bomb, fd);
}
