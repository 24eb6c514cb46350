/*
 * Turns what the user does into script lines that can be replayed. Start writes the head (scene or
 * world, seed, settings) straight to the file; after that each input becomes an event that passes
 * through Write, which stamps it with the coming frame and hands it to the time controls and to
 * the file, whichever exist. Panel changes are found by comparing the shell's state before and
 * after the panel. Start must come first, because the other steps rely on the shell pointer it
 * stores.
 */
#include "app/InputRecorder.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "app/TimeControls.h"
#include "serialization/Veldrin.h"

namespace {

// The field's value as the shell holds it, where its control keeps it.
runner::SettingChange CurrentValue(const SettingField& field, const Settings& settings, float hz) {
    runner::SettingChange change;
    change.field = &field;
    switch (field.kind) {
        case SettingKind::Switch:
        case SettingKind::Int:
            change.number = settings.*field.intMember;
            break;
        case SettingKind::Float:
            // The shell holds hz apart from its other settings, in settingsHz, so this one field
            // is recognised by its member pointer and read from the argument.
            change.number = field.floatMember == &Settings::hz ? hz : settings.*field.floatMember;
            break;
        case SettingKind::Point:
            change.x = (settings.*field.pointMember).x;
            change.y = (settings.*field.pointMember).y;
            break;
    }
    return change;
}

// Both values must belong to the same field, as the field itself is not compared.
bool SameValue(const runner::SettingChange& a, const runner::SettingChange& b) {
    return a.number == b.number && a.x == b.x && a.y == b.y;
}

std::string AbsolutePath(const std::string& path) {
    char resolved[PATH_MAX];
    // When realpath cannot resolve the path, it is recorded as given.
    return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

}  // namespace

bool InputRecorder::Start(const std::string& path, Shell* shell, const std::string& worldPath,
                          std::string* error) {
    // Stored even when no file is wanted, because Write reaches the time controls through it.
    m_shell = shell;
    if (path.empty()) {
        return true;
    }
    m_file.open(path, std::ios::out | std::ios::trunc);
    if (!m_file) {
        *error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    m_path = path;
    m_file << "# A run of scenelab, recorded with --record; play it again with\n"
           << "#   scene_runner --script FILE --frames N\n";
    runner::ScriptEvent head;
    if (worldPath.empty()) {
        head.kind = runner::EventKind::Scene;
        head.name = shell->entry->name;
    } else {
        head.kind = runner::EventKind::World;
        head.name = AbsolutePath(worldPath);  // the replay may run elsewhere
    }
    m_file << runner::FormatScriptEvent(head) << "\n";
    runner::ScriptEvent seed;
    seed.kind = runner::EventKind::Seed;
    seed.seed = SceneSeed();
    m_file << runner::FormatScriptEvent(seed) << "\n";
    // Every field is written, changed or not, so the replay does not depend on its own defaults.
    for (const SettingField& field : SettingsTable()) {
        runner::ScriptEvent set;
        set.kind = runner::EventKind::Set;
        set.setting = CurrentValue(field, shell->settings, shell->settingsHz);
        m_file << runner::FormatScriptEvent(set) << "\n";
    }
    // Puts the head on disk before the first input arrives.
    m_file.flush();
    return true;
}

void InputRecorder::Write(runner::ScriptEvent event) {
    // Inputs between two frames, and the panel's changes during a frame, act from the next
    // frame on: the runner delivers an event at frame F before it steps frame F.
    event.frame = m_framesStepped + 1;
    if (m_shell->timeControls != nullptr) {
        m_shell->timeControls->Record(event);
    }
    if (m_file.is_open()) {
        m_file << runner::FormatScriptEvent(event) << std::endl;
    }
}

void InputRecorder::TimeMove(const runner::ScriptEvent& event) {
    Write(event);  // the time controls pass moves by
}

// Takes the snapshot that AfterPanel compares with, so it has to run in each frame before the
// panel can change anything.
void InputRecorder::BeforePanel() {
    m_settingsBefore = m_shell->settings;
    m_hzBefore = m_shell->settingsHz;
    m_selectionBefore = m_shell->testSelection;
}

// Writes one event for each setting whose value differs from the snapshot, in the table's order,
// then the scene pick if there was one. A value changed and put back within the same panel pass
// leaves no line.
void InputRecorder::AfterPanel() {
    for (const SettingField& field : SettingsTable()) {
        const runner::SettingChange before = CurrentValue(field, m_settingsBefore, m_hzBefore);
        const runner::SettingChange after =
            CurrentValue(field, m_shell->settings, m_shell->settingsHz);
        if (!SameValue(before, after)) {
            runner::ScriptEvent set;
            set.kind = runner::EventKind::Set;
            set.setting = after;
            Write(set);
        }
    }
    const int selection = m_shell->testSelection;
    // The range is checked because the selection indexes the entries below.
    if (selection != m_selectionBefore && selection >= 0 && selection < m_shell->testCount) {
        runner::ScriptEvent pick;
        pick.kind = runner::EventKind::Scene;
        pick.name = m_shell->entries[selection].name;
        Write(pick);
    }
}

void InputRecorder::Key(unsigned char key) {
    if (key == 27 || key == 8) {
        return;  // Escape quits: Quit records it; Backspace is a move in time: TimeMove
    }
    runner::ScriptEvent event;
    event.kind = runner::EventKind::Key;
    event.key = key;
    Write(event);
}

void InputRecorder::SpecialKey(int key) {
    runner::ScriptEvent event;
    event.kind = runner::EventKind::SpecialKey;
    event.specialKey = key;
    Write(event);
}

void InputRecorder::KeyUp(unsigned char key) {
    runner::ScriptEvent event;
    event.kind = runner::EventKind::KeyUp;
    event.key = key;
    Write(event);
}

void InputRecorder::MouseDown(const b2Vec2& p, bool shift) {
    WritePoint(shift ? runner::EventKind::ShiftMouseDown : runner::EventKind::MouseDown, p);
}

void InputRecorder::MouseMove(const b2Vec2& p) {
    WritePoint(runner::EventKind::MouseMove, p);
}

void InputRecorder::MouseUp(const b2Vec2& p) {
    WritePoint(runner::EventKind::MouseUp, p);
}

// The point is stored as the scene receives it, so a replay needs no window size or view to place
// it.
void InputRecorder::WritePoint(runner::EventKind kind, const b2Vec2& p) {
    runner::ScriptEvent event;
    event.kind = kind;
    event.x = p.x;
    event.y = p.y;
    Write(event);
}

void InputRecorder::Restart() {
    runner::ScriptEvent event;
    event.kind = runner::EventKind::Restart;
    Write(event);
}

// Ends the script with an Escape key event, built here because Key drops code 27. Without a file
// nothing happens, and the time controls are not told either.
void InputRecorder::Quit() {
    if (!m_file.is_open()) {
        return;
    }
    runner::ScriptEvent event;
    event.kind = runner::EventKind::Key;
    event.key = 27;
    Write(event);
    // The closing line starts with # like the head's remarks. For a recording named run.txt that
    // stopped after 120 frames, Escape is stamped 121, this line says 120, and the world goes to
    // run.txt.end.json.
    m_file << "# the run ended after frame " << m_framesStepped << "; its world is in " << m_path
           << ".end.json" << std::endl;
    // Without a running scene there is no world to save, and the script ends with the remark
    // alone.
    if (m_shell->test != nullptr) {
        // The text the runner's --dump writes, so that the two files compare byte for byte.
        std::ofstream(m_path + ".end.json", std::ios::out | std::ios::trunc)
            << Veldrin(true).writeToString(m_shell->test->m_world);
    }
}
