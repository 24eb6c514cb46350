// End-to-end: the real program on the X display, driven with synthetic X input (xdotool) and
// read back through its window's title, size, pixels and exit status.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "physics/physics.h"
#include "serialization/Veldrin.h"
#include "tests/app/document_bodies.h"
#include "tests/support/child_process.h"

// Last: Xlib's macros (None, Bool, Status) would clash with the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

using namespace std::chrono_literals;
using testsupport::ProcessOptions;
using testsupport::RunResult;
using testsupport::RunToEnd;

// The drawing area of the start window: 640 x 480 less the panel on the right.
constexpr int k_areaWidth = 450;
constexpr int k_height = 480;

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;

    bool IsBackground(int x, int y) const {
        const unsigned char* p = &rgb[3 * (y * width + x)];
        return p[0] < 30 && p[1] < 30 && p[2] < 30;
    }
    // Pixels of the rectangle [x0, x1) x [y0, y1) that differ between two pictures.
    int Differences(const Picture& other, int x0, int y0, int x1, int y1) const {
        int count = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const int i = 3 * (y * width + x);
                if (rgb[i] != other.rgb[i] || rgb[i + 1] != other.rgb[i + 1] ||
                    rgb[i + 2] != other.rgb[i + 2]) {
                    ++count;
                }
            }
        }
        return count;
    }
    // The first column from x0 on whose pixel in row y is not background; -1 if none.
    int FirstForeground(int y, int x0) const {
        for (int x = x0; x < width; ++x) {
            if (!IsBackground(x, y)) {
                return x;
            }
        }
        return -1;
    }
    int ForegroundPixels(int x0, int y0, int x1, int y1) const {
        int count = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                count += IsBackground(x, y) ? 0 : 1;
            }
        }
        return count;
    }
};

// The environment of a program the tests start: the user's own places (HOME, the XDG
// directories) are directories under `sandbox`, and a sanitized program does not check for leaks
// at exit, where the GL driver has unloaded itself and its allocations look lost (the program's
// own objects are checked by the shell's unit tests). `overrides` ("NAME=value") go on top.
std::vector<std::string> ProgramEnvironment(const std::string& sandbox,
                                            std::vector<std::string> overrides = {},
                                            bool withDisplay = true) {
    overrides.push_back(testsupport::AsanOptionsWithoutLeakCheck());
    std::vector<std::string> environment = testsupport::IsolatedEnvironment(sandbox, overrides);
    return withDisplay ? environment : testsupport::Without(environment, "DISPLAY");
}

// Runs a program to its end in a sandbox of its own, killed if it is not done in a minute.
RunResult RunProgram(const std::string& program, std::vector<std::string> args,
                     bool withDisplay = true) {
    testsupport::TemporaryDirectory sandbox("scenelab_e2e_run");
    return RunToEnd(
        program,
        ProcessOptions(std::move(args), ProgramEnvironment(sandbox.Path(), {}, withDisplay)), 60s);
}

// Writes `picture` as a binary PPM; false if it could not.
bool SavePicture(const Picture& picture, const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << picture.width << " " << picture.height << "\n255\n";
    out.write(reinterpret_cast<const char*>(picture.rgb.data()),
              static_cast<std::streamsize>(picture.rgb.size()));
    return out.good();
}

// Where a failed test leaves the picture of its window: the build tree, named after the test.
std::string FailurePicturePath() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = test == nullptr ? "outside_a_test"
                                       : std::string(test->test_suite_name()) + "." + test->name();
    std::replace(name.begin(), name.end(), '/', '_');
    return std::string(E2E_PICTURES_DIR) + "/" + name + ".ppm";
}

// The program running in its own process group, with its window found by the process.
class Scenelab {
public:
    // Starts the program with `args` after its name. Its settings file lives under
    // `configHome` (XDG_CONFIG_HOME), by default a directory of its own that goes with it, so
    // that no run sees what another left, nor the user's own; its stderr goes to `errPath`
    // when given. It runs in `workingDirectory` when given, else in its sandbox.
    explicit Scenelab(std::vector<std::string> args = {}, std::string configHome = "",
                      std::string errPath = "", std::string workingDirectory = "")
        : m_sandbox("scenelab_e2e") {
        if (m_sandbox.Path().empty()) {
            m_whyNotStarted = "no temporary directory for the program";
            return;
        }
        // The X server resets itself when its last client leaves, as when the previous test's
        // program has gone, and refuses connections meanwhile. Held open from here on, this
        // connection also keeps it from resetting under the program.
        const auto displayDeadline = std::chrono::steady_clock::now() + 10s;
        while ((m_display = XOpenDisplay(nullptr)) == nullptr &&
               std::chrono::steady_clock::now() < displayDeadline) {
            std::this_thread::sleep_for(50ms);
        }
        if (m_display == nullptr) {
            m_whyNotStarted = "the display did not open in 10 s";
            return;
        }
        std::vector<std::string> overrides;
        if (!configHome.empty()) {
            overrides.push_back("XDG_CONFIG_HOME=" + configHome);
        }
        ProcessOptions options(std::move(args), ProgramEnvironment(m_sandbox.Path(), overrides));
        options.stderrPath = errPath;
        // Where F12 writes its pictures, unless the test names a directory of its own.
        options.workingDirectory = workingDirectory.empty() ? m_sandbox.Path() : workingDirectory;
        m_configHome = testsupport::ValueIn(options.environment, "XDG_CONFIG_HOME");
        std::string error;
        if (!m_process.Start(SCENELAB_PATH, options, &error)) {
            m_whyNotStarted = error;
            return;
        }
        const auto deadline = std::chrono::steady_clock::now() + 15s;
        while (m_window == 0 && std::chrono::steady_clock::now() < deadline && Alive()) {
            m_window = FindWindow();
            if (m_window == 0) {
                std::this_thread::sleep_for(50ms);
            }
        }
        if (m_window == 0) {
            int status = 0;
            m_whyNotStarted = m_process.WaitForExit(0ms, &status)
                                  ? "the program ended before its window appeared, wait status " +
                                        std::to_string(status)
                                  : "the program's window did not appear in 15 s";
            return;
        }
        // The first frames: once one is shown (on a loaded machine, or under the sanitizers,
        // the first can take seconds), a few more.
        const Picture first = CaptureOnce(
            [](const Picture& picture) {
                return std::any_of(picture.rgb.begin(), picture.rgb.end(),
                                   [](unsigned char value) { return value != 0; });
            },
            15s);
        if (std::none_of(first.rgb.begin(), first.rgb.end(),
                         [](unsigned char value) { return value != 0; })) {
            m_whyNotStarted = "the program's window showed no frame in 15 s";
            return;
        }
        std::this_thread::sleep_for(300ms);
    }

    // The program's whole group ends here, with a picture of its window kept first when the
    // test has failed.
    ~Scenelab() {
        if (m_repeatOff) {
            XAutoRepeatOn(m_display);
        }
        if (::testing::Test::HasFailure() && m_window != 0 && Alive()) {
            const std::string path = FailurePicturePath();
            if (SavePicture(Capture(), path)) {
                std::fprintf(stderr, "the window at the failure: %s\n", path.c_str());
            }
        }
        m_process.KillGroup();
        if (m_display != nullptr) {
            XCloseDisplay(m_display);
        }
    }

    // Why Started() is false.
    const std::string& WhyNotStarted() const { return m_whyNotStarted; }

    // The program's working directory, its own.
    const std::string& WorkingDirectory() const { return m_sandbox.Path(); }

    // The settings file the program reads at start and writes at its end.
    std::string SettingsFile() const { return m_configHome + "/scenelab/settings"; }

    bool Started() const {
        return m_display != nullptr && m_process.Started() && m_window != 0 &&
               m_whyNotStarted.empty();
    }

    std::string Title() const {
        char* name = nullptr;
        std::string title;
        if (XFetchName(m_display, m_window, &name) && name != nullptr) {
            title = name;
            XFree(name);
        }
        return title;
    }

    void Size(int* width, int* height) const {
        XWindowAttributes attributes;
        XGetWindowAttributes(m_display, m_window, &attributes);
        *width = attributes.width;
        *height = attributes.height;
    }

    // The window's pixels once `shows` holds for them, looked at every 50 ms for at most
    // `deadline`; the last picture seen when it never does (for the test to report).
    template <typename Predicate>
    Picture CaptureOnce(Predicate shows,
                        std::chrono::milliseconds deadline = std::chrono::seconds(5)) const {
        const auto end = std::chrono::steady_clock::now() + deadline;
        Picture picture = Capture();
        while (!shows(picture) && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            picture = Capture();
        }
        return picture;
    }

    // The window's pixels as the screen shows them. Read from the root window, since without a
    // window manager the window may hang over the screen's edge, where it has no pixels
    // (those read as black).
    Picture Capture() const {
        Picture picture;
        Size(&picture.width, &picture.height);
        picture.rgb.assign(3 * picture.width * picture.height, 0);
        const Window root = DefaultRootWindow(m_display);
        int originX = 0;
        int originY = 0;
        Window child = 0;
        XTranslateCoordinates(m_display, m_window, root, 0, 0, &originX, &originY, &child);
        const int screenWidth = DisplayWidth(m_display, DefaultScreen(m_display));
        const int screenHeight = DisplayHeight(m_display, DefaultScreen(m_display));
        const int x0 = std::max(originX, 0);
        const int y0 = std::max(originY, 0);
        const int x1 = std::min(originX + picture.width, screenWidth);
        const int y1 = std::min(originY + picture.height, screenHeight);
        if (x1 <= x0 || y1 <= y0) {
            return picture;
        }
        XImage* image = XGetImage(m_display, root, x0, y0, x1 - x0, y1 - y0, AllPlanes, ZPixmap);
        if (image == nullptr) {
            return picture;
        }
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const unsigned long pixel = XGetPixel(image, x - x0, y - y0);
                unsigned char* out =
                    &picture.rgb[3 * ((y - originY) * picture.width + (x - originX))];
                out[0] = (pixel & image->red_mask) >> 16;
                out[1] = (pixel & image->green_mask) >> 8;
                out[2] = pixel & image->blue_mask;
            }
        }
        XDestroyImage(image);
        return picture;
    }

    void MoveTo(int x, int y) const { Run("mousemove --window " + Id() + " " + Coords(x, y)); }
    void Press(int button) const { Run("mousedown " + std::to_string(button)); }
    void Release(int button) const { Run("mouseup " + std::to_string(button)); }
    void Click(int x, int y) const {
        MoveTo(x, y);
        Press(1);
        Release(1);
    }
    // A key typed with the pointer over the drawing area, where the keyboard focus follows it.
    void Key(const char* key) const {
        Run("mousemove --window " + Id() + " 100 300");
        KeyHere(key);
    }
    // Keys typed, pressed or released wherever the pointer is now.
    void KeyHere(const char* key) const { Run(std::string("key ") + key); }
    // A held key; the display's key repeat is off meanwhile, so that the program sees one
    // press and one release, as a scene key held on a display without repeat.
    void KeyDown(const char* key) {
        XAutoRepeatOff(m_display);
        XFlush(m_display);
        m_repeatOff = true;
        Run(std::string("keydown ") + key);
    }
    void KeyUp(const char* key) const { Run(std::string("keyup ") + key); }
    // Wheel steps with the pointer at (x, y): away from the user (up) or towards (down).
    void Wheel(int x, int y, bool down, int steps) const {
        MoveTo(x, y);
        Run(std::string("click --repeat ") + std::to_string(steps) + (down ? " 5" : " 4"));
    }
    void Resize(int width, int height) const {
        Run("windowsize " + Id() + " " + Coords(width, height));
    }

    // What a window manager sends when its close button is clicked: WM_DELETE_WINDOW.
    void CloseButton() const {
        XEvent event = {};
        event.xclient.type = ClientMessage;
        event.xclient.window = m_window;
        event.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] =
            static_cast<long>(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(m_display, m_window, False, NoEventMask, &event);
        XFlush(m_display);
    }

    void Signal(int signal) const { m_process.Signal(signal); }

    // False once the program has ended, e.g. by a crash or a sanitizer report.
    bool Alive() { return m_process.Running(); }

    // Waits for the program to end; false if it is still running after `timeout`.
    bool WaitForExit(std::chrono::milliseconds timeout, int* status) {
        return m_process.WaitForExit(timeout, status);
    }

private:
    static std::string Coords(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }
    std::string Id() const { return std::to_string(m_window); }
    void Run(const std::string& arguments) const {
        const std::string command = "xdotool " + arguments;
        const RunResult result = RunToEnd(
            "/bin/sh", ProcessOptions({"-c", command}, ProgramEnvironment(m_sandbox.Path())), 10s);
        ASSERT_TRUE(result.ExitedWith(0)) << command << ": " << result.Describe();
    }

    // The program's own window: the viewable one whose _NET_WM_PID names its process, searched
    // through the whole tree, since a window manager puts it into a frame of its own. Another
    // Scenelab on the same display has the same title and is never taken for it.
    Window FindWindow() const { return FindWindowBelow(DefaultRootWindow(m_display)); }

    Window FindWindowBelow(Window parentWindow) const {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(m_display, parentWindow, &root, &parent, &children, &count)) {
            return 0;
        }
        Window found = 0;
        for (unsigned int i = 0; i < count && found == 0; ++i) {
            XWindowAttributes attributes;
            if (!XGetWindowAttributes(m_display, children[i], &attributes) ||
                attributes.map_state != IsViewable) {
                continue;
            }
            found = OwnerPid(children[i]) == m_process.Pid() ? children[i]
                                                             : FindWindowBelow(children[i]);
        }
        if (children != nullptr) {
            XFree(children);
        }
        return found;
    }

    // The process a window's _NET_WM_PID names, or -1.
    pid_t OwnerPid(Window window) const {
        const Atom property = XInternAtom(m_display, "_NET_WM_PID", False);
        Atom type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long remaining = 0;
        unsigned char* data = nullptr;
        pid_t pid = -1;
        if (XGetWindowProperty(m_display, window, property, 0, 1, False, XA_CARDINAL, &type,
                               &format, &items, &remaining, &data) == Success &&
            data != nullptr) {
            if (type == XA_CARDINAL && format == 32 && items == 1) {
                pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
            }
            XFree(data);
        }
        return pid;
    }

    testsupport::TemporaryDirectory m_sandbox;  // the program's HOME and XDG directories
    std::string m_configHome;
    std::string m_whyNotStarted;
    Display* m_display = nullptr;
    testsupport::ChildProcess m_process;
    bool m_repeatOff = false;
    Window m_window = 0;
};

class ScenelabE2E : public ::testing::Test {
protected:
    // A program that should still run must not have died along the way.
    void ExpectStillRunning() { EXPECT_TRUE(scenelab.Alive()) << "the program ended"; }

    void SetUp() override { ASSERT_TRUE(scenelab.Started()) << scenelab.WhyNotStarted(); }

    Scenelab scenelab;
};

TEST_F(ScenelabE2E, OpensAVersionTitledWindowAndEndsWithStatusZeroOnEscape) {
    const b2Version version = physics::LibraryVersion();
    const std::string expected = "Box2D Version " + std::to_string(version.major) + "." +
                                 std::to_string(version.minor) + "." +
                                 std::to_string(version.revision);
    EXPECT_EQ(scenelab.Title(), expected);
    int width = 0;
    int height = 0;
    scenelab.Size(&width, &height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);

    scenelab.Key("Escape");
    int status = -1;
    ASSERT_TRUE(scenelab.WaitForExit(5s, &status));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(ScenelabE2E, QuitButtonEndsWithStatusZero) {
    // The panel's last control, at the right of the lowest row of the start window's panel.
    scenelab.MoveTo(590, 435);
    scenelab.Press(1);
    scenelab.Release(1);
    int status = -1;
    ASSERT_TRUE(scenelab.WaitForExit(5s, &status));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// "Sticky projectiles" hangs a plank from a distance joint at world (15, 25); at the start view
// its lower end is near pixel (369, 262). Dragging that end to the left swings the plank out.
constexpr int k_plankX = 369;
constexpr int k_plankLowerY = 262;
constexpr int k_dragToX = 300;

void DragPlankOut(const Scenelab& scenelab) {
    scenelab.MoveTo(k_plankX, k_plankLowerY);
    scenelab.Press(1);
    for (int x = k_plankX; x >= k_dragToX; x -= 10) {
        scenelab.MoveTo(x, k_plankLowerY);
        std::this_thread::sleep_for(30ms);
    }
    std::this_thread::sleep_for(800ms);  // let it settle under the cursor
}

TEST_F(ScenelabE2E, LeftDragMovesTheBodyUnderTheCursor) {
    const Picture before = scenelab.Capture();
    ASSERT_GT(
        before.ForegroundPixels(k_plankX - 2, k_plankLowerY - 12, k_plankX + 3, k_plankLowerY), 40)
        << "no plank where the scene puts it";

    DragPlankOut(scenelab);
    const Picture held = scenelab.Capture();
    scenelab.Release(1);

    // The plank's lower end has left its place and lies between the pivot and the cursor.
    EXPECT_LT(held.ForegroundPixels(k_plankX - 2, k_plankLowerY - 12, k_plankX + 3, k_plankLowerY),
              10);
    const int midX = (k_plankX + k_dragToX) / 2;
    const int midY = (200 + k_plankLowerY) / 2;
    EXPECT_GT(held.ForegroundPixels(midX - 8, midY - 8, midX + 8, midY + 8), 40);
    ExpectStillRunning();
}

TEST_F(ScenelabE2E, PKeyFreezesThePictureUntilPressedAgain) {
    // Set the plank swinging, so that the picture changes from frame to frame.
    DragPlankOut(scenelab);
    scenelab.Release(1);
    std::this_thread::sleep_for(100ms);
    const auto changes = [this] {
        const Picture first = scenelab.Capture();
        std::this_thread::sleep_for(300ms);
        return scenelab.Capture().Differences(first, 0, 20, k_areaWidth, k_height);
    };
    EXPECT_GT(changes(), 50);

    scenelab.Key("p");
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(changes(), 0);
    EXPECT_EQ(changes(), 0);

    scenelab.Key("p");
    std::this_thread::sleep_for(100ms);
    EXPECT_GT(changes(), 50);
    ExpectStillRunning();
}

// The first file in `directory` whose name starts with `prefix` and ends with `suffix`, waited
// for until `timeout`; empty if none came.
std::string WaitForFile(const std::string& directory, const std::string& prefix,
                        const std::string& suffix, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    do {
        const std::string listing = RunToEnd("/bin/ls", ProcessOptions({directory}), 5s).out;
        std::istringstream names(listing);
        for (std::string name; std::getline(names, name);) {
            if (name.rfind(prefix, 0) == 0 && name.size() > suffix.size() &&
                name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0) {
                return name;
            }
        }
        std::this_thread::sleep_for(50ms);
    } while (std::chrono::steady_clock::now() < deadline);
    return std::string();
}

// F12 writes the window's picture, panel and all, as it is shown, and says where; Shift+F12
// writes the scene's shapes as SVG under the same name. Paused, both are of one step.
TEST_F(ScenelabE2E, F12WritesThePngOfTheWindowAndShiftF12TheSvgOfTheScene) {
    scenelab.Key("p");
    std::this_thread::sleep_for(200ms);
    const std::string directory = scenelab.WorkingDirectory();
    scenelab.Key("F12");
    const std::string png = WaitForFile(directory, "scenelab-", ".png", 10s);
    ASSERT_FALSE(png.empty()) << "no PNG in " << directory << " 10 s after F12";
    std::this_thread::sleep_for(200ms);
    const Picture window = scenelab.Capture();

    // The PNG, as ffmpeg decodes it into a PPM this test reads.
    const std::string ppm = directory + "/decoded.ppm";
    const RunResult decode =
        RunToEnd("/usr/bin/ffmpeg",
                 ProcessOptions(
                     {"-v", "error", "-y", "-i", directory + "/" + png, "-pix_fmt", "rgb24", ppm}),
                 20s);
    ASSERT_TRUE(decode.ExitedWith(0)) << decode.Describe();
    std::ifstream in(ppm, std::ios::binary);
    std::string magic;
    Picture picture;
    int maximum = 0;
    in >> magic >> picture.width >> picture.height >> maximum;
    in.get();
    picture.rgb.resize(3 * static_cast<size_t>(picture.width) * picture.height);
    in.read(reinterpret_cast<char*>(picture.rgb.data()),
            static_cast<std::streamsize>(picture.rgb.size()));
    ASSERT_EQ(magic, "P6");
    ASSERT_EQ(picture.width, 640);
    ASSERT_EQ(picture.height, k_height);
    // The window as shown, but for the status line drawn after the picture was taken.
    const int statusTop = k_height - 24;
    // (The capture from the screen leaves out the window's first row and column.)
    EXPECT_EQ(picture.Differences(window, 1, 1, 640, statusTop), 0);
    EXPECT_GT(picture.ForegroundPixels(k_areaWidth, 0, 640, k_height), 1000) << "no panel";
    EXPECT_EQ(picture.ForegroundPixels(0, statusTop, k_areaWidth, k_height), 0);
    EXPECT_GT(window.ForegroundPixels(0, statusTop, k_areaWidth, k_height), 20)
        << "no status line naming the file";

    scenelab.Key("shift+F12");
    const std::string svg = WaitForFile(directory, "scenelab-", ".svg", 10s);
    ASSERT_FALSE(svg.empty()) << "no SVG in " << directory << " 10 s after Shift+F12";
    EXPECT_EQ(svg.substr(0, svg.size() - 4), png.substr(0, png.size() - 4));
    std::this_thread::sleep_for(200ms);
    const std::string text = testsupport::ReadWholeFile(directory + "/" + svg);
    EXPECT_NE(text.find("<polygon"), std::string::npos);
    EXPECT_NE(text.find("</svg>"), std::string::npos);
    const RunResult rendered =
        RunToEnd("/usr/bin/rsvg-convert",
                 ProcessOptions({"-o", directory + "/svg.png", directory + "/" + svg}), 20s);
    EXPECT_TRUE(rendered.ExitedWith(0)) << rendered.Describe();
    ExpectStillRunning();
}

TEST_F(ScenelabE2E, RightBracketSwitchesTheScene) {
    const Picture before = scenelab.Capture();
    scenelab.Key("bracketright");
    const Picture after = scenelab.CaptureOnce(
        [&before](const Picture& now) { return now.Differences(before, 0, 3, 200, 18) > 50; });
    // The title line at the top left now names another scene.
    EXPECT_GT(after.Differences(before, 0, 3, 200, 18), 50);
    // and the view is a different scene's.
    EXPECT_GT(after.Differences(before, 0, 140, k_areaWidth, k_height), 200);
    ExpectStillRunning();
}

// The start window's panel: the number fields' text boxes.
constexpr int k_fieldX = 487;
constexpr int k_velItersY = 52;
constexpr int k_hertzY = 88;
constexpr int k_pauseFaceX = 470;
constexpr int k_pauseY = 382;
// Quit in a 400 x 300 window with the panel scrolled to its foot.
constexpr int k_quitAfterScrollY = 266;

TEST_F(ScenelabE2E, AfterAFieldWasClickedKeysOverTheSceneGoToTheShell) {
    DragPlankOut(scenelab);
    scenelab.Release(1);
    scenelab.Click(k_fieldX, k_hertzY);  // now editing "Hertz"
    std::this_thread::sleep_for(100ms);

    // "p" over the scene pauses: the swinging plank freezes.
    scenelab.Key("p");
    std::this_thread::sleep_for(100ms);
    const Picture first = scenelab.Capture();
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(scenelab.Capture().Differences(first, 0, 20, k_areaWidth, k_height), 0);

    // and the first Escape quits.
    scenelab.Click(k_fieldX, k_hertzY);
    std::this_thread::sleep_for(100ms);
    scenelab.Key("Escape");
    int status = -1;
    ASSERT_TRUE(scenelab.WaitForExit(5s, &status));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// "Conveyor belts" (row 2): "d" runs the trapezoid's tread while it is held, driving the
// trapezoid to the right along the floor. Its left edge, in a pixel row just above the floor,
// shows how far it went; the circle stays left of column 200.
constexpr int k_treadRowY = 400;
constexpr int k_rightOfCircleX = 200;

void StartConveyorBelts(Scenelab& scenelab) {
    scenelab.Key("bracketright");
    scenelab.Key("bracketright");
    std::this_thread::sleep_for(1500ms);  // the trapezoid lands on the floor
}

int TrapezoidLeftEdge(const Scenelab& scenelab) {
    return scenelab.Capture().FirstForeground(k_treadRowY, k_rightOfCircleX);
}

TEST_F(ScenelabE2E, AKeyReleasedWhileAFieldIsEditedStillReachesTheScene) {
    StartConveyorBelts(scenelab);
    const int atRest = TrapezoidLeftEdge(scenelab);
    ASSERT_GT(atRest, 0) << "no trapezoid where the scene puts it";

    scenelab.Key("d");  // a tap moves it a little; holding moves it on
    scenelab.KeyDown("d");
    std::this_thread::sleep_for(500ms);
    scenelab.Click(k_fieldX, k_velItersY);  // editing "Vel Iters"
    scenelab.KeyUp("d");
    std::this_thread::sleep_for(500ms);  // it slides a few pixels after the tread stops
    const int stopped = TrapezoidLeftEdge(scenelab);
    EXPECT_GT(stopped, atRest + 5) << "the tread never ran";
    std::this_thread::sleep_for(400ms);
    // A running tread would carry it on by some 19 pixels.
    EXPECT_LE(TrapezoidLeftEdge(scenelab), stopped + 1) << "the tread runs on after the release";
    ExpectStillRunning();
}

TEST_F(ScenelabE2E, AHertzValueTakesEffectWhenTheEditEnds) {
    StartConveyorBelts(scenelab);
    scenelab.KeyDown("d");  // over the scene: the tread runs at 5 units per second
    scenelab.Click(k_fieldX, k_hertzY);
    // Clear "60.0" (no Ctrl+A: the scene hears the "a" released, which stops the tread).
    // Apart in time: ImGui sees a key like BackSpace once per frame however often it was tapped.
    scenelab.KeyHere("--delay 50 End BackSpace BackSpace BackSpace BackSpace");
    scenelab.KeyHere("3");  // the beginning of "300"; a 3 Hz rate would be 5 Hz, twelve times
                            // the simulated time per frame
    std::this_thread::sleep_for(100ms);
    const int before = TrapezoidLeftEdge(scenelab);
    std::this_thread::sleep_for(600ms);
    const int after = TrapezoidLeftEdge(scenelab);
    // At most 3 units (29 pixels) at 60 Hz, less when frames come late; at 5 Hz it would long
    // since have reached the wall.
    EXPECT_GT(after - before, 4);
    EXPECT_LT(after - before, 40);

    scenelab.KeyHere("0");
    scenelab.KeyHere("0");
    scenelab.KeyHere("Return");  // 300, clamped to 200 Hz: a third of the speed
    std::this_thread::sleep_for(100ms);
    const int slowBefore = TrapezoidLeftEdge(scenelab);
    std::this_thread::sleep_for(600ms);
    const int slowAfter = TrapezoidLeftEdge(scenelab);
    scenelab.KeyUp("d");
    EXPECT_LT(slowAfter - slowBefore, after - before);
    ExpectStillRunning();
}

TEST_F(ScenelabE2E, InASmallWindowThePanelScrollsToQuit) {
    scenelab.Resize(400, 300);
    std::this_thread::sleep_for(300ms);
    int width = 0;
    int height = 0;
    scenelab.Size(&width, &height);
    ASSERT_EQ(width, 400);
    ASSERT_EQ(height, 300);
    // Quit sits below the window's edge until the wheel over the panel scrolls it up into
    // the lowest rows, above the folded "Keys" header.
    scenelab.Wheel(300, 150, true, 20);
    std::this_thread::sleep_for(200ms);
    scenelab.Click(350, k_quitAfterScrollY);
    int status = -1;
    ASSERT_TRUE(scenelab.WaitForExit(5s, &status));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// "Profile" in the start window's "Draw" group, on its label. Switching it on adds plots below the
// buttons; the panel must stay put, or the second click lands on the control that moved under the
// pointer ("Quit", or "Restart" with "Keys" open).
constexpr int k_profileX = 490;
constexpr int k_profileY = 360;
// The time line's row, below "Quit".
constexpr int k_timelineTop = 446;
constexpr int k_timelineBottom = 465;

TEST_F(ScenelabE2E, ProfileClickedTwiceIsOffAgainAndTheProgramRuns) {
    const auto panel = [this] { return scenelab.Capture(); };
    scenelab.MoveTo(k_profileX, k_profileY);
    std::this_thread::sleep_for(200ms);
    const Picture off = panel();
    scenelab.Press(1);
    scenelab.Release(1);
    std::this_thread::sleep_for(300ms);
    const Picture on = panel();
    // The panel but for the time line's row, whose frame number moves on every frame.
    const auto differences = [](const Picture& a, const Picture& b) {
        return a.Differences(b, k_areaWidth, 0, 640, k_timelineTop) +
               a.Differences(b, k_areaWidth, k_timelineBottom, 640, k_height);
    };
    EXPECT_GT(differences(on, off), 0) << "Profile did not tick";
    scenelab.Press(1);
    scenelab.Release(1);
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(scenelab.Alive()) << "the second click quit the program";
    EXPECT_EQ(differences(panel(), off), 0) << "Profile is not off again, or the panel moved";
}

// Another Scenelab already open on the display, as the user's own may be, is left alone.
TEST(ScenelabBesideAnother, TestsActOnTheirOwnWindowOnly) {
    Scenelab users;
    ASSERT_TRUE(users.Started()) << users.WhyNotStarted();
    Scenelab tests;
    ASSERT_TRUE(tests.Started()) << tests.WhyNotStarted();
    tests.Resize(400, 300);
    std::this_thread::sleep_for(300ms);
    int width = 0;
    int height = 0;
    tests.Size(&width, &height);
    EXPECT_EQ(width, 400);
    EXPECT_EQ(height, 300);
    users.Size(&width, &height);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    EXPECT_TRUE(users.Alive());
    EXPECT_TRUE(tests.Alive());
}

TEST_F(ScenelabE2E, PauseButtonIsLitWhilePaused) {
    // A pixel of the button's face, left of its label.
    const auto face = [this] {
        const Picture picture = scenelab.Capture();
        const unsigned char* p = &picture.rgb[3 * (k_pauseY * picture.width + k_pauseFaceX)];
        return std::vector<unsigned char>(p, p + 3);
    };
    const std::vector<unsigned char> running = face();
    scenelab.Key("p");
    std::this_thread::sleep_for(100ms);
    const std::vector<unsigned char> paused = face();
    EXPECT_NE(paused, running);
    scenelab.Key("p");
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(face(), running);
    ExpectStillRunning();
}

// --- A world document as a scene of its own ---------------------------------------------

// A 6 x 6 box at height `centreY` over a ground slab whose top is at y = 12.
std::string BoxOverGroundWorld(int centreY) {
    return R"({
    "gravity": {"x": 0, "y": -10}, "allowSleep": true, "autoClearForces": true,
    "warmStarting": true, "continuousPhysics": true,
    "body": [
        {"type": 2, "position": {"x": 0, "y": )" +
           std::to_string(centreY) + R"(}, "awake": true,
         "massData-mass": 36, "massData-I": 216,
         "fixture": [{"density": 1, "friction": 0.6,
                      "polygon": {"vertices": {"x": [-3, 3, 3, -3], "y": [-3, -3, 3, 3]}}}]},
        {"type": 0, "position": 0,
         "fixture": [{"friction": 0.6,
                      "polygon": {"vertices": {"x": [-20, 20, 20, -20], "y": [11, 11, 12, 12]}}}]}
    ]
})";
}

// The box resting on the ground; at the start view its centre (0, 15) is at pixel (225, 288)
// and its sides 29 pixels away.
const std::string k_boxWorld = BoxOverGroundWorld(15);
constexpr int k_boxX = 225;
constexpr int k_boxY = 288;

std::string WriteTemporary(const std::string& text) {
    char path[] = "/tmp/scenelab_world_XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) {
        return std::string();
    }
    const ssize_t length = static_cast<ssize_t>(text.size());
    const bool written = write(fd, text.data(), text.size()) == length;
    close(fd);
    return written ? path : std::string();
}

int BoxPixels(const Picture& picture, int x, int y) {
    return picture.ForegroundPixels(x - 10, y - 10, x + 10, y + 10);
}

TEST(ScenelabWorldE2E, RunsTheDocumentWhereItsBoxIsDraggedAndRestartBringsItBack) {
    const std::string path = WriteTemporary(k_boxWorld);
    ASSERT_FALSE(path.empty());
    {
        Scenelab scenelab({"--world", path});
        ASSERT_TRUE(scenelab.Started()) << scenelab.WhyNotStarted();
        EXPECT_GT(BoxPixels(scenelab.Capture(), k_boxX, k_boxY), 300) << "no box at its place";

        scenelab.MoveTo(k_boxX, k_boxY);
        scenelab.Press(1);
        for (int step = 1; step <= 10; ++step) {
            scenelab.MoveTo(k_boxX - 12 * step, k_boxY - 10 * step);
            std::this_thread::sleep_for(30ms);
        }
        std::this_thread::sleep_for(800ms);
        const Picture held = scenelab.Capture();
        scenelab.Release(1);
        EXPECT_LT(BoxPixels(held, k_boxX, k_boxY), 100) << "the box stayed where it was";
        EXPECT_GT(BoxPixels(held, k_boxX - 120, k_boxY - 100), 300) << "the box is not held";

        scenelab.Key("r");
        std::this_thread::sleep_for(300ms);
        EXPECT_GT(BoxPixels(scenelab.Capture(), k_boxX, k_boxY), 300) << "restart kept the drag";
        EXPECT_TRUE(scenelab.Alive()) << "the program ended";
    }
    std::remove(path.c_str());
}

TEST(ScenelabWorldE2E, FileWithoutAWorldEndsWithStatusOneAndTheReason) {
    const RunResult result = RunProgram(SCENELAB_PATH, {"--world", "/nonexistent/world.json"});
    ASSERT_TRUE(result.ExitedWith(1)) << result.Describe();
    EXPECT_EQ(result.err,
              "scenelab: Could not read file /nonexistent/world.json: No such file or "
              "directory\n");
}

// The program's output and exit status for a command line, run without a display, where a
// window would fail to open.
RunResult RunWithoutWindow(std::vector<std::string> args) {
    return RunProgram(SCENELAB_PATH, std::move(args), false);
}

TEST(ScenelabCommandLine, HelpPrintsTheUsageAndExitsZeroWithoutAWindow) {
    for (const RunResult& o : {RunWithoutWindow({"--help"}), RunWithoutWindow({"-iconic", "-h"})}) {
        ASSERT_TRUE(o.ExitedWith(0)) << o.Describe();
        EXPECT_EQ(o.out.rfind("usage: scenelab [OPTION]... [TOOLKIT OPTION]...\n", 0), 0u) << o.out;
        for (const char* text :
             {"--world FILE", "--record FILE", "--size WxH", "--fresh", "--force",
              "Every other argument goes unchanged to the window toolkit"}) {
            EXPECT_NE(o.out.find(text), std::string::npos) << text << " in\n" << o.out;
        }
        EXPECT_EQ(o.err, "");
    }
}

TEST(ScenelabCommandLine, ABadOptionEndsWithStatusOneAndTheReason) {
    const RunResult outcome = RunWithoutWindow({"--size", "900"});
    ASSERT_TRUE(outcome.ExitedWith(1)) << outcome.Describe();
    EXPECT_EQ(outcome.err,
              "scenelab: --size takes WIDTHxHEIGHT in pixels, each from 1 to 16384 (as "
              "900x600), not \"900\" (scenelab --help lists the options)\n");
    EXPECT_EQ(outcome.out, "");
}

// What the program says, and the status it ends with, when it cannot run: no display (none
// named, or one that cannot be reached, by DISPLAY or the toolkit's -display) and a mistyped
// option. None of them leaves a recording, not even its head.
TEST(ScenelabCommandLine, WithoutADisplayOrWithAnUnknownOptionItSaysWhyAndRecordsNothing) {
    const RunResult help = RunWithoutWindow({"--help"});
    ASSERT_TRUE(help.ExitedWith(0)) << help.Describe();
    testsupport::TemporaryDirectory recordings("scenelab_e2e_messages");
    const std::string record = recordings.Path() + "/run.txt";
    const std::string virtualOne = " (run under xvfb-run for a virtual one)\n";
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> display;  // the environment's DISPLAY: none, or its value
        std::string err;
    } cases[] = {
        {{"--record", record}, {}, "scenelab: no X display: DISPLAY is not set" + virtualOne},
        {{"--record", record},
         {"DISPLAY="},
         "scenelab: no X display: DISPLAY is not set" + virtualOne},
        {{"--record", record},
         {"DISPLAY=:65000"},
         "scenelab: no X display: cannot connect to \":65000\"" + virtualOne},
        {{"-display", ":65000", "--record", record},
         {},
         "scenelab: no X display: cannot connect to \":65000\"" + virtualOne},
        {{"--bogus-option", "--record", record},
         {},
         "scenelab: unknown option \"--bogus-option\"\n" + help.out},
        {{"-iconic", "--record=" + record, "--fresh", "--bogus-option"},
         {"DISPLAY=" + testsupport::ValueIn(ProgramEnvironment(recordings.Path()), "DISPLAY")},
         "scenelab: unknown option \"--bogus-option\"\n" + help.out},
    };
    for (const auto& c : cases) {
        testsupport::TemporaryDirectory sandbox("scenelab_e2e_run");
        std::vector<std::string> environment = ProgramEnvironment(sandbox.Path(), c.display);
        if (c.display.empty()) {
            environment = testsupport::Without(environment, "DISPLAY");
        }
        const RunResult result =
            RunToEnd(SCENELAB_PATH, ProcessOptions(c.args, std::move(environment)), 60s);
        EXPECT_TRUE(result.ExitedWith(1)) << result.Describe();
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(access(record.c_str(), F_OK), 0) << "a recording was left: " << c.err;
        EXPECT_NE(access((record + ".end.json").c_str(), F_OK), 0) << c.err;
    }
}

// The toolkit's own options, with a single dash, still go to it: the program starts.
TEST(ScenelabCommandLine, TheToolkitsSingleDashOptionsStillPass) {
    Scenelab scenelab({"-sync", "-gldebug"});
    ASSERT_TRUE(scenelab.Started()) << scenelab.WhyNotStarted();
    scenelab.Key("Escape");
    int status = -1;
    ASSERT_TRUE(scenelab.WaitForExit(5s, &status));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// --- Recording a run and playing it again -------------------------------------------------

std::string ReadWhole(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "rb");
    std::string text;
    if (file == nullptr) {
        return text;
    }
    char buffer[4096];
    size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        text.append(buffer, count);
    }
    std::fclose(file);
    return text;
}

// The frame of the script's last event (the Escape that ended the run), or 0.
int LastFrame(const std::string& script) {
    int last = 0;
    size_t at = 0;
    while (at < script.size()) {
        const size_t end = script.find('\n', at);
        const std::string line = script.substr(at, end - at);
        if (!line.empty() && line[0] != '#') {
            last = std::max(last, std::atoi(line.c_str()));
        }
        at = end == std::string::npos ? script.size() : end + 1;
    }
    return last;
}

// The command the recording's head gives for playing it again, without its "#" and the
// spaces that pad it; empty when the head has none.
std::string ReplayCommandInTheHead(const std::string& recorded) {
    const std::string marker = "\n#   scene_runner ";
    const size_t at = recorded.find(marker);
    if (at == std::string::npos) {
        return std::string();
    }
    const size_t start = at + std::strlen("\n#   ");
    std::string line = recorded.substr(start, recorded.find('\n', start) - start);
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
}

// The runner plays the recorded script to its Escape; its world after the last frame stepped
// must be the one the program left in SCRIPT.end.json.
void ExpectTheReplayReachesTheEndWorld(const std::string& directory, const std::string& script,
                                       const std::string& scene = "Sticky projectiles (row 0)") {
    const std::string recorded = ReadWhole(script);
    const int last = LastFrame(recorded);
    ASSERT_GT(last, 10) << recorded;
    EXPECT_NE(
        recorded.find(" key escape\n# the run ended after frame " + std::to_string(last - 1) + ";"),
        std::string::npos)
        << "no end line:\n"
        << recorded;
    // One end, however the program left: its exit tears down the window once more.
    EXPECT_EQ(recorded.find("# the run ended"), recorded.rfind("# the run ended")) << recorded;
    // The head's command, run as printed (by a shell, with the runner where it was built),
    // reaches the end: its --frames is the Escape's frame.
    const std::string command = ReplayCommandInTheHead(recorded);
    char resolved[PATH_MAX];
    ASSERT_NE(realpath(script.c_str(), resolved), nullptr);
    ASSERT_EQ(command, std::string("scene_runner --script ") + resolved + " --frames " +
                           std::to_string(last))
        << recorded;
    const std::string replayed = directory + "/replayed.json";
    const RunResult run = RunProgram(
        "/bin/sh", {"-c", SCENE_RUNNER_PATH + command.substr(std::strlen("scene_runner")) +
                              " --dump " + std::to_string(last - 1) + ":" + replayed});
    ASSERT_TRUE(run.ExitedWith(0)) << run.Describe();
    EXPECT_EQ(run.err, "");
    const std::string& output = run.out;
    EXPECT_NE(output.find("scene: " + scene), std::string::npos) << output;
    EXPECT_NE(output.find("frames: " + std::to_string(last - 1) + " (quit by Escape)"),
              std::string::npos)
        << output;
    const std::string programWorld = ReadWhole(script + ".end.json");
    ASSERT_FALSE(programWorld.empty()) << "no end world";
    ASSERT_TRUE(programWorld == ReadWhole(replayed))
        << "the replay reached another world: see " << directory;
}

TEST(ScenelabRecordE2E, RecordedRunReplaysInTheRunnerToTheSameWorld) {
    char pattern[] = "/tmp/scenelab_record_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string directory = pattern;
    const std::string script = directory + "/run.txt";
    {
        Scenelab scenelab({"--record", script});
        ASSERT_TRUE(scenelab.Started()) << scenelab.WhyNotStarted();
        // A restart and two scene switches first, since each makes a new world; then the
        // inputs whose effects the world at the end shows, a bomb still flying among them.
        scenelab.Key("r");
        std::this_thread::sleep_for(200ms);
        scenelab.Key("bracketright");
        std::this_thread::sleep_for(200ms);
        scenelab.Key("bracketleft");
        std::this_thread::sleep_for(300ms);
        DragPlankOut(scenelab);  // "Sticky projectiles": a drag
        scenelab.Release(1);
        scenelab.Key("q");  // an arrow
        scenelab.KeyDown("d");
        std::this_thread::sleep_for(100ms);
        scenelab.KeyUp("d");
        scenelab.Click(k_pauseFaceX, k_pauseY);  // the panel pauses
        std::this_thread::sleep_for(200ms);
        scenelab.Key("p");      // and the key goes on
        scenelab.Key("Right");  // the view
        std::this_thread::sleep_for(200ms);
        scenelab.Key("space");  // a bomb from a random place
        std::this_thread::sleep_for(150ms);
        scenelab.Key("Escape");
        int status = -1;
        ASSERT_TRUE(scenelab.WaitForExit(5s, &status));
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }

    const std::string recorded = ReadWhole(script);
    for (const char* line :
         {"0 scene Sticky projectiles\n", "0 set hz 60\n", " key r\n", " key ]\n", " key [\n",
          " down ", " move ", " up ", " key q\n", " keyup d\n", " pause 1\n", " key p\n",
          " key right\n", " key space\n", " key escape\n"}) {
        EXPECT_NE(recorded.find(line), std::string::npos) << line << " in\n" << recorded;
    }
    ExpectTheReplayReachesTheEndWorld(directory, script);

    // Its first part: the runner stops at the frame asked for and says what it left out.
    const int half = LastFrame(recorded) / 2;
    const RunResult prefix = RunProgram(
        SCENE_RUNNER_PATH, {"--script", script, "--frames", std::to_string(half), "--dump",
                            std::to_string(half) + ":" + directory + "/half.json"});
    ASSERT_TRUE(prefix.ExitedWith(0)) << prefix.Describe();
    EXPECT_EQ(prefix.err.rfind("scene_runner: note: the run ends after frame " +
                                   std::to_string(half) + " (--frames), so ",
                               0),
              0u)
        << prefix.err;
    EXPECT_NE(prefix.err.find(" of " + script + " were not reached; the first is at line "),
              std::string::npos)
        << prefix.err;
    EXPECT_NE(prefix.out.find("frames: " + std::to_string(half) + "\n"), std::string::npos)
        << prefix.out;
    ASSERT_EQ(std::system(("rm -rf '" + directory + "'").c_str()), 0);
}

// The recording's head holds the settings the run starts with, and a change to one of them
// later on is a "set" line of its own: --step-budget is the budget from the first frame to the
// last, through a restart and two scene switches.
TEST(ScenelabRecordE2E, StepBudgetOptionHoldsFromTheStartThroughRestartsAndSwitches) {
    char pattern[] = "/tmp/scenelab_record_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string directory = pattern;
    const std::string script = directory + "/run.txt";
    {
        Scenelab scenelab({"--step-budget", "250", "--record", script});
        ASSERT_TRUE(scenelab.Started()) << scenelab.WhyNotStarted();
        scenelab.Key("r");
        std::this_thread::sleep_for(200ms);
        scenelab.Key("bracketright");
        std::this_thread::sleep_for(200ms);
        scenelab.Key("bracketleft");
        std::this_thread::sleep_for(200ms);
        scenelab.Key("Escape");
        int status = -1;
        ASSERT_TRUE(scenelab.WaitForExit(5s, &status));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
    const std::string recorded = ReadWhole(script);
    EXPECT_NE(recorded.find("0 set stepBudgetMs 250\n"), std::string::npos) << recorded;
    EXPECT_EQ(recorded.find("set stepBudgetMs"), recorded.rfind("set stepBudgetMs")) << recorded;
    for (const char* line : {" key r\n", " key ]\n", " key [\n", " key escape\n"}) {
        EXPECT_NE(recorded.find(line), std::string::npos) << line << " in\n" << recorded;
    }
    ASSERT_EQ(std::system(("rm -rf '" + directory + "'").c_str()), 0);
}

// Every way out of the program that it can see finishes a recording as "Quit" does.
struct EndOfRun {
    const char* name;
    void (*end)(Scenelab&);
    bool (*endedAsExpected)(int status);
};

class RecordingEndedBy : public ::testing::TestWithParam<EndOfRun> {};

TEST_P(RecordingEndedBy, HasItsEndLineAndEndWorldAndReplaysToIt) {
    char pattern[] = "/tmp/scenelab_record_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string directory = pattern;
    const std::string script = directory + "/run.txt";
    {
        Scenelab scenelab({"--record", script});
        ASSERT_TRUE(scenelab.Started()) << scenelab.WhyNotStarted();
        DragPlankOut(scenelab);
        scenelab.Release(1);
        scenelab.Key("q");  // an arrow in flight
        std::this_thread::sleep_for(150ms);
        GetParam().end(scenelab);
        int status = -1;
        ASSERT_TRUE(scenelab.WaitForExit(5s, &status)) << "the program did not end";
        EXPECT_TRUE(GetParam().endedAsExpected(status)) << "status " << status;
    }
    ExpectTheReplayReachesTheEndWorld(directory, script);
    if (!HasFailure()) {
        ASSERT_EQ(std::system(("rm -rf '" + directory + "'").c_str()), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryWayOut, RecordingEndedBy,
    ::testing::Values(
        EndOfRun{"CloseButton", [](Scenelab& s) { s.CloseButton(); },
                 [](int status) { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }},
        EndOfRun{"Sigint", [](Scenelab& s) { s.Signal(SIGINT); },
                 [](int status) { return WIFSIGNALED(status) && WTERMSIG(status) == SIGINT; }},
        EndOfRun{"Sigterm", [](Scenelab& s) { s.Signal(SIGTERM); },
                 [](int status) { return WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM; }},
        EndOfRun{"Sighup", [](Scenelab& s) { s.Signal(SIGHUP); },
                 [](int status) { return WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP; }}),
    [](const ::testing::TestParamInfo<EndOfRun>& info) { return std::string(info.param.name); });

// --- The window's size, and what is remembered from one run to the next ---------------

void QuitByEscape(Scenelab& scenelab) {
    scenelab.Key("Escape");
    int status = -1;
    ASSERT_TRUE(scenelab.WaitForExit(5s, &status));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

void ExpectSize(const Scenelab& scenelab, int width, int height) {
    int w = 0;
    int h = 0;
    scenelab.Size(&w, &h);
    EXPECT_EQ(w, width);
    EXPECT_EQ(h, height);
}

TEST(ScenelabSizeE2E, SizeOptionOpensTheWindowAtThatSizeWithThePanelAtItsRightEdge) {
    Scenelab scenelab({"--size", "900x600"});
    ASSERT_TRUE(scenelab.Started()) << scenelab.WhyNotStarted();
    ExpectSize(scenelab, 900, 600);
    // "Quit", where the start window has it but 260 pixels further right.
    scenelab.Click(590 + 260, 435);
    int status = -1;
    ASSERT_TRUE(scenelab.WaitForExit(5s, &status)) << "no Quit button there";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// A configuration directory of a test's own, for runs that share one settings file.
class ConfigHome : public testsupport::TemporaryDirectory {
public:
    ConfigHome() : TemporaryDirectory("scenelab_config") {}
};

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(ScenelabSettingsE2E, TheNextStartHasTheSizeSceneAndSwitchesAndFreshHasNone) {
    ConfigHome config;
    ASSERT_FALSE(config.Path().empty());
    {
        Scenelab first({"--size", "700x500"}, config.Path());
        ASSERT_TRUE(first.Started()) << first.WhyNotStarted();
        first.Key("bracketright");  // "Trajectories"
        // The "AABBs" check box, third in the "Draw" group, at the panel's left.
        first.Click(700 - 190 + 16, 216);
        std::this_thread::sleep_for(300ms);
        QuitByEscape(first);
        const std::string saved = ReadWhole(first.SettingsFile());
        for (const char* line : {"\nsize 700 500\n", "\nscene Trajectories\n", "\ndrawAABBs 1\n",
                                 "\ndrawShapes 1\n"}) {
            EXPECT_TRUE(Contains(saved, line)) << line << " in\n" << saved;
        }
    }
    // What the next run starts with, as its recording's head shows it.
    const std::string script = config.Path() + "/run.txt";
    {
        Scenelab second({"--record", script}, config.Path());
        ASSERT_TRUE(second.Started()) << second.WhyNotStarted();
        ExpectSize(second, 700, 500);
        QuitByEscape(second);
        const std::string head = ReadWhole(script);
        EXPECT_TRUE(Contains(head, "\n0 scene Trajectories\n")) << head;
        EXPECT_TRUE(Contains(head, "\n0 set drawAABBs 1\n")) << head;
    }
    {
        Scenelab fresh({"--fresh", "--force", "--record", script}, config.Path());  // the same file
        ASSERT_TRUE(fresh.Started()) << fresh.WhyNotStarted();
        ExpectSize(fresh, 640, 480);
        QuitByEscape(fresh);
        const std::string head = ReadWhole(script);
        EXPECT_TRUE(Contains(head, "\n0 scene Sticky projectiles\n")) << head;
        EXPECT_TRUE(Contains(head, "\n0 set drawAABBs 0\n")) << head;
    }
}

TEST(ScenelabSettingsE2E, ADamagedFileIsIgnoredWithOneLineOnStderrAndWrittenAnewAtTheEnd) {
    ConfigHome config;
    ASSERT_FALSE(config.Path().empty());
    ASSERT_EQ(std::system(("mkdir -p '" + config.Path() + "/scenelab'").c_str()), 0);
    const std::string file = config.Path() + "/scenelab/settings";
    {
        std::FILE* out = std::fopen(file.c_str(), "wb");
        ASSERT_NE(out, nullptr);
        const char garbage[] = "size 700 500\n\x01\xff\x1b[2J garbage\0 more\n";
        std::fwrite(garbage, 1, sizeof garbage - 1, out);
        std::fclose(out);
    }
    const std::string errors = config.Path() + "/stderr.txt";
    {
        Scenelab scenelab({}, config.Path(), errors);
        ASSERT_TRUE(scenelab.Started()) << scenelab.WhyNotStarted();
        ExpectSize(scenelab, 640, 480);  // nothing of the damaged file was taken
        QuitByEscape(scenelab);
    }
    const std::string err = ReadWhole(errors);
    EXPECT_EQ(err.rfind("scenelab: ignoring the settings file " + file + ": line 2: ", 0), 0u)
        << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(err.find('\x1b'), std::string::npos) << "the file's bytes reached the terminal";
    EXPECT_TRUE(Contains(ReadWhole(file), "\nsize 640 480\n")) << ReadWhole(file);
}

// --- Showing everything -------------------------------------------------------------------

// Starts the program on `scene`, as a settings file left by an earlier run has it.
struct StartedOn {
    explicit StartedOn(const char* scene) {
        std::system(("mkdir -p '" + config.Path() + "/scenelab'").c_str());
        std::ofstream(config.Path() + "/scenelab/settings") << "scene " << scene << "\n";
        scenelab = std::make_unique<Scenelab>(std::vector<std::string>{}, config.Path());
    }
    ConfigHome config;
    std::unique_ptr<Scenelab> scenelab;
};

// Drawn pixels of the drawing area below its status lines.
int SceneForeground(const Scenelab& scenelab) {
    return scenelab.Capture().ForegroundPixels(0, 100, k_areaWidth, k_height);
}

struct ShowAllBy {
    const char* name;
    void (*press)(Scenelab&);
};

class TimeOfImpactShownBy : public ::testing::TestWithParam<ShowAllBy> {};

// Time of Impact draws its boxes around (24, -60) and (54, -51), far below the start view.
TEST_P(TimeOfImpactShownBy, BringsItsBoxesIntoView) {
    StartedOn started("Time of Impact");
    Scenelab& scenelab = *started.scenelab;
    ASSERT_TRUE(scenelab.Started()) << scenelab.WhyNotStarted();
    EXPECT_LT(SceneForeground(scenelab), 50) << "the boxes are in the start view already";
    GetParam().press(scenelab);
    std::this_thread::sleep_for(300ms);
    // Four box outlines, the fixed one 50 x 10 units: some 1100 pixels in all.
    EXPECT_GT(SceneForeground(scenelab), 500);
    // Home still returns to the start view.
    scenelab.Key("Home");
    std::this_thread::sleep_for(300ms);
    EXPECT_LT(SceneForeground(scenelab), 50);
    EXPECT_TRUE(scenelab.Alive());
}

INSTANTIATE_TEST_SUITE_P(
    KeyAndButton, TimeOfImpactShownBy,
    ::testing::Values(ShowAllBy{"EndKey", [](Scenelab& s) { s.Key("End"); }},
                      // "Show All", beside "Restart".
                      ShowAllBy{"ShowAllButton", [](Scenelab& s) { s.Click(582, 413); }}),
    [](const ::testing::TestParamInfo<ShowAllBy>& info) { return std::string(info.param.name); });

// --- The scene filter ----------------------------------------------------------------------

// In the start window: the filter field beside the "Tests" caption, the list below it, and the
// first row of the list when it is open.
constexpr int k_filterX = 560;
constexpr int k_filterY = 15;
constexpr int k_listX = 545;
constexpr int k_listY = 33;
constexpr int k_firstListRowY = 56;

TEST(ScenelabFilterE2E, TheListShowsOnlyTheScenesWhoseNamesHoldTheTypedText) {
    Scenelab scenelab;
    ASSERT_TRUE(scenelab.Started()) << scenelab.WhyNotStarted();
    scenelab.Click(k_filterX, k_filterY);
    std::this_thread::sleep_for(100ms);
    scenelab.KeyHere("--delay 50 i m p a c t");  // over the panel, into the field
    std::this_thread::sleep_for(100ms);
    scenelab.Click(k_listX, k_listY);
    std::this_thread::sleep_for(300ms);
    // Unfiltered, the list's first row is "Sticky projectiles"; now it is "Time of Impact".
    scenelab.Click(k_listX, k_firstListRowY);
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(scenelab.Alive());
    QuitByEscape(scenelab);
    const std::string saved = ReadWhole(scenelab.SettingsFile());
    EXPECT_TRUE(Contains(saved, "\nscene Time of Impact\n")) << saved;
}

// --- Going back in time --------------------------------------------------------------------

// In the start window: "Step Back" beside "Single Step"; the time line's slider below "Quit",
// its grab at the right end while the run is at its newest frame, and the speed's choice
// beside it, whose list opens upwards.
constexpr int k_stepBackX = 595;
constexpr int k_stepBackY = 401;
constexpr int k_timelineY = 455;
constexpr int k_timelineGrabX = 558;
constexpr int k_timelineLeftOfX = 440;
constexpr int k_speedX = 593;
constexpr int k_speedQuarterY = 385;
constexpr int k_speedFourY = 434;

// A ground and nothing else: a bomb is the one thing in the air.
const char* const k_groundWorld = R"({
    "gravity": {"x": 0, "y": -10}, "allowSleep": true, "autoClearForces": true,
    "warmStarting": true, "continuousPhysics": true,
    "body": [
        {"type": 0, "position": 0,
         "fixture": [{"friction": 0.6,
                      "polygon": {"vertices": {"x": [-30, 30, 30, -30], "y": [11, 11, 12, 12]}}}]}
    ]
})";

// A bomb starts 30 units up, above where the ground's status lines end: the band of the
// drawing area around that height, across the width bombs start from.
int BombBandPixels(const Picture& picture) {
    return picture.ForegroundPixels(60, 100, 390, 200);
}

TEST(ScenelabTimeE2E, BackspaceAfterABombBringsTheBombBackBeforeItsImpact) {
    const std::string path = WriteTemporary(k_groundWorld);
    ASSERT_FALSE(path.empty());
    {
        Scenelab scenelab({"--world", path});
        ASSERT_TRUE(scenelab.Started()) << scenelab.WhyNotStarted();
        // Paused, the bomb waits where it starts for a while; then it falls and lands.
        scenelab.Key("p");
        std::this_thread::sleep_for(200ms);
        ASSERT_EQ(BombBandPixels(scenelab.Capture()), 0) << "something is drawn up there";
        scenelab.Key("space");
        std::this_thread::sleep_for(600ms);
        ASSERT_GT(BombBandPixels(scenelab.Capture()), 5) << "no bomb at its start";
        scenelab.Key("p");
        std::this_thread::sleep_for(800ms);
        ASSERT_EQ(BombBandPixels(scenelab.Capture()), 0) << "the bomb did not fall";

        // Backspace, pressed again and again, each press looked at once the picture shows it
        // (the bomb is back up for a few steps only: where it was dropped, paused, and just
        // after), until the bomb is back up.
        bool back = false;
        Picture shown = scenelab.Capture();
        for (int press = 1; press <= 200 && !back; ++press) {
            scenelab.Key("BackSpace");
            shown = scenelab.CaptureOnce(
                [&shown](const Picture& now) {
                    return now.Differences(shown, 0, 0, k_areaWidth, k_height) > 0;
                },
                1s);
            back = BombBandPixels(shown) > 5;
        }
        EXPECT_TRUE(back) << "200 steps back, the bomb is not up again";
        // And there the run holds, paused.
        const Picture held = scenelab.Capture();
        std::this_thread::sleep_for(400ms);
        EXPECT_EQ(scenelab.Capture().Differences(held, 0, 0, k_areaWidth, k_height), 0)
            << "the frame gone back to does not hold";
        EXPECT_TRUE(scenelab.Alive()) << "the program ended";
    }
    std::remove(path.c_str());
}

// A box 10 units above the ground, which it reaches in about 1.4 s.
const std::string k_fallingBoxWorld = BoxOverGroundWorld(25);
constexpr int k_boxStartY = 192;  // 25 units up

TEST(ScenelabTimeE2E, TheTimelineDraggedToTheStartShowsTheStartingWorld) {
    const std::string path = WriteTemporary(k_fallingBoxWorld);
    ASSERT_FALSE(path.empty());
    {
        Scenelab scenelab({"--world", path});
        ASSERT_TRUE(scenelab.Started()) << scenelab.WhyNotStarted();
        std::this_thread::sleep_for(2500ms);
        const Picture landed = scenelab.Capture();
        ASSERT_GT(BoxPixels(landed, k_boxX, k_boxY), 300) << "the box has not landed";
        ASSERT_LT(BoxPixels(landed, k_boxX, k_boxStartY), 100);

        scenelab.MoveTo(k_timelineGrabX, k_timelineY);
        scenelab.Press(1);
        for (int x = k_timelineGrabX; x >= k_timelineLeftOfX; x -= 20) {
            scenelab.MoveTo(x, k_timelineY);
            std::this_thread::sleep_for(30ms);
        }
        scenelab.Release(1);
        std::this_thread::sleep_for(400ms);
        const Picture start = scenelab.Capture();
        EXPECT_GT(BoxPixels(start, k_boxX, k_boxStartY), 300) << "the box is not where it began";
        EXPECT_LT(BoxPixels(start, k_boxX, k_boxY), 100) << "the box is still on the ground";
        std::this_thread::sleep_for(400ms);
        EXPECT_GT(BoxPixels(scenelab.Capture(), k_boxX, k_boxStartY), 300)
            << "the start does not hold";
        EXPECT_TRUE(scenelab.Alive()) << "the program ended";
    }
    std::remove(path.c_str());
}

// The frame of the first line of `script` that holds `text`, or 0.
int FrameOfLine(const std::string& script, const std::string& text) {
    const size_t at = script.find(text);
    if (at == std::string::npos) {
        return 0;
    }
    const size_t lineStart = script.rfind('\n', at);
    return std::atoi(script.c_str() + (lineStart == std::string::npos ? 0 : lineStart + 1));
}

TEST(ScenelabTimeE2E, AtAQuarterSpeedFourFramesTakeOneStep) {
    char pattern[] = "/tmp/scenelab_record_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string directory = pattern;
    const std::string script = directory + "/run.txt";
    {
        Scenelab scenelab({"--record", script});
        ASSERT_TRUE(scenelab.Started()) << scenelab.WhyNotStarted();
        DragPlankOut(scenelab);  // something that moves on while slowed
        scenelab.Release(1);
        std::this_thread::sleep_for(200ms);
        scenelab.Click(k_speedX, k_timelineY);
        std::this_thread::sleep_for(300ms);
        scenelab.Click(k_speedX, k_speedQuarterY);
        std::this_thread::sleep_for(1500ms);
        QuitByEscape(scenelab);
    }
    const std::string recorded = ReadWhole(script);
    const int slowed = FrameOfLine(recorded, " speed 1/4\n");
    ASSERT_GT(slowed, 0) << "no speed in\n" << recorded;
    // The runner plays the speed as the program did...
    ExpectTheReplayReachesTheEndWorld(directory, script);
    // ...and the end world is the one of the frames before, one step each, and a step for
    // every four frames after.
    const int ended = LastFrame(recorded) - 1;
    ASSERT_GT(ended - slowed, 40) << "too few slowed frames to tell";
    const int steps = (slowed - 1) + (ended - slowed + 1) / 4;
    // The same inputs but the speed, none of which came after it but the Escape.
    std::string unslowed;
    for (size_t at = 0; at < recorded.size();) {
        const size_t end = recorded.find('\n', at);
        const std::string line = recorded.substr(at, end - at + 1);
        if (line[0] == '#' || std::atoi(line.c_str()) < slowed) {
            unslowed += line;
        } else {
            EXPECT_TRUE(Contains(line, " speed 1/4") || Contains(line, " key escape") ||
                        line[0] == '#')
                << line;
        }
        at = end == std::string::npos ? recorded.size() : end + 1;
    }
    std::ofstream(directory + "/unslowed.txt") << unslowed;
    const std::string stepped = directory + "/stepped.json";
    const RunResult run =
        RunProgram(SCENE_RUNNER_PATH,
                   {"--script", directory + "/unslowed.txt", "--frames", std::to_string(steps),
                    "--dump", std::to_string(steps) + ":" + stepped});
    ASSERT_TRUE(run.ExitedWith(0)) << run.Describe();
    EXPECT_TRUE(ReadWhole(script + ".end.json") == ReadWhole(stepped))
        << "not the world of " << steps << " steps: see " << directory;
    ASSERT_EQ(std::system(("rm -rf '" + directory + "'").c_str()), 0);
}

TEST(ScenelabTimeE2E, ARunThatWentBackAndOnReplaysInTheRunnerToTheSameWorld) {
    char pattern[] = "/tmp/scenelab_record_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string directory = pattern;
    const std::string script = directory + "/run.txt";
    {
        Scenelab scenelab({"--record", script});
        ASSERT_TRUE(scenelab.Started()) << scenelab.WhyNotStarted();
        scenelab.Key("q");  // an arrow
        std::this_thread::sleep_for(400ms);
        scenelab.KeyHere("--delay 40 BackSpace BackSpace BackSpace");
        scenelab.Click(k_stepBackX, k_stepBackY);
        std::this_thread::sleep_for(200ms);
        scenelab.Key("q");  // another arrow: the run goes on from the frame gone back to
        scenelab.Key("p");
        std::this_thread::sleep_for(300ms);
        QuitByEscape(scenelab);
    }
    const std::string recorded = ReadWhole(script);
    EXPECT_NE(recorded.find(" back 1\n"), std::string::npos) << recorded;
    EXPECT_EQ(recorded.find(" key backspace\n"), std::string::npos) << recorded;
    ExpectTheReplayReachesTheEndWorld(directory, script);
    ASSERT_EQ(std::system(("rm -rf '" + directory + "'").c_str()), 0);
}

// A long way back shows how far it got in the window's title, and Escape still ends the
// program meanwhile: the move stops where it got to, and the recording replays to the world
// the program left. Tumbler at four steps a frame, without checkpoints, piles up steps faster
// than it can replay them, so the way back takes about as long as the run did.
TEST(ScenelabTimeE2E, ALongWayBackShowsItsProgressAndEscapeStopsItWhereItGot) {
    char pattern[] = "/tmp/scenelab_record_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string directory = pattern;
    const std::string script = directory + "/run.txt";
    {
        ConfigHome config;
        std::system(("mkdir -p '" + config.Path() + "/scenelab'").c_str());
        std::ofstream(config.Path() + "/scenelab/settings") << "scene Tumbler\n";
        Scenelab scenelab({"--record", script, "--checkpoint-memory", "0"}, config.Path());
        ASSERT_TRUE(scenelab.Started()) << scenelab.WhyNotStarted();
        const std::string title = scenelab.Title();
        scenelab.Click(k_speedX, k_timelineY);
        std::this_thread::sleep_for(300ms);
        scenelab.Click(k_speedX, k_speedFourY);
        std::this_thread::sleep_for(5s);
        scenelab.Key("BackSpace");
        bool shown = false;
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (!shown && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(50ms);
            shown = Contains(scenelab.Title(), title + " - going back: frame ");
        }
        EXPECT_TRUE(shown) << "the title shows no progress: " << scenelab.Title();
        QuitByEscape(scenelab);
    }
    const std::string recorded = ReadWhole(script);
    EXPECT_NE(recorded.find(" back 1\n"), std::string::npos) << recorded;
    EXPECT_NE(recorded.find(" timeline "), std::string::npos) << "where the move stopped\n"
                                                              << recorded;
    ExpectTheReplayReachesTheEndWorld(directory, script, "Tumbler (row 5)");
    if (!HasFailure()) {
        ASSERT_EQ(std::system(("rm -rf '" + directory + "'").c_str()), 0);
    }
}

// --- Input that comes while a move in time runs ----------------------------------------------

// How often `part` occurs in `text`.
int CountOf(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// The step of the recording's last `timeline` move, or -1 if it has none.
int LastTimelineStep(const std::string& recorded) {
    const size_t at = recorded.rfind(" timeline ");
    return at == std::string::npos ? -1 : std::atoi(recorded.c_str() + at + 10);
}

// A directory of a test's own for a recording, gone with the test unless it failed, when it
// is left for a look.
class RecordingDirectory {
public:
    RecordingDirectory() {
        char pattern[] = "/tmp/scenelab_record_XXXXXX";
        if (mkdtemp(pattern) != nullptr) {
            m_path = pattern;
        }
    }
    ~RecordingDirectory() {
        if (!m_path.empty() && !::testing::Test::HasFailure()) {
            std::system(("rm -rf '" + m_path + "'").c_str());
        }
    }
    const std::string& Path() const { return m_path; }
    std::string Script() const { return m_path + "/run.txt"; }

private:
    std::string m_path;
};

// Waits until the recording holds `part` `count` times; what it holds then.
std::string RecordingOnceItHolds(const std::string& script, const std::string& part, int count,
                                 std::chrono::seconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    std::string recorded = ReadWhole(script);
    while (CountOf(recorded, part) < count && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(50ms);
        recorded = ReadWhole(script);
    }
    return recorded;
}

// Waits until no move has been under way for a while: the title shows a move's progress from
// a quarter of a second into it, so one plain for far longer than that means none runs.
// False if moves still ran at the deadline.
bool MovesAreDone(const Scenelab& scenelab, const std::string& plainTitle,
                  std::chrono::seconds deadline = 60s) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    auto plainSince = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() < end) {
        const auto now = std::chrono::steady_clock::now();
        if (scenelab.Title() != plainTitle) {
            plainSince = now;
        } else if (now - plainSince > 1500ms) {
            return true;
        }
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

// Tumbler, recorded, at four steps a frame from its start: boxes pile up fast, and without
// checkpoints a move replays every step from the start, taking seconds.
struct BusyTumbler {
    explicit BusyTumbler(const std::string& checkpointMegabytes) {
        std::system(("mkdir -p '" + config.Path() + "/scenelab'").c_str());
        std::ofstream(config.Path() + "/scenelab/settings") << "scene Tumbler\n";
        scenelab = std::make_unique<Scenelab>(
            std::vector<std::string>{"--record", recording.Script(), "--checkpoint-memory",
                                     checkpointMegabytes},
            config.Path());
        if (scenelab->Started()) {
            plainTitle = scenelab->Title();
            scenelab->Click(k_speedX, k_timelineY);
            std::this_thread::sleep_for(300ms);
            scenelab->Click(k_speedX, k_speedFourY);
        }
    }
    ConfigHome config;
    RecordingDirectory recording;
    std::unique_ptr<Scenelab> scenelab;
    std::string plainTitle;
};

struct CheckpointBudget {
    const char* name;
    const char* megabytes;
};

const CheckpointBudget k_checkpointBudgets[] = {
    {"WithCheckpoints", "512"},   // a step back restores one: the presses come between moves
    {"WithoutCheckpoints", "0"},  // a step back takes seconds: the presses come during one
};

void PrintTo(const CheckpointBudget& budget, std::ostream* out) {
    *out << budget.name;
}

std::string BudgetName(const ::testing::TestParamInfo<CheckpointBudget>& info) {
    return info.param.name;
}

class HeldBackspaceInTumbler : public ::testing::TestWithParam<CheckpointBudget> {};

// Backspace held for two seconds, as a key's repeat sends it: every press goes a step back,
// those that come while a move replays included.
TEST_P(HeldBackspaceInTumbler, GoesBackByEveryPressSent) {
    BusyTumbler tumbler(GetParam().megabytes);
    Scenelab& scenelab = *tumbler.scenelab;
    ASSERT_TRUE(scenelab.Started()) << scenelab.WhyNotStarted();
    const std::string script = tumbler.recording.Script();
    std::this_thread::sleep_for(6s);  // some 1500 steps
    scenelab.Key("p");
    std::this_thread::sleep_for(200ms);
    constexpr int k_presses = 40;
    std::string presses = "--delay 50";
    for (int press = 0; press < k_presses; ++press) {
        presses += " BackSpace";
    }
    scenelab.KeyHere(presses.c_str());
    std::string recorded = RecordingOnceItHolds(script, " back 1\n", k_presses, 30s);
    ASSERT_EQ(CountOf(recorded, " back 1\n"), k_presses) << recorded;
    ASSERT_TRUE(MovesAreDone(scenelab, tumbler.plainTitle)) << scenelab.Title();
    QuitByEscape(scenelab);
    recorded = ReadWhole(script);
    EXPECT_EQ(CountOf(recorded, " back 1\n"), k_presses) << recorded;
    EXPECT_FALSE(Contains(recorded, " key backspace")) << recorded;
    EXPECT_FALSE(Contains(recorded, " timeline ")) << "a move was stopped\n" << recorded;
    ExpectTheReplayReachesTheEndWorld(tumbler.recording.Path(), script, "Tumbler (row 5)");
}

INSTANTIATE_TEST_SUITE_P(AnyBudget, HeldBackspaceInTumbler,
                         ::testing::ValuesIn(k_checkpointBudgets), BudgetName);

class QuickSliderDragInTumbler : public ::testing::TestWithParam<CheckpointBudget> {};

// The time line's handle dragged left fast, with a pause of a frame or so on the way, so that
// the rest of the drag and its release may come while the first move replays.
TEST_P(QuickSliderDragInTumbler, EndsWhereLetGoAndTheSliderLetsGo) {
    BusyTumbler tumbler(GetParam().megabytes);
    Scenelab& scenelab = *tumbler.scenelab;
    ASSERT_TRUE(scenelab.Started()) << scenelab.WhyNotStarted();
    const std::string script = tumbler.recording.Script();
    std::this_thread::sleep_for(3s);
    constexpr int k_releasedX = 490;
    scenelab.MoveTo(k_timelineGrabX, k_timelineY);
    scenelab.Press(1);
    scenelab.MoveTo(530, k_timelineY);
    std::this_thread::sleep_for(40ms);
    scenelab.MoveTo(k_releasedX, k_timelineY);
    scenelab.Release(1);
    ASSERT_FALSE(RecordingOnceItHolds(script, " timeline ", 1, 10s).empty());
    ASSERT_TRUE(MovesAreDone(scenelab, tumbler.plainTitle)) << scenelab.Title();
    const std::string dragged = ReadWhole(script);
    const int releasedStep = LastTimelineStep(dragged);
    ASSERT_GT(releasedStep, 0) << dragged;

    // The pointer goes over the slider and along it with no button held: nothing moves.
    for (int x = k_releasedX; x <= 570; x += 20) {
        scenelab.MoveTo(x, k_timelineY);
        std::this_thread::sleep_for(30ms);
    }
    scenelab.MoveTo(440, k_timelineY);
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(MovesAreDone(scenelab, tumbler.plainTitle)) << scenelab.Title();
    EXPECT_EQ(ReadWhole(script), dragged) << "the slider still follows the pointer";

    // A slow click where the drag was let go asks for the step there: the one reached.
    scenelab.MoveTo(k_releasedX, k_timelineY);
    std::this_thread::sleep_for(100ms);
    scenelab.Press(1);
    std::this_thread::sleep_for(300ms);
    scenelab.Release(1);
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(MovesAreDone(scenelab, tumbler.plainTitle)) << scenelab.Title();
    EXPECT_EQ(LastTimelineStep(ReadWhole(script)), releasedStep)
        << "the drag stopped short of where it was let go\n"
        << ReadWhole(script);

    // And a key pressed now is a press of its own.
    scenelab.Key("p");
    const std::string pressed = RecordingOnceItHolds(script, " key p\n", 1, 5s);
    EXPECT_TRUE(Contains(pressed.substr(dragged.size()), " key p\n")) << pressed;
    ASSERT_TRUE(MovesAreDone(scenelab, tumbler.plainTitle)) << scenelab.Title();
    QuitByEscape(scenelab);
    ExpectTheReplayReachesTheEndWorld(tumbler.recording.Path(), script, "Tumbler (row 5)");
}

INSTANTIATE_TEST_SUITE_P(AnyBudget, QuickSliderDragInTumbler,
                         ::testing::ValuesIn(k_checkpointBudgets), BudgetName);

// The falling box's column of the drawing area, below the status lines.
int BoxColumnDifferences(const Picture& a, const Picture& b) {
    return a.Differences(b, k_boxX - 40, 100, k_boxX + 40, k_height);
}

TEST(ScenelabTimeE2E, KeysTypedIntoTheFilterOnAHeldFrameKeepTheFuture) {
    const std::string path = WriteTemporary(k_fallingBoxWorld);
    ASSERT_FALSE(path.empty());
    RecordingDirectory recording;
    const std::string script = recording.Script();
    {
        Scenelab scenelab({"--world", path, "--record", script});
        ASSERT_TRUE(scenelab.Started()) << scenelab.WhyNotStarted();
        scenelab.Key("p");  // the box in mid-fall
        std::this_thread::sleep_for(300ms);
        const Picture newest = scenelab.Capture();
        scenelab.KeyHere(
            "--delay 40 BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace "
            "BackSpace BackSpace BackSpace BackSpace");
        const Picture back = scenelab.CaptureOnce(
            [&newest](const Picture& now) { return BoxColumnDifferences(now, newest) > 100; });
        ASSERT_GT(BoxColumnDifferences(back, newest), 100) << "the box did not go back up";

        scenelab.Click(k_filterX, k_filterY);
        std::this_thread::sleep_for(100ms);
        scenelab.KeyHere("--delay 50 c BackSpace");  // typed and taken back
        std::this_thread::sleep_for(100ms);
        // The handle, a little left of the right end, dragged past it: the newest step.
        scenelab.MoveTo(k_timelineGrabX - 6, k_timelineY);
        scenelab.Press(1);
        for (int x = k_timelineGrabX; x <= 630; x += 24) {
            scenelab.MoveTo(x, k_timelineY);
            std::this_thread::sleep_for(30ms);
        }
        scenelab.Release(1);
        const Picture forward = scenelab.CaptureOnce(
            [&newest](const Picture& now) { return BoxColumnDifferences(now, newest) == 0; });
        EXPECT_EQ(BoxColumnDifferences(forward, newest), 0) << "the newest step is gone";
        QuitByEscape(scenelab);
    }
    std::remove(path.c_str());
    const std::string recorded = ReadWhole(script);
    EXPECT_EQ(CountOf(recorded, " back 1\n"), 10) << recorded;
    EXPECT_GT(LastTimelineStep(recorded), 0) << recorded;
    EXPECT_FALSE(Contains(recorded, " key c\n")) << recorded;
    EXPECT_FALSE(Contains(recorded, " keyup c\n")) << recorded;
    EXPECT_FALSE(Contains(recorded, " key backspace")) << recorded;
}

TEST(ScenelabTimeE2E, AWorldRunWhoseFileIsGoneGoesBackAndReplaysFromItsRecordingAlone) {
    const std::string path = WriteTemporary(k_fallingBoxWorld);
    ASSERT_FALSE(path.empty());
    RecordingDirectory recording;
    const std::string script = recording.Script();
    {
        Scenelab scenelab({"--world", path, "--record", script});
        ASSERT_TRUE(scenelab.Started()) << scenelab.WhyNotStarted();
        ASSERT_EQ(std::remove(path.c_str()), 0);
        std::this_thread::sleep_for(1s);
        const Picture before = scenelab.Capture();
        scenelab.Key("BackSpace");
        scenelab.KeyHere("--delay 100 BackSpace BackSpace BackSpace");
        std::this_thread::sleep_for(300ms);
        const Picture back = scenelab.CaptureOnce(
            [&before](const Picture& now) { return BoxColumnDifferences(now, before) > 100; });
        EXPECT_GT(BoxColumnDifferences(back, before), 100) << "the box did not go back up";
        EXPECT_GT(back.ForegroundPixels(k_boxX - 40, 100, k_boxX + 40, k_height), 1000)
            << "no box and ground: the world is not the document's";
        QuitByEscape(scenelab);
    }
    const std::string recorded = ReadWhole(script);
    EXPECT_EQ(CountOf(recorded, " back 1\n"), 4) << recorded;
    ASSERT_FALSE(ReadWhole(script + ".world.json").empty()) << "no copy of the document";
    ExpectTheReplayReachesTheEndWorld(recording.Path(), script, "run.txt.world.json (row 48)");
}

// --- The panel from the keyboard, and in a small window ----------------------------------------

// Tab gives the panel the keys, with the pointer left over the scene: "Vel Iters" and "Shapes"
// change by keys alone and no key reaches the scene meanwhile (the recording holds the two
// changes and none of the keys); Escape gives the keys back without quitting, the arrows pan
// again, and the next Escape quits.
TEST(ScenelabKeysE2E, TabIntoThePanelChangesVelItersAndShapesThenEscapeGivesTheKeysBack) {
    char pattern[] = "/tmp/scenelab_keys_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string directory = pattern;
    const std::string script = directory + "/run.txt";
    {
        Scenelab scenelab({"--record", script});
        ASSERT_TRUE(scenelab.Started()) << scenelab.WhyNotStarted();
        scenelab.Key("p");  // paused: what changes in the picture is what the keys did
        std::this_thread::sleep_for(200ms);
        const Picture shapes = scenelab.Capture();
        // Apart in time: ImGui sees a key like Down once per frame however often it was tapped.
        for (const char* key : {"Tab", "Tab", "ctrl+a", "1", "2", "Return", "Down", "Down", "Down",
                                "Down", "Down", "Down", "Return"}) {
            scenelab.Key(key);
            std::this_thread::sleep_for(60ms);
        }
        std::this_thread::sleep_for(200ms);
        const Picture noShapes = scenelab.Capture();
        EXPECT_GT(shapes.ForegroundPixels(0, 40, k_areaWidth, k_height),
                  noShapes.ForegroundPixels(0, 40, k_areaWidth, k_height) + 500)
            << "the shapes are still drawn";

        scenelab.Key("Escape");  // the keys go back to the scene; the program runs on
        std::this_thread::sleep_for(300ms);
        ASSERT_TRUE(scenelab.Alive()) << "the Escape that gave the keys back quit";
        scenelab.Key("Left");
        std::this_thread::sleep_for(200ms);
        QuitByEscape(scenelab);
    }
    const std::string recorded = ReadWhole(script);
    for (const char* line : {" set velocityIterations 12\n", " set drawShapes 0\n", " key p\n",
                             " key left\n", " key escape\n"}) {
        EXPECT_NE(recorded.find(line), std::string::npos) << line << " in\n" << recorded;
    }
    // The keys that worked the panel never reached the scene.
    for (const char* line : {" key tab\n", " key down\n", " key 1\n", " key 2\n", " key a\n"}) {
        EXPECT_EQ(recorded.find(line), std::string::npos) << line << " in\n" << recorded;
    }
    // One Escape only: the first gave the keys back.
    EXPECT_EQ(recorded.find(" key escape\n"), recorded.rfind(" key escape\n")) << recorded;
    ASSERT_EQ(std::system(("rm -rf '" + directory + "'").c_str()), 0);
}

// In a 200 x 150 window the panel is a button at the top-right corner and the scene has the
// window; the button opens the panel over the scene and "Hide the panel" closes it again.
TEST_F(ScenelabE2E, InATinyWindowThePanelIsAButtonThatOpensAndClosesIt) {
    scenelab.Resize(200, 150);
    std::this_thread::sleep_for(300ms);
    ExpectSize(scenelab, 200, 150);
    scenelab.MoveTo(50, 100);
    scenelab.KeyHere("p");  // paused, so that the scene's picture stays as it is
    std::this_thread::sleep_for(300ms);
    const Picture folded = scenelab.Capture();
    // The scene is drawn right of where the panel's column would begin.
    EXPECT_GT(folded.ForegroundPixels(20, 25, 120, 150), 20) << "no scene beside the button";

    scenelab.Click(160, 10);  // "Controls"
    std::this_thread::sleep_for(300ms);
    const Picture open = scenelab.Capture();
    EXPECT_GT(open.Differences(folded, 10, 25, 200, 150), 1000) << "the panel did not open";

    scenelab.Click(100, 15);  // "Hide the panel", the open panel's first row
    std::this_thread::sleep_for(300ms);
    const Picture closed = scenelab.Capture();
    EXPECT_LT(closed.Differences(folded, 0, 25, 200, 150), 50) << "the panel did not close";

    scenelab.MoveTo(50, 100);
    scenelab.KeyHere("Escape");
    int status = -1;
    ASSERT_TRUE(scenelab.WaitForExit(5s, &status));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// --- Saving the world from the window ------------------------------------------------------

using testsupport::DynamicBodies;

// The path of the first file in `directory` whose name starts with `prefix`, once there is
// one; empty if none came by the deadline.
std::string FileOnceThere(const std::string& directory, const std::string& prefix,
                          std::chrono::seconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    do {
        if (DIR* listing = opendir(directory.c_str())) {
            std::string found;
            while (dirent* entry = readdir(listing)) {
                if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) == 0) {
                    found = directory + "/" + entry->d_name;
                    break;
                }
            }
            closedir(listing);
            if (!found.empty()) {
                return found;
            }
        }
        std::this_thread::sleep_for(50ms);
    } while (std::chrono::steady_clock::now() < end);
    return std::string();
}

// The status line's pale yellow text at the foot of the drawing area.
int StatusLinePixels(const Picture& picture) {
    int count = 0;
    for (int y = k_height - 30; y < k_height; ++y) {
        for (int x = 0; x < k_areaWidth; ++x) {
            const unsigned char* p = &picture.rgb[3 * (y * picture.width + x)];
            count += p[0] > 200 && p[1] > 200 && p[2] > 110 && p[2] < 190 ? 1 : 0;
        }
    }
    return count;
}

// "Save World", beside "Quit" in the start window.
constexpr int k_saveWorldX = 500;
constexpr int k_saveWorldY = 435;

struct SaveBy {
    const char* name;
    void (*save)(Scenelab&);
};

class SavedWorldBy : public ::testing::TestWithParam<SaveBy> {};

// Tumbler adds a box every step, so the saved world's boxes tell its step; and the recording of
// the run, in which the save is no input, still replays to the world the program left.
TEST_P(SavedWorldBy, HoldsTheBodiesOfItsStepOpensInTheRunnerAndLeavesTheRunAsItWas) {
    RecordingDirectory directory;  // the program's working directory, and its recording
    ASSERT_FALSE(directory.Path().empty());
    ConfigHome config;
    std::system(("mkdir -p '" + config.Path() + "/scenelab'").c_str());
    std::ofstream(config.Path() + "/scenelab/settings") << "scene Tumbler\n";
    const std::string script = directory.Script();
    std::string saved;
    {
        Scenelab scenelab({"--record", script}, config.Path(), "", directory.Path());
        ASSERT_TRUE(scenelab.Started()) << scenelab.WhyNotStarted();
        std::this_thread::sleep_for(800ms);
        ASSERT_LE(StatusLinePixels(scenelab.Capture()), 50) << "a status line before the save";
        GetParam().save(scenelab);
        saved = FileOnceThere(directory.Path(), "scenelab-Tumbler-", 5s);
        ASSERT_FALSE(saved.empty()) << "no world written in " << directory.Path();
        EXPECT_GT(StatusLinePixels(scenelab.CaptureOnce(
                      [](const Picture& now) { return StatusLinePixels(now) > 50; })),
                  50)
            << "no status line";
        std::this_thread::sleep_for(300ms);
        QuitByEscape(scenelab);
    }
    const std::string name = saved.substr(directory.Path().size() + 1);
    const int step = std::atoi(name.c_str() + std::strlen("scenelab-Tumbler-"));
    ASSERT_GT(step, 0) << name;
    EXPECT_EQ(name, "scenelab-Tumbler-" + std::to_string(step) + ".json");
    const std::string document = ReadWhole(saved);
    const std::string dumped = directory.Path() + "/runner.json";
    const RunResult run =
        RunProgram(SCENE_RUNNER_PATH, {"--scene", "Tumbler", "--frames", std::to_string(step),
                                       "--dump", std::to_string(step) + ":" + dumped});
    ASSERT_TRUE(run.ExitedWith(0)) << run.Describe();
    EXPECT_GT(DynamicBodies(document), 0) << document.substr(0, 200);
    EXPECT_EQ(DynamicBodies(document), DynamicBodies(ReadWhole(dumped)));

    const RunResult opened = RunProgram(SCENE_RUNNER_PATH, {"--world", saved, "--frames", "2"});
    EXPECT_TRUE(opened.ExitedWith(0)) << opened.Describe();

    const std::string recorded = ReadWhole(script);
    EXPECT_FALSE(Contains(recorded, "0x13") || Contains(recorded, " key s\n") ||
                 Contains(recorded, " keyup s\n"))
        << recorded;
    ExpectTheReplayReachesTheEndWorld(directory.Path(), script, "Tumbler (row ");
}

INSTANTIATE_TEST_SUITE_P(
    CtrlSAndTheButton, SavedWorldBy,
    ::testing::Values(SaveBy{"CtrlS", [](Scenelab& s) { s.Key("ctrl+s"); }},
                      SaveBy{"Button", [](Scenelab& s) { s.Click(k_saveWorldX, k_saveWorldY); }}),
    [](const ::testing::TestParamInfo<SaveBy>& info) { return std::string(info.param.name); });

TEST(ScenelabSaveE2E, AWorldThatCannotBeWrittenSaysWhyAndTheProgramGoesOn) {
    RecordingDirectory directory;
    ASSERT_FALSE(directory.Path().empty());
    const std::string gone = directory.Path() + "/gone";
    ASSERT_EQ(mkdir(gone.c_str(), 0700), 0);
    const std::string errors = directory.Path() + "/stderr.txt";
    Scenelab scenelab({}, "", errors, gone);
    ASSERT_TRUE(scenelab.Started()) << scenelab.WhyNotStarted();
    ASSERT_EQ(rmdir(gone.c_str()), 0);  // the working directory: nowhere to write now
    scenelab.Key("ctrl+s");
    const auto end = std::chrono::steady_clock::now() + 5s;
    std::string said = ReadWhole(errors);
    while (!Contains(said, "Could not write") && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(50ms);
        said = ReadWhole(errors);
    }
    EXPECT_TRUE(Contains(said, "Could not write file scenelab-Sticky_projectiles-") &&
                Contains(said, ".json: No such file or directory"))
        << said;
    EXPECT_TRUE(scenelab.Alive()) << "the program ended";
    QuitByEscape(scenelab);
}

// --- Watching a recording ------------------------------------------------------------------

// The window's title once it holds `part`, or the last one seen at the deadline.
std::string TitleOnceItHolds(const Scenelab& scenelab, const std::string& part,
                             std::chrono::seconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    std::string title = scenelab.Title();
    while (!Contains(title, part) && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(20ms);
        title = scenelab.Title();
    }
    return title;
}

// The step a title shows while a recording is watched ("replay: step S of E"), or -1.
int ReplayStep(const std::string& title) {
    const size_t at = title.find("replay: step ");
    return at == std::string::npos ? -1 : std::atoi(title.c_str() + at + 13);
}

// The step a title's replay ends at, or -1.
int ReplayEnd(const std::string& title) {
    const size_t at = title.find(" of ", title.find("replay: step "));
    return at == std::string::npos ? -1 : std::atoi(title.c_str() + at + 4);
}

// Waits until the title shows the replay at `step` or later; the title then.
std::string TitleOnceAtStep(const Scenelab& scenelab, int step, std::chrono::seconds deadline) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    std::string title = scenelab.Title();
    while (ReplayStep(title) < step && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(20ms);
        title = scenelab.Title();
    }
    return title;
}

// A recording that cannot be watched ends the program before any window opens, with why.
TEST(ScenelabReplayCommandLine, ARecordingThatCannotBeWatchedEndsWithStatusOneAndTheReason) {
    RecordingDirectory directory;
    ASSERT_FALSE(directory.Path().empty());
    const std::string noScene = directory.Path() + "/no-scene.txt";
    std::ofstream(noScene) << "5 bomb\n";
    const std::string unknown = directory.Path() + "/unknown.txt";
    std::ofstream(unknown) << "0 scene Tumbler\n7 scene Nowhere\n";
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"--replay", "/nonexistent/run.txt"},
         "scenelab: Could not read file /nonexistent/run.txt: No such file or directory\n"},
        {{"--replay", noScene},
         "scenelab: " + noScene + " names no scene (\"0 scene NAME\" or \"0 world FILE\")\n"},
        {{"--replay", unknown}, "scenelab: " + unknown + ": line 2: "},
        {{"--replay", unknown, "--world", noScene},
         "scenelab: --replay and --world cannot both be given: a recording names its own "
         "scene\n"},
    };
    for (const auto& c : cases) {
        const RunResult outcome = RunWithoutWindow(c.args);
        EXPECT_TRUE(outcome.ExitedWith(1)) << outcome.Describe();
        EXPECT_EQ(outcome.err.rfind(c.error, 0), 0u) << outcome.err;
    }
}

// A recorded run of "Sticky projectiles" of about two seconds: a drag, an arrow in flight.
void RecordAStickyRun(const std::string& script) {
    Scenelab scenelab({"--record", script});
    ASSERT_TRUE(scenelab.Started()) << scenelab.WhyNotStarted();
    DragPlankOut(scenelab);
    scenelab.Release(1);
    scenelab.Key("q");
    std::this_thread::sleep_for(1500ms);
    QuitByEscape(scenelab);
}

TEST(ScenelabReplayE2E, GoneBackAndOnItReachesTheRecordingsEndWorldAndItsOwnRecordingReplays) {
    RecordingDirectory directory;
    ASSERT_FALSE(directory.Path().empty());
    const std::string original = directory.Path() + "/original.txt";
    ASSERT_NO_FATAL_FAILURE(RecordAStickyRun(original));
    const std::string watched = directory.Script();
    {
        Scenelab scenelab({"--replay", original, "--record", watched});
        ASSERT_TRUE(scenelab.Started()) << scenelab.WhyNotStarted();
        std::string title = TitleOnceAtStep(scenelab, 40, 20s);
        ASSERT_GE(ReplayStep(title), 40) << title;
        const int end = ReplayEnd(title);
        ASSERT_GT(end, 60) << title;
        // Going back stops the watching there, and each step back is one step.
        scenelab.Key("BackSpace");
        title = TitleOnceItHolds(scenelab, ", paused", 5s);
        const int paused = ReplayStep(title);
        ASSERT_GT(paused, 3) << title;
        scenelab.KeyHere("--delay 100 BackSpace BackSpace BackSpace");
        std::this_thread::sleep_for(500ms);
        title = scenelab.Title();
        EXPECT_EQ(ReplayStep(title), paused - 3) << title;
        std::this_thread::sleep_for(300ms);
        EXPECT_EQ(scenelab.Title(), title) << "the watching did not hold where it went back to";
        // The pause key goes on with it, to its end, where it holds.
        scenelab.Key("p");
        title = TitleOnceItHolds(scenelab, "held at its end", 20s);
        EXPECT_EQ(ReplayStep(title), end) << title;
        QuitByEscape(scenelab);
    }
    EXPECT_TRUE(ReadWhole(watched + ".end.json") == ReadWhole(original + ".end.json"))
        << "the replay ended in another world than the recording: see " << directory.Path();
    const std::string recorded = ReadWhole(watched);
    EXPECT_FALSE(Contains(recorded, " back ")) << "the watching's moves are recorded:\n"
                                               << recorded;
    ExpectTheReplayReachesTheEndWorld(directory.Path(), watched);
}

// A recording of a world document, moved away from where it was written with the document
// beside it, and the original document gone: the replay runs the copy beside it. Input after
// its end takes over there and is recorded after the replayed part.
TEST(ScenelabReplayE2E, AMovedWorldRecordingReplaysAndInputAfterItsEndGoesOnInItsRecording) {
    const std::string path = WriteTemporary(k_fallingBoxWorld);
    ASSERT_FALSE(path.empty());
    RecordingDirectory directory;
    ASSERT_FALSE(directory.Path().empty());
    const std::string first = directory.Path() + "/first.txt";
    {
        Scenelab scenelab({"--world", path, "--record", first});
        ASSERT_TRUE(scenelab.Started()) << scenelab.WhyNotStarted();
        std::this_thread::sleep_for(300ms);
        scenelab.Key("space");  // a bomb
        std::this_thread::sleep_for(1200ms);
        QuitByEscape(scenelab);
    }
    ASSERT_EQ(std::remove(path.c_str()), 0);
    const std::string moved = directory.Path() + "/moved.txt";
    for (const char* suffix : {"", ".world.json", ".end.json"}) {
        ASSERT_EQ(std::rename((first + suffix).c_str(), (moved + suffix).c_str()), 0) << suffix;
    }
    const std::string watched = directory.Script();
    {
        Scenelab scenelab({"--replay", moved, "--record", watched});
        ASSERT_TRUE(scenelab.Started()) << scenelab.WhyNotStarted();
        const std::string title = TitleOnceItHolds(scenelab, "held at its end", 20s);
        ASSERT_TRUE(Contains(title, "held at its end")) << title;
        std::this_thread::sleep_for(200ms);
        scenelab.Key("space");  // a bomb of the user's own: the run is the user's from here
        scenelab.Key("p");      // held there, paused, until it goes on
        std::this_thread::sleep_for(800ms);
        EXPECT_FALSE(Contains(scenelab.Title(), "replay:")) << scenelab.Title();
        QuitByEscape(scenelab);
    }
    const std::string recorded = ReadWhole(watched);
    const size_t own = recorded.find("# then the run's own");
    ASSERT_NE(own, std::string::npos) << recorded;
    EXPECT_TRUE(Contains(recorded.substr(0, own), " key space\n")) << recorded;
    EXPECT_TRUE(Contains(recorded.substr(own), " key space\n")) << recorded;
    EXPECT_FALSE(ReadWhole(watched + ".end.json") == ReadWhole(moved + ".end.json"))
        << "the user's bomb changed nothing";
    ExpectTheReplayReachesTheEndWorld(directory.Path(), watched, "run.txt.world.json (row 48)");
}

}  // namespace
