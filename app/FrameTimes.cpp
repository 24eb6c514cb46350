/*
 * Keeps a series in a ring where, once full, each new value overwrites the oldest.
 */
#include "app/FrameTimes.h"

#include <algorithm>

void TimeSeries::Add(float milliseconds) {
    m_values[m_next] = milliseconds;
    m_next = (m_next + 1) % k_length;
    m_count = std::min(m_count + 1, k_length);
}

float TimeSeries::Latest() const {
    // With m_next at 0 the latest value sits at 239.
    return m_count == 0 ? 0.0f : m_values[(m_next + k_length - 1) % k_length];
}

float TimeSeries::Max() const {
    return m_count == 0 ? 0.0f : *std::max_element(m_values, m_values + m_count);
}
