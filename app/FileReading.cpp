/*
 * Explains why a path cannot be read as a regular file, and reads such a file whole.
 * UnreadableReason looks by path without opening anything, while ReadWholeFile opens first and
 * checks what it opened. In both, an empty reason string means nothing is wrong so far.
 */
#include "app/FileReading.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "app/FileWriting.h"

namespace {

std::string CannotRead(const std::string& path, const std::string& why) {
    return FileError("read", path, why);
}

// What is wrong with a file of this kind, or empty for a regular file.
std::string NotRegular(const std::string& path, const struct stat& info) {
    if (S_ISDIR(info.st_mode)) {
        return CannotRead(path, "it is a directory");
    }
    if (!S_ISREG(info.st_mode)) {
        return CannotRead(path, "it is not a regular file");
    }
    return std::string();
}

}  // namespace

std::string UnreadableReason(const std::string& path) {
    struct stat info;
    // stat follows symbolic links, so a link is judged by its target.
    if (stat(path.c_str(), &info) != 0) {
        return CannotRead(path, std::strerror(errno));
    }
    const std::string kind = NotRegular(path, info);
    if (!kind.empty()) {
        return kind;
    }
    if (access(path.c_str(), R_OK) != 0) {
        return CannotRead(path, std::strerror(errno));
    }
    return std::string();
}

bool ReadWholeFile(const std::string& path, std::string* text, std::string* error) {
    // Without waiting, so that a FIFO swapped in after a look cannot hold the open either.
    const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (descriptor < 0) {
        *error = CannotRead(path, std::strerror(errno));
        return false;
    }
    struct stat info;
    // Asks the descriptor, not the path, so the file checked is the one read even if the path is
    // replaced meanwhile.
    std::string wrong = fstat(descriptor, &info) != 0 ? CannotRead(path, std::strerror(errno))
                                                      : NotRegular(path, info);
    std::string contents;
    char buffer[1 << 16];
    // A read may return less than the buffer holds, so only 0 means the end: 150000 bytes take at
    // least three reads, then the one returning 0. An interrupted read is tried again.
    while (wrong.empty()) {
        const ssize_t count = read(descriptor, buffer, sizeof buffer);
        if (count > 0) {
            contents.append(buffer, static_cast<size_t>(count));
        } else if (count == 0) {
            break;
        } else if (errno != EINTR) {
            wrong = CannotRead(path, std::strerror(errno));
        }
    }
    close(descriptor);
    // On failure `text` keeps its old value and the partial contents are dropped.
    if (!wrong.empty()) {
        *error = wrong;
        return false;
    }
    *text = std::move(contents);
    return true;
}
