// Writing the files the program and the runner make (recordings, end worlds, the settings
// file, dumps) whole or not at all, and the one form every file error of both takes.
#pragma once

#include <functional>
#include <ostream>
#include <string>

// "Could not ACTION file PATH: REASON", as "Could not read file run.txt: No such file or
// directory" or "Could not write file w.json: File too large".
std::string FileError(const std::string& action, const std::string& path,
                      const std::string& reason);

// Makes a file-size limit (RLIMIT_FSIZE) a write error, EFBIG, instead of SIGXFSZ ending the
// process with half a file: called once at each program's start.
void HoldFileSizeSignal();

// Writes `text` as the whole file at `path` (see file_output::WriteWhole: an earlier file stays
// as it was when the write fails, and no temporary file is left). False with `error` in the
// form of FileError when the file could not be written whole.
bool WriteFileWhole(const std::string& path, const std::string& text, std::string* error);
// The same for the text `produce` puts into its stream.
bool WriteFileWhole(const std::string& path, const std::function<void(std::ostream&)>& produce,
                    std::string* error);

// Why a recording to `path` would replace an earlier one (the script, or its FILE.end.json or
// FILE.world.json beside it): "Could not write file PATH: it is already there (--force
// replaces it)"; empty when none of them is there.
std::string RecordingInTheWay(const std::string& path);
