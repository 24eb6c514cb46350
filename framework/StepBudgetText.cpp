#include "framework/StepBudgetText.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

std::string StepOverBudgetReason(float stepMs, float budgetMs) {
    char budget[32];
    std::snprintf(budget, sizeof budget, "%g", static_cast<double>(budgetMs));
    // The printed budget is what the reader compares with, so the step's time must print
    // above it, not merely be above it.
    const double shownBudget = std::strtod(budget, nullptr);
    // No fewer decimals than the budget has, or 0.52 would read as 1 beside 0.5.
    const char* point = std::strchr(budget, '.');
    const int budgetDecimals =
        point != nullptr && std::strchr(budget, 'e') == nullptr ? int(std::strlen(point + 1)) : 0;
    char took[48];
    constexpr int k_mostDecimals = 3;
    for (int decimals = budgetDecimals; decimals <= k_mostDecimals; ++decimals) {
        std::snprintf(took, sizeof took, "%.*f", decimals, static_cast<double>(stepMs));
        if (std::strtod(took, nullptr) > shownBudget) {
            return std::string("it took ") + took + " ms, over the step budget of " + budget +
                   " ms";
        }
    }
    return std::string("it took just over the step budget of ") + budget + " ms";
}
