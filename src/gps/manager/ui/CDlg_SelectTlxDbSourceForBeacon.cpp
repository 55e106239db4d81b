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
    // In code order, the codes apart: a lookup searches them without touching the rows.
    m_codes.reserve(rows.size());
    m_tests.resize(rows.size());
    for (const auto& [code, row] : rows) {
        m_tests[m_codes.size()].Assign(row);
        m_codes.push_back(code);
    }
    m_order = m_codes;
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
    const STestRow* row = Find(code);
    if (row == nullptr) {
        return;
    }
    for (int col = 1; col <= 3; ++col) {
        texts[static_cast<std::size_t>(col - 1)] = Name(*row, col);
    }
    texts[3] = app::FormatTestDate(static_cast<std::time_t>(row->fileTime), languageId);
}

const STestRow* CDlg_SelectTlxDbSourceForBeacon::Find(std::int32_t code) const {
    const auto at = std::lower_bound(m_codes.begin(), m_codes.end(), code);
    return at != m_codes.end() && *at == code
               ? &m_tests[static_cast<std::size_t>(at - m_codes.begin())]
               : nullptr;
}

void CDlg_SelectTlxDbSourceForBeacon::SortKeys(int col, bool descending) {
    // From the source order, so that equal keys keep it whichever way the list was sorted.
    m_order = m_codes;
    if (col == 4) {
        std::vector<std::uint32_t> at(m_tests.size());
        for (std::uint32_t i = 0; i < at.size(); ++i) {
            at[i] = i;
        }
        std::stable_sort(at.begin(), at.end(), [this](std::uint32_t a, std::uint32_t b) {
            return m_tests[a].fileTime < m_tests[b].fileTime;
        });
        for (std::size_t i = 0; i < at.size(); ++i) {
            m_order[i] = m_codes[at[i]];
        }
    } else if (col >= 1 && col <= 3) {
        std::vector<std::string_view> texts;
        texts.reserve(m_tests.size());
        for (const STestRow& test : m_tests) {
            texts.push_back(Name(test, col));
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
    const STestRow* row = Find(GetSelectedCode());
    if (row == nullptr) {
        return false;
    }
    const SGpsBeaconResult result = FindBeaconOfTest(row->folder, row->fileName);
    if (!result.message.text.empty() || !result.message.key.empty()) {
        (void)platform::ShowUserMessage(this, result.message);
    }
    if (!result.Found()) {
        return false;
    }
    pointM = result.pointM;
    testName = row->testName;
    return true;
}
