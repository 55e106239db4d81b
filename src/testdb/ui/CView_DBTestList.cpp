#include "testdb/ui/CView_DB.h"

#include "app/core/TestDate.h"
#include "controls/CXListCtrl.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/ui/CTreeCtrl.h"
#include "profile/IProfile.h"
#include "profile/ISalvaDatiDB.h"
#include "testdb/IDBFileTLX.h"
#include "testdb/TestListRow.h"
#include "testdb/XRSCodes.h"
#include "app/core/ITestsBrowserDocument.h"

#include <QAbstractButton>
#include <QCheckBox>

#include <algorithm>
#include <optional>
#include <set>

namespace {

struct SLapColumn {
    const char* key;
    const char* table;
    const char* caption;
};

constexpr SLapColumn kLapColumns[] = {
    {"ID_MSGAPP_LAPIDX", "IDD_FORM_DB", "Idx"},
    {"MSG_RUNLAPN", "IDD_FORM_DB", "Run/Lap n."},
    {"ID_MSGAPP_LAPTIME", "APP_MESSAGES", "Lap time"},
    {"ID_MSGAPP_PERCONREFERENCE", "APP_MESSAGES", "% on reference"},
    {"ID_MSGAPP_TIMEFROMBEGINNING", "APP_MESSAGES", "Time from beginning"},
    {"ID_MSGAPP_LAPCAUSE", "APP_MESSAGES", "Lap cause"},
    {"MSG_SPLIT1", "IDD_FORM_DB", "Split 1"},
    {"MSG_SPLIT2", "IDD_FORM_DB", "Split 2"},
    {"MSG_SPLIT3", "IDD_FORM_DB", "Split 3"},
    {"MSG_SPLIT4", "IDD_FORM_DB", "Split 4"},
    {"MSG_SPLIT5", "IDD_FORM_DB", "Split 5"},
    {"MSG_LAST_SPLIT", "IDD_FORM_DB", "Last split"},
};
static_assert(std::size(kLapColumns) == CView_DB::kLapListColumnCount);

// The list's rows as the sort walks them.
class SListRows final : public testdb::ISortableRows {
public:
    explicit SListRows(CListCtrl& list) : m_list(list) {}
    int RowCount() const override { return m_list.GetItemCount(); }
    int ColumnCount() const override { return m_list.GetColumnCount(); }
    std::string Text(int row, int column) const override {
        return m_list.GetItemText(row, column).toStdString();
    }
    void SwapRows(int a, int b) override { (void)m_list.SwapItems(a, b); }

private:
    CListCtrl& m_list;
};

std::vector<int32_t> ToCodes(const std::vector<int>& values) {
    return std::vector<int32_t>(values.begin(), values.end());
}

} // namespace

// --- Columns and their stored widths and orders --------------------------------------------------

void CView_DB::ReadStoredColumns() {
    std::vector<int32_t> stored;
    if (m_profile != nullptr) {
        m_profile->GetLarghezzaColonneTLX(stored);
    }
    m_lapWidths = testdb::ReadStoredColumnValues(stored, kLapListColumnCount);
    stored.clear();
    if (m_profile != nullptr) {
        m_profile->GetOrdineColonneTLX(stored);
    }
    m_lapOrder = testdb::ReadStoredColumnValues(stored, kLapListColumnCount);
    stored.clear();
    if (m_profile != nullptr) {
        m_profile->GetLarghezzaColonneDB(stored);
    }
    m_testWidths = testdb::ReadStoredColumnValues(stored, kTestListColumnCount);
    stored.clear();
    if (m_profile != nullptr) {
        m_profile->GetOrdineColonneDB(stored);
    }
    m_testOrder = testdb::ReadStoredColumnValues(stored, kTestListColumnCount);
    ISalvaDatiDB* settings = DatabaseWindowSettings();
    m_splitterPosition = testdb::ClampSplitterPercent(
        settings != nullptr ? settings->GetSeparatorPosition() : testdb::kSplitterMinPercent);
}

void CView_DB::CreateColumns() {
    for (int c = 0; c < kTestListColumnCount; ++c) {
        const testdb::STestListColumn& column =
            testdb::kTestListColumnInfo[static_cast<std::size_t>(c)];
        const std::string caption =
            Text(std::string(column.key).c_str(), std::string(column.caption).c_str());
        m_testList->InsertColumn(c, QString::fromStdString(caption),
                                 column.rightAligned ? LVCFMT_RIGHT : LVCFMT_LEFT,
                                 m_testWidths[static_cast<std::size_t>(c)]);
    }
    for (int c = 0; c < kLapListColumnCount; ++c) {
        const SLapColumn& column = kLapColumns[static_cast<std::size_t>(c)];
        const std::string caption =
            _LANG_String_Get(1, nullptr, column.caption, column.table, column.key, 10);
        m_lapList->InsertColumn(c, QString::fromStdString(caption), LVCFMT_RIGHT,
                                m_lapWidths[static_cast<std::size_t>(c)]);
    }
}

void CView_DB::ReadBackColumns(bool withOrders) {
    const auto read = [](CListCtrl& list, std::vector<int>& widths, std::vector<int>& order,
                         int count, bool withOrders) {
        if (list.GetColumnCount() != count) {
            return;
        }
        widths.assign(static_cast<std::size_t>(count), testdb::kDefaultColumnWidth);
        for (int c = 0; c < count; ++c) {
            widths[static_cast<std::size_t>(c)] = list.GetColumnWidth(c);
        }
        if (withOrders) {
            order.assign(static_cast<std::size_t>(count), 0);
            (void)list.GetColumnOrderArray(order.data(), count);
        }
    };
    read(*m_testList, m_testWidths, m_testOrder, kTestListColumnCount, withOrders);
    // Until the lap list is first filled its natural order stands for the stored one, which
    // that fill still has to apply (and which a run without a loaded test must keep).
    read(*m_lapList, m_lapWidths, m_lapOrder, kLapListColumnCount,
         withOrders && m_firstLapFillDone != 0);
}

void CView_DB::WriteStoredColumns() {
    if (m_profile != nullptr) {
        m_profile->SetLarghezzaColonneTLX(ToCodes(m_lapWidths));
        m_profile->SetOrdineColonneTLX(ToCodes(m_lapOrder));
        m_profile->SetLarghezzaColonneDB(ToCodes(m_testWidths));
        m_profile->SetOrdineColonneDB(ToCodes(m_testOrder));
    }
    if (ISalvaDatiDB* settings = DatabaseWindowSettings()) {
        settings->SetSeparatorPosition(m_splitterPosition);
    }
}

void CView_DB::ApplyStoredOrder(CListCtrl& list, const std::vector<int>& order, int count) {
    if (testdb::IsColumnPermutation(order, count)) {
        (void)list.SetColumnOrderArray(count, order.data());
    }
}

// --- Filling -----------------------------------------------------------------------------------

std::vector<int64_t> CView_DB::SelectedTestCodes() const {
    std::vector<int64_t> codes;
    for (int i = m_testList->GetNextItem(-1, LVNI_SELECTED); i >= 0;
         i = m_testList->GetNextItem(i, LVNI_SELECTED)) {
        codes.push_back(static_cast<int64_t>(static_cast<int32_t>(m_testList->GetItemData(i))));
    }
    return codes;
}

void CView_DB::FillTestList(std::vector<std::string>* paths) {
    const std::vector<int64_t> selectedBefore = SelectedTestCodes();
    const std::string filter = GetSelectionFilter();
    IRSDbProve* tests = m_database != nullptr ? m_database->GetRSDbProve() : nullptr;
    std::vector<STestRow> rows;
    STestRow row;
    for (int r = tests != nullptr
                     ? tests->Query(&row, static_cast<int>(XRSRequest::Restriction), filter.c_str())
                     : ToInt(XRSResult::OpenFailed);
         r == ToInt(XRSResult::Done);
         r = tests->Query(&row, static_cast<int>(XRSRequest::Next), nullptr)) {
        rows.push_back(row);
    }
    if (rows.empty()) {
        m_testList->DeleteAllItems();
        return;
    }
    const testdb::STestListLookups lookups = ReadTestListLookups();
    PrepareTestRows(static_cast<int>(rows.size()));
    const std::set<int64_t> keep(selectedBefore.begin(), selectedBefore.end());
    for (std::size_t k = 0; k < rows.size(); ++k) {
        // The query's first row is the list's last: earlier rows are reused from the bottom up,
        // new ones come on top.
        const int item = static_cast<int>(rows.size() - 1 - k);
        SetTestRow(item, rows[k], lookups);
        // The selection follows the tests, not the positions the rows are reused at.
        m_testList->SetItemState(item, keep.count(rows[k].code) != 0 ? LVIS_SELECTED : 0,
                                 LVIS_SELECTED);
        if (paths != nullptr) {
            paths->push_back(rows[k].folder + rows[k].fileName);
        }
    }
    // Columns sized to their content follow the new texts; the others keep their widths.
    m_testList->RefitContentSizedColumns();
    m_testList->GetHeaderCtrl()->viewport()->update();
    ApplyStoredOrder(*m_testList, m_testOrder, kTestListColumnCount);
}

testdb::STestListLookups CView_DB::ReadTestListLookups() const {
    testdb::STestListLookups lookups;
    (void)m_database->GetRSDbVeicoli()->LoadAll(&lookups.vehicles);
    (void)m_database->GetRSDbPiloti()->LoadAll(&lookups.drivers);
    (void)m_database->GetRSDbCampionati()->LoadAll(&lookups.championships);
    (void)m_database->GetRSDbPiste()->LoadAll(&lookups.tracks);
    lookups.testTypeNames = m_testTypeNames;
    return lookups;
}

void CView_DB::RefreshLoadedTestRows() {
    IRSDbProve* tests = m_database != nullptr ? m_database->GetRSDbProve() : nullptr;
    if (tests == nullptr) {
        return;
    }
    std::optional<testdb::STestListLookups> lookups;
    bool refreshed = false;
    for (int i = 0; i < m_testList->GetItemCount(); ++i) {
        if (!IsRowLoaded(i)) {
            continue;
        }
        STestRow row;
        row.code = static_cast<int32_t>(m_testList->GetItemData(i));
        if (tests->Query(&row, static_cast<int>(XRSRequest::ByTestCode), nullptr) !=
            ToInt(XRSResult::Done)) {
            continue;
        }
        if (!lookups) {
            lookups = ReadTestListLookups();
        }
        SetTestRow(i, row, *lookups);
        refreshed = true;
    }
    if (refreshed) {
        m_testList->RefitContentSizedColumns();
    }
}

void CView_DB::PrepareTestRows(int count) {
    const int before = m_testList->GetItemCount();
    // New rows go above the reused ones, surplus rows leave from the top: the rows kept are the
    // bottom ones, as when each new row is put at the top in turn.
    for (int i = 0; i < count - before; ++i) {
        (void)m_testList->InsertItem(i, QString());
    }
    for (int i = 0; i < before - count; ++i) {
        m_testList->DeleteItem(0);
    }
}

void CView_DB::SetTestRow(int item, const STestRow& row, const testdb::STestListLookups& lookups) {
    const auto writeDate = [](int64_t time) {
        return app::FormatTestDate(static_cast<std::time_t>(time), __LANGUAGE_ID_Get());
    };
    const auto texts = testdb::FormatTestListRow(row, lookups, writeDate);
    CTLX* loaded = nullptr;
    m_testList->SetItemImage(item, m_document.FindTestByFile(row.fileName, row.folder, loaded)
                                       ? testdb::kImageLoaded
                                       : testdb::kImageNotLoaded);
    m_testList->SetItemData(item, static_cast<DWORD_PTR>(static_cast<uint32_t>(row.code)));
    for (int c = 0; c < kTestListColumnCount; ++c) {
        m_testList->SetItemText(item, c,
                                QString::fromStdString(texts[static_cast<std::size_t>(c)]));
    }
}

bool CView_DB::IsRowLoaded(int row) const {
    CTLX* test = nullptr;
    return m_document.FindTestByFile(m_testList->GetItemText(row, 13).toStdString(),
                                     m_testList->GetItemText(row, 12).toStdString(), test);
}

void CView_DB::UpdateLoadedImages() {
    for (int i = 0; i < m_testList->GetItemCount(); ++i) {
        m_testList->SetItemImage(i,
                                 IsRowLoaded(i) ? testdb::kImageLoaded : testdb::kImageNotLoaded);
    }
}

void CView_DB::SortListByColumn(CListCtrl& list, int column, bool ascending,
                                testdb::SortKeyKind kind, int first, int last) {
    SListRows rows(list);
    testdb::SortRowsByColumn(
        rows, column, ascending, kind,
        [](std::string_view text) {
            return static_cast<int64_t>(app::ParseTestDate(text, __LANGUAGE_ID_Get()));
        },
        first, last);
}

// --- Criteria ------------------------------------------------------------------------------------

std::string CView_DB::BuildSelectionClause() const {
    std::array<std::string, 5> clauses;
    clauses[0] = m_profile != nullptr ? m_profile->GetStringaFiltri() : std::string();
    clauses[1] = m_clauses[static_cast<std::size_t>(testdb::CriterionKind::Vehicle)];
    clauses[2] = m_clauses[static_cast<std::size_t>(testdb::CriterionKind::Driver)];
    clauses[3] = m_clauses[static_cast<std::size_t>(testdb::CriterionKind::Championship)];
    clauses[4] = m_clauses[static_cast<std::size_t>(testdb::CriterionKind::Track)];
    return testdb::CombineClauses(clauses);
}

std::string CView_DB::GetSelectionFilter() const {
    return m_useCriteria != 0 ? BuildSelectionClause() : std::string();
}

void CView_DB::EnableCriteriaControls() {
    const bool on = m_useCriteria != 0;
    for (const testdb::SCriterionInfo& info : testdb::kCriteria) {
        GetCriterionTree(info.kind)->setEnabled(on);
        Button(static_cast<BrowserControl>(info.buttonId))->setEnabled(on);
    }
}

void CView_DB::OnUseSelectionCriteria() {
    m_useCriteria = m_useCriteriaBox->isChecked() ? 1 : 0;
    m_onlyEnabledLaps = Button(BrowserControl::OnlyEnabledLaps)->isChecked() ? 1 : 0;
    EnableCriteriaControls();
    if (m_profile != nullptr) {
        m_profile->SetUsaCriteriSelezione(m_useCriteria);
    }
    FillTestList();
}

std::vector<int32_t> CView_DB::StoredCriterionCodes(testdb::CriterionKind kind) const {
    std::vector<int32_t> codes;
    if (m_profile == nullptr) {
        return codes;
    }
    switch (kind) {
    case testdb::CriterionKind::TestType:
        m_profile->GetCriteriTestType(codes);
        break;
    case testdb::CriterionKind::Vehicle:
        m_profile->GetCriteriVehicle(codes);
        break;
    case testdb::CriterionKind::Driver:
        m_profile->GetCriteriDriver(codes);
        break;
    case testdb::CriterionKind::Championship:
        m_profile->GetCriteriChampionship(codes);
        break;
    case testdb::CriterionKind::Track:
        m_profile->GetCriteriTrack(codes);
        break;
    }
    return codes;
}

void CView_DB::StoreCriterionCodes(testdb::CriterionKind kind, const std::vector<int32_t>& codes) {
    if (m_profile == nullptr) {
        return;
    }
    switch (kind) {
    case testdb::CriterionKind::TestType:
        m_profile->SetCriteriTestType(codes);
        break;
    case testdb::CriterionKind::Vehicle:
        m_profile->SetCriteriVehicle(codes);
        break;
    case testdb::CriterionKind::Driver:
        m_profile->SetCriteriDriver(codes);
        break;
    case testdb::CriterionKind::Championship:
        m_profile->SetCriteriChampionship(codes);
        break;
    case testdb::CriterionKind::Track:
        m_profile->SetCriteriTrack(codes);
        break;
    }
}
