/*
 * Fills a two-column list with laps and passes drawing computations on to the gdi functions.
 * FillLapList empties the list, picks the heading and row format by whether the laps span one run,
 * then adds the rows; its language texts go through the one shared buffer.
 */
#include "controls/CUtilityVarie.h"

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
    // Numbers are padded to width 3: lap 7 of a single run gives "  7", run 2 lap 12 gives "  2/
    // 12", and lap 0 gives three spaces.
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
        // A refused deletion leaves the count unchanged, so without the break the loop would not
        // end.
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

void CUtilityVarie::FillLapList(CXListCtrl* list, const std::vector<SLapListEntry>* laps) {
    if (list == nullptr || laps == nullptr) {
        return;
    }
    ClearList(*list);
    // Only the first and last laps are compared, which relies on laps being ordered by run: runs
    // 1, 1, 2 give false. An empty list also gives false and gets the run and lap heading.
    const bool oneRun = !laps->empty() && laps->front().run == laps->back().run;
    const char* title =
        oneRun ? _LANG_String_Get(1, m_buffer.get(), "Lap", kTable, "MSG_ONLY_LAP_DESC", 10)
               : _LANG_String_Get(1, m_buffer.get(), "Run/Lap", kTable, "MSG_RUN_LAP_DESC", 10);
    // Converted to a QString before the next fetch, which writes to the same buffer.
    list->InsertColumn(0, QString::fromUtf8(title), LVCFMT_LEFT, kLapColumnWidth);
    title = _LANG_String_Get(1, m_buffer.get(), "Time", kTable, "MSG_LAP_TIME", 10);
    list->InsertColumn(1, QString::fromUtf8(title), LVCFMT_LEFT, kTimeColumnWidth);

    for (std::size_t i = 0; i < laps->size(); ++i) {
        const SLapListEntry& entry = (*laps)[i];
        const int item =
            list->InsertItem(static_cast<int>(i), LapText(oneRun, entry.run, entry.lap));
        list->SetItemText(item, 1, QString::fromStdString(entry.timeText));
        // Deliberately unchecked: the item was just inserted.
        (void)list->SetItemUserData(item, static_cast<DWORD_PTR>(i));
    }
    // Added to the styles already set, so the list's other extended styles are kept.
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
