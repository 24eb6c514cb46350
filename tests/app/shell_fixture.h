// A shell running a small catalogue of stand-in scenes, with a window that only records what
// the shell asks of it. The stand-ins' log lives outside the shell's region (a scene's own
// state lives in it and goes with it). The stand-ins record the calls they get and never draw, so
// the shell runs without a window or GL context.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Shell.h"
#include "physics/region.h"

class RecordingWindow : public ShellWindow {
public:
    void SetProjection(const DrawingArea& area, const ViewBounds& view) override {
        ++projections;
        lastArea = area;
        lastView = view;
    }
    int Modifiers() override { return modifiers; }
    void Quit(int code) override { quitCodes.push_back(code); }

    int projections = 0;
    DrawingArea lastArea;
    ViewBounds lastView{};
    int modifiers = 0;
    std::vector<int> quitCodes;
};

// What the stand-in scenes were asked to do, across all instances.
struct ProbeLog {
    int created = 0;
    int destroyed = 0;
    int steps = 0;
    std::vector<int> createdRows;  // catalogue row of each created scene, in order
    std::string keys;              // every key passed to Keyboard
    std::string keysUp;            // every key passed to KeyboardUp
    std::vector<b2Vec2> mouseDowns;
    std::vector<b2Vec2> mouseUps;
    int textLineAtStep = -1;
    float hzAtStep = 0.0f;
    b2Vec2 moveViewTo{0.0f, 0.0f};
    bool moveViewOnStep = false;  // the next step moves the view centre to moveViewTo
};

inline ProbeLog g_probeLog;

template <int Row>
class ProbeScene : public Test {
public:
    ProbeScene() {
        physics::OutsideRegions outside;  // the log outlives the shell's region
        ++g_probeLog.created;
        g_probeLog.createdRows.push_back(Row);
    }
    ~ProbeScene() override { ++g_probeLog.destroyed; }

    void Step(Settings* settings) override {
        ++g_probeLog.steps;
        g_probeLog.textLineAtStep = m_textLine;
        g_probeLog.hzAtStep = settings->hz;
        if (g_probeLog.moveViewOnStep) {
            settings->viewCenter = g_probeLog.moveViewTo;
            g_probeLog.moveViewOnStep = false;
        }
    }
    void Keyboard(unsigned char key) override {
        physics::OutsideRegions outside;
        g_probeLog.keys += char(key);
    }
    void KeyboardUp(unsigned char key) override {
        physics::OutsideRegions outside;
        g_probeLog.keysUp += char(key);
    }
    void MouseDown(const b2Vec2& p) override {
        physics::OutsideRegions outside;
        g_probeLog.mouseDowns.push_back(p);
        Test::MouseDown(p);
    }
    void MouseUp(const b2Vec2& p) override {
        physics::OutsideRegions outside;
        g_probeLog.mouseUps.push_back(p);
        Test::MouseUp(p);
    }

    static Test* Create() { return new ProbeScene; }
};

inline TestEntry g_probeEntries[] = {
    {"Probe 0", ProbeScene<0>::Create},
    {"Probe 1", ProbeScene<1>::Create},
    {"Probe 2", ProbeScene<2>::Create},
    {nullptr, nullptr},
};

// Changes the shell's settings as the control panel does: on a copy, handed back.
template <class Change>
void ChangeSettings(Shell& shell, Change change) {
    Settings settings = shell.CurrentSettings();
    change(settings);
    shell.SetSettings(settings);
}

// A started shell on the probe catalogue, in a 640 x 480 window whose right 190 pixels are the
// panel, as the program starts.
class ShellTest : public ::testing::Test {
protected:
    static constexpr int k_panel = 190;

    ShellTest() : shell(g_probeEntries, &window, k_panel) {
        g_probeLog = ProbeLog();
        EXPECT_TRUE(shell.Start());
        shell.Resize(640, 480);
        window.projections = 0;
    }

    RecordingWindow window;
    Shell shell;
};
