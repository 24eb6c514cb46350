/*
 * Keeps the script's events as constant rows and gives three read-only views of them: a lookup by
 * word, a list of the words and the help listing. Each view walks the rows from first to last up
 * to the same count, so a new row needs no other change here. For the listing, a row's frame, word
 * and arguments form the left column, and its meaning is broken and indented to stand on the
 * right.
 */
#include "session/EventTable.h"

namespace session {

// Row order is the order in which words and help appear. An event without arguments has "" there,
// not null, because EventListing reads the first character.
const EventForm k_eventForms[] = {
    {"key", "C",
     "press key C, routed as the program routes it (\"p\" pauses, \"r\" restarts, \"[\" and "
     "\"]\" switch scenes, escape ends the run); C is one character, or space, escape, tab, "
     "enter, backspace, delete, hash, the special keys left, right, up, down, home, end, f1, "
     "or a code such as 0x1B",
     EventFrames::Run},
    {"keyup", "C", "release key C (one character, a name above that has a release, or a code)",
     EventFrames::Run},
    {"down", "X Y", "left button pressed at world point (X, Y): picks a body", EventFrames::Run},
    {"shiftdown", "X Y", "the same with shift held: starts aiming a bomb", EventFrames::Run},
    {"move", "X Y", "the mouse moved to (X, Y) with the button held", EventFrames::Run},
    {"up", "X Y", "left button released at (X, Y)", EventFrames::Run},
    {"bomb", "", "a bomb from above, as the space key launches it", EventFrames::Run},
    {"set", "FIELD VALUE",
     "a setting, as --set FIELD=VALUE; at frame 0 before the first frame and before any --set",
     EventFrames::HeadAndRun},
    {"pause", "0|1", "the run paused (1) or going on (0), as \"Pause\" and \"p\" leave it",
     EventFrames::Run},
    {"singlestep", "0|1",
     "a single step pending (1) while paused, as \"Single Step\" leaves it, or none (0)",
     EventFrames::Run},
    {"view", "X Y", "the view centred on world point (X, Y), as panning leaves it",
     EventFrames::Run},
    {"scene", "NAME",
     "switch to the scene NAME (or row), as a pick in the list does; at frame 0 the scene to "
     "run when neither --scene nor --world is given",
     EventFrames::HeadAndRun},
    {"restart", "", "the \"Restart\" button", EventFrames::Run},
    {"back", "N",
     "go back N steps, as N presses of Backspace: the scene is rebuilt and the recorded inputs "
     "replayed, and it holds there, paused",
     EventFrames::Run},
    {"timeline", "S", "move to step S, as the time line slider does", EventFrames::Run},
    {"speed", "X", "steps per displayed frame from then on: 1, 1/2, 1/4, 1/8, 2 or 4",
     EventFrames::Run},
    {"world", "FILE",
     "the scene to run is the JSON world document FILE, when neither --scene nor --world is "
     "given",
     EventFrames::Head},
    {"seed", "N",
     "the seed (0 to 4294967295) every scene of the run starts its random numbers from",
     EventFrames::Head},
};
// Counted here, where the array's size is known; the header declares the array without one.
const size_t k_eventFormCount = sizeof k_eventForms / sizeof k_eventForms[0];

namespace {

constexpr size_t k_listingWidth = 79;
constexpr size_t k_meaningColumn = 24;

// `text` broken at spaces into lines that start at `column` and end by `k_listingWidth`; the
// first line goes on from `used` columns already taken.
std::string Wrapped(const std::string& text, size_t used, size_t column) {
    std::string out;
    size_t at = 0;
    while (at < text.size()) {
        // With the listing's values, 79 - 24 leaves 55 characters a line.
        const size_t room = k_listingWidth - column;
        size_t end = text.size();
        if (end - at > room) {
            // The search includes the character just past the room, so a line of exactly 55
            // characters ending before a space stays whole.
            end = text.rfind(' ', at + room);
            // The space found may lie before this line's start, which would send the loop
            // backwards. A word longer than the room is therefore left whole and runs past the
            // width.
            if (end == std::string::npos || end <= at) {
                end = text.find(' ', at + room);
                end = end == std::string::npos ? text.size() : end;
            }
        }
        // `used` must not exceed `column`: the subtraction is unsigned and would wrap to a huge
        // count.
        out += std::string(column - used, ' ') + text.substr(at, end - at) + "\n";
        used = 0;
        // Steps over the space at the break, so the next line starts on its column.
        at = end < text.size() ? end + 1 : end;
    }
    return out;
}

}  // namespace

// The match is exact and case-sensitive; the pointer is into the table, so the caller frees
// nothing.
const EventForm* FindEventForm(const std::string& word) {
    for (size_t i = 0; i < k_eventFormCount; ++i) {
        if (word == k_eventForms[i].word) {
            return &k_eventForms[i];
        }
    }
    return nullptr;
}

std::string EventWords() {
    std::string words;
    for (size_t i = 0; i < k_eventFormCount; ++i) {
        words += (i == 0 ? "" : ", ") + std::string(k_eventForms[i].word);
    }
    return words;
}

std::string EventListing() {
    std::string listing;
    for (size_t i = 0; i < k_eventFormCount; ++i) {
        const EventForm& form = k_eventForms[i];
        std::string usage = "  ";
        // Rows allowed at both kinds of frame show F too.
        usage += form.frames == EventFrames::Head ? "0" : "F";
        usage += std::string(" ") + form.word;
        if (form.arguments[0] != '\0') {
            usage += std::string(" ") + form.arguments;
        }
        std::string meaning = form.meaning;
        if (form.frames == EventFrames::Head) {
            meaning = "(frame 0 only) " + meaning;
        }
        // The 1 keeps a space between the columns: "  F key C" takes 9 columns and gets 15 spaces,
        // while a usage of 24 or more gets its own line.
        if (usage.size() + 1 > k_meaningColumn) {
            listing += usage + "\n";
            listing += Wrapped(meaning, 0, k_meaningColumn);
        } else {
            listing += usage + Wrapped(meaning, usage.size(), k_meaningColumn);
        }
    }
    return listing;
}

}  // namespace session
