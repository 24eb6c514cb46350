// The window's place: what a -geometry asks for, and how a wanted place is fitted to a screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ProgramWindow.h"

namespace {

// Exercises the three steps that turn a geometry option into a window's place. ParseGeometry reads
// one text into a GeometryRequest, TakeGeometry does so from an argument list while removing the
// option from it, and FitToScreen combines such a request with a wanted WindowPlace and the
// screen's size. The tests share no state, and their tables name the failing row in each message.
TEST(Geometry, IsReadPartByPartAndRefusedWhenItIsNoGeometry) {
    struct Case {
        const char* text;
        bool valid;
        // Rows fill this in member order: hasSize, width, height, hasPosition, x, y, fromRight,
        // fromBottom. Offsets carry no sign; the edge is in the flags, so "-10+20" gives x 10 with
        // fromRight set, and "-0-0" differs from "+0+0" by its flags alone.
        GeometryRequest expected;
    };
    const Case cases[] = {
        {"+100+50", true, {false, 0, 0, true, 100, 50, false, false}},
        {"700x500", true, {true, 700, 500, false, 0, 0, false, false}},
        {"=700x500-10+20", true, {true, 700, 500, true, 10, 20, true, false}},
        {"-0-0", true, {false, 0, 0, true, 0, 0, true, true}},
        {"", false, {}},
        {"700", false, {}},
        {"700x", false, {}},
        {"0x500", false, {}},
        {"+100", false, {}},
        {"+100+50junk", false, {}},
        {"99999999x1", false, {}},
    };
    for (const Case& c : cases) {
        GeometryRequest parsed;
        ASSERT_EQ(ParseGeometry(c.text, &parsed), c.valid) << c.text;
        // For a refused text only the return value is checked, not what is left in parsed.
        if (!c.valid) {
            continue;
        }
        EXPECT_EQ(parsed.hasSize, c.expected.hasSize) << c.text;
        EXPECT_EQ(parsed.width, c.expected.width) << c.text;
        EXPECT_EQ(parsed.height, c.expected.height) << c.text;
        EXPECT_EQ(parsed.hasPosition, c.expected.hasPosition) << c.text;
        EXPECT_EQ(parsed.x, c.expected.x) << c.text;
        EXPECT_EQ(parsed.y, c.expected.y) << c.text;
        EXPECT_EQ(parsed.fromRight, c.expected.fromRight) << c.text;
        EXPECT_EQ(parsed.fromBottom, c.expected.fromBottom) << c.text;
    }
}

TEST(Geometry, IsTakenOffTheCommandLineAndTheLastOneWins) {
    std::vector<std::string> words = {"scenelab", "-geometry", "+1+2", "-iconic",
                                      "-geom",    "+3+4",      "-sync"};
    // These pointers lead into the strings of words, which must therefore stay alive and unresized
    // while argv is used.
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(&word[0]);
    }
    // The closing null is not counted in argc. Removing two options with their values takes 7
    // words to 3, and the null must move down to argv[3].
    argv.push_back(nullptr);
    int argc = static_cast<int>(words.size());
    GeometryRequest taken;
    ASSERT_TRUE(TakeGeometry(&argc, argv.data(), &taken));
    EXPECT_EQ(taken.x, 3);
    EXPECT_EQ(taken.y, 4);
    // None is left for the toolkit, whose own reading of a position alone sets no size.
    ASSERT_EQ(argc, 3);
    EXPECT_STREQ(argv[1], "-iconic");
    EXPECT_STREQ(argv[2], "-sync");
    EXPECT_EQ(argv[3], nullptr);
}

WindowPlace Place(int width, int height, bool hasPosition = false, int x = 0, int y = 0) {
    WindowPlace place;
    place.width = width;
    place.height = height;
    place.hasPosition = hasPosition;
    place.x = x;
    place.y = y;
    return place;
}

TEST(FitToScreen, KeepsTheWindowWhollyOnTheScreen) {
    GeometryRequest none;
    GeometryRequest position;
    ParseGeometry("+100+50", &position);
    GeometryRequest corner;
    ParseGeometry("-10-0", &corner);
    GeometryRequest huge;
    ParseGeometry("3000x3000", &huge);
    struct Case {
        const char* name;
        WindowPlace wanted;
        GeometryRequest geometry;
        WindowPlace expected;
    };
    const Case cases[] = {
        {"a position alone keeps the size", Place(640, 480), position,
         Place(640, 480, true, 100, 50)},
        {"a position from the far edges", Place(640, 480), corner, Place(640, 480, true, 150, 120)},
        {"a size larger than the screen", Place(1920, 1080), none, Place(800, 600, true, 0, 0)},
        {"a geometry's size larger than the screen", Place(640, 480), huge,
         Place(800, 600, true, 0, 0)},
        {"a place off the screen", Place(640, 480, true, 5000, 4000), none,
         Place(640, 480, true, 160, 120)},
        {"a size that fits, without a place", Place(640, 480), none, Place(640, 480)},
    };
    for (const Case& c : cases) {
        // On 800 x 600, a 640 x 480 window 10 from the right and 0 from the bottom lands at 800 -
        // 640 - 10 = 150 and 600 - 480 - 0 = 120. A place of 5000, 4000 is pulled back to the
        // largest that fits, 160, 120.
        const WindowPlace fitted = FitToScreen(c.wanted, c.geometry, 800, 600);
        EXPECT_EQ(fitted.width, c.expected.width) << c.name;
        EXPECT_EQ(fitted.height, c.expected.height) << c.name;
        EXPECT_EQ(fitted.hasPosition, c.expected.hasPosition) << c.name;
        // Without a position, x and y carry no meaning and are not compared.
        if (c.expected.hasPosition) {
            EXPECT_EQ(fitted.x, c.expected.x) << c.name;
            EXPECT_EQ(fitted.y, c.expected.y) << c.name;
        }
    }
    // A screen of unknown size changes nothing.
    const WindowPlace unknown = FitToScreen(Place(1920, 1080), none, 0, 0);
    EXPECT_EQ(unknown.width, 1920);
    EXPECT_FALSE(unknown.hasPosition);
}

}  // namespace
