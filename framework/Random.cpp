#include "framework/Random.h"

#include <algorithm>
#include <iterator>

namespace {

// The additive feedback generator x[i] = x[i - 31] + x[i - 3] (mod 2^32), whose output is
// x[i] >> 1; its 31 starting words come from the seed by x[i] = 16807 x[i - 1] mod (2^31 - 1),
// and the first 310 outputs are thrown away.
class FeedbackGenerator {
public:
    explicit FeedbackGenerator(uint32_t seed) { Seed(seed); }

    void Seed(uint32_t seed) {
        if (seed == 0) {
            seed = 1;
        }
        m_state[0] = seed;
        // The library keeps the words as signed 32-bit numbers: a seed past 2^31 - 1 is negative.
        int32_t word = static_cast<int32_t>(seed);
        for (int i = 1; i < k_degree; ++i) {
            // 16807 * word mod (2^31 - 1), without overflowing 31 bits (Schrage's method).
            const int64_t hi = word / 127773;
            const int64_t lo = word % 127773;
            word = static_cast<int32_t>(16807 * lo - 2836 * hi);
            if (word < 0) {
                word += 2147483647;
            }
            m_state[i] = static_cast<uint32_t>(word);
        }
        m_front = k_separation;
        m_rear = 0;
        for (int i = 0; i < 10 * k_degree; ++i) {
            Next();
        }
    }

    int Next() {
        m_state[m_front] += m_state[m_rear];
        const int result = static_cast<int>(m_state[m_front] >> 1);
        m_front = (m_front + 1) % k_degree;
        m_rear = (m_rear + 1) % k_degree;
        return result;
    }

    RandomState Save() const {
        static_assert(std::size(RandomState().words) == k_degree, "the whole state is copied");
        RandomState state;
        std::copy(std::begin(m_state), std::end(m_state), std::begin(state.words));
        state.front = m_front;
        state.rear = m_rear;
        return state;
    }

    void Load(const RandomState& state) {
        std::copy(std::begin(state.words), std::end(state.words), std::begin(m_state));
        m_front = state.front;
        m_rear = state.rear;
    }

private:
    static constexpr int k_degree = 31;
    static constexpr int k_separation = 3;
    uint32_t m_state[k_degree] = {};
    int m_front = 0;
    int m_rear = 0;
};

FeedbackGenerator g_generator(k_defaultSceneSeed);
uint32_t g_sceneSeed = k_defaultSceneSeed;

float UnitRandom() {
    return static_cast<float>(RandomInt() & 32767) / 32767.0f;
}

}  // namespace

void SetSceneSeed(uint32_t seed) {
    g_sceneSeed = seed;
}

uint32_t SceneSeed() {
    return g_sceneSeed;
}

void SeedRandom(uint32_t seed) {
    g_generator.Seed(seed);
}

int RandomInt() {
    return g_generator.Next();
}

float RandomFloat() {
    return 2.0f * UnitRandom() - 1.0f;
}

float RandomFloat(float lo, float hi) {
    return (hi - lo) * UnitRandom() + lo;
}

RandomState SaveRandomState() {
    return g_generator.Save();
}

void RestoreRandomState(const RandomState& state) {
    g_generator.Load(state);
}
