#include "platform/FileAccess.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace platform {

namespace {

std::function<bool(const std::string&)>& RefusalHook() {
    static std::function<bool(const std::string&)> hook;
    return hook;
}

// True, with its size, when the path opens with those flags as a regular file.
bool OpensAsRegularFile(const std::string& path, int flags, std::uint64_t& size) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat info {};
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    size = regular ? static_cast<std::uint64_t>(info.st_size) : 0;
    (void)::close(fd);
    return regular;
}

} // namespace

ExistingFileAccess ProbeExistingFile(const std::string& path, std::uint64_t& size) {
    size = 0;
    const bool refused = RefusalHook() && RefusalHook()(path);
    // O_NONBLOCK: a FIFO named like the file must not hang the probe.
    if (!refused && OpensAsRegularFile(path, O_RDWR | O_NONBLOCK, size)) {
        return ExistingFileAccess::ReadWrite;
    }
    if (OpensAsRegularFile(path, O_RDONLY | O_NONBLOCK, size)) {
        return ExistingFileAccess::ReadOnly;
    }
    return ExistingFileAccess::None;
}

ScopedReadWriteRefusal::ScopedReadWriteRefusal(std::function<bool(const std::string&)> refuse)
    : m_previous(std::exchange(RefusalHook(), std::move(refuse))) {}

ScopedReadWriteRefusal::~ScopedReadWriteRefusal() {
    RefusalHook() = std::move(m_previous);
}

} // namespace platform
