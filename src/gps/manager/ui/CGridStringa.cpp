/*
 * Builds and runs a check-list grid whose row texts, colours and column visibility come from a few
 * shared helpers. SetupColumns must run before rows are filled: it makes the column infos, and
 * loading, applying and saving visibility skip a column that has none. SetRow writes a row and
 * then colours it from its check cell and m_focusedRow; OnCheckClick goes back through SetRow, and
 * OnFocusChange recolours only. The INI file is read during SetupColumns and written in the
 * destructor.
 */
#include "gps/manager/ui/CGridStringa.h"

#include "base/CGestioneLingue.h"
#include "base/XFileIni_RQB.h"
#include "base/XFile_RQB.h"
#include "gps/manager/CGPSManagerGlobal.h"
#include "gps/manager/db/GpsManagerConstants.h"
#include "platform/NumberText.h"

#include <optional>

namespace {

constexpr int kGridColumns = 4;
constexpr int kGridLanguageType = 8;
constexpr const char* kHeaderTable = "IDC_GRID_MPK";
// Zero-padded to three digits: column 2 is kept under COL_002. The same key serves reading and
// writing, so changing the format drops the widths already saved.
constexpr const char* kColumnKeyFormat = "COL_%03d";

std::string ColumnKey(int col) {
    return platform::FormatC(kColumnKeyFormat, col);
}

std::string Header(const char* defaultText, const char* key) {
    return CGestioneLingue::GetInstance(kGridLanguageType)
        ->GetString(defaultText, kHeaderTable, key);
}

} // namespace

// A kind other than the two known ones leaves m_iniFileName empty. GetColumnMemoryPath then
// returns an empty path, which turns off both loading and saving.
CGridStringa::CGridStringa(int kind, QWidget* parent)
    : CVEKGridCtrl(0, kGridColumns, 0, 0, parent), m_kind(kind) {
    if (kind == kNations) {
        m_iniFileName = gps::manager::kNationsListFileName;
    } else if (kind == kTrackTypes) {
        m_iniFileName = gps::manager::kTrackTypesListFileName;
    }
}

CGridStringa::~CGridStringa() {
    // Saving comes first because SaveColumnWidths writes only the columns that still have an info.
    // In a destructor these virtual calls reach this class's versions, not an override in a
    // derived class.
    SaveColumnWidths();
    DeleteColumnInfos();
}

int CGridStringa::ColumnWeight(int col) {
    switch (col) {
    case kNumberColumn:
    case kCheckColumn:
        return 20;
    case kNameColumn:
        return 100;
    default:
        return 0;
    }
}

std::string CGridStringa::GetColumnMemoryPath() const {
    const std::string& program = GetGPSManagerGlobal()->GetProgramFolder();
    if (m_iniFileName.empty() || program.empty()) {
        return {};
    }
    return XFile_RQB::AddTrailingBackslash(program) + m_iniFileName;
}

// The order matters: the infos are created in the loop, LoadColumnWidths sets their visible flags,
// and ApplyColumnVisibility turns the flags into weights.
void CGridStringa::SetupColumns() {
    SetRowCountKeepKinds(1);
    (void)SetFixedRowCount(1);
    (void)SetFixedColumnCount(1);
    const std::array<std::string, kGridColumns> headers{
        "", Header("N", "COL_N"), Header("Sel.", "COL_SEL"), Header("Name", "COL_NAME")};
    const std::array<int, kGridColumns> kinds{kPlain, kNoEdit, kCheck, kNoEdit};
    std::array<SColumnDef, kGridColumns> columns;
    // A second call starts from an empty map, so the infos of an earlier setup are freed before
    // new ones are stored.
    DeleteColumnInfos();
    for (int col = 0; col < kGridColumns; ++col) {
        SColumnDef& d = columns[static_cast<std::size_t>(col)];
        d.columnFlag = 1;
        d.cellKind = static_cast<std::uint32_t>(kinds[static_cast<std::size_t>(col)]);
        // The stored column gets only its flag and cell kind. Without an info it is never written
        // to the INI file, and ApplyColumnVisibility takes it as hidden.
        if (col == kStoredColumn) {
            continue;
        }
        d.headerText = QString::fromStdString(headers[static_cast<std::size_t>(col)]);
        d.widthWeight = ColumnWeight(col);
        d.columnValue = col;
        d.stateValues = kStateColours;
        if (d.widthWeight > 0) {
            // The map takes ownership of the new info and frees it in DeleteColumnInfos. Each one
            // starts visible, which holds when there is no INI file to read.
            m_columnInfos.SetAt(
                col, new CInfoColGrid(col, headers[static_cast<std::size_t>(col)], true));
        }
    }
    DefineColumns(kGridColumns, columns.data());
    LoadColumnWidths();
    ApplyColumnVisibility();
}

// Only whether a saved width is above zero counts; the width itself is not restored. With COL_001
// at 30, COL_002 absent and COL_003 at 0, columns 1 and 2 show (2 takes over the 30) and column 3
// is hidden.
void CGridStringa::LoadColumnWidths() {
    const std::string path = GetColumnMemoryPath();
    if (path.empty() || !XFile_RQB::PathOfFileExists(path)) {
        return;
    }
    XFileIni_RQB ini;
    ini.SetFullPath(path);
    ini.SetSection(std::string(gps::manager::kListColumnsSection));
    // One value serves every key: a key that is absent, or holds no width, leaves the one
    // before; before the first width every column shows.
    std::optional<int> width;
    for (int col = 0; col < kGridColumns; ++col) {
        XMap_RQB::Pair pair;
        if (!m_columnInfos.Lookup(col, pair) || XMapInfoColGrid::InfoOf(pair) == nullptr) {
            continue;
        }
        std::string text;
        std::int32_t value = 0;
        // Text that is no number and negative numbers both count as no width, so the value carried
        // from the column before stays in force.
        if (ini.ReadString(ColumnKey(col), text) && platform::ScanInt(text, value) && value >= 0) {
            width = value;
        }
        XMapInfoColGrid::InfoOf(pair)->SetVisible(!width.has_value() || *width > 0);
    }
}

void CGridStringa::ApplyColumnVisibility() {
    for (int col = 0; col < kGridColumns; ++col) {
        XMap_RQB::Pair pair;
        const bool known =
            m_columnInfos.Lookup(col, pair) && XMapInfoColGrid::InfoOf(pair) != nullptr;
        const bool visible = known && XMapInfoColGrid::InfoOf(pair)->IsVisible();
        // A hidden column gets weight 0; a shown one gets its standard weight back, so a column
        // can return after having been hidden.
        SetColumnWeight(col, visible ? ColumnWeight(col) : 0);
    }
    (void)SetColumnWidth(kStoredColumn, 0);
    DistributeColumnWidths(false);
    Invalidate();
}

void CGridStringa::SaveColumnWidths() {
    const std::string path = GetColumnMemoryPath();
    if (path.empty()) {
        return;
    }
    XFileIni_RQB ini;
    ini.SetFullPath(path);
    ini.SetSection(std::string(gps::manager::kListColumnsSection));
    for (int col = 0; col < kGridColumns; ++col) {
        XMap_RQB::Pair pair;
        if (m_columnInfos.Lookup(col, pair) && XMapInfoColGrid::InfoOf(pair) != nullptr) {
            // A write that fails keeps the old file; nothing is told.
            (void)ini.WriteInt(ColumnKey(col), GetColumnWidth(col));
        }
    }
}

void CGridStringa::DeleteColumnInfos() {
    m_columnInfos.DeleteAll();
}

// The number cell is the row index itself, and the stored text goes to the hidden column, where
// GetRowName reads it back.
void CGridStringa::SetRow(int row, const std::string& displayText, const std::string& storedText,
                          bool checked, bool append) {
    if (append) {
        // The row is added before the range check, so the index of the new last row passes it. The
        // caller gives that index; the new row is not looked up here.
        AppendRow();
    }
    if (row < 0 || row >= GetRowCount()) {
        return;
    }
    SetCellTextAndRedraw(row, kNumberColumn, row == 0 ? QStringLiteral("N") : QString::number(row));
    // The header row is never checked, whatever the caller passes.
    SetCellCheck(row, kCheckColumn, row != 0 && checked);
    SetCellTextAndRedraw(row, kNameColumn, QString::fromStdString(displayText));
    SetCellTextAndRedraw(row, kStoredColumn, QString::fromStdString(storedText));
    if (row > 0) {
        ColourRow(row);
    }
}

// The index points into kStateColours. Disabled wins over the other two flags; a checked row that
// has the focus gives 2, and the same row without it gives 0.
void CGridStringa::SetRowState(int row, bool checked, bool focused, bool disabled) {
    int index = 0;
    if (disabled) {
        index = 4;
    } else if (checked) {
        index = focused ? 2 : 0;
    } else {
        index = focused ? 3 : 1;
    }
    ApplyRowStates(row, index);
}

// Derives the state from the grid instead of taking it from the caller, so the check cell must be
// set before this runs. It never gives the disabled colour.
void CGridStringa::ColourRow(int row) {
    SetRowState(row, GetCellCheck(row, kCheckColumn) != 0, row == m_focusedRow, false);
}

void CGridStringa::GetRowDisplayText(int row, std::string& out) const {
    out = GetCellText(row, kNameColumn).toStdString();
}

void CGridStringa::GetRowName(int row, std::string& out) const {
    out = GetCellText(row, kStoredColumn).toStdString();
}

bool CGridStringa::OnCheckClick(int row, int col) {
    if (row < 1 || row >= GetRowCount() || col != kCheckColumn) {
        return false;
    }
    const bool wasChecked = GetCellCheck(row, kCheckColumn) != 0;
    // Both texts are read before SetRow because it rewrites the whole row. The m_last members then
    // hold the row as it is after the toggle, for the owner to fetch.
    GetRowDisplayText(row, m_lastDisplayText);
    GetRowName(row, m_lastName);
    m_lastChecked = wasChecked ? 0 : 1;
    SetRow(row, m_lastDisplayText, m_lastName, !wasChecked, false);
    return true;
}

void CGridStringa::OnFocusChange(int rowLeft, int rowEntered) {
    // Set before the loop because ColourRow compares with it. Going from row 2 to row 5, both
    // unchecked, gives row 2 index 1 and row 5 index 3. The header and rows outside the grid, such
    // as -1, are passed over.
    m_focusedRow = rowEntered;
    for (int row : {rowLeft, rowEntered}) {
        if (row >= 1 && row < GetRowCount()) {
            ColourRow(row);
        }
    }
}
