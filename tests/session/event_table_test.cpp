// The table of script events is the parser's: every row parses at the frames it names and is
// refused at the others, nothing outside it parses, every event the writer writes is a row,
// and the listing for --help shows every row.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "session/EventTable.h"
#include "session/Script.h"

namespace {

using session::EventFrames;
using session::EventKind;
using session::ScriptEvent;

// A value for each kind of argument the table names; a row with a new kind fails here until
// it has one.
std::string SampleArguments(const std::string& arguments) {
    // The keys are the argument texts exactly as the table spells them. Each sample begins with
    // its own space, so a word and its sample join into a line such as "set hz 30", and a row
    // without arguments stays a bare word.
    static const std::map<std::string, std::string> samples = {
        {"", ""},      {"C", " q"},        {"X Y", " 1.5 -2"},  {"FIELD VALUE", " hz 30"},
        {"0|1", " 1"}, {"NAME", " Tiles"}, {"FILE", " w.json"}, {"N", " 3"},
        {"S", " 3"},   {"X", " 1/2"},
    };
    const auto found = samples.find(arguments);
    // ASSERT_NE would not compile here, since it needs a function returning void; so a missing
    // sample is recorded as a failure and the empty string lets the caller go on to the other
    // rows.
    EXPECT_NE(found, samples.end()) << "no sample for \"" << arguments << "\"";
    return found == samples.end() ? std::string() : found->second;
}

// The line end is added here, so callers pass a single event line. The parsed events are dropped:
// only the verdict and the message matter to these tests.
bool Parses(const std::string& line, std::string* error) {
    std::vector<ScriptEvent> events;
    return session::ParseScript(line + "\n", &events, error);
}

TEST(EventTable, EveryRowParsesAtItsFramesAndIsRefusedAtTheOthers) {
    // With an empty table the loop below would check nothing and still pass.
    ASSERT_GT(session::k_eventFormCount, 0u);
    for (size_t i = 0; i < session::k_eventFormCount; ++i) {
        const session::EventForm& form = session::k_eventForms[i];
        const std::string rest = std::string(form.word) + SampleArguments(form.arguments);
        std::string error;
        // Frame 0 is the head and 5 stands for a frame of the run. A row marked Head must parse
        // only at 0, one marked Run only at 5, and a row with any other value of frames at both.
        const bool atHead = Parses("0 " + rest, &error);
        EXPECT_EQ(atHead, form.frames != EventFrames::Run) << rest << ": " << error;
        const bool inRun = Parses("5 " + rest, &error);
        EXPECT_EQ(inRun, form.frames != EventFrames::Head) << rest << ": " << error;
        // Both parses share this string, and a refusal must be about the frame, not about a word
        // the parser does not know.
        EXPECT_EQ(error.find("unknown event"), std::string::npos) << rest << ": " << error;
        // Comparing addresses, not words, means that two rows with the same word cannot both pass.
        EXPECT_EQ(session::FindEventForm(form.word), &form);
    }
}

TEST(EventTable, AWordOutsideTheTableIsUnknownAtAnyFrameAndTheMessageListsTheTable) {
    // "Key" and "keys" show that a word must match in full and in case, and "0 jump" that the head
    // gives the same message as the run.
    for (const char* line : {"5 jump", "0 jump", "5 Key q", "5 keys q", "5 sleep 2"}) {
        std::string error;
        EXPECT_FALSE(Parses(line, &error)) << line;
        EXPECT_NE(error.find("unknown event"), std::string::npos) << line << ": " << error;
        EXPECT_NE(error.find("(events: " + session::EventWords() + ")"), std::string::npos)
            << error;
    }
    EXPECT_EQ(session::FindEventForm(""), nullptr);
    // rfind from position 0 can match only at the start, so this pins the first two words and
    // their order.
    EXPECT_EQ(session::EventWords().rfind("key, keyup, ", 0), 0u) << session::EventWords();
}

TEST(EventTable, EveryEventTheWriterWritesIsARowOfTheTable) {
    ScriptEvent special;
    special.kind = EventKind::SpecialKey;
    special.specialKey = 100;  // left
    std::vector<ScriptEvent> events = {special};
    // The kinds are listed by hand, so a new one is covered only once it is added here.
    for (EventKind kind :
         {EventKind::Key, EventKind::KeyUp, EventKind::MouseDown, EventKind::ShiftMouseDown,
          EventKind::MouseMove, EventKind::MouseUp, EventKind::Bomb, EventKind::Set,
          EventKind::Scene, EventKind::World, EventKind::Restart, EventKind::Seed, EventKind::Back,
          EventKind::Timeline, EventKind::Speed, EventKind::Pause, EventKind::SingleStep,
          EventKind::View}) {
        ScriptEvent event;
        event.kind = kind;
        event.frame = 3;
        events.push_back(event);
    }
    for (const ScriptEvent& event : events) {
        const std::string line = session::FormatScriptEvent(event);
        // In "3 key q" the first space is at 1, so the word starts at 2 and runs to the space at
        // 5. For a line with no second space, find gives npos and substr takes the rest of the
        // line.
        const size_t wordAt = line.find(' ') + 1;
        const std::string word = line.substr(wordAt, line.find(' ', wordAt) - wordAt);
        EXPECT_NE(session::FindEventForm(word), nullptr) << line;
    }
}

TEST(EventTable, TheListingShowsEveryRowWithItsFramesAndFitsEightyColumns) {
    const std::string listing = session::EventListing();
    for (size_t i = 0; i < session::k_eventFormCount; ++i) {
        const session::EventForm& form = session::k_eventForms[i];
        std::string usage =
            std::string(form.frames == EventFrames::Head ? "\n  0 " : "\n  F ") + form.word;
        if (form.arguments[0] != '\0') {
            usage += std::string(" ") + form.arguments;
        }
        // The line end put in front lets the first row match like the others, and the space after
        // the usage keeps a row from matching a longer one that starts the same way.
        EXPECT_NE(("\n" + listing).find(usage + " "), std::string::npos) << usage;
    }
    for (const char* word : {"back N", "timeline S", "speed X", "pause 0|1", "singlestep 0|1",
                             "view X Y", "0 seed N", "0 world FILE"}) {
        EXPECT_NE(listing.find(word), std::string::npos) << word;
    }
    size_t lineStart = 0;
    while (lineStart < listing.size()) {
        const size_t end = listing.find('\n', lineStart);
        // This has to stop the test: with npos, end + 1 would wrap to 0 and the loop would start
        // over without end.
        ASSERT_NE(end, std::string::npos) << "the listing ends with a line end";
        EXPECT_LE(end - lineStart, 79u) << listing.substr(lineStart, end - lineStart);
        lineStart = end + 1;
    }
}

}  // namespace
