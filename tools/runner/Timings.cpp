/*
 * Reduces timing samples to median, 95th percentile and maximum, and relates a frame's median to
 * the sum of its parts.
 */
#include "tools/runner/Timings.h"

#include <algorithm>
#include <cmath>

namespace runner {

// Taken by value, so sorting leaves the caller's samples in their order.
TimingSummary Summarize(std::vector<double> samples) {
    TimingSummary summary;
    if (samples.empty()) {
        return summary;
    }
    std::sort(samples.begin(), samples.end());
    const size_t n = samples.size();
    summary.median = n % 2 == 1 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2.0;
    // Rank ceil(0.95 n), counted from 1; computed in integers so 20 samples give rank 19.
    const size_t rank = (95 * n + 99) / 100;
    // Ranks count from 1 and indexes from 0: 10 samples give rank 10, index 9.
    summary.p95 = samples[std::max<size_t>(rank, 1) - 1];
    summary.max = samples.back();
    return summary;
}

double FrameOverhead(const TimingSummary& frame, const TimingSummary& emptyFrame,
                     const TimingSummary& step) {
    const double least = emptyFrame.median + step.median;
    return least > 0.0 ? frame.median / least : 0.0;
}

}  // namespace runner
