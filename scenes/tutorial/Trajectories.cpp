/*
 * Builds a walled room with a launcher wheel, a box for the player, a ball for the computer and a
 * movable cup, and draws where the box would fly. Step works out the launch point and velocity
 * from the wheel's current angle, feeds them to PredictPath and ApexHeight, and draws the results
 * before it hands over to the base class. Both of those rest on TrajectoryPoint, and
 * ComputerLaunchVelocity solves the same formula backwards to find a launch from a wanted apex.
 * The two launched flags tie Keyboard to Step: while a flag is false, Step puts that projectile
 * back at its launch point, and LaunchBox or LaunchBall sets it to let the body fly.
 */
#include "scenes/tutorial/Trajectories.h"

#include <algorithm>
#include <cmath>

#include "scenes/RayCastCallbacks.h"

zentar_Trajectories::zentar_Trajectories() {
    // A closed room.
    b2FixtureDef fixtureDef;
    b2PolygonShape box;
    // The definition holds a pointer to the shape, so each SetAsBox changes what the next
    // CreateFixture call is given. The four walls leave a space from -19 to 19 across and from 1
    // to 39 up, in the ground body's coordinates.
    fixtureDef.shape = &box;
    fixtureDef.friction = 0.2f;
    box.SetAsBox(20.0f, 1.0f, b2Vec2(0.0f, 0.0f), 0.0f);
    physics::CreateFixture(m_groundBody, fixtureDef);
    box.SetAsBox(20.0f, 1.0f, b2Vec2(0.0f, 40.0f), 0.0f);
    physics::CreateFixture(m_groundBody, fixtureDef);
    box.SetAsBox(1.0f, 20.0f, b2Vec2(-20.0f, 20.0f), 0.0f);
    physics::CreateFixture(m_groundBody, fixtureDef);
    box.SetAsBox(1.0f, 20.0f, b2Vec2(20.0f, 20.0f), 0.0f);
    physics::CreateFixture(m_groundBody, fixtureDef);

    // Two ledges.
    fixtureDef.friction = 0.95f;
    box.SetAsBox(1.5f, 0.25f, b2Vec2(3.0f, 35.0f), 0.0f);
    physics::CreateFixture(m_groundBody, fixtureDef);
    box.SetAsBox(1.5f, 0.25f, b2Vec2(13.0f, 30.0f), 0.0f);
    physics::CreateFixture(m_groundBody, fixtureDef);

    // The cup: a V of two triangles, open upwards.
    b2BodyDef bodyDef;
    bodyDef.type = b2_kinematicBody;
    bodyDef.position.Set(11.0f, 22.0f);
    m_computerTarget = physics::CreateBody(m_world, bodyDef);
    // Both halves share the edge from (0, -0.5) to (0, -0.25). The rim lies at local y = 0, so the
    // body's position is the middle of the opening, which is what ComputerLaunchVelocity relies
    // on.
    const b2Vec2 rightHalf[3] = {b2Vec2(0.0f, -0.5f), b2Vec2(0.25f, 0.0f), b2Vec2(0.0f, -0.25f)};
    const b2Vec2 leftHalf[3] = {b2Vec2(0.0f, -0.5f), b2Vec2(-0.25f, 0.0f), b2Vec2(0.0f, -0.25f)};
    b2PolygonShape triangle;
    fixtureDef.shape = &triangle;
    physics::SetPolygon(&triangle, rightHalf, 3);
    physics::CreateFixture(m_computerTarget, fixtureDef);
    physics::SetPolygon(&triangle, leftHalf, 3);
    physics::CreateFixture(m_computerTarget, fixtureDef);

    // The launcher wheel, held at its angle by a motor with speed 0.
    bodyDef.type = b2_dynamicBody;
    bodyDef.position.Set(-15.0f, 5.0f);
    m_launcherWheel = physics::CreateBody(m_world, bodyDef);
    b2CircleShape circle;
    circle.m_radius = 2.0f;
    fixtureDef.shape = &circle;
    // Density and the ledges' friction of 0.95 stay in the definition, so the box and the ball
    // below get them as well.
    fixtureDef.density = 1.0f;
    physics::CreateFixture(m_launcherWheel, fixtureDef);

    b2RevoluteJointDef revoluteDef;
    revoluteDef.bodyA = m_groundBody;
    revoluteDef.bodyB = m_launcherWheel;
    revoluteDef.localAnchorA.Set(-15.0f, 5.0f);
    revoluteDef.localAnchorB.Set(0.0f, 0.0f);
    revoluteDef.enableMotor = true;
    revoluteDef.motorSpeed = 0.0f;
    // The torque limit lets a stronger pull turn the wheel; below it the motor resists the turning
    // and keeps the chosen launch angle.
    revoluteDef.maxMotorTorque = 250.0f;
    physics::CreateJoint(m_world, revoluteDef);

    // The player's box and the computer's ball, placed by Step while held.
    bodyDef.position.Set(0.0f, -5.0f);
    m_playerProjectile = physics::CreateBody(m_world, bodyDef);
    box.SetAsBox(0.5f, 0.5f);
    fixtureDef.shape = &box;
    physics::CreateFixture(m_playerProjectile, fixtureDef);

    m_computerProjectile = physics::CreateBody(m_world, bodyDef);
    circle.m_radius = 0.25f;
    fixtureDef.shape = &circle;
    physics::CreateFixture(m_computerProjectile, fixtureDef);

    // Without gravity a held body does not gain falling speed between the placements in Step. The
    // launch methods set the scale back to 1.
    m_playerProjectile->SetGravityScale(0.0f);
    m_computerProjectile->SetGravityScale(0.0f);
    // This is the cup's starting position, so pressing "m" before the mouse position has changed
    // leaves the cup where it is.
    m_mouseWorld.Set(11.0f, 22.0f);
}

Test* zentar_Trajectories::Create() {
    return new zentar_Trajectories;
}

// The integrator adds gravity to the velocity before it moves the body, so step k moves it by
// stepVelocity + k * stepGravity. Summed over n steps, gravity counts (n * n + n) / 2 times: after
// 2 steps the offset is 2 velocities and 3 gravities. This holds for a gravity scale of 1 and no
// damping. n is a float because ApexHeight passes a step that need not be whole.
b2Vec2 zentar_Trajectories::TrajectoryPoint(const b2Vec2& p0, const b2Vec2& u, float n) const {
    const b2Vec2 stepVelocity = k_predictionStep * u;
    const b2Vec2 stepGravity = k_predictionStep * k_predictionStep * m_world->GetGravity();
    return p0 + n * stepVelocity + 0.5f * (n * n + n) * stepGravity;
}

float zentar_Trajectories::ApexHeight(const b2Vec2& p0, const b2Vec2& u) const {
    // A downward launch is highest at its start.
    if (u.y < 0.0f) {
        return p0.y;
    }
    const float stepVelocityY = k_predictionStep * u.y;
    const float stepGravityY = k_predictionStep * k_predictionStep * m_world->GetGravity().y;
    // The step at which the velocity left for the next step reaches zero; gravity must point down.
    // With gravity -10 and u.y = 10 the ratio is 60, so the apex is step 59, at 4.92 above p0.
    // Step 60 has the same height.
    const float apexStep = -stepVelocityY / stepGravityY - 1.0f;
    return TrajectoryPoint(p0, u, apexStep).y;
}

b2Vec2 zentar_Trajectories::ComputerLaunchVelocity() const {
    const b2Vec2 cup = m_computerTarget->GetPosition();
    const float stepGravityY = k_predictionStep * k_predictionStep * m_world->GetGravity().y;
    // The ball's radius is 0.25, so aiming its centre 0.26 above the rim leaves 0.01 of clearance
    // at the apex.
    const float rise = cup.y + 0.26f - ComputerLaunchPoint().y;

    float velocityY = 0.0f;
    if (rise > 0.0f) {
        // Steps x per second such that the discrete path rises by `rise`.
        const float a = 0.5f / stepGravityY;
        // Putting the apex step -x / g - 1 into the path formula gives a height of -x * x / (2 *
        // g) - x / 2. Setting that equal to `rise` yields a * x * x + b * x + c = 0 with these
        // coefficients.
        const float b = 0.5f;
        const float c = rise;
        const float root = std::sqrt(b * b - 4.0f * a * c);
        const float x1 = (-b - root) / (2.0f * a);
        const float x2 = (-b + root) / (2.0f * a);
        // With gravity downwards a is negative and c positive, so the roots have opposite signs
        // and the upward one is taken. For the cup at (11, 22) and gravity -10, rise is 17.26 and
        // x about 0.311, which makes 18.7 per second. The factor 60 must match k_predictionStep.
        velocityY = (x1 < 0.0f ? x2 : x1) * 60.0f;
    }
    const float stepsToApex = (-velocityY / 60.0f) / stepGravityY - 1.0f;
    const float aimX = cup.x > ComputerLaunchPoint().x ? cup.x - 0.25f : cup.x + 0.25f;
    // The horizontal speed is constant, so the distance is spread evenly over the steps to the
    // apex. In the same example that is -3.75 over about 111 steps, or -2.03 per second.
    const float velocityX = (aimX - ComputerLaunchPoint().x) / stepsToApex * 60.0f;
    return b2Vec2(velocityX, velocityY);
}

zentar_Trajectories::PredictedPath zentar_Trajectories::PredictPath(const b2Vec2& p0,
                                                                    const b2Vec2& u) const {
    PredictedPath path;
    path.vertices.reserve(k_pathPointCount);
    // One callback serves the whole loop, because the loop ends at the first hit and no old hit
    // can be read again.
    TrajectoryRayCastClosestCallback callback(m_playerProjectile);
    b2Vec2 last = p0;
    for (int n = 0; n < k_pathPointCount; ++n) {
        const b2Vec2 p = TrajectoryPoint(p0, u, static_cast<float>(n));
        // The library rejects rays of no length (at the apex of a vertical shot two
        // points can coincide); such a piece cannot hit anything new.
        const b2Vec2 piece = p - last;
        if (n > 0 && physics::IsFinite(p) && piece.LengthSquared() > 0.0f) {
            physics::RayCast(m_world, &callback, last, p);
            if (callback.m_hasHit) {
                // The hit point takes the place of the predicted point, so the path stops at the
                // surface and not behind it.
                path.vertices.push_back(callback.m_hitPoint);
                path.hit = true;
                path.hitPoint = callback.m_hitPoint;
                break;
            }
        }
        path.vertices.push_back(p);
        last = p;
    }
    return path;
}

void zentar_Trajectories::Keyboard(unsigned char key) {
    switch (key) {
        case 'q':
            LaunchBox();
            break;
        case 'w':
            m_playerProjectile->SetGravityScale(0.0f);
            m_playerProjectile->SetAngularVelocity(0.0f);
            // Clearing the flag is what brings the box back: the next Step places it at the wheel
            // again.
            m_playerLaunched = false;
            break;
        case 'a':
            // The speed changes by a factor, so it keeps its sign, and the two keys do not quite
            // cancel: 10 becomes 10.2 with "a" and then 9.996 with "s".
            m_launchSpeed = std::min(m_launchSpeed * 1.02f, k_maxLaunchSpeed);
            break;
        case 's':
            m_launchSpeed *= 0.98f;
            break;
        case 'd':
            LaunchBall();
            break;
        case 'f':
            m_computerProjectile->SetGravityScale(0.0f);
            m_computerProjectile->SetAngularVelocity(0.0f);
            m_computerLaunched = false;
            break;
        case 'm':
            m_computerTarget->SetTransform(m_mouseWorld, 0.0f);
            break;
        default:
            break;
    }
}

void zentar_Trajectories::Step(Settings* settings) {
    // The point is 3 from the wheel's centre; with a wheel radius of 2 and a box half-width of 0.5
    // a gap of 0.5 remains. At angle 0 it is (-12, 5). LaunchBox repeats this point and velocity,
    // and the two must agree or the box will leave the drawn path.
    const b2Vec2 launchPoint = m_launcherWheel->GetWorldPoint(b2Vec2(3.0f, 0.0f));
    const b2Vec2 launchVelocity = m_launcherWheel->GetWorldVector(b2Vec2(m_launchSpeed, 0.0f));
    if (!m_playerLaunched) {
        m_playerProjectile->SetTransform(launchPoint, m_launcherWheel->GetAngle());
    }

    // Dashed path: consecutive vertices pair up as separate lines.
    const PredictedPath path = PredictPath(launchPoint, launchVelocity);
    const b2Color yellow(1.0f, 1.0f, 0.0f);
    // The pieces between pairs are the gaps. With an odd number of vertices the last one has no
    // partner, so the piece that ends at a hit may go undrawn; the point below still marks it.
    for (size_t i = 0; i + 1 < path.vertices.size(); i += 2) {
        m_debugDraw.DrawSegment(path.vertices[i], path.vertices[i + 1], yellow);
    }

    if (path.hit) {
        m_debugDraw.DrawRoundPoint(path.hitPoint, 5.0f, b2Color(0.0f, 1.0f, 1.0f));
    }
    m_debugDraw.DrawRoundPoint(m_playerProjectile->GetPosition(), 5.0f, b2Color(0.0f, 1.0f, 0.0f));

    const float apex = ApexHeight(launchPoint, launchVelocity);
    m_debugDraw.DrawBlendedSegment(b2Vec2(-20.0f, apex), b2Vec2(20.0f, apex),
                                   b2Color(1.0f, 1.0f, 1.0f, 0.5f));

    // The computer's aim, red at the launch point to green at a tenth of the velocity.
    const b2Vec2 aim = ComputerLaunchVelocity();
    const b2Vec2 aimStart = ComputerLaunchPoint();
    const b2Vec2 aimEnd = aimStart + 0.1f * aim;
    m_debugDraw.DrawShadedSegment(aimStart, b2Color(1.0f, 0.0f, 0.0f), aimEnd,
                                  b2Color(0.0f, 1.0f, 0.0f));

    if (!m_computerLaunched) {
        m_computerProjectile->SetTransform(ComputerLaunchPoint(), 0.0f);
    }

    Test::Step(settings);

    DrawStatusLine("Rotate the circle on the left to change launch direction");
    DrawStatusLine("Use a/s to change the launch speed");
    DrawStatusLine("Use q/w to launch and reset the projectile");
    m_textLine += 15;  // an empty line
    DrawStatusLine("Use d/f to launch and reset the computer controlled projectile");
    DrawStatusLine("Hold down m and use the left mouse button to move the computer's target");
}

void zentar_Trajectories::LaunchBox() {
    // A held body can fall asleep, and a sleeping body is not simulated.
    m_playerProjectile->SetAwake(true);
    m_playerProjectile->SetGravityScale(1.0f);
    m_playerProjectile->SetAngularVelocity(0.0f);
    m_playerProjectile->SetTransform(m_launcherWheel->GetWorldPoint(b2Vec2(3.0f, 0.0f)),
                                     m_launcherWheel->GetAngle());
    // This replaces the old velocity, so pressing "q" in mid-flight starts a fresh launch from the
    // wheel.
    m_playerProjectile->SetLinearVelocity(
        m_launcherWheel->GetWorldVector(b2Vec2(m_launchSpeed, 0.0f)));
    m_playerLaunched = true;
}

void zentar_Trajectories::LaunchBall() {
    // The aim is taken once, here; moving the cup afterwards changes the drawn aim but not a ball
    // already in the air.
    const b2Vec2 velocity = ComputerLaunchVelocity();
    m_computerProjectile->SetAwake(true);
    m_computerProjectile->SetGravityScale(1.0f);
    m_computerProjectile->SetAngularVelocity(0.0f);
    m_computerProjectile->SetTransform(ComputerLaunchPoint(), 0.0f);
    m_computerProjectile->SetLinearVelocity(velocity);
    m_computerLaunched = true;
}
