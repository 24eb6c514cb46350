// scene_runner: runs any scene of the program's catalogue without the program's window
// controls, scripted, timed, and with its world exported as JSON scene documents.
// See --help and tools/README.md.
#include <cstdio>
#include <string>
#include <vector>

#include "app/FileReading.h"
#include "app/FileWriting.h"
#include "app/SceneLookup.h"
#include "app/TestEntries.h"
#include "app/VideoFile.h"
#include "app/WorldDocument.h"
#include "session/Script.h"
#include "tools/runner/AllScenes.h"
#include "tools/runner/Baseline.h"
#include "tools/runner/CommandLine.h"
#include "tools/runner/SceneRun.h"
#include "tools/runner/Soak.h"
#include "tools/runner/Sweeps.h"
#include "tools/runner/Table.h"
#include "tools/runner/UnreachedEvents.h"

namespace {

// Returns the exit status, so that callers can report an error and leave in one statement.
int Fail(const std::string& message) {
    std::fprintf(stderr, "scene_runner: %s\n", message.c_str());
    return 1;
}

void PrintSummary(const char* label, const runner::TimingSummary& summary) {
    std::printf("%s ms: median %.3f  p95 %.3f  max %.3f\n", label, summary.median, summary.p95,
                summary.max);
}

// The rows to run from and the row of the scene: the document's own row after the catalogue
// for a world document, else the catalogue row named `scene`. False with `error` if neither
// gives a row.
bool ChooseRow(const std::string& scene, const std::string& worldPath, const TestEntry** entries,
               int* row, std::string* error) {
    // Static, because the callers go on using the entries of this catalogue after the function has
    // returned.
    static WorldDocumentCatalogue worldCatalogue;
    // A world document wins when both a scene and a document are given.
    if (!worldPath.empty()) {
        if (!worldCatalogue.Open(g_testEntries, worldPath, error)) {
            return false;
        }
        *entries = worldCatalogue.Entries();
        *row = worldCatalogue.WorldRow();
        return true;
    }
    *entries = g_testEntries;
    *row = FindScene(g_testEntries, scene, error);
    return *row >= 0;
}

// Standard output is flushed after each text, because it is held back in a buffer when it goes to
// a pipe or a file; lines then show up as the runs finish and keep their order with those on
// standard error.
const runner::SweepOutput k_standardOutput = {
    [](const std::string& text) {
        std::fputs(text.c_str(), stdout);
        std::fflush(stdout);
    },
    [](const std::string& text) { std::fputs(text.c_str(), stderr); }};

// Found out before the run, as the dumps are.
bool CanWritePictures(const runner::PictureRequests& pictures, std::string* error) {
    // Stops at the first path that fails, with the error of that path.
    for (const auto* list : {&pictures.pngs, &pictures.svgs}) {
        for (const runner::FramePicture& picture : *list) {
            if (!runner::CanWrite(picture.path, error)) {
                return false;
            }
        }
    }
    // An empty path means that no video was asked for. The kind of file is checked before the path
    // is.
    return pictures.videoPath.empty() || (VideoFile::KnownKind(pictures.videoPath, error) &&
                                          runner::CanWrite(pictures.videoPath, error));
}

void PrintPicturesWritten(const runner::PictureRequests& pictures, int videoFrames) {
    for (const runner::FramePicture& picture : pictures.pngs) {
        std::printf("wrote %s (frame %d)\n", picture.path.c_str(), picture.frame);
    }
    for (const runner::FramePicture& picture : pictures.svgs) {
        std::printf("wrote %s (frame %d)\n", picture.path.c_str(), picture.frame);
    }
    if (!pictures.videoPath.empty()) {
        std::printf("wrote %s (%d frames)\n", pictures.videoPath.c_str(), videoFrames);
    }
}

// Settles what can be refused first (script, scene, output paths, record), then opens the window,
// runs the scene and prints the report. An error on the way ends it with status 1; otherwise the
// comparison decides the status.
int RunOne(const runner::Options& options) {
    std::string error;
    runner::RunRequest request;
    std::vector<session::ScriptEvent> events;
    if (!options.scriptPath.empty()) {
        std::string text;
        if (!ReadWholeFile(options.scriptPath, &text, &error)) {
            return Fail(error);
        }
        if (!session::ParseScript(text, &events, &error)) {
            return Fail(options.scriptPath + ": " + error);
        }
    }
    // The script's head: its scene, when the command line names none, its random seed, and its
    // settings, before those of the command line.
    std::string scene = options.scene;
    std::string worldPath = options.worldPath;
    // Taken before the loop, which may fill both strings from the script. A scene or world from
    // the command line makes the loop pass over those the script names at frame 0.
    const bool sceneGiven = !scene.empty() || !worldPath.empty();
    for (const session::ScriptEvent& event : events) {
        // Frame 0 is the script's head and is used up here, so request.events holds just the
        // events of later frames.
        if (event.frame != 0) {
            request.events.push_back(event);
        } else if (event.kind == session::EventKind::Set) {
            request.settings.push_back(event.setting);
        } else if (event.kind == session::EventKind::Seed) {
            // A later seed at frame 0 replaces an earlier one.
            request.randomSeed = event.seed;
        } else if (!sceneGiven) {
            // Sets one and clears the other, so the last scene or world line of the head counts,
            // and ChooseRow does not get one of each from a script.
            scene = event.kind == session::EventKind::Scene ? event.name : std::string();
            worldPath = event.kind == session::EventKind::World ? event.name : std::string();
        }
    }
    request.settings.insert(request.settings.end(), options.settings.begin(),
                            options.settings.end());
    // Can be decided only now, as the script's head may have named the scene.
    if (scene.empty() && worldPath.empty()) {
        return Fail(options.scriptPath +
                    " names no scene (\"0 scene NAME\" or \"0 world FILE\"): choose one with "
                    "--scene NAME or --world FILE");
    }

    if (!ChooseRow(scene, worldPath, &request.entries, &request.row, &error)) {
        return Fail(error);
    }
    request.frames = options.frames;
    request.checkpointBytes = options.checkpointBytes;
    request.textFrame = options.textFrame;
    request.dumps = options.dumps;
    // Comes before the check of scene names below, so a scene named after the last frame need not
    // exist. The note is printed only once the window is open, so a request refused before that
    // shows its error alone.
    const std::string unreached =
        runner::SetAsideUnreached(options.frames, options.scriptPath, &request.events);
    request.pictures = options.pictures;
    for (const session::ScriptEvent& event : request.events) {
        const std::string line = options.scriptPath + ": line " + std::to_string(event.line);
        // An unknown scene name is refused here with its script line, instead of stopping the run
        // when its frame comes.
        if (event.kind == session::EventKind::Scene &&
            FindScene(request.entries, event.name, &error) < 0) {
            return Fail(line + ": " + error);
        }
    }
    // Found out now rather than after a long run.
    for (size_t i = 0; i < options.dumps.size(); ++i) {
        const runner::DumpRequest& dump = options.dumps[i];
        if (!runner::CanWrite(dump.path, &error)) {
            return Fail(error);
        }
        // Compares each dump with the ones before it, so three dumps are compared as 1 with 0, 2
        // with 0 and 2 with 1. Two dumps to one file would leave only the later world, although
        // both would be reported as written.
        for (size_t j = 0; j < i; ++j) {
            const runner::DumpRequest& earlier = options.dumps[j];
            if (runner::SameFile(earlier.path, dump.path)) {
                return Fail("--dump " + std::to_string(earlier.frame) + ":" + earlier.path +
                            " and --dump " + std::to_string(dump.frame) + ":" + dump.path +
                            " would write the same file");
            }
        }
    }
    if (!CanWritePictures(options.pictures, &error)) {
        return Fail(error);
    }
    // --baseline and --compare: this run's record.
    runner::RecordDirectory record;
    // Opened after the checks of script, scene and output paths, so a request that fails one of
    // them does not get this far.
    if (!record.Open(options.spread, &error)) {
        return Fail(error);
    }
    runner::WorldRecorder recorder(record.Path(), options.spread.atFrames);
    // Attach changes the request, so it has to come before RunScene, and Write after it. Without a
    // record directory the recorder is left unused.
    if (!record.Path().empty() && !recorder.Attach(&request, &error)) {
        return Fail(error);
    }
    if (!runner::OpenWindow(&error)) {
        return Fail(error);
    }
    if (!unreached.empty()) {
        std::fprintf(stderr, "scene_runner: %s\n", unreached.c_str());
    }

    runner::RunReport report;
    const bool ok = runner::RunScene(request, &report, &error);
    if (!ok) {
        return Fail(error);
    }
    // A text frame of 0 means that no text was asked for.
    if (options.textFrame > 0) {
        std::printf("text at frame %d:\n", options.textFrame);
        for (const std::string& line : report.textLines) {
            std::printf("  %s\n", line.c_str());
        }
    }
    for (const runner::DumpRequest& dump : options.dumps) {
        std::printf("wrote %s (frame %d)\n", dump.path.c_str(), dump.frame);
    }
    PrintPicturesWritten(options.pictures, report.videoFrames);
    std::printf("scene: %s (row %d)\n", report.sceneName.c_str(), report.row);
    // After Escape this can be fewer frames than were asked for.
    std::printf("frames: %d%s\n", report.framesRun, report.quit ? " (quit by Escape)" : "");
    std::printf("bodies: %d\ncontacts: %d\njoints: %d\n", report.bodies, report.contacts,
                report.joints);
    PrintSummary("step", report.step);
    PrintSummary("frame", report.frame);
    PrintSummary("empty frame", report.emptyFrame);
    // With medians of 4 ms for the frame, 1 ms for the empty frame and 1 ms for the step, this
    // prints 4 / (1 + 1) = 2.00.
    std::printf("frame / (empty frame + step): %.2f\n",
                runner::FrameOverhead(report.frame, report.emptyFrame, report.step));
    // Written after the report is printed, so a failure here still leaves the figures on standard
    // output, though the exit status is 1.
    if (!record.Path().empty() && !recorder.Write(&error)) {
        return Fail(error);
    }
    // The record is looked up by the name of the row the run started with. Without a directory to
    // compare with, the status is 0.
    return runner::ReportComparison(options.spread.compareDir, record.Path(),
                                    request.entries[request.row].name, k_standardOutput);
}

int RunAll(const runner::Options& options) {
    const int count = CountTestEntries(g_testEntries);
    if (count == 0) {
        return Fail("the scene catalogue is empty");
    }
    std::string error;
    // Asked once ahead of the sweep, so that one error is printed instead of a failed row for each
    // scene.
    if (!runner::CanOpenWindow(&error)) {
        return Fail(error);
    }
    return runner::RunAllSweep(g_testEntries, options, runner::DefaultTimeLimit(options.frames),
                               k_standardOutput);
}

// --soak: each chosen scene in a child process of its own, one line a scene.
int RunSoak(const runner::Options& options) {
    std::string error;
    const TestEntry* entries = g_testEntries;
    int first = 0;
    // An empty catalogue makes this -1, which the test below catches before a sweep is started.
    int last = CountTestEntries(entries) - 1;
    if (!options.all) {
        // May exchange entries for those of a world document, so the sweep below is given entries
        // and not g_testEntries.
        if (!ChooseRow(options.scene, options.worldPath, &entries, &first, &error)) {
            return Fail(error);
        }
        // The range includes both ends, so this soaks exactly one row.
        last = first;
    }
    if (last < 0) {
        return Fail("the scene catalogue is empty");
    }
    if (!runner::CanOpenWindow(&error)) {
        return Fail(error);
    }
    return runner::RunSoakSweep(entries, first, last, options,
                                runner::DefaultTimeLimit(options.frames), k_standardOutput);
}

}  // namespace

int main(int argc, char** argv) {
    HoldFileSizeSignal();  // a file-size limit is then a dump's write error, not a kill
    runner::Options options;
    std::string error;
    if (!runner::ParseCommandLine(argc, argv, &options, &error)) {
        return Fail(error);
    }
    if (options.help) {
        std::printf("%s", runner::UsageText().c_str());
        return 0;
    }
    if (options.soak) {
        // Tested before --all, because --soak with --all is a soak of the whole catalogue, which
        // RunSoak works out from options.all.
        return RunSoak(options);
    }
    return options.all ? RunAll(options) : RunOne(options);
}
