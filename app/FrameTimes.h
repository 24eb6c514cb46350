// The step and frame times of the last few seconds, which the control panel plots while
// "Profile" is on.
#pragma once

// The last k_length values of one series, oldest first from Offset().
class TimeSeries {
public:
    static constexpr int k_length = 240;  // four seconds at the frame timer's pace

    void Add(float milliseconds);

    const float* Values() const { return m_values; }
    int Count() const { return m_count; }
    // Index of the oldest value once the series is full (ImGui's plot offset).
    int Offset() const { return m_count < k_length ? 0 : m_next; }
    float Latest() const;
    float Max() const;

private:
    float m_values[k_length] = {};
    int m_next = 0;
    int m_count = 0;
};

struct FrameTimes {
    TimeSeries step;   // the world step, as the world's profile measures it
    TimeSeries frame;  // the whole frame: step, drawing, the panel and the buffer swap
};
