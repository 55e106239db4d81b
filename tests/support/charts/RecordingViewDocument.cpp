/*
 * Stands in for the document behind a view under test: it owns the loaded tests, answers queries
 * from them or from values the test sets, and writes most commands as text lines to a log. Many
 * commands do nothing beyond that line, while a few also act, such as moving the segments' cursor
 * or passing a hint on to the views. The segments of all tests form one sequence, in test order,
 * which is copied into the installed plot state as the shown segments. That copy holds plain
 * pointers, so it is rebuilt whenever a test is added or removed. A test reads the log back by
 * operation name.
 */
#include "support/charts/RecordingViewDocument.h"

#include "app/core/ITestTabStrip.h"
#include "charts/CVEKUtilityStampa.h"
#include "data/CTLX.h"
#include "data/CTLXTratto.h"
#include "data/CTLXTrattoList.h"
#include "profile/IMisura.h"
#include "trackmap/CVEKGestioneMappa.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace testsupport {

RecordingViewDocument::RecordingViewDocument(IProfile* profile)
    : m_profile(profile), m_mapManager(std::make_unique<CVEKGestioneMappa>(nullptr, profile, 0)),
      m_printHelper(std::make_unique<CVEKUtilityStampa>(0)) {}

RecordingViewDocument::~RecordingViewDocument() {
    // The segments go while the plot state they read is still installed.
    m_plotState.State().ShownSegments.clear();
    // Follows the clearing of the shown list, which would otherwise point at destroyed segments.
    m_tests.clear();
}

// Takes ownership. The returned pointer stays good when further tests are added, since only the
// owning pointers move within the vector; it ends with the document, or with whoever takes the
// test from RemoveTest.
CTLX* RecordingViewDocument::AddTest(std::unique_ptr<CTLX> test) {
    m_tests.push_back(std::move(test));
    RefreshShownSegments();
    return m_tests.back().get();
}

// Hands the test back to the caller, or null for an index out of range. Later tests move down by
// one index.
std::unique_ptr<CTLX> RecordingViewDocument::RemoveTest(int index) {
    if (index < 0 || index >= GetTestCount()) {
        return nullptr;
    }
    std::unique_ptr<CTLX> test = std::move(m_tests[static_cast<std::size_t>(index)]);
    m_tests.erase(m_tests.begin() + index);
    // The removed test's segments leave the shown list before the caller can destroy the test.
    RefreshShownSegments();
    return test;
}

// Rebuilds the whole list from the tests, in the order of GetSegment. Nothing here notices a
// change to a test's own segment list, so after one this has to be called again.
void RecordingViewDocument::RefreshShownSegments() {
    ShownSegmentList& shown = m_plotState.State().ShownSegments;
    shown.clear();
    for (int i = 0; i < GetSegmentCount(); ++i) {
        shown.push_back(GetSegment(i));
    }
}

void RecordingViewDocument::EditReportWindowContents(IFinestra* window) {
    Log("EditReportWindowContents");
    editedReportWindows.push_back(window);
}

bool RecordingViewDocument::SetStatisticShownInView(ChannelStatistic statistic, IFinestra* window,
                                                    bool flag, IMisura* measure,
                                                    IDocumentView* /*view*/) {
    const int n = static_cast<int>(statistic);
    Log("SetStatisticShownInView " + std::to_string(n) + " " + (flag ? "1" : "0"));
    // The report flags as the document keeps them.
    using Setter = void (IMisura::*)(const IFinestra*, bool);
    // The order is that of the statistic's number, counted from 1: number 4 takes entry 3,
    // SetWantMedHeader. Reordering the entries would set the wrong flag without any error.
    static constexpr Setter kSetters[] = {
        &IMisura::SetWantMinHeader,
        &IMisura::SetWantTimeMinHeader,
        &IMisura::SetWantDistMinHeader,
        &IMisura::SetWantMedHeader,
        &IMisura::SetWantMaxHeader,
        &IMisura::SetWantTimeMaxHeader,
        &IMisura::SetWantDistMaxHeader,
        &IMisura::SetWantIntegralHeader,
        &IMisura::SetWantModuleIntegralHeader,
        &IMisura::SetWantRangeHeader,
    };
    // A missing measure or a number outside 1 to 10 changes no flag, yet the call is still logged
    // and the callback below still runs.
    if (measure != nullptr && n >= 1 && n <= 10) {
        (measure->*kSetters[n - 1])(window, flag);
    }
    // Called after the flag is set, so the callback already sees the new state in the measure.
    if (onStatisticShown) {
        onStatisticShown(n, window, flag, measure);
    }
    return true;
}

void RecordingViewDocument::ShowLapAtPosition(CTLX* /*test*/, int lapIndex, float timeS,
                                              float distance, std::uint8_t hideOthers) {
    char line[128];
    // Lap 2 at 1.5 s and 250 m with the others hidden gives "ShowLapAtPosition 2 1.5 250 1". The
    // test pointer is not part of the line.
    std::snprintf(line, sizeof line, "ShowLapAtPosition %d %g %g %d", lapIndex,
                  static_cast<double>(timeS), static_cast<double>(distance),
                  static_cast<int>(hideOthers));
    Log(line);
}

std::vector<std::string> RecordingViewDocument::CallsOf(const std::string& operation) const {
    std::vector<std::string> found;
    for (const std::string& line : calls) {
        // Matches the bare name or the name followed by a space, so asking for "ShowLap" does not
        // also find "ShowLapAtPosition 2 1.5 250 1". Searching backwards from position 0 compares
        // only the start of the line.
        if (line == operation || line.rfind(operation + " ", 0) == 0) {
            found.push_back(line);
        }
    }
    return found;
}

// --- Delta curves --------------------------------------------------------------------------------

namespace {

// The negative check has to come before the cast, which would turn -1 into a huge index. The
// pointer leads into the vector itself, so it holds only until that vector is resized or replaced.
template <typename T> const T* DeltaSlot(const std::vector<T>& values, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < values.size()
               ? &values[static_cast<std::size_t>(index)]
               : nullptr;
}

} // namespace

const float* RecordingViewDocument::GetDeltaAtCursorPointer(int index) const {
    return DeltaSlot(deltaAtCursor, index);
}

const float* RecordingViewDocument::GetDeltaFromReferencePointer(int index) const {
    return DeltaSlot(deltaFromReference, index);
}

const std::string& RecordingViewDocument::GetDeltaCurveName(int index) const {
    const std::string* name = DeltaSlot(deltaNames, index);
    // The result is a reference, so the fallback must be a member; a temporary string would be
    // gone on return.
    return name != nullptr ? *name : m_noName;
}

// --- Tests ---------------------------------------------------------------------------------------

CTLX* RecordingViewDocument::GetTest(int index) const {
    if (index < 0 || index >= GetTestCount()) {
        return nullptr;
    }
    return m_tests[static_cast<std::size_t>(index)].get();
}

// Compares addresses and never reads through the argument, so it can be asked about a test that
// has already been removed.
bool RecordingViewDocument::IsTestLoaded(const CTLX* test) const {
    return std::any_of(m_tests.begin(), m_tests.end(),
                       [test](const std::unique_ptr<CTLX>& t) { return t.get() == test; });
}

CTLX* RecordingViewDocument::GetTestOfSelectedTab(const ITestTabStrip& strip,
                                                  int firstIndex) const {
    // The first firstIndex tabs belong to no test: with firstIndex 1, tab 3 is test 2, while tab 0
    // gives index -1, which GetTest answers with null.
    return strip.GetCurSel() < 0 ? nullptr : GetTest(strip.GetCurSel() - firstIndex);
}

// Keeps the first firstIndex tabs and replaces the rest with one tab per test. Answers the new tab
// count, or -1 when the strip has fewer than firstIndex tabs or refuses a deletion.
int RecordingViewDocument::FillTestXTabs(ITestTabStrip& strip, int firstIndex) const {
    if (firstIndex < 0 || strip.GetItemCount() < firstIndex) {
        return -1;
    }
    // Deletes from the end, so the tabs to keep never change position. Giving up on a refused
    // deletion also keeps the loop from running forever, as the count would no longer fall.
    while (strip.GetItemCount() > firstIndex) {
        if (!strip.DeleteItem(strip.GetItemCount() - 1)) {
            return -1;
        }
    }
    for (int i = 0; i < GetTestCount(); ++i) {
        (void)strip.InsertItem(firstIndex + i, GetTest(i)->GetTestName(), true);
    }
    return strip.GetItemCount();
}

bool RecordingViewDocument::UnloadTest(CTLX* test) {
    Log("UnloadTest " + (test != nullptr ? test->GetTestName() : std::string("none")));
    // The request is only logged and the test stays loaded; RemoveTest is what takes it out.
    return false;
}

// --- Segments ------------------------------------------------------------------------------------

int RecordingViewDocument::GetSegmentCount() const {
    int count = 0;
    for (const std::unique_ptr<CTLX>& test : m_tests) {
        // A test may have no segment list and then counts as zero, the same as in GetSegment, so
        // that both agree on the numbering.
        if (const CTLXTrattoList* list = test->GetSegmentList()) {
            count += list->GetCount();
        }
    }
    return count;
}

CTLXTratto* RecordingViewDocument::GetSegment(int index) const {
    if (index < 0) {
        return nullptr;
    }
    for (const std::unique_ptr<CTLX>& test : m_tests) {
        const CTLXTrattoList* list = test->GetSegmentList();
        const int count = list != nullptr ? list->GetCount() : 0;
        if (index < count) {
            return list->GetAt(index);
        }
        // Turns the index into one relative to the next test: with lists of 2 and 3 segments,
        // index 3 becomes 1, the second segment of the second test. An index past the last segment
        // runs through all tests and gives null.
        index -= count;
    }
    return nullptr;
}

bool RecordingViewDocument::IsWindowKindAvailable(WindowKind kind) const {
    return std::find(availableKinds.begin(), availableKinds.end(), kind) != availableKinds.end();
}

float RecordingViewDocument::GetTrackMapSegmentLengths(std::vector<float>* lengths) const {
    // The list is emptied and never filled, so a caller sees the set total length with no segment
    // lengths. Null is accepted from callers that want only the total.
    if (lengths != nullptr) {
        lengths->clear();
    }
    return mapLength;
}

// --- Commands ------------------------------------------------------------------------------------

bool RecordingViewDocument::RunDocumentCommand(unsigned commandId) {
    Log("RunDocumentCommand " + std::to_string(commandId));
    // Reports the command as handled although nothing is run; a test checks the logged number.
    return true;
}

bool RecordingViewDocument::RunWindowCommand(unsigned commandId) {
    Log("RunWindowCommand " + std::to_string(commandId));
    return true;
}

bool RecordingViewDocument::ScheduleWindowReopen(int kind, int delayMs) {
    Log("ScheduleWindowReopen " + std::to_string(kind) + " " + std::to_string(delayMs));
    return true;
}

void RecordingViewDocument::HandleNavigationKey(int key) {
    Log("HandleNavigationKey " + std::to_string(key));
}

void RecordingViewDocument::SetCursorAtDistance(float distance) {
    std::array<char, 32> text{};
    (void)std::snprintf(text.data(), text.size(), "%g", static_cast<double>(distance));
    // %g keeps six significant digits, so 1234567 is logged as 1.23457e+06. Expected lines have to
    // be written in that form.
    Log(std::string("SetCursorAtDistance ") + text.data());
}

void RecordingViewDocument::SetCursorFraction(float fraction) {
    std::array<char, 32> text{};
    (void)std::snprintf(text.data(), text.size(), "%g", static_cast<double>(fraction));
    Log(std::string("SetCursorFraction ") + text.data());
    // Unlike the other cursor commands, this one really moves the cursor, in each segment of each
    // test. The hint follows the loop so that views reacting to it read the new position. The log
    // gets the SetCursorFraction line first and the SendViewHint line after it.
    for (int i = 0; i < GetSegmentCount(); ++i) {
        GetSegment(i)->SetCursorFraction(fraction);
    }
    SendViewHint(nullptr, ViewHint::CursorMoved);
}

float RecordingViewDocument::StepCursorForward(float step) {
    std::array<char, 32> text{};
    (void)std::snprintf(text.data(), text.size(), "%g", static_cast<double>(step));
    Log(std::string("StepCursorForward ") + text.data());
    // The answer is 0 for every step and the cursor does not move, so a view gets no distance from
    // here.
    return 0.0F;
}

void RecordingViewDocument::StepCursorBack(float step) {
    std::array<char, 32> text{};
    (void)std::snprintf(text.data(), text.size(), "%g", static_cast<double>(step));
    Log(std::string("StepCursorBack ") + text.data());
}

void RecordingViewDocument::OnChartMouseDown(unsigned keyFlags, CPoint point, const CDC& /*dc*/,
                                             const CPlotArea& /*area*/) {
    // Only the key flags and the point are recorded; the device context and plot area are left
    // out, so a test cannot check them through the log.
    Log("OnChartMouseDown " + std::to_string(keyFlags) + " " + std::to_string(point.x) + " " +
        std::to_string(point.y));
}

void RecordingViewDocument::OnChartMouseMove(unsigned keyFlags, CPoint point, const CDC& /*dc*/,
                                             const CPlotArea& /*area*/) {
    Log("OnChartMouseMove " + std::to_string(keyFlags) + " " + std::to_string(point.x) + " " +
        std::to_string(point.y));
}

void RecordingViewDocument::OnChartMouseUp(const CDC& /*dc*/, CPoint point,
                                           const CPlotArea& /*area*/) {
    Log("OnChartMouseUp " + std::to_string(point.x) + " " + std::to_string(point.y));
}

void RecordingViewDocument::BeginCursorDrag(CPoint point, const CRect& plot) {
    // The numbers are the point, then the plot's left, top, right and bottom. Expected lines
    // depend on this order.
    Log("BeginCursorDrag " + std::to_string(point.x) + " " + std::to_string(point.y) + " " +
        std::to_string(plot.left) + " " + std::to_string(plot.top) + " " +
        std::to_string(plot.right) + " " + std::to_string(plot.bottom));
}

void RecordingViewDocument::DragCursorTo(int x, int y) {
    Log("DragCursorTo " + std::to_string(x) + " " + std::to_string(y));
}

void RecordingViewDocument::EndCursorDrag(int x, int y) {
    Log("EndCursorDrag " + std::to_string(x) + " " + std::to_string(y));
}

// --- Hints ---------------------------------------------------------------------------------------

void RecordingViewDocument::SendViewHint(IDocumentView* sender, ViewHint hint,
                                         const HintPayload& payload) {
    // Logged before the views are told, so calls they make in response appear after this line.
    Log("SendViewHint " + std::to_string(static_cast<int>(hint)));
    UpdateAllViews(sender, hint, payload);
}

void RecordingViewDocument::AddViewToClose(IDocumentView* view) {
    Log("AddViewToClose");
    // The views are only collected for the test to inspect; nothing is closed here and no
    // ownership is taken.
    viewsToClose.push_back(view);
}

// --- Printing ------------------------------------------------------------------------------------

CVEKUtilityStampa& RecordingViewDocument::PreparePrintHeader(const CRect& page, CTLX* test,
                                                             IFinestra* /*window*/,
                                                             IDocumentView* /*view*/) {
    Log("PreparePrintHeader " + (test != nullptr ? test->GetTestName() : std::string("none")));
    // The page split into header, body and footer as the program's document splits it, so
    // that a view's body has room on paper.
    const int w = page.right - page.left;
    const int h = page.bottom - page.top;
    // For a page of 2400 x 3000 at the origin this gives left 40, top 40, right 2368 and bottom
    // 2950, a height of 2910. The header then takes 363 from the top and the footer 415 from the
    // bottom, which leaves the body from 403 to 2535.
    const CRect inner(page.left + w / 60, page.top + h / 75, page.right - w / 75,
                      page.bottom - h / 60);
    const int height = inner.bottom - inner.top;
    CVEKUtilityStampa& print = *m_printHelper;
    print.m_headerRect = CRect(inner.left, inner.top, inner.right, inner.top + height / 8);
    print.m_footerRect = CRect(inner.left, inner.bottom - height / 7, inner.right, inner.bottom);
    print.m_bodyRect =
        CRect(inner.left, inner.top + height / 8, inner.right, inner.bottom - height / 7);
    // The same helper is returned each time, so the next call overwrites the rectangles of this
    // one.
    return print;
}

void RecordingViewDocument::Format3DChannelValue(std::string& text, int /*testId*/,
                                                 std::uint32_t /*timeMs*/) const {
    // The same preset text answers for every test and time.
    text = channelText;
}

void RecordingViewDocument::EditChannelColors(IFinestra* window) {
    Log("EditChannelColors");
    channelColourWindows.push_back(window);
}

void RecordingViewDocument::SetPrintPreviewCount(int count) {
    Log("SetPrintPreviewCount " + std::to_string(count));
    // A negative count is kept as 0, while the log line above shows the number as it was passed.
    m_previews = count < 0 ? 0 : count;
}

} // namespace testsupport
