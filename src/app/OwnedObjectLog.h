#pragma once
// A log of the document's owned objects being made and destroyed ("+name", "-name"), so that
// their order can be checked. Off until enabled; user-interface thread only.

#include <string>
#include <vector>

namespace app {

void EnableOwnedObjectLog(bool enabled);
[[nodiscard]] std::vector<std::string> OwnedObjectLog();
void ClearOwnedObjectLog();
// Appends when enabled.
void LogOwnedObject(const char* event);

} // namespace app
