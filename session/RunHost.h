// What a run's scripted events and settings changes act on, and what a recording of the run
// reads and hears: the program's shell implements both, so that a replayed input takes the
// path a live one takes, in the program and in the runner alike. No window and no scene here:
// mouse positions are world points.
#pragma once

#include <box2d/b2_math.h>

#include <string>

#include "framework/Settings.h"

namespace session {

// What the run's clock holds beside the settings: whether the scene is paused, whether the
// next step is one taken while paused, and where the view is centred. The Settings record has
// the same fields, which the scenes' steps read, but they are not settings: they are never
// saved, and a recording writes them as events of their own (pause, singlestep, view).
struct RunState {
    int32 pause = 0;
    int32 singleStep = 0;
    b2Vec2 viewCenter = Settings().viewCenter;
};

class RunHost {
public:
    virtual ~RunHost() = default;

    // --- Input, routed as the program routes the window's ---
    virtual void Keyboard(unsigned char key) = 0;
    virtual void KeyboardSpecial(int key) = 0;
    virtual void KeyboardUp(unsigned char key) = 0;
    // The left button pressed at a world point (with shift held: aiming a bomb), the pointer
    // moved there with it held, and the button released there.
    virtual void MouseDownAt(const b2Vec2& p, bool shift) = 0;
    virtual void MouseMoveTo(const b2Vec2& p) = 0;
    virtual void MouseUpAt(const b2Vec2& p) = 0;
    virtual void DropBomb() = 0;  // a bomb from above, as the space key drops it
    virtual void Restart() = 0;   // the "Restart" button
    // Switches at once to the catalogue row called `scene`, or numbered so; false when there
    // is none.
    virtual bool SwitchToScene(const std::string& scene) = 0;

    // --- What the run holds ---
    // The settings as their controls hold them: hz is the "Hertz" value, which the next step
    // takes; the run-state fields hold the run state.
    virtual Settings CurrentSettings() const = 0;
    // Takes the settings fields of `settings`; its run-state fields are left alone.
    virtual void SetSettings(const Settings& settings) = 0;
    virtual RunState Run() const = 0;
    virtual void SetRun(const RunState& run) = 0;
};

// Told of every input the shell passes on to the scene or acts on itself, as the scene gets
// it (mouse positions as world points), before it takes effect: what a recording of the run
// needs to play it again.
class InputLog {
public:
    virtual ~InputLog() = default;
    virtual void Key(unsigned char key) = 0;
    virtual void SpecialKey(int key) = 0;  // only the keys the shell acts on
    virtual void KeyUp(unsigned char key) = 0;
    virtual void MouseDown(const b2Vec2& p, bool shift) = 0;
    virtual void MouseMove(const b2Vec2& p) = 0;
    virtual void MouseUp(const b2Vec2& p) = 0;
    virtual void Restart() = 0;  // the "Restart" button
    virtual void Quit() = 0;     // Escape, "Quit", the close button or a stop signal: the end
};

}  // namespace session
