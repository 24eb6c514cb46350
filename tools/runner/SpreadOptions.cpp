/*
 * Handles the spreading options in two stages. Each option is first parsed on its own into a
 * shared SpreadOptions record, where a field still at its default mostly serves as the sign that
 * its option has not been given yet. Combinations are judged only once the whole command line is
 * read, since options may come in any order. The process count stays 0 until JobsFor replaces it
 * with a default that depends on the kind of run.
 */
#include "tools/runner/SpreadOptions.h"

#include <algorithm>

#include "session/Numbers.h"
#include "tools/runner/Jobs.h"

namespace runner {

namespace {

constexpr long long k_maxJobs = 4096;
constexpr long long k_maxFrame = 100000000;

bool ParseFrameList(const std::string& value, std::vector<int>* frames, std::string* error) {
    std::vector<int> parsed;
    size_t start = 0;
    // With "60,300" the second item ends at the text's size, 6, so start becomes 7 and the loop
    // stops. The <= also hands the empty item after a trailing comma, or of an empty value, to
    // ParseInt instead of skipping it.
    while (start <= value.size()) {
        const size_t comma = std::min(value.find(',', start), value.size());
        long long frame = 0;
        if (!session::ParseInt(value.substr(start, comma - start), 0, k_maxFrame, &frame)) {
            *error = "--at takes frames separated by commas (0 to " + std::to_string(k_maxFrame) +
                     "), e.g. 60,300,900, not \"" + value + "\"";
            return false;
        }
        parsed.push_back(static_cast<int>(frame));
        start = comma + 1;
    }
    // CheckSpreadOptions relies on this order when it takes back() as the latest frame.
    // "300,60,300" becomes 60, 300.
    std::sort(parsed.begin(), parsed.end());
    parsed.erase(std::unique(parsed.begin(), parsed.end()), parsed.end());
    *frames = parsed;
    return true;
}

}  // namespace

bool IsSpreadOption(const std::string& option) {
    return option == "--jobs" || option == "--shard" || option == "--json" ||
           option == "--baseline" || option == "--compare" || option == "--at";
}

bool SpreadOptionTakesValue(const std::string& option) {
    return option != "--json";
}

bool ParseSpreadOption(const std::string& option, const std::string& value, SpreadOptions* spread,
                       std::string* error) {
    // Runs before the value is parsed, so a repeated option leaves the first one's value in place.
    auto twice = [&](bool given) {
        if (given) {
            *error = option + " is given more than once";
        }
        return given;
    };
    if (option == "--jobs") {
        long long jobs = 0;
        // Zero can stand for "not given" because the parser below accepts nothing under 1.
        if (twice(spread->jobs != 0)) {
            return false;
        }
        if (!session::ParseInt(value, 1, k_maxJobs, &jobs)) {
            *error = "--jobs takes a number of processes from 1 to " + std::to_string(k_maxJobs) +
                     ", not \"" + value + "\"";
            return false;
        }
        spread->jobs = static_cast<int>(jobs);
    } else if (option == "--shard") {
        // The flag is needed because the default shard, 1/1, is also a value a user may give.
        if (twice(spread->sharded) || !ParseShard(value, &spread->shard, error)) {
            return false;
        }
        spread->sharded = true;
    } else if (option == "--json") {
        if (twice(spread->json)) {
            return false;
        }
        spread->json = true;
    } else if (option == "--baseline" || option == "--compare") {
        std::string& directory = option == "--baseline" ? spread->baselineDir : spread->compareDir;
        if (twice(!directory.empty())) {
            return false;
        }
        // An empty name would look like an option never given, both to the check above and to
        // CheckSpreadOptions.
        if (value.empty()) {
            *error = option + " needs a directory";
            return false;
        }
        directory = value;
    } else if (option == "--at") {
        if (twice(!spread->atFrames.empty()) || !ParseFrameList(value, &spread->atFrames, error)) {
            return false;
        }
    }
    return true;
}

bool ParseSoakSeeds(const std::string& value, uint32_t* first, uint32_t* last, std::string* error) {
    const size_t dash = value.find('-');
    long long low = 0;
    long long high = 0;
    // The first seed is the lower limit for the second, so "7-3" is refused while "3-7" gives 3
    // and 7. A lone "5" leaves high unused and gives 5 and 5.
    const bool parsed =
        dash == std::string::npos
            ? session::ParseInt(value, 0, 4294967295LL, &low)
            : session::ParseInt(value.substr(0, dash), 0, 4294967295LL, &low) &&
                  session::ParseInt(value.substr(dash + 1), low, 4294967295LL, &high);
    if (!parsed) {
        *error =
            "--soak takes a seed from 0 to 4294967295, or seeds FIRST-LAST, not \"" + value + "\"";
        return false;
    }
    *first = static_cast<uint32_t>(low);
    *last = static_cast<uint32_t>(dash == std::string::npos ? low : high);
    return true;
}

bool CheckSpreadOptions(const SpreadOptions& spread, bool all, bool soak, int frames,
                        std::string* error) {
    const bool recording = !spread.baselineDir.empty() || !spread.compareDir.empty();
    if ((spread.jobs != 0 || spread.json) && !all && !soak) {
        *error = "--jobs and --json go with --all or --soak";
        return false;
    }
    if (spread.sharded && !all) {
        *error = "--shard splits the rows of --all (or of --soak with --all)";
        return false;
    }
    if (recording && soak) {
        *error = "--baseline and --compare record scripted runs, not --soak";
        return false;
    }
    if (!spread.atFrames.empty() && !recording) {
        *error = "--at chooses the frames --baseline or --compare keeps";
        return false;
    }
    // Frame 0 passes, as does the last frame itself: with 600 frames, 600 is accepted and 601
    // refused.
    if (!spread.atFrames.empty() && spread.atFrames.back() > frames) {
        *error = "--at " + std::to_string(spread.atFrames.back()) + " is after the last frame (" +
                 std::to_string(frames) + ")";
        return false;
    }
    return true;
}

int JobsFor(const SpreadOptions& spread, bool soak) {
    if (spread.jobs > 0) {
        return spread.jobs;
    }
    return soak ? ProcessorCount() : 1;
}

}  // namespace runner
