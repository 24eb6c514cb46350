// The catalogue keeps the program's fixed row order: the list box and the "[" / "]" keys step
// through the rows in this order, and users know scenes by their place in it. Scenes may be
// missing while the catalogue grows, but those present keep their relative order.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/TestEntries.h"

namespace {

const char* const k_rowOrder[] = {
    "Sticky projectiles",
    "Trajectories",
    "Conveyor belts",
    "Convex Hull",
    "Varying Restitution",
    "Tumbler",
    "Tiles",
    "Dump Shell",
    "Gears",
    "Cantilever",
    "Character Collision",
    "Edge Test",
    "Body Types",
    "Shape Editing",
    "Car",
    "Apply Force",
    "Prismatic",
    "Vertical Stack",
    "SphereStack",
    "Revolute",
    "Pulleys",
    "Polygon Shapes",
    "Web",
    "RopeJoint",
    "One-Sided Platform",
    "Pinball",
    "Bullet Test",
    "Continuous Test",
    "Time of Impact",
    "Ray-Cast",
    "Confined",
    "Pyramid",
    "Theo Jansen's Walker",
    "Edge Shapes",
    "PolyCollision",
    "Bridge",
    "Breakable",
    "Chain",
    "Collision Filtering",
    "Collision Processing",
    "Compound Shapes",
    "Distance Test",
    "Dominos",
    "Dynamic Tree",
    "Sensor Test",
    "Slider Crank",
    "Varying Friction",
    "Add Pair Stress Test",
};

std::vector<std::string> CatalogueNames() {
    std::vector<std::string> names;
    const int count = CountTestEntries(g_testEntries);
    for (int i = 0; i < count; ++i) {
        names.emplace_back(g_testEntries[i].name);
    }
    return names;
}

TEST(CatalogueOrder, RowsFollowTheProgramsOrder) {
    const std::vector<std::string> names = CatalogueNames();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "Sticky projectiles") << "the program starts with row 0";

    // Walk the fixed order once: every catalogue name must be found after the previous one.
    size_t next = 0;
    for (const std::string& name : names) {
        const size_t start = next;
        while (next < std::size(k_rowOrder) && name != k_rowOrder[next]) {
            ++next;
        }
        ASSERT_LT(next, std::size(k_rowOrder))
            << '"' << name << "\" is out of order or not a known scene (searched from \""
            << (start < std::size(k_rowOrder) ? k_rowOrder[start] : "the end") << "\")";
        ++next;
    }
}

TEST(CatalogueOrder, NamesAreUniqueAndEveryRowCreatesAScene) {
    std::set<std::string> seen;
    const int count = CountTestEntries(g_testEntries);
    for (int i = 0; i < count; ++i) {
        EXPECT_TRUE(seen.insert(g_testEntries[i].name).second)
            << "row " << i << " repeats \"" << g_testEntries[i].name << '"';
        EXPECT_NE(g_testEntries[i].create, nullptr);
    }
    EXPECT_EQ(g_testEntries[count].name, nullptr) << "the terminating row has no name";
}

}  // namespace
