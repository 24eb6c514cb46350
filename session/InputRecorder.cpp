#include "session/InputRecorder.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "framework/SettingsTable.h"

namespace session {

namespace {

// The field's value in `settings`, as a change to it.
SettingChange ValueIn(const SettingField& field, const Settings& settings) {
    SettingChange change;
    change.field = &field;
    switch (field.kind) {
        case SettingKind::Switch:
        case SettingKind::Int:
            change.number = settings.*field.intMember;
            break;
        case SettingKind::Float:
            change.number = settings.*field.floatMember;
            break;
        case SettingKind::Point:
            change.x = (settings.*field.pointMember).x;
            change.y = (settings.*field.pointMember).y;
            break;
    }
    return change;
}

bool SameValue(const SettingChange& a, const SettingChange& b) {
    return a.number == b.number && a.x == b.x && a.y == b.y;
}

ScriptEvent SetEvent(const SettingChange& change) {
    ScriptEvent set;
    set.kind = EventKind::Set;
    set.setting = change;
    return set;
}

// The events that take the run state from `before` to `after`.
std::vector<ScriptEvent> RunStateChanges(const RunState& before, const RunState& after) {
    std::vector<ScriptEvent> changes;
    if (after.pause != before.pause) {
        changes.push_back(PauseEvent(after.pause));
    }
    if (after.singleStep != before.singleStep) {
        changes.push_back(SingleStepEvent(after.singleStep));
    }
    if (after.viewCenter.x != before.viewCenter.x || after.viewCenter.y != before.viewCenter.y) {
        ScriptEvent view;
        view.kind = EventKind::View;
        view.x = after.viewCenter.x;
        view.y = after.viewCenter.y;
        changes.push_back(view);
    }
    return changes;
}

std::string AbsolutePath(const std::string& path) {
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

}  // namespace

bool InputRecorder::Start(const std::string& path, RunHost* host, const RecordingHead& head,
                          std::string* error) {
    m_host = host;
    if (path.empty()) {
        return true;
    }
    m_file.open(path, std::ios::out | std::ios::trunc);
    if (!m_file) {
        *error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    m_path = path;
    ScriptEvent scene;
    std::string worldCopy;
    if (head.worldPath.empty()) {
        scene.kind = EventKind::Scene;
        scene.name = head.sceneName;
    } else {
        // The document as the run read it, beside the recording: the original may change or
        // go away before the replay.
        worldCopy = path + ".world.json";
        std::ofstream copy(worldCopy, std::ios::out | std::ios::trunc | std::ios::binary);
        copy << head.worldText;
        copy.close();
        if (!copy) {
            *error = "cannot write " + worldCopy + ": " + std::strerror(errno);
            m_file.close();
            return false;
        }
        scene.kind = EventKind::World;
        scene.name = AbsolutePath(worldCopy);  // the replay may run elsewhere
    }
    m_file << "# A run of scenelab, recorded with --record; play it again with\n"
           << "#   scene_runner --script FILE --frames N\n";
    if (!worldCopy.empty()) {
        m_file << "# The world document " << head.worldPath << ", as read, is in " << worldCopy
               << "\n";
    }
    m_file << FormatScriptEvent(scene) << "\n";
    ScriptEvent seed;
    seed.kind = EventKind::Seed;
    seed.seed = head.seed;
    m_file << FormatScriptEvent(seed) << "\n";
    // The settings only: a run starts running, with the view at its start, and any later
    // change of those is an event of its own.
    const Settings settings = host->CurrentSettings();
    for (const SettingField& field : SettingsTable()) {
        if (field.role == SettingRole::Setting) {
            m_file << FormatScriptEvent(SetEvent(ValueIn(field, settings))) << "\n";
        }
    }
    m_file.flush();
    return true;
}

void InputRecorder::Write(ScriptEvent event) {
    // Inputs between two frames, and the panel's changes during a frame, act from the next
    // frame on: the runner delivers an event at frame F before it steps frame F.
    event.frame = m_framesStepped + 1;
    if (eventRecorded) {
        eventRecorded(event);
    }
    if (m_file.is_open()) {
        m_file << FormatScriptEvent(event) << std::endl;
    }
}

void InputRecorder::TimeMove(const ScriptEvent& event) {
    Write(event);  // the time controls pass moves by
}

void InputRecorder::Continue(const std::vector<ScriptEvent>& replayed, int framesReplayed) {
    if (m_file.is_open()) {
        m_file << "# replayed from a recording: its " << framesReplayed << " frames\n";
        for (const ScriptEvent& event : replayed) {
            m_file << FormatScriptEvent(event) << "\n";
        }
        m_file << "# then the run's own" << std::endl;
    }
    m_framesStepped = framesReplayed;
}

void InputRecorder::BeforePanel(const std::string& selection) {
    m_settingsBefore = m_host->CurrentSettings();
    m_runBefore = m_host->Run();
    m_selectionBefore = selection;
}

void InputRecorder::AfterPanel(const std::string& selection) {
    const Settings settings = m_host->CurrentSettings();
    for (const SettingField& field : SettingsTable()) {
        if (field.role != SettingRole::Setting) {
            continue;
        }
        const SettingChange after = ValueIn(field, settings);
        if (!SameValue(ValueIn(field, m_settingsBefore), after)) {
            Write(SetEvent(after));
        }
    }
    for (const ScriptEvent& change : RunStateChanges(m_runBefore, m_host->Run())) {
        Write(change);
    }
    if (selection != m_selectionBefore && !selection.empty()) {
        ScriptEvent pick;
        pick.kind = EventKind::Scene;
        pick.name = selection;
        Write(pick);
    }
}

void InputRecorder::Key(unsigned char key) {
    if (key == 27 || key == 8) {
        return;  // Escape quits: Quit records it; Backspace is a move in time: TimeMove
    }
    ScriptEvent event;
    event.kind = EventKind::Key;
    event.key = key;
    Write(event);
}

void InputRecorder::SpecialKey(int key) {
    ScriptEvent event;
    event.kind = EventKind::SpecialKey;
    event.specialKey = key;
    Write(event);
}

void InputRecorder::KeyUp(unsigned char key) {
    ScriptEvent event;
    event.kind = EventKind::KeyUp;
    event.key = key;
    Write(event);
}

void InputRecorder::MouseDown(const b2Vec2& p, bool shift) {
    WritePoint(shift ? EventKind::ShiftMouseDown : EventKind::MouseDown, p);
}

void InputRecorder::MouseMove(const b2Vec2& p) {
    WritePoint(EventKind::MouseMove, p);
}

void InputRecorder::MouseUp(const b2Vec2& p) {
    WritePoint(EventKind::MouseUp, p);
}

void InputRecorder::WritePoint(EventKind kind, const b2Vec2& p) {
    ScriptEvent event;
    event.kind = kind;
    event.x = p.x;
    event.y = p.y;
    Write(event);
}

void InputRecorder::Restart() {
    ScriptEvent event;
    event.kind = EventKind::Restart;
    Write(event);
}

void InputRecorder::Quit() {
    if (!m_file.is_open()) {
        return;
    }
    ScriptEvent event;
    event.kind = EventKind::Key;
    event.key = 27;
    Write(event);
    m_file << "# the run ended after frame " << m_framesStepped << "; its world is in " << m_path
           << ".end.json" << std::endl;
    if (endWorld) {
        // The text the runner's --dump writes, so that the two files compare byte for byte.
        std::ofstream(m_path + ".end.json", std::ios::out | std::ios::trunc) << endWorld();
    }
}

}  // namespace session
