/*
 * Builds the two forms of a recording's replay line from one shared prefix, so that both name the
 * script the same way, with its path quoted as a single shell word.
 */
#include "session/ReplayCommand.h"

#include <cstring>

namespace session {

namespace {

std::string CommandBefore(const std::string& path) {
    return "#   scene_runner --script " + ShellWord(path) + " --frames ";
}

}  // namespace

std::string ShellWord(const std::string& path) {
    const char* const safe =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-+=.,/:@%";
    bool plain = !path.empty();
    for (const char c : path) {
        // strchr also finds the string's ending NUL, so a NUL in the path has to be ruled out
        // first.
        plain = plain && c != '\0' && std::strchr(safe, c) != nullptr;
    }
    if (plain) {
        return path;
    }
    std::string quoted = "'";
    for (const char c : path) {
        // No quote can stand inside single quotes: it's becomes 'it'\''s', closed, escaped and
        // reopened.
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

std::string PendingReplayLine(const std::string& path) {
    return CommandBefore(path) + "N (written here when the run ends)";
}

std::string ReplayLine(const std::string& path, int frames) {
    std::string line = CommandBefore(path) + std::to_string(frames);
    const size_t width = PendingReplayLine(path).size();
    if (line.size() < width) {
        line.append(width - line.size(), ' ');
    }
    return line;
}

}  // namespace session
