#include "controls/CUtilityVarie.h"

// The test model first: its member names meet Qt's keyword macros.
#include "data/CTLX.h"

#include "controls/CXListCtrl.h"
#include "platform/gdi/DrawingHelpers.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/listview/ListViewTypes.h"

#include <cstdio>

namespace {

constexpr const char* kTable = "IDD_DIALOG_EXPORT_DATA";
constexpr int kLapColumnWidth = 65;
constexpr int kTimeColumnWidth = 100;

// Precision 0: the number 0 gives no digits, only the padding.
QString LapText(bool oneRun, int run, int lap) {
    char text[32];
    if (oneRun) {
        std::snprintf(text, sizeof text, "%3.d", lap);
    } else {
        std::snprintf(text, sizeof text, "%3.d/%3.d", run, lap);
    }
    return QString::fromLatin1(text);
}

void ClearList(CXListCtrl& list) {
    list.DeleteAllItems();
    while (list.GetColumnCount() > 0) {
        if (!list.DeleteColumn(0)) {
            break;
        }
    }
}

} // namespace

CUtilityVarie::CUtilityVarie() : m_buffer(std::make_unique<char[]>(kBufferSize)) {}

CUtilityVarie::~CUtilityVarie() = default;

CUtilityVarie& CUtilityVarie::GetInstance() {
    static CUtilityVarie instance;
    return instance;
}

void CUtilityVarie::FillLapList(CXListCtrl* list, const CTLX* test) {
    if (list == nullptr || test == nullptr) {
        return;
    }
    ClearList(*list);
    const std::vector<TlxLapRecord>& laps = test->GetLapRecords();
    const bool oneRun = !laps.empty() && laps.front().GetRunNumber() == laps.back().GetRunNumber();
    const char* title =
        oneRun ? _LANG_String_Get(1, m_buffer.get(), "Lap", kTable, "MSG_ONLY_LAP_DESC", 10)
               : _LANG_String_Get(1, m_buffer.get(), "Run/Lap", kTable, "MSG_RUN_LAP_DESC", 10);
    list->InsertColumn(0, QString::fromUtf8(title), LVCFMT_LEFT, kLapColumnWidth);
    title = _LANG_String_Get(1, m_buffer.get(), "Time", kTable, "MSG_LAP_TIME", 10);
    list->InsertColumn(1, QString::fromUtf8(title), LVCFMT_LEFT, kTimeColumnWidth);

    for (std::size_t i = 0; i < laps.size(); ++i) {
        const int row = static_cast<int>(i);
        const int item =
            list->InsertItem(row, LapText(oneRun, laps[i].GetRunNumber(), laps[i].GetLapNumber()));
        list->SetItemText(item, 1, QString::fromStdString(test->GetLapTimeText(row)));
        // Deliberately unchecked: the item was just inserted.
        (void)list->SetItemUserData(item, static_cast<DWORD_PTR>(i));
    }
    list->SetExtendedStyle(list->GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    list->SetHighlightSelection(true);
}

void CUtilityVarie::ComputeArrowHead(int x0, int y0, int x1, int y1, int length, int halfWidth,
                                     CPoint& first, CPoint& second) const {
    gdi::ComputeArrowHead(x0, y0, x1, y1, length, halfWidth, first, second);
}

COLORREF CUtilityVarie::XorColor(COLORREF a, COLORREF b, bool invert) const {
    return gdi::XorColor(a, b, invert);
}
