/*
 * Turns setting text into checked changes and describes the settings to the user, with both sides
 * driven by the rows of SettingsTable(). Parsing finds the row by name, reads the value as the
 * row's kind asks and tests it against the row's limits. Error messages and the listing take their
 * wording from the same helper, so the range a user reads comes from the same row. A change is
 * handed out only once it has passed.
 */
#include "session/SettingFields.h"

#include "session/Quoted.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "session/Numbers.h"

namespace session {

namespace {

std::string KnownFieldNames() {
    std::string names;
    for (const SettingField& field : SettingsTable()) {
        if (!names.empty()) {
            names += ", ";
        }
        names += field.name;
    }
    return names;
}

// "%g" keeps six significant digits and drops trailing zeros, so 0.5 gives "0.5" and 1000000 gives
// "1e+06". The result is for reading, not for an exact round trip.
std::string FormatNumber(double value) {
    char text[32];
    std::snprintf(text, sizeof(text), "%g", value);
    return text;
}

// What the field takes, as the messages and the listing say it.
std::string AcceptedValues(const SettingField& field) {
    const std::string range = FormatNumber(field.min) + " to " + FormatNumber(field.max);
    switch (field.kind) {
        case SettingKind::Switch:
            return "0 or 1";
        case SettingKind::Int:
            return "an integer from " + range;
        case SettingKind::Float:
            return "a number from " + range;
        case SettingKind::Point:
            return "a world point X,Y (each within +-" + FormatNumber(field.max) + ")";
    }
    // Reached only if the kind is none of the enumerators handled above.
    return "";
}

// Reads the default out of a freshly constructed Settings through the row's member pointer, so the
// listing needs no second table of defaults. Switch and Int both live in intMember.
std::string DefaultValue(const SettingField& field) {
    const Settings defaults;
    switch (field.kind) {
        case SettingKind::Switch:
        case SettingKind::Int:
            return std::to_string(defaults.*field.intMember);
        case SettingKind::Float:
            return FormatNumber(defaults.*field.floatMember);
        case SettingKind::Point: {
            const b2Vec2 point = defaults.*field.pointMember;
            return FormatNumber(point.x) + "," + FormatNumber(point.y);
        }
    }
    return "";
}

// Text already as wide as `width` comes back unchanged. The comparison must come before the
// subtraction, because size_t would wrap to a huge count for longer text.
std::string PadRight(const std::string& text, size_t width) {
    return text + std::string(width > text.size() ? width - text.size() : 0, ' ');
}

}  // namespace

bool ParseSetting(const std::string& name, const std::string& valueText, SettingChange* change,
                  std::string* error) {
    const SettingField* field = FindSettingField(name);
    if (field == nullptr) {
        *error =
            "unknown settings field " + Quoted(name) + " (known fields: " + KnownFieldNames() + ")";
        return false;
    }
    // Filled in locally so that a failed parse leaves the caller's `change` untouched.
    SettingChange parsed;
    parsed.field = field;
    bool ok = false;
    switch (field->kind) {
        case SettingKind::Switch:
        case SettingKind::Int: {
            long long value = 0;
            ok = ParseInt(valueText, static_cast<long long>(field->min),
                          static_cast<long long>(field->max), &value);
            parsed.number = static_cast<double>(value);
            break;
        }
        case SettingKind::Float:
            ok = ParseFloat(valueText, &parsed.number) && parsed.number >= field->min &&
                 parsed.number <= field->max;
            break;
        case SettingKind::Point: {
            // Splits at the first comma, so "3,-4" gives x 3 and y -4. The smaller, -4, is then
            // held against min and the larger, 3, against max, which covers both coordinates with
            // two comparisons.
            const size_t comma = valueText.find(',');
            ok = comma != std::string::npos && ParseFloat(valueText.substr(0, comma), &parsed.x) &&
                 ParseFloat(valueText.substr(comma + 1), &parsed.y) &&
                 std::min(parsed.x, parsed.y) >= field->min &&
                 std::max(parsed.x, parsed.y) <= field->max;
            break;
        }
    }
    if (!ok) {
        *error = std::string(field->name) + " takes " + AcceptedValues(*field) + ", not " +
                 Quoted(valueText);
        return false;
    }
    *change = parsed;
    return true;
}

bool ParseSettingAssignment(const std::string& text, SettingChange* change, std::string* error) {
    // Only the first '=' splits, so any later one stays in the value text and is left to
    // ParseSetting to judge.
    const size_t equals = text.find('=');
    if (equals == std::string::npos) {
        *error = "expected FIELD=VALUE, not " + Quoted(text);
        return false;
    }
    return ParseSetting(text.substr(0, equals), text.substr(equals + 1), change, error);
}

std::string SettingsListing() {
    // The first pass measures the columns and the second pads to them. Both must use the same "-"
    // for a null label, or the columns would not line up.
    size_t nameWidth = 0;
    size_t labelWidth = 0;
    for (const SettingField& field : SettingsTable()) {
        nameWidth = std::max(nameWidth, std::string(field.name).size());
        labelWidth = std::max(labelWidth, std::string(field.label ? field.label : "-").size());
    }
    std::string listing;
    for (const SettingField& field : SettingsTable()) {
        listing += "  " + PadRight(field.name, nameWidth) + "  " +
                   PadRight(field.label ? field.label : "-", labelWidth) + "  " +
                   AcceptedValues(field) + ", default " + DefaultValue(field) + "\n";
    }
    return listing;
}

}  // namespace session
