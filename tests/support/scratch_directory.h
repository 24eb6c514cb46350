// A directory of a test's own, removed with everything in it, and reading a file back whole.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace testsupport {

class ScratchDirectory {
public:
    explicit ScratchDirectory(const std::string& prefix = "scratch") {
        std::string pattern = testing::TempDir() + prefix + "_XXXXXX";
        m_path = mkdtemp(pattern.data()) != nullptr ? pattern : "";
        EXPECT_FALSE(m_path.empty());
    }
    ~ScratchDirectory() {
        if (!m_path.empty()) {
            std::filesystem::remove_all(m_path);
        }
    }
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;

    std::string operator/(const std::string& name) const { return m_path + "/" + name; }
    // The names in the directory, sorted: what a write left beside its file.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_path)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::string m_path;
};

inline std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace testsupport
