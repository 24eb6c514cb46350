/*
 * Takes the display name from the command line or else the environment, then opens an Xlib
 * connection that the object holds until Close, another Open or its destruction.
 */
#include "app/DisplayCheck.h"

#include <X11/Xlib.h>

#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* k_virtualDisplay = " (run under xvfb-run for a virtual one)";

}  // namespace

bool DisplayConnection::Open(int argc, char* const* argv, std::string* error) {
    Close();
    std::string name;
    // Stops one short of the end, so a trailing `-display` with no name after it is ignored; of
    // several, the last wins.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-display") == 0) {
            name = argv[i + 1];
        }
    }
    if (name.empty()) {
        const char* variable = std::getenv("DISPLAY");
        name = variable != nullptr ? variable : "";
        if (name.empty()) {
            *error = std::string("no X display: DISPLAY is not set") + k_virtualDisplay;
            return false;
        }
    }
    m_display = XOpenDisplay(name.c_str());
    if (m_display == nullptr) {
        *error = "no X display: cannot connect to \"" + name + "\"" + k_virtualDisplay;
        return false;
    }
    return true;
}

void DisplayConnection::Close() {
    // The null check lets Close run repeatedly, as when Open calls it first.
    if (m_display != nullptr) {
        XCloseDisplay(m_display);
        m_display = nullptr;
    }
}
