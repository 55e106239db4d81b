// Unloading tests: the save first (a failed save asks before the changes are lost), the row,
// the 3D scene, the lists and ViewHint::TestUnloaded; the unload command and reloading.

#include "app/CAnalyzerDoc.h"

#include "app/DocumentGpsData.h"
#include "data/CTLX.h"
#include "data/CTLXMisura.h"
#include "data/CTLXMisuraList.h"
#include "gps/CGPSTrackDataMng.h"
#include "platform/lang/LanguageLibrary.h"
#include "profile/IFinestra.h"
#include "profile/ILayout.h"
#include "profile/IProfile.h"
#include "view3d/CGLAnalysisDataMng.h"

namespace {

constexpr const char* kAppMessages = "APP_MESSAGES";

std::string WithPath(std::string text, const std::string& path) {
    // The path goes in place of the marker, never into a format.
    if (const std::size_t marker = text.find("%s"); marker != std::string::npos) {
        text.replace(marker, 2, path);
    }
    return text;
}

} // namespace

bool CAnalyzerDoc::SaveTestIfModified(CTLX& test) {
    if (test.GetModified() == 0) {
        return true;
    }
    m_host.BeginWaitCursor();
    int error = 0;
    const bool saved = test.SaveWithBackup(error, -1) != 0;
    m_host.EndWaitCursor();
    if (!saved) {
        ShowTestError(error, &test);
        return false;
    }
    // The file holds the changes now: a later unload or close has nothing to write.
    test.SetModified(0);
    return true;
}

bool CAnalyzerDoc::UnloadTest(CTLX* test) {
    if (test == nullptr || !IsTestLoaded(test)) {
        return true;
    }
    if (!SaveTestIfModified(*test)) {
        const std::string text = WithPath(
            lang::Text(
                "The changes to %s could not be saved. Unload the test anyway and lose them?",
                kAppMessages, "MSGAPP_SAVE_FAILED_UNLOAD_ANYWAY"),
            test->GetFullPath());
        if (m_host.ShowMessage({"", "", text, platform::MessageIcon::Question,
                                platform::MessageButtons::YesNoKeeping, ""}) !=
            platform::MessageAnswer::Yes) {
            return false;
        }
    }
    IProfile* profile = m_app.GetProfile();
    if (CTLXMisuraList* channels = test->GetChannelList(); profile != nullptr && channels) {
        for (int n = 0; n < channels->GetCount(); ++n) {
            if (const CTLXMisura* channel = channels->GetAt(n)) {
                profile->ReleaseMeasure(channel->GetName());
            }
        }
    }
    (void)WriteTestToRow(*test, false);
    if (test->GetGpsValid() != 0) {
        m_scene3D->RemoveTest(test->GetSlotNumber());
        test->SetGpsValid(0);
    }
    std::unique_ptr<CTLX> owned = RemoveLoadedTest(test);
    RebuildSegmentList();
    if (m_tests.empty()) {
        m_host.SetTestsLoaded(false);
        m_cursorFraction = 0.0F;
        m_gpsData->GetManager().ClearOriginsAndAreas();
        m_host.RemoveSuspensionMenu();
    }
    UpdateAvailableWindowKinds();
    ILayout* layout = profile != nullptr ? profile->GetCurrentLayout() : nullptr;
    if (!m_tests.empty() && layout != nullptr) {
        std::vector<IFinestra*> windows;
        layout->GetWindows(windows);
        std::vector<IMisura*> measures;
        for (IFinestra* window : windows) {
            profile->GetWindowMeasures(window, measures, true);
        }
    }
    const int remaining = GetTestCount();
    SendViewHint(nullptr, ViewHint::TestUnloaded, &remaining);
    owned->FreeData();
    return true;
}

void CAnalyzerDoc::OnUnloadTest() {
    if (m_tests.empty()) {
        return;
    }
    // A test the user keeps after a failed save stays loaded; the command has nothing more to do.
    if (m_tests.size() == 1) {
        (void)UnloadTest(m_tests.front().get());
        return;
    }
    const std::string title =
        lang::Text("Confirm test to close", kAppMessages, "ID_MSGAPP_CONFIRMTESTTOCLOSE");
    CTLX* chosen = RunWithBarToggleBlocked(
        [&title](IDocumentDialogs& dialogs) { return dialogs.ChooseTest(title); });
    if (chosen != nullptr && IsTestLoaded(chosen)) {
        (void)UnloadTest(chosen);
    }
}

void CAnalyzerDoc::ReloadTest(CTLX* test, Notify notify) {
    if (test == nullptr) {
        return;
    }
    // The test and its path texts are gone after the unload.
    const std::string path = test->GetFullPath();
    if (UnloadTest(test)) {
        // A test that does not load again has shown its error; it stays unloaded.
        (void)LoadTest(path, notify);
    }
}
