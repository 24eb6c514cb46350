// A line of news for the user at the foot of the drawing area (a file written, or why not),
// shown for a few seconds over the scene; drawn by the panel's ImGui pass, so that it is in
// no picture of the scene the program keeps.
#pragma once

#include <chrono>
#include <string>

#include "app/View.h"

class StatusNote {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds k_shownFor{4000};

    // Replaces what is shown, from `now` on.
    void Show(const std::string& text, Clock::time_point now = Clock::now());
    // The text shown at `now`, or empty once its time is up.
    std::string TextAt(Clock::time_point now = Clock::now()) const;

private:
    std::string m_text;
    Clock::time_point m_until;
};

// Draws the note's text, if any, at the bottom left of `area` in the current ImGui frame.
void DrawStatusNote(const StatusNote& note, const DrawingArea& area);
