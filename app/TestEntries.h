// The scene catalogue: every scene with its display name and the function that makes it.
// The row order is the order of the list box and of the "[" / "]" keys.
#pragma once

class Test;

using TestCreateFcn = Test*();

struct TestEntry {
    const char* name;
    TestCreateFcn* create;  // returns a new scene owned by the caller
};

// The catalogue rows followed by a terminating row whose name and create are both null.
extern TestEntry g_testEntries[];

// Number of rows before the first one without a create function (0 if row 0 has none).
int CountTestEntries(const TestEntry* entries);

// The first of those rows called `name` (exactly), or -1.
int FindTestEntry(const TestEntry* entries, const char* name);
