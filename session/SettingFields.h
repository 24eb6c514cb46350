// Settings changes by name (--set FIELD=VALUE and the script's "set FIELD VALUE"), checked
// against the limits of framework/SettingsTable.h: a run cannot go where the program cannot.
#pragma once

#include <string>

#include "framework/SettingsTable.h"

namespace session {

// A checked value for one field.
struct SettingChange {
    const SettingField* field = nullptr;
    double number = 0.0;  // Switch, Int, Float
    double x = 0.0;       // Point
    double y = 0.0;
};

// Parses `valueText` for the field called `name`. On failure returns false and says why in
// `error` (unknown field with the list of known ones, or the value the field accepts).
bool ParseSetting(const std::string& name, const std::string& valueText, SettingChange* change,
                  std::string* error);

// Parses "FIELD=VALUE".
bool ParseSettingAssignment(const std::string& text, SettingChange* change, std::string* error);

// Every field with its control's label, the values it takes and its default, one a line.
std::string SettingsListing();

}  // namespace session
