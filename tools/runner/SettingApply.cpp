// Kept apart from the parsing so that only this file needs the framework's Settings record.
#include <cstring>

#include "framework/Test.h"
#include "tools/runner/SettingFields.h"

namespace runner {

namespace {

// Finds the int32 member for a field name and returns its address inside *s, so the caller can
// write through it. Returns null for a name not in the table; viewCenter and hz are left to
// ApplySetting, which stores them as floats.
int32* FlagOrCount(const std::string& name, Settings* s) {
    struct Member {
        const char* name;
        int32 Settings::*member;
    };
    // Pointers to members belong to no particular record, so one static table serves whichever
    // Settings is passed in.
    static const Member members[] = {
        {"velocityIterations", &Settings::velocityIterations},
        {"positionIterations", &Settings::positionIterations},
        {"drawShapes", &Settings::drawShapes},
        {"drawJoints", &Settings::drawJoints},
        {"drawAABBs", &Settings::drawAABBs},
        {"drawPairs", &Settings::drawPairs},
        {"drawContactPoints", &Settings::drawContactPoints},
        {"drawContactNormals", &Settings::drawContactNormals},
        {"drawContactForces", &Settings::drawContactForces},
        {"drawFrictionForces", &Settings::drawFrictionForces},
        {"drawCenterOfMasses", &Settings::drawCenterOfMasses},
        {"drawStatistics", &Settings::drawStatistics},
        {"drawProfile", &Settings::drawProfile},
        {"enableWarmStarting", &Settings::enableWarmStarting},
        {"enableTimeOfImpact", &Settings::enableTimeOfImpact},
        {"enableSubStepping", &Settings::enableSubStepping},
        {"pause", &Settings::pause},
        {"singleStep", &Settings::singleStep},
    };
    for (const Member& m : members) {
        if (name == m.name) {
            return &(s->*m.member);
        }
    }
    return nullptr;
}

}  // namespace

// A change without a field does nothing. viewCenter takes its pair from x and y, while the other
// fields take `number`.
void ApplySetting(const SettingChange& change, Settings* settings, float* settingsHz) {
    if (change.field == nullptr) {
        return;
    }
    const std::string name = change.field->name;
    if (name == "viewCenter") {
        settings->viewCenter.Set(static_cast<float>(change.x), static_cast<float>(change.y));
    } else if (name == "hz") {
        *settingsHz = static_cast<float>(change.number);
        // The rate is held in two places, the caller's settingsHz and the record; both must change
        // together or they would disagree.
        settings->hz = *settingsHz;
    } else if (int32* field = FlagOrCount(name, settings)) {
        *field = static_cast<int32>(change.number);
    }
}

}  // namespace runner
