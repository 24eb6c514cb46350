// Which joints get the layer's solve, and the spring settings of the soft ones.
#include <cstdlib>
#include <mutex>
#include <type_traits>
#include <unordered_map>

#include "physics/joints/solve.h"
#include "physics/region.h"

namespace physics::solve {

b2Joint* AdoptRevolute(b2RevoluteJoint* built);
b2Joint* AdoptPrismatic(b2PrismaticJoint* built);
b2Joint* AdoptDistance(b2DistanceJoint* built);
b2Joint* AdoptWheel(b2WheelJoint* built);
b2Joint* AdoptWeld(b2WeldJoint* built);
b2Joint* AdoptMouse(b2MouseJoint* built);
bool IsAdoptedRevolute(const b2Joint* joint);
bool IsAdoptedPrismatic(const b2Joint* joint);
bool IsAdoptedDistance(const b2Joint* joint);
bool IsAdoptedSoft(const b2Joint* joint);

namespace {

// The frequency and damping ratio of every soft joint the layer solves, by joint address.
// The library keeps no such members; an entry is written when its joint is adopted (so an
// address reused by a later joint never sees an old entry) and removed by the joint's
// destructor, which the library's DestroyJoint and DestroyBody run. A world's destructor
// frees its joints' storage without running their destructors: the entries of a world
// deleted whole stay until their addresses are adopted again (the allocator reuses freed
// memory, so they do not pile up world after world). A joint inside a region has its entry in
// that region's own table, so that a checkpoint of the region holds it.
struct SpringTable {
    std::mutex mutex;
    std::unordered_map<const b2Joint*, Spring> settings;
};

// The library's class in place of the layer's, from a copy of the joint: the layer's class
// was checked against `Library` when it was put there (ReplaceInPlace).
template <typename Library>
b2Joint* Restore(b2Joint* joint) {
    static_assert(std::has_virtual_destructor_v<Library>);
    auto* adopted = static_cast<Library*>(joint);
    Library copy(*adopted);
    void* storage = static_cast<void*>(adopted);
    adopted->~Library();  // virtual: the layer's destructor runs
    Library* made = new (storage) Library(copy);
    if (!StartsAt(made, storage)) {
        std::abort();
    }
    return made;
}

// The table of `joint`'s setting, and the region its entries are allocated in (nullptr: the
// process's table, allocated outside every region).
SpringTable& Springs(const b2Joint* joint, Region** region) {
    *region = Region::Containing(joint);
    if (*region == nullptr) {
        static SpringTable table;
        return table;
    }
    void*& root = (*region)->Root(RegionRoot::springTable);
    if (root == nullptr) {
        ActiveRegion inside(*region);
        root = new SpringTable;
    }
    return *static_cast<SpringTable*>(root);
}

}  // namespace

b2Joint* Adopt(b2Joint* joint, Spring spring) {
    if (joint == nullptr) {
        return nullptr;
    }
    switch (joint->GetType()) {
        case e_revoluteJoint:
            return AdoptRevolute(static_cast<b2RevoluteJoint*>(joint));
        case e_prismaticJoint:
            return AdoptPrismatic(static_cast<b2PrismaticJoint*>(joint));
        case e_distanceJoint:
            joint = AdoptDistance(static_cast<b2DistanceJoint*>(joint));
            break;
        case e_wheelJoint:
            joint = AdoptWheel(static_cast<b2WheelJoint*>(joint));
            break;
        case e_weldJoint:
            joint = AdoptWeld(static_cast<b2WeldJoint*>(joint));
            break;
        case e_mouseJoint:
            joint = AdoptMouse(static_cast<b2MouseJoint*>(joint));
            break;
        default:
            return joint;
    }
    SetSpringSetting(joint, spring);
    return joint;
}

bool IsAdopted(const b2Joint* joint) {
    return IsAdoptedRevolute(joint) || IsAdoptedPrismatic(joint) || IsAdoptedDistance(joint) ||
           IsAdoptedSoft(joint);
}

b2Joint* RestoreLibrarySolve(b2Joint* joint) {
    if (!IsAdopted(joint)) {
        return joint;
    }
    switch (joint->GetType()) {
        case e_revoluteJoint:
            return Restore<b2RevoluteJoint>(joint);
        case e_prismaticJoint:
            return Restore<b2PrismaticJoint>(joint);
        case e_distanceJoint:
            return Restore<b2DistanceJoint>(joint);
        case e_wheelJoint:
            return Restore<b2WheelJoint>(joint);
        case e_weldJoint:
            return Restore<b2WeldJoint>(joint);
        case e_mouseJoint:
            return Restore<b2MouseJoint>(joint);
        default:
            return joint;
    }
}

Spring SpringSetting(const b2Joint* joint) {
    Region* region = nullptr;
    SpringTable& table = Springs(joint, &region);
    std::lock_guard<std::mutex> lock(table.mutex);
    auto found = table.settings.find(joint);
    return found != table.settings.end() ? found->second : Spring();
}

void SetSpringSetting(const b2Joint* joint, Spring spring) {
    Region* region = nullptr;
    SpringTable& table = Springs(joint, &region);
    ActiveRegion where(region);
    std::lock_guard<std::mutex> lock(table.mutex);
    // Frequency 0 is a rigid joint, whose damping ratio means nothing: it reads back as 0.
    table.settings[joint] = spring.frequencyHz > 0.0f ? spring : Spring();
}

void ForgetSpringSetting(const b2Joint* joint) {
    Region* region = nullptr;
    SpringTable& table = Springs(joint, &region);
    ActiveRegion where(region);
    std::lock_guard<std::mutex> lock(table.mutex);
    table.settings.erase(joint);
}

}  // namespace physics::solve
