#include "app/ControlPanel.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <cstdio>

#include "app/PanelLayout.h"
#include "app/Shell.h"
#include "app/TimeControls.h"
#include "framework/SettingsTable.h"

namespace {

// Number fields edit a copy of their variable. What is typed reaches the variable, clamped to
// the field's limits, only when the edit ends (Enter, Tab, a click elsewhere, a key over the
// scene), so a half-typed "300" never runs the scene at 3 Hz; Escape drops the edit. The
// - / + buttons change the variable at once. While the edit runs, the number typed so far is
// kept in the panel's ImGui storage under the field's id.
template <class T>
void Spinner(const char* label, T* value, T lo, T hi, ImGuiDataType type, T step, T fastStep,
             const char* format, ImGuiInputTextFlags flags) {
    ImGuiStorage* storage = ImGui::GetStateStorage();
    // The text field's own id; GetID would mark it alive and confuse ImGui's edit tracking.
    const ImGuiID pendingKey = ImGui::GetCurrentWindow()->GetIDNoKeepAlive(label);
    T edited = *value;
    bool changed = ImGui::InputScalar(label, type, &edited, &step, &fastStep, format, flags);
    const ImGuiContext& context = *ImGui::GetCurrentContext();
    const bool typing = ImGui::IsItemActive() && context.ActiveId == context.InputTextState.ID;
    if (typing) {
        storage->SetFloat(pendingKey, float(edited));
        return;
    }
    const float pending = storage->GetFloat(pendingKey, NAN);
    if (!std::isnan(pending)) {
        storage->SetFloat(pendingKey, NAN);
        if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false)) {
            return;  // the edit was cancelled
        }
        if (!changed) {  // the edit ended before this frame, e.g. when another control took over
            edited = T(pending);
            changed = true;
        }
    }
    if (!changed) {
        return;
    }
    if (!(edited >= lo)) {  // also catches a NaN typed as "nan"
        edited = lo;
    }
    *value = std::min(edited, hi);
}

void IntSpinner(const char* label, int* value, int lo, int hi) {
    Spinner<int>(label, value, lo, hi, ImGuiDataType_S32, 1, 10, "%d", 0);
}

void FloatSpinner(const char* label, float* value, float lo, float hi) {
    Spinner<float>(label, value, lo, hi, ImGuiDataType_Float, 1.0f, 10.0f, "%.1f",
                   ImGuiInputTextFlags_CharsScientific);
}

// A check box for one of the settings' 0 / 1 flags.
void FlagBox(const char* label, int* flag) {
    bool ticked = *flag != 0;
    if (ImGui::Checkbox(label, &ticked)) {
        *flag = ticked ? 1 : 0;
    }
}

// The control of one settings field, of the field's kind and with its limits.
void SettingControl(const SettingField& field, Settings& settings) {
    switch (field.kind) {
        case SettingKind::Switch:
            FlagBox(field.label, &(settings.*field.intMember));
            break;
        case SettingKind::Int:
            IntSpinner(field.label, &(settings.*field.intMember), int(field.min), int(field.max));
            break;
        case SettingKind::Float:
            FloatSpinner(field.label, &(settings.*field.floatMember), float(field.min),
                         float(field.max));
            break;
        case SettingKind::Point:
            break;  // no control
    }
}

// The controls of the fields the panel shows at `place`, in the table's order; they edit the
// settings as the shell holds them, which take what was changed.
void SettingControls(PanelPlace place, Shell& shell) {
    Settings settings = shell.CurrentSettings();
    for (const SettingField& field : SettingsTable()) {
        if (field.place == place) {
            SettingControl(field, settings);
        }
    }
    shell.SetSettings(settings);
}

// The "Tests" caption with the filter field beside it, on one row. Enter in the field picks
// the first scene the list shows.
void TestFilter(Shell& shell) {
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted("Tests");
    ImGui::SameLine();
    ImGui::SetNextItemWidth(-1.0f);
    char text[k_sceneFilterSize];
    std::snprintf(text, sizeof text, "%s", shell.SceneFilter().c_str());
    const bool entered = ImGui::InputTextWithHint(k_sceneFilterId, "filter", text, sizeof text,
                                                  ImGuiInputTextFlags_EnterReturnsTrue);
    shell.SetSceneFilter(text);
    if (entered) {
        for (int row = 0; row < shell.Rows(); ++row) {
            if (SceneNameMatches(shell.Entries()[row].name, shell.SceneFilter())) {
                shell.Select(row);
                break;
            }
        }
    }
}

// The catalogue's rows whose names hold the filter's text, in the catalogue's order; each
// picks its own row.
void TestList(Shell& shell) {
    const std::string shown = shell.SelectedSceneName();
    ImGui::SetNextItemWidth(-1.0f);
    if (ImGui::BeginCombo("##Tests", shown.c_str(), ImGuiComboFlags_HeightLarge)) {
        bool any = false;
        for (int row = 0; row < shell.Rows(); ++row) {
            const char* name = shell.Entries()[row].name;
            if (!SceneNameMatches(name, shell.SceneFilter())) {
                continue;
            }
            any = true;
            const bool selected = row == shell.Selection();
            ImGui::PushID(row);
            if (ImGui::Selectable(name, selected)) {
                shell.Select(row);
            }
            if (selected) {
                ImGui::SetItemDefaultFocus();
            }
            ImGui::PopID();
        }
        if (!any) {
            ImGui::TextDisabled("no scene matches");
        }
        ImGui::EndCombo();
    }
}

// The "Draw" check boxes inside a frame with the group's name at its top.
void DrawGroup(Shell& shell) {
    const ImGuiStyle& style = ImGui::GetStyle();
    const ImVec2 frameMin = ImGui::GetCursorScreenPos();
    ImGui::Indent(style.FramePadding.x);
    ImGui::Dummy(ImVec2(0.0f, style.FramePadding.y));
    ImGui::BeginGroup();
    ImGui::TextUnformatted("Draw");
    SettingControls(PanelPlace::Draw, shell);
    ImGui::EndGroup();
    ImGui::Unindent(style.FramePadding.x);
    const ImVec2 frameMax(frameMin.x + ImGui::GetContentRegionAvail().x,
                          ImGui::GetItemRectMax().y + style.FramePadding.y);
    ImGui::GetWindowDrawList()->AddRect(frameMin, frameMax, ImGui::GetColorU32(ImGuiCol_Border));
    ImGui::Dummy(ImVec2(0.0f, style.FramePadding.y));
}

bool WideButton(const char* label) {
    return ImGui::Button(label, ImVec2(-1.0f, 0.0f));
}

// A button that stays lit, in the pressed colour, while `on`; `width` as ImGui::Button's.
bool ToggleButton(const char* label, bool on, float width = -1.0f) {
    if (on) {
        const ImVec4 pressed = ImGui::GetStyleColorVec4(ImGuiCol_ButtonActive);
        ImGui::PushStyleColor(ImGuiCol_Button, pressed);
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, pressed);
    }
    const bool clicked = ImGui::Button(label, ImVec2(width, 0.0f));
    if (on) {
        ImGui::PopStyleColor(2);
    }
    return clicked;
}

// One series of the last few seconds as a line plot, its latest and highest value over it.
void TimePlot(const char* id, const char* name, const TimeSeries& series) {
    char overlay[64];
    std::snprintf(overlay, sizeof(overlay), "%s %.2f ms (max %.2f)", name,
                  static_cast<double>(series.Latest()), static_cast<double>(series.Max()));
    // The width is given: this ImGui release draws nothing into a plot sized -1 ("to the edge").
    ImGui::PlotLines(id, series.Values(), series.Count(), series.Offset(), overlay, 0.0f, FLT_MAX,
                     ImVec2(ImGui::GetContentRegionAvail().x, 40.0f));
}

// Below the buttons, so that those keep their place. Nothing scrolls to them: a click must
// never move the panel under a still pointer, or the next click would land on another control
// (Quit, say); the user scrolls down to the plots.
void ProfilePlots(Shell& shell) {
    if (shell.CurrentSettings().drawProfile != 0) {
        TimePlot("##stepTimes", "step", shell.Times().step);
        TimePlot("##frameTimes", "frame", shell.Times().frame);
    }
}

// What the mouse does; the keys come from the shell's own tables.
struct MouseHelp {
    const char* input;
    const char* action;
};

constexpr MouseHelp k_mouseHelp[] = {
    {"Left drag", "drag a body"},
    {"Shift+drag", "fire a bomb"},
    {"Right drag", "pan"},
    {"Wheel", "zoom"},
};

// Beside "Single Step": "Step Back", held to go on back.
void StepBackButton(Shell& shell) {
    ImGui::SameLine();
    ImGui::PushButtonRepeat(true);
    if (ImGui::Button("Step Back", ImVec2(-1.0f, 0.0f))) {
        shell.StepBack();
    }
    ImGui::PopButtonRepeat();
}

// Below the four buttons, so that those keep their place: the time line from step 0 to the
// newest step, and the speed.
void TimeLine(TimeControls* time) {
    if (time == nullptr) {
        return;
    }
    const float width = ImGui::GetContentRegionAvail().x;
    const int newest = std::max(time->NewestStep(), 0);
    const int before = time->CurrentStep();
    int step = before;
    ImGui::SetNextItemWidth(width * 0.68f);
    ImGui::SliderInt(k_timelineId, &step, 0, newest, "%d", ImGuiSliderFlags_AlwaysClamp);
    // This ImGui takes a slider's value from where the pointer is, even when it presses the
    // handle, which would move the scene by as many steps as the press was off the handle's
    // middle. A press on the handle drags it from where it was pressed instead: a press alone
    // moves nothing. A press on the track beside the handle jumps there, as ever.
    static struct {
        bool onHandle = false;
        int pressStep = 0;
        float stepsPerPixel = 0.0f;
    } handle;
    const ImGuiIO& io = ImGui::GetIO();
    if (ImGui::IsItemActivated()) {
        // The handle's place as this ImGui lays it out: 2 pixels in from either end, as wide
        // as a step or GrabMinSize, whichever is wider.
        const float padding = 2.0f;
        const float track = ImGui::GetItemRectSize().x - 2.0f * padding;
        const float grab =
            std::min(std::max(track / float(newest + 1), ImGui::GetStyle().GrabMinSize), track);
        const float usable = track - grab;
        const float middle = ImGui::GetItemRectMin().x + padding + 0.5f * grab +
                             (newest > 0 ? usable * float(before) / float(newest) : 0.0f);
        handle.onHandle = std::fabs(io.MouseClickedPos[0].x - middle) <= 0.5f * grab;
        handle.pressStep = before;
        handle.stepsPerPixel = usable > 0.0f ? float(newest) / usable : 0.0f;
    }
    if (!ImGui::IsItemActive()) {
        handle.onHandle = false;
    } else if (handle.onHandle) {
        const float moved = io.MousePos.x - io.MouseClickedPos[0].x;
        step = std::max(
            0, std::min(newest, handle.pressStep + int(std::lround(moved * handle.stepsPerPixel))));
    }
    if (step != before) {
        time->RequestGoTo(step);
    }
    ImGui::SameLine();
    ImGui::SetNextItemWidth(-1.0f);
    const char* shown = session::RunSpeedWord(time->Speed());
    if (ImGui::BeginCombo(k_speedId, shown != nullptr ? shown : "?")) {
        for (const session::RunSpeed& speed : session::k_runSpeeds) {
            const bool chosen = speed.steps == time->Speed();
            if (ImGui::Selectable(speed.word, chosen) && !chosen) {
                time->RequestSpeed(speed.steps);
            }
        }
        ImGui::EndCombo();
    }
    if (ImGui::IsItemHovered()) {
        ImGui::SetTooltip("Speed: steps of 1/hz per frame");
    }
}

// The keys of the panel itself (see app/PanelInput.h).
constexpr MouseHelp k_panelKeysHelp[] = {
    {"Tab", "keys to the panel; next field"},
    {"Arrows", "move in the panel"},
    {"Enter", "use the lit control"},
    {"Esc", "keys back to the scene"},
};

// The action wraps at the window's edge, between words.
void HelpRow(const char* input, const char* action) {
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    ImGui::TextUnformatted(input);
    ImGui::TableNextColumn();
    ImGui::TextWrapped("%s", action);
}

// What every key and the mouse do, in a window of its own over the scene at the panel's side,
// so that the whole list and the panel's buttons are seen together; the "Keys" button or the
// window's own close button closes it.
void KeysWindow(Shell& shell, bool* shown) {
    if (!*shown) {
        return;
    }
    const bool folds = PanelFolds(shell.Width(), shell.Height());
    const float sceneRight =
        float(folds ? shell.Width() - std::min(k_panelWidth, shell.Width()) : shell.Area().width);
    // Beside the panel where the scene leaves room for the list; over all else in a window
    // too small for that.
    constexpr float k_narrowest = 160.0f;
    const float room = sceneRight >= k_narrowest ? sceneRight : float(shell.Width());
    const float width = std::min(float(k_keysWindowWidth), room);
    ImGui::SetNextWindowPos(ImVec2(std::max(0.0f, sceneRight - width), 0.0f));
    ImGui::SetNextWindowSizeConstraints(ImVec2(width, 0.0f),
                                        ImVec2(width, float(std::max(shell.Height(), 1))));
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize |
                                   ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_AlwaysAutoResize |
                                   ImGuiWindowFlags_NoSavedSettings;
    if (!ImGui::Begin(k_keysWindowName, shown, flags)) {
        ImGui::End();
        return;
    }
    if (ImGui::BeginTable(k_keysTableId, 2)) {
        ImGui::TableSetupColumn("input", ImGuiTableColumnFlags_WidthFixed);
        ImGui::TableSetupColumn("action", ImGuiTableColumnFlags_WidthStretch);
        for (const MouseHelp& help : k_mouseHelp) {
            HelpRow(help.input, help.action);
        }
        for (const ShellKey& key : k_shellKeys) {
            HelpRow(key.name, key.action);
        }
        for (const ShellKey& key : k_shellSpecialKeys) {
            HelpRow(key.name, key.action);
        }
        HelpRow("Other keys", "the scene's");
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        ImGui::TextDisabled("Panel");
        for (const MouseHelp& help : k_panelKeysHelp) {
            HelpRow(help.input, help.action);
        }
        ImGui::EndTable();
    }
    ImGui::End();
}

}  // namespace

bool SceneNameMatches(const char* name, const std::string& filter) {
    const auto lower = [](char c) { return char(std::tolower(static_cast<unsigned char>(c))); };
    if (filter.empty()) {
        return true;
    }
    const std::string text(name);
    return std::search(text.begin(), text.end(), filter.begin(), filter.end(),
                       [&](char a, char b) { return lower(a) == lower(b); }) != text.end();
}

void StyleControlPanel() {
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowRounding = 0.0f;
    style.WindowBorderSize = 0.0f;
    style.FramePadding = ImVec2(4.0f, 1.0f);
    style.ItemSpacing = ImVec2(6.0f, 3.0f);
    style.Colors[ImGuiCol_WindowBg].w = 1.0f;
    style.Colors[ImGuiCol_PopupBg].w = 1.0f;
}

namespace {

// The folded panel, closed: its one button, at the window's top-right corner.
void FoldedPanelButton(Shell& shell) {
    ImGui::SetNextWindowPos(ImVec2(float(shell.Width() - k_foldButtonWidth), 0.0f));
    ImGui::SetNextWindowSize(ImVec2(float(k_foldButtonWidth), float(k_foldButtonHeight)));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0f, 0.0f));
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                   ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                                   ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoSavedSettings;
    ImGui::Begin(k_panelWindowName, nullptr, flags);
    if (ImGui::Button(k_openPanelLabel, ImVec2(-1.0f, -1.0f))) {
        SetFoldedPanelOpen(true);
    }
    ImGui::End();
    ImGui::PopStyleVar();
}

}  // namespace

void DrawControlPanel(Shell& shell, TimeControls* time, const std::function<void()>& saveWorld) {
    const bool folds = PanelFolds(shell.Width(), shell.Height());
    if (folds && !FoldedPanelOpen()) {
        FoldedPanelButton(shell);
        return;
    }
    // At the right edge and full height; a window narrower than the panel shows its left
    // part, and the panel scrolls sideways there.
    const float width = std::min(float(k_panelWidth), float(shell.Width()));
    ImGui::SetNextWindowPos(ImVec2(float(shell.Width()) - width, 0.0f));
    ImGui::SetNextWindowSize(ImVec2(width, float(shell.Height())));
    const float contentWidth = float(k_panelWidth) - 2.0f * ImGui::GetStyle().WindowPadding.x;
    if (width < float(k_panelWidth)) {
        ImGui::SetNextWindowContentSize(ImVec2(contentWidth, 0.0f));
    }
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                   ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
                                   ImGuiWindowFlags_HorizontalScrollbar |
                                   ImGuiWindowFlags_NoSavedSettings;
    ImGui::Begin(k_panelWindowName, nullptr, flags);
    if (folds && WideButton(k_closePanelLabel)) {
        SetFoldedPanelOpen(false);
    }
    TestFilter(shell);
    TestList(shell);
    ImGui::Separator();

    ImGui::PushItemWidth(ImGui::GetContentRegionAvail().x * 0.55f);  // the spinners' fields
    SettingControls(PanelPlace::Solver, shell);
    ImGui::PopItemWidth();

    DrawGroup(shell);

    // "Keys" beside "Pause", lit while its window is open.
    const float halfRow = ImGui::GetContentRegionAvail().x * 0.5f;
    if (ToggleButton("Pause", shell.Run().pause != 0, halfRow)) {
        shell.Pause();
    }
    ImGui::SameLine();
    // Whether the "Keys" window is open, kept in the panel's own ImGui storage.
    ImGuiStorage* panelStorage = ImGui::GetStateStorage();
    const ImGuiID keysShownKey = ImGui::GetID("##keysShown");
    bool keysShown = panelStorage->GetBool(keysShownKey, false);
    if (ToggleButton(k_keysButtonLabel, keysShown)) {
        keysShown = !keysShown;
    }
    // As wide as its label, "Step Back" beside it takes the rest of the row.
    const float labelWidth =
        ImGui::CalcTextSize("Single Step").x + 2.0f * ImGui::GetStyle().FramePadding.x;
    if (ImGui::Button("Single Step", ImVec2(labelWidth, 0.0f))) {
        shell.SingleStep();
    }
    StepBackButton(shell);
    // "Show All" fits the view to the world, as the End key does: a button of its own beside
    // "Restart", not a switch among the drawing's.
    if (ImGui::Button("Restart", ImVec2(ImGui::GetContentRegionAvail().x * 0.5f, 0.0f))) {
        shell.Restart();
    }
    ImGui::SameLine();
    if (WideButton("Show All")) {
        shell.KeyboardSpecial(shellcodes::k_keyEnd);  // as the End key, recorded as it
    }
    // "Save World" shares the last row with "Quit", so that no row below moves.
    if (ImGui::Button("Save World", ImVec2(ImGui::GetContentRegionAvail().x * 0.5f, 0.0f)) &&
        saveWorld) {
        saveWorld();
    }
    ImGui::SameLine();
    if (WideButton("Quit")) {
        shell.Exit(0);
    }
    TimeLine(time);
    ProfilePlots(shell);
    ImGui::End();
    KeysWindow(shell, &keysShown);  // its close button may close it
    panelStorage->SetBool(keysShownKey, keysShown);
}
