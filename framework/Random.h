// The scenes' random numbers. One generator, owned here, serves the framework and every scene;
// creating a scene sets it back to the scene seed, so that a scene starts from the same random
// state each time it is created or restarted, whatever ran before it in the process. Its
// sequence is that of the C library's rand() after srand(seed) (the GNU library's additive
// feedback generator), so a seed gives the numbers it gave when the scenes drew from rand().
#pragma once

#include <cstdint>

// rand()'s state in a fresh process: what every scene started from when it was the first.
constexpr uint32_t k_defaultSceneSeed = 1;

// The seed every scene created from now on starts from (a script's head may name another).
void SetSceneSeed(uint32_t seed);
uint32_t SceneSeed();

// Starts the generator's sequence again from `seed`, as srand(seed) does.
void SeedRandom(uint32_t seed);

// The next number, in [0, 2^31 - 1], as rand() gives it.
int RandomInt();

// The shared random-number functions: r = (RandomInt() & 32767) / 32767, in [0, 1].
float RandomFloat();                    // 2r - 1, in [-1, 1]
float RandomFloat(float lo, float hi);  // (hi - lo) r + lo, in [lo, hi]

// The generator's whole state. A checkpoint of a running scene holds a copy and puts it back,
// so that the numbers drawn after the checkpoint come again.
struct RandomState {
    uint32_t words[31];
    int front;
    int rear;
};
RandomState SaveRandomState();
void RestoreRandomState(const RandomState& state);
