/*
 * Reads a K/N text into a checked part and count, and deals list indices out to the parts by
 * remainder.
 */
#include "tools/runner/Shards.h"

#include "session/Numbers.h"

namespace runner {

namespace {

constexpr long long k_maxShards = 1000000;

}  // namespace

bool ParseShard(const std::string& text, Shard* shard, std::string* error) {
    const size_t slash = text.find('/');
    long long part = 0;
    long long count = 0;
    // N is parsed first because it bounds K: "3/2" fails on K.
    if (slash == std::string::npos ||
        !session::ParseInt(text.substr(slash + 1), 1, k_maxShards, &count) ||
        !session::ParseInt(text.substr(0, slash), 1, count, &part)) {
        *error =
            "--shard takes K/N, part K of N parts (1 <= K <= N <= " + std::to_string(k_maxShards) +
            "), not \"" + text + "\"";
        return false;
    }
    shard->part = static_cast<int>(part);
    shard->count = static_cast<int>(count);
    return true;
}

// Part 2 of 3 takes indices 1, 4, 7. The count must not be zero.
bool InShard(int index, const Shard& shard) {
    return index % shard.count == shard.part - 1;
}

}  // namespace runner
