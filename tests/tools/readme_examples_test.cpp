// The scene_runner examples of the tree's READMEs, run as printed: each ```sh block that
// calls the runner runs in a scratch directory and must succeed, and the lines of an
// output block shown right after it (but those with "...") must appear in what it printed.
// An --all example names no scene and its run is what AllModePrintsOneRowPerScene does, so
// it is only parsed, which keeps the suite from benchmarking every scene once per README.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "session/EventTable.h"
#include "tests/support/child_process.h"
#include "tools/runner/CommandLine.h"

namespace {

using namespace std::chrono_literals;

struct Example {
    std::string file;  // relative to the source tree
    int line = 0;      // of the opening fence
    std::string script;
    std::vector<std::string> expectedLines;
};

std::string ReadWhole(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    std::string line;
    while (std::getline(stream, line)) {
        lines.push_back(line);
    }
    return lines;
}

// The lines of a file with the indentation of list items taken off, so that fenced blocks
// inside a list read like the others.
std::vector<std::string> Unindented(const std::vector<std::string>& lines) {
    std::vector<std::string> result;
    size_t indent = 0;
    for (const std::string& line : lines) {
        const size_t first = line.find_first_not_of(' ');
        if (first != std::string::npos && line.compare(first, 3, "```") == 0) {
            indent = first;  // a fence sets the indentation of its block
        }
        result.push_back(
            line.substr(std::min(indent, first == std::string::npos ? line.size() : first)));
    }
    return result;
}

std::vector<Example> ExamplesIn(const std::string& file) {
    const std::vector<std::string> lines =
        Unindented(Lines(ReadWhole(SCENELAB_SOURCE_DIR "/" + file)));
    std::vector<Example> examples;
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i] != "```sh") {
            continue;
        }
        Example example{file, int(i + 1), "", {}};
        size_t end = i + 1;
        for (; end < lines.size() && lines[end] != "```"; ++end) {
            example.script += lines[end] + "\n";
        }
        // An output block right after the command shows what it prints.
        size_t next = end + 1;
        while (next < lines.size() && lines[next].empty()) {
            ++next;
        }
        if (next < lines.size() && lines[next] == "```") {
            for (++next; next < lines.size() && lines[next] != "```"; ++next) {
                if (lines[next].find("...") == std::string::npos) {
                    example.expectedLines.push_back(lines[next]);
                }
            }
        }
        if (example.script.find("scene_runner") != std::string::npos) {
            examples.push_back(example);
        }
        i = end;
    }
    return examples;
}

// Every README.md of the source tree, build and hidden directories left out.
std::vector<std::string> Readmes() {
    namespace fs = std::filesystem;
    const fs::path root = SCENELAB_SOURCE_DIR;
    std::vector<std::string> readmes;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::end(it); ++it) {
        const std::string name = it->path().filename().string();
        if (it->is_directory() && (name.rfind("build", 0) == 0 || name.rfind(".", 0) == 0)) {
            it.disable_recursion_pending();
        } else if (name == "README.md") {
            readmes.push_back(fs::relative(it->path(), root).string());
        }
    }
    std::sort(readmes.begin(), readmes.end());
    return readmes;
}

std::vector<Example> AllExamples() {
    std::vector<Example> examples;
    for (const std::string& readme : Readmes()) {
        for (const Example& example : ExamplesIn(readme)) {
            examples.push_back(example);
        }
    }
    return examples;
}

// The script with the runner at its built place and without the virtual display wrapper,
// since the suite runs under a display already.
std::string Runnable(std::string script) {
    for (const std::string wrapper :
         {"xvfb-run -a -s \"-screen 0 1280x1024x24\" ", "xvfb-run -a "}) {
        for (size_t at = script.find(wrapper); at != std::string::npos; at = script.find(wrapper)) {
            script.erase(at, wrapper.size());
        }
    }
    const std::string runner = "build/tools/scene_runner";
    const std::string built = SCENE_RUNNER_PATH;
    for (size_t at = script.find(runner); at != std::string::npos;
         at = script.find(runner, at + built.size())) {
        script.replace(at, runner.size(), built);
    }
    return script;
}

// Words of a one-line command: blanks separate them, double quotes group them.
std::vector<std::string> Words(const std::string& command) {
    std::vector<std::string> words;
    std::string word;
    bool quoted = false;
    bool inWord = false;
    for (char c : command) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if (!quoted && (c == ' ' || c == '\n' || c == '\\')) {
            if (inWord) {
                words.push_back(word);
            }
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) {
        words.push_back(word);
    }
    return words;
}

void PrintTo(const Example& example, std::ostream* os) {
    *os << example.file << ":" << example.line;
}

class ReadmeExample : public ::testing::TestWithParam<Example> {};

TEST_P(ReadmeExample, RunsAsPrinted) {
    const Example& example = GetParam();
    const std::string script = Runnable(example.script);
    if (script.find(" --all") != std::string::npos) {
        std::vector<std::string> words = Words(script);
        ASSERT_FALSE(words.empty());
        std::vector<const char*> argv;
        for (const std::string& word : words) {
            argv.push_back(word.c_str());
        }
        runner::Options options;
        std::string error;
        EXPECT_TRUE(runner::ParseCommandLine(int(argv.size()), argv.data(), &options, &error))
            << script << error;
        EXPECT_TRUE(options.all) << script;
        return;
    }

    char pattern[] = "/tmp/readme_example_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string directory = pattern;
    std::ofstream(directory + "/example.sh") << script;
    // The leak check at a sanitized runner's exit can crash scanning the GL driver's memory;
    // scene_run_test checks the run's own memory in-process.
    testsupport::ProcessOptions options(
        {"-e", "example.sh"},
        testsupport::IsolatedEnvironment(directory + "/sandbox",
                                         {testsupport::AsanOptionsWithoutLeakCheck()}));
    options.workingDirectory = directory;
    options.stdoutPath = directory + "/output.txt";
    options.stderrPath = options.stdoutPath;
    const testsupport::RunResult run = testsupport::RunToEnd("/bin/bash", options, 120s);
    const std::string output = ReadWhole(directory + "/output.txt");
    EXPECT_TRUE(run.ExitedWith(0)) << script << run.Describe();
    for (const std::string& line : example.expectedLines) {
        EXPECT_NE(output.find(line + "\n"), std::string::npos) << line << " in\n" << output;
    }
    ASSERT_EQ(std::system(("rm -rf '" + directory + "'").c_str()), 0);
}

std::string ExampleName(const ::testing::TestParamInfo<Example>& info) {
    std::string name;
    for (char c : info.param.file + "_line" + std::to_string(info.param.line)) {
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Readmes, ReadmeExample, ::testing::ValuesIn(AllExamples()), ExampleName);

// The runner's README has a row of its table of script events for every event the parser
// takes, at the frames it may stand at, as --help lists them.
TEST(ReadmeEvents, TheRunnersTableHasARowForEveryScriptEvent) {
    const std::string readme = ReadWhole(SCENELAB_SOURCE_DIR "/tools/README.md");
    ASSERT_FALSE(readme.empty());
    for (size_t i = 0; i < session::k_eventFormCount; ++i) {
        const session::EventForm& form = session::k_eventForms[i];
        const std::string frame = form.frames == session::EventFrames::Head ? "0 " : "F ";
        const std::string row = "`" + frame + form.word;
        const size_t at = readme.find("\n| " + row);
        const size_t within = readme.find(", " + row);  // a row of two events
        EXPECT_TRUE(at != std::string::npos || within != std::string::npos) << row;
    }
}

}  // namespace
