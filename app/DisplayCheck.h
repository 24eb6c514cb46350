// Whether the X display a window would open on can be reached, asked before a program writes
// anything or opens its window, so that without one it says so in its own words (the
// toolkit's would be "failed to open display ''") and leaves no half-made file behind. The
// program and the runner give the same message.
#pragma once

#include <string>

struct _XDisplay;  // Xlib's Display

class DisplayConnection {
public:
    DisplayConnection() = default;
    DisplayConnection(const DisplayConnection&) = delete;
    DisplayConnection& operator=(const DisplayConnection&) = delete;
    ~DisplayConnection() { Close(); }

    // Connects to the display the toolkit's `-display NAME` among argv[1..argc-1] names, or
    // else DISPLAY. Returns false with `error` when none is named or it cannot be reached.
    // Held open until the window is, the connection keeps an X server that resets when its
    // last client leaves from doing so between the check and the window.
    bool Open(int argc, char* const* argv, std::string* error);

    void Close();

private:
    _XDisplay* m_display = nullptr;
};
