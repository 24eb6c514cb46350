// The control panel: a fixed, full-height Dear ImGui window at the right edge of the main
// window with the scene list, the solver settings, the drawing switches and the four buttons,
// each control bound directly to the shell's variable.
#pragma once

struct Shell;

// Width of the panel in pixels; the scene is drawn in the rest of the window.
constexpr int k_panelWidth = 190;

// Limits of the spinners.
constexpr int k_minVelocityIterations = 1;
constexpr int k_maxVelocityIterations = 500;
constexpr int k_minPositionIterations = 0;
constexpr int k_maxPositionIterations = 100;
constexpr float k_minHertz = 5.0f;
constexpr float k_maxHertz = 200.0f;

// The window name ImGui knows the panel by.
constexpr const char* k_panelWindowName = "Controls";

// Sets the panel's compact look on the current ImGui context. Call once.
void StyleControlPanel();

// Builds the panel for the current ImGui frame. Buttons act on `shell` at once.
void DrawControlPanel(Shell& shell);
