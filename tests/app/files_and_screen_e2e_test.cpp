// End-to-end: what the program writes when a write fails part of the way (a file-size limit, a
// full file system of the test's own), the files it refuses to open, and its window on a
// screen smaller than the window it would like.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/full_file_system.h"

// Last: Xlib's macros (None, Bool, Status) would clash with the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;
using testsupport::ProcessOptions;

std::string ReadWhole(const std::string& path) {
    return testsupport::ReadWholeFile(path);
}

void WriteText(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// The names in a directory, sorted: what a failed write must not add to.
std::vector<std::string> Names(const std::string& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// What a program writes to a FIFO of the test's own, which no file-size limit cuts short.
class OutputPipe {
public:
    explicit OutputPipe(const std::string& path) : m_path(path) {
        mkfifo(path.c_str(), 0600);
        // Read and write: the open does not wait for a writer, and no EOF comes early.
        m_descriptor = open(path.c_str(), O_RDWR | O_NONBLOCK);
        m_reader = std::thread([this] {
            while (!m_stop) {
                pollfd ready = {m_descriptor, POLLIN, 0};
                if (poll(&ready, 1, 50) > 0) {
                    Drain();
                }
            }
            Drain();
        });
    }
    ~OutputPipe() { Finish(); }

    const std::string& Path() const { return m_path; }

    // All that came, once the program has ended.
    std::string Finish() {
        if (m_reader.joinable()) {
            m_stop = true;
            m_reader.join();
            close(m_descriptor);
        }
        return m_text;
    }

private:
    void Drain() {
        char buffer[4096];
        ssize_t count = 0;
        while ((count = read(m_descriptor, buffer, sizeof buffer)) > 0) {
            m_text.append(buffer, static_cast<size_t>(count));
        }
    }

    std::string m_path;
    int m_descriptor = -1;
    std::atomic<bool> m_stop{false};
    std::thread m_reader;
    std::string m_text;
};

// The viewable window whose _NET_WM_PID names `pid`, searched below `parent`; 0 if none.
Window WindowOf(Display* display, Window parent, pid_t pid) {
    Window root = 0;
    Window up = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, parent, &root, &up, &children, &count)) {
        return 0;
    }
    Window found = 0;
    const Atom property = XInternAtom(display, "_NET_WM_PID", False);
    for (unsigned int i = 0; i < count && found == 0; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes) ||
            attributes.map_state != IsViewable) {
            continue;
        }
        Atom type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long remaining = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, children[i], property, 0, 1, False, XA_CARDINAL, &type,
                               &format, &items, &remaining, &data) == Success &&
            data != nullptr) {
            if (items == 1 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid) {
                found = children[i];
            }
            XFree(data);
        }
        if (found == 0) {
            found = WindowOf(display, children[i], pid);
        }
    }
    if (children != nullptr) {
        XFree(children);
    }
    return found;
}

struct WindowSeen {
    int x = 0;  // on the screen
    int y = 0;
    int width = 0;
    int height = 0;
};

// How a run ended, and what it printed on stderr.
struct Ended {
    bool windowShown = false;
    bool ended = false;
    int status = -1;
    std::string err;
    WindowSeen window;

    bool ExitedWith(int code) const {
        return ended && WIFEXITED(status) && WEXITSTATUS(status) == code;
    }
    std::string Describe() const {
        return std::string(windowShown ? "with a window" : "without a window") + ", " +
               (ended ? "wait status " + std::to_string(status) : std::string("still running")) +
               ", stderr:\n" + err;
    }
};

struct RunOptions {
    std::vector<std::string> args;
    std::string configHome;  // XDG_CONFIG_HOME
    std::string display;     // empty: the test's own
    rlim_t fileSizeLimit = RLIM_INFINITY;
    // Ending the run: by default a SIGTERM, once its window has shown a few frames.
    std::function<void(testsupport::ChildProcess&)> end;
};

// Runs scenelab until its window is up (or it ends without one), then ends it; every wait has a
// deadline of seconds.
Ended RunScenelab(const RunOptions& run) {
    Ended result;
    testsupport::TemporaryDirectory sandbox("scenelab_files_e2e");
    std::vector<std::string> overrides = {testsupport::AsanOptionsWithoutLeakCheck()};
    if (!run.configHome.empty()) {
        overrides.push_back("XDG_CONFIG_HOME=" + run.configHome);
    }
    if (!run.display.empty()) {
        overrides.push_back("DISPLAY=" + run.display);
    }
    ProcessOptions options(run.args, testsupport::IsolatedEnvironment(sandbox.Path(), overrides));
    OutputPipe err(sandbox.Path() + "/stderr");
    options.stderrPath = err.Path();
    options.stdoutPath = "/dev/null";
    options.fileSizeLimit = run.fileSizeLimit;
    const std::string displayName = testsupport::ValueIn(options.environment, "DISPLAY");
    Display* display = XOpenDisplay(displayName.c_str());
    if (display == nullptr) {
        result.err = "the test could not open the display " + displayName;
        return result;
    }
    testsupport::ChildProcess process;
    std::string error;
    if (!process.Start(SCENELAB_PATH, options, &error)) {
        XCloseDisplay(display);
        result.err = error;
        return result;
    }
    Window window = 0;
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (window == 0 && process.Running() && std::chrono::steady_clock::now() < deadline) {
        window = WindowOf(display, DefaultRootWindow(display), process.Pid());
        std::this_thread::sleep_for(50ms);
    }
    if (window != 0) {
        result.windowShown = true;
        std::this_thread::sleep_for(700ms);  // some frames
        XWindowAttributes attributes;
        XGetWindowAttributes(display, window, &attributes);
        Window child = 0;
        XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &result.window.x,
                              &result.window.y, &child);
        result.window.width = attributes.width;
        result.window.height = attributes.height;
        if (run.end) {
            run.end(process);
        } else {
            process.Signal(SIGTERM);
        }
    }
    result.ended = process.WaitForExit(15s, &result.status);
    process.KillGroup();
    XCloseDisplay(display);
    result.err = err.Finish();
    return result;
}

// --- Writes that fail part of the way ---------------------------------------------------------

// Where a case's files go (a directory of the test's own, or on a full file system), with the
// earlier files a failed write must leave as they were.
struct Place {
    std::string directory;  // the recording's
    std::string configHome;
};

struct FailedWrite {
    const char* name;
    // The files there before the run, relative to the place's directory, and their text.
    std::vector<std::pair<std::string, std::string>> before;
    std::vector<std::string> (*args)(const Place& place);
    // The file whose write fails, relative to the directory; the reason printed.
    std::string failing;
    std::string reason;
    // The names in the directory after the run: the earlier files, and a complete recording
    // where only its end world failed.
    std::vector<std::string> after;
    bool onFullFileSystem;
    // The file-size limit, or, on a full file system, the pages left free.
    long limit;
};

void PrintTo(const FailedWrite& c, std::ostream* out) {
    *out << c.name;
}

std::vector<std::string> RecordTo(const Place& place) {
    return {"--fresh", "--record", place.directory + "/run.txt"};
}
std::vector<std::string> RecordOver(const Place& place) {
    return {"--fresh", "--force", "--record", place.directory + "/run.txt"};
}
std::vector<std::string> NoRecording(const Place&) {
    return {};
}

// The settings the program left, and the recording, end world and world copy: on failure
// the run ends with status 1 and the message, the earlier file stays as it was and nothing is
// left beside it.
class AFailedWrite : public ::testing::TestWithParam<FailedWrite> {};

TEST_P(AFailedWrite, EndsWithStatusOneAndTheMessageAndLeavesTheEarlierFileAlone) {
    const FailedWrite& c = GetParam();
    testsupport::TemporaryDirectory own("scenelab_files");
    testsupport::FullFileSystem full;
    if (c.onFullFileSystem && !full.Mounted()) {
        GTEST_SKIP() << "no tmpfs can be mounted here";
    }
    const std::string root = c.onFullFileSystem ? full.Path() : own.Path();
    Place place;
    place.directory = root + "/files";
    place.configHome = root + "/files";  // the settings file is files/scenelab/settings
    fs::create_directories(place.directory);
    for (const auto& [name, text] : c.before) {
        WriteText(place.directory + "/" + name, text);
    }
    if (c.onFullFileSystem) {
        full.FillLeaving(static_cast<int>(c.limit));
    }
    const std::string failing = place.directory + "/" + c.failing;
    const bool settingsFail = c.failing == "scenelab/settings";
    RunOptions run;
    run.args = c.args(place);
    // Only the settings of the settings' case are written where writes fail.
    run.configHome = settingsFail ? place.configHome : own.Path() + "/config";
    run.fileSizeLimit = c.onFullFileSystem ? RLIM_INFINITY : static_cast<rlim_t>(c.limit);
    const Ended ended = RunScenelab(run);

    ASSERT_TRUE(ended.ExitedWith(1)) << ended.Describe();
    EXPECT_NE(ended.err.find("scenelab: Could not write file " + failing + ": " + c.reason + "\n"),
              std::string::npos)
        << ended.err;
    for (const auto& [name, text] : c.before) {
        EXPECT_EQ(ReadWhole(place.directory + "/" + name), text) << name << " was changed";
    }
    std::vector<std::string> names = Names(place.directory);
    names.erase(std::remove(names.begin(), names.end(), "scenelab"), names.end());
    EXPECT_EQ(names, c.after);
    if (settingsFail) {
        EXPECT_EQ(Names(place.directory + "/scenelab"), std::vector<std::string>{"settings"});
    }
}

const std::string k_oldSettings = "size 700 500\n";
const std::string k_oldEndWorld = "the end world of an earlier run";

// A recording is some 650 bytes (its head some 560), its end world some 7 kB, the settings
// file some 350 bytes; a tmpfs gives whole pages of 4 kB.
INSTANTIATE_TEST_SUITE_P(EveryFile, AFailedWrite,
                         ::testing::Values(FailedWrite{"SettingsOverTheSizeLimit",
                                                       {{"scenelab/settings", k_oldSettings}},
                                                       NoRecording,
                                                       "scenelab/settings",
                                                       "File too large",
                                                       {},
                                                       false,
                                                       200},
                                           FailedWrite{"RecordingHeadOverTheSizeLimit",
                                                       {},
                                                       RecordTo,
                                                       "run.txt",
                                                       "File too large",
                                                       {},
                                                       false,
                                                       300},
                                           FailedWrite{"RecordingEndOverTheSizeLimit",
                                                       {},
                                                       RecordTo,
                                                       "run.txt",
                                                       "File too large",
                                                       {},
                                                       false,
                                                       600},
                                           FailedWrite{"EndWorldOverTheSizeLimit",
                                                       {{"run.txt.end.json", k_oldEndWorld}},
                                                       RecordOver,
                                                       "run.txt.end.json",
                                                       "File too large",
                                                       {"run.txt", "run.txt.end.json"},
                                                       false,
                                                       4000},
                                           FailedWrite{"SettingsOnAFullFileSystem",
                                                       {{"scenelab/settings", k_oldSettings}},
                                                       NoRecording,
                                                       "scenelab/settings",
                                                       "No space left on device",
                                                       {},
                                                       true,
                                                       0},
                                           FailedWrite{"RecordingOnAFullFileSystem",
                                                       {},
                                                       RecordTo,
                                                       "run.txt",
                                                       "No space left on device",
                                                       {},
                                                       true,
                                                       0},
                                           FailedWrite{"EndWorldOnAFullFileSystem",
                                                       {{"run.txt.end.json", k_oldEndWorld}},
                                                       RecordOver,
                                                       "run.txt.end.json",
                                                       "No space left on device",
                                                       {"run.txt", "run.txt.end.json"},
                                                       true,
                                                       1}),
                         [](const ::testing::TestParamInfo<FailedWrite>& info) {
                             return std::string(info.param.name);
                         });

// --- Files the program refuses --------------------------------------------------------------

TEST(ScenelabRecording, AnEarlierRecordingIsKeptUnlessForceIsGiven) {
    testsupport::TemporaryDirectory directory("scenelab_files");
    for (const char* existing : {"run.txt", "run.txt.end.json"}) {
        fs::remove_all(directory.Path() + "/run.txt");
        fs::remove_all(directory.Path() + "/run.txt.end.json");
        const std::string path = directory.Path() + "/" + existing;
        WriteText(path, "an earlier recording");
        RunOptions run;
        run.args = {"--record", directory.Path() + "/run.txt"};
        run.configHome = directory.Path() + "/config";
        const Ended ended = RunScenelab(run);
        ASSERT_TRUE(ended.ExitedWith(1)) << ended.Describe();
        EXPECT_FALSE(ended.windowShown);
        EXPECT_EQ(ended.err, "scenelab: Could not write file " + path +
                                 ": it is already there (--force replaces it)\n");
        EXPECT_EQ(ReadWhole(path), "an earlier recording");
    }
    RunOptions forced;
    forced.args = {"--force", "--record", directory.Path() + "/run.txt"};
    forced.configHome = directory.Path() + "/config";
    const Ended ended = RunScenelab(forced);
    ASSERT_TRUE(ended.windowShown) << ended.Describe();
    EXPECT_NE(ReadWhole(directory.Path() + "/run.txt").find("# the run ended"), std::string::npos);
    EXPECT_NE(ReadWhole(directory.Path() + "/run.txt.end.json"), "an earlier recording");
}

// Neither read nor written: the run goes on without it, and says so at both ends.
TEST(ScenelabSettingsFile, AFifoIsRefusedAtOnceAndNeverWritten) {
    testsupport::TemporaryDirectory config("scenelab_files");
    fs::create_directories(config.Path() + "/scenelab");
    const std::string fifo = config.Path() + "/scenelab/settings";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    RunOptions run;
    run.configHome = config.Path();
    const Ended ended = RunScenelab(run);
    ASSERT_TRUE(ended.windowShown) << "blocked before its window? " << ended.Describe();
    EXPECT_TRUE(ended.ExitedWith(1)) << ended.Describe();
    EXPECT_EQ(ended.err, "scenelab: Could not read file " + fifo +
                             ": it is not a regular file; the settings file is ignored\n"
                             "scenelab: Could not write file " +
                             fifo + ": it is not a regular file\n");
    EXPECT_TRUE(fs::is_fifo(fifo));
}

// --- A screen smaller than the window ---------------------------------------------------------

// An X server of the test's own with an 800 x 600 screen, gone with the test.
class SmallScreen {
public:
    SmallScreen() {
        std::mt19937 pick(static_cast<unsigned>(getpid()));
        for (int attempt = 0; attempt < 20 && m_name.empty(); ++attempt) {
            const int number = 200 + static_cast<int>(pick() % 300);
            if (fs::exists("/tmp/.X" + std::to_string(number) + "-lock") ||
                fs::exists("/tmp/.X11-unix/X" + std::to_string(number))) {
                continue;
            }
            const std::string name = ":" + std::to_string(number);
            ProcessOptions options(
                {name, "-screen", "0", "800x600x24", "-noreset", "-nolisten", "tcp"});
            options.stdoutPath = "/dev/null";
            options.stderrPath = "/dev/null";
            std::string error;
            m_server = std::make_unique<testsupport::ChildProcess>();
            if (!m_server->Start("/usr/bin/Xvfb", options, &error)) {
                return;
            }
            const auto deadline = std::chrono::steady_clock::now() + 10s;
            while (m_server->Running() && std::chrono::steady_clock::now() < deadline) {
                if (Display* display = XOpenDisplay(name.c_str())) {
                    const bool small = DisplayWidth(display, 0) == 800;
                    XCloseDisplay(display);
                    if (small) {
                        m_name = name;
                    }
                    break;
                }
                std::this_thread::sleep_for(50ms);
            }
        }
    }
    const std::string& Name() const { return m_name; }

private:
    std::unique_ptr<testsupport::ChildProcess> m_server;
    std::string m_name;
};

struct ScreenCase {
    const char* name;
    std::vector<std::string> args;
    std::string remembered;  // the settings file before the run
    WindowSeen expected;     // the window: its place when not negative, its size
};

void PrintTo(const ScreenCase& c, std::ostream* out) {
    *out << c.name;
}

class OnASmallScreen : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(OnASmallScreen, TheWindowFitsAndTheSettingsFileKeepsNoLargerSize) {
    const ScreenCase& c = GetParam();
    SmallScreen screen;
    ASSERT_FALSE(screen.Name().empty()) << "no X server of the test's own started";
    testsupport::TemporaryDirectory config("scenelab_screen");
    if (!c.remembered.empty()) {
        WriteText(config.Path() + "/scenelab/settings", c.remembered);
    }
    RunOptions run;
    run.args = c.args;
    run.configHome = config.Path();
    run.display = screen.Name();
    const Ended ended = RunScenelab(run);
    ASSERT_TRUE(ended.windowShown) << ended.Describe();
    EXPECT_EQ(ended.window.width, c.expected.width);
    EXPECT_EQ(ended.window.height, c.expected.height);
    if (c.expected.x >= 0) {
        EXPECT_EQ(ended.window.x, c.expected.x);
        EXPECT_EQ(ended.window.y, c.expected.y);
    }
    // The whole window, and with it the panel at its right edge, on the screen.
    EXPECT_GE(ended.window.x, 0);
    EXPECT_GE(ended.window.y, 0);
    EXPECT_LE(ended.window.x + ended.window.width, 800);
    EXPECT_LE(ended.window.y + ended.window.height, 600);
    const std::string saved = ReadWhole(config.Path() + "/scenelab/settings");
    EXPECT_NE(saved.find("\nsize " + std::to_string(c.expected.width) + " " +
                         std::to_string(c.expected.height) + "\n"),
              std::string::npos)
        << saved;
}

INSTANTIATE_TEST_SUITE_P(Sizes, OnASmallScreen,
                         ::testing::Values(ScreenCase{"GeometryWithOnlyAPosition",
                                                      {"--fresh", "-geometry", "+100+50"},
                                                      "",
                                                      {100, 50, 640, 480}},
                                           ScreenCase{"GeometryWithASize",
                                                      {"--fresh", "-geometry", "700x500+10+20"},
                                                      "",
                                                      {10, 20, 700, 500}},
                                           ScreenCase{"SizeOptionLargerThanTheScreen",
                                                      {"--fresh", "--size", "1920x1080"},
                                                      "",
                                                      {0, 0, 800, 600}},
                                           ScreenCase{"RememberedSizeLargerThanTheScreen",
                                                      {},
                                                      "size 1920 1080\nposition 300 200\n",
                                                      {0, 0, 800, 600}},
                                           ScreenCase{"RememberedPlaceOffTheScreen",
                                                      {},
                                                      "size 640 480\nposition 5000 4000\n",
                                                      {160, 120, 640, 480}}),
                         [](const ::testing::TestParamInfo<ScreenCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
