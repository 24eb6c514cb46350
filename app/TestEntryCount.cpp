#include "app/TestEntries.h"

int CountTestEntries(const TestEntry* entries) {
    int count = 0;
    while (entries[count].create != nullptr) {
        ++count;
    }
    return count;
}
