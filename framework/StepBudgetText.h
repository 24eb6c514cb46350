// The words of the status line that says a step took longer than the step budget.
#pragma once

#include <string>

// "it took T ms, over the step budget of B ms": the budget as it was given (shortest form),
// the step's time with as many decimals as the budget has, or more, until it reads as more
// than the budget (up to a microsecond; below that, "just over").
std::string StepOverBudgetReason(float stepMs, float budgetMs);
