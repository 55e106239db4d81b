#pragma once
// The copy of a test kept before its first GPS re-split, the only way back to its old laps: made
// once and never replaced, and copied back over the test on request.

#include "gps/manager/db/GpsManagerConstants.h"
#include "platform/UserMessage.h"

#include <string>

namespace gps::manager {

// The test's full path followed by kBackupBeforeSuffix.
[[nodiscard]] std::string BackupPath(const std::string& testPath);
// True when the backup of the test exists as a regular file.
[[nodiscard]] bool HasBackup(const std::string& testPath);

// Copies the test to its backup unless the backup exists (an existing one is never replaced).
// True when the backup exists afterwards; false with failure set ("The backup '%s' could not be
// written; ...", with the system's reason) when it is missing and could not be written: the
// re-split must not go on.
[[nodiscard]] bool MakeBackup(const std::string& testPath, platform::UserMessage& failure);

// Copies the test to its kBackupAfterSuffix copy, then the backup over the test (atomically,
// flushed) and removes the backup. The test must be unloaded first. message is set in every case:
// true with "Original data successfully restored"; false with the missing-backup message, or the
// copy-failure message, the test file then left as it was.
[[nodiscard]] bool RestoreBackup(const std::string& testPath, platform::UserMessage& message);

} // namespace gps::manager
