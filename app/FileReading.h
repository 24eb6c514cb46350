// Reading a file the user named (a script, a world document), with the reason when it cannot
// be read, in the words every message of the program and the runner uses.
#pragma once

#include <string>

// Why the file at `path` cannot be read ("cannot read PATH: No such file or directory",
// "cannot read PATH: it is a directory"), or empty when it can be opened for reading. What it
// is (a device, a FIFO) and how large is for the reader to judge.
std::string UnreadableReason(const std::string& path);

// The whole file at `path`. Returns false with `error` saying why when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string* text, std::string* error);
