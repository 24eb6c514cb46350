// A drawer that keeps the picture of the world's unchanging bodies between frames.
#pragma once

#include <box2d/box2d.h>

namespace physics {

// DrawDebugData gives such a drawer the shapes of the static bodies at the end of the body
// list (the ones drawn last, usually the ground made first) between BeginKeptLayer and
// EndKeptLayer, after every other body's shapes and before the joints, pairs, boxes and
// centres of mass; the drawer may keep them from one frame to the next as long as the calls
// between the two are the same. Static bodies before a moving one in the list are drawn
// with the moving ones, in their place, so the order of the picture is the list's.
class KeepingDraw : public b2Draw {
public:
    virtual void BeginKeptLayer() = 0;
    virtual void EndKeptLayer() = 0;
};

}  // namespace physics
