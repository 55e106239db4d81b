#include "platform/FileIo.h"

#include "platform/BackgroundCopy.h"
#include "platform/BackgroundRelease.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <signal.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace platform {
namespace {

// What a writer streaming to the disk writes between two starts of writing-out: large enough
// for the disk's pace, small enough that two pieces in the cache cost little memory.
constexpr std::size_t kStreamPiece = std::size_t{32} << 20;

// A rename reaches the disk with its folder's entry: without this a power cut can bring the old
// name back.
void SyncFolder(const std::string& folder) {
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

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

std::string NameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A replacement lands on the real file and leaves the link in place. Only the last part is
// followed: a rename passes through linked folders by itself.
bool ResolveLinks(const std::string& path, std::string& resolved) {
    constexpr int kMaxLinks = 40; // as the system's own limit
    resolved = path;
    for (int i = 0; i < kMaxLinks; ++i) {
        struct stat st {};
        if (::lstat(resolved.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            return true; // missing (written anew) or the file itself
        }
        std::string link(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
        const ssize_t n = ::readlink(resolved.c_str(), link.data(), link.size());
        if (n < 0) {
            return false;
        }
        if (static_cast<std::size_t>(n) >= link.size()) {
            continue; // changed meanwhile: read it again with its new size
        }
        link.resize(static_cast<std::size_t>(n));
        if (link.empty()) {
            errno = ENOENT;
            return false;
        }
        if (link.front() != '/') {
            const auto slash = resolved.find_last_of('/');
            link = slash == std::string::npos ? link : resolved.substr(0, slash + 1) + link;
        }
        resolved = std::move(link);
    }
    errno = ELOOP;
    return false;
}

// strerror_r comes in two forms: the GNU one answers the text, the POSIX one fills the buffer.
[[maybe_unused]] std::string ErrorTextOf(const char* text, const char*) {
    return text;
}
[[maybe_unused]] std::string ErrorTextOf(int result, const char* buffer) {
    return result == 0 ? buffer : std::string();
}

// --- Temporary files of the writers -----------------------------------------------------------

constexpr std::string_view kTempMarker = ".tmp";
constexpr std::size_t kUniqueLength = 6; // what mkstemp puts in place of XXXXXX
// A file whose lock nobody holds, named after a process that is alive, is kept this long after
// its last write: its writer may be between making the file and locking it (or the number went
// to another process, which only the time tells).
constexpr std::time_t kUnlockedGraceS = 60;
// Files of the earlier form (".<name>.tmpXXXXXX") name no process and carry no lock; one that
// nobody wrote for this long has no writer left.
constexpr std::time_t kUnnamedStaleS = 600;

struct STempName {
    std::string target;
    pid_t pid = 0; // 0: the earlier form
};

bool IsUniquePart(std::string_view text) {
    if (text.size() != kUniqueLength) {
        return false;
    }
    for (const char c : text) {
        const bool alnum =
            (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!alnum) {
            return false;
        }
    }
    return true;
}

// ".<target>.tmp<pid>-XXXXXX" or ".<target>.tmpXXXXXX"; nothing for any other name.
std::optional<STempName> ParseTempName(std::string_view name) {
    const std::size_t marker = name.rfind(kTempMarker);
    if (name.size() < 2 || name.front() != '.' || marker == std::string_view::npos || marker < 2) {
        return std::nullopt;
    }
    STempName parsed;
    parsed.target = std::string(name.substr(1, marker - 1));
    const std::string_view rest = name.substr(marker + kTempMarker.size());
    if (IsUniquePart(rest)) {
        return parsed;
    }
    const std::size_t dash = rest.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash > 9 ||
        !IsUniquePart(rest.substr(dash + 1))) {
        return std::nullopt;
    }
    long pid = 0;
    for (const char c : rest.substr(0, dash)) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        pid = pid * 10 + (c - '0');
    }
    if (pid <= 0) {
        return std::nullopt;
    }
    parsed.pid = static_cast<pid_t>(pid);
    return parsed;
}

bool ProcessIsAlive(pid_t pid) {
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

// Whether the temporary file open on fd has no writer left.
bool HasNoWriter(int fd, const STempName& name) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        return false;
    }
    const std::time_t age = std::time(nullptr) - st.st_mtime;
    if (name.pid == 0) {
        return age >= kUnnamedStaleS;
    }
    // A writer holds its file's lock from its first moment to its last.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Held: the writer is alive. Not supported here: only a gone process tells.
        return errno != EWOULDBLOCK && !ProcessIsAlive(name.pid);
    }
    return !ProcessIsAlive(name.pid) || age >= kUnlockedGraceS;
}

// Removes the stale temporary files in folder, of one target's name or (empty) of any.
std::size_t RemoveStaleTemporaries(const std::string& folder, const std::string& targetName) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return 0;
    }
    const int dirFd = ::dirfd(dir);
    std::size_t removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::optional<STempName> name = ParseTempName(entry->d_name);
        if (!name || (!targetName.empty() && name->target != targetName)) {
            continue;
        }
        const int fd =
            ::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        // Removed while the lock is held, so no writer can be given the file meanwhile.
        if (HasNoWriter(fd, *name) && ::unlinkat(dirFd, entry->d_name, 0) == 0) {
            ++removed;
        }
        ::close(fd);
    }
    ::closedir(dir);
    return removed;
}

} // namespace

bool ResolveSymbolicLinks(const std::string& path, std::string& resolved) {
    return ResolveLinks(path, resolved);
}

bool GetFileIdentity(const std::string& path, FileIdentity& out) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        return false;
    }
    out.device = static_cast<std::uint64_t>(st.st_dev);
    out.inode = static_cast<std::uint64_t>(st.st_ino);
    out.size = static_cast<std::uint64_t>(st.st_size);
    out.modifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 +
                     static_cast<std::int64_t>(st.st_mtim.tv_nsec);
    return true;
}

std::string SystemErrorText(int errorNumber) {
    char buffer[256] = "";
    std::string text = ErrorTextOf(::strerror_r(errorNumber, buffer, sizeof buffer), buffer);
    return text.empty() ? "Error " + std::to_string(errorNumber) : text;
}

std::string WriteFailure::Reason() const {
    return Failed() ? SystemErrorText(errorNumber) : std::string();
}

std::string WriteFailure::Describe() const {
    if (!Failed()) {
        return {};
    }
    return path.empty() ? Reason() : path + ": " + Reason();
}

std::string WithWriteFailure(std::string text, const WriteFailure& failure) {
    if (failure.Failed()) {
        text += '\n';
        text += failure.Describe();
    }
    return text;
}

std::size_t RemoveStaleTemporaryFiles(const std::string& folder) {
    return RemoveStaleTemporaries(folder, std::string());
}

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
    const bool statted = ::fstat(fd, &st) == 0;
    if (!statted || !S_ISREG(st.st_mode)) {
        // errno tells why, for callers that name the reason.
        const int reason = !statted ? errno : S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        errno = reason;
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

bool AtomicFileWriter::Fail(int errorNumber) {
    m_failed = true;
    if (m_failure.errorNumber == 0) {
        m_failure.errorNumber = errorNumber != 0 ? errorNumber : EIO;
    }
    return false;
}

void AtomicFileWriter::NoteFailure(const std::string& path, int errorNumber) {
    if (m_failure.errorNumber == 0) {
        m_failure.path = path;
    }
    (void)Fail(errorNumber);
}

void AtomicFileWriter::CloseLock() {
    if (m_lockFd >= 0) {
        ::close(m_lockFd);
        m_lockFd = -1;
    }
}

bool AtomicFileWriter::Open(const std::string& targetPath, WriteCaching caching) {
    Abort();
    m_streamToDisk = caching == WriteCaching::StreamToDisk;
    m_size = 0;
    m_streamed = 0;
    // A copy still reading the file that this write replaces takes the old bytes first.
    FinishBackgroundCopies(targetPath);
    m_target = targetPath;
    m_failed = false;
    m_failure = WriteFailure{targetPath, 0}; // no allocation once a step fails
    // The fault hooks and the failure name the path the caller gave; the file written is the
    // one its links lead to, with the temporary file beside it.
    if (!ResolveLinks(targetPath, m_written)) {
        return Fail(errno);
    }
    const std::string folder = FolderOf(m_written);
    const std::string name = NameOf(m_written);
    // What a killed writer of this file left goes first, so its room is free for this one.
    (void)RemoveStaleTemporaries(folder, name);
    std::string pattern = (folder == "/" ? std::string() : folder) + "/." + name +
                          std::string(kTempMarker) + std::to_string(::getpid()) + "-XXXXXX";
    if (StageFails(targetPath, WriteStage::Create)) {
        return Fail(ENOSPC);
    }
    m_fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (m_fd < 0) {
        return Fail(errno);
    }
    m_temp = std::move(pattern); // no allocation once the file exists: Abort must find it
    // Locked at once and until the file is renamed or removed: the sign that its writer lives.
    // A cleaner holds the lock only for a moment, so the wait is short.
    int locked = -1;
    while ((locked = ::flock(m_fd, LOCK_EX)) != 0 && errno == EINTR) {
    }
    if (locked == 0) {
        m_lockFd = ::fcntl(m_fd, F_DUPFD_CLOEXEC, 0);
    }
    struct stat st {};
    mode_t mode = 0644;
    if (::stat(m_written.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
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
        return Fail(ENOSPC);
    }
    const auto* p = static_cast<const char*>(data);
    while (size > 0) {
        // A streamed file goes in whole pieces, each written out before much more is cached.
        const std::size_t piece =
            m_streamToDisk ? std::min<std::size_t>(size, kStreamPiece - m_size % kStreamPiece)
                           : size;
        const ssize_t n = ::write(m_fd, p, piece);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return Fail(errno);
        }
        p += n;
        size -= static_cast<std::size_t>(n);
        m_size += static_cast<std::uint64_t>(n);
        if (m_streamToDisk && !StreamWrittenPieces()) {
            return false;
        }
    }
    return true;
}

bool AtomicFileWriter::StreamWrittenPieces() {
    while (m_size - m_streamed >= kStreamPiece) {
        const auto at = static_cast<off_t>(m_streamed);
        constexpr auto kPiece = static_cast<off_t>(kStreamPiece);
        // This piece starts on its way to the disk; the one before, started a piece ago, is
        // waited for (mostly written by now) and its pages go back to the system.
        int rc = ::sync_file_range(m_fd, at, kPiece, SYNC_FILE_RANGE_WRITE);
        if (rc == 0 && at >= kPiece) {
            rc = ::sync_file_range(m_fd, at - kPiece, kPiece,
                                   SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE |
                                       SYNC_FILE_RANGE_WAIT_AFTER);
            if (rc == 0) {
                (void)::posix_fadvise(m_fd, at - kPiece, kPiece, POSIX_FADV_DONTNEED);
            }
        }
        if (rc != 0 && errno == EINTR) {
            continue;
        }
        if (rc != 0 && (errno == EINVAL || errno == ESPIPE || errno == ENOSYS)) {
            m_streamToDisk = false; // a file that cannot be written out by ranges: left cached
            return true;
        }
        if (rc != 0) {
            return Fail(errno);
        }
        m_streamed += kStreamPiece;
    }
    return true;
}

bool AtomicFileWriter::WriteFromFile(int sourceFd, std::uint64_t count) {
    if (m_fd < 0 || m_failed) {
        return false;
    }
    if (StageFails(m_target, WriteStage::Write)) {
        return Fail(ENOSPC);
    }
    loff_t from = 0;
    bool kernelCopy = true;
    while (count > 0 && kernelCopy) {
        const std::size_t piece =
            static_cast<std::size_t>(std::min<std::uint64_t>(count, std::uint64_t{1} << 30));
        const ssize_t n = ::copy_file_range(sourceFd, &from, m_fd, nullptr, piece, 0);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 &&
            (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP ||
             errno == EBADF) &&
            from == 0) {
            kernelCopy = false; // nothing written yet: the buffered copy below does it all
        } else if (n < 0) {
            return Fail(errno);
        } else if (n == 0) {
            return Fail(EIO); // the source ended early
        } else {
            count -= static_cast<std::uint64_t>(n);
            m_size += static_cast<std::uint64_t>(n);
        }
    }
    std::string buffer(static_cast<std::size_t>(std::min<std::uint64_t>(count, 4U << 20)), '\0');
    while (count > 0) {
        const std::size_t piece =
            static_cast<std::size_t>(std::min<std::uint64_t>(count, buffer.size()));
        const ssize_t n = ::pread(sourceFd, buffer.data(), piece, from);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return Fail(n < 0 ? errno : EIO);
        }
        if (!Write(buffer.data(), static_cast<std::size_t>(n))) {
            return false;
        }
        from += n;
        count -= static_cast<std::uint64_t>(n);
    }
    return true;
}

namespace {

// Below this size a replaced file's pages and blocks are freed in less time than a thread's
// start is worth.
constexpr off_t kReleaseInBackgroundFrom = off_t{16} << 20;

// A reference to the file that a rename is about to replace, when it is large and the name is
// its only one: kept past the rename, the file is freed at its close, off the writer's path.
int HoldLargeReplacedFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink != 1 ||
        st.st_size < kReleaseInBackgroundFrom) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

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
    const std::string folder = sync ? FolderOf(m_written) : std::string();
    bool ok = !m_failed;
    if (ok && HookSaysFail(m_target)) {
        ok = Fail(ENOSPC);
    }
    if (ok && StageFails(m_target, WriteStage::Flush)) {
        ok = Fail(EIO);
    }
    if (ok && sync && ::fsync(m_fd) != 0) {
        ok = Fail(errno);
    }
    if (::close(m_fd) != 0 && ok) {
        ok = Fail(errno);
    }
    m_fd = -1;
    if (ok && StageFails(m_target, WriteStage::Rename)) {
        ok = Fail(EIO);
    }
    const int replaced = ok && replace ? HoldLargeReplacedFile(m_written) : -1;
    if (ok && replace && ::rename(m_temp.c_str(), m_written.c_str()) != 0) {
        ok = Fail(errno);
    }
    if (replaced >= 0 && ok) {
        ReleaseInBackground(replaced);
    } else if (replaced >= 0) {
        ::close(replaced);
    }
    // A hard link fails with EEXIST instead of replacing a file that appeared meanwhile; the
    // temporary name then goes.
    if (ok && !replace && ::link(m_temp.c_str(), m_written.c_str()) != 0) {
        ok = Fail(errno);
    }
    if (!ok || !replace) {
        ::unlink(m_temp.c_str());
    }
    m_temp.clear();
    CloseLock();
    if (!ok) {
        return false;
    }
    if (sync) {
        SyncFolder(folder);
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
    CloseLock();
}

namespace {

// Streams a regular file into a writer that is open on the target; the caller commits.
bool CopyInto(const std::string& source, AtomicFileWriter& writer) {
    std::uint64_t size = 0;
    errno = 0;
    const int fd = OpenRegularFile(source, size);
    if (fd < 0) {
        writer.NoteFailure(source, errno);
        return false;
    }
    bool ok = true;
    char buffer[1 << 16];
    while (ok) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            writer.NoteFailure(source, errno);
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

bool CopyWith(const std::string& source, const std::string& target, bool sync, bool replace,
              WriteFailure* failure) {
    AtomicFileWriter writer;
    bool ok = writer.Open(target) && CopyInto(source, writer);
    if (ok) {
        ok = replace ? writer.Commit(sync) : writer.CommitIfMissing(sync);
    }
    if (!ok && failure != nullptr) {
        *failure = writer.Failure();
    }
    return ok;
}

} // namespace

bool CopyFileAtomic(const std::string& source, const std::string& target, bool sync,
                    WriteFailure* failure) {
    return CopyWith(source, target, sync, true, failure);
}

bool CopyFileAtomicIfMissing(const std::string& source, const std::string& target,
                             WriteFailure* failure) {
    return CopyWith(source, target, true, false, failure);
}

bool RenameFile(const std::string& from, const std::string& to, bool sync, WriteFailure* failure) {
    FinishBackgroundCopies(to);
    const std::string folder = sync ? FolderOf(to) : std::string();
    int errorNumber = 0;
    if (StageFails(to, WriteStage::Rename)) {
        errorNumber = EIO;
    } else if (::rename(from.c_str(), to.c_str()) != 0) {
        errorNumber = errno;
    }
    if (errorNumber != 0) {
        if (failure != nullptr) {
            *failure = WriteFailure{to, errorNumber};
        }
        return false;
    }
    if (sync) {
        SyncFolder(folder);
    }
    return true;
}

bool WriteFileAtomic(const std::string& path, std::string_view bytes, bool sync,
                     WriteFailure* failure) {
    AtomicFileWriter writer;
    const bool ok = writer.Open(path, sync ? WriteCaching::StreamToDisk : WriteCaching::Keep) &&
                    writer.Write(bytes) && writer.Commit(sync);
    if (!ok && failure != nullptr) {
        *failure = writer.Failure();
    }
    return ok;
}

} // namespace platform
