/*
 * Simulates arrows that leave a wheel, are turned by drag and stick into what they hit. Before
 * each world step the scene pins the loaded arrow to the wheel, applies drag to the fired ones and
 * sets the lift's velocity. During the step PostSolve only records hits; afterwards each recorded
 * hit becomes a weld or a fixture. That split is needed because Box2D locks the world during its
 * callbacks, when bodies and joints cannot be created or destroyed. A fixture's user data, a
 * pointer to a hardness value, marks it as a target.
 */
#include "scenes/tutorial/StickyProjectiles.h"

#include <algorithm>
#include <cmath>
#include <functional>

void StickyProjectilesDebugDraw::DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount,
                                                  const b2Color& color) {
    // An arrow's hull starts at its tip, so vertices 1 and 3 are the two side corners,
    // 0.2 apart; no other polygon of the scene has two such close corners.
    if (m_showArrowGraphic && vertexCount >= 4 && b2Distance(vertices[1], vertices[3]) < 0.25f) {
        DrawArrowGraphic(vertices[1], vertices[3]);
        return;
    }
    DebugDraw::DrawSolidPolygon(vertices, vertexCount, color);
}

// The midpoint of the side corners is the arrow's own origin, so the coordinates below match
// ArrowPoints: tip at x = 0.6, tail at x = -1.4. The argument order matters: side1 = (0, 0.1) and
// side3 = (0, -0.1) give left = (0, 1) and forward = (1, 0), while swapped corners would make the
// graphic point backwards.
void StickyProjectilesDebugDraw::DrawArrowGraphic(const b2Vec2& side1, const b2Vec2& side3) {
    // The graphic's frame: x along the arrow from its centre towards the tip, y to its left.
    const b2Vec2 centre = 0.5f * (side1 + side3);
    b2Vec2 left = side1 - side3;
    left.Normalize();
    const b2Vec2 forward(left.y, -left.x);
    auto at = [&](float x, float y) { return centre + x * forward + y * left; };
    const b2Color red(1.0f, 0.0f, 0.0f);
    const b2Color white(1.0f, 1.0f, 1.0f);
    // shaft, red at the head end fading to white at the tail
    DrawShadedSegment(at(0.2f, 0.0f), red, at(-1.4f, 0.0f), white);
    // head
    DrawShadedSegment(at(0.6f, 0.0f), white, at(0.2f, 0.075f), white);
    DrawShadedSegment(at(0.6f, 0.0f), white, at(0.2f, -0.075f), white);
    DrawShadedSegment(at(0.2f, 0.075f), white, at(0.2f, -0.075f), white);
    // fletching: three white chevrons, then three red ones between them
    auto chevron = [&](float x, const b2Color& colour) {
        // Each arm runs 0.1 back and 0.1 outwards from the chevron's point, so the rearmost
        // chevron ends at x = -1.5, slightly behind the outline's tail.
        DrawShadedSegment(at(x, 0.0f), colour, at(x - 0.1f, 0.1f), colour);
        DrawShadedSegment(at(x, 0.0f), colour, at(x - 0.1f, -0.1f), colour);
    };
    for (float x : {-1.4f, -1.3f, -1.2f}) {
        chevron(x, white);
    }
    for (float x : {-1.35f, -1.25f, -1.15f}) {
        chevron(x, red);
    }
}

// The points run counter-clockwise from the tail. Loaded arrows and embedded ones are both built
// from them, so an arrow keeps its outline when it becomes a fixture.
const b2Vec2* zentar_StickyProjectiles::ArrowPoints() {
    static const b2Vec2 points[k_arrowPointCount] = {b2Vec2(-1.4f, 0.0f), b2Vec2(0.0f, -0.1f),
                                                     b2Vec2(0.6f, 0.0f), b2Vec2(0.0f, 0.1f)};
    return points;
}

zentar_StickyProjectiles::zentar_StickyProjectiles() {
    SetWorldDraw(&m_arrowDraw);

    b2FixtureDef fixtureDef;
    fixtureDef.friction = 0.2f;
    b2PolygonShape box;
    fixtureDef.shape = &box;

    // Floor, ceiling and walls of the room.
    box.SetAsBox(50.0f, 1.0f, b2Vec2(0.0f, 0.0f), 0.0f);
    // The fixture stores the member's address, not its value, so PostSolve reads the current
    // hardness at each hit. The definition is reused below, and its user data stays in force until
    // it is set again: the ceiling shares the floor's hardness.
    physics::SetUserData(fixtureDef, &m_hardnessMedium);
    physics::CreateFixture(m_groundBody, fixtureDef);
    box.SetAsBox(50.0f, 1.0f, b2Vec2(0.0f, 100.0f), 0.0f);
    physics::CreateFixture(m_groundBody, fixtureDef);
    box.SetAsBox(1.0f, 50.0f, b2Vec2(-50.0f, 50.0f), 0.0f);
    physics::SetUserData(fixtureDef, &m_hardnessHigh);
    physics::CreateFixture(m_groundBody, fixtureDef);
    box.SetAsBox(1.0f, 50.0f, b2Vec2(50.0f, 50.0f), 0.0f);
    physics::SetUserData(fixtureDef, &m_hardnessMedium);
    physics::CreateFixture(m_groundBody, fixtureDef);

    // Launcher wheel, held at its angle by a motor with speed 0.
    b2BodyDef bodyDef;
    bodyDef.type = b2_dynamicBody;
    bodyDef.position.Set(-35.0f, 5.0f);
    m_launcherWheel = physics::CreateBody(m_world, bodyDef);
    b2CircleShape circle;
    circle.m_radius = 2.0f;
    fixtureDef.shape = &circle;
    fixtureDef.density = 1.0f;
    // Clears the hardness left over from the right wall; otherwise the wheel would count as a
    // target.
    physics::SetUserData<float>(fixtureDef, nullptr);
    physics::CreateFixture(m_launcherWheel, fixtureDef);

    b2RevoluteJointDef revoluteDef;
    revoluteDef.bodyA = m_groundBody;
    revoluteDef.bodyB = m_launcherWheel;
    revoluteDef.localAnchorA.Set(-35.0f, 5.0f);
    revoluteDef.localAnchorB.Set(0.0f, 0.0f);
    revoluteDef.enableMotor = true;
    revoluteDef.motorSpeed = 0.0f;
    revoluteDef.maxMotorTorque = 250.0f;
    physics::CreateJoint(m_world, revoluteDef);

    // Planks: a tilted static one, two hanging ones and the lift.
    box.SetAsBox(0.5f, 4.0f);
    fixtureDef.shape = &box;
    fixtureDef.density = 2.0f;

    bodyDef.type = b2_staticBody;
    bodyDef.position.Set(0.0f, 5.0f);
    bodyDef.angle = -0.1745329f;
    b2Body* tiltedPlank = physics::CreateBody(m_world, bodyDef);
    physics::SetUserData(fixtureDef, &m_hardnessLow);
    physics::CreateFixture(tiltedPlank, fixtureDef);

    bodyDef.type = b2_dynamicBody;
    // The definition is reused, so the tilt of the static plank must be undone before the upright
    // planks are made.
    bodyDef.angle = 0.0f;
    physics::SetUserData(fixtureDef, &m_hardnessMedium);
    physics::DistanceJointDef hangerDef;
    hangerDef.bodyA = m_groundBody;
    hangerDef.localAnchorB.Set(0.0f, 3.5f);
    hangerDef.length = 1.0f;
    // Zero frequency makes the joint a rigid rod instead of a spring.
    hangerDef.frequencyHz = 0.0f;
    hangerDef.dampingRatio = 0.0f;
    const b2Vec2 hangingPlankPositions[2] = {b2Vec2(15.0f, 20.0f), b2Vec2(25.0f, 40.0f)};
    for (const b2Vec2& position : hangingPlankPositions) {
        bodyDef.position = position;
        b2Body* plank = physics::CreateBody(m_world, bodyDef);
        physics::CreateFixture(plank, fixtureDef);
        hangerDef.bodyB = plank;
        hangerDef.localAnchorA = position + b2Vec2(0.0f, 5.0f);
        physics::CreateJoint(m_world, hangerDef);
    }

    bodyDef.type = b2_kinematicBody;
    bodyDef.position.Set(40.0f, 50.0f);
    m_kinematicPlank = physics::CreateBody(m_world, bodyDef);
    physics::CreateFixture(m_kinematicPlank, fixtureDef);

    // A ball resting on the lift.
    bodyDef.type = b2_dynamicBody;
    // The lift's plank is centred at height 50 and reaches 4 above it, so a ball of radius 0.75
    // touches its top at 54 + 0.75 = 54.75.
    bodyDef.position.Set(40.0f, 54.75f);
    b2Body* ball = physics::CreateBody(m_world, bodyDef);
    circle.m_radius = 0.75f;
    fixtureDef.shape = &circle;
    fixtureDef.density = 10.0f;
    physics::SetUserData(fixtureDef, &m_hardnessLow);
    physics::CreateFixture(ball, fixtureDef);

    loadOneArrow();
}

zentar_StickyProjectiles::~zentar_StickyProjectiles() {
    // The base deletes the world after this scene's members are gone: the world must not be
    // left holding the arrow drawer.
    SetWorldDraw(&m_debugDraw);
}

Test* zentar_StickyProjectiles::Create() {
    return new zentar_StickyProjectiles;
}

void zentar_StickyProjectiles::loadOneArrow() {
    b2BodyDef bodyDef;
    bodyDef.type = b2_dynamicBody;
    // Only a provisional place: Step moves the arrow onto the wheel before the world is next
    // stepped.
    bodyDef.position.Set(0.0f, 5.0f);
    m_loadedArrow = physics::CreateBody(m_world, bodyDef);

    b2PolygonShape arrowShape;
    physics::SetPolygon(&arrowShape, ArrowPoints(), k_arrowPointCount);
    b2FixtureDef fixtureDef;
    fixtureDef.shape = &arrowShape;
    fixtureDef.density = 1.0f;
    fixtureDef.friction = 0.2f;
    physics::CreateFixture(m_loadedArrow, fixtureDef);

    // Firing restores gravity but leaves this damping on, so it also calms the arrow's swinging in
    // flight.
    m_loadedArrow->SetAngularDamping(3.0f);
    m_loadedArrow->SetGravityScale(0.0f);
}

void zentar_StickyProjectiles::Keyboard(unsigned char key) {
    switch (key) {
        case 'q':
            FireLoadedArrow();
            break;
        case 'a':
            m_launchSpeed = std::min(m_launchSpeed * 1.02f, k_maxLaunchSpeed);
            break;
        case 's':
            // Scaling by a factor keeps the speed positive, so an arrow is never launched
            // backwards.
            m_launchSpeed *= 0.98f;
            break;
        case 'm':
            m_stickWithWeld = !m_stickWithWeld;
            break;
        case 'w':
            m_arrowDraw.ShowArrowGraphic(!m_arrowDraw.ShowsArrowGraphic());
            break;
        default:
            break;
    }
}

void zentar_StickyProjectiles::PostSolve(b2Contact* contact, const b2ContactImpulse* impulse) {
    b2Fixture* fixtureA = physics::FixtureA(contact);
    b2Fixture* fixtureB = physics::FixtureB(contact);
    const float* hardnessA = physics::GetUserData<float>(fixtureA);
    const float* hardnessB = physics::GetUserData<float>(fixtureB);
    // Only the first contact point's impulse is compared with the hardness, even when the contact
    // has two points.
    const float normalImpulse = impulse->normalImpulses[0];

    // Circles never stick, and targets ignore circles.
    if (hardnessB != nullptr && fixtureA->GetShape()->GetType() == b2Shape::e_circle) {
        return;
    }
    if (hardnessA != nullptr) {
        if (fixtureB->GetShape()->GetType() == b2Shape::e_circle) {
            return;
        }
        // When both fixtures are targets, A is tried first and the return keeps the pair from
        // being recorded twice. If A holds, B may still take A's body: an impulse of 20 against
        // hardness 100 for A and 5 for B records A's body as the projectile.
        if (normalImpulse > *hardnessA) {
            m_stickyInfos.push_back({fixtureB->GetBody(), fixtureA->GetBody()});
            return;
        }
    }
    if (hardnessB != nullptr && normalImpulse > *hardnessB) {
        m_stickyInfos.push_back({fixtureA->GetBody(), fixtureB->GetBody()});
    }
}

void zentar_StickyProjectiles::Step(Settings* settings) {
    // Placed anew before every step, so the arrow follows the wheel's angle without a joint. At
    // 3.5 from the wheel's centre its tail sits at 3.5 - 1.4 = 2.1, just clear of the wheel's
    // radius of 2.
    m_loadedArrow->SetTransform(m_launcherWheel->GetWorldPoint(b2Vec2(3.5f, 0.0f)),
                                m_launcherWheel->GetAngle());
    ApplyDrag();
    DriveLift();

    Test::Step(settings);

    // Must follow the world step, which fills the records and has unlocked the world by now.
    StickInRecordedProjectiles();

    DrawStatusLine("Use q to fire an arrow");
    DrawStatusLine("Use a/s to change the launch velocity");
    DrawStatusLine("Use m to toggle stick-in mode");
    DrawStatusLine("Use w to toggle arrow draw");
    DrawStatusLine("Current launch velocity: %.1f", m_launchSpeed);
    // Welded arrows still count here; those turned into fixtures have left the list.
    DrawStatusLine("Number of arrows: %d", static_cast<int>(m_firedArrows.size()));
    DrawStatusLine("Current stick-in mode: %s",
                   m_stickWithWeld ? "weld joint" : "create new fixture");
}

void zentar_StickyProjectiles::FireLoadedArrow() {
    b2Body* arrow = m_loadedArrow;
    // The loaded arrow may have fallen asleep on the wheel, and contacts there may have given it a
    // spin, so it is woken and its rotation cleared before launch.
    arrow->SetAwake(true);
    arrow->SetGravityScale(1.0f);
    arrow->SetAngularVelocity(0.0f);
    arrow->SetTransform(m_launcherWheel->GetWorldPoint(b2Vec2(3.0f, 0.0f)),
                        m_launcherWheel->GetAngle());
    arrow->SetLinearVelocity(m_launcherWheel->GetWorldVector(b2Vec2(m_launchSpeed, 0.0f)));
    m_firedArrows.push_back(arrow);
    loadOneArrow();
}

void zentar_StickyProjectiles::ApplyDrag() {
    for (b2Body* arrow : m_firedArrows) {
        if (arrow->GetType() != b2_dynamicBody) {
            continue;
        }
        b2Vec2 direction = arrow->GetLinearVelocity();
        float speed = direction.Length();
        // Avoids dividing by a speed near zero; with the speed set to 0 the drag below is 0 as
        // well.
        if (speed < 1.1920929e-7f) {
            speed = 0.0f;
        } else {
            direction *= 1.0f / speed;
        }
        const b2Vec2 pointing = arrow->GetWorldVector(b2Vec2(1.0f, 0.0f));
        const float dot = b2Dot(direction, pointing);
        // Drag is zero when the arrow flies point first and greatest when it flies tail first. An
        // arrow of mass 0.2 (area 0.2, density 1) flying sideways at 50 has dot = 0 and gets 1 *
        // 2500 * 0.1 * 0.2 = 50; tail first it gets 100.
        const float drag = (1.0f - dot) * speed * speed * 0.1f * arrow->GetMass();
        arrow->SetAwake(true);
        // The tail lies behind the centre of mass, so a force there against the motion also swings
        // the tail back and the tip forward.
        arrow->ApplyForce(-drag * direction, arrow->GetWorldPoint(b2Vec2(-1.4f, 0.0f)), true);
    }
}

void zentar_StickyProjectiles::DriveLift() {
    const b2Vec2 position = m_kinematicPlank->GetPosition();
    // One swing of the target takes about 628 steps. At step 157 the sine is close to 1 and the
    // target height close to 75.
    const float targetHeight = 50.0f + 25.0f * std::sin(0.01f * m_stepCount);
    // The gap to the target is used directly as velocity, so a gap of 25 gives 25 units per second
    // and the lift trails the target instead of jumping to it. Moving by velocity lets the solver
    // carry the ball along, which setting the position would not.
    m_kinematicPlank->SetLinearVelocity(b2Vec2(40.0f - position.x, targetHeight - position.y));
}

void zentar_StickyProjectiles::StickInRecordedProjectiles() {
    // Each projectile once, even if it reached several targets in this step.
    std::sort(m_stickyInfos.begin(), m_stickyInfos.end());
    // StickyInfo compares projectiles only, so sorting puts records of one projectile side by side
    // and one of them survives. Which target that is does not follow the order of the hits.
    m_stickyInfos.erase(std::unique(m_stickyInfos.begin(), m_stickyInfos.end()),
                        m_stickyInfos.end());

    // A body can be the projectile in one record and the target in another. These pointers are
    // only compared, never followed, since their bodies no longer exist.
    std::vector<b2Body*> destroyed;
    auto isDestroyed = [&destroyed](b2Body* body) {
        return std::find(destroyed.begin(), destroyed.end(), body) != destroyed.end();
    };
    for (const StickyInfo& info : m_stickyInfos) {
        b2Body* projectile = info.projectileBody;
        b2Body* target = info.targetBody;
        // A body turned into a fixture earlier in this loop is gone.
        if (isDestroyed(projectile) || isDestroyed(target)) {
            continue;
        }
        if (m_stickWithWeld) {
            WeldAtTip(projectile, target);
        } else if (TurnIntoFixture(projectile, target)) {
            destroyed.push_back(projectile);
        }
    }
    m_stickyInfos.clear();
}

void zentar_StickyProjectiles::WeldAtTip(b2Body* projectile, b2Body* target) {
    const b2Vec2 tip = projectile->GetWorldPoint(b2Vec2(0.6f, 0.0f));
    physics::WeldJointDef weldDef;
    weldDef.bodyA = target;
    weldDef.bodyB = projectile;
    weldDef.localAnchorA = target->GetLocalPoint(tip);
    weldDef.localAnchorB = projectile->GetLocalPoint(tip);
    // Keeps the angle the two bodies have at impact: a target at 0.5 and an arrow at 0.2 give
    // -0.3. With 0 here the joint would twist the arrow to the target's angle.
    weldDef.referenceAngle = projectile->GetAngle() - target->GetAngle();
    weldDef.frequencyHz = 0.0f;
    weldDef.dampingRatio = 0.0f;
    physics::CreateJoint(m_world, weldDef);
}

bool zentar_StickyProjectiles::TurnIntoFixture(b2Body* projectile, b2Body* target) {
    // Only free bodies are consumed: the ground and the lift (which a hard enough
    // contact may name as the projectile) stay in the world.
    if (projectile->GetType() != b2_dynamicBody) {
        return false;
    }
    b2Vec2 points[k_arrowPointCount];
    for (int i = 0; i < k_arrowPointCount; ++i) {
        // Goes from the arrow's frame through the world to the target's. With an upright target at
        // (15, 20) and a level arrow at (14, 21), the tip is at (14.6, 21) in the world and at
        // (-0.4, 1) in the target.
        points[i] = target->GetLocalPoint(projectile->GetWorldPoint(ArrowPoints()[i]));
    }
    b2PolygonShape shape;
    if (!physics::SetPolygon(&shape, points, k_arrowPointCount)) {
        return false;
    }
    // No user data is set, so the embedded arrow is not itself a target for later arrows.
    b2FixtureDef fixtureDef;
    fixtureDef.shape = &shape;
    fixtureDef.density = 1.0f;
    fixtureDef.friction = 0.2f;
    fixtureDef.restitution = 0.0f;
    // The projectile is destroyed only once its replacement exists, so a failure up to here leaves
    // it in the world unchanged.
    if (physics::CreateFixture(target, fixtureDef) == nullptr) {
        return false;
    }

    // The pointer must leave the list before the body is destroyed, because ApplyDrag follows
    // every entry in the next step.
    m_firedArrows.erase(std::remove(m_firedArrows.begin(), m_firedArrows.end(), projectile),
                        m_firedArrows.end());
    const bool wasLoaded = projectile == m_loadedArrow;
    m_world->DestroyBody(projectile);
    // An arrow still on the wheel can be hit and stick too. Step and FireLoadedArrow use
    // m_loadedArrow without a check, so a new one must take its place at once.
    if (wasLoaded) {
        loadOneArrow();
    }
    return true;
}
