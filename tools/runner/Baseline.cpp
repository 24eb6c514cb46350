/*
 * Records a scene's world after every frame and finds the first frame at which two records part.
 * WorldRecorder::Attach hooks a callback into the run, which gathers digests, body counts and
 * places in memory; Write then puts them in two files, so it must follow both Attach and the run.
 * CompareRecords reads the digests of both records and turns to the places only for the frame that
 * differs. Writing and reading find a record through the same SceneRecordDirectory, so a change to
 * its naming hides existing baselines.
 */
#include "tools/runner/Baseline.h"

#include <box2d/box2d.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>

#include "app/FileWriting.h"
#include "app/TestEntries.h"
#include "framework/Test.h"
#include "physics/physics.h"
#include "tools/runner/SceneRun.h"
#include "tools/runner/SpreadOptions.h"

namespace runner {

namespace {

const char k_digestsFile[] = "digests.txt";
const char k_bodiesFile[] = "bodies.bin";

// A body's place in bodies.bin: x, y and angle as the library holds them.
constexpr size_t k_floatsPerBody = 3;

// 64-bit FNV-1a: each byte is xored in and the hash then multiplied, so the order of the values
// counts as well as the values. Numbers go in as their bytes in memory, so even a last-bit
// difference in a float changes the digest.
class Fnv1a {
public:
    void Add(const void* data, size_t size) {
        const unsigned char* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) {
            m_hash = (m_hash ^ bytes[i]) * 1099511628211ull;
        }
    }
    void Add(float value) {
        // One zero: -0 and 0 are the same place.
        if (value == 0.0f) {
            value = 0.0f;
        }
        Add(&value, sizeof value);
    }
    void Add(int value) { Add(&value, sizeof value); }
    uint64_t Value() const { return m_hash; }

private:
    // Changing this start value or the multiplier would make every recorded baseline differ.
    uint64_t m_hash = 14695981039346656037ull;
};

// Entry f - 1 of both vectors belongs to frame f. `read` becomes true only when the whole digests
// file has been accepted, so check it before using the rest.
struct Record {
    bool read = false;
    std::string scene;
    int frames = 0;
    std::vector<uint64_t> digests;  // frame 1 first
    std::vector<int> bodies;
};

Record ReadRecord(const std::string& sceneDirectory) {
    Record record;
    std::ifstream file(sceneDirectory + "/" + k_digestsFile);
    std::string line;
    if (!std::getline(file, line) || line.rfind("scene ", 0) != 0) {
        return record;
    }
    record.scene = line.substr(6);
    if (!std::getline(file, line) || std::sscanf(line.c_str(), "frames %d", &record.frames) != 1) {
        return record;
    }
    while (std::getline(file, line)) {
        int frame = 0;
        unsigned long long digest = 0;
        int bodies = 0;
        // Frame numbers must run 1, 2, 3 without a gap or repeat, because afterwards a line's
        // position alone tells its frame.
        if (std::sscanf(line.c_str(), "%d %llx %d", &frame, &digest, &bodies) != 3 ||
            frame != static_cast<int>(record.digests.size()) + 1) {
            return record;
        }
        record.digests.push_back(digest);
        record.bodies.push_back(bodies);
    }
    // Catches a file cut short: "frames 600" followed by 599 lines is not a record.
    record.read = static_cast<int>(record.digests.size()) == record.frames;
    return record;
}

// The bodies' places after frame `frame` (from 1), or nothing when the file does not hold them.
std::vector<float> ReadPlaces(const std::string& sceneDirectory, const Record& record, int frame) {
    size_t before = 0;
    // Frames lie end to end without an index, and their body counts may vary, so the offset is a
    // sum. With 2, 3 and 3 bodies, frame 3 starts after 5 bodies, at byte 5 * 3 * 4 = 60.
    for (int f = 1; f < frame; ++f) {
        before += static_cast<size_t>(record.bodies[f - 1]);
    }
    std::vector<float> places(static_cast<size_t>(record.bodies[frame - 1]) * k_floatsPerBody);
    std::ifstream file(sceneDirectory + "/" + k_bodiesFile, std::ios::binary);
    file.seekg(static_cast<std::streamoff>(before * k_floatsPerBody * sizeof(float)));
    file.read(reinterpret_cast<char*>(places.data()),
              static_cast<std::streamsize>(places.size() * sizeof(float)));
    // A missing file or a short read gives no places at all rather than some zeros that would look
    // like positions.
    if (!file) {
        places.clear();
    }
    return places;
}

std::string Number(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

}  // namespace

std::string SceneRecordDirectory(const std::string& directory, const std::string& sceneName) {
    std::string name;
    // A dash is added only after a letter or digit, so runs collapse and none comes first; at most
    // one is left at the end to strip. "Pyramid (2)" becomes "pyramid-2-", then "pyramid-2". A
    // name without letters or digits becomes "scene".
    for (const char c : sceneName) {
        if (std::isalnum(static_cast<unsigned char>(c))) {
            name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        } else if (!name.empty() && name.back() != '-') {
            name += '-';
        }
    }
    while (!name.empty() && name.back() == '-') {
        name.pop_back();
    }
    return directory + "/" + (name.empty() ? "scene" : name);
}

// Any change to the fields hashed here, or to their order, makes existing baselines differ from
// new runs.
uint64_t WorldDigest(b2World* world) {
    Fnv1a hash;
    int count = 0;
    for (b2Body* body = world->GetBodyList(); body != nullptr; body = body->GetNext()) {
        hash.Add(static_cast<int>(body->GetType()));
        const b2Vec2 position = body->GetPosition();
        const b2Vec2 velocity = body->GetLinearVelocity();
        hash.Add(position.x);
        hash.Add(position.y);
        hash.Add(body->GetAngle());
        hash.Add(velocity.x);
        hash.Add(velocity.y);
        hash.Add(body->GetAngularVelocity());
        hash.Add(body->IsAwake() ? 1 : 0);
        hash.Add(physics::IsActive(body) ? 1 : 0);
        ++count;
    }
    hash.Add(count);
    return hash.Value();
}

// `places` holds three floats a body for all frames in a row; `bodies` says how many bodies belong
// to each frame.
struct WorldRecorder::Frames {
    std::string scene;
    std::vector<uint64_t> digests;
    std::vector<int> bodies;
    std::vector<float> places;
};

WorldRecorder::WorldRecorder(std::string directory, std::vector<int> atFrames)
    : m_directory(std::move(directory)),
      m_atFrames(std::move(atFrames)),
      m_frames(std::make_shared<Frames>()) {}

// Call this before the run, with a row whose name is not null. It also sets the scene directory
// that Write uses.
bool WorldRecorder::Attach(RunRequest* request, std::string* error) {
    m_frames->scene = request->entries[request->row].name;
    m_sceneDirectory = SceneRecordDirectory(m_directory, m_frames->scene);
    if (!MakeDirectories(m_sceneDirectory, error)) {
        return false;
    }
    std::vector<int> at = m_atFrames;
    if (at.empty()) {
        at.push_back(request->frames);
    }
    for (const int frame : at) {
        request->dumps.push_back(
            DumpRequest{frame, m_sceneDirectory + "/frame-" + std::to_string(frame) + ".json"});
    }
    // The callback holds its own reference to the frames, so they live as long as the request
    // keeps it. Each frame is recorded before the earlier callback is asked, and that callback's
    // answer is passed on; without one the answer is true.
    auto earlier = request->afterFrame;
    std::shared_ptr<Frames> frames = m_frames;
    request->afterFrame = [frames, earlier](int frame, int eventsDelivered, Test* scene) {
        b2World* world = scene->World();
        frames->digests.push_back(WorldDigest(world));
        int count = 0;
        // Walks the same body list as WorldDigest, so a body's index in the places is its position
        // in the world's list.
        for (b2Body* body = world->GetBodyList(); body != nullptr; body = body->GetNext()) {
            frames->places.push_back(body->GetPosition().x);
            frames->places.push_back(body->GetPosition().y);
            frames->places.push_back(body->GetAngle());
            ++count;
        }
        frames->bodies.push_back(count);
        return !earlier || earlier(frame, eventsDelivered, scene);
    };
    return true;
}

bool WorldRecorder::Write(std::string* error) const {
    const Frames& frames = *m_frames;
    const std::string digests = m_sceneDirectory + "/" + k_digestsFile;
    const std::string bodies = m_sceneDirectory + "/" + k_bodiesFile;
    // The digests come second and only if the places were written, because ReadRecord judges a
    // record by its digests file.
    return WriteFileWhole(
               bodies,
               [&frames](std::ostream& out) {
                   out.write(reinterpret_cast<const char*>(frames.places.data()),
                             static_cast<std::streamsize>(frames.places.size() * sizeof(float)));
               },
               error) &&
           WriteFileWhole(
               digests,
               [&frames](std::ostream& out) {
                   out << "scene " << frames.scene << "\nframes " << frames.digests.size() << "\n";
                   char line[64];
                   for (size_t i = 0; i < frames.digests.size(); ++i) {
                       // The longest possible line, 20 + 16 + 11 characters with two spaces, a
                       // newline and the terminator, takes 51 of the 64.
                       std::snprintf(line, sizeof line, "%zu %016llx %d\n", i + 1,
                                     static_cast<unsigned long long>(frames.digests[i]),
                                     frames.bodies[i]);
                       out << line;
                   }
               },
               error);
}

Comparison CompareRecords(const std::string& baseline, const std::string& current,
                          const std::string& sceneName) {
    Comparison comparison;
    const std::string baselineScene = SceneRecordDirectory(baseline, sceneName);
    const std::string currentScene = SceneRecordDirectory(current, sceneName);
    const Record before = ReadRecord(baselineScene);
    const Record now = ReadRecord(currentScene);
    if (!before.read) {
        comparison.text = "no record of this scene in " + baseline;
        return comparison;
    }
    if (!now.read) {
        comparison.text = "this run left no record to compare";
        return comparison;
    }
    // Only frames present in both records can be compared: 600 against 300 frames compares 300,
    // and even if those agree the result is not `same`.
    const int common = std::min(before.frames, now.frames);
    int frame = 0;
    // The search stops at the first difference, since later frames build on a world that has
    // already parted.
    for (int f = 1; f <= common && frame == 0; ++f) {
        if (before.digests[f - 1] != now.digests[f - 1] ||
            before.bodies[f - 1] != now.bodies[f - 1]) {
            frame = f;
        }
    }
    if (frame == 0) {
        if (before.frames == now.frames) {
            comparison.same = true;
            comparison.text = "same world in all " + std::to_string(now.frames) + " frames";
        } else {
            comparison.text = "ran " + std::to_string(now.frames) + " frames, the baseline " +
                              std::to_string(before.frames) + " (the same world in the first " +
                              std::to_string(common) + ")";
        }
        return comparison;
    }
    comparison.frame = frame;
    comparison.text = "world differs first at frame " + std::to_string(frame);
    const std::vector<float> then = ReadPlaces(baselineScene, before, frame);
    const std::vector<float> places = ReadPlaces(currentScene, now, frame);
    // Bodies are paired by list index, and those beyond the shorter list are left out here. If
    // either side has no places, the loop does not run and `body` stays -1.
    const size_t bodies = std::min(then.size(), places.size()) / k_floatsPerBody;
    for (size_t i = 0; i < bodies; ++i) {
        const double dx = double(places[i * 3]) - double(then[i * 3]);
        const double dy = double(places[i * 3 + 1]) - double(then[i * 3 + 1]);
        const double distance = std::sqrt(dx * dx + dy * dy);
        // The first body is taken even at distance 0, so `body` >= 0 afterwards means that places
        // were compared. On a tie the lower index stays.
        if (comparison.body < 0 || distance > comparison.displacement) {
            comparison.displacement = distance;
            comparison.body = static_cast<int>(i);
        }
    }
    if (comparison.body >= 0 && comparison.displacement > 0.0) {
        comparison.text += ": largest body displacement " + Number(comparison.displacement) +
                           " (body " + std::to_string(comparison.body) + ")";
    } else if (comparison.body >= 0) {
        comparison.text +=
            ": largest body displacement 0 (the bodies are where they were; "
            "their velocities, angles or sleep differ)";
    }
    if (before.bodies[frame - 1] != now.bodies[frame - 1]) {
        comparison.text += "; " + std::to_string(now.bodies[frame - 1]) + " bodies, " +
                           std::to_string(before.bodies[frame - 1]) + " in the baseline";
    }
    return comparison;
}

RecordDirectory::~RecordDirectory() {
    // Set only for a directory that Open made itself, so a --baseline directory is never removed.
    if (m_temporary) {
        RemoveDirectory(m_path);
    }
}

bool RecordDirectory::Open(const SpreadOptions& spread, std::string* error) {
    // --baseline wins when both are given: the record is kept there and can still be compared.
    if (!spread.baselineDir.empty()) {
        m_path = spread.baselineDir;
        return MakeDirectories(m_path, error);
    }
    if (!spread.compareDir.empty()) {
        m_temporary = MakeTemporaryDirectory(&m_path, error);
        return m_temporary;
    }
    return true;
}

bool MakeTemporaryDirectory(std::string* path, std::string* error) {
    const char* temporary = std::getenv("TMPDIR");
    std::string pattern =
        std::string(temporary != nullptr && temporary[0] != '\0' ? temporary : "/tmp") +
        "/scene_runner_record_XXXXXX";
    // mkdtemp replaces the X's in place with a unique ending, hence the writable buffer;
    // afterwards `pattern` is the real path.
    if (mkdtemp(pattern.data()) == nullptr) {
        *error = "cannot make a directory for this run's record: " + pattern + ": " +
                 std::strerror(errno);
        return false;
    }
    *path = pattern;
    return true;
}

// FTW_DEPTH visits a directory's contents before the directory, which can be removed only when
// empty. FTW_PHYS does not follow symbolic links, so a link is removed and its target left alone.
// The walk holds at most 16 directories open and ends at the first removal that fails.
void RemoveDirectory(const std::string& path) {
    nftw(
        path.c_str(),
        [](const char* name, const struct stat*, int, struct FTW*) { return remove(name); }, 16,
        FTW_DEPTH | FTW_PHYS);
}

bool MakeDirectories(const std::string& path, std::string* error) {
    // Starting at 1 keeps the leading slash of an absolute path from giving an empty part:
    // "/tmp/a/b" tries "/tmp", "/tmp/a" and "/tmp/a/b". An empty path makes nothing and succeeds.
    for (size_t at = 1; at <= path.size(); ++at) {
        if (at != path.size() && path[at] != '/') {
            continue;
        }
        const std::string part = path.substr(0, at);
        struct stat info;
        // An existing directory is fine, also when reached through a symbolic link, as stat
        // follows links; a plain file of that name is an error.
        if (mkdir(part.c_str(), 0777) != 0 &&
            !(errno == EEXIST && stat(part.c_str(), &info) == 0 && S_ISDIR(info.st_mode))) {
            *error = "cannot make the directory " + part + ": " + std::strerror(errno);
            return false;
        }
    }
    return true;
}

}  // namespace runner
