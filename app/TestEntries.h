// The scene catalogue: every scene with its display name and what makes it. The row order is
// the order of the list box and of the "[" / "]" keys.
#pragma once

#include <functional>
#include <memory>

class Test;

// Makes a new scene, owned by the caller. A row's factory may carry what its scene is built
// from (the world document row holds the document), so that no scene needs state of its own
// outside the scene.
using SceneFactory = std::function<std::unique_ptr<Test>()>;

struct TestEntry {
    TestEntry() = default;
    // A scene class's own Create, which returns a new scene.
    TestEntry(const char* name, Test* (*create)());
    TestEntry(const char* name, SceneFactory create);

    const char* name = nullptr;
    SceneFactory create;  // empty in the terminating row
};

// The catalogue rows followed by a terminating row whose name and create are both null.
extern TestEntry g_testEntries[];

// Number of rows before the first one without a create function (0 if row 0 has none).
int CountTestEntries(const TestEntry* entries);

// The first of those rows called `name` (exactly), or -1.
int FindTestEntry(const TestEntry* entries, const char* name);
