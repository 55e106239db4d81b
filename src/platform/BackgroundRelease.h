#pragma once
// The last reference to a replaced file, closed on a thread of its own: once its name is gone
// the close frees its pages and blocks, which for a large file takes longer than writing its
// replacement's name did. The process waits for every pending close at its end.

namespace platform {

// Takes over fd (an open file whose last name is gone or about to go) and closes it on the
// release thread, which runs when nothing else of the program wants the processor. Closes it
// at once when that thread cannot be had.
void ReleaseInBackground(int fd);

// Returns once every descriptor handed over before the call is closed.
void FinishBackgroundReleases();

} // namespace platform
