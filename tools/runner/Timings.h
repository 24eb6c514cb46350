// Summaries of per-frame timings.
#pragma once

#include <vector>

namespace runner {

struct TimingSummary {
    double median = 0.0;
    double p95 = 0.0;  // 95th percentile, nearest-rank: the smallest sample >= 95% of all
    double max = 0.0;
};

// All zeros for no samples. The median of an even count is the mean of the two middle ones.
TimingSummary Summarize(std::vector<double> samples);

}  // namespace runner
