/*
 * Turns a recorded script into a run that can be watched, paused and taken over. ParseRecording
 * splits the script into a head at frame 0, which says what to start with, and the events to play.
 * RecordingPlayback::Load runs those events to the end once, notes the step reached and goes back
 * to step 0; Advance then moves along the finished run with GoTo. Load has to come before the
 * rest, since it sets the end step and the speed they compare with. Once TakeOver has cleared
 * m_active the playback stays off, and recordMove, when set, hears of the moves a new recording
 * needs.
 */
#include "app/Replay.h"

#include <algorithm>
#include <utility>

#include "app/FileReading.h"
#include "app/SceneLookup.h"
#include "framework/Random.h"

using session::EventKind;
using session::ScriptEvent;

namespace {

bool IsEscape(const ScriptEvent& event) {
    return event.kind == EventKind::Key && event.key == 27;
}

}  // namespace

bool ParseRecording(const std::string& text, const std::string& path, Recording* recording,
                    std::string* error) {
    std::vector<ScriptEvent> events;
    if (!session::ParseScript(text, &events, error)) {
        *error = path + ": " + *error;
        return false;
    }
    // Filled apart and moved out at the end, so a failure leaves the caller's recording untouched.
    Recording read;
    read.seed = k_defaultSceneSeed;
    int lastFrame = 0;
    bool ended = false;
    for (const ScriptEvent& event : events) {
        if (event.frame == 0) {
            if (event.kind == EventKind::Set) {
                read.settings.push_back(event.setting);
            } else if (event.kind == EventKind::Seed) {
                read.seed = event.seed;
            } else if (event.kind == EventKind::Scene) {
                // A scene and a world displace each other: the later line of the head wins, and at
                // most one of the two names is set.
                read.sceneName = event.name;
                read.worldPath.clear();
            } else if (event.kind == EventKind::World) {
                read.worldPath = event.name;
                read.sceneName.clear();
            }
            continue;
        }
        // An Escape at frame 301 gives 300 frames, while events of frame 301 ahead of it are
        // already in read.events.
        if (IsEscape(event)) {
            // The run ended here: the frames before it were stepped, and the events before it
            // in its own frame are what the runner still acts on.
            read.frames = event.frame - 1;
            ended = true;
            break;
        }
        read.events.push_back(event);
        lastFrame = event.frame;
    }
    if (!ended) {
        // With no Escape the run lasts the default number of frames, or up to the last event if
        // that is later.
        read.frames = std::max(k_defaultReplayFrames, lastFrame);
    }
    if (read.sceneName.empty() && read.worldPath.empty()) {
        *error = path + " names no scene (\"0 scene NAME\" or \"0 world FILE\")";
        return false;
    }
    if (!read.worldPath.empty()) {
        // Where --record left the document; the path in the head is where it was written,
        // which no longer holds once the recording has moved.
        const std::string beside = path + ".world.json";
        // An empty reason counts as readable; otherwise the path from the head is kept.
        if (UnreadableReason(beside).empty()) {
            read.worldPath = beside;
        }
    }
    *recording = std::move(read);
    return true;
}

bool ReadRecording(const std::string& path, Recording* recording, std::string* error) {
    std::string text;
    if (!ReadWholeFile(path, &text, error)) {
        return false;
    }
    return ParseRecording(text, path, recording, error);
}

bool CheckRecordingScenes(const Recording& recording, const TestEntry* entries,
                          std::string* error) {
    if (!recording.sceneName.empty() && FindScene(entries, recording.sceneName, error) < 0) {
        return false;
    }
    for (const ScriptEvent& event : recording.events) {
        // FindScene has filled `error` by now, and the script's line number is put before it.
        if (event.kind == EventKind::Scene && FindScene(entries, event.name, error) < 0) {
            *error = "line " + std::to_string(event.line) + ": " + *error;
            return false;
        }
    }
    return true;
}

RecordingPlayback::RecordingPlayback(Shell* shell, TimeControls* time, Recording recording)
    : m_shell(shell), m_time(time), m_recording(std::move(recording)), m_active(true) {}

void RecordingPlayback::Load(const std::function<void(int done, int total)>& progress) {
    // Kept because the run below can move the view; watching starts from the view as it was.
    const b2Vec2 startView = m_shell->Run().viewCenter;
    const float startZoom = m_shell->ViewZoom();
    const std::vector<ScriptEvent>& events = m_recording.events;
    const int frames = m_recording.frames;
    size_t next = 0;
    // As the runner plays a script: an event at frame F before F is stepped, the moves in
    // time asked for and done before the next input or step.
    for (int frame = 1; frame <= frames + 1; ++frame) {
        // Needs the events in frame order: `next` waits until the loop's frame equals the event's.
        for (; next < events.size() && events[next].frame == frame; ++next) {
            m_time->Play(events[next]);  // played, not new: no recording hears of it
        }
        if (frame > frames) {
            break;  // the frame of the Escape, which is not stepped
        }
        m_time->PerformRequest();
        m_time->Frame();
        if (progress) {
            progress(frame, frames);
        }
    }
    // Carries out a move asked for by the events of the last round, which left the loop before its
    // own PerformRequest.
    m_time->PerformRequest();
    // Read before GoTo(0). It is the step reached and not the frame count, since played moves in
    // time can make the two differ.
    m_endStep = m_time->CurrentStep();
    m_speedAtEnd = m_time->Speed();
    m_time->GoTo(0);
    m_shell->SetView(startView, startZoom);
    m_time->SetSpeed(1.0f);
    m_playing = m_endStep > 0;
}

// Tells a recording what Load did at its end: back to step 0 and, if the speed had changed, back
// to 1. Without these a recording of this session would carry on from the end of the replayed run.
void RecordingPlayback::StartWatching() {
    if (!recordMove) {
        return;
    }
    ScriptEvent start;
    start.kind = EventKind::Timeline;
    start.amount = 0;
    recordMove(start);
    if (m_speedAtEnd != 1.0f) {
        ScriptEvent speed;
        speed.kind = EventKind::Speed;
        speed.speed = 1.0f;
        recordMove(speed);
    }
}

void RecordingPlayback::Advance() {
    if (m_moveAfterTakeOver) {
        // The move asked for before the user took over has been done now, after that input,
        // as a recording must have it.
        m_moveAfterTakeOver = false;
        if (recordMove) {
            ScriptEvent there;
            there.kind = EventKind::Timeline;
            there.amount = m_time->CurrentStep();
            recordMove(there);
        }
    }
    if (!Playing()) {
        return;
    }
    m_pacer.SetSpeed(m_time->Speed());
    const int steps = m_pacer.StepsThisFrame();
    const int from = m_time->CurrentStep();
    if (steps > 0 && from < m_endStep) {
        // Stops at the end: from step 498 of 500, four steps due lead to 500.
        m_time->GoTo(std::min(from + steps, m_endStep));
    }
    // Outside the test above, so that playing also stops when no step was due, as with an end step
    // of 0.
    if (m_time->CurrentStep() >= m_endStep) {
        m_playing = false;
    }
}

bool RecordingPlayback::TogglePlaying() {
    if (!m_active || m_time->CurrentStep() >= m_endStep) {
        return false;
    }
    m_playing = !m_playing;
    return true;
}

void RecordingPlayback::PanelDrawn(int pausedBefore) {
    session::RunState run = m_shell->Run();
    // While the replay is watched, a change of the panel's pause plays or holds the replay, and
    // the run's own pause is put back. The order of the tests matters, as TogglePlaying changes
    // state. When it refuses, being inactive or at the end, the panel's change stands.
    if (run.pause != pausedBefore && TogglePlaying()) {
        run.pause = pausedBefore;
        m_shell->SetRun(run);
    }
}

// Does not make the move itself; it stops the playing, so that Advance does not carry the run on
// from where the user went.
bool RecordingPlayback::TakesMove(const ScriptEvent& move) {
    if (!m_active || (move.kind != EventKind::Back && move.kind != EventKind::Timeline)) {
        return false;
    }
    m_playing = false;
    return true;
}

void RecordingPlayback::BeforeRecorded(const ScriptEvent& event) {
    if (m_active && (ActsOnTheRun(event) || IsEscape(event))) {
        TakeOver();
    }
}

void RecordingPlayback::TakeOver() {
    if (!m_active) {
        return;
    }
    // Cleared before recordMove is called, so that a call coming back through BeforeRecorded does
    // not take over twice.
    m_active = false;
    m_playing = false;
    // A move still waiting will change the step after the one written below; Advance then writes a
    // second Timeline with the step it led to.
    m_moveAfterTakeOver = m_time->HasRequest();
    if (recordMove) {
        ScriptEvent there;
        there.kind = EventKind::Timeline;
        // Taken over at step 120, the recording gets a Timeline to 120, so the user's input
        // follows from the state it was given in.
        there.amount = m_time->CurrentStep();
        recordMove(there);
    }
}

std::string RecordingPlayback::TitleNote() const {
    if (!m_active) {
        return std::string();
    }
    const int step = m_time->CurrentStep();
    std::string note =
        " - replay: step " + std::to_string(step) + " of " + std::to_string(m_endStep);
    if (!m_playing) {
        // Example: " - replay: step 120 of 500, paused"; at step 500 the ending is ", held at its
        // end".
        note += step >= m_endStep ? ", held at its end" : ", paused";
    }
    return note;
}
