/*
 * Turns the text of a script into events ordered by frame, and a single event back into its line.
 * ParseScript cuts comments, splits each line into words and hands both to ParseLine, which picks
 * the kind by the second word and leaves the values to small parsers that put the reason for a
 * refusal in `why`. The formatter uses the same key and speed tables as the parser, so a word
 * added to one of them serves both directions. Nothing is kept between calls; the tables are
 * constant.
 */
#include "session/Script.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "session/EventTable.h"
#include "session/Numbers.h"
#include "session/Quoted.h"

namespace session {

namespace {

// The largest frame number a script may name; --frames has the same limit.
constexpr long long k_maxFrame = 100000000;

// World coordinates beyond this are no place a scene could be clicked and would only feed
// the physics library values it cannot handle.
constexpr double k_maxCoordinate = 1.0e6;

// Read both ways: ParseKey looks up the name, KeyWord the code. The keys here are ones that could
// not stand as a single visible character in a line, such as the space, which separates words, and
// '#', which starts a comment.
struct NamedKey {
    const char* name;
    unsigned char key;
};

const NamedKey k_namedKeys[] = {
    {"space", ' '},   {"escape", 27},  {"tab", '\t'}, {"enter", '\r'},
    {"backspace", 8}, {"delete", 127}, {"hash", '#'},
};

struct NamedSpecialKey {
    const char* name;
    int code;  // freeglut's GLUT_KEY_* value
};

const NamedSpecialKey k_specialKeys[] = {
    {"f1", 1},     {"left", 100}, {"up", 101},  {"right", 102},
    {"down", 103}, {"home", 106}, {"end", 107},
};

// Blanks of every kind separate words, a carriage return among them, so a line that ends in CR LF
// gives the same words as one that ends in LF.
std::vector<std::string> SplitWords(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream stream(line);
    std::string word;
    while (stream >> word) {
        words.push_back(word);
    }
    return words;
}

// Two hexadecimal digits.
bool ParseHexByte(const std::string& digits, long long* value) {
    // Both characters are checked because std::stoll would skip a leading blank, accept a sign,
    // and throw when it finds no number at all.
    if (digits.size() != 2 || !std::isxdigit(static_cast<unsigned char>(digits[0])) ||
        !std::isxdigit(static_cast<unsigned char>(digits[1]))) {
        return false;
    }
    *value = std::stoll(digits, nullptr, 16);
    return true;
}

// The caller has already set the kind to Key or KeyUp; only a special key changes it here. A
// single character is taken first, so "1" is the key '1' and never a code.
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
                *why = "the program passes no release of " + Quoted(word) + " to a scene";
                return false;
            }
            event->kind = EventKind::SpecialKey;
            event->specialKey = special.code;
            return true;
        }
    }
    long long code = 0;
    // "0x1B" has four characters: the first two must be a lower-case "0x", and the other two give
    // 27, the same key as "escape".
    if (word.size() == 4 && word.compare(0, 2, "0x") == 0 && ParseHexByte(word.substr(2), &code)) {
        event->key = static_cast<unsigned char>(code);
        return true;
    }
    *why = Quoted(word) +
           " is not a key (give one character, or space, escape, tab, enter, backspace, "
           "delete, left, right, up, down, home, f1, or a code such as 0x1B)";
    return false;
}

// The word ParseKey reads back as `key`.
std::string KeyWord(unsigned char key) {
    // Names go first, so that '#' comes out as "hash" and 27 as "escape". Other visible characters
    // stand for themselves, and what remains becomes a code: 1 gives "0x01".
    for (const NamedKey& named : k_namedKeys) {
        if (named.key == key) {
            return named.name;
        }
    }
    if (key > ' ' && key < 127) {
        return std::string(1, static_cast<char>(key));
    }
    char code[8];
    std::snprintf(code, sizeof code, "0x%02X", static_cast<unsigned>(key));
    return code;
}

std::string SpecialKeyWord(int code) {
    for (const NamedSpecialKey& special : k_specialKeys) {
        if (special.code == code) {
            return special.name;
        }
    }
    return std::string();
}

// Every digit a float needs to read back as itself.
std::string FloatText(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

// A setting's value is a double: the fewest digits that read back as the same one.
std::string DoubleText(double value) {
    char text[32];
    // Nine digits are tried first and one more is added until the text reads back equal. Since %g
    // drops trailing zeros, 0.1 stops at once as "0.1", while 1.0/3 goes on to 16 digits.
    // Seventeen are enough for any finite double, so the loop's last text is exact too.
    for (int digits = 9; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, value);
        if (std::strtod(text, nullptr) == value) {
            break;
        }
    }
    return text;
}

// The words after the first two, as they stand on the line: a scene name or a path.
std::string RestOfLine(const std::string& line, size_t wordsBefore) {
    // Each round skips blanks and then one word. Should the line end there, `at` becomes npos, the
    // searches after it find nothing either, and the result is empty. Blanks inside the rest are
    // kept: "0 scene Two  Words" gives "Two  Words".
    size_t at = 0;
    for (size_t i = 0; i < wordsBefore; ++i) {
        at = line.find_first_not_of(" \t", at);
        at = line.find_first_of(" \t", at);
    }
    const size_t first = line.find_first_not_of(" \t", at);
    const size_t last = line.find_last_not_of(" \t\r");
    return first == std::string::npos ? std::string() : line.substr(first, last - first + 1);
}

bool ParseCoordinate(const std::string& word, float* value, std::string* why) {
    double parsed = 0.0;
    // The range is tested on the double, before the value is narrowed to a float.
    if (!ParseFloat(word, &parsed) || std::fabs(parsed) > k_maxCoordinate) {
        *why = Quoted(word) + " is not a world coordinate (a finite number within +-1e6)";
        return false;
    }
    *value = static_cast<float>(parsed);
    return true;
}

bool ExpectArguments(const std::vector<std::string>& words, size_t count, const char* usage,
                     std::string* why) {
    // The two extra words are the frame and the event: "5 down 1 2" has four words for a count of
    // 2. Surplus words are refused just as missing ones are.
    if (words.size() != count + 2) {
        *why = std::string("expected \"FRAME ") + usage + "\"";
        return false;
    }
    return true;
}

std::string UnknownEvent(const std::string& word) {
    return "unknown event " + Quoted(word) + " (events: " + EventWords() + ")";
}

// Needs at least one word, which ParseScript ensures by skipping blank lines. On a refusal `event`
// may be partly filled, so the caller must drop it.
bool ParseLine(const std::string& line, const std::vector<std::string>& words, ScriptEvent* event,
               std::string* why) {
    long long frame = 0;
    if (!ParseInt(words[0], 0, k_maxFrame, &frame)) {
        *why =
            Quoted(words[0]) + " is not a frame number (0 to " + std::to_string(k_maxFrame) + ")";
        return false;
    }
    // The cast loses nothing, since k_maxFrame fits in an int.
    event->frame = static_cast<int>(frame);
    if (words.size() < 2) {
        *why = "an event is missing after the frame number";
        return false;
    }
    const std::string& what = words[1];
    if (FindEventForm(what) == nullptr) {
        *why = UnknownEvent(what);
        return false;
    }
    // A name may hold blanks, so it is taken from the raw line and no count of words is checked.
    if (what == "scene" || what == "world") {
        event->kind = what == "scene" ? EventKind::Scene : EventKind::World;
        event->name = RestOfLine(line, 2);
        if (event->name.empty()) {
            *why = "expected \"FRAME " + what + (what == "scene" ? " NAME\"" : " FILE\"");
            return false;
        }
        if (event->kind == EventKind::World && frame != 0) {
            *why = "a world document is the scene a run starts with: give it at frame 0";
            return false;
        }
        return true;
    }
    if (what == "seed") {
        if (frame != 0) {
            *why = "the seed is where a run's random numbers start: give it at frame 0";
            return false;
        }
        if (!ExpectArguments(words, 1, "seed N", why)) {
            return false;
        }
        // The upper limit is the largest uint32_t, which a 32-bit int could not hold, hence the
        // wider type until the check is done.
        long long seed = 0;
        if (!ParseInt(words[2], 0, 4294967295LL, &seed)) {
            *why = Quoted(words[2]) + " is not a seed (0 to 4294967295)";
            return false;
        }
        event->kind = EventKind::Seed;
        event->seed = static_cast<uint32_t>(seed);
        return true;
    }
    // Scene, world and seed lines have all returned by now, so "set" is the only word left to let
    // through. The branches below can count on a frame of at least 1, except for "set".
    if (frame == 0 && what != "set") {
        *why = "frame 0 is before the run: only scene, world, seed and set go there";
        return false;
    }
    if (what == "restart") {
        event->kind = EventKind::Restart;
        return ExpectArguments(words, 0, "restart", why);
    }
    if (what == "key" || what == "keyup") {
        const bool release = what == "keyup";
        if (!ExpectArguments(words, 1, release ? "keyup C" : "key C", why)) {
            return false;
        }
        // The kind has to be set before ParseKey runs, because "key left" replaces it with
        // SpecialKey.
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
            // The second coordinate is read only when the first is good, so `why` tells of the
            // first bad one.
            return ParseCoordinate(words[2], &event->x, why) &&
                   ParseCoordinate(words[3], &event->y, why);
        }
    }
    if (what == "bomb") {
        event->kind = EventKind::Bomb;
        return ExpectArguments(words, 0, "bomb", why);
    }
    if (what == "back" || what == "timeline") {
        const bool back = what == "back";
        if (!ExpectArguments(words, 1, back ? "back N" : "timeline F", why)) {
            return false;
        }
        event->kind = back ? EventKind::Back : EventKind::Timeline;
        long long amount = 0;
        // Going back takes at least one frame, while a timeline may go to step 0, the state before
        // the first step.
        if (!ParseInt(words[2], back ? 1 : 0, k_maxFrame, &amount)) {
            *why = Quoted(words[2]) + " is not a number of frames (" + (back ? "1" : "0") + " to " +
                   std::to_string(k_maxFrame) + ")";
            return false;
        }
        event->amount = static_cast<int>(amount);
        return true;
    }
    if (what == "speed") {
        if (!ExpectArguments(words, 1, "speed X", why)) {
            return false;
        }
        event->kind = EventKind::Speed;
        for (const RunSpeed& speed : k_runSpeeds) {
            double number = 0.0;
            // Either the word or its number will do: "1/4" matches the word, and "0.25" is parsed
            // and compared. The exact comparison works because every speed in the table is a power
            // of two, which float and double both hold exactly.
            if (words[2] == speed.word ||
                (ParseFloat(words[2], &number) && number == static_cast<double>(speed.steps))) {
                event->speed = speed.steps;
                return true;
            }
        }
        *why = Quoted(words[2]) + " is not a speed (1, 1/2, 1/4, 1/8, 2 or 4)";
        return false;
    }
    if (what == "pause" || what == "singlestep") {
        const bool pause = what == "pause";
        if (!ExpectArguments(words, 1, pause ? "pause 0|1" : "singlestep 0|1", why)) {
            return false;
        }
        long long value = 0;
        if (!ParseInt(words[2], 0, 1, &value)) {
            *why = what + " takes 0 or 1, not " + Quoted(words[2]);
            return false;
        }
        event->kind = pause ? EventKind::Pause : EventKind::SingleStep;
        event->amount = static_cast<int>(value);
        return true;
    }
    if (what == "view") {
        event->kind = EventKind::View;
        return ExpectArguments(words, 2, "view X Y", why) &&
               ParseCoordinate(words[2], &event->x, why) &&
               ParseCoordinate(words[3], &event->y, why);
    }
    if (what == "set") {
        if (!ExpectArguments(words, 2, "set FIELD VALUE", why)) {
            return false;
        }
        event->kind = EventKind::Set;
        // The field and its value are judged by ParseSetting alone, and its answer decides whether
        // the line is accepted.
        return ParseSetting(words[2], words[3], &event->setting, why);
    }
    *why = UnknownEvent(what);  // a row of the table the parser does not read
    return false;
}

}  // namespace

// The events are gathered in a local vector and handed over only after the last line has parsed,
// so a refused script leaves `*events` as it was.
bool ParseScript(const std::string& text, std::vector<ScriptEvent>* events, std::string* error) {
    std::vector<ScriptEvent> parsed;
    std::istringstream stream(text);
    std::string line;
    int lineNumber = 0;
    while (std::getline(stream, line)) {
        ++lineNumber;
        // The first '#' ends the line wherever it stands, even within a word, which is why that
        // key has to be written "hash".
        const size_t comment = line.find('#');
        if (comment != std::string::npos) {
            line.erase(comment);
        }
        const std::vector<std::string> words = SplitWords(line);
        if (words.empty()) {
            continue;
        }
        // A new event for each line, so that the fields its kind does not use hold their defaults
        // and nothing from the line before.
        ScriptEvent event;
        event.line = lineNumber;
        std::string why;
        if (!ParseLine(line, words, &event, &why)) {
            *error = "line " + std::to_string(lineNumber) + ": " + why;
            return false;
        }
        parsed.push_back(event);
    }
    // The sort must be stable, since inputs of one frame act in the order they were written: lines
    // at frames 5, 3, 5 come out as the second, the first, the third.
    std::stable_sort(parsed.begin(), parsed.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    *events = std::move(parsed);
    return true;
}

std::string FormatScriptEvent(const ScriptEvent& event) {
    std::string line = std::to_string(event.frame) + " ";
    // Made for every kind, though only the mouse events and the view use it.
    const std::string point = FloatText(event.x) + " " + FloatText(event.y);
    switch (event.kind) {
        case EventKind::Key:
            return line + "key " + KeyWord(event.key);
        // Shares the word "key" with ordinary keys; ParseKey tells the two apart by name when the
        // line is read back.
        case EventKind::SpecialKey:
            return line + "key " + SpecialKeyWord(event.specialKey);
        case EventKind::KeyUp:
            return line + "keyup " + KeyWord(event.key);
        case EventKind::MouseDown:
            return line + "down " + point;
        case EventKind::ShiftMouseDown:
            return line + "shiftdown " + point;
        case EventKind::MouseMove:
            return line + "move " + point;
        case EventKind::MouseUp:
            return line + "up " + point;
        case EventKind::Bomb:
            return line + "bomb";
        case EventKind::Set: {
            const SettingChange& change = event.setting;
            const std::string name = change.field != nullptr ? change.field->name : "";
            // A point is joined by a comma without a blank, so that it stays one word and the line
            // keeps the two arguments "set" expects.
            const std::string value =
                change.field != nullptr && change.field->kind == SettingKind::Point
                    ? DoubleText(change.x) + "," + DoubleText(change.y)
                    : DoubleText(change.number);
            return line + "set " + name + " " + value;
        }
        case EventKind::Scene:
            return line + "scene " + event.name;
        case EventKind::World:
            return line + "world " + event.name;
        case EventKind::Restart:
            return line + "restart";
        case EventKind::Back:
            return line + "back " + std::to_string(event.amount);
        case EventKind::Timeline:
            return line + "timeline " + std::to_string(event.amount);
        case EventKind::Speed: {
            const char* word = RunSpeedWord(event.speed);
            // A speed outside the table has no word and is written as a plain number.
            return line + "speed " + (word != nullptr ? word : FloatText(event.speed));
        }
        case EventKind::Seed:
            return line + "seed " + std::to_string(event.seed);
        case EventKind::Pause:
            return line + "pause " + std::to_string(event.amount);
        case EventKind::SingleStep:
            return line + "singlestep " + std::to_string(event.amount);
        case EventKind::View:
            return line + "view " + point;
    }
    // Every kind returns from the switch, so this serves only a value outside the enum. A new kind
    // needs a case above, or its line would hold nothing but the frame.
    return line;
}

// The frame stays 0, as in a script's head; a caller that wants the event later in the run sets
// the frame itself.
ScriptEvent PauseEvent(int paused) {
    ScriptEvent event;
    event.kind = EventKind::Pause;
    event.amount = paused;
    return event;
}

ScriptEvent SingleStepEvent(int pending) {
    ScriptEvent event;
    event.kind = EventKind::SingleStep;
    event.amount = pending;
    return event;
}

const char* RunSpeedWord(float speed) {
    for (const RunSpeed& known : k_runSpeeds) {
        // Matches only the exact value: 0.25 gives "1/4", and 0.3 gives null, which callers must
        // check for.
        if (known.steps == speed) {
            return known.word;
        }
    }
    return nullptr;
}

}  // namespace session
