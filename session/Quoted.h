// Text from a script or the command line, quoted for an error message.
#pragma once

#include <string>

namespace session {

// `text` in double quotes, at most 80 characters of it (then "..."), with a NUL byte shown as
// \0: a message never cuts off at a NUL, and a 10 MB word does not come back whole.
inline std::string Quoted(const std::string& text) {
    constexpr size_t k_maxQuoted = 80;
    std::string shown;
    for (size_t i = 0; i < text.size() && i < k_maxQuoted; ++i) {
        if (text[i] == '\0') {
            shown += "\\0";
        } else {
            shown += text[i];
        }
    }
    if (text.size() > k_maxQuoted) {
        shown += "...";
    }
    return "\"" + shown + "\"";
}

}  // namespace session
