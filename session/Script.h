// A script of inputs for a run: one event a line, "FRAME WHAT [ARGUMENTS]", where an event at
// frame F happens before frame F is stepped (frames count from 1).
//
// The events, what they take and at which frames they may stand are the rows of
// session/EventTable.cpp, which the runner's --help lists.
//
// A script's head, frame 0, is what holds before the first frame: "0 scene NAME" or
// "0 world FILE" names the scene to run when the command line names none, and "0 set FIELD V"
// sets a field first; "0 seed N" is the seed every scene of the run starts its random numbers
// from (the scene seed when the head names none). A key without a name may be given by its code,
// "0x1B".
//
// pause, singlestep and view are the run's state, not settings: older scripts set them as
// "set pause V", "set singleStep V" and "set viewCenter X,Y", which still do the same.
//
// "#" starts a comment that runs to the end of the line; blank lines are ignored.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "session/SettingFields.h"

namespace session {

enum class EventKind {
    Key,         // an ordinary key press, through the shell's Keyboard
    SpecialKey,  // an arrow key, Home or F1, through the shell's KeyboardSpecial
    KeyUp,       // a key release, through the shell's KeyboardUp
    MouseDown,
    ShiftMouseDown,
    MouseMove,
    MouseUp,
    Bomb,
    Set,
    Scene,       // at frame 0 the scene to run; later a switch to it
    World,       // frame 0 only: the scene to run is this world document
    Restart,     // the "Restart" button
    Seed,        // frame 0 only: the scenes' random seed
    Back,        // `amount` steps back
    Timeline,    // to step `amount`
    Speed,       // `speed` steps per displayed frame
    Pause,       // the run paused: `amount` 1, or going on: 0
    SingleStep,  // a single step pending: `amount` 1, or none: 0
    View,        // the view centred on (x, y)
};

// The speeds a run may go at, in the order the panel offers them, with their words.
struct RunSpeed {
    float steps;  // steps of 1/hz per displayed frame
    const char* word;
};
inline constexpr RunSpeed k_runSpeeds[] = {
    {1.0f, "1"}, {0.5f, "1/2"}, {0.25f, "1/4"}, {0.125f, "1/8"}, {2.0f, "2"}, {4.0f, "4"},
};

struct ScriptEvent {
    int frame = 0;
    int line = 0;  // line number in the script, for messages
    EventKind kind = EventKind::Key;
    unsigned char key = 0;  // Key, KeyUp
    int specialKey = 0;     // SpecialKey: freeglut's code
    float x = 0.0f;         // mouse events: world point; View: the view's centre
    float y = 0.0f;
    SettingChange setting;  // Set
    std::string name;       // Scene: the scene's name; World: the document's path
    int amount = 0;      // Back: frames to go back; Timeline: the frame to go to; Pause, SingleStep
    float speed = 1.0f;  // Speed: one of k_runSpeeds
    uint32_t seed = 0;   // Seed
};

// The run-state events "pause V" and "singlestep V", at frame 0.
ScriptEvent PauseEvent(int paused);
ScriptEvent SingleStepEvent(int pending);

// The word of a speed of k_runSpeeds ("1/4"), or null for another value.
const char* RunSpeedWord(float speed);

// Parses a whole script. On a malformed line returns false with `error` naming the line
// ("line 3: ...") and the reason. Events come back ordered by frame, and in file order within
// a frame.
bool ParseScript(const std::string& text, std::vector<ScriptEvent>* events, std::string* error);

// The script line of `event` (no line end), which ParseScript reads back as the same event:
// floats with every digit they need.
std::string FormatScriptEvent(const ScriptEvent& event);

}  // namespace session
