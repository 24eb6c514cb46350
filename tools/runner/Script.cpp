/*
 * Turns the text of an input script into a list of events sorted by frame. ParseScript strips
 * comments and splits each line into words; ParseLine reads the frame number, picks the event kind
 * from the second word and hands the arguments to the parser for keys, coordinates or settings.
 * Those helpers write into the event directly and explain a refusal in `why`, to which ParseScript
 * adds the line number. The first bad line rejects the whole script and leaves the caller's list
 * unchanged.
 */
#include "tools/runner/Script.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "tools/runner/Numbers.h"

namespace runner {

namespace {

// The largest frame number a script may name; --frames has the same limit.
constexpr long long k_maxFrame = 100000000;

// World coordinates beyond this are no place a scene could be clicked and would only feed
// the physics library values it cannot handle.
constexpr double k_maxCoordinate = 1.0e6;

struct NamedKey {
    const char* name;
    unsigned char key;
};

// Names for keys that a script line cannot hold as a plain character: whitespace is lost when the
// line is split into words, and '#' would start a comment.
const NamedKey k_namedKeys[] = {
    {"space", ' '},   {"escape", 27},  {"tab", '\t'}, {"enter", '\r'},
    {"backspace", 8}, {"delete", 127}, {"hash", '#'},
};

struct NamedSpecialKey {
    const char* name;
    int code;  // freeglut's GLUT_KEY_* value
};

// These codes overlap with characters: 100 is "left" here but 'd' as a character. They therefore
// go into specialKey under an event kind of their own.
const NamedSpecialKey k_specialKeys[] = {
    {"f1", 1}, {"left", 100}, {"up", 101}, {"right", 102}, {"down", 103}, {"home", 106},
};

std::vector<std::string> SplitWords(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream stream(line);
    std::string word;
    while (stream >> word) {
        words.push_back(word);
    }
    return words;
}

// Expects event->kind to be set already, since a special key replaces it. A single character
// stands for itself, with upper and lower case distinct; longer words are looked up in the two
// tables.
bool ParseKey(const std::string& word, bool release, ScriptEvent* event, std::string* why) {
    if (word.size() == 1) {
        event->key = static_cast<unsigned char>(word[0]);
        return true;
    }
    for (const NamedKey& named : k_namedKeys) {
        if (word == named.name) {
            event->key = named.key;
            return true;
        }
    }
    for (const NamedSpecialKey& special : k_specialKeys) {
        if (word == special.name) {
            if (release) {
                *why = "the program passes no release of \"" + word + "\" to a scene";
                return false;
            }
            event->kind = EventKind::SpecialKey;
            event->specialKey = special.code;
            return true;
        }
    }
    *why = "\"" + word +
           "\" is not a key (give one character, or space, escape, tab, enter, backspace, "
           "delete, left, right, up, down, home, f1)";
    return false;
}

bool ParseCoordinate(const std::string& word, float* value, std::string* why) {
    double parsed = 0.0;
    if (!ParseFloat(word, &parsed) || std::fabs(parsed) > k_maxCoordinate) {
        *why = "\"" + word + "\" is not a world coordinate (a finite number within +-1e6)";
        return false;
    }
    *value = static_cast<float>(parsed);
    return true;
}

bool ExpectArguments(const std::vector<std::string>& words, size_t count, const char* usage,
                     std::string* why) {
    // The 2 counts the frame number and the event word: "5 move 1 2" has four words for two
    // arguments. Surplus words fail as well as missing ones.
    if (words.size() != count + 2) {
        *why = std::string("expected \"FRAME ") + usage + "\"";
        return false;
    }
    return true;
}

// `words` must not be empty, as words[0] is read at once; ParseScript skips blank lines before
// calling. On failure the event may be half filled, and the caller drops it.
bool ParseLine(const std::vector<std::string>& words, ScriptEvent* event, std::string* why) {
    long long frame = 0;
    if (!ParseInt(words[0], 1, k_maxFrame, &frame)) {
        *why = "\"" + words[0] + "\" is not a frame number (1 to " + std::to_string(k_maxFrame) +
               ")";
        return false;
    }
    event->frame = static_cast<int>(frame);
    if (words.size() < 2) {
        *why = "an event is missing after the frame number";
        return false;
    }
    const std::string& what = words[1];
    if (what == "key" || what == "keyup") {
        const bool release = what == "keyup";
        if (!ExpectArguments(words, 1, release ? "keyup C" : "key C", why)) {
            return false;
        }
        event->kind = release ? EventKind::KeyUp : EventKind::Key;
        return ParseKey(words[2], release, event, why);
    }
    struct MouseWord {
        const char* word;
        EventKind kind;
    };
    static const MouseWord mouseWords[] = {
        {"down", EventKind::MouseDown},
        {"shiftdown", EventKind::ShiftMouseDown},
        {"move", EventKind::MouseMove},
        {"up", EventKind::MouseUp},
    };
    for (const MouseWord& mouse : mouseWords) {
        if (what == mouse.word) {
            const std::string usage = std::string(mouse.word) + " X Y";
            if (!ExpectArguments(words, 2, usage.c_str(), why)) {
                return false;
            }
            event->kind = mouse.kind;
            // X is parsed first and a failure stops there, so the message names the first bad
            // coordinate.
            return ParseCoordinate(words[2], &event->x, why) &&
                   ParseCoordinate(words[3], &event->y, why);
        }
    }
    if (what == "bomb") {
        event->kind = EventKind::Bomb;
        return ExpectArguments(words, 0, "bomb", why);
    }
    // Field and value are separate words here, without '='. A value must be one word: "5 set
    // viewCenter 0,10" fits, while a space after the comma makes a fifth word and is refused.
    if (what == "set") {
        if (!ExpectArguments(words, 2, "set FIELD VALUE", why)) {
            return false;
        }
        event->kind = EventKind::Set;
        return ParseSetting(words[2], words[3], &event->setting, why);
    }
    *why =
        "unknown event \"" + what + "\" (events: key, keyup, down, shiftdown, move, up, bomb, set)";
    return false;
}

}  // namespace

bool ParseScript(const std::string& text, std::vector<ScriptEvent>* events, std::string* error) {
    std::vector<ScriptEvent> parsed;
    std::istringstream stream(text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(stream, line)) {
        // Blank and comment lines count too, so the number in a message matches the line in the
        // script.
        ++lineNumber;
        const size_t comment = line.find('#');
        if (comment != std::string::npos) {
            line.erase(comment);
        }
        const std::vector<std::string> words = SplitWords(line);
        if (words.empty()) {
            continue;
        }
        ScriptEvent event;
        event.line = lineNumber;
        std::string why;
        if (!ParseLine(words, &event, &why)) {
            *error = "line " + std::to_string(lineNumber) + ": " + why;
            return false;
        }
        parsed.push_back(event);
    }
    // Lines may stand in any frame order. The sort has to be stable so that events of one frame
    // keep their written order, such as a "down" followed by an "up" at frame 5.
    std::stable_sort(parsed.begin(), parsed.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    *events = std::move(parsed);
    return true;
}

}  // namespace runner
