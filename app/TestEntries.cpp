#include "app/TestEntries.h"

#include "scenes/tutorial/Conveyors.h"
#include "scenes/tutorial/StickyProjectiles.h"
#include "scenes/tutorial/Trajectories.h"

TestEntry g_testEntries[] = {
    {"Sticky projectiles", zentar_StickyProjectiles::Create},
    {"Trajectories", zentar_Trajectories::Create},
    {"Conveyor belts", zentar_Conveyors::Create},
    {nullptr, nullptr},
};

int CountTestEntries(const TestEntry* entries) {
    int count = 0;
    while (entries[count].create != nullptr) {
        ++count;
    }
    return count;
}
