/*
 * Builds a file name from a scene's name and step, and writes a world to a path as a text
 * document. The document is built in memory first, so an empty one returns a message before the
 * file is touched.
 */
#include "app/SaveWorld.h"

#include <cctype>
#include <ostream>

#include "app/FileWriting.h"
#include "physics/physics.h"
#include "physics/region.h"
#include "serialization/Veldrin.h"

namespace {

constexpr size_t k_longestSceneName = 80;

bool KeptInFileName(char c) {
    // std::isalnum is undefined for a negative char, hence the cast.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.';
}

}  // namespace

std::string SavedWorldFileName(const std::string& sceneName, int step) {
    std::string name;
    for (char c : sceneName) {
        if (name.size() == k_longestSceneName) {
            break;
        }
        // For ".a b" at step 12 the leading '.' and the space become '_', giving
        // "scenelab-_a_b-12.json".
        name += KeptInFileName(c) && !(name.empty() && c == '.') ? c : '_';
    }
    if (name.empty()) {
        name = "world";
    }
    return "scenelab-" + name + "-" + std::to_string(step) + ".json";
}

SavedWorld SaveWorldDocument(b2World* world, const std::string& path) {
    // Declared first, so it outlives the writer and the document.
    physics::OutsideRegions outside;
    SavedWorld saved;
    std::string document;
    if (world != nullptr) {
        Veldrin writer;  // readable floats, as the runner's --dump
        document = writer.writeToString(world);
    }
    if (document.empty()) {
        saved.message = FileError("write", path, "the world could not be written as a document");
        return saved;
    }
    if (!WriteFileWhole(path, document, &saved.message)) {
        return saved;
    }
    saved.written = true;
    saved.message = "Saved the world to " + path;
    return saved;
}
