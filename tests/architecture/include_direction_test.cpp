// The modules depend on each other in one direction only (docs/architecture.md draws the
// graph): this test reads every #include of the tree and names each one that points the
// wrong way. A test file belongs to the module whose folder it sits in under tests/, so it may
// include what that module may, the module itself, and the tests' own helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// What each module may include besides itself. Box2D and the system's headers are outside
// the tree and not checked.
const std::map<std::string, std::set<std::string>> k_mayInclude = {
    {"physics", {}},
    {"serialization", {"physics"}},
    {"render", {"physics"}},
    {"framework", {"physics", "render"}},
    {"session", {"framework"}},  // the settings table alone: no physics, no window
    {"scenes", {"framework", "physics", "render"}},
    {"app", {"framework", "physics", "render", "scenes", "serialization", "session"}},
    {"tools", {"app", "framework", "physics", "render", "scenes", "serialization", "session"}},
    {"bench", {"app", "framework", "physics", "render", "scenes", "serialization", "session"}},
    // The tests' GL context and reference drawing.
    {"support", {"framework", "physics", "render"}},
    {"architecture", {}},
    {"package", {}},
};

// Where a module may reach only some headers of a module below it: the session links the
// settings table alone, so the rest of framework/ (the scene base, with physics and drawing
// behind it) is out of its reach, and a recorder or a delivery that wanted a scene would have
// to ask the shell for it through session/RunHost.h.
const std::map<std::string, std::map<std::string, std::set<std::string>>> k_onlyHeaders = {
    {"session", {{"framework", {"framework/Settings.h", "framework/SettingsTable.h"}}}},
};

const char* const k_scannedDirectories[] = {"app",    "bench",  "framework",     "physics",
                                            "render", "scenes", "serialization", "session",
                                            "tools",  "tests"};
const char* const k_sourceExtensions[] = {".h", ".hpp", ".cpp", ".cc", ".cxx", ".inl"};

struct WrongInclude {
    int line;
    std::string target;  // the module included
};

// The module a file of the tree belongs to: its top folder, or for tests/M/... module M.
std::string ModuleOf(const std::string& relativePath) {
    const size_t slash = relativePath.find('/');
    if (slash == std::string::npos) {
        return std::string();
    }
    const std::string top = relativePath.substr(0, slash);
    if (top != "tests") {
        return top;
    }
    const size_t next = relativePath.find('/', slash + 1);
    return next == std::string::npos ? std::string("tests")
                                     : relativePath.substr(slash + 1, next - slash - 1);
}

bool IsTestFile(const std::string& relativePath) {
    return relativePath.rfind("tests/", 0) == 0;
}

// The includes of `source` (a file of `relativePath`) that point the wrong way. Only an
// include at the start of a line counts: one inside a // comment does not.
std::vector<WrongInclude> FindWrongIncludes(const std::string& relativePath,
                                            const std::string& source) {
    static const std::regex include(R"re(^\s*#\s*include\s*"(([A-Za-z_]+)/[^"]*)")re");
    const std::string module = ModuleOf(relativePath);
    const auto allowed = k_mayInclude.find(module);
    std::vector<WrongInclude> wrong;
    std::istringstream lines(source);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        std::smatch match;
        if (!std::regex_search(line, match, include)) {
            continue;
        }
        const std::string header = match[1];
        const std::string target = match[2];
        bool fine = target == module || (target == "tests" && IsTestFile(relativePath)) ||
                    (allowed != k_mayInclude.end() && allowed->second.count(target) > 0);
        const auto narrowed = k_onlyHeaders.find(module);
        if (fine && target != module && narrowed != k_onlyHeaders.end()) {
            const auto headers = narrowed->second.find(target);
            fine = headers == narrowed->second.end() || headers->second.count(header) > 0;
        }
        if (!fine) {
            wrong.push_back({number, target});
        }
    }
    return wrong;
}

TEST(IncludeRules, NameTheLineOfAnIncludeAgainstTheDirection) {
    const struct {
        const char* path;
        const char* source;
        std::vector<int> wrongLines;
    } cases[] = {
        {"app/Recorder.h",
         "#include \"session/Script.h\"\n#include \"tools/runner/Script.h\"\n",
         {2}},
        {"scenes/stacking/Box.cpp", "  #  include \"app/Shell.h\"\n", {1}},
        {"session/Script.cpp", "// #include \"app/Shell.h\" once\n#include <string>\n", {}},
        {"tools/runner/Run.cpp", "#include \"app/Shell.h\"\n#include \"tools/runner/Run.h\"\n", {}},
        {"render/Draw.cpp", "#include \"framework/Test.h\"\n", {1}},
        {"tests/session/a_test.cpp",
         "#include \"session/Script.h\"\n#include \"app/Shell.h\"\n",
         {2}},
        {"tests/tools/b_test.cpp",
         "#include \"tests/support/gl_context.h\"\n"
         "#include \"tools/runner/SceneRun.h\"\n#include \"app/Shell.h\"\n",
         {}},
        {"app/main.cpp", "#include \"tests/support/gl_context.h\"\n", {1}},
        // The session reaches the settings table and nothing else of framework/.
        {"session/InputRecorder.cpp",
         "#include \"framework/SettingsTable.h\"\n#include \"framework/Test.h\"\n"
         "#include \"framework/Random.h\"\n#include \"session/Script.h\"\n",
         {2, 3}},
        {"tests/session/delivery_test.cpp", "#include \"framework/Settings.h\"\n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::vector<int> lines;
        for (const WrongInclude& wrong : FindWrongIncludes(c.path, c.source)) {
            lines.push_back(wrong.line);
        }
        EXPECT_EQ(lines, c.wrongLines);
    }
}

bool IsSourceFile(const fs::path& path) {
    const std::string extension = path.extension().string();
    return std::any_of(std::begin(k_sourceExtensions), std::end(k_sourceExtensions),
                       [&](const char* e) { return extension == e; });
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(SourceTree, IncludesFollowTheDirectionOfTheModules) {
    const fs::path root(SCENELAB_SOURCE_DIR);
    std::ostringstream report;
    int wrongCount = 0;
    int filesScanned = 0;
    for (const char* directory : k_scannedDirectories) {
        const fs::path top = root / directory;
        ASSERT_TRUE(fs::is_directory(top)) << top;
        for (const auto& entry : fs::recursive_directory_iterator(top)) {
            if (!entry.is_regular_file() || !IsSourceFile(entry.path())) {
                continue;
            }
            const std::string relative = fs::relative(entry.path(), root).generic_string();
            const std::string module = ModuleOf(relative);
            EXPECT_TRUE(k_mayInclude.count(module) > 0 || module == "tests")
                << relative << ": module " << module << " is not in the table";
            ++filesScanned;
            for (const WrongInclude& wrong : FindWrongIncludes(relative, ReadFile(entry.path()))) {
                report << relative << ":" << wrong.line << ": " << module << " includes "
                       << wrong.target << "/\n";
                ++wrongCount;
            }
        }
    }
    EXPECT_GT(filesScanned, 0);
    EXPECT_EQ(wrongCount, 0) << "includes against the direction of the modules:\n" << report.str();
}

}  // namespace
