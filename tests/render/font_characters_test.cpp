// What reaches the 8 x 13 bitmap font: its own characters, and "?" for every other one.
#include <gtest/gtest.h>

#include <string>

#include "render/FontCharacters.h"

namespace {

struct Case {
    const char* name;
    const char* text;
    // Expected bytes, one per glyph. The two UTF-8 bytes of U+00E9 become the single byte 0xE9,
    // while one ellipsis widens to three dots.
    const char* shown;
};

class FontCharactersTest : public ::testing::TestWithParam<Case> {};

TEST_P(FontCharactersTest, ShowsTheFontsCharactersAndAQuestionMarkForEachOther) {
    EXPECT_EQ(render::InFontCharacters(GetParam().text), GetParam().shown);
}

// The malformed rows fix how many question marks broken input yields. The stray bytes 0x80 and
// 0xFF give one each and the cut sequence E2 80 gives one in total. The overlong C0 AF gives two,
// but the overlong E0 80 AF and the surrogate ED A0 80 give one.
INSTANTIATE_TEST_SUITE_P(
    Texts, FontCharactersTest,
    ::testing::Values(Case{"Ascii", "bodies/contacts = 3/4 ~!", "bodies/contacts = 3/4 ~!"},
                      Case{"Ellipsis", "\u2026 and 3 more objects were skipped",
                           "... and 3 more objects were skipped"},
                      Case{"Latin1Letter", "caf\u00e9 \u00b0", "caf\xe9 \xb0"},
                      Case{"OtherCharacters", "\u4e2d\u6587 \U0001F600!", "?? ?!"},
                      Case{"ControlCharacters", "a\tb\x7f", "a?b?"},
                      Case{"StrayAndCutBytes", "a\x80\xff b\xe2\x80", "a?? b?"},
                      Case{"Overlong", "\xc0\xaf \xe0\x80\xaf", "?? ?"},
                      Case{"Surrogate", "\xed\xa0\x80x", "?x"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The dots count towards the width: 6 columns leave room for "ski" and three dots. At 2 columns
// the dots themselves are cut, and zero or a negative width gives an empty string.
TEST(CutToColumns, StopsTheTextWithThreeDotsOnlyWhenItDoesNotFit) {
    EXPECT_EQ(render::CutToColumns("skipped", 7), "skipped");
    EXPECT_EQ(render::CutToColumns("skipped", 20), "skipped");
    EXPECT_EQ(render::CutToColumns("skipped", 6), "ski...");
    EXPECT_EQ(render::CutToColumns("skipped", 2), "..");
    EXPECT_EQ(render::CutToColumns("skipped", 0), "");
    EXPECT_EQ(render::CutToColumns("skipped", -3), "");
}

}  // namespace
