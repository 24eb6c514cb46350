/*
 * Wraps strtoll and strtod with the checks they leave to the caller, and writes the result only on
 * success.
 */
#include "session/Numbers.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace session {

bool ParseInt(const std::string& text, long long min, long long max, long long* value) {
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) {
        return false;
    }
    // strtoll sets errno on overflow but never clears it, so an old error would reject a good
    // number.
    errno = 0;
    char* end = nullptr;
    const long long parsed = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || parsed < min || parsed > max) {
        return false;
    }
    *value = parsed;
    return true;
}

bool ParseFloat(const std::string& text, double* value) {
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) {
        return false;
    }
    char* end = nullptr;
    // "inf" and "nan" parse here too; the isfinite test turns them away.
    const double parsed = std::strtod(text.c_str(), &end);
    // strtod reports a range error for a subnormal too; only an overflow (infinite) is wrong.
    if (*end != '\0' || !std::isfinite(parsed)) {
        return false;
    }
    *value = parsed;
    return true;
}

}  // namespace session
