#include "platform/FileIo.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {
namespace {

std::mutex& HookMutex() {
    static std::mutex m;
    return m;
}

std::function<bool(const std::string&)>& Hook() {
    static std::function<bool(const std::string&)> hook;
    return hook;
}

bool HookSaysFail(const std::string& path) {
    std::lock_guard lock(HookMutex());
    return Hook() && Hook()(path);
}

WriteStageFaultHook& StageHook() {
    static WriteStageFaultHook hook;
    return hook;
}

bool StageFails(const std::string& path, WriteStage stage) {
    std::lock_guard lock(HookMutex());
    return StageHook() && StageHook()(path, stage);
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    if (slash == 0) {
        return "/";
    }
    return path.substr(0, slash);
}

} // namespace

void SetWriteFaultHookForTests(std::function<bool(const std::string& path)> hook) {
    std::lock_guard lock(HookMutex());
    Hook() = std::move(hook);
}

ScopedWriteStageFault::ScopedWriteStageFault(WriteStageFaultHook hook) {
    std::lock_guard lock(HookMutex());
    m_previous = std::exchange(StageHook(), std::move(hook));
}

ScopedWriteStageFault::~ScopedWriteStageFault() {
    std::lock_guard lock(HookMutex());
    StageHook() = std::move(m_previous);
}

ScopedWriteFault::ScopedWriteFault(std::function<bool(const std::string& path)> hook) {
    std::lock_guard lock(HookMutex());
    m_previous = std::exchange(Hook(), std::move(hook));
}

ScopedWriteFault::~ScopedWriteFault() {
    Restore();
}

void ScopedWriteFault::Restore() {
    if (!m_active) {
        return;
    }
    m_active = false;
    std::lock_guard lock(HookMutex());
    Hook() = std::move(m_previous);
}

int OpenRegularFile(const std::string& path, std::uint64_t& size) {
    // Non-blocking, so that a FIFO without a writer is refused below instead of hanging the open;
    // reads of a regular file are not affected by the flag.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    size = static_cast<std::uint64_t>(st.st_size);
    return fd;
}

bool ReadWholeFile(const std::string& path, std::string& out) {
    std::uint64_t size = 0;
    const int fd = OpenRegularFile(path, size);
    if (fd < 0) {
        return false;
    }
    std::string data;
    data.resize(static_cast<std::size_t>(size));
    std::size_t got = 0;
    while (true) {
        if (got == data.size()) {
            // The file may have grown since fstat.
            data.resize(data.size() + 4096);
        }
        const ssize_t n = ::read(fd, data.data() + got, data.size() - got);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            ::close(fd);
            return false;
        }
        if (n == 0) {
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    data.resize(got);
    out = std::move(data);
    return true;
}

AtomicFileWriter::~AtomicFileWriter() {
    Abort();
}

bool AtomicFileWriter::Open(const std::string& targetPath) {
    Abort();
    m_target = targetPath;
    m_failed = false;
    const std::string folder = FolderOf(targetPath);
    const auto slash = targetPath.find_last_of('/');
    const std::string name = slash == std::string::npos ? targetPath : targetPath.substr(slash + 1);
    std::string pattern = (folder == "/" ? std::string() : folder) + "/." + name + ".tmpXXXXXX";
    if (StageFails(targetPath, WriteStage::Create)) {
        return false;
    }
    m_fd = ::mkstemp(pattern.data());
    if (m_fd < 0) {
        return false;
    }
    ::fcntl(m_fd, F_SETFD, FD_CLOEXEC);
    m_temp = std::move(pattern); // no allocation once the file exists: Abort must find it
    struct stat st {};
    mode_t mode = 0644;
    if (::stat(targetPath.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(m_fd, mode);
    return true;
}

bool AtomicFileWriter::Write(const void* data, std::size_t size) {
    if (m_fd < 0 || m_failed) {
        return false;
    }
    if (StageFails(m_target, WriteStage::Write)) {
        m_failed = true;
        return false;
    }
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(m_fd, p, size);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            m_failed = true;
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool AtomicFileWriter::Commit(bool sync) {
    return Finish(sync, true);
}

bool AtomicFileWriter::CommitIfMissing(bool sync) {
    return Finish(sync, false);
}

bool AtomicFileWriter::Finish(bool sync, bool replace) {
    if (m_fd < 0) {
        return false;
    }
    // Everything that allocates comes before the rename, so that nothing fails after it.
    const std::string folder = sync ? FolderOf(m_target) : std::string();
    bool ok = !m_failed && !HookSaysFail(m_target) && !StageFails(m_target, WriteStage::Flush);
    if (ok && sync && ::fsync(m_fd) != 0) {
        ok = false;
    }
    if (::close(m_fd) != 0) {
        ok = false;
    }
    m_fd = -1;
    if (ok && StageFails(m_target, WriteStage::Rename)) {
        ok = false;
    }
    if (ok && replace && ::rename(m_temp.c_str(), m_target.c_str()) != 0) {
        ok = false;
    }
    // A hard link fails with EEXIST instead of replacing a file that appeared meanwhile; the
    // temporary name then goes.
    if (ok && !replace && ::link(m_temp.c_str(), m_target.c_str()) != 0) {
        ok = false;
    }
    if (ok && !replace) {
        ::unlink(m_temp.c_str());
    }
    if (!ok) {
        ::unlink(m_temp.c_str());
        m_temp.clear();
        return false;
    }
    m_temp.clear();
    if (sync) {
        const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    }
    return true;
}

void AtomicFileWriter::Abort() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temp.empty()) {
        ::unlink(m_temp.c_str());
        m_temp.clear();
    }
}

namespace {

// Streams a regular file into a writer that is open on the target; the caller commits.
bool CopyInto(const std::string& source, AtomicFileWriter& writer) {
    std::uint64_t size = 0;
    const int fd = OpenRegularFile(source, size);
    if (fd < 0) {
        return false;
    }
    bool ok = true;
    char buffer[1 << 16];
    while (ok) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        ok = writer.Write(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return ok;
}

} // namespace

bool CopyFileAtomic(const std::string& source, const std::string& target, bool sync) {
    AtomicFileWriter writer;
    if (!writer.Open(target) || !CopyInto(source, writer)) {
        writer.Abort();
        return false;
    }
    return writer.Commit(sync);
}

bool CopyFileAtomicIfMissing(const std::string& source, const std::string& target) {
    AtomicFileWriter writer;
    if (!writer.Open(target) || !CopyInto(source, writer)) {
        writer.Abort();
        return false;
    }
    return writer.CommitIfMissing(true);
}

bool WriteFileAtomic(const std::string& path, std::string_view bytes, bool sync) {
    AtomicFileWriter writer;
    if (!writer.Open(path)) {
        return false;
    }
    if (!writer.Write(bytes)) {
        return false;
    }
    return writer.Commit(sync);
}

} // namespace platform
