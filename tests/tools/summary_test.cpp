/*
 * Checks the figures and texts that end up in a summary: timing statistics, the plain and Markdown
 * tables, the overhead ratio and the lookup of a scene by name or row. Each test hands fixed input
 * to a function and compares the result with values worked out by hand, so no scene is run. Both
 * table tests draw on the same sample rows and differ only in the name of the failing one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/SceneLookup.h"
#include "app/TestEntries.h"
#include "tools/runner/Table.h"
#include "tools/runner/Timings.h"

namespace {

TEST(Timings, MedianPercentileAndMaximum) {
    struct Case {
        std::vector<double> samples;
        double median;
        double p95;
        double max;
    };
    std::vector<double> ramp;  // 1, 2, ..., 100 in reverse order
    // Falling order makes a summary that forgets to sort give a wrong 95th percentile: position 95
    // would hold 6.
    for (int i = 100; i >= 1; --i) {
        ramp.push_back(i);
    }
    std::vector<double> twenty;
    for (int i = 1; i <= 20; ++i) {
        twenty.push_back(i);
    }
    // An even count takes the mean of the two middle samples, so 1 to 100 gives 50.5. The p95
    // values fit the sample at rank 0.95 n, rounded up: rank 95 of 100, 19 of 20, and 2 of 2,
    // which is 3.0 for the pair. In the last case rank 38 of 40 is still a 1. No samples give
    // zeros.
    const Case cases[] = {
        {{}, 0.0, 0.0, 0.0},
        {{4.0}, 4.0, 4.0, 4.0},
        {{3.0, 1.0}, 2.0, 3.0, 3.0},
        {{5.0, 1.0, 3.0}, 3.0, 5.0, 5.0},
        {ramp, 50.5, 95.0, 100.0},
        {twenty, 10.5, 19.0, 20.0},
        // One slow frame among many shows in the maximum, not in the median or p95.
        {{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
          1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 50},
         1.0,
         1.0,
         50.0},
    };
    for (const Case& c : cases) {
        const runner::TimingSummary s = runner::Summarize(c.samples);
        EXPECT_DOUBLE_EQ(s.median, c.median) << c.samples.size() << " samples";
        EXPECT_DOUBLE_EQ(s.p95, c.p95) << c.samples.size() << " samples";
        EXPECT_DOUBLE_EQ(s.max, c.max) << c.samples.size() << " samples";
    }
}

// Rows with figures, one without a measurable ratio, and a failure.
std::vector<runner::TableRow> SampleRows(const char* failingName) {
    std::vector<runner::TableRow> rows(3);
    // The values after the failure text are bodies, frame, step, empty frame and overhead; here
    // 1.5 / (1.0 + 0.25) is 1.2.
    rows[0] = {0, "Sticky projectiles", true, "", 12, 1.5, 0.25, 1.0, 1.2};
    // An overhead of 0 means there is no ratio, and the tables print "-" for it. They show the
    // stored value and do not work it out from the other columns.
    rows[1] = {1, "Convex Hull", true, "", 1, 0.5, 0.0, 0.4, 0.0};
    rows[2] = {2, failingName, false, "crashed (signal 6)", 0, 0.0, 0.0, 0.0, 0.0};
    return rows;
}

TEST(Table, AlignsRowsAndShowsFailures) {
    // The scene column is as wide as the longest name, and the failure text takes the place of the
    // figures.
    const std::string expected =
        "row  scene               bodies  frame ms  step ms  empty ms  frame/(empty+step)\n"
        "  0  Sticky projectiles      12     1.500    0.250     1.000                1.20\n"
        "  1  Convex Hull              1     0.500    0.000     0.400                   -\n"
        "  2  Tiles               crashed (signal 6)\n";
    EXPECT_EQ(runner::FormatTable(SampleRows("Tiles")), expected);
}

TEST(Table, InMarkdownEveryRowHasEveryColumn) {
    // The failure fills the bodies cell and four empty cells follow, keeping seven columns. A bar
    // inside a name is escaped, since it would otherwise start a new cell.
    const std::string expected =
        "| row | scene | bodies | frame ms | step ms | empty ms | frame/(empty+step) |\n"
        "|---:|---|---:|---:|---:|---:|---:|\n"
        "| 0 | Sticky projectiles | 12 | 1.500 | 0.250 | 1.000 | 1.20 |\n"
        "| 1 | Convex Hull | 1 | 0.500 | 0.000 | 0.400 | - |\n"
        "| 2 | A\\|B | crashed (signal 6) | | | | |\n";
    EXPECT_EQ(runner::FormatMarkdownTable(SampleRows("A|B")), expected);
}

TEST(FrameOverhead, IsTheFrameOverTheEmptyFrameAndTheStep) {
    runner::TimingSummary frame, empty, step;
    // With all medians zero the divisor is zero too, and the answer has to be 0, not NaN.
    EXPECT_EQ(runner::FrameOverhead(frame, empty, step), 0.0) << "nothing measured";
    frame.median = 3.0;
    empty.median = 1.0;
    step.median = 0.5;
    EXPECT_DOUBLE_EQ(runner::FrameOverhead(frame, empty, step), 2.0);
    step.median = 0.0;
    EXPECT_DOUBLE_EQ(runner::FrameOverhead(frame, empty, step), 3.0);
}

// Fills the create column of the table below; the lookup tests look only at names and row numbers
// and need no scene.
Test* CreateNothing() {
    return nullptr;
}

TEST(SceneLookup, FindsByExactNameOrRowAndListsTheRowsOtherwise) {
    TestEntry entries[] = {
        {"Pyramid", CreateNothing},
        {"Tiles", CreateNothing},
        {"10 Bodies", CreateNothing},
        {nullptr, nullptr},
    };
    std::string error;
    EXPECT_EQ(FindScene(entries, "Tiles", &error), 1);
    EXPECT_EQ(FindScene(entries, "0", &error), 0);
    EXPECT_EQ(FindScene(entries, "2", &error), 2);
    // A name may begin with digits: this one has to match as a name and not be read as row 10.
    EXPECT_EQ(FindScene(entries, "10 Bodies", &error), 2);

    struct Case {
        const char* scene;
        const char* expected;
    };
    // Case and trailing blanks count in a name. Row 3 is the first one past the end, "-1" is
    // treated as a name because of its sign, and the long run of nines is too big for a 64-bit
    // integer yet must still be reported as a row.
    const Case cases[] = {
        {"pyramid", "no scene named \"pyramid\" (names are exact)"},
        {"Tiles ", "no scene named \"Tiles \""},
        {"3", "no scene row 3 (rows 0 to 2)"},
        {"-1", "no scene named \"-1\""},
        {"99999999999999999999999", "no scene row"},
    };
    for (const Case& c : cases) {
        // Clearing the text keeps the message of one case from passing the next.
        error.clear();
        EXPECT_EQ(FindScene(entries, c.scene, &error), -1) << c.scene;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.scene << " -> " << error;
        EXPECT_NE(error.find("   0  Pyramid\n   1  Tiles\n   2  10 Bodies\n"), std::string::npos)
            << error;
    }

    TestEntry empty[] = {{nullptr, nullptr}};
    EXPECT_EQ(FindScene(empty, "Pyramid", &error), -1);
    EXPECT_NE(error.find("the catalogue has no scenes"), std::string::npos);
}

}  // namespace
