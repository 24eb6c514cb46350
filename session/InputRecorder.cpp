#include "session/InputRecorder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "framework/SettingsTable.h"
#include "session/ReplayCommand.h"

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

std::string CouldNotWrite(const std::string& path, const std::string& reason) {
    return "Could not write file " + path + ": " + reason;
}

std::string AbsolutePath(const std::string& path) {
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

}  // namespace

InputRecorder::~InputRecorder() {
    if (m_file >= 0) {
        ::close(m_file);  // a run that never ended: what was written stays
    }
}

bool InputRecorder::Start(const std::string& path, RunHost* host, const RecordingHead& head,
                          std::string* error) {
    m_host = host;
    if (path.empty()) {
        return true;
    }
    // Without waiting for a reader, should the path be a FIFO.
    m_file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY | O_NONBLOCK,
                    0666);
    if (m_file < 0) {
        *error = CouldNotWrite(path, std::strerror(errno));
        return false;
    }
    ::fcntl(m_file, F_SETFL, ::fcntl(m_file, F_GETFL) & ~O_NONBLOCK);
    struct stat info;
    m_regular = ::fstat(m_file, &info) == 0 && S_ISREG(info.st_mode);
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
        const std::string failure = WriteFile(worldCopy, head.worldText);
        if (!failure.empty()) {
            *error = failure;
            m_scriptFailed = true;  // nothing of the recording is to stay
            Finish();
            return false;
        }
        m_worldCopy = worldCopy;
        scene.kind = EventKind::World;
        scene.name = AbsolutePath(worldCopy);  // the replay may run elsewhere
    }
    m_replayPath = AbsolutePath(path);  // the replay may run elsewhere
    std::string text = "# A run of scenelab, recorded with --record; play it again with\n";
    m_replayLineAt = static_cast<off_t>(text.size());
    text += PendingReplayLine(m_replayPath) + "\n";
    if (!worldCopy.empty()) {
        text += "# The world document " + head.worldPath + ", as read, is in " + worldCopy + "\n";
    }
    text += FormatScriptEvent(scene) + "\n";
    ScriptEvent seed;
    seed.kind = EventKind::Seed;
    seed.seed = head.seed;
    text += FormatScriptEvent(seed) + "\n";
    // The settings only: a run starts running, with the view at its start, and any later
    // change of those is an event of its own.
    const Settings settings = host->CurrentSettings();
    for (const SettingField& field : SettingsTable()) {
        if (field.role == SettingRole::Setting) {
            text += FormatScriptEvent(SetEvent(ValueIn(field, settings))) + "\n";
        }
    }
    Append(text);
    if (m_scriptFailed) {
        *error = m_failures.front();
        m_failures.clear();  // told through `error`
        Finish();
        return false;
    }
    return true;
}

void InputRecorder::Append(const std::string& text) {
    const char* data = text.data();
    size_t size = text.size();
    while (size > 0 && !m_scriptFailed) {
        const ssize_t written = ::write(m_file, data, size);
        if (written > 0) {
            data += written;
            size -= static_cast<size_t>(written);
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else {
            m_failures.push_back(CouldNotWrite(m_path, std::strerror(written < 0 ? errno : EIO)));
            m_scriptFailed = true;
        }
    }
}

std::string InputRecorder::WriteFile(const std::string& path, const std::string& text) const {
    if (writeWhole) {
        return writeWhole(path, text);
    }
    const int file =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0666);
    if (file < 0) {
        return CouldNotWrite(path, std::strerror(errno));
    }
    const char* data = text.data();
    size_t size = text.size();
    int writeError = 0;
    while (size > 0 && writeError == 0) {
        const ssize_t written = ::write(file, data, size);
        if (written > 0) {
            data += written;
            size -= static_cast<size_t>(written);
        } else if (written == 0 || errno != EINTR) {
            writeError = written == 0 ? EIO : errno;
        }
    }
    if (::close(file) != 0 && writeError == 0 && errno != EINTR) {
        writeError = errno;
    }
    if (writeError != 0) {
        return CouldNotWrite(path, std::strerror(writeError));
    }
    return std::string();
}

void InputRecorder::Finish() {
    if (m_file < 0) {
        return;
    }
    // Some file systems report a full disk only when the data goes out; a pipe or a device
    // cannot be synced, which is no failure.
    if (!m_scriptFailed && ::fsync(m_file) != 0 && errno != EINVAL && errno != EROFS) {
        m_failures.push_back(CouldNotWrite(m_path, std::strerror(errno)));
        m_scriptFailed = true;
    }
    if (::close(m_file) != 0 && errno != EINTR && !m_scriptFailed) {
        m_failures.push_back(CouldNotWrite(m_path, std::strerror(errno)));
        m_scriptFailed = true;
    }
    m_file = -1;
    if (m_scriptFailed) {
        // Only what this recording made: never a device or a FIFO it was pointed at.
        if (m_regular) {
            ::unlink(m_path.c_str());
        }
        if (!m_worldCopy.empty()) {
            ::unlink(m_worldCopy.c_str());
        }
    }
}

void InputRecorder::Write(ScriptEvent event) {
    // Inputs between two frames, and the panel's changes during a frame, act from the next
    // frame on: the runner delivers an event at frame F before it steps frame F.
    event.frame = m_framesStepped + 1;
    if (eventRecorded) {
        eventRecorded(event);
    }
    if (m_file >= 0) {
        Append(FormatScriptEvent(event) + "\n");
    }
}

void InputRecorder::TimeMove(const ScriptEvent& event) {
    Write(event);  // the time controls pass moves by
}

void InputRecorder::Continue(const std::vector<ScriptEvent>& replayed, int framesReplayed) {
    if (m_file >= 0) {
        std::string text =
            "# replayed from a recording: its " + std::to_string(framesReplayed) + " frames\n";
        for (const ScriptEvent& event : replayed) {
            text += FormatScriptEvent(event) + "\n";
        }
        Append(text + "# then the run's own\n");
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
    if (m_file < 0) {
        return;
    }
    ScriptEvent event;
    event.kind = EventKind::Key;
    event.key = 27;
    Write(event);
    Append("# the run ended after frame " + std::to_string(m_framesStepped) + "; its world is in " +
           m_path + ".end.json\n");
    // Now that the end is known, the head says which --frames reaches it (a pipe or a device
    // cannot go back: its head keeps the placeholder).
    if (m_regular && !m_scriptFailed) {
        const std::string line = ReplayLine(m_replayPath, m_framesStepped + 1);  // the Escape's
        if (::pwrite(m_file, line.data(), line.size(), m_replayLineAt) !=
            static_cast<ssize_t>(line.size())) {
            m_failures.push_back(CouldNotWrite(m_path, std::strerror(errno != 0 ? errno : EIO)));
            m_scriptFailed = true;
        }
    }
    Finish();
    if (!m_scriptFailed && endWorld) {
        // The text the runner's --dump writes, so that the two files compare byte for byte.
        const std::string failure = WriteFile(m_path + ".end.json", endWorld());
        if (!failure.empty()) {
            m_failures.push_back(failure);
        }
    }
}

}  // namespace session
