// A Dear ImGui context without a window or renderer, for driving the control panel and its
// input routing in tests: frames are built and laid out but never drawn.
#pragma once

#include <imgui.h>

#include "app/PanelInput.h"

class HeadlessImGui {
public:
    HeadlessImGui(float width = 640.0f, float height = 480.0f) {
        m_context = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(width, height);
        io.DeltaTime = 1.0f / 60.0f;
        unsigned char* pixels = nullptr;
        int atlasWidth = 0;
        int atlasHeight = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &atlasWidth, &atlasHeight);
        PanelInput::InstallKeyMap();
    }
    ~HeadlessImGui() { ImGui::DestroyContext(m_context); }
    HeadlessImGui(const HeadlessImGui&) = delete;
    HeadlessImGui& operator=(const HeadlessImGui&) = delete;

    // One frame whose contents `build` adds; the held-back releases are applied after it.
    template <class Build>
    void Frame(Build&& build) {
        ImGui::NewFrame();
        input.FrameStarted();
        build();
        ImGui::Render();
        input.FrameDone();
    }

    // A key typed the way freeglut reports it: press, then release, before the next frame,
    // with the pointer at column `pointerX` (over the panel unless a test moves it).
    void Tap(unsigned char key) {
        input.Key(key, true, 0, pointerX, area);
        input.Key(key, false, 0, pointerX, area);
    }
    void Type(const char* text) {
        for (const char* c = text; *c != '\0'; ++c) {
            Tap(static_cast<unsigned char>(*c));
        }
    }

    PanelInput input;
    DrawingArea area = ComputeDrawingArea(640, 480, 190);  // the start window's
    int pointerX = 600;

private:
    ImGuiContext* m_context = nullptr;
};
