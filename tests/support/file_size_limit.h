// A lowered limit on the size of files this process writes, for tests of writes that fail
// part of the way.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

// Lowers the limit on the size of files this process writes, as a full disk stops a write part
// of the way; SIGXFSZ is ignored so that the write fails instead of ending the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_savedHandler = signal(SIGXFSZ, SIG_IGN);
        rlimit lowered = m_saved;
        lowered.rlim_cur = bytes;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &lowered), 0);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        signal(SIGXFSZ, m_savedHandler);
    }

private:
    rlimit m_saved;
    void (*m_savedHandler)(int);
};
