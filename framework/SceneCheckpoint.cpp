/*
 * Copies the region and the random generator together, so neither is restored alone.
 */
#include "framework/SceneCheckpoint.h"

void SceneCheckpoint::Take(const physics::Region& region) {
    region.Save(&m_region);
    m_random = SaveRandomState();
}

void SceneCheckpoint::Restore(physics::Region* region) const {
    region->Restore(m_region);
    RestoreRandomState(m_random);
}
