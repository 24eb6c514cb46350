// A JSON world document run as a scene of its own: the world Veldrin reads from the file,
// with everything of the scene base (stepping, drawing, picking, bombs, pause, restart), in a
// row after the catalogue's rows, named after the file.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/TestEntries.h"
#include "framework/Test.h"

// The world read from a document, or why there is none.
struct WorldDocumentRead {
    b2World* world = nullptr;        // belongs to the caller
    std::vector<std::string> lines;  // the reader's lines about what it skipped or ignored
    std::string error;               // when there is no world: the reason, one or more lines
};

// Reads the document at `path`, keeping its text in `text` when it gives a world (and `text`
// is given). Told, the reader's messages go to standard output and its skip lines to standard
// error when there is a world.
WorldDocumentRead ReadWorldDocument(const std::string& path, std::string* text = nullptr,
                                    bool tell = true);

class WorldDocumentScene : public Test {
public:
    // Runs `world`, which the scene then owns; `lines` stand above the base's status lines.
    WorldDocumentScene(b2World* world, std::vector<std::string> lines);

    void Step(Settings* settings) override;

    // The reader's lines the scene shows, below the base's lines; the rest are counted in one
    // more line, and all of them are on standard error.
    static constexpr size_t k_readerLinesShown = 5;

    std::vector<std::string> m_readerLines;
    std::string m_moreLinesText;  // empty when all are shown
};

// What the world row's scenes are made from: the document's text, read from the file once, and
// the row's name (the file's). Every scene (the first, a restart, a move in time) is built
// from the text kept, never from the file again, so that a file changed or deleted meanwhile
// changes nothing.
class WorldDocumentSource {
public:
    // Reads the document at `path` now. Without a world, Error() has the reason.
    explicit WorldDocumentSource(const std::string& path);

    const std::string& Path() const { return m_path; }
    const std::string& Name() const { return m_name; }
    bool HasWorld() const { return !m_text.empty(); }
    const std::string& Error() const { return m_error; }
    const std::string& Text() const { return m_text; }  // the document as read

    // The scene of the document, read from the text kept.
    std::unique_ptr<Test> CreateScene();

    WorldDocumentSource(const WorldDocumentSource&) = delete;
    WorldDocumentSource& operator=(const WorldDocumentSource&) = delete;

private:
    std::string m_path;
    std::string m_name;
    std::string m_text;
    std::string m_error;  // why the file gives no world
};

// The catalogue's rows, a row for the world document, and the terminating row. The world
// row's factory holds the document's source; the row's name lives there too.
class WorldDocumentCatalogue {
public:
    // Reads the document at `path` once, now, so that a file without a world is found before
    // any window opens. Returns false with `error` when it gives no world.
    bool Open(const TestEntry* entries, const std::string& path, std::string* error);

    const TestEntry* Entries() const { return m_rows.data(); }
    int WorldRow() const { return static_cast<int>(m_rows.size()) - 2; }
    // The document as read, which the world row's scenes are built from.
    const std::string& DocumentText() const { return m_source->Text(); }

private:
    std::vector<TestEntry> m_rows;
    std::shared_ptr<WorldDocumentSource> m_source;
};
