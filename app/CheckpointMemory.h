// How much memory going back's checkpoints may take: `--checkpoint-memory MB`, as the program
// and the runner take it.
#pragma once

#include <cstddef>
#include <string>

constexpr size_t k_defaultCheckpointBytes = size_t(512) << 20;
constexpr long long k_maxCheckpointMegabytes = 1 << 20;

// Whole megabytes from 0 (no checkpoints) to k_maxCheckpointMegabytes, into bytes. False with
// `error` for anything else.
inline bool ParseCheckpointMemory(const std::string& value, size_t* bytes, std::string* error) {
    size_t digits = 0;
    long long megabytes = 0;
    while (digits < value.size() && value[digits] >= '0' && value[digits] <= '9' &&
           megabytes <= k_maxCheckpointMegabytes) {
        megabytes = megabytes * 10 + (value[digits] - '0');
        ++digits;
    }
    if (value.empty() || digits != value.size() || megabytes > k_maxCheckpointMegabytes) {
        *error = "--checkpoint-memory takes whole megabytes from 0 (none) to " +
                 std::to_string(k_maxCheckpointMegabytes) + ", not \"" + value + "\"";
        return false;
    }
    *bytes = static_cast<size_t>(megabytes) << 20;
    return true;
}
