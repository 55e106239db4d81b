// The lap edits that change the test's lap table and so reload the test: merging a lap with the
// next and splitting a lap at a time the user enters.

#include "app/CAnalyzerDoc.h"

#include "data/CTLX.h"
#include "data/CTLXTratto.h"
#include "data/CTLXTrattoList.h"
#include "data/TlxErrors.h"

#include <cstdint>
#include <vector>

namespace {

bool IsLapOf(const CTLX& test, int lapIndex) {
    return lapIndex >= 0 && static_cast<std::size_t>(lapIndex) < test.GetLapRecords().size();
}

} // namespace

void CAnalyzerDoc::MergeLapWithNext(CTLX* test, int lapIndex) {
    if (test == nullptr || !IsTestLoaded(test)) {
        return;
    }
    int error = data::Code(data::TlxError::Ok);
    if (!test->UnisciGiroAlSuccessivo(lapIndex, error)) {
        (void)m_host.ShowMessage(TestErrorMessage(error, test));
        if (error != data::Code(data::TlxError::ModifyingLaps) && test->GetModified() != 0) {
            ReloadAfterUnsavedLapEdit(test);
        }
        return;
    }
    ReloadTest(test, Notify::Yes);
}

void CAnalyzerDoc::ReloadAfterUnsavedLapEdit(CTLX* test) {
    // The edit stands in memory but not on disk: the reload's unload asks before it could be
    // lost; kept, the views still follow the new laps.
    ReloadTest(test, Notify::Yes);
    if (IsTestLoaded(test)) {
        ShowBestLapAsLoaded(*test);
        SendViewHint(nullptr, ViewHint::TestLapsChanged);
    }
}

void CAnalyzerDoc::ShowBestLapAsLoaded(CTLX& test) {
    // The segments were cut from the old lap table and would now mark other laps than the best
    // one the new table gives: as a load does, the best lap alone is shown.
    if (test.GetSegmentList() == nullptr) {
        return;
    }
    std::vector<int> previous;
    const CTLXTrattoList& list = *test.GetSegmentList();
    for (int i = 0; i < list.GetCount(); ++i) {
        previous.push_back(list.GetAt(i)->GetId());
    }
    (void)EndDeltaModeIfOn();
    if (ShowLap(&test, test.FindBestLapIndex(true), Notify::Yes) == nullptr) {
        return;
    }
    for (const int id : previous) {
        HideLap(&test, id, Notify::No);
    }
    if (!previous.empty()) {
        SendViewHint(nullptr, ViewHint::LapHidden);
    }
}

void CAnalyzerDoc::InsertLapAtTime(CTLX* test, int lapIndex) {
    if (test == nullptr || !IsTestLoaded(test) || !IsLapOf(*test, lapIndex)) {
        return;
    }
    SLapTimeParts request;
    request.maximumMs =
        static_cast<int>(test->GetLapRecords()[static_cast<std::size_t>(lapIndex)].GetDurationMs());
    const std::optional<SLapTimeParts> answer = RunWithBarToggleBlocked(
        [&request](IDocumentDialogs& dialogs) { return dialogs.EditLapTime(request); });
    if (!answer) {
        return;
    }
    const std::int64_t timeMs = static_cast<std::int64_t>(answer->minutes) * 60000 +
                                static_cast<std::int64_t>(answer->seconds) * 1000 +
                                answer->milliseconds;
    if (timeMs <= 0 || timeMs > UINT32_MAX) {
        return;
    }
    int error = data::Code(data::TlxError::Ok);
    if (!test->InsertLap(lapIndex, static_cast<std::uint32_t>(timeMs), error)) {
        // A time at the lap's end is refused without a code of its own: the edit failed all
        // the same, so the user reads why rather than an empty "no error".
        (void)m_host.ShowMessage(TestErrorMessage(error != data::Code(data::TlxError::Ok)
                                                      ? error
                                                      : data::Code(data::TlxError::ModifyingLaps),
                                                  test));
        if (error != data::Code(data::TlxError::Ok) &&
            error != data::Code(data::TlxError::ModifyingLaps) && test->GetModified() != 0) {
            ReloadAfterUnsavedLapEdit(test);
        }
        return;
    }
    ReloadTest(test, Notify::Yes);
    SendViewHint(nullptr, ViewHint::TestLapsChanged);
}
