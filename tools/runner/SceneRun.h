// One scene run: the scene of a catalogue row, stepped and drawn frame by frame as the
// program's frame loop does it, with scripted inputs, collected status text, world exports
// and timings.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/CheckpointMemory.h"
#include "framework/Random.h"
#include "session/Script.h"
#include "session/SettingFields.h"
#include "tools/runner/CommandLine.h"
#include "tools/runner/Timings.h"

struct TestEntry;
class b2World;
class Test;

namespace runner {

struct RunRequest {
    const TestEntry* entries = nullptr;
    int row = 0;
    int frames = 600;
    std::vector<session::SettingChange> settings;       // applied before the first frame
    std::vector<session::ScriptEvent> events;           // ordered by frame
    uint32_t randomSeed = k_defaultSceneSeed;           // every scene of the run starts from it
    bool discardDrawing = false;                        // the scene's drawing goes nowhere
    size_t checkpointBytes = k_defaultCheckpointBytes;  // going back's budget (0: none)
    int checkpointSpacing = 0;  // calls between checkpoints near the newest (0: the default)
    int textFrame = 0;          // 0: collect no text
    std::vector<DumpRequest> dumps;
    PictureRequests pictures;
    // Called after every frame with the number of events delivered so far and the running
    // scene; returning false ends the run there.
    std::function<bool(int frame, int eventsDelivered, Test* scene)> afterFrame;
};

struct RunReport {
    std::string sceneName;  // the scene running at the end ("[" / "]" may switch it)
    int row = 0;
    int framesRun = 0;
    bool quit = false;                   // Escape ended the run before the last frame
    std::vector<std::string> textLines;  // status lines of the text frame, in drawing order
    TimingSummary step;                  // world step, from the world's profile
    TimingSummary frame;                 // whole frame: clear, step and drawing, title, swap
    TimingSummary emptyFrame;            // clear, title and swap alone, after every frame
    int bodies = 0;
    int contacts = 0;
    int joints = 0;
    int videoFrames = 0;  // frames in the --video file
};

// Opens the runner's OpenGL window on the X display once per process; later calls reuse it.
bool OpenWindow(std::string* error);

// Runs the request in the open window. Returns false with `error` when a requested output
// could not be produced (a world that cannot be written, a dump after an early quit).
bool RunScene(const RunRequest& request, RunReport* report, std::string* error);

// Writes `world` as a JSON scene document to `path`.
bool DumpWorld(b2World* world, const std::string& path, std::string* error);

// Whether `path` can be created or overwritten, checked before a long run begins.
bool CanWrite(const std::string& path, std::string* error);

// Whether two paths name one file: the same name in the same directory, however the
// directory is spelt (links, "." and ".." resolved). The directories must exist.
bool SameFile(const std::string& a, const std::string& b);

}  // namespace runner
