// The control panel built headless and driven with synthetic input the way the program feeds
// it: clamping spinners, bound check boxes and buttons, and its fixed place at the right edge.
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>

#include "app/ControlPanel.h"
#include "app/FrameTimes.h"
#include "app/PanelLayout.h"
#include "app/TimeControls.h"
#include "framework/SettingsTable.h"
#include "tests/app/headless_imgui.h"
#include "tests/app/shell_fixture.h"

namespace {

constexpr int k_pressed = 0;
constexpr int k_released = 1;

class ControlPanelTest : public ShellTest {
public:
    ControlPanelTest() { StyleControlPanel(); }

    void Frame() {
        ui.Frame([this] { DrawControlPanel(shell, nullptr, saveWorld); });
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            Frame();
        }
    }
    void Click(const ImVec2& at) {
        ui.input.MouseButton(0, k_pressed, int(at.x), int(at.y), shell.Area());
        ui.input.MouseButton(0, k_released, int(at.x), int(at.y), shell.Area());
        Frames(2);
    }

    // Where the control with `label` is, found by moving the pointer down the panel until
    // ImGui reports that control hovered.
    ImVec2 FindControl(const char* label) {
        Frames(2);
        ImGuiWindow* panel = ImGui::FindWindowByName(k_panelWindowName);
        return FindControlById(panel->GetIDNoKeepAlive(label), label);
    }
    ImVec2 FindControlById(ImGuiID id, const char* label = "") {
        for (int y = 2; y < shell.Height(); y += 3) {
            for (int x = shell.Width() - k_panelWidth + 12; x < shell.Width(); x += 40) {
                ui.input.PassiveMotion(x, y);
                Frames(2);
                if (ImGui::GetHoveredID() == id) {
                    return ImVec2(float(x), float(y));
                }
            }
        }
        ADD_FAILURE() << "no control " << label;
        return ImVec2(0.0f, 0.0f);
    }

    // Types `text` into the n-th number field (1: "Vel Iters", 2: "Pos Iters", 3: "Hertz") the
    // way a user does: click into the panel, Tab to the field, type; the edit still runs.
    // With `byClick`, the field is clicked instead, which leaves the keys with the pointer.
    void StartTyping(int field, const char* text, bool byClick = false) {
        Frames(2);
        if (byClick) {
            constexpr float k_fieldX = 487.0f;  // the start window's number fields, as drawn
            constexpr float k_fieldY[] = {0.0f, 52.0f, 70.0f, 88.0f};
            Click(ImVec2(k_fieldX, k_fieldY[field]));
        } else {
            ClickBesideTheCaption();
            for (int tab = 0; tab <= field; ++tab) {  // the scene filter's field comes first
                ui.Tap('\t');
                Frames(3);
            }
        }
        ASSERT_TRUE(ImGui::GetIO().WantTextInput);
        // Select the field's text, so that the typing replaces it.
        ui.input.Key(1, true, 2, ui.pointerX, ui.area);  // Ctrl+A as freeglut reports it
        ui.input.Key(1, false, 2, ui.pointerX, ui.area);
        Frame();
        for (const char* c = text; *c != '\0'; ++c) {
            ui.Tap(static_cast<unsigned char>(*c));
            Frame();
        }
    }
    // ... and ends the edit with Enter.
    void TypeIntoField(int field, const char* text) {
        StartTyping(field, text);
        ui.Tap('\r');
        Frames(2);
    }

    // Into the panel's empty top right corner, above the "Tests" caption and the filter.
    void ClickBesideTheCaption() { Click(ImVec2(float(shell.Width() - 20), 5.0f)); }

    // A key typed with the pointer over the drawing area, routed as the program routes it.
    void TapOverScene(unsigned char key) {
        if (ui.input.Key(key, true, 0, 100, shell.Area())) {
            shell.Keyboard(key);
        }
        if (ui.input.Key(key, false, 0, 100, shell.Area())) {
            shell.KeyboardUp(key);
        }
    }

    HeadlessImGui ui;
    std::function<void()> saveWorld;  // what "Save World" does
};

struct TypedCase {
    int field;
    const char* typed;
    float expected;
};

class TypedValue : public ControlPanelTest, public ::testing::WithParamInterface<TypedCase> {
protected:
    float Value() const {
        switch (GetParam().field) {
            case 1:
                return float(shell.CurrentSettings().velocityIterations);
            case 2:
                return float(shell.CurrentSettings().positionIterations);
            default:
                return shell.CurrentSettings().hz;
        }
    }
};

TEST_P(TypedValue, IsClampedToTheSpinnersLimits) {
    TypeIntoField(GetParam().field, GetParam().typed);
    EXPECT_EQ(Value(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Spinners, TypedValue,
                         ::testing::Values(TypedCase{1, "1000", 500.0f}, TypedCase{1, "0", 1.0f},
                                           TypedCase{1, "77", 77.0f}, TypedCase{2, "0", 0.0f},
                                           TypedCase{2, "250", 100.0f}, TypedCase{3, "300", 200.0f},
                                           TypedCase{3, "2", 5.0f}, TypedCase{3, "30.5", 30.5f}));

// A typed number reaches its variable only when the edit ends, however it ends.
struct EditEnd {
    const char* name;
    void (*end)(ControlPanelTest&);
    float hertzAfter;      // after typing "30" over 60
    bool byClick = false;  // the field clicked into rather than reached by Tab
};

class EndOfEdit : public ControlPanelTest, public ::testing::WithParamInterface<EditEnd> {};

TEST_P(EndOfEdit, AppliesOrDropsTheTypedNumber) {
    StartTyping(3, "30", GetParam().byClick);
    EXPECT_EQ(shell.CurrentSettings().hz, 60.0f) << "applied before the edit ended";
    shell.Frame();
    EXPECT_EQ(g_probeLog.hzAtStep, 60.0f);

    GetParam().end(*this);
    Frames(2);
    const ImGuiID hertzField =
        ImGui::FindWindowByName(k_panelWindowName)->GetIDNoKeepAlive("Hertz");
    EXPECT_NE(ImGui::GetActiveID(), hertzField) << "still editing";
    EXPECT_EQ(shell.CurrentSettings().hz, GetParam().hertzAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Hertz, EndOfEdit,
    ::testing::Values(
        EditEnd{"Enter", [](ControlPanelTest& t) { t.ui.Tap('\r'); }, 30.0f},
        EditEnd{"Tab", [](ControlPanelTest& t) { t.ui.Tap('\t'); }, 30.0f},
        // A click above the field: the control there takes over before the field is drawn.
        EditEnd{"ClickElsewhere", [](ControlPanelTest& t) { t.ClickBesideTheCaption(); }, 30.0f},
        EditEnd{"KeyOverTheScene", [](ControlPanelTest& t) { t.TapOverScene('p'); }, 30.0f, true},
        EditEnd{"Escape", [](ControlPanelTest& t) { t.ui.Tap(27); }, 60.0f}),
    [](const ::testing::TestParamInfo<EditEnd>& info) { return std::string(info.param.name); });

TEST_F(ControlPanelTest, HalfTypedHertzNeverRunsTheScene) {
    StartTyping(3, "");
    for (const char digit : {'3', '0', '0'}) {
        ui.Tap(static_cast<unsigned char>(digit));
        Frame();
        shell.Frame();
        EXPECT_EQ(g_probeLog.hzAtStep, 60.0f) << "after " << digit;
    }
    ui.Tap('\r');
    Frames(2);
    shell.Frame();
    EXPECT_EQ(g_probeLog.hzAtStep, 200.0f);
}

TEST_F(ControlPanelTest, AKeyOverTheSceneEndsTheEditOfAClickedFieldAndReachesTheShell) {
    StartTyping(1, "12", true);
    TapOverScene('p');
    TapOverScene('q');
    Frames(2);
    EXPECT_EQ(shell.CurrentSettings().velocityIterations, 12);
    EXPECT_EQ(shell.Run().pause, 1);
    EXPECT_EQ(g_probeLog.keys, "q");
    EXPECT_EQ(g_probeLog.keysUp, "pq");
}

TEST_F(ControlPanelTest, StepButtonsChangeTheValueAtOnceWithinTheLimits) {
    Frames(2);
    ImGuiWindow* panel = ImGui::FindWindowByName(k_panelWindowName);
    const ImGuiID hertz = panel->GetIDNoKeepAlive("Hertz");
    const ImVec2 plus = FindControlById(ImHashStr("+", 0, hertz));
    Click(plus);
    EXPECT_EQ(shell.CurrentSettings().hz, 61.0f);
    ChangeSettings(shell, [](Settings& s) { s.hz = 200.0f; });
    Click(plus);
    EXPECT_EQ(shell.CurrentSettings().hz, 200.0f);
}

TEST_F(ControlPanelTest, SpinnersStartFromTheSettings) {
    Frames(2);
    EXPECT_EQ(shell.CurrentSettings().velocityIterations, 8);
    EXPECT_EQ(shell.CurrentSettings().positionIterations, 3);
    EXPECT_EQ(shell.CurrentSettings().hz, 60.0f);
}

TEST_F(ControlPanelTest, CheckBoxesWriteOneAndZeroIntoTheirFields) {
    const ImVec2 shapes = FindControl("Shapes");
    Click(shapes);
    EXPECT_EQ(shell.CurrentSettings().drawShapes, 0);
    Click(shapes);
    EXPECT_EQ(shell.CurrentSettings().drawShapes, 1);
    Click(FindControl("Profile"));
    EXPECT_EQ(shell.CurrentSettings().drawProfile, 1);
    Click(FindControl("Sub-Stepping"));
    EXPECT_EQ(shell.CurrentSettings().enableSubStepping, 1);
}

// Every field with a control appears in the table's order, and every check box writes its
// own field.
TEST_F(ControlPanelTest, ShowsEveryTableFieldInOrderBoundToItsMember) {
    float lastY = 0.0f;
    for (const SettingField& field : SettingsTable()) {
        if (field.place == PanelPlace::None) {
            continue;
        }
        const ImVec2 at = FindControl(field.label);
        EXPECT_GT(at.y, lastY) << field.label;
        lastY = at.y;
        if (field.kind == SettingKind::Switch) {
            const int before = shell.CurrentSettings().*field.intMember;
            Click(at);
            EXPECT_EQ(shell.CurrentSettings().*field.intMember, 1 - before) << field.label;
        }
    }
}

TEST_F(ControlPanelTest, ButtonsPauseStepRestartAndQuit) {
    Click(FindControl("Pause"));
    EXPECT_EQ(shell.Run().pause, 1);
    Click(FindControl("Pause"));
    EXPECT_EQ(shell.Run().pause, 0);
    Click(FindControl("Single Step"));
    EXPECT_EQ(shell.Run().pause, 1);
    EXPECT_EQ(shell.Run().singleStep, 1);
    Click(FindControl("Restart"));
    EXPECT_EQ(g_probeLog.created, 2);
    Click(FindControl("Quit"));
    EXPECT_EQ(window.quitCodes, std::vector<int>{0});
}

// "Save World" shares the row of "Quit", and does nothing but save.
TEST_F(ControlPanelTest, SaveWorldBesideQuitSavesAndNothingElse) {
    int saves = 0;
    saveWorld = [&saves] { ++saves; };
    const ImVec2 quit = FindControl("Quit");
    const ImVec2 save = FindControl("Save World");
    EXPECT_EQ(save.y, quit.y);
    EXPECT_LT(save.x, quit.x);
    const session::RunState run = shell.Run();
    Click(save);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(g_probeLog.created, 1) << "the scene was built anew";
    EXPECT_EQ(shell.Run().pause, run.pause);
    saveWorld = nullptr;
    Click(save);  // a panel without a save has the button, which does nothing
    EXPECT_EQ(saves, 1);
}

TEST_F(ControlPanelTest, ShowAllFitsTheViewAsTheEndKeyDoesAndMovesNoControl) {
    const ImVec2 pause = FindControl("Pause");
    const b2BodyDef staticDef;
    b2Body* body = shell.Scene()->World()->CreateBody(&staticDef);
    b2PolygonShape box;
    box.SetAsBox(0.1f, 0.1f, b2Vec2(24.0f, -60.0f), 0.0f);
    physics::CreateFixture(body, &box, 0.0f);
    Click(FindControl("Show All"));
    EXPECT_NEAR(shell.Run().viewCenter.x, 24.0f, 1e-4f);
    EXPECT_NEAR(shell.Run().viewCenter.y, -60.0f, 1e-4f);
    EXPECT_EQ(shell.ViewZoom(), k_minViewZoom);  // a small box: as close as the keys go
    EXPECT_EQ(FindControl("Pause").y, pause.y);
}

TEST_F(ControlPanelTest, ListShowsEveryRowAndPickingOneSelectsIt) {
    Click(FindControl("##Tests"));
    Frames(2);  // a new popup sizes itself to its rows first
    // The open list is ImGui's first popup window.
    ImGuiWindow* list = ImGui::FindWindowByName("##Combo_00");
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->Active);
    // The rows are laid out one below the other from the list's top; pick the last one.
    const float rowHeight = ImGui::GetTextLineHeightWithSpacing();
    EXPECT_FLOAT_EQ(list->ContentSize.y,
                    rowHeight * shell.Rows() - ImGui::GetStyle().ItemSpacing.y);
    const ImVec2 lastRow(list->Pos.x + 20.0f, list->Pos.y + list->WindowPadding.y +
                                                  rowHeight * (shell.Rows() - 1) +
                                                  0.5f * ImGui::GetTextLineHeight());
    Click(lastRow);
    EXPECT_EQ(shell.Selection(), 2);
    EXPECT_EQ(shell.Row(), 0);  // replaced at the end of the frame
}

TEST(SceneFilter, MatchesNamesHoldingTheTextInAnyCase) {
    const struct {
        const char* name;
        const char* filter;
        bool shown;
    } cases[] = {
        {"Time of Impact", "", true},
        {"Time of Impact", "impact", true},
        {"Time of Impact", "IMPACT", true},
        {"Time of Impact", "e of i", true},
        {"Tiles", "tim", false},
        {"Theo Jansen's Walker", "n's w", true},
        {"Ray-Cast", "ray cast", false},
        {"Tumbler", "Tumbler and more", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SceneNameMatches(c.name, c.filter), c.shown) << c.name << " / " << c.filter;
    }
}

class SceneFilterTest : public ControlPanelTest {
protected:
    void TypeFilter(const char* text) {
        Click(FindControl(k_sceneFilterId));
        ui.Type(text);
        Frames(2);
    }
    // The open list's rows, top to bottom, found by hovering each; ImGui's first popup.
    ImGuiWindow* OpenList() {
        ui.Tap('\t');  // out of the field, which keeps its text
        Frames(2);
        Click(FindControl("##Tests"));
        Frames(2);
        return ImGui::FindWindowByName("##Combo_00");
    }
};

TEST_F(SceneFilterTest, NarrowsTheListKeepingEachRowsOwnNumber) {
    TypeFilter("2");
    EXPECT_EQ(shell.SceneFilter(), "2");
    EXPECT_EQ(shell.Selection(), 0) << "typing picked a scene";
    ImGuiWindow* list = OpenList();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->Active);
    // One row: "Probe 2", which picks row 2.
    EXPECT_FLOAT_EQ(list->ContentSize.y, ImGui::GetTextLineHeight());
    Click(ImVec2(list->Pos.x + 20.0f,
                 list->Pos.y + list->WindowPadding.y + 0.5f * ImGui::GetTextLineHeight()));
    EXPECT_EQ(shell.Selection(), 2);
}

TEST_F(SceneFilterTest, AnyCaseMatchesAndATextNothingHoldsShowsNoRow) {
    TypeFilter("PROBE");
    ImGuiWindow* list = OpenList();
    ASSERT_NE(list, nullptr);
    const float rowHeight = ImGui::GetTextLineHeightWithSpacing();
    EXPECT_FLOAT_EQ(list->ContentSize.y, rowHeight * 3 - ImGui::GetStyle().ItemSpacing.y);
    ClickBesideTheCaption();  // closes the list

    shell.SetSceneFilter("zzz");
    list = OpenList();
    ASSERT_NE(list, nullptr);
    EXPECT_FLOAT_EQ(list->ContentSize.y, ImGui::GetTextLineHeight());  // "no scene matches"
    Click(ImVec2(list->Pos.x + 20.0f,
                 list->Pos.y + list->WindowPadding.y + 0.5f * ImGui::GetTextLineHeight()));
    EXPECT_EQ(shell.Selection(), 0);
}

TEST_F(SceneFilterTest, EnterPicksTheFirstSceneTheListShows) {
    TypeFilter("be 1");
    ui.Tap('\r');
    Frames(2);
    EXPECT_EQ(shell.Selection(), 1);
    EXPECT_EQ(shell.SceneFilter(), "be 1");
}

TEST_F(ControlPanelTest, StaysFullHeightAtTheRightEdgeWhenTheWindowResizes) {
    Frames(2);
    shell.Resize(900, 700);
    ImGui::GetIO().DisplaySize = ImVec2(900.0f, 700.0f);
    Frames(2);
    ImGuiWindow* panel = ImGui::FindWindowByName(k_panelWindowName);
    EXPECT_EQ(panel->Pos.x, float(900 - k_panelWidth));
    EXPECT_EQ(panel->Pos.y, 0.0f);
    EXPECT_EQ(panel->Size.x, float(k_panelWidth));
    EXPECT_EQ(panel->Size.y, 700.0f);
    EXPECT_EQ(shell.Area().width, 900 - k_panelWidth);

    // Dragging it or scrolling over it leaves it where it is.
    const ImVec2 grab(float(900 - 10), 690.0f);
    ui.input.MouseButton(0, k_pressed, int(grab.x), int(grab.y), shell.Area());
    Frame();
    ui.input.MouseMotion(300, 400);
    ui.input.MouseWheel(-1, 890, 300, shell.Area());
    Frames(2);
    ui.input.MouseButton(0, k_released, 300, 400, shell.Area());
    Frames(2);
    EXPECT_EQ(panel->Pos.x, float(900 - k_panelWidth));
    EXPECT_EQ(panel->Pos.y, 0.0f);
    EXPECT_EQ(panel->Scroll.y, 0.0f);
}

TEST_F(ControlPanelTest, EveryControlFitsTheStartWindow) {
    Frames(2);
    ImGuiWindow* panel = ImGui::FindWindowByName(k_panelWindowName);
    // Content that does not fit would be cut off, since the panel cannot scroll.
    EXPECT_LE(panel->ContentSize.y + 2.0f * panel->WindowPadding.y, 480.0f);
}

class SmallWindow : public ControlPanelTest {
protected:
    void ResizeTo(int width, int height) {
        Frames(2);
        shell.Resize(width, height);
        ImGui::GetIO().DisplaySize = ImVec2(float(width), float(height));
        Frames(2);
    }
    ImGuiWindow* Panel() const { return ImGui::FindWindowByName(k_panelWindowName); }
};

TEST_F(SmallWindow, PanelScrollsToQuitAndKeepsItsWidthAndPlace) {
    ResizeTo(400, 300);
    ImGuiWindow* panel = Panel();
    EXPECT_EQ(panel->Pos.x, float(400 - k_panelWidth));
    EXPECT_EQ(panel->Size.x, float(k_panelWidth));
    EXPECT_EQ(panel->Size.y, 300.0f);
    ASSERT_GT(panel->ScrollMax.y, 0.0f);
    EXPECT_TRUE(panel->ScrollbarY);
    // The scene keeps the rest of the window, and its projection.
    EXPECT_EQ(window.lastArea.width, 400 - k_panelWidth);
    EXPECT_EQ(window.lastArea.height, 300);

    // The wheel over the scene zooms and leaves the panel; over the panel it scrolls it.
    EXPECT_TRUE(ui.input.MouseWheel(-1, 100, 150, shell.Area()));
    Frames(2);
    EXPECT_EQ(panel->Scroll.y, 0.0f);
    for (int step = 0; step < 20; ++step) {
        EXPECT_FALSE(ui.input.MouseWheel(-1, 300, 150, shell.Area()));
        Frame();
    }
    EXPECT_EQ(panel->Scroll.y, panel->ScrollMax.y);
    Click(FindControl("Quit"));
    EXPECT_EQ(window.quitCodes, std::vector<int>{0});
}

// Below the size where panel and scene can both be used, the panel folds into a button at the
// top-right corner that opens it over the scene, which has the whole window.
TEST_F(SmallWindow, FoldsIntoAButtonThatOpensAndClosesThePanelOverTheScene) {
    SetFoldedPanelOpen(false);
    ResizeTo(200, 150);
    EXPECT_EQ(window.lastArea.width, 200);
    EXPECT_EQ(Panel()->Size.x, float(k_foldButtonWidth));
    EXPECT_EQ(Panel()->Pos.x, float(200 - k_foldButtonWidth));
    // A press beside the button is the scene's.
    EXPECT_TRUE(ui.input.MouseButton(0, k_pressed, 150, 60, shell.Area()));
    EXPECT_TRUE(ui.input.MouseButton(0, k_released, 150, 60, shell.Area()));

    Click(FindControl(k_openPanelLabel));
    ASSERT_TRUE(FoldedPanelOpen());
    Frames(2);
    EXPECT_EQ(Panel()->Size.x, float(k_panelWidth));
    EXPECT_EQ(Panel()->Size.y, 150.0f);
    EXPECT_EQ(window.lastArea.width, 200);  // the scene stays whole below the panel
    EXPECT_FALSE(ui.input.MouseButton(0, k_pressed, 150, 60, shell.Area()));  // now the panel's
    EXPECT_FALSE(ui.input.MouseButton(0, k_released, 150, 60, shell.Area()));
    Frames(2);

    Click(FindControl(k_closePanelLabel));
    EXPECT_FALSE(FoldedPanelOpen());
    Frames(2);
    EXPECT_EQ(Panel()->Size.x, float(k_foldButtonWidth));
    ResizeTo(640, 480);  // big enough again: beside the scene
    EXPECT_EQ(Panel()->Size.x, float(k_panelWidth));
    EXPECT_EQ(window.lastArea.width, 640 - k_panelWidth);
}

// At the start window's size, the "Keys" window shows every row of the list inside the window,
// each action wrapped within its column, while "Quit" stays in view; the button closes it.
TEST_F(SmallWindow, KeysListAndQuitFitTheStartWindowTogether) {
    ResizeTo(640, 480);
    Click(FindControl(k_keysButtonLabel));
    Frames(2);
    ImGuiWindow* keys = ImGui::FindWindowByName(k_keysWindowName);
    ASSERT_NE(keys, nullptr);
    ASSERT_TRUE(keys->WasActive);
    const ImGuiTable* table = ImGui::TableFindByID(keys->GetIDNoKeepAlive(k_keysTableId));
    ASSERT_NE(table, nullptr);
    const ImRect window(0.0f, 0.0f, 640.0f, 480.0f);
    EXPECT_TRUE(window.Contains(keys->Rect()));
    EXPECT_TRUE(window.Contains(table->OuterRect));
    EXPECT_LE(table->OuterRect.Max.y, keys->InnerClipRect.Max.y) << "rows below the window's end";
    EXPECT_EQ(keys->ScrollMax.y, 0.0f);
    EXPECT_LE(keys->Rect().Max.x, float(shell.Area().width)) << "over the panel";
    const ImVec2 quit = FindControl("Quit");
    EXPECT_TRUE(window.Contains(quit));
    // Every word of every action fits the column, so wrapping never cuts one.
    const float actionWidth = table->Columns[1].WidthGiven;
    const auto wordsFit = [actionWidth](const char* action) {
        std::istringstream words(action);
        std::string word;
        while (words >> word) {
            EXPECT_LE(ImGui::CalcTextSize(word.c_str()).x, actionWidth) << action;
        }
    };
    for (const ShellKey& key : k_shellKeys) {
        wordsFit(key.action);
    }
    for (const ShellKey& key : k_shellSpecialKeys) {
        wordsFit(key.action);
    }
    // A press on the window is not the scene's.
    const ImVec2 inside = keys->Rect().GetCenter();
    EXPECT_FALSE(ui.input.MouseButton(0, k_pressed, int(inside.x), int(inside.y), shell.Area()));
    EXPECT_FALSE(ui.input.MouseButton(0, k_released, int(inside.x), int(inside.y), shell.Area()));
    Frames(2);

    Click(FindControl(k_keysButtonLabel));
    Frames(2);
    EXPECT_FALSE(ImGui::FindWindowByName(k_keysWindowName)->WasActive);
}

// Tab gives the panel the keys, wherever the pointer is: the arrows then move between its
// controls (they do not pan), Enter works the lit one, and Escape gives the keys back, after
// which the arrows pan and Escape quits again.
TEST_F(ControlPanelTest, TabGivesThePanelTheKeysUntilEscapeGivesThemBack) {
    Frames(2);
    ui.pointerX = 100;  // over the scene: the keys do not follow the pointer into the panel
    const auto special = [this](int key) {
        if (ui.input.SpecialKey(key, true, 0, ui.pointerX, shell.Area())) {
            shell.KeyboardSpecial(key);
        }
        ui.input.SpecialKey(key, false, 0, ui.pointerX, shell.Area());
        Frames(2);
    };
    const auto key = [this](unsigned char c) {
        if (ui.input.Key(c, true, 0, ui.pointerX, shell.Area())) {
            shell.Keyboard(c);
        }
        ui.input.Key(c, false, 0, ui.pointerX, shell.Area());
        Frames(2);
    };
    const b2Vec2 centre = shell.Run().viewCenter;
    key('\t');  // into the filter
    key('\t');  // on to "Vel Iters"
    ASSERT_TRUE(ui.input.KeysInPanel());
    ui.input.Key(1, true, 2, ui.pointerX, shell.Area());  // Ctrl+A
    ui.input.Key(1, false, 2, ui.pointerX, shell.Area());
    Frame();
    key('1');
    key('2');
    key('\r');
    EXPECT_EQ(shell.CurrentSettings().velocityIterations, 12);
    // Down from "Vel Iters" through the other number fields to the first draw switch, "Shapes".
    const int shapesBefore = shell.CurrentSettings().drawShapes;
    const ImGuiID shapes = ImGui::FindWindowByName(k_panelWindowName)->GetIDNoKeepAlive("Shapes");
    for (int i = 0; i < 8 && ImGui::GetCurrentContext()->NavId != shapes; ++i) {
        special(shellcodes::k_keyDown);
    }
    ASSERT_EQ(ImGui::GetCurrentContext()->NavId, shapes) << "Down never reached \"Shapes\"";
    key('\r');
    EXPECT_NE(shell.CurrentSettings().drawShapes, shapesBefore);
    EXPECT_EQ(shell.Run().viewCenter.x, centre.x);
    EXPECT_EQ(shell.Run().viewCenter.y, centre.y);
    EXPECT_TRUE(window.quitCodes.empty());

    key(27);
    EXPECT_FALSE(ui.input.KeysInPanel());
    EXPECT_TRUE(window.quitCodes.empty()) << "the Escape that gave the keys back also quit";
    special(shellcodes::k_keyLeft);
    EXPECT_NE(shell.Run().viewCenter.x, centre.x);
    key(27);
    EXPECT_EQ(window.quitCodes, std::vector<int>{0});
}

// A press in the scene gives the keys back too.
TEST_F(ControlPanelTest, APressInTheSceneGivesTheKeysBack) {
    Frames(2);
    ui.Tap('\t');
    Frames(2);
    ASSERT_TRUE(ui.input.KeysInPanel());
    EXPECT_TRUE(ui.input.MouseButton(0, k_pressed, 100, 100, shell.Area()));
    EXPECT_TRUE(ui.input.MouseButton(0, k_released, 100, 100, shell.Area()));
    Frames(2);
    EXPECT_FALSE(ui.input.KeysInPanel());
    EXPECT_TRUE(ui.input.SpecialKey(shellcodes::k_keyLeft, true, 0, 100, shell.Area()));
}

// The fill colour of the full-width control whose frame's top edge lies in the three pixel rows
// above `at`, in the last frame drawn: the colour of its top left corner.
ImU32 FrameColourAt(const ImVec2& at) {
    const ImGuiWindow* panel = ImGui::FindWindowByName(k_panelWindowName);
    const float left = panel->Pos.x + panel->WindowPadding.x;
    const ImDrawData* data = ImGui::GetDrawData();
    for (int list = 0; list < data->CmdListsCount; ++list) {
        for (const ImDrawVert& vertex : data->CmdLists[list]->VtxBuffer) {
            if (vertex.pos.x == left && vertex.pos.y <= at.y && vertex.pos.y >= at.y - 3.0f) {
                return vertex.col;
            }
        }
    }
    return 0;
}

TEST_F(ControlPanelTest, PauseButtonStaysLitWhilePausedAndKeepsItsLabel) {
    const ImVec2 pause = FindControl("Pause");
    ui.input.PassiveMotion(10, 10);  // not hovering it
    Frames(2);
    const ImU32 running = FrameColourAt(pause);
    EXPECT_EQ(running, ImGui::GetColorU32(ImGuiCol_Button));
    shell.Keyboard('p');
    Frames(2);
    EXPECT_EQ(FrameColourAt(pause), ImGui::GetColorU32(ImGuiCol_ButtonActive));
    EXPECT_EQ(FindControl("Pause").y, pause.y);  // still "Pause", in its place
    Click(FindControl("Pause"));
    ui.input.PassiveMotion(10, 10);
    Frames(2);
    EXPECT_EQ(FrameColourAt(pause), running);
}

// The number of vertices the panel drew in the last frame.
int PanelVertices() {
    const ImDrawData* data = ImGui::GetDrawData();
    int count = 0;
    for (int list = 0; list < data->CmdListsCount; ++list) {
        count += data->CmdLists[list]->VtxBuffer.Size;
    }
    return count;
}

// (ImGui's plots take no hover, so they are seen by the room they take and what they draw.)
TEST_F(ControlPanelTest, ProfilePlotsStepAndFrameTimesBelowTheButtonsWhileProfileIsOn) {
    // Tall enough for the plots, so that ImGui draws them without scrolling.
    shell.Resize(640, 700);
    ImGui::GetIO().DisplaySize = ImVec2(640.0f, 700.0f);
    Frames(2);
    ImGuiWindow* panel = ImGui::FindWindowByName(k_panelWindowName);
    const float withoutPlots = panel->ContentSize.y;
    const ImVec2 pause = FindControl("Pause");
    const int verticesWithoutPlots = PanelVertices();
    for (int frame = 0; frame < 10; ++frame) {
        shell.Times().step.Add(0.5f);
        shell.Times().frame.Add(16.0f);
    }
    Click(FindControl("Profile"));
    ASSERT_EQ(shell.CurrentSettings().drawProfile, 1);
    Frames(2);
    // Two plots of 40 pixels below Quit; the panel stays where it was.
    const float plots = panel->ContentSize.y - withoutPlots;
    EXPECT_GT(plots, 80.0f);
    EXPECT_EQ(panel->Scroll.y, 0.0f);
    EXPECT_FLOAT_EQ(FindControl("Pause").y, pause.y);
    // The lines and the overlays are drawn (a plot ImGui cannot size draws its frame alone).
    EXPECT_GT(PanelVertices(), verticesWithoutPlots + 150);

    ChangeSettings(shell, [](Settings& s) { s.drawProfile = 0; });
    Frames(2);
    EXPECT_EQ(panel->ContentSize.y, withoutPlots);
}

// Whatever a click on a control adds to the panel, the panel does not move: a second click at
// the same place hits the same control, in the start window and in a smaller one that scrolls.
struct GrowCase {
    const char* name;
    int width;
    int height;
    bool keysOpen;  // the "Keys" window opened first
};

class ClickThatGrowsThePanel : public SmallWindow,
                               public ::testing::WithParamInterface<GrowCase> {};

TEST_P(ClickThatGrowsThePanel, LeavesTheNextClickOnTheSameControl) {
    ResizeTo(GetParam().width, GetParam().height);
    // Where the panel scrolls, down to its foot first, as a user reaching for Profile would.
    const auto scrollToTheFoot = [this] {
        for (int step = 0; step < 20; ++step) {
            ui.input.MouseWheel(-1, GetParam().width - 50, 100, shell.Area());
            Frame();
        }
    };
    scrollToTheFoot();
    if (GetParam().keysOpen) {
        Click(FindControl(k_keysButtonLabel));  // its window opens over the scene
    }
    const ImVec2 profile = FindControl("Profile");
    const float scrollBefore = Panel()->Scroll.y;
    Click(profile);
    ASSERT_EQ(shell.CurrentSettings().drawProfile, 1);
    Frames(2);
    EXPECT_EQ(Panel()->Scroll.y, scrollBefore);
    Click(profile);
    EXPECT_EQ(shell.CurrentSettings().drawProfile, 0);
    EXPECT_TRUE(window.quitCodes.empty()) << "the second click quit";
    EXPECT_EQ(g_probeLog.created, 1) << "the second click restarted the scene";
}

INSTANTIATE_TEST_SUITE_P(Profile, ClickThatGrowsThePanel,
                         ::testing::Values(GrowCase{"StartWindow", 640, 480, false},
                                           GrowCase{"StartWindowKeysOpen", 640, 480, true},
                                           GrowCase{"SmallWindow", 400, 300, false},
                                           GrowCase{"SmallWindowKeysOpen", 400, 300, true}),
                         [](const ::testing::TestParamInfo<GrowCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(TimeSeries, KeepsTheLastValuesOldestFirstFromItsOffset) {
    TimeSeries series;
    EXPECT_EQ(series.Count(), 0);
    EXPECT_EQ(series.Latest(), 0.0f);
    EXPECT_EQ(series.Max(), 0.0f);
    series.Add(3.0f);
    series.Add(1.0f);
    EXPECT_EQ(series.Count(), 2);
    EXPECT_EQ(series.Offset(), 0);
    EXPECT_EQ(series.Latest(), 1.0f);
    EXPECT_EQ(series.Max(), 3.0f);

    const int total = TimeSeries::k_length + 10;
    for (int i = 2; i < total; ++i) {
        series.Add(float(i) == 100.0f ? 50.0f : 1.0f + 0.001f * float(i));
    }
    EXPECT_EQ(series.Count(), TimeSeries::k_length);
    // The first ten (the 3 among them) have gone; the oldest kept is value number 10.
    EXPECT_FLOAT_EQ(series.Values()[series.Offset()], 1.0f + 0.001f * 10.0f);
    EXPECT_FLOAT_EQ(series.Latest(), 1.0f + 0.001f * float(total - 1));
    EXPECT_EQ(series.Max(), 50.0f);
}

// The time line's handle, pressed off its middle, stays where it was; dragged, it moves with
// the pointer from where it was pressed.
TEST_F(ControlPanelTest, ThePressedHandleMovesOnlyWithTheDrag) {
    TimeControls time(&shell);
    for (int frame = 0; frame < 300; ++frame) {
        time.Frame();
    }
    ASSERT_EQ(time.NewestStep(), 300);
    const auto frames = [&](int count) {
        for (int i = 0; i < count; ++i) {
            ui.Frame([&] { DrawControlPanel(shell, &time); });
        }
    };
    frames(2);
    ImGuiWindow* panel = ImGui::FindWindowByName(k_panelWindowName);
    const ImGuiID slider = panel->GetIDNoKeepAlive(k_timelineId);
    // The slider's row and its ends, found by hovering.
    int y = -1;
    int left = -1;
    int right = -1;
    for (int at = 2; at < shell.Height() && y < 0; ++at) {
        for (int x = shell.Width() - k_panelWidth; x < shell.Width(); ++x) {
            ui.input.PassiveMotion(x, at);
            frames(1);
            if (ImGui::GetHoveredID() == slider) {
                y = at;
                left = left < 0 ? x : left;
                right = x;
            }
        }
    }
    ASSERT_GE(y, 0) << "no time line";
    // At the newest step the handle stands at the right end of the track.
    const float track = float(right - left + 1) - 4.0f;
    const float grab = std::max(track / 301.0f, ImGui::GetStyle().GrabMinSize);
    const int middle = int(std::lround(float(right) - 2.0f - 0.5f * grab));
    const int offMiddle = middle - int(0.5f * grab) + 1;

    ui.input.MouseButton(0, k_pressed, offMiddle, y, shell.Area());
    frames(2);
    EXPECT_FALSE(time.HasRequest())
        << "the press alone moved the scene to " << (time.PerformRequest(), time.CurrentStep());
    ui.input.MouseMotion(offMiddle - 20, y);
    frames(2);
    ui.input.MouseButton(0, k_released, offMiddle - 20, y, shell.Area());
    frames(2);
    ASSERT_TRUE(time.HasRequest());
    time.PerformRequest();
    const float stepsPerPixel = 300.0f / (track - grab);
    EXPECT_NEAR(time.CurrentStep(), 300 - 20 * stepsPerPixel, 1.0);
}

}  // namespace
