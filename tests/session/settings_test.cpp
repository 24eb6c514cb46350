/*
 * Checks how the text of a setting becomes a typed change, and how the table of fields appears in
 * messages and in the help listing. The parsing tests give a name and a value to ParseSetting,
 * then look at the field and number it filled in, or at the error text when it refuses. Limits are
 * tried from both sides, with accepted values in one test and refused ones in the next, so a
 * changed limit needs both lists updated. The last two tests walk or count SettingsTable, so a
 * field added there is checked without being named here.
 */
#include <gtest/gtest.h>

#include <string>

#include "session/SettingFields.h"

namespace {

TEST(SettingFields, AcceptsValuesWithinThePanelLimits) {
    struct Case {
        const char* name;
        const char* value;
        double number;
    };
    // Both ends of a range are accepted, as 5 and 200 for hz show. A rate may have a fraction,
    // while the iteration counts take whole numbers only.
    const Case cases[] = {
        {"hz", "5", 5.0},
        {"hz", "200", 200.0},
        {"hz", "59.5", 59.5},
        {"velocityIterations", "1", 1.0},
        {"velocityIterations", "500", 500.0},
        {"positionIterations", "0", 0.0},
        {"drawShapes", "0", 0.0},
        {"singleStep", "1", 1.0},
    };
    for (const Case& c : cases) {
        session::SettingChange change;
        std::string error;
        // The next line reads through change.field, so the test stops here if the parse fails.
        ASSERT_TRUE(session::ParseSetting(c.name, c.value, &change, &error)) << c.name << error;
        EXPECT_STREQ(change.field->name, c.name);
        EXPECT_DOUBLE_EQ(change.number, c.number) << c.name;
    }
    // A point lands in x and y, not in number, and this call takes the name and value joined by
    // "=".
    session::SettingChange center;
    std::string error;
    ASSERT_TRUE(session::ParseSettingAssignment("viewCenter=-3.5,12", &center, &error)) << error;
    EXPECT_DOUBLE_EQ(center.x, -3.5);
    EXPECT_DOUBLE_EQ(center.y, 12.0);
}

TEST(SettingFields, RejectsValuesOutsideThemWithTheAcceptedRange) {
    struct Case {
        const char* name;
        const char* value;
        // A part of the message, searched for within the whole error.
        const char* expected;
    };
    // Besides values just past a limit, such as 4.9 and 101, these cover text that is no number, a
    // point with a missing or nan coordinate, one beyond the 1e+06 bound, and a name in the wrong
    // case.
    const Case cases[] = {
        {"hz", "4.9", "hz takes a number from 5 to 200"},
        {"hz", "fast", "not \"fast\""},
        {"hz", "", "not \"\""},
        {"velocityIterations", "0", "an integer from 1 to 500"},
        {"velocityIterations", "8.5", "an integer from 1 to 500"},
        {"positionIterations", "101", "an integer from 0 to 100"},
        {"drawAABBs", "yes", "takes 0 or 1"},
        {"pause", "-1", "takes 0 or 1"},
        {"viewCenter", "3", "a world point X,Y"},
        {"viewCenter", "3,", "a world point X,Y"},
        {"viewCenter", "3,nan", "a world point X,Y"},
        {"viewCenter", "1e7,0", "a world point X,Y"},
        {"Hz", "60", "unknown settings field \"Hz\""},
    };
    for (const Case& c : cases) {
        session::SettingChange change;
        std::string error;
        EXPECT_FALSE(session::ParseSetting(c.name, c.value, &change, &error)) << c.name;
        EXPECT_NE(error.find(c.expected), std::string::npos)
            << c.name << "=" << c.value << " -> \"" << error << "\"";
    }
}

TEST(SettingFields, UnknownFieldListsTheKnownOnes) {
    session::SettingChange change;
    std::string error;
    ASSERT_FALSE(session::ParseSetting("gravity", "1", &change, &error));
    for (const SettingField& field : SettingsTable()) {
        EXPECT_NE(error.find(field.name), std::string::npos) << field.name;
    }
}

// One line a field for --help, with the values it takes and its default.
TEST(SettingFields, ListingShowsEachFieldWithItsLabelLimitsAndDefault) {
    const std::string listing = session::SettingsListing();
    // Whole lines are compared, column spacing included, so a change of widths shows up here. The
    // viewCenter entry is two literals joined into one line.
    const char* const expectedLines[] = {
        "  velocityIterations  Vel Iters         an integer from 1 to 500, default 8\n",
        "  hz                  Hertz             a number from 5 to 200, default 60\n",
        "  drawShapes          Shapes            0 or 1, default 1\n",
        "  enableSubStepping   Sub-Stepping      0 or 1, default 0\n",
        ("  viewCenter          -                 a world point X,Y (each within +-1e+06), "
         "default 0,20\n"),
        "  singleStep          -                 0 or 1, default 0\n",
    };
    for (const char* line : expectedLines) {
        EXPECT_NE(listing.find(line), std::string::npos) << line << "in\n" << listing;
    }
    // The searches above would not notice a heading or a doubled row; the count of line ends does.
    size_t lines = 0;
    for (char c : listing) {
        lines += c == '\n' ? 1 : 0;
    }
    EXPECT_EQ(lines, SettingsTable().size());
}

}  // namespace
