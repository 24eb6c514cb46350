// The catalogue rows. A scene's row goes at its place in the program's fixed order (see
// scenes/README.md); the order test in tests/app checks it.
#include "app/TestEntries.h"

#include "scenes/collision/Breakable.h"
#include "scenes/collision/BulletTest.h"
#include "scenes/collision/CharacterCollision.h"
#include "scenes/collision/CollisionFiltering.h"
#include "scenes/collision/CollisionProcessing.h"
#include "scenes/collision/CompoundShapes.h"
#include "scenes/collision/ContinuousTest.h"
#include "scenes/collision/DumpShell.h"
#include "scenes/collision/EdgeTest.h"
#include "scenes/collision/OneSidedPlatform.h"
#include "scenes/collision/SensorTest.h"
#include "scenes/collision/ShapeEditing.h"
#include "scenes/joints/Bridge.h"
#include "scenes/joints/Cantilever.h"
#include "scenes/joints/Car.h"
#include "scenes/joints/Chain.h"
#include "scenes/joints/Dominos.h"
#include "scenes/joints/Gears.h"
#include "scenes/joints/Pinball.h"
#include "scenes/joints/Prismatic.h"
#include "scenes/joints/Pulleys.h"
#include "scenes/joints/Revolute.h"
#include "scenes/joints/RopeJoint.h"
#include "scenes/joints/SliderCrank.h"
#include "scenes/joints/TheoJansen.h"
#include "scenes/joints/Web.h"
#include "scenes/queries/ConvexHull.h"
#include "scenes/queries/DistanceTest.h"
#include "scenes/queries/DynamicTreeTest.h"
#include "scenes/queries/EdgeShapes.h"
#include "scenes/queries/PolyCollision.h"
#include "scenes/queries/PolyShapes.h"
#include "scenes/queries/RayCast.h"
#include "scenes/queries/TimeOfImpact.h"
#include "scenes/stacking/AddPair.h"
#include "scenes/stacking/ApplyForce.h"
#include "scenes/stacking/BodyTypes.h"
#include "scenes/stacking/Confined.h"
#include "scenes/stacking/Pyramid.h"
#include "scenes/stacking/SphereStack.h"
#include "scenes/stacking/Tiles.h"
#include "scenes/stacking/Tumbler.h"
#include "scenes/stacking/VaryingFriction.h"
#include "scenes/stacking/VaryingRestitution.h"
#include "scenes/stacking/VerticalStack.h"
#include "scenes/tutorial/Conveyors.h"
#include "scenes/tutorial/StickyProjectiles.h"
#include "scenes/tutorial/Trajectories.h"

// Pairs each scene's display name with the function that builds it, and a row's position serves as
// its number throughout the shell. Start and RecreateScene call create through the chosen row, and
// the shell deletes the scene it gets. Adding a row shifts the numbers after it: "Tumbler" is row
// 5 and would become 6 if one were put above it, which changes what a scene given by number
// selects. The null row at the end stops CountTestEntries; a null create further up would cut off
// the rows below it. Names should differ, since FindTestEntry returns the first exact match.
TestEntry g_testEntries[] = {
    {"Sticky projectiles", zentar_StickyProjectiles::Create},
    {"Trajectories", zentar_Trajectories::Create},
    {"Conveyor belts", zentar_Conveyors::Create},
    {"Convex Hull", ConvexHull::Create},
    {"Varying Restitution", VaryingRestitution::Create},
    {"Tumbler", Tumbler::Create},
    {"Tiles", Tiles::Create},
    {"Dump Shell", DumpShell::Create},
    {"Gears", Gears::Create},
    {"Cantilever", Cantilever::Create},
    {"Character Collision", CharacterCollision::Create},
    {"Edge Test", EdgeTest::Create},
    {"Body Types", BodyTypes::Create},
    {"Shape Editing", ShapeEditing::Create},
    {"Car", Car::Create},
    {"Apply Force", ApplyForce::Create},
    {"Prismatic", Prismatic::Create},
    {"Vertical Stack", VerticalStack::Create},
    {"SphereStack", SphereStack::Create},
    {"Revolute", Revolute::Create},
    {"Pulleys", Pulleys::Create},
    {"Polygon Shapes", PolyShapes::Create},
    {"Web", Web::Create},
    {"RopeJoint", RopeJoint::Create},
    {"One-Sided Platform", OneSidedPlatform::Create},
    {"Pinball", Pinball::Create},
    {"Bullet Test", BulletTest::Create},
    {"Continuous Test", ContinuousTest::Create},
    {"Time of Impact", TimeOfImpact::Create},
    {"Ray-Cast", RayCast::Create},
    {"Confined", Confined::Create},
    {"Pyramid", Pyramid::Create},
    {"Theo Jansen's Walker", TheoJansen::Create},
    {"Edge Shapes", EdgeShapes::Create},
    {"PolyCollision", PolyCollision::Create},
    {"Bridge", Bridge::Create},
    {"Breakable", Breakable::Create},
    {"Chain", Chain::Create},
    {"Collision Filtering", CollisionFiltering::Create},
    {"Collision Processing", CollisionProcessing::Create},
    {"Compound Shapes", CompoundShapes::Create},
    {"Distance Test", DistanceTest::Create},
    {"Dominos", Dominos::Create},
    {"Dynamic Tree", DynamicTreeTest::Create},
    {"Sensor Test", SensorTest::Create},
    {"Slider Crank", SliderCrank::Create},
    {"Varying Friction", VaryingFriction::Create},
    {"Add Pair Stress Test", AddPair::Create},
    {nullptr, nullptr},
};
