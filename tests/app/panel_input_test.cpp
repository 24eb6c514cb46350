// Routing of window events between the control panel and the scene, and quick clicks and key
// taps reaching ImGui although they begin and end between two frames.
#include <gtest/gtest.h>
#include <imgui_internal.h>

#include "app/PanelInput.h"
#include "tests/app/headless_imgui.h"

namespace {

constexpr int k_pressed = 0;
constexpr int k_released = 1;
constexpr int k_left = 0;

// A 640 x 480 window whose right 190 pixels are the panel.
const DrawingArea k_area = ComputeDrawingArea(640, 480, 190);

// A stand-in for the panel: a window at the right edge with a button at pixels
// (460..560, 10..40) and a number field below it.
class PanelInputTest : public ::testing::Test {
public:
    void Frame() {
        ui.Frame([this] {
            ImGui::SetNextWindowPos(ImVec2(450.0f, 0.0f));
            ImGui::SetNextWindowSize(ImVec2(190.0f, 480.0f));
            ImGui::Begin("panel", nullptr,
                         ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoMove |
                             ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoSavedSettings);
            ImGui::SetCursorScreenPos(ImVec2(460.0f, 10.0f));
            if (ImGui::Button("button", ImVec2(100.0f, 30.0f))) {
                ++buttonPresses;
            }
            ImGui::InputInt("field", &field);
            ImGui::End();
        });
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            Frame();
        }
    }

    HeadlessImGui ui;
    int buttonPresses = 0;
    int field = 7;
};

TEST_F(PanelInputTest, QuickClickBetweenFramesStillPressesTheButton) {
    Frames(2);
    ui.input.PassiveMotion(500, 25);
    Frame();
    EXPECT_FALSE(ui.input.MouseButton(k_left, k_pressed, 500, 25, k_area));
    EXPECT_FALSE(ui.input.MouseButton(k_left, k_released, 500, 25, k_area));
    Frames(3);
    EXPECT_EQ(buttonPresses, 1);
}

TEST_F(PanelInputTest, PressOverTheSceneStaysWithTheSceneUntilReleasedOverThePanel) {
    Frames(2);
    EXPECT_TRUE(ui.input.MouseButton(k_left, k_pressed, 100, 200, k_area));
    Frame();
    EXPECT_TRUE(ui.input.MouseMotion(300, 200));
    EXPECT_TRUE(ui.input.MouseMotion(500, 25));  // dragged over the panel's button
    Frame();
    EXPECT_TRUE(ui.input.MouseButton(k_left, k_released, 500, 25, k_area));
    Frames(2);
    EXPECT_EQ(buttonPresses, 0);
}

TEST_F(PanelInputTest, PressOverThePanelKeepsItsMotionAndReleaseFromTheScene) {
    Frames(2);
    EXPECT_FALSE(ui.input.MouseButton(k_left, k_pressed, 600, 300, k_area));
    Frame();
    EXPECT_FALSE(ui.input.MouseMotion(100, 300));  // dragged out over the scene
    Frame();
    EXPECT_FALSE(ui.input.MouseButton(k_left, k_released, 100, 300, k_area));
    // The right button, pressed over the scene meanwhile, is the scene's.
    EXPECT_TRUE(ui.input.MouseButton(2, k_pressed, 100, 300, k_area));
    EXPECT_TRUE(ui.input.MouseMotion(110, 300));
}

TEST_F(PanelInputTest, WheelOverThePanelIsThePanels) {
    Frames(2);
    EXPECT_TRUE(ui.input.MouseWheel(1, 100, 100, k_area));
    EXPECT_FALSE(ui.input.MouseWheel(1, 500, 100, k_area));
}

constexpr int k_overScene = 100;
constexpr int k_overPanel = 600;

TEST_F(PanelInputTest, KeysGoToThePanelOnlyWhileItEditsAFieldUnderThePointer) {
    Frames(2);
    EXPECT_TRUE(ui.input.Key('z', true, 0, k_overPanel, k_area));
    EXPECT_TRUE(ui.input.Key('z', false, 0, k_overPanel, k_area));

    // Click into the panel, then Tab into the field and type a number over its text.
    ui.input.MouseButton(k_left, k_pressed, 600, 300, k_area);
    ui.input.MouseButton(k_left, k_released, 600, 300, k_area);
    Frames(2);
    ui.Tap('\t');
    Frames(3);
    ASSERT_TRUE(ImGui::GetIO().WantCaptureKeyboard);
    EXPECT_FALSE(ui.input.Key('4', true, 0, k_overPanel, k_area));
    EXPECT_FALSE(ui.input.Key('4', false, 0, k_overPanel, k_area));  // as its press went
    ui.Type("2");
    Frame();
    ui.Tap('\r');
    Frames(2);
    EXPECT_EQ(field, 42);
    // Tab gave the panel the keys; Escape gives them back.
    EXPECT_FALSE(ui.input.Key('z', true, 0, k_overPanel, k_area));
    EXPECT_FALSE(ui.input.Key('z', false, 0, k_overPanel, k_area));
    ui.Tap(27);
    Frames(2);
    EXPECT_FALSE(ImGui::GetIO().WantCaptureKeyboard);
    EXPECT_TRUE(ui.input.Key('z', true, 0, k_overPanel, k_area));
    EXPECT_TRUE(ui.input.SpecialKey(100, true, 0, k_overPanel, k_area));
}

// The field being edited, clicked into (which leaves the keys with the pointer), with "5"
// typed over its text.
void StartEditing(PanelInputTest& test, HeadlessImGui& ui) {
    ui.input.PassiveMotion(480, 52);
    test.Frame();
    ui.input.MouseButton(k_left, k_pressed, 480, 52, k_area);
    ui.input.MouseButton(k_left, k_released, 480, 52, k_area);
    test.Frames(2);
    ui.input.Key(1, true, 2, ui.pointerX, k_area);  // Ctrl+A as freeglut reports it
    ui.input.Key(1, false, 2, ui.pointerX, k_area);
    test.Frame();
    ui.Type("5");
    test.Frame();
}

TEST_F(PanelInputTest, AKeyOverTheSceneReachesTheShellAndEndsTheEdit) {
    Frames(2);
    StartEditing(*this, ui);
    ASSERT_TRUE(ImGui::GetIO().WantTextInput);

    EXPECT_TRUE(ui.input.Key('p', true, 0, k_overScene, k_area));
    EXPECT_TRUE(ui.input.Key('p', false, 0, k_overScene, k_area));
    EXPECT_TRUE(ui.input.SpecialKey(100, true, 0, k_overScene, k_area));
    Frames(2);
    EXPECT_FALSE(ImGui::GetIO().WantTextInput);
    EXPECT_EQ(field, 5);  // the plain ImGui field writes every keystroke; the "p" never got in
    // The keys went to the scene only: ImGui holds none of them.
    EXPECT_FALSE(ImGui::GetIO().KeysDown[static_cast<int>('p')]);
    EXPECT_FALSE(ImGui::GetIO().KeysDown[PanelInput::k_specialKeyBase + 100]);
}

// A release goes where its press went, wherever the pointer is by then: the scene never misses
// the end of a key it held, and never hears the end of a key typed into a field.
TEST_F(PanelInputTest, AKeysReleaseGoesWhereItsPressWent) {
    Frames(2);
    // Held over the scene, released while a field is edited under the pointer.
    EXPECT_TRUE(ui.input.Key('d', true, 0, k_overScene, k_area));
    StartEditing(*this, ui);
    ASSERT_TRUE(ImGui::GetIO().WantCaptureKeyboard);
    EXPECT_TRUE(ui.input.Key('d', false, 0, k_overPanel, k_area));

    // Pressed into the field, released after the pointer went over the scene: ImGui sees
    // the release too, so it holds no key down afterwards, and the shell does not.
    EXPECT_FALSE(ui.input.Key('7', true, 0, k_overPanel, k_area));
    Frame();
    EXPECT_FALSE(ui.input.Key('7', false, 0, k_overScene, k_area));
    Frames(2);
    EXPECT_FALSE(ImGui::GetIO().KeysDown[static_cast<int>('7')]);

    // A release the program never saw go down (held before the window had the keyboard).
    EXPECT_TRUE(ui.input.Key('q', false, 0, k_overScene, k_area));
}

}  // namespace
