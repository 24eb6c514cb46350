// Reading a file the user named (a script, a world document, the settings file), with the
// reason when it cannot be read, in the words every message of the program and the runner uses.
#pragma once

#include <string>

// Why the file at `path` cannot be read ("Could not read file PATH: No such file or
// directory", "Could not read file PATH: it is a directory", "... it is not a regular file"),
// or empty when it is a regular file that can be opened for reading. Nothing is opened that
// could wait: a FIFO or a device is refused as it is. How large it may be is for the reader to
// judge.
std::string UnreadableReason(const std::string& path);

// The whole file at `path`. Returns false with `error` saying why when it cannot be read; a FIFO
// or a device is refused without waiting for a writer.
bool ReadWholeFile(const std::string& path, std::string* text, std::string* error);
