#pragma once
// The small pieces the tests browser's commands share: language texts, message boxes, the
// error text of a test file and the split of a test's path.

#include "platform/UserMessage.h"

#include <string>

class CTLX;
class QWidget;

namespace testdb {

// The text of key in table, defaultText when the language has none.
[[nodiscard]] std::string BrowserText(const char* key, const char* table, const char* defaultText);
// A message box with OK.
void ShowBrowserMessage(QWidget* owner, const std::string& text,
                        platform::MessageIcon icon = platform::MessageIcon::Warning);
// The language text of a test file's error code (data/TlxErrors.h); with the test, a failed
// save also names the file and the system's reason.
[[nodiscard]] std::string TestErrorText(int code, const CTLX* test = nullptr);
// The folder with its trailing separator ("/" or "\\") and the file name.
void SplitTestPath(const std::string& path, std::string& folder, std::string& name);

} // namespace testdb
