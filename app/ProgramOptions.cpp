/*
 * Takes the program's own options out of the command line and leaves the rest, in order, for the
 * window toolkit. TakeProgramOptions matches each argument against the table k_options, whose rows
 * carry either a function that parses a value or the switch to set. Values collect in a local
 * ProgramOptions that reaches the caller only when the whole line is accepted, so a value already
 * taken has no effect if a later argument fails. The usage text draws its step-budget limits from
 * the same settings field that the parser checks.
 */
#include "app/ProgramOptions.h"

#include <cstdio>
#include <cstring>

#include "app/ProgramWindow.h"
#include "framework/SettingsTable.h"
#include "session/Numbers.h"

namespace {

// Parses the value of an option into `options`; false with `error` when it cannot take it.
using TakeValue = bool (*)(const std::string& value, ProgramOptions* options, std::string* error);

// Exactly one of `take` and `flag` is set in a row; the parser tells a switch from an option with
// a value by `take` being null.
struct Option {
    const char* name;
    TakeValue take;  // null: a switch without a value
    bool ProgramOptions::*flag;
};

// A path is kept as typed and nothing is opened here, so taking one cannot fail; an empty value
// was refused before the call.
bool TakeWorld(const std::string& value, ProgramOptions* options, std::string*) {
    options->worldPath = value;
    return true;
}

bool TakeRecord(const std::string& value, ProgramOptions* options, std::string*) {
    options->recordPath = value;
    return true;
}

bool TakeReplay(const std::string& value, ProgramOptions* options, std::string*) {
    options->replayPath = value;
    return true;
}

bool TakeSize(const std::string& value, ProgramOptions* options, std::string* error) {
    const size_t x = value.find('x');
    long long width = 0;
    long long height = 0;
    // The test for a missing 'x' must come first: npos + 1 wraps to 0, so the height would be
    // parsed from the whole value. "900x600" splits into "900" and "600".
    if (x == std::string::npos ||
        !session::ParseInt(value.substr(0, x), 1, k_maxWindowSide, &width) ||
        !session::ParseInt(value.substr(x + 1), 1, k_maxWindowSide, &height)) {
        *error = "--size takes WIDTHxHEIGHT in pixels, each from 1 to " +
                 std::to_string(k_maxWindowSide) + " (as 900x600), not \"" + value + "\"";
        return false;
    }
    options->width = int(width);
    options->height = int(height);
    return true;
}

// For figures shown in messages and the usage: 250.0 gives "250", and a fraction is rounded away.
std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f", value);
    return text;
}

// The settings table holds the budget's limits, so that the program takes what the scene
// runner's --set stepBudgetMs takes.
const SettingField& StepBudgetField() {
    // The result is dereferenced at once, so the settings table must keep a field of this name.
    return *FindSettingField("stepBudgetMs");
}

std::string StepBudgetRange() {
    return Number(StepBudgetField().min) + " to " + Number(StepBudgetField().max);
}

bool TakeStepBudget(const std::string& value, ProgramOptions* options, std::string* error) {
    const SettingField& field = StepBudgetField();
    double milliseconds = 0.0;
    // The negated comparisons refuse NaN too, for which every ordered comparison is false;
    // `milliseconds < field.min` would let it through. The check is on the double, before the
    // narrowing to float.
    if (!session::ParseFloat(value, &milliseconds) || !(milliseconds >= field.min) ||
        !(milliseconds <= field.max)) {
        *error = "--step-budget takes a number of milliseconds from " + StepBudgetRange() +
                 " (as 250), not \"" + value + "\"";
        return false;
    }
    options->stepBudgetMs = static_cast<float>(milliseconds);
    return true;
}

bool TakeCheckpointMemory(const std::string& value, ProgramOptions* options, std::string* error) {
    return ParseCheckpointMemory(value, &options->checkpointBytes, error);
}

constexpr Option k_options[] = {
    {"--world", TakeWorld, nullptr},
    {"--record", TakeRecord, nullptr},
    {"--replay", TakeReplay, nullptr},
    {"--size", TakeSize, nullptr},
    {"--step-budget", TakeStepBudget, nullptr},
    {"--checkpoint-memory", TakeCheckpointMemory, nullptr},
    {"--fresh", nullptr, &ProgramOptions::fresh},
    {"--force", nullptr, &ProgramOptions::force},
};
constexpr size_t k_optionCount = sizeof k_options / sizeof k_options[0];

// What an option's value is called in the message for a missing one.
const char* ValueName(const Option& option) {
    // The row is known by its parsing function, so a new option whose value is not a file name
    // needs a case here.
    if (option.take == TakeSize) {
        return "a size";
    }
    if (option.take == TakeCheckpointMemory) {
        return "a number of megabytes";
    }
    return option.take == TakeStepBudget ? "a number of milliseconds" : "a file name";
}

bool IsHelp(const char* argument) {
    return std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0;
}

}  // namespace

bool TakeProgramOptions(int* argc, char** argv, ProgramOptions* options, std::string* error) {
    // Help is looked for before anything is parsed, so it wins over a mistake elsewhere on the
    // line, even where it stands as another option's value, as in "--world --help". argc and argv
    // stay as they were.
    for (int i = 1; i < *argc; ++i) {
        if (IsHelp(argv[i])) {
            *options = ProgramOptions();
            options->help = true;
            return true;
        }
    }
    ProgramOptions taken;
    // One mark per table row, so "--size 900x600 --size=800x500" counts as the same option twice.
    bool given[k_optionCount] = {};
    int kept = 1;
    for (int i = 1; i < *argc; ++i) {
        const char* argument = argv[i];
        bool matched = false;
        for (size_t o = 0; o < k_optionCount && !matched; ++o) {
            const Option& option = k_options[o];
            const size_t length = std::strlen(option.name);
            std::string value;
            if (std::strcmp(argument, option.name) == 0) {
                if (option.take != nullptr) {
                    if (i + 1 >= *argc) {
                        *error = std::string(option.name) + " needs " + ValueName(option);
                        return false;
                    }
                    // The next argument is used up as the value whatever it looks like, leading
                    // dashes included.
                    value = argv[++i];
                }
            } else if (std::strncmp(argument, option.name, length) == 0 &&
                       argument[length] == '=') {
                if (option.take == nullptr) {
                    *error = std::string(option.name) + " takes no value";
                    return false;
                }
                // For "--size=900x600" the name is 6 characters long, the '=' is at index 6 and
                // the value starts at 7. A longer word such as "--sizes" has no '=' there and
                // matches no row.
                value = argument + length + 1;
            } else {
                continue;
            }
            matched = true;
            if (given[o]) {
                *error = std::string(option.name) + " is given more than once";
                return false;
            }
            given[o] = true;
            if (option.take == nullptr) {
                taken.*option.flag = true;
                continue;
            }
            // Reached with "--world=" and with an empty argument after the name.
            if (value.empty()) {
                *error = std::string(option.name) + " needs " + ValueName(option);
                return false;
            }
            if (!option.take(value, &taken, error)) {
                return false;
            }
        }
        if (!matched && std::strncmp(argument, "--", 2) == 0) {
            // The toolkit's own options have one dash: this is a mistyped option of ours.
            *error = "unknown option \"" + std::string(argument) + "\"";
            // Set on the caller's options, since `taken` is dropped on an error.
            options->unknownOption = true;
            return false;
        }
        if (!matched) {
            // `kept` never passes `i`, so moving arguments down overwrites no unread one:
            // {scenelab, --size, 900x600, -iconic} becomes {scenelab, -iconic}, with *argc 2.
            argv[kept++] = argv[i];
        }
    }
    // argv ends in a null pointer again, as main's does; with a program name in argv[0], `kept` is
    // at most the old *argc, so the slot exists.
    argv[kept] = nullptr;
    *argc = kept;
    *options = taken;
    return true;
}

std::string ProgramUsage() {
    // The window size and step-budget figures come from constants and settings; the 512 megabytes
    // is plain text here and must be changed by hand along with the default.
    return "usage: scenelab [OPTION]... [TOOLKIT OPTION]...\n"
           "The Box2D scenes in a window, with their controls on the right.\n"
           "\n"
           "  --world FILE   run the JSON world document FILE as a scene of its own, first\n"
           "  --record FILE  write every input of the run to FILE as a scene_runner script,\n"
           "                 and the world at its end to FILE.end.json; refused when FILE,\n"
           "                 FILE.end.json or FILE.world.json is already there, unless --force\n"
           "  --force        let --record replace the files of an earlier recording\n"
           "  --replay FILE  watch the recording FILE (a scene_runner script) from its start;\n"
           "                 p pauses it, going back and the time line work over it, and\n"
           "                 any other input takes the run over from the step shown\n"
           "  --size WxH     open the window W by H pixels (as 900x600); otherwise it opens at\n"
           "                 the size it had when the program last ended, or " +
           std::to_string(k_defaultWindowWidth) + "x" + std::to_string(k_defaultWindowHeight) +
           "\n"
           "  --step-budget MS\n"
           "                 stop stepping the scene, with a status line, when a step takes\n"
           "                 longer than MS milliseconds (" +
           StepBudgetRange() + "; " + Number(Settings().stepBudgetMs) +
           " when not given);\n"
           "                 kept across restarts and scene switches\n"
           "  --checkpoint-memory MB\n"
           "                 what the checkpoints of going back in time may take, in\n"
           "                 megabytes (512 when not given; 0: none, every move replays the\n"
           "                 run from its start)\n"
           "  --fresh        start as the first time: the size, place, scene and drawing\n"
           "                 switches the last run left in the settings file are ignored\n"
           "  -h, --help     print this and exit\n"
           "\n"
           "The settings file is $XDG_CONFIG_HOME/scenelab/settings (~/.config/scenelab/settings\n"
           "when XDG_CONFIG_HOME is unset); it is written when the program ends. A file that\n"
           "cannot be written whole is not written (an earlier one stays), with a line on\n"
           "standard error, and the program then ends with status 1.\n"
           "In the window, F12 writes the window's picture to scenelab-SCENE-STEP.png,\n"
           "Shift+F12 the scene's picture to scenelab-SCENE-STEP.svg and Ctrl+S the world to\n"
           "scenelab-SCENE-STEP.json, all in the working directory.\n"
           "Every other argument goes unchanged to the window toolkit, freeglut: for example\n"
           "-display DISPLAY, -geometry +X+Y, -iconic, -sync.\n";
}
