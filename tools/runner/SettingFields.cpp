/*
 * Turns text such as "hz=60" into a checked SettingChange, driven by one static table that gives
 * each field's kind and limits. ParseSettingAssignment splits the text at its '=', and
 * ParseSetting then finds the field and reads the value according to its kind. Both write the
 * caller's change only on success and the error only on failure. A finished change points into the
 * static table rather than owning a copy of the field, so the table must stay unmodified once
 * built.
 */
#include "tools/runner/SettingFields.h"

#include <cmath>
#include <cstdio>

#include "app/ControlPanel.h"
#include "tools/runner/Numbers.h"

namespace runner {

// Built on the first call and handed out as const, so the element pointers that FindField returns
// and SettingChange keeps stay valid. The 0, 0 of the Point row does not bound it; ParseSetting
// applies its own limit to points.
const std::vector<SettingField>& SettingFields() {
    // Limits of the control panel's spinners: a run cannot go where the program cannot.
    static const std::vector<SettingField> fields = {
        {"viewCenter", FieldKind::Point, 0, 0},
        {"hz", FieldKind::Number, k_minHertz, k_maxHertz},
        {"velocityIterations", FieldKind::Integer, k_minVelocityIterations,
         k_maxVelocityIterations},
        {"positionIterations", FieldKind::Integer, k_minPositionIterations,
         k_maxPositionIterations},
        {"drawShapes", FieldKind::Flag, 0, 1},
        {"drawJoints", FieldKind::Flag, 0, 1},
        {"drawAABBs", FieldKind::Flag, 0, 1},
        {"drawPairs", FieldKind::Flag, 0, 1},
        {"drawContactPoints", FieldKind::Flag, 0, 1},
        {"drawContactNormals", FieldKind::Flag, 0, 1},
        {"drawContactForces", FieldKind::Flag, 0, 1},
        {"drawFrictionForces", FieldKind::Flag, 0, 1},
        {"drawCenterOfMasses", FieldKind::Flag, 0, 1},
        {"drawStatistics", FieldKind::Flag, 0, 1},
        {"drawProfile", FieldKind::Flag, 0, 1},
        {"enableWarmStarting", FieldKind::Flag, 0, 1},
        {"enableTimeOfImpact", FieldKind::Flag, 0, 1},
        {"enableSubStepping", FieldKind::Flag, 0, 1},
        {"pause", FieldKind::Flag, 0, 1},
        {"singleStep", FieldKind::Flag, 0, 1},
    };
    return fields;
}

namespace {

// The name must match exactly, upper and lower case included. The result points into the static
// table, so the caller must not free it; null means no such field.
const SettingField* FindField(const std::string& name) {
    for (const SettingField& field : SettingFields()) {
        if (name == field.name) {
            return &field;
        }
    }
    return nullptr;
}

std::string KnownFieldNames() {
    std::string names;
    for (const SettingField& field : SettingFields()) {
        if (!names.empty()) {
            names += ", ";
        }
        names += field.name;
    }
    return names;
}

std::string FormatLimit(double value) {
    char text[32];
    // %g drops trailing zeros, so a limit of 1 reads "1" and not "1.000000".
    std::snprintf(text, sizeof(text), "%g", value);
    return text;
}

}  // namespace

bool ParseSetting(const std::string& name, const std::string& valueText, SettingChange* change,
                  std::string* error) {
    const SettingField* field = FindField(name);
    if (field == nullptr) {
        *error =
            "unknown settings field \"" + name + "\" (known fields: " + KnownFieldNames() + ")";
        return false;
    }
    // Filled in locally and copied to *change at the very end, so that a value that is refused
    // leaves the caller's change as it was.
    SettingChange parsed;
    parsed.field = field;
    const std::string range = FormatLimit(field->min) + " to " + FormatLimit(field->max);
    switch (field->kind) {
        case FieldKind::Flag:
        // A flag is read as an integer too: its table limits 0 and 1 become the bounds given to
        // ParseInt, and just the wording of the error differs.
        case FieldKind::Integer: {
            long long value = 0;
            if (!ParseInt(valueText, static_cast<long long>(field->min),
                          static_cast<long long>(field->max), &value)) {
                *error = std::string(field->name) + " takes " +
                         (field->kind == FieldKind::Flag ? "0 or 1" : "an integer from " + range) +
                         ", not \"" + valueText + "\"";
                return false;
            }
            parsed.number = static_cast<double>(value);
            break;
        }
        case FieldKind::Number: {
            double value = 0.0;
            if (!ParseFloat(valueText, &value) || value < field->min || value > field->max) {
                *error = std::string(field->name) + " takes a number from " + range + ", not \"" +
                         valueText + "\"";
                return false;
            }
            parsed.number = value;
            break;
        }
        case FieldKind::Point: {
            const size_t comma = valueText.find(',');
            double x = 0.0;
            double y = 0.0;
            // Kept well inside float range so that the view stays computable.
            const double limit = 1.0e6;
            // The comma test has to come first. Without a comma, comma + 1 wraps round to 0, and
            // "5" would be read as both x and y. The split is at the first comma, so "1,2,3"
            // leaves "2,3" as the text for y.
            if (comma == std::string::npos || !ParseFloat(valueText.substr(0, comma), &x) ||
                !ParseFloat(valueText.substr(comma + 1), &y) || std::fabs(x) > limit ||
                std::fabs(y) > limit) {
                *error = std::string(field->name) +
                         " takes a world point X,Y (each within +-1e6), not \"" + valueText + "\"";
                return false;
            }
            parsed.x = x;
            parsed.y = y;
            break;
        }
    }
    *change = parsed;
    return true;
}

bool ParseSettingAssignment(const std::string& text, SettingChange* change, std::string* error) {
    const size_t equals = text.find('=');
    if (equals == std::string::npos) {
        *error = "--set needs FIELD=VALUE, not \"" + text + "\"";
        return false;
    }
    // Later '=' signs belong to the value: "hz=60=1" gives the name "hz" and the value "60=1". An
    // empty name, as in "=60", is refused by ParseSetting as an unknown field.
    return ParseSetting(text.substr(0, equals), text.substr(equals + 1), change, error);
}

}  // namespace runner
