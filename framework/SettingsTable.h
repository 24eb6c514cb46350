// Every Settings field once: the name the scene runner and its scripts know it by, the
// control panel's label, the kind of value and its limits. The control panel builds its
// controls from this table and the runner checks and applies its changes with it; the
// defaults are the initial values in Settings itself.
#pragma once

#include <string>
#include <vector>

#include "framework/Settings.h"

enum class SettingKind {
    Switch,  // an int32 holding 0 or 1 (a check box)
    Int,     // an int32 count within [min, max] (an integer spinner)
    Float,   // a float within [min, max] (a float spinner)
    Point,   // a b2Vec2, each coordinate within [min, max]; no control
};

// Where the control panel shows a field's control.
enum class PanelPlace {
    Solver,  // the spinners and check boxes below the scene list
    Draw,    // the check boxes in the "Draw" frame
    None,    // no control of its own (the view, and the flags the buttons and keys set)
};

// A setting is a solver or drawing option: saved between runs, recorded as a change of the
// setting. Run state is where the run's clock is (paused, a single step to take) and where the
// view looks: never saved, and recorded as events of its own.
enum class SettingRole {
    Setting,
    RunState,
};

struct SettingField {
    const char* name;   // the Settings member's name
    const char* label;  // the control's label; null when the field has no control
    SettingKind kind;
    PanelPlace place;
    int32 Settings::*intMember;     // Switch and Int fields
    float Settings::*floatMember;   // Float fields
    b2Vec2 Settings::*pointMember;  // Point fields
    double min;
    double max;
    SettingRole role = SettingRole::Setting;
};

// The fields in the control panel's order, those without a control last.
const std::vector<SettingField>& SettingsTable();

// The field called `name`, or null.
const SettingField* FindSettingField(const std::string& name);
