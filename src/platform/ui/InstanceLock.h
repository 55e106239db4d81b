#pragma once
// A lock file that one process of a user holds for its whole life, standing in for a named
// mutex. A lock left by a process that is gone (killed, crashed) is taken over.

#include <memory>
#include <string>

class QLockFile;

namespace platform {

enum class LockResult { Acquired, HeldElsewhere, Failed };

class InstanceLock {
public:
    InstanceLock();
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock at path; a lock already held by this object is released first. Failed
    // when the file cannot be made (no folder, a folder at the path).
    [[nodiscard]] LockResult TryLock(const std::string& path);
    void Unlock();
    [[nodiscard]] bool IsLocked() const;

private:
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace platform
