/*
 * Makes scenes from catalogue rows and finds rows by a linear scan that ends at the first row
 * without a create function.
 */
#include "app/TestEntries.h"

#include "framework/Test.h"

#include <cstring>
#include <utility>

std::unique_ptr<Test> SceneFactory::operator()() const {
    // A plain Create returns a raw pointer, which the unique_ptr owns from here on.
    if (m_create != nullptr) {
        return std::unique_ptr<Test>(m_create());
    }
    return m_make != nullptr ? (*m_make)() : nullptr;
}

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
