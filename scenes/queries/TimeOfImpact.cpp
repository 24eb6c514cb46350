/*
 * Solves one constant sweep problem anew on every frame. Step hands both polygons and their sweeps
 * to the library, gets back a fraction of the sweep, and blends the moving box's end poses by it
 * to draw the pose at impact. The scene creates no bodies for the boxes, so ShownBounds has to add
 * their extents itself.
 */
#include "scenes/queries/TimeOfImpact.h"

#include "scenes/queries/PolygonDrawing.h"

namespace {

// With the local centre at zero, the swept centre is also the shape's origin, so c0 and c can
// serve directly as transform positions. A zero alpha0 places c0 and a0 at time 0.
b2Sweep MakeSweep(const b2Vec2& c0, const b2Vec2& c, float a0, float a) {
    b2Sweep sweep;
    sweep.localCenter.SetZero();
    sweep.c0 = c0;
    sweep.c = c;
    sweep.a0 = a0;
    sweep.a = a;
    sweep.alpha0 = 0.0f;
    return sweep;
}

// The fixed box stands still; the moving box slides and turns a little.
const b2Sweep k_sweepA = MakeSweep(b2Vec2(24.0f, -60.0f), b2Vec2(24.0f, -60.0f), 2.95f, 2.95f);
// Over the whole sweep the centre moves by about (1.12, -0.83) and the box turns by 0.261 radians,
// about 15 degrees.
const b2Sweep k_sweepB = MakeSweep(b2Vec2(53.474274f, -50.252514f), b2Vec2(54.595478f, -51.083473f),
                                   513.36676f, 513.6278f);

// The polygon drawn at a position and angle.
void DrawPolygonAt(DebugDraw& draw, const b2PolygonShape& polygon, const b2Vec2& position,
                   float angle, const b2Color& color) {
    b2Transform transform;
    transform.Set(position, angle);
    // This function hides the global overload from ordinary lookup; the call finds it through its
    // arguments, whose types are global.
    DrawPolygonAt(draw, polygon, transform, color);
}

}  // namespace

Test* TimeOfImpact::Create() {
    return new TimeOfImpact;
}

TimeOfImpact::TimeOfImpact() {
    m_fixedPolygon.SetAsBox(25.0f, 5.0f);
    m_movingPolygon.SetAsBox(2.5f, 2.5f);
}

void TimeOfImpact::Step(Settings* settings) {
    Test::Step(settings);

    b2TOIInput input;
    input.proxyA.Set(&m_fixedPolygon, 0);
    input.proxyB.Set(&m_movingPolygon, 0);
    input.sweepA = k_sweepA;
    input.sweepB = k_sweepB;
    // The search covers the full sweep, so the resulting t is a fraction from 0 to 1.
    input.tMax = 1.0f;
    b2TOIOutput output;
    b2TimeOfImpact(&output, &input);

    DrawStatusLine("toi = %g", static_cast<double>(output.t));
    // Both counters are library globals that keep the maximum over calls, not the figures of this
    // call alone.
    DrawStatusLine("max toi iters = %d, max root iters = %d", b2_toiMaxIters, b2_toiMaxRootIters);

    const float t = output.t;
    // This is the blend the sweep itself uses: t = 0.5 would put the centre near (54.03, -50.67).
    const b2Vec2 positionAtImpact = (1.0f - t) * k_sweepB.c0 + t * k_sweepB.c;
    const float angleAtImpact = (1.0f - t) * k_sweepB.a0 + t * k_sweepB.a;
    DrawPolygonAt(m_debugDraw, m_fixedPolygon, k_sweepA.c0, k_sweepA.a0, b2Color(0.9f, 0.9f, 0.9f));
    DrawPolygonAt(m_debugDraw, m_movingPolygon, k_sweepB.c0, k_sweepB.a0,
                  b2Color(0.5f, 0.9f, 0.5f));
    DrawPolygonAt(m_debugDraw, m_movingPolygon, positionAtImpact, angleAtImpact,
                  b2Color(0.5f, 0.7f, 0.9f));
    DrawPolygonAt(m_debugDraw, m_movingPolygon, k_sweepB.c, k_sweepB.a, b2Color(0.9f, 0.5f, 0.5f));
}

bool TimeOfImpact::ShownBounds(b2AABB* bounds) const {
    // The fixed box, and the moving one at both ends of its sweep; the pose at the impact lies
    // between those.
    const struct {
        const b2PolygonShape& polygon;
        b2Vec2 position;
        float angle;
    } shown[] = {
        {m_fixedPolygon, k_sweepA.c0, k_sweepA.a0},
        {m_movingPolygon, k_sweepB.c0, k_sweepB.a0},
        {m_movingPolygon, k_sweepB.c, k_sweepB.a},
    };
    // The base class's answer seeds the flag that is then handed on with each box.
    bool found = Test::ShownBounds(bounds);
    for (const auto& each : shown) {
        b2Transform transform;
        transform.Set(each.position, each.angle);
        b2AABB box;
        each.polygon.ComputeAABB(&box, transform, 0);
        IncludeInBounds(box, bounds, &found);
    }
    return found;
}
