/*
 * Stands in for the document behind the panels: requests are logged as lines of text with their
 * arguments, and many are then carried out on the tests it owns. Lap and segment changes happen
 * only while carryOut is set, and channel attributes only when attributeProfile is given. A change
 * that took place is followed by a view hint, which is recorded and passed to the views. Segments
 * are numbered through all tests in the order the tests were added, so removing a test shifts the
 * indexes after it.
 */
#include "support/panels/RecordingPanelDocument.h"

#include "profile/IProfile.h"

#include "app/core/CommandIds.h"
#include "app/core/ITestTabStrip.h"
#include "data/CTLX.h"
#include "data/CTLXGiro.h"
#include "data/CTLXGiroList.h"
#include "data/CTLXMisura.h"
#include "data/CTLXTratto.h"
#include "data/CTLXTrattoList.h"
#include "profile/IFinestra.h"
#include "profile/ILayout.h"
#include "profile/IMisura.h"

#include <algorithm>

namespace testsupport {
namespace {

std::string Flag(bool flag) {
    return flag ? "1" : "0";
}

std::string Flag(Notify notify) {
    return notify == Notify::Yes ? "1" : "0";
}

// Null becomes "none" in these overloads, so a call with a null argument can still be logged.
std::string NameOf(const IMisura* measure) {
    return measure != nullptr ? measure->GetName() : "none";
}

// Windows are told apart by type alone: type 3 gives "win3", and two windows of one type look the
// same in the log.
std::string NameOf(const IFinestra* window) {
    return window != nullptr ? "win" + std::to_string(window->GetWindowType()) : "none";
}

std::string NameOf(const ILayout* layout) {
    return layout != nullptr ? layout->GetName() : "none";
}

} // namespace

std::string NameOf(const CTLX* test) {
    return test != nullptr ? test->GetTestName() : "none";
}

// Uses the segment's id, the same value HideLap takes, and not its index among the segments.
std::string NameOf(const CTLXTratto* segment) {
    return segment != nullptr ? "seg" + std::to_string(segment->GetId()) : "none";
}

RecordingPanelDocument::RecordingPanelDocument() = default;

RecordingPanelDocument::~RecordingPanelDocument() {
    // The segments go while the plot state they read is still installed.
    m_tests.clear();
}

// The document takes ownership. The returned pointer stays valid as further tests are added, since
// only the owning pointers move when the vector grows.
CTLX* RecordingPanelDocument::AddTest(std::unique_ptr<CTLX> test) {
    m_tests.push_back(std::move(test));
    return m_tests.back().get();
}

// Hands ownership back to the caller, or returns null and changes nothing when the document does
// not hold the test.
std::unique_ptr<CTLX> RecordingPanelDocument::TakeTest(CTLX* test) {
    const auto it = std::find_if(m_tests.begin(), m_tests.end(),
                                 [&](const std::unique_ptr<CTLX>& t) { return t.get() == test; });
    if (it == m_tests.end()) {
        return nullptr;
    }
    // The test is moved out before the erase, which would otherwise destroy it.
    std::unique_ptr<CTLX> taken = std::move(*it);
    m_tests.erase(it);
    return taken;
}

std::vector<std::string> RecordingPanelDocument::CallsOf(const std::string& operation) const {
    std::vector<std::string> found;
    for (const std::string& line : calls) {
        // The added space keeps out operations whose longer name starts the same way. The
        // operation may carry leading arguments: "ShowLap Panel" finds the ShowLap lines of the
        // test named Panel.
        if (line == operation || line.rfind(operation + " ", 0) == 0) {
            found.push_back(line);
        }
    }
    return found;
}

// --- Views and hints ----------------------------------------------------------------------------

void RecordingPanelDocument::AddView(IDocumentView* view) {
    Log("AddView");
    m_views.AddView(view);
}

void RecordingPanelDocument::RemoveView(IDocumentView* view) {
    Log("RemoveView");
    m_views.RemoveView(view);
}

void RecordingPanelDocument::SendViewHint(IDocumentView* sender, ViewHint hint,
                                          const HintPayload& payload) {
    Log("SendViewHint " + std::to_string(static_cast<int>(hint)));
    // Recorded before the views are told, so a hint that a view sends in answer comes later in the
    // list. The payload is not recorded.
    hints.push_back(hint);
    m_views.UpdateAllViews(sender, hint, payload);
}

// Sends the hint without a sender, and through SendViewHint, so it also shows up in the log and in
// hints.
void RecordingPanelDocument::Notified(Notify notify, ViewHint hint) {
    if (notify == Notify::Yes) {
        SendViewHint(nullptr, hint, {});
    }
}

// --- Tests and segments ---------------------------------------------------------------------------

CTLX* RecordingPanelDocument::GetTest(int index) const {
    if (index < 0 || index >= GetTestCount()) {
        return nullptr;
    }
    return m_tests[static_cast<std::size_t>(index)].get();
}

// A test without a segment list counts as having no segments; GetSegment treats it the same way,
// so indexes below this count are the ones it finds.
int RecordingPanelDocument::GetSegmentCount() const {
    int count = 0;
    for (const std::unique_ptr<CTLX>& test : m_tests) {
        if (const CTLXTrattoList* list = test->GetSegmentList()) {
            count += list->GetCount();
        }
    }
    return count;
}

CTLXTratto* RecordingPanelDocument::GetSegment(int index) const {
    if (index < 0) {
        return nullptr;
    }
    for (const std::unique_ptr<CTLX>& test : m_tests) {
        const CTLXTrattoList* list = test->GetSegmentList();
        const int count = list != nullptr ? list->GetCount() : 0;
        if (index < count) {
            return list->GetAt(index);
        }
        // Makes the index relative to the next test: with tests of 2 and 3 segments, index 3
        // becomes 1 in the second test.
        index -= count;
    }
    return nullptr;
}

CTLX* RecordingPanelDocument::GetTestOfSelectedTab(const ITestTabStrip& strip,
                                                   int firstIndex) const {
    const int selected = strip.GetCurSel();
    // Tabs before firstIndex belong to no test: with firstIndex 1, selecting tab 0 asks for test
    // -1, which GetTest answers with null.
    return selected < 0 ? nullptr : GetTest(selected - firstIndex);
}

int RecordingPanelDocument::FillTestTabs(ITestTabStrip& strip, int firstIndex) const {
    // The tabs before firstIndex must exist already; with fewer the strip is left untouched and
    // the answer is -1.
    if (strip.GetItemCount() < firstIndex) {
        return -1;
    }
    // Removes old test tabs from the end, so the tabs before firstIndex keep their places. The new
    // ones are labelled from 1, as in "1 - Panel".
    while (strip.GetItemCount() > firstIndex) {
        (void)strip.DeleteItem(strip.GetItemCount() - 1);
    }
    for (int t = 0; t < GetTestCount(); ++t) {
        (void)strip.InsertItem(firstIndex + t, std::to_string(t + 1) + " - " + NameOf(GetTest(t)),
                               false);
    }
    return strip.GetItemCount();
}

void RecordingPanelDocument::ListTestsFrom(std::vector<CTLX*>& list, int index) const {
    list.clear();
    // A negative index lists from the first test; one at or past the end leaves the list empty.
    for (int t = std::max(0, index); t < GetTestCount(); ++t) {
        list.push_back(GetTest(t));
    }
}

// --- Laps -------------------------------------------------------------------------------------------

bool RecordingPanelDocument::Shows(const CTLX& test, int lapIndex) const {
    const CTLXTrattoList* list = test.GetSegmentList();
    for (int i = 0; list != nullptr && i < list->GetCount(); ++i) {
        // Only a segment's first lap counts, so a later lap that a segment may reach into is not
        // seen as shown.
        if (list->GetAt(i)->GetFirstLap() == lapIndex) {
            return true;
        }
    }
    return false;
}

void RecordingPanelDocument::SetLapEnabled(CTLX* test, int lapIndex, bool enable, Notify notify) {
    Log("SetLapEnabled " + NameOf(test) + " " + std::to_string(lapIndex) + " " + Flag(enable) +
        " " + Flag(notify));
    // The hint depends on EnableLap's answer: when it is false, the views hear nothing even with
    // Notify::Yes.
    if (carryOut && test != nullptr && test->EnableLap(lapIndex, enable)) {
        Notified(notify, ViewHint::TestLapsChanged);
    }
}

// Adds a segment over the lap's start and duration from the lap distance table, or returns null
// when the index is outside it. It sends no hint; that is left to the callers, so ShowAllLaps can
// add many laps with a single one.
CTLXTratto* RecordingPanelDocument::AddLapSegment(CTLX& test, int lapIndex) {
    const std::vector<LapDistanceEntry>& laps = test.GetLapDistanceTable();
    if (test.GetSegmentList() == nullptr || lapIndex < 0 ||
        static_cast<std::size_t>(lapIndex) >= laps.size()) {
        return nullptr;
    }
    const LapDistanceEntry& lap = laps[static_cast<std::size_t>(lapIndex)];
    return test.GetSegmentList()->Add(lap.startMs, lap.durationMs, 0.0F, 0.0F, 1.0F, true);
}

CTLXTratto* RecordingPanelDocument::ShowLap(CTLX* test, int lapIndex, Notify notify) {
    Log("ShowLap " + NameOf(test) + " " + std::to_string(lapIndex) + " " + Flag(notify));
    if (!carryOut || test == nullptr) {
        return nullptr;
    }
    // Does not ask Shows first, unlike ShowAllLaps, so a lap that is shown already is passed on to
    // be added again.
    CTLXTratto* segment = AddLapSegment(*test, lapIndex);
    if (segment != nullptr) {
        Notified(notify, ViewHint::LapShown);
    }
    return segment;
}

// Takes the id of a segment, not a lap index, despite the lap in its name.
void RecordingPanelDocument::HideLap(CTLX* test, int segmentId, Notify notify) {
    Log("HideLap " + NameOf(test) + " " + std::to_string(segmentId) + " " + Flag(notify));
    // The list keeps a test's only segment, as the document does.
    if (carryOut && test != nullptr && test->GetSegmentList() != nullptr &&
        test->GetSegmentList()->RemoveById(segmentId)) {
        Notified(notify, ViewHint::LapHidden);
    }
}

void RecordingPanelDocument::ShowAllLaps(CTLX* test) {
    Log("ShowAllLaps " + NameOf(test));
    if (!carryOut || test == nullptr || test->GetLapList() == nullptr) {
        return;
    }
    bool shownAny = false;
    const CTLXGiroList& laps = *test->GetLapList();
    for (int lap = 0; lap < laps.GetCount(); ++lap) {
        // Disabled laps and empty entries are passed over, so in a TwoRunsTwelveLaps test lap 3 is
        // not added.
        const bool enabled = laps.GetAt(lap) != nullptr && laps.GetAt(lap)->IsEnabled();
        if (enabled && !Shows(*test, lap)) {
            // AddLapSegment must stand left of the "or": the other way round, the first success
            // would skip the call for the laps that follow.
            shownAny = AddLapSegment(*test, lap) != nullptr || shownAny;
        }
    }
    if (shownAny) {
        SendViewHint(nullptr, ViewHint::LapShown, {});
    }
}

// Only logged: the segments stay as they are and the answer is null, even with carryOut set.
CTLXTratto* RecordingPanelDocument::ShowBestLapOnly(CTLX* test) {
    Log("ShowBestLapOnly " + NameOf(test));
    return nullptr;
}

void RecordingPanelDocument::SetColorPerLap(bool flag) {
    Log("SetColorPerLap " + Flag(flag));
    // Set whatever carryOut says, and without a hint to the views.
    colorPerLap = flag;
}

// Runs nothing: the answer depends on the command id alone and tells whether it is one of the two
// known commands.
bool RecordingPanelDocument::RunLapsPanelCommand(unsigned commandId, CTLX* test) {
    Log("RunLapsPanelCommand " + std::to_string(commandId) + " " + NameOf(test));
    return commandId == cmd::kShowAllLaps || commandId == cmd::kShowBestLap;
}

// --- Segment moves ------------------------------------------------------------------------------------

void RecordingPanelDocument::PanSegments(int direction) {
    Log("PanSegments " + std::to_string(direction));
    if (!carryOut) {
        return;
    }
    for (int s = 0; s < GetSegmentCount(); ++s) {
        GetSegment(s)->PanStep(direction);
    }
    // One hint after the loop, so the views update once with the segments in their new places. It
    // is sent even when there are no segments.
    SendViewHint(nullptr, ViewHint::SegmentsPanned, {});
}

void RecordingPanelDocument::MoveSegmentStartToTime(CTLXTratto* segment, std::uint32_t timeMs) {
    Log("MoveSegmentStartToTime " + NameOf(segment) + " " + std::to_string(timeMs));
    if (carryOut && segment != nullptr) {
        segment->MoveStartToTime(timeMs);
        SendViewHint(nullptr, ViewHint::SegmentMoved, {});
    }
}

void RecordingPanelDocument::MoveSegmentStartToDistance(CTLXTratto* segment, float distance) {
    // std::to_string writes a float with six decimals, so a distance of 12.5 is logged as
    // "12.500000".
    Log("MoveSegmentStartToDistance " + NameOf(segment) + " " + std::to_string(distance));
    if (carryOut && segment != nullptr) {
        segment->MoveStartToDistance(distance);
        SendViewHint(nullptr, ViewHint::SegmentMoved, {});
    }
}

void RecordingPanelDocument::SetSegmentLap(CTLXTratto* segment, int lapIndex,
                                           std::uint8_t allowDuplicate) {
    // allowDuplicate is logged as a number and not as a character, since std::to_string promotes
    // it to int.
    Log("SetSegmentLap " + NameOf(segment) + " " + std::to_string(lapIndex) + " " +
        std::to_string(allowDuplicate));
    if (!carryOut || segment == nullptr) {
        return;
    }
    // A lap the test shows already is refused unless forced.
    if (allowDuplicate == 0 && Shows(segment->GetTest(), lapIndex)) {
        return;
    }
    if (segment->SetLap(lapIndex, true)) {
        SendViewHint(nullptr, ViewHint::SegmentMoved, {});
    }
}

// The answer is unloadAnswer in every case, also when carryOut is off or the document does not
// hold the test.
bool RecordingPanelDocument::UnloadTest(CTLX* test) {
    Log("UnloadTest " + NameOf(test));
    // The pointer TakeTest returns is a temporary that ends with this condition, so the test is
    // destroyed before the hint goes out. Views must not use their old pointer to it while they
    // handle the hint.
    if (carryOut && unloadAnswer && TakeTest(test) != nullptr) {
        SendViewHint(nullptr, ViewHint::TestUnloaded, {});
    }
    return unloadAnswer;
}

// --- Channel attributes ---------------------------------------------------------------------------------

bool RecordingPanelDocument::SetMeasureShown(IMisura* measure, IFinestra* window, bool flag) {
    Log("SetMeasureShown " + NameOf(measure) + " " + NameOf(window) + " " + Flag(flag));
    // Without a profile the requested flag is returned as if it had been accepted, and no hint is
    // sent. carryOut plays no part here.
    if (attributeProfile == nullptr) {
        return flag;
    }
    const bool answer = attributeProfile->SetMeasureShown(measure, window, flag);
    // Sent whatever the profile answered, so a hint does not prove that the flag took effect.
    SendViewHint(nullptr, ViewHint::ChannelAttributesChanged, {});
    return answer;
}

// Works as SetMeasureShown does, with the profile's own-scale setting and a hint of its own.
bool RecordingPanelDocument::ToggleMeasureScale(IMisura* measure, IFinestra* window, bool flag) {
    Log("ToggleMeasureScale " + NameOf(measure) + " " + NameOf(window) + " " + Flag(flag));
    if (attributeProfile == nullptr) {
        return flag;
    }
    const bool answer = attributeProfile->SetMeasureOwnScale(measure, window, flag);
    SendViewHint(nullptr, ViewHint::ChannelOwnScaleChanged, {});
    return answer;
}

int RecordingPanelDocument::StepMeasureMixedPosition(IMisura* measure, IFinestra* window, bool up) {
    Log("StepMeasureMixedPosition " + NameOf(measure) + " " + NameOf(window) + " " + Flag(up));
    return 0;
}

// The name completes the logged operation: "Max" would give lines starting with "SetShowMax",
// which is what CallsOf must be asked for. The flag comes before the measure here, unlike in
// SetMeasureShown.
void RecordingPanelDocument::Statistic(const char* name, IFinestra* window, bool flag,
                                       IMisura* measure) {
    Log(std::string("SetShow") + name + " " + NameOf(window) + " " + Flag(flag) + " " +
        NameOf(measure));
}

COLORREF RecordingPanelDocument::PickChannelColor(IMisura* measure, CTLXTratto* segment,
                                                  IFinestra* window) {
    Log("PickChannelColor " + NameOf(measure) + " " + NameOf(segment) + " " + NameOf(window));
    // The colour the test has set beforehand takes the place of a choice; the channel itself is
    // not recoloured and no hint is sent.
    return pickedColour;
}

COLORREF RecordingPanelDocument::PickSegmentColor(CTLXTratto* segment) {
    Log("PickSegmentColor " + NameOf(segment));
    return pickedColour;
}

void RecordingPanelDocument::EditChannelColors(IFinestra* window) {
    Log("EditChannelColors " + NameOf(window));
}

void RecordingPanelDocument::EditTestChannels(IMisura* measure, IFinestra* window,
                                              CTLXMisura* channel) {
    Log("EditTestChannels " + NameOf(measure) + " " + NameOf(window) + " " +
        (channel != nullptr ? channel->GetName() : std::string("none")));
}

// Only logged; chosenLayout changes through SetChosenLayout alone among these two.
void RecordingPanelDocument::LoadLayout(ILayout* layout) {
    Log("LoadLayout " + NameOf(layout));
}

void RecordingPanelDocument::SetChosenLayout(ILayout* layout) {
    Log("SetChosenLayout " + NameOf(layout));
    // Keeps the bare pointer, null included, so the layout must outlive its use through
    // chosenLayout.
    chosenLayout = layout;
}

} // namespace testsupport
