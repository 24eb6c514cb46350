/*
 * Reads a whole file into a string in two stages: the path is examined first, so that common
 * failures get a clear reason, and only then opened. On failure the caller's text is left
 * untouched.
 */
#include "app/FileReading.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

std::string CannotRead(const std::string& path, const std::string& why) {
    return "cannot read " + path + ": " + why;
}

}  // namespace

std::string UnreadableReason(const std::string& path) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0) {
        return CannotRead(path, std::strerror(errno));
    }
    // Opening a directory for reading can succeed on POSIX, so it is turned away by its type.
    if (S_ISDIR(info.st_mode)) {
        return CannotRead(path, "it is a directory");
    }
    return std::string();
}

bool ReadWholeFile(const std::string& path, std::string* text, std::string* error) {
    const std::string unreadable = UnreadableReason(path);
    if (!unreadable.empty()) {
        *error = unreadable;
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        *error = CannotRead(path, std::strerror(errno));
        return false;
    }
    std::ostringstream contents;
    // An empty file sets the fail bit on contents, not on file, so it still counts as read.
    contents << file.rdbuf();
    if (file.bad()) {
        *error = CannotRead(path, std::strerror(errno));
        return false;
    }
    *text = contents.str();
    return true;
}
