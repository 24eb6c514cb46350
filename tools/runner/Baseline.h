// A run's record for --baseline and --compare: for each scene run, a directory named after the
// scene holding a digest of its world after every frame, its bodies' positions after every
// frame, and its world as a JSON document at chosen frames. Comparing two records finds the
// first frame whose world differs and how far the bodies had moved apart there.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class b2World;

namespace runner {

struct RunRequest;
struct RunReport;

// The directory of a scene's record in `directory`: its name in lower case, with a dash for
// every run of other characters ("Theo Jansen's Walker" -> "theo-jansen-s-walker").
std::string SceneRecordDirectory(const std::string& directory, const std::string& sceneName);

// The digest of a world's state: every body's type, position, angle, velocities and whether
// it is awake, in the world's body order. Equal worlds give equal digests; a change to any
// of these in any body changes it (but for a 64-bit hash's chance).
uint64_t WorldDigest(b2World* world);

// Records one run. Attach() hooks it into the request before the run (keeping any afterFrame
// the request has), Write() writes the record once the run is done.
class WorldRecorder {
public:
    // `atFrames` empty: the last frame.
    WorldRecorder(std::string directory, std::vector<int> atFrames);

    bool Attach(RunRequest* request, std::string* error);
    bool Write(std::string* error) const;

private:
    struct Frames;
    std::string m_directory;
    std::vector<int> m_atFrames;
    std::string m_sceneDirectory;
    std::shared_ptr<Frames> m_frames;
};

struct Comparison {
    bool same = false;
    int frame = 0;              // the first frame that differs, 0 when none does or no frame
    double displacement = 0.0;  // the largest distance between a body's two positions there
    int body = -1;              // which body (in the world's order) moved that far
    std::string text;           // one line: "same world in all 600 frames", "differs ..."
};

// Compares the record of `sceneName` in `current` with the one in `baseline`.
Comparison CompareRecords(const std::string& baseline, const std::string& current,
                          const std::string& sceneName);

struct SpreadOptions;

// Where a run's record goes: the --baseline directory, or for --compare alone a temporary one,
// removed again with this object. No path when neither is given.
class RecordDirectory {
public:
    RecordDirectory() = default;
    RecordDirectory(const RecordDirectory&) = delete;
    RecordDirectory& operator=(const RecordDirectory&) = delete;
    ~RecordDirectory();

    bool Open(const SpreadOptions& spread, std::string* error);
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
    bool m_temporary = false;
};

// A fresh directory for a record nobody asked to keep (--compare without --baseline), and its
// removal with everything in it.
bool MakeTemporaryDirectory(std::string* path, std::string* error);
void RemoveDirectory(const std::string& path);

// Creates `path` and the directories above it that are missing.
bool MakeDirectories(const std::string& path, std::string* error);

}  // namespace runner
