/*
 * Builds one constant table on first use that ties each setting's name to a pointer to its
 * Settings member, its label and its limits, and finds entries by name. The builder functions fill
 * the entries so that exactly one of the three member pointers is set, the one that fits the
 * entry's kind. The table holds no current values: a member pointer has to be applied to a
 * Settings object to read or change one.
 */
#include "framework/SettingsTable.h"

namespace {

// The role is left out of the braces, so the entry takes SettingField's default, Setting; Count
// and Rate rely on the same default.
SettingField Switch(const char* name, const char* label, PanelPlace place,
                    int32 Settings::*member) {
    return {name, label, SettingKind::Switch, place, member, nullptr, nullptr, 0.0, 1.0};
}

SettingField Count(const char* name, const char* label, int32 Settings::*member, int32 min,
                   int32 max) {
    return {name,    label,   SettingKind::Int, PanelPlace::Solver, member,
            nullptr, nullptr, double(min),      double(max)};
}

SettingField Rate(const char* name, const char* label, float Settings::*member, float min,
                  float max) {
    return {name,   label,   SettingKind::Float, PanelPlace::Solver, nullptr,
            member, nullptr, double(min),        double(max)};
}

// One limit serves both signs and both coordinates: 1.0e6 gives [-1000000, 1000000] for x and for
// y. The role must be written out here, since the default would make the view a saved setting.
SettingField ViewPoint(const char* name, b2Vec2 Settings::*member, double limit) {
    return {name,   nullptr, SettingKind::Point,   PanelPlace::None, nullptr, nullptr, member,
            -limit, limit,   SettingRole::RunState};
}

SettingField ClockSwitch(const char* name, int32 Settings::*member) {
    return {name, nullptr, SettingKind::Switch,  PanelPlace::None, member, nullptr, nullptr,
            0.0,  1.0,     SettingRole::RunState};
}

}  // namespace

const std::vector<SettingField>& SettingsTable() {
    // Built once, on the first call, so even a caller that runs during static initialization gets
    // a filled table. The vector is const and never reallocates, which keeps pointers to its
    // entries valid.
    static const std::vector<SettingField> fields = {
        Count("velocityIterations", "Vel Iters", &Settings::velocityIterations, 1, 500),
        Count("positionIterations", "Pos Iters", &Settings::positionIterations, 0, 100),
        // The shell's "Hertz" control holds this one and copies it into hz every frame.
        Rate("hz", "Hertz", &Settings::hz, 5.0f, 200.0f),
        Switch("enableWarmStarting", "Warm Starting", PanelPlace::Solver,
               &Settings::enableWarmStarting),
        Switch("enableTimeOfImpact", "Time of Impact", PanelPlace::Solver,
               &Settings::enableTimeOfImpact),
        Switch("enableSubStepping", "Sub-Stepping", PanelPlace::Solver,
               &Settings::enableSubStepping),
        Switch("drawShapes", "Shapes", PanelPlace::Draw, &Settings::drawShapes),
        Switch("drawJoints", "Joints", PanelPlace::Draw, &Settings::drawJoints),
        Switch("drawAABBs", "AABBs", PanelPlace::Draw, &Settings::drawAABBs),
        Switch("drawPairs", "Pairs", PanelPlace::Draw, &Settings::drawPairs),
        Switch("drawContactPoints", "Contact Points", PanelPlace::Draw,
               &Settings::drawContactPoints),
        Switch("drawContactNormals", "Contact Normals", PanelPlace::Draw,
               &Settings::drawContactNormals),
        Switch("drawContactForces", "Contact Forces", PanelPlace::Draw,
               &Settings::drawContactForces),
        Switch("drawFrictionForces", "Friction Forces", PanelPlace::Draw,
               &Settings::drawFrictionForces),
        Switch("drawCenterOfMasses", "Center of Masses", PanelPlace::Draw,
               &Settings::drawCenterOfMasses),
        Switch("drawStatistics", "Statistics", PanelPlace::Draw, &Settings::drawStatistics),
        Switch("drawProfile", "Profile", PanelPlace::Draw, &Settings::drawProfile),
        // Kept well inside float range so that the view stays computable.
        ViewPoint("viewCenter", &Settings::viewCenter, 1.0e6),
        // Set by the "Pause" and "Single Step" buttons and the "p" key.
        ClockSwitch("pause", &Settings::pause),
        ClockSwitch("singleStep", &Settings::singleStep),
        // A step that takes longer than this many milliseconds stops stepping.
        {"stepBudgetMs", nullptr, SettingKind::Float, PanelPlace::None, nullptr,
         &Settings::stepBudgetMs, nullptr, 1.0, 3600000.0},
    };
    return fields;
}

const SettingField* FindSettingField(const std::string& name) {
    for (const SettingField& field : SettingsTable()) {
        // The std::string on the left makes this compare characters, not addresses; the match is
        // exact and case-sensitive.
        if (name == field.name) {
            return &field;
        }
    }
    return nullptr;
}
