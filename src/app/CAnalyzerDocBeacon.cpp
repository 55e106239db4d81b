// The beacon shift command: every lap mark of one test moved by the distance the user states,
// then the test saved and reloaded so that the views and the lap list follow its new laps. And
// the reference speed command, which changes the distances of the tests, and the plot settings.

#include "app/CAnalyzerDoc.h"

#include "app/IDocumentDialogs.h"
#include "data/CTLX.h"
#include "data/CTLXTratto.h"
#include "platform/lang/LanguageLibrary.h"
#include "profile/ILayout.h"
#include "profile/IProfile.h"

namespace {

constexpr const char* kBeaconTable = "IDD_DIALOG_SPOSTA_BEACON";

} // namespace

void CAnalyzerDoc::OnMoveBeacon() {
    CTLX* test = ChooseCommandTest(
        lang::Text("Choose the test to move beacon of", kBeaconTable, "MSG_CHOOSE"));
    if (test == nullptr) {
        return;
    }
    if (!test->HasDistanceTable()) {
        (void)m_host.ShowMessage(
            {"MSG_NOPOSSWOUTSPEED", kBeaconTable,
             "It is not possible to move beacon on a test without the speed channel.",
             platform::MessageIcon::Warning, platform::MessageButtons::Ok, ""});
        return;
    }
    const float shift = RunWithBarToggleBlocked(
        [test](IDocumentDialogs& dialogs) { return dialogs.RunBeaconShift(*test); });
    if (shift == 0.0F) {
        return;
    }
    m_host.BeginWaitCursor();
    int error = 0;
    if (!test->ShiftLapMarkersByDistance(shift, error)) {
        // The test left its laps as they were; it is saved and reloaded all the same.
        (void)m_host.ShowMessage(TestErrorMessage(error, test));
    }
    m_host.EndWaitCursor();
    if (SaveTestAndUpdateDatabase(test) == 0) {
        // Told once why: the shift stays in memory, marked for the next save, and the views
        // follow it; a reload would only ask again whether to lose it.
        test->SetModified(1);
        SendViewHint(nullptr, ViewHint::TestLapsChanged);
        ShowBestLapAsLoaded(*test);
        return;
    }
    SendViewHint(nullptr, ViewHint::TestLapsChanged);
    ReloadTest(test, Notify::Yes);
}

void CAnalyzerDoc::OnReferenceSpeed() {
    if (!RunWithBarToggleBlocked(
            [this](IDocumentDialogs& dialogs) { return dialogs.RunReferenceSpeed(*this); })) {
        return;
    }
    // The tests' distance tables are new: the shown laps keep their times and take the
    // distances of the new tables, and the chart's common distance with them.
    UpdateAxisExtent();
    for (CTLXTratto* segment : Shown()) {
        segment->UpdateDistancesFromTimes();
        segment->BuildTraguardi(true);
    }
    ReapplyCursor();
    UpdateAvailableWindowKinds();
    SendViewHint(nullptr, ViewHint::ReferenceSpeedChanged);
}

void CAnalyzerDoc::OnPlotSettings() {
    ILayout* layout = m_profile != nullptr ? m_profile->GetCurrentLayout() : nullptr;
    if (layout == nullptr) {
        return;
    }
    RunWithBarToggleBlocked(
        [this, layout](IDocumentDialogs& dialogs) { dialogs.RunPlotSettings(*this, *layout); });
}
