// Veldrin::writeToFile: true only when the whole document was written, and a failed write
// leaves whatever was at the path as it was.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "test_util.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/scratch_directory.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;

// A directory of the test's own.
class ScratchDirectory : public testsupport::ScratchDirectory {
public:
    ScratchDirectory() : testsupport::ScratchDirectory("veldrin_files") {}
};
using sample_worlds::WorldPtr;

// The temporary stream is destroyed at the end of the statement, which flushes and closes the
// file, so a caller can chmod or read the path at once. Text already in the file is truncated
// first.
void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The text the format's file writer gives: JsonCpp's stream writer, three-space indent.
std::string ExpectedFileText(Veldrin& veldrin, b2World* world) {
    // Built afresh from the world through b2j rather than writeToFile, so it matches a written
    // file only while the world has not been stepped or changed since the write.
    std::ostringstream text;
    Json::StyledStreamWriter("   ").write(text, veldrin.b2j(world));
    return text.str();
}

// stat follows links, so a link gives its target's mode. The result holds the file type bits as
// well as the permissions: callers mask it or test it with S_ISCHR.
mode_t ModeOf(const std::string& path) {
    struct stat info;
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return info.st_mode;
}

mode_t CurrentUmask() {
    // The mask can be read only by setting it, so zero goes in and the old value goes straight
    // back. It belongs to the whole process: a file another thread created between the two calls
    // would get no mask.
    mode_t mask = umask(0);
    umask(mask);
    return mask;
}

// Writes with the messages kept.
bool Write(Veldrin& veldrin, b2World* world, const char* path, std::string* messages) {
    std::ostringstream stream;
    veldrin.setMessageStream(&stream);
    bool written = veldrin.writeToFile(world, path);
    // The local stream dies on return, so Veldrin is pointed back at std::cout first.
    veldrin.setMessageStream(&std::cout);
    *messages = stream.str();
    return written;
}

TEST(WriteFile, ANewFileHoldsTheWholeDocumentAndNothingElseIsLeft) {
    ScratchDirectory directory;
    WorldPtr world = sample_worlds::BuildEveryKindWorld(2);
    Veldrin veldrin(true);
    const std::string path = directory / "world.json";
    std::string messages;

    ASSERT_TRUE(Write(veldrin, world.get(), path.c_str(), &messages));
    EXPECT_EQ(messages, "");
    EXPECT_EQ(ReadFile(path), ExpectedFileText(veldrin, world.get()));
    EXPECT_EQ(directory.Names(), std::vector<std::string>{"world.json"});
    // With a umask of 022 this is 0644. A temporary created with mkstemp's 0600 and renamed as it
    // stands would fail here.
    EXPECT_EQ(ModeOf(path) & 0777, 0666 & ~CurrentUmask());

    std::ostringstream notes;
    veldrin.setMessageStream(&notes);
    WorldPtr read(veldrin.readFromFile(path.c_str()));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetBodyCount(), world->GetBodyCount());
    EXPECT_EQ(read->GetJointCount(), world->GetJointCount());
}

TEST(WriteFile, AReplacedFileKeepsItsPermissionsAndALinkStaysALink) {
    ScratchDirectory directory;
    WorldPtr world = sample_worlds::BuildEveryKindWorld(1);
    Veldrin veldrin(true);
    const std::string path = directory / "world.json";
    const std::string link = directory / "link.json";
    WriteText(path, "an older document");
    // Differs from both the common 0644 of a new file and a private 0600, so a replacement that
    // did not take over the old mode shows.
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    ASSERT_EQ(symlink("world.json", link.c_str()), 0);
    std::string messages;

    ASSERT_TRUE(Write(veldrin, world.get(), link.c_str(), &messages)) << messages;
    EXPECT_EQ(ReadFile(path), ExpectedFileText(veldrin, world.get()));
    EXPECT_EQ(ModeOf(path) & 07777, 0640u);
    // A rename onto the link's own path would have put a regular file here and left the old text
    // in world.json.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(directory.Names(), (std::vector<std::string>{"link.json", "world.json"}));
}

TEST(WriteFile, WhatCannotBeOpenedIsReportedAndWritesNothing) {
    ScratchDirectory directory;
    WorldPtr world = sample_worlds::BuildEveryKindWorld(1);
    const std::string missing = directory / "no/such/dir/world.json";
    const std::string inDirectory = directory / "";
    struct Case {
        const char* what;
        b2World* world;
        const char* path;
        std::string message;
    };
    // The path pointers point into `missing` and `inDirectory`, which must outlive the table. The
    // null world is paired with a path that cannot be opened: its empty message shows that it is
    // refused before a failed open could be reported.
    const Case cases[] = {
        {"a missing directory", world.get(), missing.c_str(),
         "Could not open file " + missing + " for writing\n"},
        {"a directory", world.get(), inDirectory.c_str(),
         "Could not open file " + inDirectory + " for writing\n"},
        {"no world", nullptr, missing.c_str(), ""},
        {"no name", world.get(), nullptr, ""},
    };
    for (const Case& c : cases) {
        Veldrin veldrin(true);
        std::string messages;
        EXPECT_FALSE(Write(veldrin, c.world, c.path, &messages)) << c.what;
        EXPECT_EQ(messages, c.message) << c.what;
    }
    EXPECT_TRUE(directory.Names().empty());
}

TEST(WriteFile, AWriteCutShortLeavesTheExistingFileAndNoTemporary) {
    ScratchDirectory directory;
    WorldPtr world = sample_worlds::BuildEveryKindWorld(20);
    Veldrin veldrin(true);
    const std::string kept = directory / "kept.json";
    const std::string fresh = directory / "fresh.json";
    WriteText(kept, "the document saved before");
    std::string keptMessages;
    std::string freshMessages;
    // The results are kept and checked after the block, because a file size limit holds for every
    // file the process writes, a test report among them.
    bool keptWritten;
    bool freshWritten;
    {
        // Past the first buffer of the text, so that part of it reached the disk.
        FileSizeLimit limit(100000);
        keptWritten = Write(veldrin, world.get(), kept.c_str(), &keptMessages);
        freshWritten = Write(veldrin, world.get(), fresh.c_str(), &freshMessages);
    }
    // Checks the test's own premise: a document over twice the limit of 100000 bytes cannot fit,
    // so both writes had to be cut short.
    ASSERT_GT(ExpectedFileText(veldrin, world.get()).size(), 200000u);

    EXPECT_FALSE(keptWritten);
    // This is the text of EFBIG. The system also raises SIGXFSZ for such a write, and its default
    // action ends the process, so the error can be reported only with that signal ignored, blocked
    // or handled.
    EXPECT_EQ(keptMessages, "Could not write file " + kept + ": File too large\n");
    EXPECT_EQ(ReadFile(kept), "the document saved before");
    EXPECT_FALSE(freshWritten);
    EXPECT_EQ(freshMessages, "Could not write file " + fresh + ": File too large\n");
    EXPECT_EQ(directory.Names(), std::vector<std::string>{"kept.json"});
}

// A character device of the test's own, with the numbers of a system one, so that nothing
// under /dev is ever at stake; skips where device nodes cannot be made or used.
std::string MakeDevice(const ScratchDirectory& directory, const char* name, unsigned minor) {
    const std::string path = directory / name;
    // Making a device node takes privileges that an ordinary user lacks, so failure is expected
    // there; the empty path tells the caller to skip.
    if (mknod(path.c_str(), S_IFCHR | 0666, makedev(1, minor)) != 0) {
        return "";
    }
    int descriptor = open(path.c_str(), O_WRONLY);
    if (descriptor < 0) {
        return "";  // a file system mounted without devices
    }
    close(descriptor);
    return path;
}

TEST(WriteFile, DevicesAreWrittenInPlace) {
    ScratchDirectory directory;
    const std::string null = MakeDevice(directory, "null", 3);
    const std::string full = MakeDevice(directory, "full", 7);
    if (null.empty() || full.empty()) {
        GTEST_SKIP() << "device nodes cannot be made here";
    }
    WorldPtr world = sample_worlds::BuildEveryKindWorld(1);
    Veldrin veldrin(true);
    std::string messages;

    EXPECT_TRUE(Write(veldrin, world.get(), null.c_str(), &messages)) << messages;
    // The full device takes no byte: a full disk, reported as such.
    EXPECT_FALSE(Write(veldrin, world.get(), full.c_str(), &messages));
    EXPECT_EQ(messages, "Could not write file " + full + ": No space left on device\n");

    // Writing a temporary and renaming it over the path would leave a regular file where the
    // device was.
    for (const std::string& device : {null, full}) {
        EXPECT_TRUE(S_ISCHR(ModeOf(device))) << device << " was replaced";
    }
    EXPECT_EQ(directory.Names(), (std::vector<std::string>{"full", "null"}));
}

TEST(WriteFile, APipeWhoseReaderLeftIsAFailureNotASignal) {
    ScratchDirectory directory;
    const std::string pipe = directory / "pipe";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // Much longer than the pipe's buffer, so that the writer is still writing when the
    // reader goes.
    WorldPtr world = sample_worlds::BuildEveryKindWorld(100);
    Veldrin veldrin(true);
    // Opening a FIFO blocks until its other end is opened too, so the reader needs its own thread.
    // Its open returns once the writer has opened the path, and it closes without reading a byte.
    std::thread reader([&] { close(open(pipe.c_str(), O_RDONLY)); });
    std::string messages;
    bool written = Write(veldrin, world.get(), pipe.c_str(), &messages);
    // Destroying a thread that was not joined ends the process, so no ASSERT, which could return
    // early, may stand between the thread's start and this join.
    reader.join();

    EXPECT_FALSE(written);
    EXPECT_EQ(messages, "Could not write file " + pipe + ": Broken pipe\n");
    EXPECT_TRUE(fs::is_fifo(pipe));
    // Writing to a pipe without a reader raises SIGPIPE along with EPIPE. A writer that only
    // blocked the signal would leave it pending, to strike once unblocked, so the pending set is
    // checked as well.
    sigset_t pending;
    sigpending(&pending);
    EXPECT_FALSE(sigismember(&pending, SIGPIPE));
}

}  // namespace
