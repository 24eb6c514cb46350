// What the program remembers from one run to the next: the window's size and place, the scene
// that ran and the drawing switches. It lives in a small text file under the user's
// configuration directory, one "NAME VALUE" a line:
//
//   size 640 480
//   position 10 40
//   scene Sticky projectiles
//   drawShapes 1
//
// Every line is optional; "#" starts a comment line. The file is read at start (unless
// --fresh) and written when the program ends.
#pragma once

#include <map>
#include <string>

#include "framework/Settings.h"

// The farthest a remembered window may lie from the screen's top left corner: far enough off
// any screen for a window that was dragged away.
constexpr int k_maxWindowPosition = 100000;

struct RememberedState {
    int width = 0;  // 0: not known
    int height = 0;
    bool hasPosition = false;
    int x = 0;  // the window's frame, from the screen's top left corner
    int y = 0;
    std::string scene;                    // a catalogue name; empty: not known
    std::map<std::string, int> switches;  // drawing switches by Settings field name, 0 or 1

    // The drawing switches held here, written into `settings`; the others are left alone.
    void ApplySwitches(Settings* settings) const;
    // Every drawing switch, as `settings` holds it.
    void TakeSwitches(const Settings& settings);
};

// The file: $XDG_CONFIG_HOME/scenelab/settings, or ~/.config/scenelab/settings when
// XDG_CONFIG_HOME is unset or not an absolute path. Empty when neither can be found.
std::string RememberedStatePath();

// Reads a file's text. Returns false with `error` for text it cannot take (an unknown name, a
// value out of range, a name given twice), and leaves `state` as it was.
bool ParseRememberedState(const std::string& text, RememberedState* state, std::string* error);

// The file's text for `state`, which ParseRememberedState reads back as the same state.
std::string FormatRememberedState(const RememberedState& state);

// Reads the file at `path`. A missing file is no error: returns false with `error` empty. A file
// that cannot be read (not a regular file, such as a FIFO, which is refused without waiting for
// a writer; larger than any the program writes) gives "Could not read file PATH: REASON" with
// `unreadable` set; text it cannot take gives ParseRememberedState's error.
bool LoadRememberedState(const std::string& path, RememberedState* state, std::string* error,
                         bool* unreadable = nullptr);

// Writes the file at `path`, making its directory first, whole or not at all (an earlier file
// stays as it was). False with "Could not write file PATH: REASON" when it cannot.
bool SaveRememberedState(const std::string& path, const RememberedState& state, std::string* error);
