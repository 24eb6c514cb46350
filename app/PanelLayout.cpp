/*
 * Decides which window pixels belong to the panel, from the window's size and one file-wide open
 * flag.
 */
#include "app/PanelLayout.h"

#include <algorithm>

namespace {
// The window's one panel: whether its folded form is open.
bool foldedPanelOpen = false;
}  // namespace

bool PanelFolds(int windowWidth, int windowHeight) {
    return windowWidth < k_panelFoldsBelowWidth || windowHeight < k_panelFoldsBelowHeight;
}

bool FoldedPanelOpen() {
    return foldedPanelOpen;
}

void SetFoldedPanelOpen(bool open) {
    foldedPanelOpen = open;
}

bool PanelCovers(int x, int y, int windowWidth, int windowHeight, int panelWidth) {
    if (!PanelFolds(windowWidth, windowHeight) || foldedPanelOpen) {
        // In a window 300 wide a 400-wide panel is cut to 300, so its left edge is 0.
        return x >= windowWidth - std::min(panelWidth, windowWidth);
    }
    return x >= windowWidth - k_foldButtonWidth && y >= 0 && y < k_foldButtonHeight;
}
