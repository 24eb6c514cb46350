// The range of values the reader hands to the physics library.
//
// The library accepts any finite number, but far outside these ranges its step overflows
// (squares of coordinates near 1e19, inverses of subnormal masses) or trips its own
// time-of-impact assertion (fixture coordinates from 1e20). The bounds sit many orders of
// magnitude inside what the library survives and far outside anything a game builds; see
// README.md for the measurements behind them.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>

#include "physics/physics.h"

namespace reader_limits {

constexpr float k_maxCoordinate = 1e6f;  // vertices, local anchors, lengths, axes
// Where bodies are in the world, and what moves with them (a mouse joint's points, a pulley's
// current lengths): as far as the step guard lets a body go.
constexpr float k_maxPosition = physics::k_divergedCoordinate;
constexpr float k_maxSpeed = 1e5f;       // linear and angular velocities, motor speeds
constexpr float k_maxGravity = 1e5f;     // gravity and gravity scale
constexpr float k_maxRatio = 1e3f;       // pulley and gear ratios
constexpr float k_maxForce = 1e15f;      // motor torques and forces, joint force limits
constexpr float k_maxSpring = 1e4f;      // spring frequencies and damping ratios
constexpr float k_minFrequency = 1e-6f;  // a spring frequency is 0 (rigid) or at least this
constexpr float k_maxAngle = 1e7f;       // joint reference angles and angle limits
// A body's angle: as far as the step guard lets a body turn.
constexpr float k_maxBodyAngle = physics::k_divergedAngle;
constexpr float k_minMass = 1e-6f;     // a mass, density or inertia is 0 or at least this
constexpr float k_maxMass = 1e9f;      // masses and densities
constexpr float k_maxInertia = 1e21f;  // rotational inertia about the body origin
constexpr float k_maxMaterial = 1e6f;  // friction and restitution

// A wheel joint uses its axis as given: each solver iteration overshoots by the square of
// its length, so a longer axis than a unit one (and its rounding) diverges.
constexpr float k_maxWheelAxisLength = 1.001f;

// A joint's solver mass grows with the square of its lever arms (from each body's centre of
// mass to the far anchor) over the bodies' rotational inertia; the solver's 3 x 3 solve
// overflows when this product passes about 1e12.
constexpr float k_maxLeverSquaredOverInertia = 1e8f;

// A number as the messages give it: "1e+06", "-0.5".
inline std::string NumberText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// Checks values in turn and keeps the first that breaks its rule, with a message naming the
// field, the rule and the value. Values that are not finite pass: the physics layer refuses
// those with its own message.
class RangeCheck {
public:
    // |value| <= bound.
    RangeCheck& Within(const char* key, float value, float bound) {
        if (Passed() && std::isfinite(value) && std::fabs(value) > bound) {
            FailRange(key, "magnitude above ", bound, value);
        }
        return *this;
    }
    RangeCheck& Within(const char* key, const b2Vec2& value, float bound) {
        Within(key, value.x, bound);
        return Within(key, value.y, bound);
    }
    // 0 <= value <= bound: a magnitude (a force, a torque, a length, a spring's setting).
    RangeCheck& NonNegative(const char* key, float value, float bound) {
        if (Passed() && value < 0.0f) {
            m_reason = Quoted(key) + " is negative (" + NumberText(value) + ")";
        }
        return Within(key, value, bound);
    }
    // 0, or minimum <= |value| <= maximum.
    RangeCheck& ZeroOrBetween(const char* key, float value, float minimum, float maximum) {
        if (Passed() && value != 0.0f && std::fabs(value) < minimum) {
            FailRange(key, "0 or at least ", minimum, value);
        }
        return Within(key, value, maximum);
    }
    // 0, or minimum <= value <= maximum.
    RangeCheck& ZeroOrNonNegativeBetween(const char* key, float value, float minimum,
                                         float maximum) {
        NonNegative(key, value, maximum);
        return ZeroOrBetween(key, value, minimum, maximum);
    }

    // |vector| <= bound.
    RangeCheck& LengthAtMost(const char* key, const b2Vec2& value, float bound) {
        if (Passed() && physics::IsFinite(value) && value.Length() > bound) {
            FailRange(key, "length above ", bound, value.Length());
        }
        return *this;
    }

    // lower <= upper, for a pair of limits.
    RangeCheck& Ordered(const char* lowerKey, float lower, const char* upperKey, float upper) {
        if (Passed() && lower > upper) {
            m_reason = Quoted(lowerKey) + " is above " + Quoted(upperKey) + " (" +
                       NumberText(lower) + " > " + NumberText(upper) + ")";
        }
        return *this;
    }

    // A rule of the caller's own: `reason` when `broken`.
    RangeCheck& Unless(bool broken, const std::string& reason) {
        if (Passed() && broken) {
            m_reason = reason;
        }
        return *this;
    }

    bool Passed() const { return m_reason.empty(); }

    // For the skip message: "\"position\" is out of range (magnitude above 1e+12): 3e+12".
    const std::string& Reason() const { return m_reason; }

private:
    static std::string Quoted(const char* key) { return "\"" + std::string(key) + "\""; }

    void FailRange(const char* key, const char* rule, float limit, float value) {
        m_reason = Quoted(key) + " is out of range (" + rule + NumberText(limit) +
                   "): " + NumberText(value);
    }

    std::string m_reason;
};

}  // namespace reader_limits
