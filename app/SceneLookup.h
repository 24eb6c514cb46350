// Finding a catalogue row by the name the user typed.
#pragma once

#include <string>

struct TestEntry;

// The row whose name is exactly `scene`, or, when `scene` is all digits, the row of that
// number. Returns -1 with `error` listing every row when there is none.
int FindScene(const TestEntry* entries, const std::string& scene, std::string* error);

// "  0  Sticky projectiles\n  1  ..." for every row of the catalogue.
std::string ListScenes(const TestEntry* entries);
