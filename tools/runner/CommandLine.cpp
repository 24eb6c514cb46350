/*
 * Turns the runner's argument list into an Options value and builds the help text.
 * ParseCommandLine works in two stages: a loop reads the arguments one by one into a local
 * Options, and the checks that need the whole line, such as which options go together and which
 * frames lie inside the run, wait until the loop is over. The picture, spread, soak and checkpoint
 * options are handed to parsers of their own, which fill their part of the same local value. The
 * caller's Options is assigned only on the two successful returns, so a failed parse leaves it as
 * it was.
 */
#include "tools/runner/CommandLine.h"

#include "session/EventTable.h"
#include "session/Numbers.h"

namespace runner {

namespace {

// Upper limit for --frames, --text and the frame of --dump. It fits in a 32-bit int, so the casts
// from long long to int further down lose nothing.
constexpr long long k_maxFrames = 100000000;

// Everything --help prints before the list of settings fields.
const char* const k_usage =
    "usage: scene_runner --scene NAME [options]\n"
    "       scene_runner --world FILE [options]\n"
    "       scene_runner --all [--frames N] [--set FIELD=VALUE]... [--markdown]\n"
    "                    [--jobs N] [--shard K/N] [--json] [--baseline|--compare DIR]\n"
    "\n"
    "Runs a scene of the program for a number of frames, as the program's frame loop\n"
    "runs it, with the same drawing into an OpenGL window on the X display, then prints\n"
    "the scene's body, contact and joint counts and the frame timings.\n"
    "\n"
    "  --scene NAME        the scene: its exact name in the program's list, or its row\n"
    "                      number (0 is the first row)\n"
    "  --world FILE        the scene: the world of a JSON world document, in a row\n"
    "                      after the program's list, named after the file\n"
    "  --frames N          number of frames to run (default 600)\n"
    "  --set FIELD=VALUE   a Settings field by name before the first frame, e.g.\n"
    "                      hz=30, velocityIterations=20, drawStatistics=1,\n"
    "                      viewCenter=0,10 (repeatable)\n"
    "  --script FILE       inputs at given frames, one event a line (listed below);\n"
    "                      events after the last frame are not reached, with a note\n"
    "  --text FRAME        print the status text lines drawn in that frame\n"
    "  --dump FRAME:PATH   write the world as a JSON scene document to PATH after that\n"
    "                      frame (0: as the scene built it) (repeatable)\n"
    "%PICTURES%"
    "  --checkpoint-memory MB\n"
    "                      what the checkpoints of going back (a script's back and\n"
    "                      timeline) may take, in megabytes (512; 0: none, every move\n"
    "                      replays the run from its start)\n"
    "  --all               run every scene for N frames and print one row per scene;\n"
    "                      each scene runs in its own process, and the exit status is\n"
    "                      non-zero if any of them crashed\n"
    "  --markdown          with --all: print the table as a Markdown table\n"
    "  --soak SEED         drive the scene (the --world document's too, or with --all\n"
    "                      every scene) with random input made from SEED (0 to\n"
    "                      4294967295): keys and releases, drags, bombs, pause,\n"
    "                      restart, scene switches, settings at and across their\n"
    "                      limits; fails naming the frame and the event when a run\n"
    "                      crashes or a body goes non-finite\n"
    "  --soak FIRST-LAST   the same with every seed from FIRST to LAST, each scene\n"
    "                      with each seed in a run of its own\n"
    "  --jobs N            with --all or --soak: run N scenes at a time, each in its\n"
    "                      own process; the output and the exit status are those of\n"
    "                      one at a time (default: 1 for --all, whose timings other\n"
    "                      runs beside it would disturb; every processor for --soak)\n"
    "  --shard K/N         with --all (or --soak with --all): run only part K of N\n"
    "                      disjoint parts of the rows (of the scene and seed pairs),\n"
    "                      every N-th from the K-th; rows keep their numbers\n"
    "  --json              with --all or --soak: one JSON object a line per scene\n"
    "                      (scene, row, bodies, timings, status, failure) in place of\n"
    "                      the table, so that the parts of a sharded run concatenate\n"
    "  --baseline DIR      record every scene run in DIR: its world at the --at\n"
    "                      frames and a digest and the body positions of every frame\n"
    "  --compare DIR       run as --baseline does and compare with the record in DIR:\n"
    "                      per scene the first frame whose world differs and the\n"
    "                      largest body displacement there; the exit status is 1 on\n"
    "                      any difference\n"
    "  --at F,F,...        with --baseline or --compare: the frames whose world is\n"
    "                      written as a JSON document (default: the last frame)\n"
    "  --help              this text\n"
    "\n"
    "Frames count from 1. The exit status is 0 on success and 1 on any failure.\n"
    "\n"
    "Script events, \"F WHAT [ARGUMENTS]\" a line: an event at frame F happens before\n"
    "frame F is stepped; frame 0 is the script's head, before the run. X Y are world\n"
    "coordinates; '#' starts a comment.\n";

const char* const k_settingsHeading =
    "\n"
    "Settings fields for --set and a script's set (control panel label, values, default):\n";

}  // namespace

std::string UsageText() {
    std::string usage = k_usage;
    const char* const marker = "%PICTURES%";
    // The marker must stay in k_usage, spelled the same in both places: without it find returns
    // npos and replace throws std::out_of_range. It has no newline of its own, because the picture
    // text brings its own line ends.
    usage.replace(usage.find(marker), std::string(marker).size(), k_pictureUsage);
    return usage + session::EventListing() + k_settingsHeading + session::SettingsListing();
}

bool ParseCommandLine(int argc, const char* const* argv, Options* options, std::string* error) {
    Options parsed;
    // These flags record that an option was given, which its value cannot always tell: --frames
    // 600 leaves the same number as the default. `once` uses them to refuse a repeat, and some of
    // the checks after the loop use them to see what was combined.
    bool haveScene = false;
    bool haveWorld = false;
    bool haveFrames = false;
    bool haveScript = false;
    bool haveText = false;
    bool haveSoak = false;
    bool haveCheckpointMemory = false;
    // The frames of --text and --dump wait here until the loop is over, because --frames may come
    // later on the line. With "--dump 700:a.json --frames 800" the dump is compared with 800, not
    // with the default 600 in force when it was read.
    long long textFrame = 0;
    std::vector<std::pair<long long, std::string>> dumps;

    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        std::string value;
        bool haveValue = false;
        // Both "--frames 10" and "--frames=10".
        const size_t equals = option.find('=');
        // rfind with position 0 can match only at the start, so it is a prefix test. The split is
        // at the first '=', so "--set=hz=30" gives the option --set and the value "hz=30". Without
        // the prefix, as in "-h=1", the argument stays whole and ends as an unknown option.
        if (option.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = option.substr(equals + 1);
            option.erase(equals);
            haveValue = true;
        }
        // A value after '=' wins, even an empty one, so "--scene=" reaches that branch's own test
        // for an empty value instead of taking the next argument. Otherwise the next argument is
        // taken as it stands, also when it begins with dashes. Call this at most once per option,
        // since a call without '=' moves i forward.
        auto takesValue = [&]() -> bool {
            if (haveValue) {
                return true;
            }
            if (i + 1 >= argc) {
                *error = option + " needs a value";
                return false;
            }
            value = argv[++i];
            return true;
        };
        // Options that take one value must not be given twice: which one would count?
        auto once = [&](bool* given) -> bool {
            if (*given) {
                *error = option + " is given more than once";
                return false;
            }
            *given = true;
            return true;
        };
        auto takesNoValue = [&]() -> bool {
            if (haveValue) {
                *error = option + " takes no value";
                return false;
            }
            return true;
        };

        // Parsing goes on after --help, so a bad argument later on the line still gives an error
        // instead of the help.
        if (option == "--help" || option == "-h") {
            if (!takesNoValue()) {
                return false;
            }
            parsed.help = true;
        } else if (option == "--all") {
            if (!takesNoValue()) {
                return false;
            }
            parsed.all = true;
        } else if (option == "--markdown") {
            if (!takesNoValue()) {
                return false;
            }
            parsed.markdown = true;
        } else if (option == "--scene") {
            // `once` runs before takesValue, so a repeat is reported as a repeat even when its
            // value is missing too. The other single-value branches here keep this order.
            if (!once(&haveScene) || !takesValue()) {
                return false;
            }
            if (value.empty()) {
                *error = "--scene needs a scene name or row number";
                return false;
            }
            parsed.scene = value;
        } else if (option == "--world") {
            if (!once(&haveWorld) || !takesValue()) {
                return false;
            }
            if (value.empty()) {
                *error = "--world needs a file name";
                return false;
            }
            parsed.worldPath = value;
        } else if (option == "--frames") {
            long long frames = 0;
            if (!once(&haveFrames) || !takesValue()) {
                return false;
            }
            if (!session::ParseInt(value, 1, k_maxFrames, &frames)) {
                *error = "--frames takes a whole number from 1 to " + std::to_string(k_maxFrames) +
                         ", not \"" + value + "\"";
                return false;
            }
            parsed.frames = static_cast<int>(frames);
        } else if (option == "--set") {
            // No `once` here: the option is repeatable, and the changes are kept in the order
            // given, so a later change of the same field comes after an earlier one.
            if (!takesValue()) {
                return false;
            }
            session::SettingChange change;
            std::string why;
            if (!session::ParseSettingAssignment(value, &change, &why)) {
                *error = "--set: " + why;
                return false;
            }
            parsed.settings.push_back(change);
        } else if (option == "--script") {
            if (!once(&haveScript) || !takesValue()) {
                return false;
            }
            if (value.empty()) {
                *error = "--script needs a file name";
                return false;
            }
            parsed.scriptPath = value;
        } else if (option == "--text") {
            if (!once(&haveText) || !takesValue()) {
                return false;
            }
            // Frame 0 is refused because Options uses textFrame 0 to mean that no --text was
            // given.
            if (!session::ParseInt(value, 1, k_maxFrames, &textFrame)) {
                *error = "--text takes a frame number from 1 to " + std::to_string(k_maxFrames) +
                         ", not \"" + value + "\"";
                return false;
            }
        } else if (option == "--checkpoint-memory") {
            if (!once(&haveCheckpointMemory) || !takesValue()) {
                return false;
            }
            if (!ParseCheckpointMemory(value, &parsed.checkpointBytes, error)) {
                return false;
            }
        } else if (option == "--soak") {
            if (!once(&haveSoak) || !takesValue()) {
                return false;
            }
            if (!ParseSoakSeeds(value, &parsed.soakSeed, &parsed.spread.lastSoakSeed, error)) {
                return false;
            }
            parsed.soak = true;
        } else if (IsPictureOption(option)) {
            // No flag is kept here for the picture options: ParsePictureOption itself refuses a
            // second --video or --video-frames, while --png and --svg may be repeated.
            if (!takesValue() || !ParsePictureOption(option, value, &parsed.pictures, error)) {
                return false;
            }
        } else if (option == "--dump") {
            if (!takesValue()) {
                return false;
            }
            // Cut at the first colon, so a path may contain others: "5:a:b.json" is frame 5 and
            // the path "a:b.json". "5:" is refused because nothing follows the colon.
            const size_t colon = value.find(':');
            long long frame = 0;
            if (colon == std::string::npos || colon + 1 == value.size() ||
                !session::ParseInt(value.substr(0, colon), 0, k_maxFrames, &frame)) {
                *error = "--dump takes FRAME:PATH (frame 0 to " + std::to_string(k_maxFrames) +
                         ", then a file name), not \"" + value + "\"";
                return false;
            }
            dumps.emplace_back(frame, value.substr(colon + 1));
        } else if (IsSpreadOption(option)) {
            // Picks the check that fits the option: one with a value must have it, one without
            // must not have been given any. In the second case `value` is still empty when it is
            // passed on below.
            if (SpreadOptionTakesValue(option) ? !takesValue() : !takesNoValue()) {
                return false;
            }
            if (!ParseSpreadOption(option, value, &parsed.spread, error)) {
                return false;
            }
        } else {
            *error = "unknown option \"" + std::string(argv[i]) + "\" (see --help)";
            return false;
        }
    }

    // This comes before the checks of combinations, so "--help --markdown" succeeds although
    // --markdown without --all is otherwise an error.
    if (parsed.help) {
        *options = parsed;
        return true;
    }
    // Checked ahead of the --all branch because --soak may go with --all, and this message is the
    // one that fits then. The spread options are not tested here: CheckSpreadOptions is told about
    // both modes.
    if (parsed.soak && (haveScript || haveText || !dumps.empty() || !parsed.settings.empty() ||
                        parsed.markdown || parsed.pictures.Any())) {
        *error =
            "--soak makes its own input and settings: it goes with --scene, --world or --all "
            "and --frames only";
        return false;
    }
    // --all stands in for the choice of a scene, so this branch bypasses the test at the end of
    // the chain that demands one. A soak run without --all still goes through that test and needs
    // --scene or --world.
    if (parsed.all) {
        if (haveScene || haveWorld || haveScript || haveText || !dumps.empty() ||
            parsed.pictures.Any()) {
            *error =
                "--all runs every scene with --frames and --set only; "
                "--scene, --world, --script, --text, --dump and the pictures need a single scene";
            return false;
        }
    } else if (parsed.markdown) {
        *error = "--markdown formats the table of --all";
        return false;
    } else if (haveScene && haveWorld) {
        *error = "--scene and --world both choose the scene: give one of them";
        return false;
    } else if (!haveScene && !haveWorld && !haveScript) {
        // A script may name its scene in its head ("0 scene NAME").
        *error = "choose a scene with --scene NAME (or a row number), or --all (see --help)";
        return false;
    }
    if (!CheckSpreadOptions(parsed.spread, parsed.all, parsed.soak, parsed.frames, error)) {
        return false;
    }
    if (haveText) {
        if (textFrame > parsed.frames) {
            *error = "--text " + std::to_string(textFrame) + " is after the last frame (" +
                     std::to_string(parsed.frames) + ")";
            return false;
        }
        parsed.textFrame = static_cast<int>(textFrame);
    }
    // Frame 0 passes for a run of any length, since it comes before the first frame; a frame equal
    // to the last one passes too.
    for (const auto& [frame, path] : dumps) {
        if (frame > parsed.frames) {
            *error = "--dump " + std::to_string(frame) + ":" + path + " is after the last frame (" +
                     std::to_string(parsed.frames) + ")";
            return false;
        }
        parsed.dumps.push_back(DumpRequest{static_cast<int>(frame), path});
    }
    // Must come before the copy to *options: besides checking, it fills in the last video frame
    // when no range was given.
    if (!CheckPictureFrames(parsed.frames, &parsed.pictures, error)) {
        return false;
    }
    *options = parsed;
    return true;
}

}  // namespace runner
