#include "serialization/FileOutput.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <streambuf>
#include <string>

namespace file_output {

namespace {

// A stream buffer over a file descriptor that keeps the first write error.
class DescriptorBuffer : public std::streambuf {
public:
    explicit DescriptorBuffer(int descriptor) : m_descriptor(descriptor) {
        setp(m_buffer, m_buffer + sizeof m_buffer);
    }

    // The errno of the first failed write, 0 while all went out.
    int Error() const { return m_error; }

protected:
    int_type overflow(int_type c) override {
        if (!Drain()) {
            return traits_type::eof();
        }
        if (!traits_type::eq_int_type(c, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override { return Drain() ? 0 : -1; }

private:
    bool Drain() {
        const char* data = pbase();
        size_t size = static_cast<size_t>(pptr() - pbase());
        setp(m_buffer, m_buffer + sizeof m_buffer);
        while (size > 0 && m_error == 0) {
            ssize_t written = ::write(m_descriptor, data, size);
            if (written > 0) {
                data += written;
                size -= static_cast<size_t>(written);
            } else if (written < 0 && errno != EINTR) {
                m_error = errno;
            } else if (written == 0) {
                m_error = EIO;  // no progress: never loop on it
            }
        }
        return m_error == 0;
    }

    int m_descriptor;
    int m_error = 0;
    char m_buffer[1 << 16];
};

// Writes `produce`'s text through `descriptor`; the errno of the first failure, or 0.
int Produce(int descriptor, const std::function<void(std::ostream&)>& produce) {
    DescriptorBuffer buffer(descriptor);
    std::ostream stream(&buffer);
    produce(stream);
    stream.flush();
    if (buffer.Error() != 0) {
        return buffer.Error();
    }
    return stream.good() ? 0 : EIO;
}

// Blocks SIGPIPE on this thread while it lives, so that writing to a pipe whose reader has
// gone fails with EPIPE instead of ending the process; a SIGPIPE raised meanwhile is taken
// off the thread before the mask is put back.
class PipeSignalHeld {
public:
    PipeSignalHeld() {
        sigemptyset(&m_pipe);
        sigaddset(&m_pipe, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        m_wasPending = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &m_pipe, &m_saved);
    }
    ~PipeSignalHeld() {
        sigset_t pending;
        sigpending(&pending);
        if (!m_wasPending && sigismember(&pending, SIGPIPE) == 1) {
            const timespec now = {0, 0};
            sigtimedwait(&m_pipe, nullptr, &now);
        }
        pthread_sigmask(SIG_SETMASK, &m_saved, nullptr);
    }
    PipeSignalHeld(const PipeSignalHeld&) = delete;
    PipeSignalHeld& operator=(const PipeSignalHeld&) = delete;

private:
    sigset_t m_pipe;
    sigset_t m_saved;
    bool m_wasPending = false;
};

// Holds the signals that end a process from the terminal or a supervisor (SIGINT, SIGTERM,
// SIGHUP, SIGQUIT) while it lives, so that one arriving during a write takes effect once the
// temporary file has been renamed or removed, never leaving it behind.
class StopSignalsHeld {
public:
    StopSignalsHeld() {
        sigset_t stops;
        sigemptyset(&stops);
        for (int stop : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
            sigaddset(&stops, stop);
        }
        pthread_sigmask(SIG_BLOCK, &stops, &m_saved);
    }
    ~StopSignalsHeld() { pthread_sigmask(SIG_SETMASK, &m_saved, nullptr); }
    StopSignalsHeld(const StopSignalsHeld&) = delete;
    StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

private:
    sigset_t m_saved;
};

Result Failed(Outcome outcome, int error) {
    Result result;
    result.outcome = outcome;
    result.error = error;
    return result;
}

Result WriteInPlace(const char* path, const std::function<void(std::ostream&)>& produce) {
    PipeSignalHeld held;
    int descriptor = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        return Failed(Outcome::NotOpened, errno);
    }
    int error = Produce(descriptor, produce);
    if (::close(descriptor) != 0 && error == 0 && errno != EINTR) {
        error = errno;
    }
    return error == 0 ? Result() : Failed(Outcome::NotWritten, error);
}

std::string DirectoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A new file beside `target`, named after it and hidden; removed again unless kept.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& target) {
        static std::atomic<unsigned> counter{0};
        // Short enough that a target name of the longest length still gives a valid name.
        const std::string stem = DirectoryOf(target) + "/." + NameOf(target).substr(0, 200) + "." +
                                 std::to_string(::getpid()) + ".";
        for (int attempt = 0; attempt < 100; ++attempt) {
            std::string candidate = stem + std::to_string(counter++) + ".tmp";
            m_descriptor = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (m_descriptor >= 0) {
                m_path = candidate;
                return;
            }
            if (errno != EEXIST) {
                break;
            }
        }
        m_error = errno;
    }
    ~TemporaryFile() {
        Close();
        if (!m_path.empty()) {
            ::unlink(m_path.c_str());
        }
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int Descriptor() const { return m_descriptor; }
    int OpenError() const { return m_error; }
    const std::string& Path() const { return m_path; }

    // Closes the file; the errno of a failed close, or 0.
    int Close() {
        if (m_descriptor < 0) {
            return 0;
        }
        int result = ::close(m_descriptor);
        m_descriptor = -1;
        return result != 0 && errno != EINTR ? errno : 0;
    }
    // The file now has another name: nothing to remove.
    void Keep() { m_path.clear(); }

private:
    int m_descriptor = -1;
    int m_error = 0;
    std::string m_path;
};

// `existing` is the file being replaced, or null for a new one.
Result Replace(const std::string& target, const struct stat* existing,
               const std::function<void(std::ostream&)>& produce) {
    // Declared first, so that the temporary file is gone before a held signal acts.
    StopSignalsHeld held;
    TemporaryFile temporary(target);
    if (temporary.Descriptor() < 0) {
        return Failed(Outcome::NotOpened, temporary.OpenError());
    }
    if (existing != nullptr) {
        // The owner first: changing it may clear set-user-ID bits that the mode then restores.
        if (::fchown(temporary.Descriptor(), existing->st_uid, existing->st_gid) != 0) {
            // Only a privileged process may give a file away; the caller then owns the new one.
        }
        ::fchmod(temporary.Descriptor(), existing->st_mode & 07777);
    }
    int error = Produce(temporary.Descriptor(), produce);
    if (error == 0 && ::fsync(temporary.Descriptor()) != 0) {
        error = errno;  // some file systems report a full disk only here
    }
    int closeError = temporary.Close();
    if (error == 0) {
        error = closeError;
    }
    if (error == 0 && ::rename(temporary.Path().c_str(), target.c_str()) != 0) {
        error = errno;
    }
    if (error != 0) {
        return Failed(Outcome::NotWritten, error);
    }
    temporary.Keep();
    // The new name on disk too; a directory that cannot be synced loses nothing written.
    int directory = ::open(DirectoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory >= 0) {
        ::fsync(directory);
        ::close(directory);
    }
    return Result();
}

}  // namespace

Result WriteWhole(const char* path, const std::function<void(std::ostream&)>& produce) {
    struct stat info;
    if (::stat(path, &info) == 0) {
        if (S_ISDIR(info.st_mode)) {
            return Failed(Outcome::NotOpened, EISDIR);
        }
        if (!S_ISREG(info.st_mode)) {
            return WriteInPlace(path, produce);
        }
        // Through any symbolic links to the file itself, so that the links stay links.
        char* resolved = ::realpath(path, nullptr);
        if (resolved == nullptr) {
            return Failed(Outcome::NotOpened, errno);
        }
        std::string target = resolved;
        std::free(resolved);
        return Replace(target, &info, produce);
    }
    if (errno != ENOENT) {
        return Failed(Outcome::NotOpened, errno);
    }
    struct stat link;
    if (::lstat(path, &link) == 0) {
        return WriteInPlace(path, produce);  // a dangling link: its file is created through it
    }
    return Replace(path, nullptr, produce);
}

}  // namespace file_output
