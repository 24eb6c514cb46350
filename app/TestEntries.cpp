// The catalogue rows. A scene's row goes at its place in the program's fixed order (see
// scenes/README.md); the order test in tests/app checks it.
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
