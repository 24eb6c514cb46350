// The control panel: a fixed, full-height Dear ImGui window at the right edge of the main
// window with the scene list, the solver settings, the drawing switches and the buttons,
// each control bound directly to the shell's variable. The settings controls, their labels,
// order and limits come from framework/SettingsTable.h.
#pragma once

#include <functional>
#include <string>

class Shell;
class TimeControls;

// Width of the panel in pixels; the scene is drawn in the rest of the window.
constexpr int k_panelWidth = 190;

// The window name ImGui knows the panel by.
constexpr const char* k_panelWindowName = "Controls";

// The scene filter's text field, as ImGui knows it, and the longest text it holds (less one).
constexpr const char* k_sceneFilterId = "##filter";
constexpr int k_sceneFilterSize = 64;

// The time line's slider and the speed's choice, as ImGui knows them.
constexpr const char* k_timelineId = "##timeline";
constexpr const char* k_speedId = "##speed";

// The "Keys" button, the window it opens over the scene, that window's width, and its table,
// as ImGui knows them.
constexpr const char* k_keysButtonLabel = "Keys";
constexpr const char* k_keysWindowName = "Keys###keysWindow";
constexpr int k_keysWindowWidth = 340;
constexpr const char* k_keysTableId = "##keys";

// Whether the scene list shows `name` for the filter's text: the name holds the text, in any
// case; an empty filter shows every name.
bool SceneNameMatches(const char* name, const std::string& filter);

// Sets the panel's compact look on the current ImGui context. Call once.
void StyleControlPanel();

// Builds the panel for the current ImGui frame. Buttons act on `shell` at once; the time
// line and the speed show when there are time controls. "Save World", beside "Restart",
// calls `saveWorld` (nothing when there is none).
void DrawControlPanel(Shell& shell, TimeControls* time = nullptr,
                      const std::function<void()>& saveWorld = nullptr);
