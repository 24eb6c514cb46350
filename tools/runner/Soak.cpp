#include "tools/runner/Soak.h"

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <random>

#include "framework/SettingsTable.h"
#include "framework/Test.h"
#include "physics/physics.h"
#include "tools/runner/SceneRun.h"

namespace runner {

using session::EventKind;
using session::ScriptEvent;

namespace {

// Every key a scene or the shell reacts to, Escape (which quits) aside: letters of both
// cases, digits, the punctuation scenes use, and the shell's space, brackets, "z" and "x".
const char k_soakKeys[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789,.[] -=+";

// Arrow keys, Home and F1, as freeglut numbers them.
const int k_specialKeys[] = {100, 101, 102, 103, 106, 1};

// Where mouse events go: around the start view (centre (0, 20), 25 units up and down) and
// somewhat beyond it.
constexpr float k_reachX = 60.0f;
constexpr float k_lowY = -30.0f;
constexpr float k_highY = 70.0f;

// On average an event every few frames, so that scenes also get time to run between them.
constexpr double k_eventChance = 0.35;

class SoakGenerator {
public:
    SoakGenerator(uint32_t seed, int frames) : m_random(seed), m_frames(frames) {}

    std::vector<ScriptEvent> Make() {
        for (int frame = 1; frame <= m_frames; ++frame) {
            if (Chance(k_eventChance)) {
                AddOne(frame);
            }
        }
        std::stable_sort(
            m_events.begin(), m_events.end(),
            [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
        return m_events;
    }

private:
    void AddOne(int frame) {
        const int choice = Pick(100);
        if (choice < 35) {
            const unsigned char key =
                static_cast<unsigned char>(k_soakKeys[Pick(sizeof(k_soakKeys) - 1)]);
            Add(frame, EventKind::Key).key = key;
            // Most keys are let go again a little later; some stay held.
            if (Chance(0.8)) {
                Add(frame + 1 + Pick(30), EventKind::KeyUp).key = key;
            }
        } else if (choice < 45) {
            Add(frame, EventKind::SpecialKey).specialKey =
                k_specialKeys[Pick(std::size(k_specialKeys))];
        } else if (choice < 65) {
            Drag(frame, EventKind::MouseDown);
        } else if (choice < 72) {
            Drag(frame, EventKind::ShiftMouseDown);
        } else if (choice < 78) {
            Add(frame, EventKind::Bomb);
        } else {
            AddSettingChange(frame);
        }
    }

    // A press, a few moves with the button held, and the release.
    void Drag(int frame, EventKind press) {
        ScriptEvent& down = Add(frame, press);
        Place(&down);
        const int moves = Pick(8);
        int at = frame;
        for (int i = 0; i < moves; ++i) {
            at += 1 + Pick(3);
            Place(&Add(at, EventKind::MouseMove));
        }
        Place(&Add(at + 1 + Pick(3), EventKind::MouseUp));
    }

    // A field of the panel's table with a value across its range, often right at an edge.
    void AddSettingChange(int frame) {
        const std::vector<SettingField>& fields = SettingsTable();
        const SettingField& field = fields[Pick(fields.size())];
        ScriptEvent& event = Add(frame, EventKind::Set);
        event.setting.field = &field;
        switch (field.kind) {
            case SettingKind::Switch:
                event.setting.number = Pick(2);
                break;
            case SettingKind::Int:
                event.setting.number = static_cast<double>(static_cast<long long>(Within(field)));
                break;
            case SettingKind::Float:
                event.setting.number = Within(field);
                break;
            case SettingKind::Point:
                event.setting.x = Uniform(-k_reachX, k_reachX);
                event.setting.y = Uniform(k_lowY, k_highY);
                break;
        }
    }

    double Within(const SettingField& field) {
        const int edge = Pick(4);
        if (edge == 0) {
            return field.min;
        }
        if (edge == 1) {
            return field.max;
        }
        return std::uniform_real_distribution<double>(field.min, field.max)(m_random);
    }

    ScriptEvent& Add(int frame, EventKind kind) {
        ScriptEvent event;
        event.frame = std::min(frame, m_frames);
        event.kind = kind;
        m_events.push_back(event);
        return m_events.back();
    }

    void Place(ScriptEvent* event) {
        event->x = Uniform(-k_reachX, k_reachX);
        event->y = Uniform(k_lowY, k_highY);
    }

    bool Chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(m_random) < p; }
    int Pick(size_t count) {
        return static_cast<int>(std::uniform_int_distribution<size_t>(0, count - 1)(m_random));
    }
    float Uniform(float lo, float hi) {
        return std::uniform_real_distribution<float>(lo, hi)(m_random);
    }

    std::mt19937 m_random;
    int m_frames;
    std::vector<ScriptEvent> m_events;
};

// What the child shares with its parent while it runs: how far it got and, when it stops
// itself, why.
struct SoakProgress {
    int frame;
    int eventsDelivered;
    int nonFinite;
    char error[256];
};

}  // namespace

std::vector<ScriptEvent> MakeSoakEvents(uint32_t seed, int frames) {
    return SoakGenerator(seed, frames).Make();
}

bool SoakScene(const TestEntry* entries, int row, int frames, uint32_t seed, unsigned timeLimit,
               std::string* failure) {
    const std::vector<ScriptEvent> events = MakeSoakEvents(seed, frames);

    // Shared memory outlives a child that crashes, so the parent still learns how far it got.
    void* shared = mmap(nullptr, sizeof(SoakProgress), PROT_READ | PROT_WRITE,
                        MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) {
        *failure = std::string("not run: ") + std::strerror(errno);
        return false;
    }
    SoakProgress* progress = new (shared) SoakProgress{};

    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid < 0) {
        *failure = std::string("not run: ") + std::strerror(errno);
        munmap(shared, sizeof(SoakProgress));
        return false;
    }
    if (pid == 0) {
        alarm(timeLimit);
        if (std::freopen("/dev/null", "w", stdout) == nullptr) {
            _exit(3);
        }
        RunRequest request;
        request.entries = entries;
        request.row = row;
        request.frames = frames;
        request.events = events;
        request.afterFrame = [progress](int frame, int eventsDelivered, Test* scene) {
            progress->frame = frame;
            progress->eventsDelivered = eventsDelivered;
            if (!physics::IsFinite(scene->World())) {
                progress->nonFinite = 1;
                return false;
            }
            return true;
        };
        std::string error;
        RunReport report;
        if (!OpenWindow(&error) || !RunScene(request, &report, &error)) {
            std::snprintf(progress->error, sizeof progress->error, "%s", error.c_str());
            _exit(1);
        }
        _exit(progress->nonFinite != 0 ? 2 : 0);
    }

    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    const SoakProgress seen = *progress;
    munmap(shared, sizeof(SoakProgress));

    const bool passed = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (passed) {
        return true;
    }
    std::string what;
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM) {
        what = "timed out (not done after " + std::to_string(timeLimit) + " s)";
    } else if (WIFSIGNALED(status)) {
        what = std::string("crashed (signal ") + std::to_string(WTERMSIG(status)) + ", " +
               strsignal(WTERMSIG(status)) + ")";
    } else if (WEXITSTATUS(status) == 2) {
        what = "a body holds a value that is not finite";
    } else if (seen.error[0] != '\0') {
        what = std::string("failed: ") + seen.error;
    } else {
        what = "crashed (exit status " + std::to_string(WEXITSTATUS(status)) + ")";
    }
    // The frame in which it stopped is the one after the last it finished.
    const int frame = WIFEXITED(status) && WEXITSTATUS(status) == 2 ? seen.frame : seen.frame + 1;
    std::string last = "no event yet";
    int delivered = seen.eventsDelivered;
    // Events of the frame that crashed were delivered before it stepped.
    while (delivered < static_cast<int>(events.size()) && events[delivered].frame <= frame &&
           !(WIFEXITED(status) && WEXITSTATUS(status) == 2)) {
        ++delivered;
    }
    if (delivered > 0) {
        last = "last event \"" + session::FormatScriptEvent(events[delivered - 1]) + "\"";
    }
    *failure = what + " at frame " + std::to_string(frame) + ", " + last;
    return false;
}

}  // namespace runner
