// The scene catalogue: every scene with its display name and what makes it. The row order is
// the order of the list box and of the "[" / "]" keys.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

class Test;

// Makes a new scene, owned by the caller: a scene class's own Create, or a function that
// carries what its scene is built from (the world document row holds the document), so that
// no scene needs state of its own outside the scene. Made from a Create alone, it is a
// constant, so that the catalogue is whole before any code of any file runs.
class SceneFactory {
public:
    using Make = std::function<std::unique_ptr<Test>()>;

    constexpr SceneFactory() = default;
    constexpr SceneFactory(std::nullptr_t) {}
    constexpr SceneFactory(Test* (*create)()) : m_create(create) {}
    template <typename Function,
              typename = std::enable_if_t<std::is_invocable_r_v<std::unique_ptr<Test>, Function>>>
    SceneFactory(Function make) : m_make(std::make_shared<const Make>(std::move(make))) {}

    std::unique_ptr<Test> operator()() const;
    explicit operator bool() const { return m_create != nullptr || m_make != nullptr; }
    friend bool operator==(const SceneFactory& factory, std::nullptr_t) { return !factory; }
    friend bool operator!=(const SceneFactory& factory, std::nullptr_t) { return !!factory; }

private:
    Test* (*m_create)() = nullptr;
    std::shared_ptr<const Make> m_make;
};

struct TestEntry {
    constexpr TestEntry() = default;
    constexpr TestEntry(const char* name, Test* (*create)()) : name(name), create(create) {}
    TestEntry(const char* name, SceneFactory create) : name(name), create(std::move(create)) {}

    const char* name = nullptr;
    SceneFactory create;  // none in the terminating row
};

// The catalogue rows followed by a terminating row whose name and create are both null.
extern TestEntry g_testEntries[];

// Number of rows before the first one without a create function (0 if row 0 has none).
int CountTestEntries(const TestEntry* entries);

// The first of those rows called `name` (exactly), or -1.
int FindTestEntry(const TestEntry* entries, const char* name);
