#include "platform/ui/InstanceLock.h"

#include <QLockFile>
#include <QString>

namespace platform {

InstanceLock::InstanceLock() = default;

InstanceLock::~InstanceLock() {
    Unlock();
}

LockResult InstanceLock::TryLock(const std::string& path) {
    Unlock();
    auto lock = std::make_unique<QLockFile>(QString::fromStdString(path));
    // Only a dead owner makes a lock stale: a running instance keeps its lock for days.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        m_lock = std::move(lock);
        return LockResult::Acquired;
    }
    return lock->error() == QLockFile::LockFailedError ? LockResult::HeldElsewhere
                                                       : LockResult::Failed;
}

void InstanceLock::Unlock() {
    if (m_lock) {
        m_lock->unlock();
        m_lock.reset();
    }
}

bool InstanceLock::IsLocked() const {
    return m_lock && m_lock->isLocked();
}

} // namespace platform
