// The step budget's status line: the step's time never prints as equal to or under the budget.
#include <gtest/gtest.h>

#include <string>

#include "framework/StepBudgetText.h"

namespace {

// In each row the step time exceeds the budget, if only by 0.0001 ms, and the reason is the whole
// expected text.
struct Case {
    float stepMs;
    float budgetMs;
    const char* reason;
};

class StepBudgetTextTest : public ::testing::TestWithParam<Case> {};

TEST_P(StepBudgetTextTest, PrintsTheTimeAsMoreThanTheBudget) {
    EXPECT_EQ(StepOverBudgetReason(GetParam().stepMs, GetParam().budgetMs), GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(
    Times, StepBudgetTextTest,
    ::testing::Values(Case{12.7f, 1.0f, "it took 13 ms, over the step budget of 1 ms"},
                      Case{1.3f, 1.0f, "it took 1.3 ms, over the step budget of 1 ms"},
                      Case{1.04f, 1.0f, "it took 1.04 ms, over the step budget of 1 ms"},
                      Case{0.52f, 0.5f, "it took 0.52 ms, over the step budget of 0.5 ms"},
                      Case{2.5f, 2.25f, "it took 2.50 ms, over the step budget of 2.25 ms"},
                      Case{0.01f, -1.0f, "it took 0 ms, over the step budget of -1 ms"},
                      Case{1.0001f, 1.0f, "it took just over the step budget of 1 ms"}));

}  // namespace
