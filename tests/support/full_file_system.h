// A small file system of a test's own that is full, for writes that fail with "No space left
// on device".
#pragma once

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/child_process.h"

namespace testsupport {

// A small file system of the test's own (a tmpfs), mounted over a directory of its own and
// filled, so that writes fail with "No space left on device"; unmounted when it goes.
class FullFileSystem {
public:
    FullFileSystem() : m_directory("scenelab_full") {
        m_mounted =
            !m_directory.Path().empty() && mount("tmpfs", m_directory.Path().c_str(), "tmpfs",
                                                 MS_NOSUID | MS_NODEV, "size=256k") == 0;
    }
    ~FullFileSystem() {
        if (m_mounted) {
            umount2(m_directory.Path().c_str(), MNT_DETACH);
        }
    }
    bool Mounted() const { return m_mounted; }
    const std::string& Path() const { return m_directory.Path(); }

    // Fills what is left with pages of filler, then frees `pages` of them.
    void FillLeaving(int pages) {
        const std::string filler = Path() + "/.filler";
        mkdir(filler.c_str(), 0700);
        const std::string page(4096, 'f');
        std::vector<std::string> written;
        for (int i = 0;; ++i) {
            const std::string path = filler + "/" + std::to_string(i);
            const int file = open(path.c_str(), O_WRONLY | O_CREAT, 0600);
            const bool full = file < 0 || write(file, page.data(), page.size()) != 4096;
            if (file >= 0) {
                close(file);
            }
            if (full) {
                unlink(path.c_str());
                break;
            }
            written.push_back(path);
        }
        for (int i = 0; i < pages && !written.empty(); ++i) {
            unlink(written.back().c_str());
            written.pop_back();
        }
    }

private:
    testsupport::TemporaryDirectory m_directory;
    bool m_mounted = false;
};

}  // namespace testsupport
