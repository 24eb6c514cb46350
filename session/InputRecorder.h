// Records a run of the program as a script: the scene it starts with, the seed of its random
// numbers and every setting at the head, then every input with the frame before which it
// arrived, so that `scene_runner --script FILE` plays the run again and reaches the same world.
// When the run ends (Escape, "Quit", the close button or a stop signal, all of which leave
// through the shell's Exit) the world as it stands is written beside the script, to
// FILE.end.json, for comparing with the replay's. A run of a world document has the document
// as it was read written beside the script too, to FILE.world.json, which the head names, so
// that the recording replays without the original file.
#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "session/RunHost.h"
#include "session/Script.h"

namespace session {

// What a recording starts from besides the run's settings.
struct RecordingHead {
    std::string sceneName;  // the catalogue scene running, or
    std::string worldPath;  // the world document running (then not empty),
    std::string worldText;  // as it was read: written beside the recording, which names it
    uint32_t seed = 0;      // the scenes' random seed
};

class InputRecorder : public InputLog {
public:
    // Opens `path` and writes the head for the host's run. Returns false with `error` when the
    // file cannot be written. An empty `path` writes no file: the inputs go only to
    // `eventRecorded`, which every recorder tells.
    bool Start(const std::string& path, RunHost* host, const RecordingHead& head,
               std::string* error);

    // Told of every event recorded, as it is written: where the program's time line keeps them.
    std::function<void(const ScriptEvent&)> eventRecorded;
    // The world as it stands, as a JSON scene document: what the end of the run writes.
    std::function<std::string()> endWorld;

    // A move in time the user asked for (back, timeline, speed), recorded as it is.
    void TimeMove(const ScriptEvent& event);
    // A run that goes on from a replayed recording: its events written as they are (nobody
    // told), and the frames counted on from the `framesReplayed` it took.
    void Continue(const std::vector<ScriptEvent>& replayed, int framesReplayed);

    // The frame loop's calls: after the scene's step, and around the control panel, whose
    // changes of the settings, of the run state and of the list box selection are recorded.
    // `selection` is the name of the scene the list box shows (empty: none).
    void FrameStepped() { ++m_framesStepped; }
    void BeforePanel(const std::string& selection);
    void AfterPanel(const std::string& selection);

    void Key(unsigned char key) override;
    void SpecialKey(int key) override;
    void KeyUp(unsigned char key) override;
    void MouseDown(const b2Vec2& p, bool shift) override;
    void MouseMove(const b2Vec2& p) override;
    void MouseUp(const b2Vec2& p) override;
    void Restart() override;
    void Quit() override;

private:
    // Writes the event at the frame it comes before, at once, since the run may end any time.
    void Write(ScriptEvent event);
    void WritePoint(EventKind kind, const b2Vec2& p);

    std::ofstream m_file;
    std::string m_path;
    RunHost* m_host = nullptr;
    int m_framesStepped = 0;
    Settings m_settingsBefore;
    RunState m_runBefore;
    std::string m_selectionBefore;
};

}  // namespace session
