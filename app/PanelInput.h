// Feeds the window's input events to Dear ImGui and decides which ones the control panel keeps.
//
// This ImGui release reads button and key state once per frame, so a press and release
// arriving between two frames (a quick click, a synthetic key tap) would never be seen. A
// release is therefore held back until a frame has seen the press.
//
// Routing: a mouse button belongs to the panel when it goes down over the panel (or while
// ImGui holds the pointer, e.g. an open list); its motion and release then go to the panel only.
// A button that goes down over the drawing area belongs to the scene, even if the pointer
// moves over the panel before the release.
//
// Keys follow the pointer: a key pressed over the drawing area goes to the shell and the scene
// and ends any edit of a panel field (the field keeps what was typed); over the panel it goes
// to the panel too, and to the shell unless a field is being edited. A key's release goes where
// its press went: to the shell, so a scene never misses the end of a held key, unless the key
// was typed into a field alone.
//
// The keys of the panel: Tab gives the keyboard to the panel (ImGui's keyboard navigation) and
// goes, as ImGui's Tab does, to its first field or on to the next; from then on every key goes
// to the panel alone, wherever the pointer is: the arrows move between its controls, Enter or
// Space works the lit one (a field's Enter ends its edit first). Escape (when no field is edited
// and no list is open) or a press in the scene gives the keys back to the scene, whose keys are
// then as before.
#pragma once

#include "app/View.h"

class PanelInput {
public:
    // Key slots in ImGui's key array: characters at their code, special keys after them.
    static constexpr int k_specialKeyBase = 256;

    // Sets ImGui's key map to the slots above. Call once after creating the ImGui context.
    static void InstallKeyMap();

    // Each returns true when the event should also reach the shell (the scene and the view).
    // `area` is the drawing area left of the panel; `modifiers` freeglut's modifier bits.
    bool MouseButton(int button, int state, int x, int y, const DrawingArea& area);
    bool MouseMotion(int x, int y);
    void PassiveMotion(int x, int y);
    bool MouseWheel(int direction, int x, int y, const DrawingArea& area);
    // `x` is the pointer's column in the window when the key went down or up.
    bool Key(unsigned char key, bool down, int modifiers, int x, const DrawingArea& area);
    bool SpecialKey(int key, bool down, int modifiers, int x, const DrawingArea& area);

    // Call right after ImGui::NewFrame(): ends the field edit a key over the scene asked to
    // end, and takes ImGui's focus from the panel once the keys went back to the scene.
    void FrameStarted();

    // The keys go to the panel alone (after Tab, until Escape or a press in the scene).
    bool KeysInPanel() const { return m_keysInPanel; }
    // Call after every ImGui frame: applies the releases held back for it.
    void FrameDone();

private:
    static constexpr int k_buttons = 5;
    static constexpr int k_keys = 512;

    void SetButton(int button, bool down);
    void SetKey(int slot, bool down, int modifiers);
    // Routes a key event that sets `slots` in ImGui's key array; true if the shell gets it.
    bool RouteKey(const int* slots, int count, bool down, int modifiers, bool overPanel);
    bool PanelWantsKeyboard() const;
    void GiveKeysToPanel();
    void GiveKeysToScene();

    bool m_buttonToScene[k_buttons] = {};
    bool m_buttonSeen[k_buttons] = {};  // a frame has run since the button went down
    bool m_buttonReleasePending[k_buttons] = {};
    bool m_keySeen[k_keys] = {};
    bool m_keyReleasePending[k_keys] = {};
    bool m_endEdit = false;            // a key went to the scene while a field was being edited
    bool m_draggedSinceFrame = false;  // the pointer moved since the last frame
    bool m_keysInPanel = false;
    bool m_unfocusPanel = false;  // at the next frame: the panel loses ImGui's focus
    // Where each key's last press went, for its release.
    enum class KeyPress : unsigned char { Unknown, Shell, PanelOnly };
    KeyPress m_keyPress[k_keys] = {};
};
