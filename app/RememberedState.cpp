/*
 * Carries the window's place, the scene and the drawing switches from one run to the next as lines
 * of text. Loading checks the file's size, reads it and passes the text to the parser; saving
 * makes the directories, formats the state and has the file written whole. The settings table
 * decides which names count as drawing switches, for parsing, formatting and copying to and from
 * Settings alike, so a switch added there needs no change here. The parser and the formatter have
 * to agree on names and ranges, or a saved file would be refused at the next start.
 */
#include "app/RememberedState.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>
#include <vector>

#include "app/FileReading.h"
#include "app/FileWriting.h"
#include "app/ProgramOptions.h"
#include "framework/SettingsTable.h"
#include "session/Numbers.h"

namespace {

// The file is a dozen short lines; anything much longer is not one.
constexpr off_t k_maxFileSize = 64 * 1024;

// Text from the file as a message shows it: in quotes, control and non-ASCII bytes as \xNN, cut
// short, so that a damaged file cannot garble the terminal.
std::string Quoted(const std::string& text) {
    constexpr size_t k_shown = 40;
    std::string quoted = "\"";
    // The limit counts bytes of the source; an escaped byte takes four characters, so the result
    // can be longer than 40.
    for (size_t i = 0; i < text.size() && i < k_shown; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The quote and the backslash are escaped too, so the end of the text and a real escape
        // stay unmistakable. A tab shows as \x09.
        if (c >= 0x20 && c < 0x7f && c != '"' && c != '\\') {
            quoted += char(c);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            quoted += escaped;
        }
    }
    return quoted + (text.size() > k_shown ? "\"..." : "\"");
}

bool IsDrawingSwitch(const SettingField& field) {
    return field.role == SettingRole::Setting && field.place == PanelPlace::Draw &&
           field.kind == SettingKind::Switch;
}

// A name the table knows but which is no drawing switch gives nullptr as well, so the file cannot
// set other settings.
const SettingField* FindDrawingSwitch(const std::string& name) {
    const SettingField* field = FindSettingField(name);
    return field != nullptr && IsDrawingSwitch(*field) ? field : nullptr;
}

// Splits "a b c" into its words.
std::vector<std::string> Words(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    std::string word;
    while (in >> word) {
        words.push_back(word);
    }
    return words;
}

// Both numbers share one range, and `a` and `b` are written after both have passed, so a failure
// leaves them alone.
bool ParsePair(const std::string& text, long long min, long long max, int* a, int* b) {
    const std::vector<std::string> words = Words(text);
    long long first = 0;
    long long second = 0;
    if (words.size() != 2 || !session::ParseInt(words[0], min, max, &first) ||
        !session::ParseInt(words[1], min, max, &second)) {
        return false;
    }
    *a = int(first);
    *b = int(second);
    return true;
}

// The directories up to the file at `path`; false with the file's error when one cannot be made.
bool MakeDirectories(const std::string& path, const std::string& directory, std::string* error) {
    // The search starts at 1 to pass over a leading slash. "/home/u/.config" is made as "/home",
    // "/home/u" and, when no slash is left and substr takes the whole text, "/home/u/.config".
    for (size_t slash = directory.find('/', 1);; slash = directory.find('/', slash + 1)) {
        const std::string part = directory.substr(0, slash);
        // EEXIST is the usual answer for the upper directories and lets the walk go on.
        if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) {
            *error = FileError("write", path, part + ": " + std::strerror(errno));
            return false;
        }
        if (slash == std::string::npos) {
            return true;
        }
    }
}

}  // namespace

void RememberedState::ApplySwitches(Settings* settings) const {
    for (const auto& [name, value] : switches) {
        // `switches` is a public map that can hold other names; those are passed over here.
        if (const SettingField* field = FindDrawingSwitch(name)) {
            settings->*field->intMember = value;
        }
    }
}

void RememberedState::TakeSwitches(const Settings& settings) {
    for (const SettingField& field : SettingsTable()) {
        if (IsDrawingSwitch(field)) {
            // Folded to 0 or 1 because the parser takes no other value for a switch.
            switches[field.name] = settings.*field.intMember != 0 ? 1 : 0;
        }
    }
}

std::string RememberedStatePath() {
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    // An empty variable fails this test just as a relative path does, and HOME is tried instead.
    if (configHome != nullptr && configHome[0] == '/') {
        base = configHome;
    } else {
        const char* home = std::getenv("HOME");
        if (home == nullptr || home[0] != '/') {
            return std::string();
        }
        base = std::string(home) + "/.config";
    }
    return base + "/scenelab/settings";
}

bool ParseRememberedState(const std::string& text, RememberedState* state, std::string* error) {
    RememberedState parsed;
    std::set<std::string> seen;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        const size_t start = line.find_first_not_of(" \t\r");
        if (start == std::string::npos || line[start] == '#') {
            continue;
        }
        const size_t end = line.find_last_not_of(" \t\r");
        // For "position 10 40", start is 0, nameEnd 8, valueStart 9 and end 13, which gives the
        // value "10 40". On a line with just a name no blank is found, or one past the text, and
        // `end + 1` closes the name, which also keeps a trailing carriage return out of it.
        const size_t nameEnd = std::min(line.find_first_of(" \t", start), end + 1);
        const std::string name = line.substr(start, nameEnd - start);
        const size_t valueStart = line.find_first_not_of(" \t", nameEnd);
        // With no value, valueStart is npos or lies in the trailing blanks, past `end`; testing it
        // first keeps the length from wrapping round.
        const std::string value =
            valueStart > end ? std::string() : line.substr(valueStart, end + 1 - valueStart);
        const std::string where = "line " + std::to_string(number) + ": ";
        if (!seen.insert(name).second) {
            *error = where + Quoted(name) + " is given twice";
            return false;
        }
        bool valid = false;
        if (name == "size") {
            valid = ParsePair(value, 1, k_maxWindowSide, &parsed.width, &parsed.height);
        } else if (name == "position") {
            valid = ParsePair(value, 0, k_maxWindowPosition, &parsed.x, &parsed.y);
            parsed.hasPosition = valid;
        } else if (name == "scene") {
            // The value is the rest of the line, so a scene name may hold spaces.
            parsed.scene = value;
            valid = !value.empty();
        } else if (FindDrawingSwitch(name) != nullptr) {
            long long flag = 0;
            valid = session::ParseInt(value, 0, 1, &flag);
            parsed.switches[name] = int(flag);
        } else {
            *error = where + "unknown setting " + Quoted(name);
            return false;
        }
        if (!valid) {
            *error = where + Quoted(name) + " cannot be " + Quoted(value);
            return false;
        }
    }
    *state = parsed;
    return true;
}

std::string FormatRememberedState(const RememberedState& state) {
    std::ostringstream out;
    out << "# scenelab's window, scene and drawing switches when it last ended; scenelab --fresh\n"
        << "# starts without them\n";
    // An unknown size is left out: the parser takes no side below 1, so "size 0 0" would make the
    // whole file unacceptable.
    if (state.width > 0 && state.height > 0) {
        out << "size " << state.width << " " << state.height << "\n";
    }
    if (state.hasPosition) {
        out << "position " << state.x << " " << state.y << "\n";
    }
    if (!state.scene.empty()) {
        out << "scene " << state.scene << "\n";
    }
    // Walking the table and not the map also drops names that are no drawing switch, which the
    // parser would refuse.
    for (const SettingField& field : SettingsTable()) {  // in the panel's order
        const auto value = state.switches.find(field.name);
        if (IsDrawingSwitch(field) && value != state.switches.end()) {
            out << field.name << " " << value->second << "\n";
        }
    }
    return out.str();
}

bool LoadRememberedState(const std::string& path, RememberedState* state, std::string* error,
                         bool* unreadable) {
    // Cleared first, because an empty error with a false result is how the caller recognises a
    // missing file.
    error->clear();
    if (unreadable != nullptr) {
        *unreadable = false;
    }
    const auto cannotRead = [&](const std::string& why) {
        *error = FileError("read", path, why);
        if (unreadable != nullptr) {
            *unreadable = true;
        }
        return false;
    };
    struct stat info;
    if (stat(path.c_str(), &info) != 0) {
        return errno == ENOENT ? false : cannotRead(std::strerror(errno));
    }
    // Tested before reading, so that a huge file is not pulled into memory. The size means
    // something for regular files; the others go on to ReadWholeFile.
    if (S_ISREG(info.st_mode) && info.st_size > k_maxFileSize) {
        return cannotRead("it is larger than " + std::to_string(k_maxFileSize) + " bytes");
    }
    std::string text;
    std::string why;
    // Its message is passed on as it stands, without the wrapping cannotRead would add.
    if (!ReadWholeFile(path, &text, &why)) {
        *error = why;
        if (unreadable != nullptr) {
            *unreadable = true;
        }
        return false;
    }
    if (text.size() > static_cast<size_t>(k_maxFileSize)) {  // grown since the look
        return cannotRead("it is larger than " + std::to_string(k_maxFileSize) + " bytes");
    }
    // A parse error leaves `unreadable` false, which lets the caller tell bad text from a file
    // that could not be read.
    return ParseRememberedState(text, state, error);
}

bool SaveRememberedState(const std::string& path, const RememberedState& state,
                         std::string* error) {
    const size_t slash = path.rfind('/');
    // A bare file name has no directory to make, and for "/name" the directory is the root.
    if (slash != std::string::npos && slash > 0 &&
        !MakeDirectories(path, path.substr(0, slash), error)) {
        return false;
    }
    // A FIFO or a device put where the file belongs is not written: it could wait for ever.
    struct stat info;
    // A failing stat, as for a file not there yet, is no reason to stop: the write below reports
    // what is wrong.
    if (stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
        *error = FileError("write", path, "it is not a regular file");
        return false;
    }
    return WriteFileWhole(path, FormatRememberedState(state), error);
}
