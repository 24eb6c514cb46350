/*
 * Measures and searches the catalogue by walking to its first row without a create function; a row
 * with a function but no name still counts, and the search passes over it.
 */
#include "app/TestEntries.h"

#include <cstring>

int CountTestEntries(const TestEntry* entries) {
    int count = 0;
    // Only a null create ends this walk, so the array must contain one.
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
