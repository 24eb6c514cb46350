// Where the control panel goes in a window: beside the scene, or, in a window too small for
// both to be used, folded into a button at the top-right corner that opens it over the scene.
#pragma once

// Below this width or height the panel folds; the scene then has the whole window.
constexpr int k_panelFoldsBelowWidth = 360;
constexpr int k_panelFoldsBelowHeight = 240;

// The folded panel's button, at the window's top-right corner.
constexpr int k_foldButtonWidth = 80;
constexpr int k_foldButtonHeight = 20;
constexpr const char* k_openPanelLabel = "Controls";
constexpr const char* k_closePanelLabel = "Hide the panel";

bool PanelFolds(int windowWidth, int windowHeight);

// Whether the folded panel is open over the scene; it stays so until its button closes it.
bool FoldedPanelOpen();
void SetFoldedPanelOpen(bool open);

// Whether window pixel (x, y) (y from the top) is the panel's, in a window of the given size
// whose panel, when beside the scene, is `panelWidth` wide.
bool PanelCovers(int x, int y, int windowWidth, int windowHeight, int panelWidth);
