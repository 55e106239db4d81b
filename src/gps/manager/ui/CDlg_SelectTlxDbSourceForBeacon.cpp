#include "gps/manager/ui/CDlg_SelectTlxDbSourceForBeacon.h"

#include "app/core/TestDate.h"
#include "gps/manager/CGPSManagerGlobal.h"
#include "gps/manager/GpsBeaconFromTest.h"
#include "platform/ui/UserMessageBox.h"
#include "testdb/IDBFileTLX.h"
#include "testdb/XRSCodes.h"

#include <algorithm>
#include <string_view>

namespace {

const CBeaconSourceDialog::Columns kTestColumns = {{
    {"N°", "", "", 50},
    {"Test name", "IDD_FORM_DB", "IDS_10135_TESTNAME", 246},
    {"Driver", "IDD_FORM_DB", "IDS_10167_PILOTA", 110},
    {"Track", "IDD_FORM_DB", "IDS_10190_PISTA", 126},
    {"File date", "IDD_FORM_DB", "IDS_10162_FILEDATE", 140},
}};

// Every code and name of a lookup table; a failed read leaves no names rather than a part.
template <typename Lookup> CDlg_SelectTlxDbSourceForBeacon::NameMap LoadNames(Lookup* lookup) {
    CDlg_SelectTlxDbSourceForBeacon::NameMap names;
    if (lookup != nullptr && lookup->LoadAll(&names) != ToInt(XRSResult::Done)) {
        names.clear();
    }
    return names;
}

} // namespace

CDlg_SelectTlxDbSourceForBeacon::CDlg_SelectTlxDbSourceForBeacon(
    QWidget* owner, IDBFileTLX* database, const std::map<std::int32_t, STestRow>& rows,
    QWidget* parent)
    : CBeaconSourceDialog(parent != nullptr ? parent : owner, kTestColumns) {
    for (const auto& [code, row] : rows) {
        m_rows[code].Assign(row);
        m_order.push_back(code);
    }
    if (database != nullptr) {
        m_driverNames = LoadNames(database->GetRSDbPiloti());
        m_trackNames = LoadNames(database->GetRSDbPiste());
    }
}

CDlg_SelectTlxDbSourceForBeacon::~CDlg_SelectTlxDbSourceForBeacon() = default;

bool CDlg_SelectTlxDbSourceForBeacon::RefreshContents() {
    SetUpTexts("Select Source for Beacon by Test", "IDD_DLG_GRID_TO_SELECT_TLX");
    m_selectCriteria->hide();
    SetUpGrid();
    // The list opens in the order it was last sorted.
    FillInRememberedOrder();
    return true;
}

int& CDlg_SelectTlxDbSourceForBeacon::SortColumn() {
    return GetGPSManagerGlobal()->GetGridSort().testColumn;
}

bool& CDlg_SelectTlxDbSourceForBeacon::SortDescending() {
    return GetGPSManagerGlobal()->GetGridSort().testDescending;
}

const std::string& CDlg_SelectTlxDbSourceForBeacon::Name(const STestRow& test, int col) const {
    static const std::string none;
    if (col == 1) {
        return test.testName;
    }
    const NameMap& names = col == 2 ? m_driverNames : m_trackNames;
    const auto found = names.find(col == 2 ? test.driverCode : test.trackCode);
    return col >= 2 && col <= 3 && found != names.end() ? found->second : none;
}

void CDlg_SelectTlxDbSourceForBeacon::GetRowTexts(std::int32_t code, int languageId,
                                                  RowTexts& texts) const {
    const auto row = m_rows.find(code);
    if (row == m_rows.end()) {
        return;
    }
    for (int col = 1; col <= 3; ++col) {
        texts[static_cast<std::size_t>(col - 1)] = Name(row->second, col);
    }
    texts[3] = app::FormatTestDate(static_cast<std::time_t>(row->second.fileTime), languageId);
}

void CDlg_SelectTlxDbSourceForBeacon::SortKeys(int col, bool descending) {
    // From the source order, so that equal keys keep it whichever way the list was sorted.
    m_order.clear();
    m_order.reserve(m_rows.size());
    for (const auto& entry : m_rows) {
        m_order.push_back(entry.first);
    }
    if (col == 4) {
        std::stable_sort(m_order.begin(), m_order.end(), [this](std::int32_t a, std::int32_t b) {
            return m_rows.at(a).fileTime < m_rows.at(b).fileTime;
        });
    } else if (col >= 1 && col <= 3) {
        std::vector<std::string_view> texts;
        texts.reserve(m_rows.size());
        for (const auto& [code, row] : m_rows) {
            texts.push_back(Name(row, col));
        }
        SortByFoldedText(m_order, texts);
    }
    if (descending) {
        std::reverse(m_order.begin(), m_order.end());
    }
}

void CDlg_SelectTlxDbSourceForBeacon::Fill() {
    FillRows(m_order);
}

bool CDlg_SelectTlxDbSourceForBeacon::GetBeaconFromTest(std::string& testName, SXYZ& pointM) {
    const auto row = m_rows.find(GetSelectedCode());
    if (row == m_rows.end()) {
        return false;
    }
    const SGpsBeaconResult result = FindBeaconOfTest(row->second.folder, row->second.fileName);
    if (!result.message.text.empty() || !result.message.key.empty()) {
        (void)platform::ShowUserMessage(this, result.message);
    }
    if (!result.Found()) {
        return false;
    }
    pointM = result.pointM;
    testName = row->second.testName;
    return true;
}
