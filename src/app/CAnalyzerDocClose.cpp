// The document's part in closing the program.

#include "app/CAnalyzerDoc.h"

#include "channels/CMatematica.h"
#include "data/CTLX.h"
#include "platform/FileIo.h"
#include "platform/lang/LanguageLibrary.h"
#include "profile/IProfile.h"

#include <cerrno>

namespace {

// Saves what is still unwritten before the program closes and asks the user about each save that
// fails. SaveModifiedTestsBeforeClose goes through the loaded tests, while SaveSettingsBeforeClose
// takes the math channels first and the profile second. A No ends the method concerned at once and
// tells the caller to stay open. WriteMathSet remembers a failed write in m_mathSetUnwritten, and
// the settings step reads that flag to decide whether the channels need another attempt.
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
                                platform::MessageButtons::YesNoKeeping, ""}) !=
            platform::MessageAnswer::Yes) {
            // Tests earlier in the list are already dealt with; this one's modified flag is not
            // cleared here, and later ones are not tried.
            return false;
        }
        // The user gave the changes up: the close must not try and ask again.
        test->SetModified(0);
    }
    return true;
}

bool CAnalyzerDoc::WriteMathSet(platform::WriteFailure& failure) {
    CMatematica* math = m_app.GetMathEngine();
    // No engine means nothing to write: success, with failure and the flag left untouched.
    if (math == nullptr) {
        return true;
    }
    failure = {};
    m_mathSetUnwritten = !math->WriteMathChannelsFile({}, &failure);
    // A write can fail without recording a reason; EIO on the working set's path then gives the
    // message a file and a cause.
    if (m_mathSetUnwritten && !failure.Failed()) {
        failure = {math->GetMathFilePath(CMatematica::kWorkingSetName), EIO};
    }
    return !m_mathSetUnwritten;
}

CAnalyzerDoc::SettingsAtClose CAnalyzerDoc::SaveSettingsBeforeClose() {
    SettingsAtClose result = SettingsAtClose::Written;
    // Each question names what is lost and why; No keeps the program open with the changes.
    const auto closeAnyway = [this](const std::string& why) {
        const std::string text =
            why + "\n" +
            lang::Text("Close anyway and lose them?", "APP_MESSAGES", "MSGAPP_CLOSE_ANYWAY");
        return m_host.ShowMessage({"", "", text, platform::MessageIcon::Question,
                                   platform::MessageButtons::YesNoKeeping, ""}) ==
               platform::MessageAnswer::Yes;
    };
    platform::WriteFailure failure;
    if (m_mathSetUnwritten && !WriteMathSet(failure)) {
        if (!closeAnyway(
                platform::WithWriteFailure("The math channels could not be written.", failure))) {
            return SettingsAtClose::Kept;
        }
        // Giving up the channels does not skip the profile, and a successful profile save below
        // does not turn the result back into Written.
        result = SettingsAtClose::GivenUp;
    }
    IProfile* profile = m_app.GetProfile();
    std::string message;
    int code = 0;
    if (profile != nullptr && !profile->Save("", &message, &code)) {
        if (!closeAnyway(lang::Text("The changes to the profile could not be saved.",
                                    "APP_MESSAGES", "MSGAPP_PROFILE_NOT_SAVED") +
                         "\n" + message)) {
            return SettingsAtClose::Kept;
        }
        result = SettingsAtClose::GivenUp;
    }
    return result;
}
