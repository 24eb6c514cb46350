// Records a run of the program as a script: the scene it starts with, the seed of its random
// numbers and every setting at the head, then every input with the frame before which it
// arrived, so that `scene_runner --script FILE` plays the run again and reaches the same world.
// When the run ends (Escape, "Quit", the close button or a stop signal, all of which leave
// through the shell's Exit) the world as it stands is written beside the script, to
// FILE.end.json, for comparing with the replay's. A run of a world document has the document
// as it was read written beside the script too, to FILE.world.json, which the head names, so
// that the recording replays without the original file.
//
// The script is written as the run goes, every write checked, so that a run that crashes
// still leaves the inputs that led there. A recording that could not be written whole (a full
// disk, a file-size limit) is removed at the end, with its world copy, rather than left cut
// short: a script that replays part of a run as if it were all of it misleads.
#pragma once

#include <sys/types.h>

#include <cstdint>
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
    InputRecorder() = default;
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    // Opens `path` and writes the head for the host's run. Returns false with `error` when the
    // file cannot be written. An empty `path` writes no file: the inputs go only to
    // `eventRecorded`, which every recorder tells.
    bool Start(const std::string& path, RunHost* host, const RecordingHead& head,
               std::string* error);

    // Told of every event recorded, as it is written: where the program's time line keeps them.
    std::function<void(const ScriptEvent&)> eventRecorded;
    // The world as it stands, as a JSON scene document: what the end of the run writes.
    std::function<std::string()> endWorld;
    // Writes a whole file (the world copy, the end world); the message of a failure, or empty.
    // When not set, the file is written in place, every write checked.
    std::function<std::string(const std::string& path, const std::string& text)> writeWhole;

    // Every write that failed ("Could not write file PATH: REASON"), in the order they did;
    // once the script's own write has failed, the recording is removed at the end.
    const std::vector<std::string>& Failures() const { return m_failures; }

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
    // Appends to the script; a failure is kept and ends the script's writes.
    void Append(const std::string& text);
    std::string WriteFile(const std::string& path, const std::string& text) const;
    // Ends the script's file: synced and closed, or removed with its world copy on a failure.
    void Finish();

    int m_file = -1;
    bool m_regular = false;  // the script is a regular file, removed on a failure
    bool m_scriptFailed = false;
    std::vector<std::string> m_failures;
    std::string m_path;
    std::string m_replayPath;  // as the head's replay line names it
    off_t m_replayLineAt = 0;  // where that line starts in the file
    std::string m_worldCopy;
    RunHost* m_host = nullptr;
    int m_framesStepped = 0;
    Settings m_settingsBefore;
    RunState m_runBefore;
    std::string m_selectionBefore;
};

}  // namespace session
