// A checkpoint of a scene built and stepped in a region (physics/region.h): the region's used
// part, which holds the scene object, its world and everything either allocated, and the
// scenes' random generator, which lives outside. Restoring it gives the scene back bit for
// bit as it was when the checkpoint was taken, at the same address, so the pointer its owner
// keeps stays valid. The scene's drawer keeps nothing in the region (render/DebugDraw.h).
//
// What the owner keeps outside the scene (its settings, the view, the run state, the time
// line's position) is the owner's to save beside the checkpoint.
#pragma once

#include <cstddef>

#include "framework/Random.h"
#include "physics/region.h"

class SceneCheckpoint {
public:
    // Copies the region's used part and the generator's state (the region must not be
    // between two halves of a scene's call: take it between frames).
    void Take(const physics::Region& region);
    // Puts both back into `region`, the one the checkpoint was taken of.
    void Restore(physics::Region* region) const;

    // The bytes the checkpoint holds.
    size_t Bytes() const { return m_region.Bytes() + sizeof(m_random); }

private:
    physics::RegionCheckpoint m_region;
    RandomState m_random{};
};
