/*
 * Wraps the language lookup and the message service with the fixed arguments the browser uses, and
 * adds two helpers for the error texts and paths of tests.
 */
#include "testdb/ui/BrowserMessages.h"

#include "data/CTLX.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/ui/UiServices.h"

namespace testdb {

std::string BrowserText(const char* key, const char* table, const char* defaultText) {
    return _LANG_String_Get(1, nullptr, defaultText, table, key, 10);
}

void ShowBrowserMessage(QWidget* owner, const std::string& text, platform::MessageIcon icon) {
    (void)platform::UiServices().ShowMessage(owner, text, "", icon, platform::MessageButtons::Ok);
}

// The code first yields a default text with its key and table; the translated text then goes
// through the test, if there is one.
std::string TestErrorText(int code, const CTLX* test) {
    std::string text;
    std::string key;
    std::string table;
    CTLX::GetErrorMessageTexts(code, text, key, table);
    std::string translated =
        _LANG_String_Get(1, nullptr, text.c_str(), table.c_str(), key.c_str(), 10);
    return test != nullptr ? test->ErrorMessageText(code, std::move(translated)) : translated;
}

void SplitTestPath(const std::string& path, std::string& folder, std::string& name) {
    const std::size_t separator = path.find_last_of("/\\");
    // Without a separator the folder is empty and the whole path is the name.
    const std::size_t split = separator == std::string::npos ? 0 : separator + 1;
    folder = path.substr(0, split);
    name = path.substr(split);
}

} // namespace testdb
