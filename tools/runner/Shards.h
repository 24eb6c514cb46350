// --shard K/N: the K-th of N disjoint parts of a list (the catalogue's rows, a soak's scene
// and seed pairs), so that N machines or jobs of a scheduler each run one part and their
// outputs, concatenated, hold every item once.
#pragma once

#include <string>

namespace runner {

struct Shard {
    int part = 1;   // K, from 1 to count
    int count = 1;  // N
};

// "K/N" with 1 <= K <= N. False with a one-line `error` otherwise.
bool ParseShard(const std::string& text, Shard* shard, std::string* error);

// Whether item `index` (from 0) of the list belongs to the shard. Items are dealt out in
// turn, so that the long scenes of one stretch of the catalogue spread over the parts.
bool InShard(int index, const Shard& shard);

}  // namespace runner
