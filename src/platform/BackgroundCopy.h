#pragma once
// Copies of whole files made on a thread of their own, so that the one who asks need not wait:
// the copy kept from a test's first opening. A writer that replaces either file waits for the
// copy first (AtomicFileWriter::Open, RenameFile), and the process waits for all at its end.

#include <string>

namespace platform {

// Starts copying source to target, never replacing a target (one there already, or one that
// appears during the copy, is left alone). The source is opened and the target's temporary
// file made before this returns, so a source written or replaced afterwards is copied as it
// was; false when either could not be made (then nothing runs). True, and nothing new, while a
// copy to target runs already.
[[nodiscard]] bool StartBackgroundCopy(const std::string& source, const std::string& target);

// Waits for the copies whose source or target is path (the same file by another name too);
// every copy when path is empty. Cheap when none runs.
void FinishBackgroundCopies(const std::string& path = {});

} // namespace platform
