// Veldrin: the world writer.
#include <cmath>
#include <fstream>
#include <iostream>

#include "serialization/Veldrin.h"

namespace {

// A world point in a body's frame, from the body's current position and angle.
b2Vec2 ToBodyFrame(const b2Body* body, const b2Vec2& point) {
    const b2Vec2& origin = body->GetPosition();
    float angle = body->GetAngle();
    float c = std::cos(angle);
    float s = std::sin(angle);
    float dx = point.x - origin.x;
    float dy = point.y - origin.y;
    return b2Vec2(c * dx + s * dy, c * dy - s * dx);
}

const char* BodyTypeComment(int type) {
    switch (type) {
        case b2_staticBody:
            return "//static";
        case b2_kinematicBody:
            return "//kinematic";
        case b2_dynamicBody:
            return "//dynamic";
        default:
            return nullptr;
    }
}

}  // namespace

Json::Value Veldrin::b2j(b2World* world) {
    return world != nullptr ? writeWorld(world) : Json::Value();
}

Json::Value Veldrin::writeWorld(b2World* world) {
    m_indexOfBody.clear();
    m_indexOfJoint.clear();

    Json::Value worldValue(Json::objectValue);
    vecToJson("gravity", world->GetGravity(), worldValue);
    worldValue["allowSleep"] = world->GetAllowSleeping();
    worldValue["autoClearForces"] = world->GetAutoClearForces();
    worldValue["warmStarting"] = world->GetWarmStarting();
    worldValue["continuousPhysics"] = world->GetContinuousPhysics();
    worldValue["subStepping"] = world->GetSubStepping();

    if (world->GetBodyCount() > 0) {
        Json::Value& bodies = worldValue["body"];
        Json::ArrayIndex bodyIndex = 0;
        for (b2Body* body = world->GetBodyList(); body != nullptr; body = body->GetNext()) {
            m_indexOfBody[body] = static_cast<int32>(bodyIndex);
            bodies[bodyIndex] = b2j(body);
            ++bodyIndex;
        }
    }

    // Gear joints last: they refer to the joints they couple by number.
    if (world->GetJointCount() > 0) {
        Json::Value& joints = worldValue["joint"];
        Json::ArrayIndex jointIndex = 0;
        for (int pass = 0; pass < 2; ++pass) {
            bool gearPass = pass == 1;
            for (b2Joint* joint = world->GetJointList(); joint != nullptr;
                 joint = joint->GetNext()) {
                if ((joint->GetType() == e_gearJoint) != gearPass) {
                    continue;
                }
                joints[jointIndex] = b2j(joint);
                m_indexOfJoint[joint] = static_cast<int32>(jointIndex);
                ++jointIndex;
            }
        }
    }
    return worldValue;
}

Json::Value Veldrin::b2j(b2Body* body) {
    Json::Value bodyValue(Json::objectValue);
    if (body == nullptr) {
        return bodyValue;
    }

    std::string name = getBodyName(body);
    if (!name.empty()) {
        bodyValue["name"] = name;
    }

    int type = body->GetType();
    bodyValue["type"] = type;
    if (const char* comment = BodyTypeComment(type)) {
        bodyValue["type"].setComment(std::string(comment), Json::commentAfterOnSameLine);
    }

    vecToJson("position", body->GetPosition(), bodyValue);
    floatToJson("angle", body->GetAngle(), bodyValue);
    vecToJson("linearVelocity", body->GetLinearVelocity(), bodyValue);
    floatToJson("angularVelocity", body->GetAngularVelocity(), bodyValue);

    if (body->GetLinearDamping() != 0.0f) {
        floatToJson("linearDamping", body->GetLinearDamping(), bodyValue);
    }
    if (body->GetAngularDamping() != 0.0f) {
        floatToJson("angularDamping", body->GetAngularDamping(), bodyValue);
    }
    if (body->GetGravityScale() != 1.0f) {
        floatToJson("gravityScale", body->GetGravityScale(), bodyValue);
    }

    if (body->IsBullet()) {
        bodyValue["bullet"] = true;
    }
    if (!body->IsSleepingAllowed()) {
        bodyValue["allowSleep"] = false;
    }
    // The installed library never flags a static body awake; it was created awake and the
    // flag means nothing for it, so it is recorded as created.
    if (body->IsAwake() || body->GetType() == b2_staticBody) {
        bodyValue["awake"] = true;
    }
    if (!physics::IsActive(body)) {
        bodyValue["active"] = false;
    }
    if (body->IsFixedRotation()) {
        bodyValue["fixedRotation"] = true;
    }

    // The library's mass data holds the inertia about the body origin:
    // (|centre|² · mass) + inertia about the centre, in float arithmetic.
    b2MassData massData;
    body->GetMassData(&massData);
    if (massData.mass != 0.0f) {
        floatToJson("massData-mass", massData.mass, bodyValue);
    }
    if (massData.center.x != 0.0f || massData.center.y != 0.0f) {
        Json::Value center(Json::objectValue);
        floatToJson("x", massData.center.x, center);
        floatToJson("y", massData.center.y, center);
        bodyValue["massData-center"] = std::move(center);
    }
    if (massData.I != 0.0f) {
        floatToJson("massData-I", massData.I, bodyValue);
    }

    // The hidden back side of a two-sided chain or edge belongs to its visible fixture.
    Json::Value* fixtures = nullptr;
    Json::ArrayIndex fixtureIndex = 0;
    for (b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr;
         fixture = fixture->GetNext()) {
        if (physics::IsBackSide(fixture)) {
            continue;
        }
        if (fixtures == nullptr) {
            fixtures = &bodyValue["fixture"];
        }
        (*fixtures)[fixtureIndex++] = b2j(fixture);
    }
    return bodyValue;
}

Json::Value Veldrin::b2j(b2Fixture* fixture) {
    Json::Value fixtureValue(Json::objectValue);
    if (fixture == nullptr) {
        return fixtureValue;
    }

    std::string name = getFixtureName(fixture);
    if (!name.empty()) {
        fixtureValue["name"] = name;
    }

    if (fixture->GetRestitution() != 0.0f) {
        floatToJson("restitution", fixture->GetRestitution(), fixtureValue);
    }
    if (fixture->GetFriction() != 0.0f) {
        floatToJson("friction", fixture->GetFriction(), fixtureValue);
    }
    if (fixture->GetDensity() != 0.0f) {
        floatToJson("density", fixture->GetDensity(), fixtureValue);
    }
    if (fixture->IsSensor()) {
        fixtureValue["sensor"] = true;
    }

    const b2Filter& filter = fixture->GetFilterData();
    if (filter.categoryBits != 0x0001) {
        fixtureValue["filter-categoryBits"] = filter.categoryBits;
    }
    if (filter.maskBits != 0xFFFF) {
        fixtureValue["filter-maskBits"] = filter.maskBits;
    }
    if (filter.groupIndex != 0) {
        fixtureValue["filter-groupIndex"] = filter.groupIndex;
    }

    const b2Shape* shape = fixture->GetShape();
    switch (shape->GetType()) {
        case b2Shape::e_circle: {
            auto* circle = static_cast<const b2CircleShape*>(shape);
            Json::Value shapeValue(Json::objectValue);
            floatToJson("radius", circle->m_radius, shapeValue);
            vecToJson("center", circle->m_p, shapeValue);
            fixtureValue["circle"] = std::move(shapeValue);
            break;
        }
        case b2Shape::e_edge: {
            auto* edge = static_cast<const b2EdgeShape*>(shape);
            physics::EdgeNeighbours neighbours = physics::GetEdgeNeighbours(*edge);
            Json::Value shapeValue(Json::objectValue);
            vecToJson("vertex1", edge->m_vertex1, shapeValue);
            vecToJson("vertex2", edge->m_vertex2, shapeValue);
            if (neighbours.hasVertex0) {
                shapeValue["hasVertex0"] = true;
            }
            if (neighbours.hasVertex3) {
                shapeValue["hasVertex3"] = true;
            }
            if (neighbours.hasVertex0) {
                vecToJson("vertex0", neighbours.vertex0, shapeValue);
            }
            if (neighbours.hasVertex3) {
                vecToJson("vertex3", neighbours.vertex3, shapeValue);
            }
            fixtureValue["edge"] = std::move(shapeValue);
            break;
        }
        case b2Shape::e_polygon: {
            auto* polygon = static_cast<const b2PolygonShape*>(shape);
            Json::Value shapeValue(Json::objectValue);
            for (int32 i = 0; i < polygon->m_count; ++i) {
                vecToJson("vertices", polygon->m_vertices[i], shapeValue, i);
            }
            fixtureValue["polygon"] = std::move(shapeValue);
            break;
        }
        case b2Shape::e_chain: {
            auto* chain = static_cast<const b2ChainShape*>(shape);
            physics::ChainNeighbours neighbours = physics::GetChainNeighbours(*chain);
            Json::Value shapeValue(Json::objectValue);
            for (int32 i = 0; i < chain->m_count; ++i) {
                vecToJson("vertices", chain->m_vertices[i], shapeValue, i);
            }
            if (neighbours.hasPrevVertex) {
                shapeValue["hasPrevVertex"] = true;
            }
            if (neighbours.hasNextVertex) {
                shapeValue["hasNextVertex"] = true;
            }
            if (neighbours.hasPrevVertex) {
                vecToJson("prevVertex", neighbours.prevVertex, shapeValue);
            }
            if (neighbours.hasNextVertex) {
                vecToJson("nextVertex", neighbours.nextVertex, shapeValue);
            }
            fixtureValue["chain"] = std::move(shapeValue);
            break;
        }
        default:
            std::cout << "Unknown shape type : " << static_cast<int>(shape->GetType()) << std::endl;
            break;
    }
    return fixtureValue;
}

Json::Value Veldrin::b2j(b2Joint* joint) {
    Json::Value jointValue(Json::objectValue);
    if (joint == nullptr) {
        return jointValue;
    }

    b2Body* bodyA = joint->GetBodyA();
    b2Body* bodyB = joint->GetBodyB();
    jointValue["bodyA"] = lookupBodyIndex(bodyA);
    jointValue["bodyB"] = lookupBodyIndex(bodyB);
    if (joint->GetCollideConnected()) {
        jointValue["collideConnected"] = true;
    }
    std::string name = getJointName(joint);
    if (!name.empty()) {
        jointValue["name"] = name;
    }

    auto writeLocalAnchors = [&]() {
        vecToJson("anchorA", ToBodyFrame(bodyA, joint->GetAnchorA()), jointValue);
        vecToJson("anchorB", ToBodyFrame(bodyB, joint->GetAnchorB()), jointValue);
    };

    b2JointType type = physics::GetJointType(joint);
    switch (type) {
        case e_revoluteJoint: {
            auto* revolute = static_cast<b2RevoluteJoint*>(joint);
            jointValue["type"] = "revolute";
            writeLocalAnchors();
            floatToJson("refAngle",
                        (bodyB->GetAngle() - bodyA->GetAngle()) - revolute->GetJointAngle(),
                        jointValue);
            floatToJson("jointSpeed", revolute->GetJointSpeed(), jointValue);
            jointValue["enableLimit"] = revolute->IsLimitEnabled();
            floatToJson("lowerLimit", revolute->GetLowerLimit(), jointValue);
            floatToJson("upperLimit", revolute->GetUpperLimit(), jointValue);
            jointValue["enableMotor"] = revolute->IsMotorEnabled();
            floatToJson("motorSpeed", revolute->GetMotorSpeed(), jointValue);
            floatToJson("maxMotorTorque", revolute->GetMaxMotorTorque(), jointValue);
            break;
        }
        case e_prismaticJoint: {
            auto* prismatic = static_cast<b2PrismaticJoint*>(joint);
            jointValue["type"] = "prismatic";
            writeLocalAnchors();
            vecToJson("localAxisA", prismatic->GetLocalAxisA(), jointValue);
            floatToJson("refAngle", prismatic->GetReferenceAngle(), jointValue);
            jointValue["enableLimit"] = prismatic->IsLimitEnabled();
            floatToJson("lowerLimit", prismatic->GetLowerLimit(), jointValue);
            floatToJson("upperLimit", prismatic->GetUpperLimit(), jointValue);
            jointValue["enableMotor"] = prismatic->IsMotorEnabled();
            floatToJson("maxMotorForce", prismatic->GetMaxMotorForce(), jointValue);
            floatToJson("motorSpeed", prismatic->GetMotorSpeed(), jointValue);
            break;
        }
        case e_distanceJoint: {
            auto* distance = static_cast<b2DistanceJoint*>(joint);
            physics::Spring spring = physics::GetSpring(distance);
            jointValue["type"] = "distance";
            writeLocalAnchors();
            floatToJson("length", distance->GetLength(), jointValue);
            floatToJson("frequency", spring.frequencyHz, jointValue);
            floatToJson("dampingRatio", spring.dampingRatio, jointValue);
            break;
        }
        case e_pulleyJoint: {
            auto* pulley = static_cast<b2PulleyJoint*>(joint);
            b2Vec2 groundA = pulley->GetGroundAnchorA();
            b2Vec2 groundB = pulley->GetGroundAnchorB();
            jointValue["type"] = "pulley";
            vecToJson("groundAnchorA", groundA, jointValue);
            vecToJson("groundAnchorB", groundB, jointValue);
            writeLocalAnchors();
            floatToJson("lengthA", (pulley->GetAnchorA() - groundA).Length(), jointValue);
            floatToJson("lengthB", (pulley->GetAnchorB() - groundB).Length(), jointValue);
            floatToJson("ratio", pulley->GetRatio(), jointValue);
            break;
        }
        case e_mouseJoint: {
            auto* mouse = static_cast<b2MouseJoint*>(joint);
            physics::Spring spring = physics::GetSpring(mouse);
            jointValue["type"] = "mouse";
            vecToJson("target", mouse->GetTarget(), jointValue);
            vecToJson("anchorB", mouse->GetAnchorB(), jointValue);
            floatToJson("maxForce", mouse->GetMaxForce(), jointValue);
            floatToJson("frequency", spring.frequencyHz, jointValue);
            floatToJson("dampingRatio", spring.dampingRatio, jointValue);
            break;
        }
        case e_gearJoint: {
            auto* gear = static_cast<b2GearJoint*>(joint);
            jointValue["type"] = "gear";
            jointValue["joint1"] = lookupJointIndex(gear->GetJoint1());
            jointValue["joint2"] = lookupJointIndex(gear->GetJoint2());
            jointValue["ratio"] = static_cast<double>(gear->GetRatio());
            break;
        }
        case e_wheelJoint: {
            auto* wheel = static_cast<b2WheelJoint*>(joint);
            physics::Spring spring = physics::GetSpring(wheel);
            jointValue["type"] = "wheel";
            writeLocalAnchors();
            vecToJson("localAxisA", wheel->GetLocalAxisA(), jointValue);
            jointValue["enableMotor"] = wheel->IsMotorEnabled();
            floatToJson("motorSpeed", wheel->GetMotorSpeed(), jointValue);
            floatToJson("maxMotorTorque", wheel->GetMaxMotorTorque(), jointValue);
            floatToJson("springFrequency", spring.frequencyHz, jointValue);
            floatToJson("springDampingRatio", spring.dampingRatio, jointValue);
            break;
        }
        case e_weldJoint: {
            auto* weld = static_cast<b2WeldJoint*>(joint);
            jointValue["type"] = "weld";
            writeLocalAnchors();
            floatToJson("refAngle", weld->GetReferenceAngle(), jointValue);
            break;
        }
        case e_frictionJoint: {
            auto* friction = static_cast<b2FrictionJoint*>(joint);
            jointValue["type"] = "friction";
            writeLocalAnchors();
            floatToJson("maxForce", friction->GetMaxForce(), jointValue);
            floatToJson("maxTorque", friction->GetMaxTorque(), jointValue);
            break;
        }
        case e_ropeJoint: {
            jointValue["type"] = "rope";
            writeLocalAnchors();
            floatToJson("maxLength", physics::GetRopeMaxLength(joint), jointValue);
            break;
        }
        default:
            std::cout << "Unknown joint type not stored in snapshot : " << static_cast<int>(type)
                      << std::endl;
            break;
    }
    return jointValue;
}

std::string Veldrin::writeToString(b2World* world) {
    if (world == nullptr) {
        return std::string();
    }
    Json::StyledWriter writer;
    return writer.write(writeWorld(world));
}

void Veldrin::writeToFile(b2World* world, const char* filename) {
    if (world == nullptr || filename == nullptr) {
        return;
    }
    std::ofstream file(filename, std::ios::out | std::ios::trunc);
    if (!file.is_open()) {
        std::cout << "Could not open file " << filename << " for writing" << std::endl;
        return;
    }
    Json::StyledStreamWriter writer("   ");
    writer.write(file, writeWorld(world));
}
