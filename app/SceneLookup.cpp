/*
 * Finds a catalogue row from a text, by exact name first and then by row number, and lists the
 * scenes in the error when neither fits. Rows start at 0 and are counted by CountTestEntries.
 */
#include "app/SceneLookup.h"

#include <cstdio>

#include "app/TestEntries.h"
#include "session/Numbers.h"
#include "session/Quoted.h"

using session::ParseInt;
using session::Quoted;

std::string ListScenes(const TestEntry* entries) {
    std::string list;
    const int count = CountTestEntries(entries);
    for (int row = 0; row < count; ++row) {
        char line[160];
        std::snprintf(line, sizeof(line), "  %2d  %s\n", row,
                      entries[row].name != nullptr ? entries[row].name : "");
        list += line;
    }
    return list;
}

int FindScene(const TestEntry* entries, const std::string& scene, std::string* error) {
    const int count = CountTestEntries(entries);
    for (int row = 0; row < count; ++row) {
        // Names come first, so a scene called "12" is found before row 12; the first of two equal
        // names wins.
        if (entries[row].name != nullptr && scene == entries[row].name) {
            return row;
        }
    }
    // Digits alone count as a row, so "-1" is reported as an unknown name and not as a row out of
    // range.
    const bool allDigits =
        !scene.empty() && scene.find_first_not_of("0123456789") == std::string::npos;
    long long row = 0;
    if (allDigits && ParseInt(scene, 0, count - 1, &row)) {
        return static_cast<int>(row);
    }
    if (count == 0) {
        *error = "no scene " + Quoted(scene) + ": the catalogue has no scenes";
    } else if (allDigits) {
        *error = "no scene row " + scene + " (rows 0 to " + std::to_string(count - 1) +
                 "); the scenes are:\n" + ListScenes(entries);
    } else {
        *error = "no scene named " + Quoted(scene) + " (names are exact); the scenes are:\n" +
                 ListScenes(entries);
    }
    return -1;
}
