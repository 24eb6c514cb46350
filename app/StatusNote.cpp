/*
 * Keeps one text with its time of expiry and paints it on a dark box through ImGui; expiry is only
 * a comparison when the text is read, so nothing has to clear it.
 */
#include "app/StatusNote.h"

#include <imgui.h>

void StatusNote::Show(const std::string& text, Clock::time_point now) {
    m_text = text;
    m_until = now + k_shownFor;
}

std::string StatusNote::TextAt(Clock::time_point now) const {
    return now < m_until ? m_text : std::string();
}

void DrawStatusNote(const StatusNote& note, const DrawingArea& area) {
    const std::string text = note.TextAt();
    if (text.empty() || area.IsEmpty()) {
        return;
    }
    const float padding = 4.0f;
    const ImVec2 size = ImGui::CalcTextSize(text.c_str());
    // With 4 pixels of padding the box starts at the area's left edge and ends 8 above its foot.
    const ImVec2 corner(float(area.x) + padding,
                        float(area.y + area.height) - size.y - 3 * padding);
    ImDrawList* list = ImGui::GetForegroundDrawList();
    list->AddRectFilled(ImVec2(corner.x - padding, corner.y - padding),
                        ImVec2(corner.x + size.x + padding, corner.y + size.y + padding),
                        IM_COL32(0, 0, 0, 200));
    list->AddText(corner, IM_COL32(240, 240, 150, 255), text.c_str());
}
