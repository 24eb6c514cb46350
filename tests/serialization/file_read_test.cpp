// Reading a document from a file: the reader reads the file whole into its own buffer, within
// a size limit, and refuses what is not a regular file before reading from it.
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "test_util.h"

namespace {

using test_util::CapturedOutput;
using test_util::WorldPtr;

std::string WriteTempFile(const std::string& name, const std::string& text) {
    const std::string path = testing::TempDir() + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

WorldPtr ReadFile(Veldrin& veldrin, const std::string& path, std::string* output) {
    b2World* world = nullptr;
    *output = CapturedOutput([&] { world = veldrin.readFromFile(path.c_str()); });
    return WorldPtr(world);
}

const char* const k_oneBody = R"({"autoClearForces": true, "body": [{"type": 2}]})";

TEST(ReadFile, SyntaxErrorInALargeFileIsReportedAtItsPlace) {
    // The JSON reader formats its message from the text it parsed, which must still exist.
    // A document of about 200 KB whose last member lacks its value.
    std::string text = "{\"body\": [";
    for (int i = 0; i < 4000; ++i) {
        text += "{\"type\": 2, \"position\": {\"x\": 1.5, \"y\": 2.5}},\n";
    }
    text += "{\"type\": }]}";
    const int errorLine = 4001;
    const std::string path = WriteTempFile("veldrin_large_syntax_error.json", text);
    Veldrin veldrin(true);
    std::string output;
    EXPECT_EQ(ReadFile(veldrin, path, &output), nullptr);
    EXPECT_EQ(output.rfind("Failed to parse " + path + "\n", 0), 0u) << output.substr(0, 200);
    EXPECT_NE(output.find("Line " + std::to_string(errorLine) + ", Column 10"), std::string::npos)
        << output;
}

TEST(ReadFile, ByteOrderMarkIsPassedOver) {
    const std::string withMark = std::string("\xEF\xBB\xBF") + k_oneBody;
    Veldrin veldrin(true);
    std::string output;
    WorldPtr fromFile = ReadFile(veldrin, WriteTempFile("veldrin_bom.json", withMark), &output);
    ASSERT_NE(fromFile, nullptr) << output;
    EXPECT_EQ(fromFile->GetBodyCount(), 1);
    WorldPtr fromString = test_util::Read(veldrin, withMark, &output);
    ASSERT_NE(fromString, nullptr) << output;
    EXPECT_EQ(fromString->GetBodyCount(), 1);
}

TEST(ReadFile, SizeLimitRefusesALargerFileUntilRaised) {
    const std::string path = WriteTempFile("veldrin_limit.json", k_oneBody);
    const auto size = static_cast<std::uintmax_t>(std::string(k_oneBody).size());
    Veldrin veldrin(true);
    std::string output;
    veldrin.setMaxFileSize(size - 1);
    EXPECT_EQ(ReadFile(veldrin, path, &output), nullptr);
    EXPECT_EQ(output, "Could not read file " + path + ": it is larger than " +
                          std::to_string(size - 1) + " bytes, the size limit\n");
    veldrin.setMaxFileSize(size);
    EXPECT_NE(ReadFile(veldrin, path, &output), nullptr) << output;
    EXPECT_EQ(Veldrin().readFromFile(nullptr), nullptr);  // default limit, nothing to read
}

TEST(ReadFile, WhatIsNotARegularFileIsRefusedWithoutReading) {
    // A FIFO without a writer would block an open for reading, and /dev/zero never ends.
    const std::string fifo = testing::TempDir() + "veldrin_fifo.json";
    unlink(fifo.c_str());
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        std::string path;
        std::string message;
    };
    const Case cases[] = {
        {"/dev/zero", "Could not read file /dev/zero: it is not a regular file\n"},
        {fifo, "Could not read file " + fifo + ": it is not a regular file\n"},
        {"/tmp", "Could not read file /tmp: it is a directory\n"},
        {"/no/such/dir/w.json",
         "Could not open file /no/such/dir/w.json for reading: No such file or directory\n"},
    };
    Veldrin veldrin(true);
    for (const Case& c : cases) {
        std::string output;
        EXPECT_EQ(ReadFile(veldrin, c.path, &output), nullptr) << c.path;
        EXPECT_EQ(output, c.message);
    }
    unlink(fifo.c_str());
}

}  // namespace
