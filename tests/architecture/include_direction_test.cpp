// The modules depend on each other in one direction only (docs/architecture.md draws the
// graph): this test reads every #include of the tree and names each one that points the
// wrong way. A test file belongs to the module whose folder it sits in under tests/, so it may
// include what that module may, the module itself, the tests' own helpers and the sample
// worlds. An include is judged by the file it names: one without a folder, or with "../", is
// read relative to the including file's folder first, as the compiler reads it, and one that
// names no file of the tree is wrong (it was found through an include directory).
//
// Within a module, two units (a .h/.cpp pair of one stem in one folder) must not depend on each
// other: neither include each other's headers, nor reach each other through a forward
// declaration of the other's class. And a forward declaration says class or struct as the
// definition does.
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
    {"bench",
     {"app", "framework", "physics", "render", "scenes", "serialization", "session", "worlds"}},
    // Sample worlds for the tests and the benchmarks.
    {"worlds", {"physics"}},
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

// Besides what their module may include, every test may include these.
const std::set<std::string> k_testsMayAlsoInclude = {"tests", "worlds"};

const char* const k_scannedDirectories[] = {"app",    "bench",  "framework",     "physics",
                                            "render", "scenes", "serialization", "session",
                                            "tools",  "tests",  "worlds"};
const char* const k_sourceExtensions[] = {".h", ".hpp", ".cpp", ".cc", ".cxx", ".inl"};

// The tree's source files by path relative to its root, with their text.
using Tree = std::map<std::string, std::string>;

struct WrongInclude {
    int line;
    std::string target;  // the module included, or the include itself when it names no file
};

std::string TopFolder(const std::string& relativePath) {
    const size_t slash = relativePath.find('/');
    return slash == std::string::npos ? std::string() : relativePath.substr(0, slash);
}

// The module a file of the tree belongs to: its top folder, or for tests/M/... module M.
std::string ModuleOf(const std::string& relativePath) {
    const std::string top = TopFolder(relativePath);
    if (top != "tests") {
        return top;
    }
    const size_t slash = relativePath.find('/');
    const size_t next = relativePath.find('/', slash + 1);
    return next == std::string::npos ? std::string("tests")
                                     : relativePath.substr(slash + 1, next - slash - 1);
}

bool IsTestFile(const std::string& relativePath) {
    return relativePath.rfind("tests/", 0) == 0;
}

// The file of `tree` that `#include "name"` in `includer` reads: the one beside the includer
// first, then the one under the root; empty when neither is in the tree.
std::string ResolveInclude(const std::string& includer, const std::string& name, const Tree& tree) {
    const fs::path beside = (fs::path(includer).parent_path() / name).lexically_normal();
    if (tree.count(beside.generic_string()) > 0) {
        return beside.generic_string();
    }
    const std::string fromRoot = fs::path(name).lexically_normal().generic_string();
    return tree.count(fromRoot) > 0 ? fromRoot : std::string();
}

struct Include {
    int line;
    std::string written;   // as the source writes it
    std::string resolved;  // the file of the tree it reads, or empty
};

// The quoted includes of `source`. Only an include at the start of a line counts: one inside
// a // comment does not.
std::vector<Include> ReadIncludes(const std::string& relativePath, const std::string& source,
                                  const Tree& tree) {
    static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<Include> includes;
    std::istringstream lines(source);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        std::smatch match;
        if (std::regex_search(line, match, include)) {
            includes.push_back({number, match[1], ResolveInclude(relativePath, match[1], tree)});
        }
    }
    return includes;
}

// The includes of `source` (the text of the file at `relativePath`) that point the wrong way.
// An include is judged by the file it reads; one that reads no file of `tree` but names a
// folder is judged by that folder, and one without a folder is wrong.
std::vector<WrongInclude> FindWrongIncludes(const std::string& relativePath,
                                            const std::string& source, const Tree& tree) {
    const std::string module = ModuleOf(relativePath);
    const auto allowed = k_mayInclude.find(module);
    std::vector<WrongInclude> wrong;
    for (const Include& include : ReadIncludes(relativePath, source, tree)) {
        const std::string header =
            include.resolved.empty() ? fs::path(include.written).lexically_normal().generic_string()
                                     : include.resolved;
        const std::string top = TopFolder(header);
        if (top.empty() || top == "..") {
            wrong.push_back({include.line, include.written});
            continue;
        }
        const std::string target = top == "tests" ? top : ModuleOf(header);
        bool fine = target == module ||
                    (IsTestFile(relativePath) && k_testsMayAlsoInclude.count(target) > 0) ||
                    (allowed != k_mayInclude.end() && allowed->second.count(target) > 0);
        const auto narrowed = k_onlyHeaders.find(module);
        if (fine && target != module && narrowed != k_onlyHeaders.end()) {
            const auto headers = narrowed->second.find(target);
            fine = headers == narrowed->second.end() || headers->second.count(header) > 0;
        }
        if (!fine) {
            wrong.push_back({include.line, target});
        }
    }
    return wrong;
}

// A unit: the files of one stem in one folder ("app/Shell" for app/Shell.h and app/Shell.cpp).
std::string UnitOf(const std::string& relativePath) {
    const fs::path path(relativePath);
    return (path.parent_path() / path.stem()).generic_string();
}

bool IsHeader(const std::string& relativePath) {
    const std::string extension = fs::path(relativePath).extension().string();
    return extension == ".h" || extension == ".hpp";
}

struct ClassMention {
    int line;
    std::string keyword;  // "class" or "struct"
    std::string name;
};

// The classes and structs that `source` defines (a head with its opening brace on the line)
// and those it declares ahead ("class X;").
void ReadClasses(const std::string& source, std::vector<ClassMention>* defined,
                 std::vector<ClassMention>* declared) {
    static const std::regex definition(
        R"re(^\s*(?:template\s*<.*>\s*)?(class|struct)\s+([A-Za-z_]\w*)\s*(?:final\s*)?(?::[^;{]*)?\{)re");
    static const std::regex declaration(R"re(^\s*(class|struct)\s+([A-Za-z_]\w*)\s*;)re");
    std::istringstream lines(source);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        std::smatch match;
        if (defined != nullptr && std::regex_search(line, match, definition)) {
            defined->push_back({number, match[1], match[2]});
        } else if (declared != nullptr && std::regex_search(line, match, declaration)) {
            declared->push_back({number, match[1], match[2]});
        }
    }
}

struct Definition {
    std::string header;
    std::string keyword;
};

// Every class and struct the headers of `tree` define, by name.
std::multimap<std::string, Definition> DefinitionsOf(const Tree& tree) {
    std::multimap<std::string, Definition> definitions;
    for (const auto& [path, text] : tree) {
        if (!IsHeader(path)) {
            continue;
        }
        std::vector<ClassMention> defined;
        ReadClasses(text, &defined, nullptr);
        for (const ClassMention& mention : defined) {
            definitions.insert({mention.name, {path, mention.keyword}});
        }
    }
    return definitions;
}

// Units that depend on each other, each line naming the pair and one way each depends on the
// other ("a/A <-> a/B: a/A.cpp:3 includes a/B.h; a/B.h:5 declares class A of a/A.h").
std::vector<std::string> FindUnitLoops(const Tree& tree) {
    const auto definitions = DefinitionsOf(tree);
    // For each ordered pair of units, the first way the first reaches the second.
    std::map<std::pair<std::string, std::string>, std::string> reaches;
    for (const auto& [path, text] : tree) {
        const std::string unit = UnitOf(path);
        for (const Include& include : ReadIncludes(path, text, tree)) {
            const std::string other = UnitOf(include.resolved);
            if (!include.resolved.empty() && IsHeader(include.resolved) && other != unit) {
                reaches.insert(
                    {{unit, other},
                     path + ":" + std::to_string(include.line) + " includes " + include.resolved});
            }
        }
        std::vector<ClassMention> declared;
        ReadClasses(text, nullptr, &declared);
        for (const ClassMention& mention : declared) {
            const auto range = definitions.equal_range(mention.name);
            for (auto it = range.first; it != range.second; ++it) {
                const std::string other = UnitOf(it->second.header);
                if (other != unit) {
                    reaches.insert({{unit, other},
                                    path + ":" + std::to_string(mention.line) + " declares " +
                                        mention.keyword + " " + mention.name + " of " +
                                        it->second.header});
                }
            }
        }
    }
    std::vector<std::string> loops;
    for (const auto& [pair, how] : reaches) {
        if (pair.first >= pair.second) {
            continue;
        }
        const auto back = reaches.find({pair.second, pair.first});
        if (back != reaches.end()) {
            loops.push_back(pair.first + " <-> " + pair.second + ": " + how + "; " + back->second);
        }
    }
    return loops;
}

// Forward declarations whose keyword is not the definition's ("struct X;" for a class X),
// each line naming the declaration and the definition.
std::vector<std::string> FindMismatchedDeclarations(const Tree& tree) {
    const auto definitions = DefinitionsOf(tree);
    std::vector<std::string> mismatched;
    for (const auto& [path, text] : tree) {
        std::vector<ClassMention> declared;
        ReadClasses(text, nullptr, &declared);
        for (const ClassMention& mention : declared) {
            const auto range = definitions.equal_range(mention.name);
            for (auto it = range.first; it != range.second; ++it) {
                if (it->second.keyword != mention.keyword) {
                    mismatched.push_back(path + ":" + std::to_string(mention.line) + ": " +
                                         mention.keyword + " " + mention.name + "; but " +
                                         it->second.header + " defines " + it->second.keyword +
                                         " " + mention.name);
                }
            }
        }
    }
    return mismatched;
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
        // Without a folder, or going up: read beside the includer, judged by what it reads.
        {"scenes/stacking/Box.cpp", "#include \"Helper.h\"\n#include \"../../app/Shell.h\"\n", {2}},
        {"session/Script.cpp", "#include \"../app/Shell.h\"\n", {1}},
        {"tests/serialization/fuzz/f.cpp", "#include \"../document_compare.h\"\n", {}},
        {"render/Draw.cpp", "#include \"Shell.h\"\n", {1}},  // app/Shell.h is not beside it
        // Naming no file of the tree, it came through an include directory.
        {"bench/serializer_bench.cpp", "#include \"sample_worlds.h\"\n", {1}},
        {"tests/serialization/a_test.cpp",
         "#include \"worlds/sample_worlds.h\"\n#include \"tests/support/bodies.h\"\n",
         {}},
        {"bench/serializer_bench.cpp", "#include \"worlds/sample_worlds.h\"\n", {}},
        {"serialization/Veldrin.cpp", "#include \"worlds/sample_worlds.h\"\n", {1}},
    };
    const Tree tree = {{"scenes/stacking/Helper.h", ""},
                       {"app/Shell.h", ""},
                       {"tests/serialization/document_compare.h", ""},
                       {"tests/support/bodies.h", ""},
                       {"worlds/sample_worlds.h", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::vector<int> lines;
        for (const WrongInclude& wrong : FindWrongIncludes(c.path, c.source, tree)) {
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

TEST(UnitLoops, TwoUnitsThatReachEachOtherAreALoop) {
    const struct {
        const char* what;
        Tree tree;
        std::vector<std::string> loops;
    } cases[] = {
        {"each includes the other's header",
         {{"a/A.h", "#pragma once\n"},
          {"a/A.cpp", "#include \"a/A.h\"\n#include \"a/B.h\"\n"},
          {"a/B.h", "#pragma once\n"},
          {"a/B.cpp", "#include \"a/B.h\"\n#include \"a/A.h\"\n"}},
         {"a/A <-> a/B: a/A.cpp:2 includes a/B.h; a/B.cpp:2 includes a/A.h"}},
        {"without a folder, beside each other",
         {{"a/A.h", ""}, {"a/A.cpp", "#include \"B.h\"\n"}, {"a/B.h", "#include \"A.h\"\n"}},
         {"a/A <-> a/B: a/A.cpp:1 includes a/B.h; a/B.h:1 includes a/A.h"}},
        {"one declares the other's class ahead, the other includes it",
         {{"a/A.h", "class B;\nclass A {\n    B* b;\n};\n"},
          {"a/B.h", "struct B {};\n"},
          {"a/B.cpp", "#include \"a/B.h\"\n\n#include \"a/A.h\"\n"}},
         {"a/A <-> a/B: a/A.h:1 declares class B of a/B.h; a/B.cpp:3 includes a/A.h"}},
        {"one way only",
         {{"a/A.h", "class B;\nclass A {};\n"},
          {"a/A.cpp", "#include \"a/A.h\"\n#include \"a/B.h\"\n#include \"a/C.h\"\n"},
          {"a/B.h", "class B {};\n"},
          {"a/B.cpp", "#include \"a/B.h\"\n#include \"a/C.h\"\n"},
          {"a/C.h", "struct C {};\n"}},
         {}},
        {"the same stem in two folders is two units",
         {{"a/A.h", ""}, {"a/A.cpp", "#include \"b/A.h\"\n"}, {"b/A.h", ""}},
         {}},
        {"a commented include and an enum class are not a way",
         {{"a/A.h", "enum class B { One };\n"},
          {"a/A.cpp", "// #include \"a/B.h\"\n"},
          {"a/B.h", "#include \"a/A.h\"\n"}},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FindUnitLoops(c.tree), c.loops);
    }
}

TEST(ForwardDeclarations, SayWhatTheDefinitionSays) {
    const Tree tree = {{"a/Shell.h", "class Shell : public Host {\n};\nstruct Entry {};\n"},
                       {"a/Panel.h", "struct Shell;\nstruct Entry;\n"},
                       {"a/Panel.cpp", "class Shell;\nclass Entry;\nclass Elsewhere;\n"}};
    const std::vector<std::string> expected = {
        "a/Panel.cpp:2: class Entry; but a/Shell.h defines struct Entry",
        "a/Panel.h:1: struct Shell; but a/Shell.h defines class Shell"};
    EXPECT_EQ(FindMismatchedDeclarations(tree), expected);
}

// Every source file of the scanned folders, read once for all the tests of the tree.
const Tree& SourceTreeFiles() {
    static const Tree tree = [] {
        const fs::path root(SCENELAB_SOURCE_DIR);
        Tree files;
        for (const char* directory : k_scannedDirectories) {
            const fs::path top = root / directory;
            if (!fs::is_directory(top)) {
                ADD_FAILURE() << top << " is not a folder";
                continue;
            }
            for (const auto& entry : fs::recursive_directory_iterator(top)) {
                if (entry.is_regular_file() && IsSourceFile(entry.path())) {
                    files[fs::relative(entry.path(), root).generic_string()] =
                        ReadFile(entry.path());
                }
            }
        }
        return files;
    }();
    return tree;
}

std::string Lines(const std::vector<std::string>& lines) {
    std::string joined;
    for (const std::string& line : lines) {
        joined += line + "\n";
    }
    return joined;
}

TEST(SourceTree, IncludesFollowTheDirectionOfTheModules) {
    const Tree& tree = SourceTreeFiles();
    ASSERT_GT(tree.size(), 0u);
    std::vector<std::string> report;
    for (const auto& [relative, text] : tree) {
        const std::string module = ModuleOf(relative);
        EXPECT_TRUE(k_mayInclude.count(module) > 0 || module == "tests")
            << relative << ": module " << module << " is not in the table";
        for (const WrongInclude& wrong : FindWrongIncludes(relative, text, tree)) {
            report.push_back(relative + ":" + std::to_string(wrong.line) + ": " + module +
                             " includes " + wrong.target);
        }
    }
    EXPECT_TRUE(report.empty()) << "includes against the direction of the modules:\n"
                                << Lines(report);
}

TEST(SourceTree, NoTwoUnitsReachEachOther) {
    const std::vector<std::string> loops = FindUnitLoops(SourceTreeFiles());
    EXPECT_TRUE(loops.empty()) << "units that depend on each other:\n" << Lines(loops);
}

TEST(SourceTree, ForwardDeclarationsSayWhatTheDefinitionSays) {
    const std::vector<std::string> mismatched = FindMismatchedDeclarations(SourceTreeFiles());
    EXPECT_TRUE(mismatched.empty()) << Lines(mismatched);
}

}  // namespace
