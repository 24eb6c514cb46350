#include "app/TestEntries.h"

#include "framework/Test.h"

#include <cstring>
#include <utility>

TestEntry::TestEntry(const char* name, Test* (*create)()) : name(name) {
    if (create != nullptr) {
        this->create = [create]() { return std::unique_ptr<Test>(create()); };
    }
}

TestEntry::TestEntry(const char* name, SceneFactory create)
    : name(name), create(std::move(create)) {}

int CountTestEntries(const TestEntry* entries) {
    int count = 0;
    while (entries[count].create != nullptr) {
        ++count;
    }
    return count;
}

int FindTestEntry(const TestEntry* entries, const char* name) {
    const int count = CountTestEntries(entries);
    for (int row = 0; row < count; ++row) {
        if (entries[row].name != nullptr && std::strcmp(entries[row].name, name) == 0) {
            return row;
        }
    }
    return -1;
}
