// The document's part in closing the program.

#include "app/CAnalyzerDoc.h"

#include "data/CTLX.h"
#include "platform/lang/LanguageLibrary.h"

namespace {

std::string WithPath(std::string text, const std::string& path) {
    // The path goes in place of the marker, never into a format.
    if (const std::size_t marker = text.find("%s"); marker != std::string::npos) {
        text.replace(marker, 2, path);
    }
    return text;
}

} // namespace

bool CAnalyzerDoc::SaveModifiedTestsBeforeClose() {
    for (const std::unique_ptr<CTLX>& test : m_tests) {
        if (SaveTestIfModified(*test)) {
            continue;
        }
        const std::string text =
            WithPath(lang::Text("The changes to %s could not be saved. Close anyway and lose them?",
                                "APP_MESSAGES", "MSGAPP_SAVE_FAILED_CLOSE_ANYWAY"),
                     test->GetFullPath());
        if (m_host.ShowMessage({"", "", text, platform::MessageIcon::Question,
                                platform::MessageButtons::YesNo, ""}) !=
            platform::MessageAnswer::Yes) {
            return false;
        }
        // The user gave the changes up: the close must not try and ask again.
        test->SetModified(0);
    }
    return true;
}
