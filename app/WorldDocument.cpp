#include "app/WorldDocument.h"

#include <algorithm>
#include <iostream>
#include <sstream>
#include <utility>

#include "app/FileReading.h"
#include "serialization/Veldrin.h"

namespace {

bool StartsWith(const std::string& text, const char* prefix) {
    return text.rfind(prefix, 0) == 0;
}

// The earliest made static body, where the scenes keep their ground; a world without one
// gets one.
b2Body* GroundOf(b2World* world) {
    b2Body* ground = nullptr;
    for (b2Body* body = world->GetBodyList(); body != nullptr; body = body->GetNext()) {
        if (body->GetType() == b2_staticBody) {
            ground = body;  // the list runs from the newest body to the oldest
        }
    }
    if (ground == nullptr) {
        b2BodyDef def;
        ground = physics::CreateBody(world, def);
    }
    return ground;
}

}  // namespace

namespace {

// One read, from the file or from a document's text: the reader's lines are kept for the
// status text (skip lines) or as the reason there is no world. Told, with a world, they go to
// standard output as well, where the serializer's messages belong, and the skip lines to
// standard error; without one, the caller reports why.
template <typename ReadFcn>
WorldDocumentRead ReadWith(const std::string& path, bool tell, ReadFcn read) {
    WorldDocumentRead result;
    std::ostringstream captured;
    Veldrin veldrin(true);
    veldrin.setMessageStream(&captured);
    result.world = read(veldrin);
    tell = tell && result.world != nullptr;
    if (tell) {
        std::cout << captured.str() << std::flush;
    }

    std::istringstream output(captured.str());
    std::string line;
    std::string all;
    while (std::getline(output, line)) {
        if (StartsWith(line, "Skipped") || StartsWith(line, "Ignored")) {
            result.lines.push_back(line);
            if (tell) {
                std::cerr << line << '\n';  // the scene shows only the first few
            }
        }
        all += (all.empty() ? "" : "\n") + line;
    }
    if (result.world == nullptr) {
        result.error = all.empty() ? path + " gives no world" : all;
    }
    return result;
}

}  // namespace

WorldDocumentRead ReadWorldDocument(const std::string& path, std::string* text, bool tell) {
    // A device or a FIFO is the reader's to judge: it opens one without waiting for a writer.
    const std::string unreadable = UnreadableReason(path);
    if (!unreadable.empty()) {
        WorldDocumentRead result;
        result.error = unreadable;
        return result;
    }
    return ReadWith(path, tell,
                    [&](Veldrin& veldrin) { return veldrin.readFromFile(path.c_str(), text); });
}

WorldDocumentScene::WorldDocumentScene(b2World* world, std::vector<std::string> lines)
    : m_readerLines(std::move(lines)) {
    AdoptWorld(world, GroundOf(world));
    if (m_readerLines.size() > k_readerLinesShown) {
        m_moreLinesText = "... and " + std::to_string(m_readerLines.size() - k_readerLinesShown) +
                          " more objects were skipped; all are listed on standard error";
    }
}

WorldDocumentSource::WorldDocumentSource(const std::string& path) : m_path(path) {
    // A first read, quietly, to know whether the file gives a world and to keep its text; the
    // world itself is made anew by every scene, in the memory the scene lives in.
    WorldDocumentRead read = ReadWorldDocument(path, &m_text, false);
    delete read.world;
    m_error = read.error;
    const size_t slash = path.find_last_of('/');
    m_name = slash == std::string::npos || slash + 1 == path.size() ? path : path.substr(slash + 1);
}

std::unique_ptr<Test> WorldDocumentSource::CreateScene() {
    WorldDocumentRead read = ReadWith(
        m_path, true, [this](Veldrin& veldrin) { return veldrin.readFromString(m_text, m_path); });
    if (read.world == nullptr) {
        read.world = new b2World(b2Vec2(0.0f, 0.0f));
        std::istringstream reason(read.error);
        for (std::string line; std::getline(reason, line);) {
            read.lines.push_back(line);
        }
    }
    return std::make_unique<WorldDocumentScene>(read.world, std::move(read.lines));
}

void WorldDocumentScene::Step(Settings* settings) {
    // Below the base's lines, so that PAUSED and a stopped step keep their place; a few
    // lines at most, so that a document with thousands of skipped objects costs no more to
    // draw than one with a handful (standard error has them all).
    Test::Step(settings);
    const size_t shown = std::min(m_readerLines.size(), k_readerLinesShown);
    for (size_t i = 0; i < shown; ++i) {
        DrawStatusLine("%s", m_readerLines[i].c_str());
    }
    if (!m_moreLinesText.empty()) {
        DrawStatusLine("%s", m_moreLinesText.c_str());
    }
}

bool WorldDocumentCatalogue::Open(const TestEntry* entries, const std::string& path,
                                  std::string* error) {
    auto source = std::make_shared<WorldDocumentSource>(path);
    if (!source->HasWorld()) {
        *error = source->Error();
        return false;
    }
    m_source = source;
    m_rows.assign(entries, entries + CountTestEntries(entries));
    m_rows.push_back(
        TestEntry(m_source->Name().c_str(), [source]() { return source->CreateScene(); }));
    m_rows.push_back(TestEntry());
    return true;
}
