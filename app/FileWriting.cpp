/*
 * Puts file errors into one wording and writes files through file_output::WriteWhole, to which
 * both forms of WriteFileWhole lead.
 */
#include "app/FileWriting.h"

#include <signal.h>
#include <sys/stat.h>

#include <cstring>
#include <ostream>

#include "serialization/FileOutput.h"

std::string FileError(const std::string& action, const std::string& path,
                      const std::string& reason) {
    return "Could not " + action + " file " + path + ": " + reason;
}

void HoldFileSizeSignal() {
    signal(SIGXFSZ, SIG_IGN);
}

bool WriteFileWhole(const std::string& path, const std::string& text, std::string* error) {
    return WriteFileWhole(
        path, [&text](std::ostream& file) { file << text; }, error);
}

bool WriteFileWhole(const std::string& path, const std::function<void(std::ostream&)>& produce,
                    std::string* error) {
    // A failed write comes back as an errno value in `written.error`, which strerror words;
    // `error` is touched only then.
    const file_output::Result written = file_output::WriteWhole(path.c_str(), produce);
    if (written.outcome == file_output::Outcome::Written) {
        return true;
    }
    *error = FileError("write", path, std::strerror(written.error));
    return false;
}

std::string RecordingInTheWay(const std::string& path) {
    for (const std::string& file : {path, path + ".end.json", path + ".world.json"}) {
        struct stat info;
        // lstat does not follow links, so a link whose target is gone still counts as there; a
        // path lstat fails on counts as free.
        if (lstat(file.c_str(), &info) == 0) {
            return FileError("write", file, "it is already there (--force replaces it)");
        }
    }
    return std::string();
}
