// The manual page made of a --help text: each layout of the text gives its markup, and text
// that roff would read as requests or escapes comes out as written.
#include "tools/manpage/ManPage.h"

#include <gtest/gtest.h>

#include <cctype>

namespace {

// Drives ManPageFromUsage with small usage texts and looks for the expected roff in the page it
// returns. Each row of the table becomes a test of its own through the parameterised suite, so a
// new layout needs only a new row. The head fields, which the table cases leave mostly unset, have
// a separate test.
struct LayoutCase {
    const char* name;
    const char* usage;
    // Matched as a substring, so it may start in mid-page and says nothing of what comes before or
    // after it.
    const char* expected;  // a run of the page's lines
};

// The strings are C++ literals: "\\-" is the two characters \- in the page, so --a in a usage text
// is expected as \-\-a. In the last row \fB must become \efB, which roff prints as a backslash
// followed by fB.
const LayoutCase k_layouts[] = {
    {"synopsis lines aligned under usage", "usage: p --a\n       p --b\n\nText.\n",
     ".SH SYNOPSIS\n.nf\np \\-\\-a\np \\-\\-b\n.fi\n.SH DESCRIPTION\nText.\n"},
    {"a term and its description on one line", "usage: p\n\n  --frames N   how many\n",
     ".TP\n\\fB\\-\\-frames\\fR \\fIN\\fR\nhow many\n"},
    {"a long term on a line alone", "usage: p\n\n  --step-budget MS\n           stop after MS\n",
     ".TP\n\\fB\\-\\-step\\-budget\\fR \\fIMS\\fR\nstop after MS\n"},
    {"two names for one option", "usage: p\n\n  -h, --help  this text\n",
     ".TP\n\\fB\\-h\\fR, \\fB\\-\\-help\\fR\nthis text\n"},
    {"lines indented beyond a description kept, the description going on after",
     "usage: p\n\n  --script F  events:\n                FRAME key C |\n                FRAME "
     "bomb\n"
     "              and more\n",
     "events:\n.RS\n.nf\n  FRAME key C |\n  FRAME bomb\n.fi\n.RE\n.IP\nand more\n"},
    {"a paragraph with a table under it", "usage: p\n\nFields:\n  hz  Hertz\n  x   -\n",
     "Fields:\n.RS\n.nf\n  hz  Hertz\n  x   \\-\n.fi\n.RE\n"},
    {"paragraphs apart", "usage: p\n\nOne.\n\nTwo.\n", "One.\n.PP\nTwo.\n"},
    {"a line that would be a request", "usage: p\n\nText\n.so /etc/passwd\n'br\n",
     "Text\n\\&.so /etc/passwd\n\\&'br\n"},
    {"a backslash", "usage: p\n\nA \\fB path\n", "A \\efB path\n"},
};

class ManPageLayout : public testing::TestWithParam<LayoutCase> {};

TEST_P(ManPageLayout, GivesItsMarkup) {
    manpage::PageHead head;
    head.program = "p";
    head.summary = "a program";
    const std::string page = manpage::ManPageFromUsage(head, GetParam().usage);
    EXPECT_NE(page.find(GetParam().expected), std::string::npos) << page;
}

INSTANTIATE_TEST_SUITE_P(Layouts, ManPageLayout, testing::ValuesIn(k_layouts),
                         [](const testing::TestParamInfo<LayoutCase>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c != '\0'; ++c) {
                                 // googletest takes only letters, digits and underscores here, so
                                 // "a backslash" becomes a_backslash. Two rows whose names map to
                                 // the same result would clash. The cast keeps a negative char out
                                 // of isalnum, where it is undefined.
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             }
                             return name;
                         });

TEST(ManPage, HeadNamesTheProgramAndTheOthers) {
    manpage::PageHead head;
    head.program = "scene_runner";
    head.summary = "run scenes";
    head.source = "Scenelab 1.0.0";
    head.seeAlso = {"scenelab", "other"};
    const std::string page = manpage::ManPageFromUsage(head, "usage: scene_runner\n");
    // The program name is expected in capitals here but as given under NAME, and the empty quotes
    // are the date field.
    EXPECT_NE(page.find(".TH SCENE_RUNNER 1 \"\" \"Scenelab 1.0.0\" \"User Commands\"\n"),
              std::string::npos)
        << page;
    EXPECT_NE(page.find(".SH NAME\nscene_runner \\- run scenes\n"), std::string::npos) << page;
    // A comma follows each entry but the last.
    EXPECT_NE(page.find(".SH SEE ALSO\n.BR scenelab (1),\n.BR other (1)\n"), std::string::npos)
        << page;
}

}  // namespace
