// Strict number parsing for the command line and scripts: the whole text must be the number.
#pragma once

#include <string>

namespace session {

// A decimal integer in [min, max]; no sign other than a leading '-', no trailing characters.
bool ParseInt(const std::string& text, long long min, long long max, long long* value);

// A finite decimal floating-point number (strtod syntax, no trailing characters).
bool ParseFloat(const std::string& text, double* value);

}  // namespace session
