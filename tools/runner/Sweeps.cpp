/*
 * Carries out many scene runs through RunJobs and turns their outcomes into printed lines, a tally
 * and an exit status. Both sweeps list the jobs of their shard, then hand RunJobs three callbacks:
 * one does a job and returns its outcome as text, one reads such text back, and one words the same
 * kind of text from a process status. Because outcomes travel as text, the code that writes it and
 * the code that reads it must agree on its form. Tallies are kept where the text is read back, and
 * the summary is made from them once RunJobs returns.
 */
#include "tools/runner/Sweeps.h"

#include <json/json.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "app/TestEntries.h"
#include "tools/runner/AllScenes.h"
#include "tools/runner/Baseline.h"
#include "tools/runner/Jobs.h"
#include "tools/runner/Soak.h"
#include "tools/runner/Table.h"

namespace runner {

namespace {

// A sweep's many runs are counted, not stored, but their places in the shard are.
constexpr unsigned long long k_maxRuns = 10000000;

// Six significant digits are kept, so 16.6666667 is written as 16.6667; the table shows such
// rounded figures too, since its rows are read back from this text.
std::string OneLine(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    builder["precision"] = 6;
    return Json::writeString(builder, value);
}

// The object check matters because RowFromJson looks up members by name at once, which JsonCpp
// does not allow on an array or a number: [1] parses but is refused here.
bool ParseLine(const std::string& text, Json::Value* value) {
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    return reader->parse(text.data(), text.data() + text.size(), value, &errors) &&
           value->isObject();
}

// The order of the tests matters: -1 is no wait status and is caught before the macros see it, and
// WEXITSTATUS has a meaning only for a process that exited by itself. On Linux 256 reads as exit
// status 1, and 6 as signal 6.
std::string Describe(int status) {
    if (status == -1) {
        return "not run: no process could be started for it";
    }
    if (WIFSIGNALED(status)) {
        return "not run to its end: its process ended by signal " +
               std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
    }
    return "not run to its end: its process ended with status " +
           std::to_string(WEXITSTATUS(status));
}

// Carries a row out of its job and also prints it with --json, so a key renamed here must be
// renamed in RowFromJson. A failed row gets null figures, which keeps the zeros of an unfilled
// TableRow from passing for measurements.
Json::Value RowJson(const TableRow& row, int frames) {
    Json::Value value(Json::objectValue);
    value["scene"] = row.name;
    value["row"] = row.row;
    value["frames"] = frames;
    if (row.ok) {
        value["bodies"] = row.bodies;
        Json::Value& timings = value["timings"];
        timings["frameMs"] = row.frameMs;
        timings["stepMs"] = row.stepMs;
        timings["emptyFrameMs"] = row.emptyFrameMs;
        timings["frameOverEmptyPlusStep"] = row.overhead;
    } else {
        value["bodies"] = Json::nullValue;
        value["timings"] = Json::nullValue;
    }
    value["status"] = row.ok ? "ok" : "failed";
    value["failure"] = row.ok ? Json::Value(Json::nullValue) : Json::Value(row.failure);
    return value;
}

// Number and name come from the catalogue, not from the text, so a row whose text cannot be read
// still appears under its scene, as a failed one.
TableRow RowFromJson(const std::string& text, const TestEntry* entries, int row) {
    TableRow parsed;
    parsed.row = row;
    parsed.name = entries[row].name;
    Json::Value value;
    if (!ParseLine(text, &value)) {
        parsed.failure = "not run: its result could not be read";
        return parsed;
    }
    parsed.ok = value["status"].asString() == "ok";
    parsed.failure = value["failure"].isString() ? value["failure"].asString() : "";
    if (parsed.ok) {
        const Json::Value& timings = value["timings"];
        parsed.bodies = value["bodies"].asInt();
        parsed.frameMs = timings["frameMs"].asDouble();
        parsed.stepMs = timings["stepMs"].asDouble();
        parsed.emptyFrameMs = timings["emptyFrameMs"].asDouble();
        parsed.overhead = timings["frameOverEmptyPlusStep"].asDouble();
    }
    return parsed;
}

// A failure never leaves a row's text empty.
TableRow LostRow(const TestEntry* entries, int row, int status) {
    TableRow lost;
    lost.row = row;
    lost.name = entries[row].name;
    lost.failure = Describe(status);
    return lost;
}

// For rows up to 999 the text starts at the 31st character: five for the number, 24 for the name,
// one space. A name of 5 letters gets 19 spaces of filling; one longer than 24 is kept whole and
// pushes the text to the right.
std::string RowLine(int row, const std::string& name, const std::string& text) {
    char start[64];
    std::snprintf(start, sizeof start, "%3d  ", row);
    std::string line = start + name;
    if (name.size() < 24) {
        line += std::string(24 - name.size(), ' ');
    }
    return line + " " + text + "\n";
}

}  // namespace

int RunAllSweep(const TestEntry* entries, const Options& options, unsigned timeLimit,
                const SweepOutput& output) {
    const SpreadOptions& spread = options.spread;
    // Jobs are numbered by their place in this list, not by catalogue row: if the shard holds rows
    // 1, 4 and 7, job 1 is row 4.
    std::vector<int> rows;
    for (int row = 0; row < CountTestEntries(entries); ++row) {
        if (InShard(row, spread.shard)) {
            rows.push_back(row);
        }
    }
    std::string error;
    RecordDirectory record;
    if (!record.Open(spread, &error)) {
        output.note("scene_runner: " + error + "\n");
        return 1;
    }
    RunAdditionMaker addition;
    if (!record.Path().empty()) {
        const std::string directory = record.Path();
        const std::vector<int> at = spread.atFrames;
        addition = [directory, at]() {
            // Each call of the maker gets a recorder of its own. Both lambdas share it, because
            // Write has to act on the recorder that was attached, and the shared pointer keeps it
            // alive after the maker has returned.
            auto recorder = std::make_shared<WorldRecorder>(directory, at);
            return RunAddition{[recorder](RunRequest* request, std::string* why) {
                                   return recorder->Attach(request, why);
                               },
                               [recorder](std::string* why) { return recorder->Write(why); }};
        };
    }

    std::vector<TableRow> table;
    std::vector<std::string> comparisons;
    int failures = 0;
    int differences = 0;
    RunJobs(
        static_cast<int>(rows.size()), JobsFor(spread, false),
        [&](int index) {
            // The returned text is the job's whole result; no tally is changed here, as the run
            // may take place in another process.
            return OneLine(RowJson(RunSceneRow(entries, rows[index], options.frames,
                                               options.settings, timeLimit, addition),
                                   options.frames));
        },
        [&](int index, const std::string& text) {
            const TableRow row = RowFromJson(text, entries, rows[index]);
            failures += row.ok ? 0 : 1;
            Json::Value line = RowJson(row, options.frames);
            if (!spread.compareDir.empty()) {
                // Failed rows are compared too, so one scene can count both as a failure and as a
                // difference.
                const Comparison comparison =
                    CompareRecords(spread.compareDir, record.Path(), row.name);
                differences += comparison.same ? 0 : 1;
                comparisons.push_back(RowLine(row.row, row.name, comparison.text));
                Json::Value& compared = line["compare"];
                compared["same"] = comparison.same;
                // Null says that there is no such frame. The displacement below depends on the
                // body index instead of its own value, so a displacement of 0 for a known body is
                // still given as a number.
                compared["frame"] =
                    comparison.frame > 0 ? Json::Value(comparison.frame) : Json::Value();
                compared["displacement"] =
                    comparison.body >= 0 ? Json::Value(comparison.displacement) : Json::Value();
                compared["text"] = comparison.text;
            }
            if (spread.json) {
                output.print(OneLine(line) + "\n");
            }
            table.push_back(row);
        },
        [&](int index, int status) {
            // Gives a lost job a failed row in the same JSON form, so that RowFromJson can read it
            // like a finished one.
            return OneLine(RowJson(LostRow(entries, rows[index], status), options.frames));
        });

    std::string summary = std::to_string(rows.size()) + " scenes, " +
                          std::to_string(options.frames) + " frames each, " +
                          std::to_string(failures) + " failed";
    if (spread.sharded) {
        summary += " (part " + std::to_string(spread.shard.part) + " of " +
                   std::to_string(spread.shard.count) + ")";
    }
    summary += "\n";
    std::string compareSummary;
    if (!spread.compareDir.empty()) {
        compareSummary = "compared with " + spread.compareDir + ": " + std::to_string(differences) +
                         " of " + std::to_string(rows.size()) + " scenes differ\n";
    }
    // With --json the summary stays off standard output, which then holds one JSON object a line.
    if (spread.json) {
        output.note(summary + compareSummary);
    } else {
        output.print(options.markdown ? FormatMarkdownTable(table) + "\n" : FormatTable(table));
        output.print(summary);
        if (!spread.compareDir.empty()) {
            std::string block = compareSummary;
            for (const std::string& line : comparisons) {
                block += line;
            }
            output.print(block);
        }
    }
    return failures == 0 && differences == 0 ? 0 : 1;
}

int RunSoakSweep(const TestEntry* entries, int first, int last, const Options& options,
                 unsigned timeLimit, const SweepOutput& output) {
    const SpreadOptions& spread = options.spread;
    const uint32_t firstSeed = options.soakSeed;
    // Widened before the subtraction, as the whole 32-bit range has 4294967296 seeds, one more
    // than uint32_t can hold. Both ends count: seeds 5 to 7 make 3.
    const unsigned long long seeds =
        static_cast<unsigned long long>(spread.lastSoakSeed) - firstSeed + 1;
    const unsigned long long runs = seeds * static_cast<unsigned long long>(last - first + 1);
    // Tested before sharding, so a small part of too large a sweep is refused too. The bound also
    // keeps the casts of i to int below in range.
    if (runs > k_maxRuns) {
        output.note("scene_runner: " + std::to_string(runs) +
                    " runs of scenes and seeds: more than " + std::to_string(k_maxRuns) +
                    " at once\n");
        return 1;
    }
    struct Pair {
        int row;
        uint32_t seed;
    };
    std::vector<Pair> pairs;
    // The seeds of a row all come before the next row. With first 3 and seeds 5 to 7, run 4 is row
    // 3 + 4 / 3 = 4 with seed 5 + 4 % 3 = 6.
    for (unsigned long long i = 0; i < runs; ++i) {
        if (InShard(static_cast<int>(i), spread.shard)) {
            pairs.push_back(Pair{first + static_cast<int>(i / seeds),
                                 static_cast<uint32_t>(firstSeed + i % seeds)});
        }
    }
    const bool severalSeeds = seeds > 1;
    int failures = 0;
    RunJobs(
        static_cast<int>(pairs.size()), JobsFor(spread, true),
        [&](int index) {
            std::string failure;
            const bool passed = SoakScene(entries, pairs[index].row, options.frames,
                                          pairs[index].seed, timeLimit, &failure);
            // Empty text means passed, so the prefix keeps a failure apart from that even when its
            // reason is empty.
            return passed ? std::string() : "failed:" + failure;
        },
        [&](int index, const std::string& text) {
            const Pair& pair = pairs[index];
            const bool passed = text.empty();
            // Cuts at the first colon, the one of the prefix, so a reason keeps its own colons:
            // "failed:a: b" gives "a: b".
            const std::string failure = passed ? "" : text.substr(text.find(':') + 1);
            failures += passed ? 0 : 1;
            const std::string name = entries[pair.row].name;
            if (spread.json) {
                Json::Value line(Json::objectValue);
                line["scene"] = name;
                line["row"] = pair.row;
                line["seed"] = pair.seed;
                line["frames"] = options.frames;
                line["status"] = passed ? "passed" : "failed";
                line["failure"] = passed ? Json::Value() : Json::Value(failure);
                output.print(OneLine(line) + "\n");
            } else {
                const std::string result = passed ? "passed" : failure;
                output.print(RowLine(
                    pair.row, name,
                    severalSeeds ? "seed " + std::to_string(pair.seed) + "  " + result : result));
            }
        },
        [&](int, int status) { return "failed:" + Describe(status); });

    std::string summary = severalSeeds
                              ? "soak with seeds " + std::to_string(firstSeed) + "-" +
                                    std::to_string(spread.lastSoakSeed) + ": " +
                                    std::to_string(pairs.size()) + " runs of a scene with a seed, "
                              : "soak with seed " + std::to_string(firstSeed) + ": " +
                                    std::to_string(pairs.size()) + " scenes, ";
    summary +=
        std::to_string(options.frames) + " frames each, " + std::to_string(failures) + " failed";
    if (spread.sharded) {
        summary += " (part " + std::to_string(spread.shard.part) + " of " +
                   std::to_string(spread.shard.count) + ")";
    }
    summary += "\n";
    if (spread.json) {
        output.note(summary);
    } else {
        output.print(summary);
    }
    return failures == 0 ? 0 : 1;
}

// Returns before any record is read when no comparison was asked for, so RunOne can call this
// without a check of its own.
int ReportComparison(const std::string& compareDir, const std::string& current,
                     const std::string& sceneName, const SweepOutput& output) {
    if (compareDir.empty()) {
        return 0;
    }
    const Comparison comparison = CompareRecords(compareDir, current, sceneName);
    output.print("compared with " + compareDir + ": " + comparison.text + "\n");
    return comparison.same ? 0 : 1;
}

}  // namespace runner
