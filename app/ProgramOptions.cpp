#include "app/ProgramOptions.h"

#include <cstring>

namespace {

struct Option {
    const char* name;
    std::string ProgramOptions::*value;
};

constexpr Option k_options[] = {
    {"--world", &ProgramOptions::worldPath},
    {"--record", &ProgramOptions::recordPath},
};

}  // namespace

bool TakeProgramOptions(int* argc, char** argv, ProgramOptions* options, std::string* error) {
    ProgramOptions taken;
    bool given[sizeof k_options / sizeof k_options[0]] = {};
    int kept = 1;
    for (int i = 1; i < *argc; ++i) {
        const char* argument = argv[i];
        bool matched = false;
        for (size_t o = 0; o < sizeof k_options / sizeof k_options[0] && !matched; ++o) {
            const Option& option = k_options[o];
            const size_t length = std::strlen(option.name);
            std::string value;
            if (std::strcmp(argument, option.name) == 0) {
                if (i + 1 >= *argc) {
                    *error = std::string(option.name) + " needs a file name";
                    return false;
                }
                value = argv[++i];
            } else if (std::strncmp(argument, option.name, length) == 0 &&
                       argument[length] == '=') {
                value = argument + length + 1;
            } else {
                continue;
            }
            matched = true;
            if (given[o]) {
                *error = std::string(option.name) + " is given more than once";
                return false;
            }
            if (value.empty()) {
                *error = std::string(option.name) + " needs a file name";
                return false;
            }
            given[o] = true;
            taken.*option.value = value;
        }
        if (!matched) {
            argv[kept++] = argv[i];
        }
    }
    argv[kept] = nullptr;
    *argc = kept;
    *options = taken;
    return true;
}
