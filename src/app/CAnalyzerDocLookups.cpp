// The document's lookups over its loaded tests and shown segments.
#include "app/CAnalyzerDoc.h"

#include "app/DocumentGpsData.h"
#include "app/core/ITestTabStrip.h"
#include "data/CTLX.h"
#include "data/CTLXTratto.h"
#include "data/PlotState.h"
#include "platform/SoftAssert.h"
#include "testdb/STestFileServices.h"

#include <algorithm>

namespace {

// A tab's label: the test's position from 1 and its name.
std::string TabLabel(int position, const CTLX& test) {
    return std::to_string(position) + " - " + test.GetTestName();
}

} // namespace

// An index outside 0 to the test count minus 1 ends in the assertion's return of null, so a caller
// that computes its index has to expect null.
CTLX* CAnalyzerDoc::GetTest(int index) const {
    ANALYSIS_ASSERT(index >= 0 && index < GetTestCount(), return nullptr);
    return m_tests[static_cast<std::size_t>(index)].get();
}

// Compares addresses, not names, so a second load of the same file is a different test. Null and a
// test that is not loaded both give -1, which RemoveLoadedTest takes as the sign to change
// nothing.
int CAnalyzerDoc::GetTestIndex(const CTLX* test) const {
    for (std::size_t i = 0; i < m_tests.size(); ++i) {
        if (test != nullptr && m_tests[i].get() == test) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Searches by slot number, which is not the position in the list: with slots 0, 1 and 2 loaded and
// the first test removed, id 1 is found at position 0.
CTLX* CAnalyzerDoc::FindTestById(int id) const {
    for (const auto& test : m_tests) {
        if (test->GetSlotNumber() == id) {
            return test.get();
        }
    }
    return nullptr;
}

// Both name and folder have to match, so files of the same name in two folders stay distinct. The
// output pointer is written on either result and is null when the answer is false.
bool CAnalyzerDoc::FindTestByFile(std::string_view fileName, std::string_view folder,
                                  CTLX*& test) const {
    for (const auto& t : m_tests) {
        if (t->GetFileName() == fileName && t->GetFolderPath() == folder) {
            test = t.get();
            return true;
        }
    }
    test = nullptr;
    return false;
}

// The first firstIndex tabs of the strip do not stand for tests: with firstIndex 1, selected tab 3
// is position 2, the third test.
CTLX* CAnalyzerDoc::GetTestOfSelectedTab(const ITestTabStrip& strip, int firstIndex) const {
    const int position = strip.GetCurSel() - firstIndex;
    // The selection is tested by itself as well, because a negative firstIndex could turn "no
    // selection" into a valid position: -1 minus -1 is 0.
    if (strip.GetCurSel() < 0 || position < 0 || position >= GetTestCount()) {
        return nullptr;
    }
    return m_tests[static_cast<std::size_t>(position)].get();
}

void CAnalyzerDoc::ListTestsFrom(std::vector<CTLX*>& list, int index) const {
    list.clear();
    // Clamped before the cast, since -1 as an unsigned size would be huge and leave the list empty
    // instead of complete.
    for (std::size_t i = static_cast<std::size_t>(std::max(index, 0)); i < m_tests.size(); ++i) {
        list.push_back(m_tests[i].get());
    }
}

// Gives the lowest unused slot number, so numbers of removed tests are used again: slots 0, 1 and
// 3 give 2.
int CAnalyzerDoc::GetFreeTestId() const {
    int id = 0;
    while (FindTestById(id) != nullptr) {
        ++id;
    }
    return id;
}

int CAnalyzerDoc::FillTestTabs(ITestTabStrip& strip, int firstIndex) const {
    return FillTabs(strip, firstIndex, false);
}

int CAnalyzerDoc::FillTestXTabs(ITestTabStrip& strip, int firstIndex) const {
    return FillTabs(strip, firstIndex, true);
}

// Rebuilds the test tabs behind the first firstIndex tabs, which stay untouched. The result is the
// count of the whole strip, those leading tabs included, or -1 on failure.
int CAnalyzerDoc::FillTabs(ITestTabStrip& strip, int firstIndex, bool closable) const {
    if (firstIndex < 0 || strip.GetItemCount() < firstIndex) {
        return -1;
    }
    // Deleting from the end keeps the remaining indices unchanged. A refused deletion has to leave
    // the loop, as the count would otherwise never fall.
    while (strip.GetItemCount() > firstIndex) {
        if (!strip.DeleteItem(strip.GetItemCount() - 1)) {
            return -1;
        }
    }
    for (int i = 0; i < GetTestCount(); ++i) {
        (void)strip.InsertItem(firstIndex + i,
                               TabLabel(i + 1, *m_tests[static_cast<std::size_t>(i)]), closable);
    }
    return strip.GetItemCount();
}

// The document takes ownership; the returned pointer only refers to the test. It stays valid when
// the list grows, because the vector moves its owning pointers and not the tests.
CTLX* CAnalyzerDoc::AppendLoadedTest(std::unique_ptr<CTLX> test) {
    if (!test) {
        return nullptr;
    }
    m_tests.push_back(std::move(test));
    return m_tests.back().get();
}

// Hands ownership back to the caller, after dropping the document's references to the test's
// segments while the test still exists.
std::unique_ptr<CTLX> CAnalyzerDoc::RemoveLoadedTest(CTLX* test) {
    const int index = GetTestIndex(test);
    if (index < 0) {
        return nullptr;
    }
    // The shown list must not keep the test's segments once the test has left the document.
    std::erase_if(GetPlotState().ShownSegments,
                  [test](const CTLXTratto* s) { return &s->GetTest() == test; });
    if (m_dragSegment != nullptr && &m_dragSegment->GetTest() == test) {
        EndDrag();
    }
    // Moved out before the erase, which would otherwise destroy the test along with its list
    // entry.
    std::unique_ptr<CTLX> removed = std::move(m_tests[static_cast<std::size_t>(index)]);
    m_tests.erase(m_tests.begin() + index);
    return removed;
}

int CAnalyzerDoc::GetSegmentCount() const {
    return static_cast<int>(GetPlotState().ShownSegments.size());
}

CTLXTratto* CAnalyzerDoc::GetSegment(int index) const {
    const ShownSegmentList& segments = GetPlotState().ShownSegments;
    ANALYSIS_ASSERT(index >= 0 && index < static_cast<int>(segments.size()), return nullptr);
    return segments[static_cast<std::size_t>(index)];
}

SWindowKindSlot& CAnalyzerDoc::GetWindowKindSlot(WindowKind kind) {
    return m_windowKinds.at(static_cast<std::size_t>(kind));
}

const SWindowKindSlot& CAnalyzerDoc::GetWindowKindSlot(WindowKind kind) const {
    return m_windowKinds.at(static_cast<std::size_t>(kind));
}

bool CAnalyzerDoc::IsWindowKindAvailable(WindowKind kind) const {
    return GetWindowKindSlot(kind).available != 0;
}

int CAnalyzerDoc::GetMultipleViewsSetting() const {
    return m_app.GetMultipleViewsSetting();
}

ViewMode CAnalyzerDoc::GetSuspensionViewMode() const {
    return GetWindowKindSlot(WindowKind::Suspension).viewMode;
}

void CAnalyzerDoc::SetSuspensionViewMode(ViewMode mode) {
    GetWindowKindSlot(WindowKind::Suspension).viewMode = mode;
}

CVehicleTypeSetting* CAnalyzerDoc::GetVehicleTypeSetting() const {
    return m_app.GetVehicleTypeSetting();
}

CUnitPreferences* CAnalyzerDoc::GetUnitPreferences() const {
    return m_app.GetUnitPreferences();
}

// Needs m_gpsData to be set; HasGpsSamples and GetGpsManager can be asked without it and answer
// false and null.
IDocumentGpsData& CAnalyzerDoc::GetGpsData() const {
    return *m_gpsData;
}

bool CAnalyzerDoc::HasGpsSamples(int testId) const {
    return m_gpsData != nullptr && m_gpsData->HasSamples(testId);
}

CGPSTrackDataMng* CAnalyzerDoc::GetGpsManager() const {
    return m_gpsData != nullptr ? &m_gpsData->GetManager() : nullptr;
}

void CAnalyzerDoc::UpdateAllViewsPlain() {
    UpdateAllViews(nullptr, ViewHint::Redraw);
}

testdb::STestFileServices CAnalyzerDoc::GetTestFileServices() const {
    // The services are matched by position, so their order has to follow that of
    // STestFileServices.
    return {m_app.GetVehicleTypeSetting(), m_app.GetProfile(), m_app.GetUnitsManager(),
            m_app.GetMathEngine()};
}
