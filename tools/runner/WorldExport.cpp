/*
 * Checks output paths ahead of a run and writes a physics world to a file as one document.
 * CanWrite and SameFile look at paths without creating or opening anything, so a caller can refuse
 * a request early. DumpWorld builds the whole document in memory before it touches the file.
 */
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "app/FileWriting.h"
#include "physics/physics.h"
#include "serialization/Veldrin.h"
#include "tools/runner/SceneRun.h"

namespace runner {

namespace {

// "a.json" gives ".", "/a.json" gives "/", and "out/a.json" gives "out".
std::string DirectoryOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The directory part of `path` with links, "." and ".." resolved; the text itself when it
// cannot be resolved.
std::string ResolvedDirectory(const std::string& path) {
    const std::string directory = DirectoryOf(path);
    char* resolved = realpath(directory.c_str(), nullptr);
    if (resolved == nullptr) {
        return directory;
    }
    const std::string text = resolved;
    // realpath allocates the buffer when given a null one, so it is freed here, after the copy.
    std::free(resolved);
    return text;
}

std::string WorldDocument(b2World* world) {
    Veldrin writer;  // readable floats
    return writer.writeToString(world);
}

}  // namespace

// A check and no reservation: a write after it can still fail, and reports its own error.
bool CanWrite(const std::string& path, std::string* error) {
    struct stat info;
    if (stat(path.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode)) {
            *error = FileError("write", path, "it is a directory");
            return false;
        }
        if (access(path.c_str(), W_OK) != 0) {
            *error = FileError("write", path, std::strerror(errno));
            return false;
        }
        return true;
    }
    const std::string directory = DirectoryOf(path);
    // Creating a file takes write and search permission on its directory.
    if (access(directory.c_str(), W_OK | X_OK) != 0) {
        *error = FileError("write", path, directory + ": " + std::strerror(errno));
        return false;
    }
    return true;
}

bool SameFile(const std::string& a, const std::string& b) {
    // The files need not exist yet, so the directories are resolved and the names compared as
    // text: "a.json" and "./a.json" are the same.
    return NameOf(a) == NameOf(b) && ResolvedDirectory(a) == ResolvedDirectory(b);
}

bool DumpWorld(b2World* world, const std::string& path, std::string* error) {
    const std::string document = WorldDocument(world);
    if (document.empty()) {
        *error = FileError("write", path, "the world could not be written as a document");
        return false;
    }
    // Written whole beside the target and renamed over it, so that a failed dump leaves a file
    // that was there as it was.
    return WriteFileWhole(path, document, error);
}

}  // namespace runner
