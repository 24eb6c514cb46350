// Watching a recording in the window: a script of the runner's format (one that --record
// wrote, or one written by hand) played onto the time controls' time line, and then watched
// along it at the viewer's own speed, with going back, the time line and the speed working
// over it. At its end the run holds; an input of the user's own that acts on the run takes
// over from the frame shown, and a recording of the run (--record) goes on from the replayed
// part as a script the runner plays to the same world.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/Shell.h"
#include "app/TimeControls.h"
#include "session/Script.h"
#include "session/SettingFields.h"
#include "session/Timeline.h"

struct TestEntry;

// What a script holds for a replay.
struct Recording {
    std::string sceneName;  // the catalogue scene it runs, or
    std::string worldPath;  // the world document it runs (then not empty)
    uint32_t seed = 0;      // the scenes' random seed (the default when the head names none)
    std::vector<session::SettingChange> settings;  // the head's, in order
    // The events after the head, up to the Escape that ends a recorded run (left out).
    std::vector<session::ScriptEvent> events;
    // The frames the run steps: those before its Escape, or for a script without one the
    // runner's default run (600), longer when its last event comes later.
    int frames = 0;
};

// The frames of a run of a script without an Escape, as `scene_runner --script` runs it.
constexpr int k_defaultReplayFrames = 600;

// Reads the script `text` of the file `path`. A head's world document is taken from beside
// the script (PATH.world.json, where --record leaves it) when that file is there, else from
// the path the head names. False with `error` ("PATH: line 3: ...", or what the script lacks).
bool ParseRecording(const std::string& text, const std::string& path, Recording* recording,
                    std::string* error);
// The same for the file at `path`.
bool ReadRecording(const std::string& path, Recording* recording, std::string* error);
// Whether every scene the recording names (its own, and those it switches to) is a row of
// `entries`; false with `error` naming the first that is not.
bool CheckRecordingScenes(const Recording& recording, const TestEntry* entries, std::string* error);

class RecordingPlayback {
public:
    // `time` must have just been made for the shell's freshly built scene, which runs the
    // recording's scene with its settings and seed.
    RecordingPlayback(Shell* shell, TimeControls* time, Recording recording);

    // Plays the whole recording onto the time line as the runner plays it, frame by frame,
    // `progress(done, total)` told every frame; then the run goes to step 0, at the view it
    // started with, at speed 1, and the watching begins there.
    void Load(const std::function<void(int done, int total)>& progress = nullptr);

    // The events played, as the recording has them, and the frames they took: what a
    // recording of this run starts with.
    const std::vector<session::ScriptEvent>& Replayed() const { return m_recording.events; }
    int FramesReplayed() const { return m_recording.frames; }
    // Where the moves of the watching go, as a recording of the run must have them.
    std::function<void(const session::ScriptEvent&)> recordMove;
    // After Load, with recordMove set: the moves that put a replay of a recording of this run
    // where the watching begins.
    void StartWatching();

    // --- Each displayed frame, after the moves the user asked for and before its own steps:
    // the next steps of the recording, at the time controls' speed, while it plays ---
    void Advance();

    // The user has not taken over yet.
    bool Active() const { return m_active; }
    bool Playing() const { return m_active && m_playing; }
    // The step the recording ended at, where the watching holds.
    int EndStep() const { return m_endStep; }

    // The pause key and the panel's "Pause" while watching: the watching stops or goes on.
    // Returns false when they are the user's own input instead (the recording's end reached).
    bool TogglePlaying();
    // After the panel was drawn, with the run's pause before: "Pause" clicked while watching
    // pauses the watching, and the run's pause stays as it was.
    void PanelDrawn(int pausedBefore);
    // A move in time the user asked for (back, timeline, speed). Returns true for one the
    // watching takes (back, timeline: it stops there): a recording of the run does not hold
    // it, since the step it reaches is recorded when the user takes over.
    bool TakesMove(const session::ScriptEvent& move);
    // Before an input is recorded: one that acts on the run, or the Escape that ends it,
    // takes over from the step shown.
    void BeforeRecorded(const session::ScriptEvent& event);
    // The run is the user's from the step shown on: a move there is recorded.
    void TakeOver();

    // " - replay: step S of E" and how it stands, for the window's title; empty once taken
    // over.
    std::string TitleNote() const;

private:
    Shell* m_shell;
    TimeControls* m_time;
    Recording m_recording;
    session::SpeedPacer m_pacer;
    float m_speedAtEnd = 1.0f;
    int m_endStep = 0;
    bool m_active = false;
    bool m_playing = false;
    // The user took over with a move asked for and not yet done, which the next Advance
    // records once it is.
    bool m_moveAfterTakeOver = false;
};
