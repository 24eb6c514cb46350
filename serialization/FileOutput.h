// Writing a file whole or not at all.
#pragma once

#include <functional>
#include <ostream>

namespace file_output {

enum class Outcome {
    Written,    // the whole text is in the file
    NotOpened,  // nothing could be created at the path (a missing directory, a directory)
    NotWritten  // the text could not all be written (a full disk, a closed pipe)
};

struct Result {
    Outcome outcome = Outcome::Written;
    int error = 0;  // the errno of the failing call
};

// Writes the text `produce` puts into its stream to the file at `path`.
//
// A regular file, or a path where nothing is yet, gets a new temporary file in the same
// directory, which replaces it only once the whole text is on disk: a failure leaves an
// existing file as it was, and no temporary file behind. The replaced file keeps its
// permissions (and its owner, where the process may set it); a new file gets 0666 less the
// umask. A symbolic link to a regular file is followed: the file it points to is replaced and
// the link stays. Anything else (a device, a pipe, a dangling link) is written in place,
// since replacing it would replace the device itself; a pipe whose reader has gone is a
// failure, not a SIGPIPE. A directory is refused.
//
// A stop signal (SIGINT, SIGTERM, SIGHUP, SIGQUIT) that comes while a temporary file exists
// is held until it has been renamed or removed. A file-size limit is a write error (EFBIG)
// only if the process ignores SIGXFSZ, as the programs do; otherwise the signal ends it.
//
// The replacement goes through rename(), so a file with several hard links keeps the old
// text under its other names.
Result WriteWhole(const char* path, const std::function<void(std::ostream&)>& produce);

}  // namespace file_output
