// The events of the script format, one row each: the word a script line names, what follows
// it, what the event does and at which frames it may stand. The parser takes no word that is
// not here, and the runner's --help lists the rows, so the two cannot differ.
#pragma once

#include <cstddef>
#include <string>

namespace session {

enum class EventFrames {
    Run,         // frames 1 and later: an input during the run
    Head,        // frame 0 only: what holds before the first frame
    HeadAndRun,  // either: at frame 0 it sets up the run, later it changes it
};

struct EventForm {
    const char* word;       // "key"
    const char* arguments;  // "C", empty for none
    const char* meaning;    // one sentence, unwrapped
    EventFrames frames;
};

extern const EventForm k_eventForms[];
extern const size_t k_eventFormCount;

// The row of `word`, or null.
const EventForm* FindEventForm(const std::string& word);

// "key, keyup, down, ...": every word, in the table's order.
std::string EventWords();

// The rows for --help: "  FRAME WORD ARGUMENTS" and the meaning beside it, wrapped to 79
// columns.
std::string EventListing();

}  // namespace session
