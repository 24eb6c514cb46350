// Code outside physics/ reaches fixtures, contacts, world queries and counts through the
// physics layer: a raw library call there would see (or miss) the hidden back sides of
// two-sided chains. This test scans the source tree for such calls and names each one.
//
// The scan works on the text: comments and string literals are blanked first, then each rule
// matches a member call by name, with the receiver's name telling the world's ray cast from a
// shape's, a fixture's or a tree's, and a fixture's friction from a contact's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The part of the tree the scan covers, and what it leaves out: the layer's own tests probe
// the library on purpose.
const char* const k_scannedDirectories[] = {
    "app", "framework", "render", "scenes", "serialization", "session", "tools", "tests", "bench"};
const char* const k_exemptDirectories[] = {"tests/physics"};
const char* const k_sourceExtensions[] = {".h", ".hpp", ".cpp", ".cc", ".cxx", ".inl"};

// A call the layer replaces, found by its name. A member call (`member`) needs a -> or '.'
// before the name; the receiver's name decides where the library has calls of the same name
// on other objects: the call is an offence when the receiver's name contains
// `receiverMustContain` (if given) and does not contain `receiverExempt` (if given), both
// compared without case.
struct Rule {
    const char* call;
    const char* layerCall;
    const char* name;
    bool member;
    const char* receiverMustContain;
    const char* receiverExempt;
};

const Rule k_rules[] = {
    {"b2Body::CreateFixture", "physics::CreateFixture", "CreateFixture", true, nullptr, nullptr},
    {"b2Body::DestroyFixture", "physics::DestroyFixture", "DestroyFixture", true, nullptr, nullptr},
    // b2Contact has its own SetFriction and SetRestitution, for the contact alone.
    {"b2Fixture::SetFriction", "physics::SetFriction", "SetFriction", true, nullptr, "contact"},
    {"b2Fixture::SetRestitution", "physics::SetRestitution", "SetRestitution", true, nullptr,
     "contact"},
    {"b2Fixture::SetDensity", "physics::SetDensity", "SetDensity", true, nullptr, nullptr},
    {"b2Fixture::SetFilterData", "physics::SetFilterData", "SetFilterData", true, nullptr, nullptr},
    {"b2Fixture::SetSensor", "physics::SetSensor", "SetSensor", true, nullptr, nullptr},
    // Shapes, fixtures and trees have ray casts of their own; only the world's is replaced.
    {"b2World::RayCast", "physics::RayCast", "RayCast", true, "world", nullptr},
    {"b2World::QueryAABB", "physics::QueryAABB", "QueryAABB", true, nullptr, nullptr},
    {"b2World::DebugDraw", "physics::DrawDebugData", "DebugDraw", true, nullptr, nullptr},
    {"b2World::GetContactCount", "physics::VisibleContactCount", "GetContactCount", false, nullptr,
     nullptr},
    {"b2World::GetProxyCount", "physics::VisibleProxyCount", "GetProxyCount", false, nullptr,
     nullptr},
    {"b2Body::GetFixtureList", "physics::Fixtures", "GetFixtureList", false, nullptr, nullptr},
    {"b2Contact::GetFixtureA", "physics::FixtureA", "GetFixtureA", true, nullptr, nullptr},
    {"b2Contact::GetFixtureB", "physics::FixtureB", "GetFixtureB", true, nullptr, nullptr},
};

// How far around a name the call's pattern is looked for.
constexpr size_t k_lookBehind = 100;
constexpr size_t k_lookAhead = 20;

// Group 1 is the receiver's name where the receiver is a name, optionally called without
// arguments or indexed: `m_world->`, `GetWorld()->`, `bodies[i]->`.
std::regex PatternOf(const Rule& rule) {
    const std::string receiver = "(?:(\\w+)\\s*(?:\\(\\s*\\)|\\[[^\\]]*\\])?\\s*)?(?:->|\\.)\\s*";
    return std::regex((rule.member ? receiver : std::string("()\\b")) + rule.name + "\\s*\\(");
}

// The source with comments and the contents of string and character literals replaced by
// spaces; line breaks stay, so offsets keep their line numbers.
std::string BlankCommentsAndLiterals(const std::string& source) {
    std::string out = source;
    size_t i = 0;
    const size_t n = source.size();
    auto blank = [&](size_t from, size_t to) {
        for (size_t k = from; k < to && k < n; ++k) {
            if (out[k] != '\n') {
                out[k] = ' ';
            }
        }
    };
    while (i < n) {
        const char c = source[i];
        const char next = i + 1 < n ? source[i + 1] : '\0';
        if (c == '/' && next == '/') {
            size_t end = source.find('\n', i);
            end = end == std::string::npos ? n : end;
            blank(i, end);
            i = end;
        } else if (c == '/' && next == '*') {
            size_t end = source.find("*/", i + 2);
            end = end == std::string::npos ? n : end + 2;
            blank(i, end);
            i = end;
        } else if (c == 'R' && next == '"' &&
                   (i == 0 || !(std::isalnum(static_cast<unsigned char>(source[i - 1])) ||
                                source[i - 1] == '_'))) {
            // A raw string: R"delimiter( ... )delimiter"
            const size_t open = source.find('(', i + 2);
            if (open == std::string::npos) {
                break;
            }
            const std::string closing = ")" + source.substr(i + 2, open - i - 2) + "\"";
            size_t end = source.find(closing, open + 1);
            end = end == std::string::npos ? n : end + closing.size();
            blank(i, end);
            i = end;
        } else if (c == '\'' && i > 0 && std::isxdigit(static_cast<unsigned char>(source[i - 1]))) {
            ++i;  // a digit separator, as in 1'000
        } else if (c == '"' || c == '\'') {
            size_t k = i + 1;
            while (k < n && source[k] != c && source[k] != '\n') {
                k += source[k] == '\\' ? 2 : 1;
            }
            blank(i, k + 1);
            i = k + 1;
        } else {
            ++i;
        }
    }
    return out;
}

struct Offence {
    int line;
    std::string call;
    std::string layerCall;
};

bool NameContains(const std::string& name, const char* part) {
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find(part) != std::string::npos;
}

bool IsOffence(const Rule& rule, const std::string& receiver) {
    if (rule.receiverMustContain != nullptr && !NameContains(receiver, rule.receiverMustContain)) {
        return false;
    }
    return rule.receiverExempt == nullptr || !NameContains(receiver, rule.receiverExempt);
}

// The raw calls in one source text, in the order of the text. Each occurrence of a rule's
// name is checked against the rule's pattern in a short window around it.
std::vector<Offence> FindRawCalls(const std::string& source) {
    const std::string code = BlankCommentsAndLiterals(source);
    std::vector<Offence> offences;
    for (const Rule& rule : k_rules) {
        const std::regex pattern = PatternOf(rule);
        const size_t nameLength = std::strlen(rule.name);
        for (size_t at = code.find(rule.name); at != std::string::npos;
             at = code.find(rule.name, at + nameLength)) {
            const size_t start = at > k_lookBehind ? at - k_lookBehind : 0;
            const size_t end = std::min(code.size(), at + nameLength + k_lookAhead);
            for (auto it = std::sregex_iterator(code.begin() + start, code.begin() + end, pattern);
                 it != std::sregex_iterator(); ++it) {
                const size_t matchStart = start + it->position(0);
                const size_t matchEnd = matchStart + it->length(0);
                if (matchStart <= at && at < matchEnd && IsOffence(rule, (*it)[1].str())) {
                    const int line =
                        1 + static_cast<int>(std::count(code.begin(), code.begin() + at, '\n'));
                    offences.push_back({line, rule.call, rule.layerCall});
                }
            }
        }
    }
    std::stable_sort(offences.begin(), offences.end(),
                     [](const Offence& a, const Offence& b) { return a.line < b.line; });
    return offences;
}

std::vector<std::string> CallsIn(const std::string& source) {
    std::vector<std::string> calls;
    for (const Offence& offence : FindRawCalls(source)) {
        calls.push_back(offence.call);
    }
    return calls;
}

// --- the rules themselves ---

struct Snippet {
    const char* code;
    const char* call;  // the raw call found, or nullptr for code that is fine
};

const Snippet k_snippets[] = {
    {"body->CreateFixture(&fd);", "b2Body::CreateFixture"},
    {"m_bomb->CreateFixture(&circle, 20.0f);", "b2Body::CreateFixture"},
    {"ground.CreateFixture(&shape, 0.0f);", "b2Body::CreateFixture"},
    {"body->DestroyFixture(fixture);", "b2Body::DestroyFixture"},
    {"fixture->SetFriction(0.5f);", "b2Fixture::SetFriction"},
    {"m_chain->SetRestitution(1.0f);", "b2Fixture::SetRestitution"},
    {"f->SetDensity(2.0f);", "b2Fixture::SetDensity"},
    {"f->SetFilterData(filter);", "b2Fixture::SetFilterData"},
    {"m_sensor->SetSensor(true);", "b2Fixture::SetSensor"},
    {"m_world->RayCast(&callback, p1, p2);", "b2World::RayCast"},
    {"scene->m_world->RayCast(&callback, p1, p2);", "b2World::RayCast"},
    {"body->GetWorld()->RayCast(&callback, p1, p2);", "b2World::RayCast"},
    {"world.RayCast(&callback,\n    p1, p2);", "b2World::RayCast"},
    {"m_world->QueryAABB(&callback, aabb);", "b2World::QueryAABB"},
    {"m_world->DebugDraw();", "b2World::DebugDraw"},
    {"int n = m_world->GetContactCount();", "b2World::GetContactCount"},
    {"int n = world->GetProxyCount();", "b2World::GetProxyCount"},
    {"for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {}",
     "b2Body::GetFixtureList"},
    {"b2Fixture* a = contact->GetFixtureA();", "b2Contact::GetFixtureA"},
    {"b2Fixture* b = c->GetFixtureB ( );", "b2Contact::GetFixtureB"},
    {"bodies[i]->CreateFixture(&fd);", "b2Body::CreateFixture"},
    {"Body(i)->GetFixtureA();", "b2Contact::GetFixtureA"},
    {"Fixture(2)->SetFriction(0.5f);", "b2Fixture::SetFriction"},
    {"int n = 1'000; f->SetSensor(true);", "b2Fixture::SetSensor"},
    // The layer's own calls, and the shape-, fixture- and tree-level calls it leaves alone.
    {"physics::CreateFixture(body, fd);", nullptr},
    {"physics::DestroyFixture(body, fixture);", nullptr},
    {"physics::SetFriction(fixture, 0.5f);", nullptr},
    {"physics::RayCast(m_world, &callback, p1, p2);", nullptr},
    {"physics::QueryAABB(m_world, &callback, aabb);", nullptr},
    {"physics::DrawDebugData(m_world);", nullptr},
    {"physics::VisibleContactCount(m_world);", nullptr},
    {"for (b2Fixture* f : physics::Fixtures(body)) {}", nullptr},
    {"b2Fixture* a = physics::FixtureA(contact);", nullptr},
    {"shape.RayCast(&output, input, transform, 0);", nullptr},
    {"m_polygon.RayCast(&output, input, xf, 0);", nullptr},
    {"fixture->RayCast(&output, input, 0);", nullptr},
    {"m_tree.RayCast(&callback, input);", nullptr},
    {"m_tree.Query(&callback, aabb);", nullptr},
    {"fixture->TestPoint(p);", nullptr},
    {"contact->SetFriction(0.1f);", nullptr},
    {"contact->SetRestitution(0.0f);", nullptr},
    {"m_debugDraw.DrawSegment(p1, p2, color);", nullptr},
    {"class ArrowDraw : public DebugDraw {};", nullptr},
    {"DebugDraw::DrawSolidPolygon(vertices, count, color);", nullptr},
    {"// body->CreateFixture(&fd);", nullptr},
    {"/* m_world->GetContactCount() */ int x = 0;", nullptr},
    {"DrawString(5, 30, \"body->CreateFixture(\");", nullptr},
    {"const char* text = R\"(m_world->QueryAABB(&q, box);)\";", nullptr},
    {"char quote = '\"'; int count = Count();", nullptr},
};

class LayerRules : public ::testing::TestWithParam<Snippet> {};

TEST_P(LayerRules, FindTheRawCallAndOnlyIt) {
    const Snippet& snippet = GetParam();
    const std::vector<std::string> calls = CallsIn(snippet.code);
    if (snippet.call == nullptr) {
        EXPECT_TRUE(calls.empty()) << snippet.code << " is reported as " << calls.front();
    } else {
        ASSERT_EQ(calls.size(), 1u) << snippet.code;
        EXPECT_EQ(calls.front(), snippet.call);
    }
}

INSTANTIATE_TEST_SUITE_P(Snippets, LayerRules, ::testing::ValuesIn(k_snippets));

TEST(LayerRules, ReportTheLineOfTheCallPastMultiLineCommentsAndStrings) {
    const std::string source =
        "/* a comment\n"
        "   over two lines with body->CreateFixture(&fd) */\n"
        "const char* text = \"m_world->GetContactCount()\";\n"
        "b2Fixture* f = body->GetFixtureList();\n"
        "const char* raw = R\"x(\n"
        "  contact->GetFixtureA()\n"
        ")x\";\n"
        "m_world->QueryAABB(&callback, aabb);  // and m_world->DebugDraw();\n";
    const std::vector<Offence> offences = FindRawCalls(source);
    ASSERT_EQ(offences.size(), 2u);
    EXPECT_EQ(offences[0].line, 4);
    EXPECT_EQ(offences[0].call, "b2Body::GetFixtureList");
    EXPECT_EQ(offences[1].line, 8);
    EXPECT_EQ(offences[1].call, "b2World::QueryAABB");
}

// --- the tree ---

bool IsSourceFile(const fs::path& path) {
    const std::string extension = path.extension().string();
    return std::any_of(std::begin(k_sourceExtensions), std::end(k_sourceExtensions),
                       [&](const char* e) { return extension == e; });
}

bool IsExempt(const fs::path& relative) {
    const std::string text = relative.generic_string();
    return std::any_of(std::begin(k_exemptDirectories), std::end(k_exemptDirectories),
                       [&](const char* dir) { return text.rfind(std::string(dir) + "/", 0) == 0; });
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(SourceTree, CallsTheLayerInsteadOfTheRawLibrary) {
    const fs::path root(SCENELAB_SOURCE_DIR);
    std::ostringstream report;
    int offenceCount = 0;
    int filesScanned = 0;
    for (const char* directory : k_scannedDirectories) {
        const fs::path top = root / directory;
        ASSERT_TRUE(fs::is_directory(top)) << top;
        for (const auto& entry : fs::recursive_directory_iterator(top)) {
            const fs::path relative = fs::relative(entry.path(), root);
            if (!entry.is_regular_file() || !IsSourceFile(entry.path()) || IsExempt(relative)) {
                continue;
            }
            ++filesScanned;
            for (const Offence& offence : FindRawCalls(ReadFile(entry.path()))) {
                report << relative.generic_string() << ":" << offence.line << ": " << offence.call
                       << " (use " << offence.layerCall << ")\n";
                ++offenceCount;
            }
        }
    }
    EXPECT_GT(filesScanned, 0);
    EXPECT_EQ(offenceCount, 0) << "raw library calls outside physics/:\n" << report.str();
}

}  // namespace
