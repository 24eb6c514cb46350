// The Settings fields a run can change by name (--set FIELD=VALUE and the script's
// "set FIELD VALUE"), with the limits the control panel gives them.
#pragma once

#include <string>
#include <vector>

struct Settings;

namespace runner {

enum class FieldKind {
    Flag,     // 0 or 1
    Integer,  // a count within [min, max]
    Number,   // a float within [min, max]
    Point,    // "X,Y"
};

struct SettingField {
    const char* name;  // the Settings member's name
    FieldKind kind;
    double min;
    double max;
};

// Every field, in the order of the Settings record.
const std::vector<SettingField>& SettingFields();

// A checked value for one field.
struct SettingChange {
    const SettingField* field = nullptr;
    double number = 0.0;  // Flag, Integer, Number
    double x = 0.0;       // Point
    double y = 0.0;
};

// Parses `valueText` for the field called `name`. On failure returns false and says why in
// `error` (unknown field with the list of known ones, or the value the field accepts).
bool ParseSetting(const std::string& name, const std::string& valueText, SettingChange* change,
                  std::string* error);

// Parses "FIELD=VALUE".
bool ParseSettingAssignment(const std::string& text, SettingChange* change, std::string* error);

// Writes the change into `settings`; "hz" goes to `settingsHz`, the "Hertz" value that the
// frame loop copies into settings.hz before every step.
void ApplySetting(const SettingChange& change, Settings* settings, float* settingsHz);

}  // namespace runner
