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

// How far a frame is from the least it could cost: frame / (empty frame + step), from the
// medians of the three. 0 when there is nothing to divide by.
double FrameOverhead(const TimingSummary& frame, const TimingSummary& emptyFrame,
                     const TimingSummary& step);

}  // namespace runner
