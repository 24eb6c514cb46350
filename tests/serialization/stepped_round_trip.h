// What the program writes, it reads back whole: a world read from a document, stepped as far
// as the step guard lets it, written and read again, skips nothing and writes the same
// document. Shared by the suite and the fuzz target, so it needs no test framework.
#pragma once

#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "document_compare.h"
#include "physics/physics.h"
#include "serialization/Veldrin.h"

namespace stepped_round_trip {

struct Outcome {
    bool read = false;    // the first read gave a world
    int steps = 0;        // the steps it took before the guard stopped it, or all of them
    std::string failure;  // empty, or what the second read skipped or what differs
};

// The reader's lines of a read of `text`, and the world.
inline std::unique_ptr<b2World> ReadQuietly(const std::string& text, std::string* printed) {
    std::ostringstream captured;
    std::streambuf* standardOutput = std::cout.rdbuf(captured.rdbuf());
    Veldrin veldrin(true);
    std::unique_ptr<b2World> world(veldrin.readFromString(text));
    std::cout.rdbuf(standardOutput);
    *printed = captured.str();
    return world;
}

// The first line of `printed` that says an object was skipped or a value ignored.
inline std::string FirstSkipLine(const std::string& printed) {
    std::istringstream lines(printed);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("Skipped", 0) == 0 || line.rfind("Ignored", 0) == 0) {
            return line;
        }
    }
    return std::string();
}

// Reads `text`, steps the world up to `steps` times at 60 Hz through physics::StepWorld,
// writes it, and reads and writes that document again.
inline Outcome Check(const std::string& text, int steps) {
    Outcome outcome;
    std::string printed;
    std::unique_ptr<b2World> first = ReadQuietly(text, &printed);
    if (first == nullptr) {
        return outcome;
    }
    outcome.read = true;
    while (outcome.steps < steps && physics::StepWorld(first.get(), 1.0f / 60.0f, 8, 3)) {
        ++outcome.steps;
    }
    Veldrin writer(true);
    const std::string written = writer.writeToString(first.get());

    std::unique_ptr<b2World> second = ReadQuietly(written, &printed);
    if (second == nullptr) {
        outcome.failure = "the written document gives no world: " + printed;
        return outcome;
    }
    outcome.failure = FirstSkipLine(printed);
    if (!outcome.failure.empty()) {
        return outcome;
    }
    // The writer lists bodies and joints newest first, so a world read from a document
    // writes them in the reverse order; read and written once more, they stand in the order
    // of the first document again.
    std::unique_ptr<b2World> third = ReadQuietly(writer.writeToString(second.get()), &printed);
    const std::string rewritten = writer.writeToString(third.get());
    Json::Value before;
    Json::Value after;
    Json::Reader parser;
    if (!parser.parse(written, before) || !parser.parse(rewritten, after)) {
        outcome.failure = "a written document does not parse";
        return outcome;
    }
    std::string where;
    if (!document_compare::NearlyEqual(before, after, where)) {
        outcome.failure = "the documents differ at " + where;
    }
    return outcome;
}

}  // namespace stepped_round_trip
