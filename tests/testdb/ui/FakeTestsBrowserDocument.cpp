/*
 * Turns what a tests browser asks of its document into text lines in calls, and gives answers from
 * public fields that a test sets beforehand. Loading records the path and returns loadAnswer
 * without touching loaded, so a test fills that list itself; lookup reads it and unloading shrinks
 * it. Enum arguments are written as their integer values, so the expected lines depend on the
 * order of the enumerators. The kept views are stored but not called back.
 */
#include "FakeTestsBrowserDocument.h"

#include "app/core/ITestTabStrip.h"
#include "data/CTLX.h"

#include <algorithm>

void FakeTestsBrowserDocument::AddView(IDocumentView* view) {
    if (std::find(views.begin(), views.end(), view) == views.end()) {
        views.push_back(view);
    }
}

void FakeTestsBrowserDocument::RemoveView(IDocumentView* view) {
    // A view that was not added leaves the list as it is, since remove then returns end() and the
    // erased range is empty.
    views.erase(std::remove(views.begin(), views.end(), view), views.end());
}

void FakeTestsBrowserDocument::SendViewHint(IDocumentView* /*sender*/, ViewHint hint,
                                            const HintPayload& /*payload*/) {
    calls.push_back("Hint " + std::to_string(static_cast<int>(hint)));
}

bool FakeTestsBrowserDocument::FindTestByFile(std::string_view fileName, std::string_view folder,
                                              CTLX*& test) const {
    const auto found = std::find_if(loaded.begin(), loaded.end(), [&](const CTLX* t) {
        // Both name and folder must match, so two loaded tests with one file name in different
        // folders stay distinct. The first match in loading order wins.
        return t->GetFileName() == fileName && t->GetFolderPath() == folder;
    });
    // The out parameter is written on failure too, so a pointer the caller held before is replaced
    // by null.
    test = found != loaded.end() ? *found : nullptr;
    return test != nullptr;
}

CTLX* FakeTestsBrowserDocument::GetTestOfSelectedTab(const ITestTabStrip& /*strip*/,
                                                     int /*firstIndex*/) const {
    return nullptr;
}

int FakeTestsBrowserDocument::FillTestXTabs(ITestTabStrip& strip, int /*firstIndex*/) const {
    return strip.GetItemCount();
}

int FakeTestsBrowserDocument::LoadTest(const std::string& path, Notify notify) {
    calls.push_back("LoadTest " + path + " " + std::to_string(static_cast<int>(notify)));
    return loadAnswer;
}

bool FakeTestsBrowserDocument::UnloadTest(CTLX* test) {
    // The name is read through the pointer, so test must not be null here, unlike in the lap
    // calls, which ignore it. A test absent from loaded is still recorded and answered with true.
    calls.push_back("UnloadTest " + test->GetFileName());
    loaded.erase(std::remove(loaded.begin(), loaded.end(), test), loaded.end());
    return true;
}

CTLXTratto* FakeTestsBrowserDocument::ShowLap(CTLX* /*test*/, int lapIndex, Notify notify) {
    calls.push_back("ShowLap " + std::to_string(lapIndex) + " " +
                    std::to_string(static_cast<int>(notify)));
    return nullptr;
}

void FakeTestsBrowserDocument::HideLap(CTLX* /*test*/, int segmentId, Notify notify) {
    calls.push_back("HideLap " + std::to_string(segmentId) + " " +
                    std::to_string(static_cast<int>(notify)));
}

void FakeTestsBrowserDocument::SetLapEnabled(CTLX* /*test*/, int lapIndex, bool enable,
                                             Notify notify) {
    calls.push_back("SetLapEnabled " + std::to_string(lapIndex) + (enable ? " 1 " : " 0 ") +
                    std::to_string(static_cast<int>(notify)));
}

void FakeTestsBrowserDocument::MergeLapWithNext(CTLX* /*test*/, int lapIndex) {
    calls.push_back("MergeLap " + std::to_string(lapIndex));
}

void FakeTestsBrowserDocument::InsertLapAtTime(CTLX* /*test*/, int lapIndex) {
    calls.push_back("InsertLap " + std::to_string(lapIndex));
}

bool FakeTestsBrowserDocument::ResplitLaps(std::string& error, CTLX* /*test*/,
                                           const std::vector<SLapRebuildParam>& newLaps) {
    calls.push_back("ResplitLaps " + std::to_string(newLaps.size()));
    resplitLaps = newLaps;
    // A success empties the caller's string, so text left from an earlier failed call does not
    // remain beside a true answer.
    error = resplitAnswer ? std::string() : resplitError;
    return resplitAnswer;
}

int FakeTestsBrowserDocument::RunDialogWithBarToggleBlocked(const std::function<int()>& dialog) {
    ++dialogsRun;
    // Raised before the call so that the callback itself can check the flag; it is down again by
    // the time the caller gets the answer.
    toggleBlocked = true;
    const int answer = dialog();
    toggleBlocked = false;
    return answer;
}
