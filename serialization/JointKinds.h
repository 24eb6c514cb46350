// The joint kinds of the document: for each kind, its fields in one table that both the
// reader (VeldrinReader.cpp) and the writer (VeldrinWriter.cpp) walk.
//
// A field names its key, how the document holds it, the range the reader accepts, where the
// reader puts it in the library's joint definition and what the writer takes from the
// joint. A field that is absent (or of the wrong JSON type) reads as 0, false or the zero
// vector; none is required but the bodies, and a gear's two joints, whose absence or
// misuse skips the joint. The reader applies the ranges in table order and reports the
// first one broken, so the order of a table is the order of its messages. The writer's
// order does not matter: a document's members are written in key order.
//
// Every joint also has "type", "bodyA", "bodyB", "collideConnected" and "name", which the
// reader and writer handle for all kinds alike.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <string>

#include "physics/physics.h"
#include "serialization/ReaderLimits.h"

namespace joint_kinds {

using reader_limits::RangeCheck;

// How a field is held in the document.
enum class Encoding {
    Flag,        // true or false
    Number,      // a float in the instance's float encoding (real or 8-digit hex)
    Real,        // a float written as a JSON real in either encoding
    Vector,      // {"x": ..., "y": ...}, or 0 for the zero vector
    JointIndex,  // the number of another joint of the document
};

// The range a value read must keep, else the joint is skipped with a line naming the field.
enum class Rule {
    Any,           // flags, joint numbers, values only written
    Within,        // magnitude at most `bound` (for a vector, each component)
    NonNegative,   // 0 to `bound`
    Frequency,     // 0 (rigid), or reader_limits::k_minFrequency to `bound`
    LengthAtMost,  // a vector of length at most `bound`
};

struct Range {
    Rule rule;
    float bound;
};
constexpr Range Within(float bound) {
    return {Rule::Within, bound};
}
constexpr Range NonNegative(float bound) {
    return {Rule::NonNegative, bound};
}
constexpr Range Frequency(float bound) {
    return {Rule::Frequency, bound};
}
constexpr Range LengthAtMost(float bound) {
    return {Rule::LengthAtMost, bound};
}
constexpr Range k_anyValue{Rule::Any, 0.0f};

// One field of a kind whose reader fills a `Def` and whose writer reads a `Joint`. Of the
// member pointers and getters, only the ones of the field's encoding are set; a field only
// written has no member, one only read no getter.
template <typename Def, typename Joint>
struct Field {
    const char* key;
    Encoding encoding;
    Range range;
    bool Def::*flag;
    float Def::*number;
    b2Vec2 Def::*vector;
    int Def::*index;  // -1 when the document's value is not an integer
    bool (*writtenFlag)(Joint&);
    float (*writtenNumber)(Joint&);
    b2Vec2 (*writtenVector)(Joint&);
    b2Joint* (*writtenJoint)(Joint&);
    const char* formerKey;  // read in place of `key` when `key` is absent or null
    bool optional = false;  // written only when not 0: absent reads as 0
};

// A joint's anchors in its bodies' frames, as the joint holds them: a world point taken
// back into a body's frame loses digits with the body's distance from the origin.
template <typename Joint>
b2Vec2 LocalAnchorAOf(const Joint& joint) {
    return joint.GetLocalAnchorA();
}
template <typename Joint>
b2Vec2 LocalAnchorBOf(const Joint& joint) {
    return joint.GetLocalAnchorB();
}
inline b2Vec2 LocalAnchorAOf(const b2PulleyJoint& joint) {
    return physics::GetPulleyLocalAnchorA(&joint);
}
inline b2Vec2 LocalAnchorBOf(const b2PulleyJoint& joint) {
    return physics::GetPulleyLocalAnchorB(&joint);
}
// A rope is a distance joint of the layer's.
inline b2Vec2 LocalAnchorAOf(const b2Joint& joint) {
    return static_cast<const b2DistanceJoint&>(joint).GetLocalAnchorA();
}
inline b2Vec2 LocalAnchorBOf(const b2Joint& joint) {
    return static_cast<const b2DistanceJoint&>(joint).GetLocalAnchorB();
}

// A vector the library's normalisation (b2Vec2::Normalize, which a prismatic joint applies
// to the axis it is given) turns into `axis` itself: the unit axis a joint holds, normalised
// once more, may move by an ulp, and the joint then slides along another line. Tried: the
// axis, then its multiples and their neighbours; the axis itself when none is found.
inline b2Vec2 AxisThatNormalizesTo(const b2Vec2& axis) {
    auto normalizesTo = [&axis](b2Vec2 candidate) {
        candidate.Normalize();
        return candidate.x == axis.x && candidate.y == axis.y;
    };
    if (!physics::IsFinite(axis) || normalizesTo(axis)) {
        return axis;
    }
    for (int multiple = 1; multiple <= 64; ++multiple) {
        const float scale = 1.0f + 0.0625f * static_cast<float>(multiple - 1);
        const b2Vec2 base(axis.x * scale, axis.y * scale);
        for (int dx = -2; dx <= 2; ++dx) {
            for (int dy = -2; dy <= 2; ++dy) {
                b2Vec2 candidate = base;
                for (int k = 0; k < std::abs(dx); ++k) {
                    candidate.x = std::nextafter(candidate.x, dx > 0 ? FLT_MAX : -FLT_MAX);
                }
                for (int k = 0; k < std::abs(dy); ++k) {
                    candidate.y = std::nextafter(candidate.y, dy > 0 ? FLT_MAX : -FLT_MAX);
                }
                if (normalizesTo(candidate)) {
                    return candidate;
                }
            }
        }
    }
    return axis;
}

// The ways to write a field of a kind's table.
template <typename Def, typename Joint>
struct FieldsOf {
    using F = Field<Def, Joint>;

    static constexpr F Flag(const char* key, bool Def::*member, bool (*written)(Joint&)) {
        return {key,     Encoding::Flag, k_anyValue, member,  nullptr, nullptr,
                nullptr, written,        nullptr,    nullptr, nullptr, nullptr};
    }
    static constexpr F Number(const char* key, float Def::*member, Range range,
                              float (*written)(Joint&)) {
        return {key,     Encoding::Number, range,   nullptr, member,  nullptr,
                nullptr, nullptr,          written, nullptr, nullptr, nullptr};
    }
    // A number written as a JSON real whatever the float encoding.
    static constexpr F Real(const char* key, float Def::*member, Range range,
                            float (*written)(Joint&)) {
        F field = Number(key, member, range, written);
        field.encoding = Encoding::Real;
        return field;
    }
    // A number the writer gives and the reader does not take.
    static constexpr F WrittenNumber(const char* key, float (*written)(Joint&)) {
        return Number(key, nullptr, k_anyValue, written);
    }
    static constexpr F Vector(const char* key, b2Vec2 Def::*member, Range range,
                              b2Vec2 (*written)(Joint&)) {
        return {key,     Encoding::Vector, range,   nullptr, nullptr, member,
                nullptr, nullptr,          nullptr, written, nullptr, nullptr};
    }
    static constexpr F JointIndex(const char* key, int Def::*member, b2Joint* (*written)(Joint&)) {
        return {key,        Encoding::JointIndex,
                k_anyValue, nullptr,
                nullptr,    nullptr,
                member,     nullptr,
                nullptr,    nullptr,
                written,    nullptr};
    }
    // `field`, written only when its value is not 0, so that a document without it reads
    // as before it was written.
    static constexpr F Optional(F field) {
        field.optional = true;
        return field;
    }
    // `field`, read from `formerKey` when the document has no `field.key`.
    static constexpr F WithFormerKey(F field, const char* formerKey) {
        field.formerKey = formerKey;
        return field;
    }

    // "anchorA" and "anchorB": the anchors in each body's frame.
    static constexpr F LocalAnchorA() {
        return Vector("anchorA", &Def::localAnchorA, Within(reader_limits::k_maxCoordinate),
                      [](Joint& j) { return LocalAnchorAOf(j); });
    }
    static constexpr F LocalAnchorB() {
        return Vector("anchorB", &Def::localAnchorB, Within(reader_limits::k_maxCoordinate),
                      [](Joint& j) { return LocalAnchorBOf(j); });
    }
};

// The lever arms a kind's joint puts on its bodies (see LeverArmsFit in the reader).
struct LeverArms {
    b2Vec2 anchorA;
    b2Vec2 anchorB;
    float scale;
};

// What a kind does beyond its fields; each kind replaces what it needs.
template <typename Def>
struct KindDefaults {
    // Rules over several fields, after each field's own.
    static void MoreRules(const Def&, RangeCheck&) {}
    // A reason to skip the joint before its bodies are looked at, or null.
    static const char* Refusal(const Def&) { return nullptr; }
    static LeverArms Levers(const Def& def, const b2Body*, const b2Body*) {
        return {def.localAnchorA, def.localAnchorB, 1.0f};
    }
    // After the joint was created from `def`.
    static void Created(b2Joint*, const Def&) {}
};

using namespace reader_limits;

// ---------------------------------------------------------------------------------------
// The kinds

struct Revolute : KindDefaults<b2RevoluteJointDef> {
    static constexpr const char* k_name = "revolute";
    static constexpr b2JointType k_type = e_revoluteJoint;
    using Def = b2RevoluteJointDef;
    using Joint = b2RevoluteJoint;
    using F = FieldsOf<Def, Joint>;
    static constexpr Field<Def, Joint> k_fields[] = {
        F::LocalAnchorA(),
        F::LocalAnchorB(),
        F::Number("refAngle", &Def::referenceAngle, Within(k_maxAngle),
                  [](Joint& j) { return j.GetReferenceAngle(); }),
        F::WrittenNumber("jointSpeed", [](Joint& j) { return j.GetJointSpeed(); }),
        F::Flag("enableLimit", &Def::enableLimit, [](Joint& j) { return j.IsLimitEnabled(); }),
        F::Number("lowerLimit", &Def::lowerAngle, Within(k_maxAngle),
                  [](Joint& j) { return j.GetLowerLimit(); }),
        F::Number("upperLimit", &Def::upperAngle, Within(k_maxAngle),
                  [](Joint& j) { return j.GetUpperLimit(); }),
        F::Flag("enableMotor", &Def::enableMotor, [](Joint& j) { return j.IsMotorEnabled(); }),
        F::Number("motorSpeed", &Def::motorSpeed, Within(k_maxSpeed),
                  [](Joint& j) { return j.GetMotorSpeed(); }),
        F::Number("maxMotorTorque", &Def::maxMotorTorque, NonNegative(k_maxForce),
                  [](Joint& j) { return j.GetMaxMotorTorque(); }),
    };
};

struct Prismatic : KindDefaults<b2PrismaticJointDef> {
    static constexpr const char* k_name = "prismatic";
    static constexpr b2JointType k_type = e_prismaticJoint;
    using Def = b2PrismaticJointDef;
    using Joint = b2PrismaticJoint;
    using F = FieldsOf<Def, Joint>;
    static constexpr Field<Def, Joint> k_fields[] = {
        F::LocalAnchorA(),
        F::LocalAnchorB(),
        // "localAxis1" is the axis's key in documents of the format's first versions.
        F::WithFormerKey(
            F::Vector("localAxisA", &Def::localAxisA, Within(k_maxCoordinate),
                      [](Joint& j) { return AxisThatNormalizesTo(j.GetLocalAxisA()); }),
            "localAxis1"),
        F::Number("refAngle", &Def::referenceAngle, Within(k_maxAngle),
                  [](Joint& j) { return j.GetReferenceAngle(); }),
        F::Flag("enableLimit", &Def::enableLimit, [](Joint& j) { return j.IsLimitEnabled(); }),
        F::Number("lowerLimit", &Def::lowerTranslation, Within(k_maxCoordinate),
                  [](Joint& j) { return j.GetLowerLimit(); }),
        F::Number("upperLimit", &Def::upperTranslation, Within(k_maxCoordinate),
                  [](Joint& j) { return j.GetUpperLimit(); }),
        F::Flag("enableMotor", &Def::enableMotor, [](Joint& j) { return j.IsMotorEnabled(); }),
        F::Number("motorSpeed", &Def::motorSpeed, Within(k_maxSpeed),
                  [](Joint& j) { return j.GetMotorSpeed(); }),
        F::Number("maxMotorForce", &Def::maxMotorForce, NonNegative(k_maxForce),
                  [](Joint& j) { return j.GetMaxMotorForce(); }),
    };
    static void MoreRules(const Def& def, RangeCheck& check) {
        check.Ordered("lowerLimit", def.lowerTranslation, "upperLimit", def.upperTranslation);
    }
};

struct Distance : KindDefaults<physics::DistanceJointDef> {
    static constexpr const char* k_name = "distance";
    static constexpr b2JointType k_type = e_distanceJoint;
    using Def = physics::DistanceJointDef;
    using Joint = b2DistanceJoint;
    using F = FieldsOf<Def, Joint>;
    static constexpr Field<Def, Joint> k_fields[] = {
        F::LocalAnchorA(),
        F::LocalAnchorB(),
        F::Number("length", &Def::length, NonNegative(k_maxCoordinate),
                  [](Joint& j) { return j.GetLength(); }),
        F::Number("frequency", &Def::frequencyHz, Frequency(k_maxSpring),
                  [](Joint& j) { return physics::GetSpring(&j).frequencyHz; }),
        F::Number("dampingRatio", &Def::dampingRatio, NonNegative(k_maxSpring),
                  [](Joint& j) { return physics::GetSpring(&j).dampingRatio; }),
    };
};

struct Pulley : KindDefaults<b2PulleyJointDef> {
    static constexpr const char* k_name = "pulley";
    static constexpr b2JointType k_type = e_pulleyJoint;
    using Def = b2PulleyJointDef;
    using Joint = b2PulleyJoint;
    using F = FieldsOf<Def, Joint>;
    static constexpr Field<Def, Joint> k_fields[] = {
        F::LocalAnchorA(),
        F::LocalAnchorB(),
        F::Vector("groundAnchorA", &Def::groundAnchorA, Within(k_maxCoordinate),
                  [](Joint& j) { return j.GetGroundAnchorA(); }),
        F::Vector("groundAnchorB", &Def::groundAnchorB, Within(k_maxCoordinate),
                  [](Joint& j) { return j.GetGroundAnchorB(); }),
        // The current lengths, which move with the bodies.
        F::Number("lengthA", &Def::lengthA, NonNegative(k_maxPosition),
                  [](Joint& j) { return (j.GetAnchorA() - j.GetGroundAnchorA()).Length(); }),
        F::Number("lengthB", &Def::lengthB, NonNegative(k_maxPosition),
                  [](Joint& j) { return (j.GetAnchorB() - j.GetGroundAnchorB()).Length(); }),
        F::Number("ratio", &Def::ratio, Within(k_maxRatio), [](Joint& j) { return j.GetRatio(); }),
    };
    static void MoreRules(const Def& def, RangeCheck& check) {
        check.Unless(physics::IsFinite(def.ratio) && !(def.ratio > b2_epsilon),
                     "\"ratio\" is not above " + NumberText(b2_epsilon) + " (" +
                         NumberText(def.ratio) + ")");
    }
    // The ratio multiplies the pull on body B.
    static LeverArms Levers(const Def& def, const b2Body*, const b2Body*) {
        return {def.localAnchorA, def.localAnchorB, std::fabs(def.ratio)};
    }
};

// Created holding body B at "anchorB" (a world point), then pulled toward "target".
struct MouseRead : physics::MouseJointDef {
    b2Vec2 pulledToward{0.0f, 0.0f};
};
struct Mouse : KindDefaults<MouseRead> {
    static constexpr const char* k_name = "mouse";
    static constexpr b2JointType k_type = e_mouseJoint;
    using Def = MouseRead;
    using Joint = b2MouseJoint;
    using F = FieldsOf<Def, Joint>;
    static constexpr Field<Def, Joint> k_fields[] = {
        F::Vector("anchorB", &Def::target, Within(k_maxPosition),
                  [](Joint& j) { return j.GetAnchorB(); }),
        F::Vector("target", &Def::pulledToward, Within(k_maxPosition),
                  [](Joint& j) { return j.GetTarget(); }),
        F::Number("maxForce", &Def::maxForce, NonNegative(k_maxForce),
                  [](Joint& j) { return j.GetMaxForce(); }),
        F::Number("frequency", &Def::frequencyHz, Frequency(k_maxSpring),
                  [](Joint& j) { return physics::GetSpring(&j).frequencyHz; }),
        F::Number("dampingRatio", &Def::dampingRatio, NonNegative(k_maxSpring),
                  [](Joint& j) { return physics::GetSpring(&j).dampingRatio; }),
    };
    static const char* Refusal(const Def& def) {
        return physics::IsFinite(def.pulledToward) ? nullptr : "\"target\" is not a finite vector";
    }
    static LeverArms Levers(const Def& def, const b2Body* bodyA, const b2Body* bodyB) {
        return {bodyA->GetLocalCenter(), bodyB->GetLocalPoint(def.target), 1.0f};
    }
    static void Created(b2Joint* joint, const Def& def) {
        // Moving the target wakes the body, which the document may have asleep: reading a
        // joint leaves every body as the document has it. (A sleeping body has no velocity
        // to lose.)
        b2Body* pulled = joint->GetBodyB();
        const bool wasAwake = pulled->IsAwake();
        static_cast<b2MouseJoint*>(joint)->SetTarget(def.pulledToward);
        if (!wasAwake) {
            pulled->SetAwake(false);
        }
    }
};

// The two joints a gear couples, by their numbers in the document; the reader finds the
// joints it created for them.
struct GearRead : b2GearJointDef {
    int index1 = 0;
    int index2 = 0;
};
struct Gear : KindDefaults<GearRead> {
    static constexpr const char* k_name = "gear";
    static constexpr b2JointType k_type = e_gearJoint;
    using Def = GearRead;
    using Joint = b2GearJoint;
    using F = FieldsOf<Def, Joint>;
    static constexpr Field<Def, Joint> k_fields[] = {
        F::JointIndex("joint1", &Def::index1, [](Joint& j) { return j.GetJoint1(); }),
        F::JointIndex("joint2", &Def::index2, [](Joint& j) { return j.GetJoint2(); }),
        F::Real("ratio", &Def::ratio, Within(k_maxRatio), [](Joint& j) { return j.GetRatio(); }),
    };
};

struct Wheel : KindDefaults<physics::WheelJointDef> {
    static constexpr const char* k_name = "wheel";
    static constexpr b2JointType k_type = e_wheelJoint;
    using Def = physics::WheelJointDef;
    using Joint = b2WheelJoint;
    using F = FieldsOf<Def, Joint>;
    static constexpr Field<Def, Joint> k_fields[] = {
        F::LocalAnchorA(),
        F::LocalAnchorB(),
        // The joint uses its axis as given, unnormalised.
        F::Vector("localAxisA", &Def::localAxisA, LengthAtMost(k_maxWheelAxisLength),
                  [](Joint& j) { return j.GetLocalAxisA(); }),
        F::Flag("enableMotor", &Def::enableMotor, [](Joint& j) { return j.IsMotorEnabled(); }),
        F::Number("motorSpeed", &Def::motorSpeed, Within(k_maxSpeed),
                  [](Joint& j) { return j.GetMotorSpeed(); }),
        F::Number("maxMotorTorque", &Def::maxMotorTorque, NonNegative(k_maxForce),
                  [](Joint& j) { return j.GetMaxMotorTorque(); }),
        F::Number("springFrequency", &Def::frequencyHz, Frequency(k_maxSpring),
                  [](Joint& j) { return physics::GetSpring(&j).frequencyHz; }),
        F::Number("springDampingRatio", &Def::dampingRatio, NonNegative(k_maxSpring),
                  [](Joint& j) { return physics::GetSpring(&j).dampingRatio; }),
    };
};

struct Weld : KindDefaults<physics::WeldJointDef> {
    static constexpr const char* k_name = "weld";
    static constexpr b2JointType k_type = e_weldJoint;
    using Def = physics::WeldJointDef;
    using Joint = b2WeldJoint;
    using F = FieldsOf<Def, Joint>;
    static constexpr Field<Def, Joint> k_fields[] = {
        F::LocalAnchorA(),
        F::LocalAnchorB(),
        // The weld holds body B at this angle to body A: read as 0, bodies welded at an
        // angle would snap straight after a round trip.
        F::Number("refAngle", &Def::referenceAngle, Within(k_maxAngle),
                  [](Joint& j) { return j.GetReferenceAngle(); }),
        // The angular spring of a soft weld; absent, as in documents written before it was
        // kept, the weld is rigid.
        F::Optional(F::Number("frequency", &Def::frequencyHz, Frequency(k_maxSpring),
                              [](Joint& j) { return physics::GetSpring(&j).frequencyHz; })),
        F::Optional(F::Number("dampingRatio", &Def::dampingRatio, NonNegative(k_maxSpring),
                              [](Joint& j) { return physics::GetSpring(&j).dampingRatio; })),
    };
};

struct Friction : KindDefaults<b2FrictionJointDef> {
    static constexpr const char* k_name = "friction";
    static constexpr b2JointType k_type = e_frictionJoint;
    using Def = b2FrictionJointDef;
    using Joint = b2FrictionJoint;
    using F = FieldsOf<Def, Joint>;
    static constexpr Field<Def, Joint> k_fields[] = {
        F::LocalAnchorA(),
        F::LocalAnchorB(),
        F::Number("maxForce", &Def::maxForce, NonNegative(k_maxForce),
                  [](Joint& j) { return j.GetMaxForce(); }),
        F::Number("maxTorque", &Def::maxTorque, NonNegative(k_maxForce),
                  [](Joint& j) { return j.GetMaxTorque(); }),
    };
};

// The physics layer builds a rope on a library joint of its own and reads it back.
struct Rope : KindDefaults<physics::RopeJointDef> {
    static constexpr const char* k_name = "rope";
    static constexpr b2JointType k_type = e_ropeJoint;
    using Def = physics::RopeJointDef;
    using Joint = b2Joint;
    using F = FieldsOf<Def, Joint>;
    static constexpr Field<Def, Joint> k_fields[] = {
        F::LocalAnchorA(),
        F::LocalAnchorB(),
        F::Number("maxLength", &Def::maxLength, NonNegative(k_maxCoordinate),
                  [](Joint& j) { return physics::GetRopeMaxLength(&j); }),
    };
};

// ---------------------------------------------------------------------------------------
// Finding a kind

template <typename... Kinds>
struct KindList {
    // Calls `visit(Kind{})` for the first kind `matches` and tells whether there was one.
    template <typename Matches, typename Visit>
    static bool VisitFirst(const Matches& matches, Visit&& visit) {
        return ((matches(Kinds{}) && (visit(Kinds{}), true)) || ...);
    }
};
using AllKinds =
    KindList<Revolute, Prismatic, Distance, Pulley, Mouse, Gear, Wheel, Weld, Friction, Rope>;

// `visit(Kind{})` for the kind of that name; false for a name the format does not know.
template <typename Visit>
bool VisitKindNamed(const std::string& name, Visit&& visit) {
    return AllKinds::VisitFirst([&name](auto kind) { return name == decltype(kind)::k_name; },
                                visit);
}

// `visit(Kind{})` for the kind of that library type; false for a type the format does not
// know.
template <typename Visit>
bool VisitKindOfType(b2JointType type, Visit&& visit) {
    return AllKinds::VisitFirst([type](auto kind) { return type == decltype(kind)::k_type; },
                                visit);
}

}  // namespace joint_kinds
