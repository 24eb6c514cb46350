#include "app/PanelInput.h"

#include <imgui.h>
#include <imgui_internal.h>

#include "app/ControlPanel.h"
#include "app/PanelLayout.h"

namespace {

constexpr int k_glutModifierShift = 1;
constexpr int k_glutModifierCtrl = 2;
constexpr int k_glutModifierAlt = 4;
constexpr int k_glutButtonPressed = 0;
constexpr int k_tab = '\t';
constexpr int k_enter = '\r';
constexpr int k_escape = 27;

// Over one of the program's ImGui windows shown now (the "Keys" window over the scene, say).
bool OverShownWindow(int x, int y) {
    const ImVec2 point{float(x), float(y)};
    for (const ImGuiWindow* window : ImGui::GetCurrentContext()->Windows) {
        if (window->WasActive && !window->Hidden && !window->IsFallbackWindow &&
            (window->Flags & ImGuiWindowFlags_NoMouseInputs) == 0 &&
            window->Rect().Contains(point)) {
            return true;
        }
    }
    return false;
}

// `y` is -1 for a key, whose pointer row is not known: a key is never over a window over the
// scene, nor over the folded panel's button.
bool OverPanel(int x, int y, const DrawingArea& area) {
    if (y >= 0 && OverShownWindow(x, y)) {
        return true;
    }
    const ImVec2 display = ImGui::GetIO().DisplaySize;
    const int width = int(display.x);
    const int height = int(display.y);
    if (width > 0 && height > 0 && PanelFolds(width, height)) {
        return PanelCovers(x, y, width, height, k_panelWidth);
    }
    return x >= area.x + area.width;
}

// The key slots a character sets: freeglut reports Ctrl+A..Ctrl+Z as 1..26, and ImGui looks
// shortcuts up by upper-case letter, so a letter sets both of its cases.
int CharacterSlots(unsigned char key, int slots[3]) {
    // Ctrl+C arrives as 3 and gives slots 3, 99 ('c') and 67 ('C'). Tab, Enter and Backspace share
    // the codes of Ctrl+I, Ctrl+M and Ctrl+H, so they are kept out here and set just their own
    // slot.
    if (key >= 1 && key <= 26 && key != '\t' && key != '\r' && key != '\b') {
        slots[0] = key;
        slots[1] = key - 1 + 'a';
        slots[2] = key - 1 + 'A';
        return 3;
    }
    // Setting both cases also means that a key pressed as 'A' and released as 'a', after Shift
    // went up first, clears the slots it set.
    if (key >= 'a' && key <= 'z') {
        slots[0] = key;
        slots[1] = key - 'a' + 'A';
        return 2;
    }
    if (key >= 'A' && key <= 'Z') {
        slots[0] = key;
        slots[1] = key - 'A' + 'a';
        return 2;
    }
    slots[0] = key;
    return 1;
}

// A text field is being edited now (ImGui's WantTextInput may still tell of the last frame).
bool EditingAField() {
    const ImGuiContext& context = *ImGui::GetCurrentContext();
    return context.ActiveId != 0 && context.ActiveId == context.InputTextState.ID;
}

}  // namespace

void PanelInput::InstallKeyMap() {
    ImGuiIO& io = ImGui::GetIO();
    io.KeyMap[ImGuiKey_Tab] = '\t';
    // freeglut numbers these special keys from 100, so the left arrow sits at 256 + 100 = 356,
    // clear of the 256 character codes.
    io.KeyMap[ImGuiKey_LeftArrow] = k_specialKeyBase + 100;
    io.KeyMap[ImGuiKey_UpArrow] = k_specialKeyBase + 101;
    io.KeyMap[ImGuiKey_RightArrow] = k_specialKeyBase + 102;
    io.KeyMap[ImGuiKey_DownArrow] = k_specialKeyBase + 103;
    io.KeyMap[ImGuiKey_PageUp] = k_specialKeyBase + 104;
    io.KeyMap[ImGuiKey_PageDown] = k_specialKeyBase + 105;
    io.KeyMap[ImGuiKey_Home] = k_specialKeyBase + 106;
    io.KeyMap[ImGuiKey_End] = k_specialKeyBase + 107;
    io.KeyMap[ImGuiKey_Insert] = k_specialKeyBase + 108;
    io.KeyMap[ImGuiKey_Delete] = 127;
    io.KeyMap[ImGuiKey_Backspace] = '\b';
    io.KeyMap[ImGuiKey_Space] = ' ';
    io.KeyMap[ImGuiKey_Enter] = '\r';
    io.KeyMap[ImGuiKey_Escape] = 27;
    io.KeyMap[ImGuiKey_KeyPadEnter] = '\r';
    io.KeyMap[ImGuiKey_A] = 'A';
    io.KeyMap[ImGuiKey_C] = 'C';
    io.KeyMap[ImGuiKey_V] = 'V';
    io.KeyMap[ImGuiKey_X] = 'X';
    io.KeyMap[ImGuiKey_Y] = 'Y';
    io.KeyMap[ImGuiKey_Z] = 'Z';
}

void PanelInput::SetButton(int button, bool down) {
    ImGuiIO& io = ImGui::GetIO();
    if (down) {
        io.MouseDown[button] = true;
        m_buttonSeen[button] = false;
        m_buttonReleasePending[button] = false;
    } else if (m_buttonSeen[button] && !m_draggedSinceFrame) {
        io.MouseDown[button] = false;
    } else {
        // A frame must see the press, and the last place a drag went to with the button still
        // down, or a slider dragged and let go between two frames stops short of where it
        // was let go.
        m_buttonReleasePending[button] = true;
    }
}

bool PanelInput::MouseButton(int button, int state, int x, int y, const DrawingArea& area) {
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = ImVec2(float(x), float(y));
    if (button < 0 || button >= k_buttons) {
        return true;
    }
    const bool down = state == k_glutButtonPressed;
    if (down) {
        m_buttonToScene[button] = !OverPanel(x, y, area);
        if (m_buttonToScene[button] && m_keysInPanel) {
            GiveKeysToScene();
        }
    }
    SetButton(button, down);
    return m_buttonToScene[button];
}

bool PanelInput::MouseMotion(int x, int y) {
    ImGui::GetIO().MousePos = ImVec2(float(x), float(y));
    m_draggedSinceFrame = true;
    // Motion with a button held: the scene follows it only if it owns a held button.
    for (int button = 0; button < k_buttons; ++button) {
        if (ImGui::GetIO().MouseDown[button] && m_buttonToScene[button]) {
            return true;
        }
    }
    return false;
}

void PanelInput::PassiveMotion(int x, int y) {
    ImGui::GetIO().MousePos = ImVec2(float(x), float(y));
}

bool PanelInput::MouseWheel(int direction, int x, int y, const DrawingArea& area) {
    ImGuiIO& io = ImGui::GetIO();
    io.MousePos = ImVec2(float(x), float(y));
    if (OverPanel(x, y, area)) {
        io.MouseWheel += direction > 0 ? 1.0f : -1.0f;
        return false;
    }
    return true;
}

bool PanelInput::PanelWantsKeyboard() const {
    return ImGui::GetIO().WantCaptureKeyboard;
}

void PanelInput::SetKey(int slot, bool down, int modifiers) {
    ImGuiIO& io = ImGui::GetIO();
    io.KeyShift = (modifiers & k_glutModifierShift) != 0;
    io.KeyCtrl = (modifiers & k_glutModifierCtrl) != 0;
    io.KeyAlt = (modifiers & k_glutModifierAlt) != 0;
    if (slot < 0 || slot >= k_keys) {
        return;
    }
    if (down) {
        io.KeysDown[slot] = true;
        m_keySeen[slot] = false;
        m_keyReleasePending[slot] = false;
    } else if (m_keySeen[slot]) {
        io.KeysDown[slot] = false;
    } else {
        m_keyReleasePending[slot] = true;
    }
}

bool PanelInput::RouteKey(const int* slots, int count, bool down, int modifiers, bool overPanel) {
    ImGuiIO& io = ImGui::GetIO();
    const int first = count > 0 && slots[0] >= 0 && slots[0] < k_keys ? slots[0] : -1;
    if (!down) {
        // ImGui hears the release of every key it heard go down, wherever the pointer is now.
        for (int i = 0; i < count; ++i) {
            if (slots[i] >= 0 && slots[i] < k_keys && io.KeysDown[slots[i]]) {
                SetKey(slots[i], false, modifiers);
            }
        }
        // The shell hears the release of a key whose press it heard (or that went down before
        // the program saw it), never of one typed into a field alone.
        const bool toShell = first < 0 || m_keyPress[first] != KeyPress::PanelOnly;
        if (first >= 0) {
            m_keyPress[first] = KeyPress::Unknown;
        }
        return toShell;
    }
    bool toShell = true;
    if (m_keysInPanel) {
        // Escape ends an edit or closes a list first; then it gives the keys back.
        if (first == k_escape && !EditingAField() &&
            !ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId)) {
            GiveKeysToScene();
        } else {
            for (int i = 0; i < count; ++i) {
                SetKey(slots[i], true, modifiers);
            }
        }
        toShell = false;
    } else if (first == k_tab) {
        // ImGui's own Tab, into the panel's first field or on from the one being edited.
        GiveKeysToPanel();
        SetKey(k_tab, true, modifiers);
        toShell = false;
    } else if (!overPanel) {
        if (io.WantTextInput) {
            m_endEdit = true;
        }
    } else {
        toShell = !PanelWantsKeyboard();
        for (int i = 0; i < count; ++i) {
            SetKey(slots[i], true, modifiers);
        }
    }
    if (first >= 0) {
        m_keyPress[first] = toShell ? KeyPress::Shell : KeyPress::PanelOnly;
    }
    return toShell;
}

bool PanelInput::Key(unsigned char key, bool down, int modifiers, int x, const DrawingArea& area) {
    const bool overPanel = OverPanel(x, -1, area);
    ImGuiIO& io = ImGui::GetIO();
    if (down && (overPanel || m_keysInPanel) && key >= 32 && key != 127) {
        io.AddInputCharacter(key);
    }
    int slots[4];
    int count = CharacterSlots(key, slots);
    // ImGui's keyboard navigation works a control with Space; Enter does it too, unless it
    // ends a field's edit.
    if (key == k_enter && (down ? m_keysInPanel && !EditingAField() : io.KeysDown[' '])) {
        slots[count++] = ' ';
    }
    return RouteKey(slots, count, down, modifiers, overPanel);
}

bool PanelInput::SpecialKey(int key, bool down, int modifiers, int x, const DrawingArea& area) {
    const int slot = k_specialKeyBase + key;
    return RouteKey(&slot, 1, down, modifiers, OverPanel(x, -1, area));
}

void PanelInput::GiveKeysToPanel() {
    m_keysInPanel = true;
    ImGui::GetIO().ConfigFlags |= ImGuiConfigFlags_NavEnableKeyboard;
    // ImGui's Tab moves on within the window it has focused: the panel, from now.
    ImGuiWindow* panel = ImGui::FindWindowByName(k_panelWindowName);
    if (panel != nullptr && ImGui::GetCurrentContext()->NavWindow != panel) {
        ImGui::FocusWindow(panel);
    }
    ImGui::GetCurrentContext()->NavDisableHighlight = false;
    m_unfocusPanel = false;
}

void PanelInput::GiveKeysToScene() {
    m_keysInPanel = false;
    // Without navigation, keys over the panel reach the shell unless a field is edited.
    ImGui::GetIO().ConfigFlags &= ~ImGuiConfigFlags_NavEnableKeyboard;
    m_unfocusPanel = true;
}

void PanelInput::FrameStarted() {
    ImGuiContext& context = *ImGui::GetCurrentContext();
    if (m_unfocusPanel) {
        m_unfocusPanel = false;
        ImGui::FocusWindow(nullptr);
        context.NavDisableHighlight = true;
    }
    if (m_endEdit) {
        m_endEdit = false;
        // Inside the frame, so that the field sees its edit end and applies what was typed.
        ImGui::ClearActiveID();
    }
}

void PanelInput::FrameDone() {
    ImGuiIO& io = ImGui::GetIO();
    m_draggedSinceFrame = false;
    for (int button = 0; button < k_buttons; ++button) {
        m_buttonSeen[button] = true;
        if (m_buttonReleasePending[button]) {
            io.MouseDown[button] = false;
            m_buttonReleasePending[button] = false;
        }
    }
    for (int slot = 0; slot < k_keys; ++slot) {
        m_keySeen[slot] = true;
        if (m_keyReleasePending[slot]) {
            io.KeysDown[slot] = false;
            m_keyReleasePending[slot] = false;
        }
    }
}
