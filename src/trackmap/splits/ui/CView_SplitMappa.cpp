// The split-times view: construction, layout, the table written from the split table's cells,
// the graph's data, the value bars, the document's hints, the export and printing.

#include "trackmap/splits/ui/CView_SplitMappa.h"

#include "app/core/CommandIds.h"
#include "app/core/IAnalysisViewDocument.h"
#include "app/core/ISettingsDocument.h"
#include "base/CVEKGestioneUtility.h"
#include "channels/CUnitPreferences.h"
#include "charts/ui/IViewMainFrame.h"
#include "charts/ui/ViewDialogFactory.h"
#include "controls/CXListCtrl.h"
#include "controls/CXTabCtrl.h"
#include "data/CTLX.h"
#include "data/CTLXTratto.h"
#include "platform/gdi/SystemLook.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/listview/ListViewTypes.h"
#include "platform/ui/CCreateContext.h"
#include "platform/ui/PrintInfo.h"
#include "profile/IFinestra.h"
#include "profile/ILayout.h"
#include "profile/IProfile.h"
#include "profile/ISalvaDatiSplitMappa.h"
#include "trackmap/CVEKGestioneMappa.h"
#include "trackmap/splits/MapSplitInput.h"
#include "trackmap/splits/ui/CWnd_Graph_Intertempi.h"
#include "trackmap/splits/ui/TimingViewParts.h"

#include <QMouseEvent>
#include <QPushButton>

#include <algorithm>

namespace {

// Shows split times per track-map segment, either as a table or as a graph, from one set of data.
// ComputeBestSplits turns the document's tests into m_inputs and a new m_table; FillSplitTable and
// FillGraphData then read these, so it has to run first. Document hints, tab changes and the two
// strip buttons lead to that refresh, and the list and the graph share one rectangle with one of
// them visible. The value bars take their numbers and marks back from the list's cells, so the
// colours set while the table is written are also data.
constexpr COLORREF kMapBlack = RGB(0, 0, 0);
constexpr COLORREF kMapWhite = RGB(255, 255, 255);
constexpr COLORREF kMapHistoSelectedText = RGB(0, 0, 255);
constexpr COLORREF kDefault = CXListCtrl::kDefaultColour;
using Mark = CMapSplitTable::Mark;

// Builds the view and hands it to the caller as a plain pointer. When Create fails the half-made
// view is deleted here and nullptr is returned, so the caller has nothing to clean up.
QWidget* CreateSplitTimesView(QWidget* frame, CCreateContext* context) {
    auto* view = new CView_SplitMappa(CViewBase::ProfileOf(context));
    if (!view->Create(frame, AFX_IDW_PANE_FIRST, context)) {
        delete view;
        return nullptr;
    }
    return view;
}

// RuntimeClass gives out the address of this object, so it needs static storage; it ties the class
// name to the function that creates the view.
const CRuntimeClass kSplitMapRuntimeClass{CView_SplitMappa::kClassName, &CreateSplitTimesView};

// The strip: the two display modes.
constexpr charts::SStripButtonRow kSplitStripRows[CView_SplitMappa::kButtonCount] = {
    {static_cast<int>(cmd::kSplitTable), 0, cmd::kSplitTable, cmd::kSplitTable,
     charts::StripGroup::Plot},
    {static_cast<int>(cmd::kSplitGraphic), 0, cmd::kSplitGraphic, cmd::kSplitGraphic,
     charts::StripGroup::Plot},
};
constexpr charts::SStripLayout kSplitStripLayout{2, 4, charts::SettingsButtonWidth::OneButton};

} // namespace

// Both child controls start hidden, because the display mode is not known until OnInitialUpdate
// has read the settings; ApplyDisplayMode then shows one of them. The view is their parent and so
// destroys them. The command handlers capture this and read m_mode each time they run, so the
// check marks follow the current mode without being set elsewhere.
CView_SplitMappa::CView_SplitMappa(IProfile* profile, QWidget* parent)
    : CViewBase(true, true, profile, parent) {
    m_compareTabText = Text("Test compare", "IDD_FORM_SPLITMAPPA", "MSG_TESTCOMPARE");
    m_histoText = Text("histo", "IDD_FORM_SPLITMAPPA", "MSG_HISTO");
    m_list = new CXListCtrl(m_charSet, this);
    SetDlgCtrlID(m_list, kListId);
    m_list->hide();
    m_graph = new CWnd_Graph_Intertempi(m_charSet, this);
    SetDlgCtrlID(m_graph, kGraphId);
    m_graph->hide();
    SetStrip(kSplitStripRows, kSplitStripLayout);
    AddCommand(cmd::kExportToExcel, [this] { OnDataExport(); });
    // Export writes the list's contents, so the command is enabled in table mode alone;
    // OnDataExport tests the mode again for itself.
    AddUpdate(cmd::kExportToExcel,
              [this](platform::CCmdUI& ui) { ui.Enable(m_mode == SplitDisplayMode::Table); });
    AddUpdate(cmd::kSplitTable, [this](platform::CCmdUI& ui) {
        ui.Enable(true);
        ui.SetCheck(m_mode == SplitDisplayMode::Table);
    });
    AddUpdate(cmd::kSplitGraphic, [this](platform::CCmdUI& ui) {
        ui.Enable(true);
        ui.SetCheck(m_mode == SplitDisplayMode::Graph);
    });
}

// The split tables made during ComputeBestSplits are kept in the tests and not in the view, so
// they have to be released through the document. Without a document there is nothing to walk and
// the loop is skipped.
CView_SplitMappa::~CView_SplitMappa() {
    if (IAnalysisViewDocument* document = GetViewDocument()) {
        for (int i = 0; i < document->GetTestCount(); ++i) {
            if (CTLX* test = document->GetTest(i)) {
                test->FreeMapSplitTimes();
            }
        }
    }
}

const CRuntimeClass* CView_SplitMappa::RuntimeClass() {
    return &kSplitMapRuntimeClass;
}

// The lookup works in the shared m_textBuffer, but the result is returned as a string of its own,
// so a later call that reuses the buffer does not change texts already fetched.
std::string CView_SplitMappa::Text(const char* defaultText, const char* table, const char* key) {
    return _LANG_String_Get(1, m_textBuffer.data(), defaultText, table, key, 10);
}

// Returns a reference, so a static empty vector stands in until the first ComputeBestSplits has
// made a table. Don't keep the reference over a refresh: ComputeBestSplits replaces m_table and
// destroys the old one.
const std::vector<CView_SplitMappa::BESTSPLITALL>& CView_SplitMappa::GetBestSplitsAll() const {
    static const std::vector<BESTSPLITALL> none;
    return m_table != nullptr ? m_table->GetBestSplitsAll() : none;
}

// --- Creation and layout -------------------------------------------------------------------------

int CView_SplitMappa::OnCreate(CCreateContext* context) {
    if (CViewBase::OnCreate(context) == -1) {
        return -1;
    }
    SetDlgCtrlID(m_tabs, kTabsId);
    m_list->ModifyStyle(0, LVS_SHOWSELALWAYS);
    (void)m_list->SetExtendedStyle(m_list->GetExtendedStyle() | LVS_EX_GRIDLINES |
                                   LVS_EX_HEADERDRAGDROP);
    return 0;
}

void CView_SplitMappa::LayoutChildren() {
    LayoutControls();
}

// The list and the graph get the same rectangle below the tabs, since one of them is shown at a
// time. With kTabsHeight at 21 they start at y = 22, so a view 300 high leaves them 278.
void CView_SplitMappa::LayoutControls() {
    LayoutStrip();
    // The settings come from the main toolbar's Settings command.
    if (QPushButton* button = GetSettingsButton()) {
        button->hide();
    }
    const int top = kTabsHeight + 1;
    // Clamped at zero, as a view shorter than the tabs would otherwise give a negative height.
    const int h = std::max(0, height() - top);
    if (m_list != nullptr) {
        m_list->setGeometry(0, top, width(), h);
    }
    if (m_graph != nullptr) {
        m_graph->setGeometry(0, top, width(), h);
    }
}

void CView_SplitMappa::OnSize(UINT type, int cx, int cy) {
    CViewBase::OnSize(type, cx, cy);
    // Passes false so that resizing leaves the mode on screen as it is; the other settings are
    // simply read afresh.
    ReadSettings(false);
    LayoutControls();
}

// Looks up the settings object again through the frame's layout window and copies its values into
// m_settings, which the drawing and printing code reads. When there is no frame, window or
// settings object, m_pSettings becomes null and m_settings keeps its earlier values, or its
// defaults on the first call. Pass true to take over the stored display mode as well.
void CView_SplitMappa::ReadSettings(bool withDisplayMode) {
    const IAnalysisFrame* frame = GetAnalysisFrame();
    m_window = frame != nullptr ? frame->GetLayoutWindow() : nullptr;
    m_pSettings = m_window != nullptr ? m_window->GetSettingsSplitMappa() : nullptr;
    if (m_pSettings == nullptr) {
        return;
    }
    ISalvaDatiSplitMappa& s = *m_pSettings;
    m_settings.rowsAPage = s.GetRowsAPage();
    m_settings.columnsAPage = s.GetColumnsAPage();
    m_settings.fontHeight = s.GetFontHeight();
    m_settings.logic = s.GetLogic();
    m_settings.bestLapBold = s.GetBestLapBold();
    m_settings.bestSplitBold = s.GetBestSplitBold();
    m_settings.bestLapColor = s.GetBestLapColor();
    m_settings.bestSplitColor = s.GetBestSplitColor();
    m_settings.bestDoneColor = s.GetBestDoneColor();
    m_settings.statColor = s.GetStatColor();
    m_settings.istoBackgroundColor = s.GetIstoBackgroundColor();
    m_settings.istoForegroundPositiveColor = s.GetIstoForegroundPositiveColor();
    m_settings.istoForegroundNegativeColor = s.GetIstoForegroundNegativeColor();
    m_settings.istoStatColor = s.GetIstoStatColor();
    if (withDisplayMode) {
        // Just the value 1 selects the graph; any other stored number falls back to the table.
        m_mode = s.GetNumGraf() == 1 ? SplitDisplayMode::Graph : SplitDisplayMode::Table;
    }
}

// --- The map and the tests -----------------------------------------------------------------------

bool CView_SplitMappa::IsMapValid() const {
    const IAnalysisViewDocument* document = GetViewDocument();
    return document != nullptr && document->GetMapManager().IsValid();
}

// With no tests loaded the loop finds nothing missing and the answer is true; a missing document
// or a null test gives false. OnUpdate closes the view after a test is loaded if this fails.
bool CView_SplitMappa::EveryTestHasDistance() const {
    const IAnalysisViewDocument* document = GetViewDocument();
    if (document == nullptr) {
        return false;
    }
    for (int i = 0; i < document->GetTestCount(); ++i) {
        const CTLX* test = document->GetTest(i);
        if (test == nullptr || !test->HasDistanceTable()) {
            return false;
        }
    }
    return true;
}

std::vector<CMapSplitTable::Kind> CView_SplitMappa::MapKinds() const {
    const IAnalysisViewDocument* document = GetViewDocument();
    return document != nullptr ? trackmap::SegmentKindsOf(document->GetMapManager())
                               : std::vector<CMapSplitTable::Kind>{};
}

// Rebuilds m_inputs and m_table from nothing, so pointers and references into the old ones are
// invalid afterwards. The map's segment kinds and the logic setting are fixed when the table is
// constructed, which is why a change of map or settings needs a new run. Without a document an
// uncomputed table is left and m_inputs stays empty.
int CView_SplitMappa::ComputeBestSplits() {
    m_inputs.clear();
    m_table = std::make_unique<CMapSplitTable>(MapKinds(), m_settings.logic == 1);
    IAnalysisViewDocument* document = GetViewDocument();
    if (document == nullptr) {
        return 1;
    }
    for (int i = 0; i < document->GetTestCount(); ++i) {
        CTLX* test = document->GetTest(i);
        if (test == nullptr) {
            continue;
        }
        (void)test->ComputeMapSplitTimes();
        // The test's split times have just been recomputed, so the input is built from the current
        // map and not from an earlier one.
        m_inputs.push_back(trackmap::MakeMapSplitInput(*test));
    }
    // The pointers are collected in a second loop, once m_inputs has its final size. Taken during
    // the first loop, they could dangle when push_back moves the vector's elements.
    std::vector<const SMapSplitInput*> inputs;
    for (const SMapSplitInput& input : m_inputs) {
        inputs.push_back(&input);
    }
    m_table->ComputeBestSplits(inputs);
    return 1;
}

// Counts the laps that pass CMapSplitTable::IsTimed. SetHistogramBars takes this as the number of
// lap rows the test has in the list, so the rule here has to agree with the one that decides which
// laps become rows.
int CView_SplitMappa::TimedLapCount(CTLX& test) {
    const SMapSplitInput input = trackmap::MakeMapSplitInput(test);
    int count = 0;
    for (int i = 0; i < static_cast<int>(input.laps.size()); ++i) {
        count += CMapSplitTable::IsTimed(input, i) ? 1 : 0;
    }
    return count;
}

// --- The table -----------------------------------------------------------------------------------

void CView_SplitMappa::FillSplitTable() {
    (void)m_list->DeleteAllItems();
    // Columns are removed as well as rows, because their number depends on the table being shown.
    // Deleting index 0 repeatedly works since the remaining columns move down by one.
    while (m_list->GetColumnCount() > 0) {
        (void)m_list->DeleteColumn(0);
    }
    IAnalysisViewDocument* document = GetViewDocument();
    CTLX* selected = GetSelectedTabTest();
    if (document == nullptr || m_table == nullptr) {
        return;
    }
    // No selected test means the comparison tab is in front, so the tests are written together.
    if (selected == nullptr) {
        FillCompareTable();
        return;
    }
    for (int i = 0; i < document->GetTestCount() && i < static_cast<int>(m_inputs.size()); ++i) {
        if (document->GetTest(i) == selected) {
            m_table->FillSplitTable(m_inputs[static_cast<std::size_t>(i)]);
            // The table run takes the input by a changeable reference, so the best lap is copied
            // back to the test after that run and not before.
            trackmap::WriteBackBestLap(*selected, m_inputs[static_cast<std::size_t>(i)]);
            WriteTable(*m_table);
            return;
        }
    }
}

// Expects a list already emptied by FillSplitTable, since WriteTable adds columns and rows without
// clearing. The number of tabs is handed to the table, so the tabs must be up to date before this
// is called.
void CView_SplitMappa::FillCompareTable() {
    IAnalysisViewDocument* document = GetViewDocument();
    if (document == nullptr || m_table == nullptr || m_tabs == nullptr) {
        return;
    }
    std::vector<SMapSplitInput*> inputs;
    for (SMapSplitInput& input : m_inputs) {
        inputs.push_back(&input);
    }
    m_table->FillCompareTable(inputs, m_tabs->GetItemCount());
    for (int i = 0; i < document->GetTestCount() && i < static_cast<int>(m_inputs.size()); ++i) {
        if (CTLX* test = document->GetTest(i)) {
            trackmap::WriteBackBestLap(*test, m_inputs[static_cast<std::size_t>(i)]);
        }
    }
    WriteTable(*m_table);
}

void CView_SplitMappa::CreateColumns(int columnCount) {
    for (int c = 0; c < columnCount; ++c) {
        // The tests run from left to right. With eight columns the widths are 100, 70, five times
        // kSegmentWidth, then 60; with two columns the second gets 70, because c == 1 is tested
        // before the last-column case.
        const int width = c == 0 ? 100 : c == 1 ? 70 : c == columnCount - 1 ? 60 : kSegmentWidth;
        (void)m_list->InsertColumn(c, QString(), LVCFMT_RIGHT, width);
    }
}

// Puts the table's rows into the list one for one, titles included, so a row index means the same
// in both. OnListClick and SetHistogramBars count rows on that basis. An empty table creates no
// columns either.
void CView_SplitMappa::WriteTable(const CMapSplitTable& table) {
    const std::vector<CMapSplitTable::SRow>& rows = table.GetRows();
    if (rows.empty()) {
        return;
    }
    CreateColumns(table.GetColumnCount());
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const int row = static_cast<int>(r);
        const CMapSplitTable::SRow& source = rows[r];
        // A title row uses its first cell alone, in bold black on white, and its other cells are
        // not written. It must therefore have at least one cell.
        if (source.title) {
            const int item = m_list->InsertItemEx(row, QString::fromStdString(source.cells[0].text),
                                                  kMapBlack, kMapWhite, true);
            (void)m_list->SetBold(item, 0, true);
            continue;
        }
        (void)m_list->InsertItemEx(row, QString(), kDefault, kDefault, false);
        for (std::size_t c = 0; c < source.cells.size(); ++c) {
            WriteCell(row, static_cast<int>(c), source.cells[c]);
        }
    }
}

// Turns a cell's marks into colours and weight. Several marks can be set at once, and the first
// match in the chain decides, so the order of the branches is the order of precedence. A cell with
// none of the tested marks keeps the list's default colours. SetHistogramBars later recognises
// best splits and rolling-lap cells by these colours, so a change here has to be matched there.
void CView_SplitMappa::WriteCell(int row, int column, const CMapSplitTable::SCell& cell) {
    const QString text = QString::fromStdString(cell.text);
    const unsigned m = cell.marks;
    COLORREF textColour = kDefault;
    COLORREF back = kDefault;
    bool bold = false;
    // The segment colours come from the current layout; without a document, profile or layout the
    // fixed colours in the branches below are used.
    ILayout* layout = nullptr;
    if (const IAnalysisViewDocument* document = GetViewDocument()) {
        layout = document->GetProfile() != nullptr ? document->GetProfile()->GetCurrentLayout()
                                                   : nullptr;
    }
    // The clickable cell is finished here with its own selection colours and an unticked checkbox,
    // whose state OnListClick reads. Refilling the table therefore resets the columns to plain
    // texts.
    if ((m & Mark::kHisto) != 0) {
        (void)m_list->SetCellTextAndColours(row, column, text, kMapBlack,
                                            GetSysColor(COLOR_BTNFACE), kMapHistoSelectedText,
                                            GetSysColor(COLOR_BTNHIGHLIGHT));
        (void)m_list->SetCheckbox(row, column, 0);
        return;
    }
    if ((m & Mark::kStraight) != 0) {
        textColour = kMapBlack;
        back = layout != nullptr ? layout->GetColoreMappaDrittoV() : RGB(0, 196, 0);
    } else if ((m & Mark::kCornerPlus) != 0) {
        textColour = kMapBlack;
        back = layout != nullptr ? layout->GetColoreMappaCurva1V() : RGB(255, 0, 0);
        bold = true;
    } else if ((m & Mark::kCornerMinus) != 0) {
        textColour = kMapWhite;
        back = layout != nullptr ? layout->GetColoreMappaCurva2V() : RGB(0, 0, 255);
        bold = true;
    } else if ((m & Mark::kBestSplit) != 0) {
        textColour = m_settings.bestSplitColor;
        // A best split that also lies in the rolling lap shows both facts: the text has the
        // best-split colour and the background is bestDoneColor.
        back = (m & Mark::kRollingLap) != 0 ? m_settings.bestDoneColor : kMapWhite;
        bold = m_settings.bestSplitBold;
    } else if ((m & Mark::kBestLap) != 0) {
        textColour = m_settings.bestLapColor;
        back = kMapWhite;
        bold = m_settings.bestLapBold;
    } else if ((m & Mark::kRollingLap) != 0) {
        textColour = kMapBlack;
        back = m_settings.bestDoneColor;
    } else if ((m & Mark::kStatistic) != 0) {
        textColour = m_settings.statColor;
        back = kMapWhite;
    }
    (void)m_list->SetCellTextAndColours(row, column, text, textColour, back);
    // The row is new: its cells start plain.
    if (bold) {
        (void)m_list->SetBold(row, column, true);
    }
}

// The tabs are updated first because the refresh asks them which test is selected and how many
// tabs there are.
void CView_SplitMappa::RefreshTestTabs() {
    UpdateTestTabs();
    RefreshAll();
}

void CView_SplitMappa::Recompute(int /*what*/) {
    RefreshAll();
}

// The computation comes first, since both fill methods read m_inputs. The list and the graph are
// both filled whatever the mode, so the hidden one is also current.
void CView_SplitMappa::RefreshAll() {
    (void)ComputeBestSplits();
    FillSplitTable();
    FillGraphData();
    update();
}

// Stores the mode in the settings object, swaps the visible child and refreshes everything. As it
// writes m_mode out, a caller that wants the stored mode must first call ReadSettings(true), or
// the stored value is overwritten by the one in memory.
void CView_SplitMappa::ApplyDisplayMode() {
    if (m_pSettings != nullptr) {
        m_pSettings->SetNumGraf(static_cast<int>(m_mode));
    }
    const bool graph = m_mode == SplitDisplayMode::Graph;
    m_list->setVisible(!graph);
    m_graph->setVisible(graph);
    RefreshTestTabs();
    update();
}

void CView_SplitMappa::OnTable() {
    m_mode = SplitDisplayMode::Table;
    ApplyDisplayMode();
}

void CView_SplitMappa::OnGraphic() {
    m_mode = SplitDisplayMode::Graph;
    ApplyDisplayMode();
}

void CView_SplitMappa::OnStripButton(int id) {
    if (id == static_cast<int>(cmd::kSplitTable)) {
        OnTable();
    } else if (id == static_cast<int>(cmd::kSplitGraphic)) {
        OnGraphic();
    }
}

// --- The graph -----------------------------------------------------------------------------------

void CView_SplitMappa::FillGraphData() {
    IAnalysisViewDocument* document = GetViewDocument();
    if (document == nullptr) {
        return;
    }
    ILayout* layout =
        document->GetProfile() != nullptr ? document->GetProfile()->GetCurrentLayout() : nullptr;
    if (layout != nullptr) {
        m_graph->SetSegmentColours(layout->GetColoreMappaDrittoV(), layout->GetColoreMappaCurva1V(),
                                   layout->GetColoreMappaCurva2V());
    }
    if (const CUnitPreferences* units = document->GetUnitPreferences()) {
        m_graph->SetLengthUnitLabel(units->m_lengthUnitBracketed);
    }
    m_graph->Laps().clear();
    m_graph->Segments().clear();
    const std::size_t n = MapKinds().size();
    for (int s = 0; s < document->GetSegmentCount(); ++s) {
        const CTLXTratto* segment = document->GetSegment(s);
        if (segment == nullptr) {
            continue;
        }
        CTLX& test = segment->GetTest();
        const int lap = segment->GetFirstLap();
        // Finds the input that belongs to this segment's test by comparing addresses.
        const SMapSplitInput* input = nullptr;
        for (int i = 0; i < document->GetTestCount() && i < static_cast<int>(m_inputs.size());
             ++i) {
            if (document->GetTest(i) == &test) {
                input = &m_inputs[static_cast<std::size_t>(i)];
            }
        }
        // Skips a segment whose test has no input or whose lap number lies outside the laps in
        // that input; a negative lap is rejected before the cast to an unsigned index.
        if (input == nullptr || lap < 0 || static_cast<std::size_t>(lap) >= input->laps.size()) {
            continue;
        }
        const SMapSplitLap& record = input->laps[static_cast<std::size_t>(lap)];
        CWnd_Graph_Intertempi::CFGGIRO shown;
        shown.testName = input->testName;
        shown.test = &test;
        shown.lapIndex = lap;
        shown.lapNumber = record.lapNumber;
        shown.runNumber = record.runNumber;
        shown.officialMs = record.officialMs;
        shown.colour = layout != nullptr ? layout->GetTrattoColour(segment->GetId()) : kMapBlack;
        // The times of all laps lie in one flat array with n entries per lap. With n = 12, lap 2
        // begins at 24 and uses entries 24 to 35. An entry beyond the end becomes 0, so every lap
        // handed to the graph has exactly n splits.
        const std::size_t first = static_cast<std::size_t>(lap) * n;
        for (std::size_t j = 0; j < n; ++j) {
            shown.splitsMs.push_back(first + j < input->times.size() ? input->times[first + j]
                                                                     : 0.0F);
        }
        m_graph->Laps().push_back(std::move(shown));
    }
    for (const CVEKGestioneMappa::TRATTOMAPPA& s : document->GetMapManager().GetSegments()) {
        m_graph->Segments().push_back(s);
    }
    m_graph->update();
}

void CView_SplitMappa::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (m_graph->isVisible() && m_graph->geometry().contains(p)) {
        // The graph expects positions relative to its own corner. As it is placed at (0, 22), a
        // point at (100, 50) in the view becomes (100, 28).
        const QPoint local = p - m_graph->geometry().topLeft();
        m_graph->OnMouseMove(CPoint(local.x(), local.y()));
    }
    CViewBase::mouseMoveEvent(event);
}

// --- Value bars ----------------------------------------------------------------------------------

void CView_SplitMappa::OnListClick(int item, int subItem) {
    if (m_list->GetItemCount() == 0 || item != 1 || subItem < 2) {
        return;
    }
    if (m_list->GetItemText(1, subItem)
            .compare(QString::fromStdString(m_histoText), Qt::CaseInsensitive) != 0) {
        return;
    }
    const bool checked = m_list->GetCheckbox(1, subItem) == 1;
    if (CTLX* selected = GetSelectedTabTest()) {
        (void)SetHistogramBars(3, subItem, *selected, checked, true);
        return;
    }
    IAnalysisViewDocument* document = GetViewDocument();
    int row = 3;
    for (int i = 0; document != nullptr && i < document->GetTestCount(); ++i) {
        if (CTLX* test = document->GetTest(i)) {
            // The method returns the row after the test's last lap, and adding one skips the row
            // between two tests. A first test with five timed laps fills rows 3 to 7 and returns
            // 8, so the next one starts at row 9.
            row = SetHistogramBars(row, subItem, *test, checked, false) + 1;
        }
    }
}

// Works on the list itself: it reads the column's numbers and marks from the cells, then writes
// them back as bars or as texts. The rows must still be those of the last table fill. Statistics
// rows are included when withStatistics is set, as for a single test, but they don't count in the
// returned row.
int CView_SplitMappa::SetHistogramBars(int firstRow, int column, CTLX& test, bool checked,
                                       bool withStatistics) {
    const int lastRow = firstRow + TimedLapCount(test);
    // With firstRow 3 and five timed laps, lastRow is 8 and the end becomes 11: rows 3 to 7 are
    // laps, rows 8 to 10 statistics, and values is indexed from 0 to 7.
    const int statisticsEnd = withStatistics ? lastRow + 3 : lastRow;
    const std::vector<double> values =
        splits::ColumnNumbers(*m_list, column, firstRow, statisticsEnd);
    // Both colours are passed because a best split is drawn in bestSplitColor as text and in
    // istoForegroundPositiveColor as a bar, and this test is used in both directions.
    const auto bestSplit = [this, column](int row) {
        return splits::IsBestSplitCell(*m_list, row, column, m_settings.bestSplitColor,
                                       m_settings.istoForegroundPositiveColor);
    };
    const auto done = [this, column](int row) {
        return m_list->GetCellBackColour(row, column) == m_settings.bestDoneColor;
    };
    if (!checked) {
        (void)m_list->SetColumnWidth(column, 60);
        for (int row = firstRow; row < statisticsEnd; ++row) {
            const double value = values[static_cast<std::size_t>(row - firstRow)];
            // Both marks are read before the cell is rewritten, since the cell's colours are where
            // they are kept.
            const bool marked = bestSplit(row);
            const bool inRolling = done(row);
            (void)m_list->DeleteProgress(row, column);
            // Statistics are written whatever their value, with the unit added. Lap cells get a
            // text just for values above zero, so a lap without a time does not turn into a zero.
            if (row >= lastRow) {
                (void)m_list->SetCellTextAndColours(
                    row, column, QString::fromStdString(splits::FormatSecondsWithUnit(value)),
                    m_settings.statColor, kMapWhite);
            } else if (value > 0.0) {
                (void)m_list->SetCellTextAndColours(
                    row, column, QString::fromStdString(splits::FormatSeconds(value)),
                    marked ? m_settings.bestSplitColor : kMapBlack,
                    inRolling ? m_settings.bestDoneColor : kMapWhite);
            }
        }
        return lastRow;
    }
    (void)m_list->SetColumnWidth(column, kHistoBarWidth);
    // The scale over the laps; the statistics rows stand on it too.
    const splits::SBarScale scale = splits::BarScaleOf(
        std::span<const double>(values).first(static_cast<std::size_t>(lastRow - firstRow)));
    splits::SetValueBars(
        *m_list, column, firstRow, values, scale, [&](int row) -> splits::BarColours {
            if (row >= lastRow) {
                return {m_settings.statColor, kMapWhite};
            }
            // The bar colours keep the marks readable for the way back: the foreground tells a
            // best split from the rest, and a rolling-lap cell keeps bestDoneColor as its
            // background.
            return {bestSplit(row) ? m_settings.istoForegroundPositiveColor
                                   : m_settings.istoForegroundNegativeColor,
                    done(row) ? m_settings.bestDoneColor : m_settings.istoBackgroundColor};
        });
    return lastRow;
}

// --- Framework and document ----------------------------------------------------------------------

void CView_SplitMappa::OnInitialUpdate() {
    CViewBase::OnInitialUpdate();
    // The stored mode has to be read before ApplyDisplayMode, which saves m_mode; in the other
    // order the default table mode would replace the user's choice.
    ReadSettings(true);
    LayoutControls();
    ApplyDisplayMode();
}

// Reacts according to how much a hint changes. Changes to laps or segments need a refresh, changes
// to the set of tests also need new tabs, and new settings are read again before everything is
// rebuilt. If the map is no longer valid after a map or test change, the view asks the document to
// close it and empties what it shows.
void CView_SplitMappa::OnUpdate(IDocumentView* /*sender*/, ViewHint hint,
                                const HintPayload& payload) {
    m_currentHint = hint;
    IAnalysisViewDocument* document = GetViewDocument();
    const auto close = [this, document] {
        if (document != nullptr) {
            document->AddViewToClose(this);
        }
        // Nothing stays on show until the frame goes.
        (void)m_list->DeleteAllItems();
        m_graph->Laps().clear();
    };
    switch (hint) {
    case ViewHint::TrackMapChanged:
        if (!IsMapValid()) {
            close();
            return;
        }
        (void)ComputeBestSplits();
        FillSplitTable();
        update();
        return;
    case ViewHint::ReferenceSpeedChanged:
    case ViewHint::TestLapsChanged:
    case ViewHint::LapShown:
    case ViewHint::LapHidden:
    case ViewHint::SegmentsPanned:
    case ViewHint::SegmentMoved:
    case ViewHint::SegmentColoursChanged:
    case ViewHint::Unused22:
    case ViewHint::MathChannelsChanged:
        RefreshAll();
        return;
    case ViewHint::TestLoaded:
        // Stricter than the map hint: a newly loaded test without a distance table also closes the
        // view.
        if (!IsMapValid() || !EveryTestHasDistance()) {
            close();
            return;
        }
        RefreshTestTabs();
        return;
    case ViewHint::TestUnloaded: {
        const int* left = PayloadOf<int>(payload);
        // The payload carries the number of tests left, and zero closes the view. A missing
        // payload is not taken as zero; then the map check alone decides.
        if ((left != nullptr && *left == 0) || !IsMapValid()) {
            close();
            return;
        }
        RefreshTestTabs();
        return;
    }
    case ViewHint::SettingsApplied:
        // Passing true takes over a display mode changed in the settings, so ApplyDisplayMode
        // saves that one back. Its full refresh is needed because the logic setting affects the
        // computation and the colours are written into the cells.
        ReadSettings(true);
        ApplyDisplayMode();
        return;
    default:
        return;
    }
}

void CView_SplitMappa::OnActivateView(bool activate, CView* activateView, CView* deactiveView) {
    if (charts::IViewMainFrame* frame = charts::FindViewMainFrame(this)) {
        frame->SetViewToolbar(charts::ViewToolbar::SplitMap, activate);
    }
    CViewBase::OnActivateView(activate, activateView, deactiveView);
}

// The child controls report through WM_NOTIFY messages wrapped in a Qt event. A tab change and a
// click in the list are dealt with here, marked as handled and not passed on; everything else goes
// to the base class.
bool CView_SplitMappa::event(QEvent* event) {
    if (event->type() == CWindowMessageEvent::EventType()) {
        auto* message = static_cast<CWindowMessageEvent*>(event);
        if (message->message == WM_NOTIFY) {
            const NMHDR* header = message->Payload<NMHDR>();
            // The payload pointer is tested before use, because a notification can carry a
            // different structure.
            if (header != nullptr && header->idFrom == kTabsId && header->code == TCN_SELCHANGE) {
                OnTabSelChange();
                message->handled = true;
                return true;
            }
            const auto* click = message->Payload<NMITEMACTIVATE>();
            if (click != nullptr && click->hdr.idFrom == kListId && click->hdr.code == NM_CLICK) {
                OnListClick(click->iItem, click->iSubItem);
                message->handled = true;
                return true;
            }
        }
    }
    return CViewBase::event(event);
}

// --- Settings ------------------------------------------------------------------------------------

void CView_SplitMappa::OnSettings() {
    ISettingsDocument* document = GetDocument();
    if (document == nullptr || m_pSettings == nullptr) {
        return;
    }
    RunWithBarToggleOff(
        [&] { (void)charts::ViewDialogFactory().RunSplitTimesDialog(*document, *m_pSettings); });
}

void CView_SplitMappa::ReopenWindow() {
    ReopenWindowOfKind(cmd::kSplitTimes, WindowKind::SplitTimes);
}

// --- Export --------------------------------------------------------------------------------------

void CView_SplitMappa::OnDataExport() {
    IAnalysisViewDocument* document = GetViewDocument();
    if (document == nullptr || m_mode != SplitDisplayMode::Table) {
        return;
    }
    // A selected test offers its own folder and adds its own information cells; on the comparison
    // tab the general data folder is used and each test adds its cells under its index.
    CTLX* selected = GetSelectedTabTest();
    const std::string folder =
        selected != nullptr ? selected->GetFolderPath() : CVEKGestioneUtility::GetDataFolder();
    const std::string path = splits::ChooseExportPath(folder, this);
    // An empty path means there is no file to write, so the export ends without touching anything.
    if (path.empty()) {
        return;
    }
    std::vector<SXListExportCell> cells;
    if (selected != nullptr) {
        splits::AppendTestInfoCells(*selected, 0, cells);
    } else {
        for (int i = 0; i < document->GetTestCount(); ++i) {
            if (const CTLX* test = document->GetTest(i)) {
                splits::AppendTestInfoCells(*test, i, cells);
            }
        }
    }
    (void)splits::ExportList(*m_list, cells, path, this);
}

// --- Printing ------------------------------------------------------------------------------------

bool CView_SplitMappa::OnPreparePrinting(PrintInfo* info) {
    if (info == nullptr) {
        return false;
    }
    // Counts pages with the same rowsAPage and columnsAPage that PrintBody passes to PrintList, so
    // the page range fits what is printed. The count reflects the list as it is filled now.
    m_pageCount = splits::CountListPages(m_list->GetItemCount(), m_list->GetColumnCount(),
                                         m_settings.rowsAPage, m_settings.columnsAPage);
    info->SetMaxPage(static_cast<UINT>(m_pageCount));
    return DoPreparePrinting(info);
}

void CView_SplitMappa::OnPrint(CDC* dc, PrintInfo* info) {
    if (info != nullptr) {
        // PrintBody gets no page number, so the current page is stored before the base class
        // starts printing. Without print information the last stored page stays in force.
        m_printPage = static_cast<int>(info->currentPage);
    }
    CViewBase::OnPrint(dc, info);
}

void CView_SplitMappa::PrintBody(CDC& dc, const CRect& body) {
    if (m_mode == SplitDisplayMode::Graph) {
        m_graph->Print(dc, body);
        return;
    }
    m_list->PrintList(&dc, body, m_printPage, m_settings.fontHeight, m_settings.columnsAPage,
                      m_settings.rowsAPage);
}

// --- What the view leaves to others --------------------------------------------------------------

void CView_SplitMappa::AddTestPages(const std::vector<ITestPagesHost*>& /*hosts*/) {}

void CView_SplitMappa::AddGeneralPages(std::vector<CDialogBasePreferences*>& /*pages*/) {}

// The settings in m_settings apply to the whole view, so there is no record per test to create,
// and the null result says so.
std::unique_ptr<CViewBase::SProve> CView_SplitMappa::CreateTestRecord(CTLX* /*test*/) {
    return nullptr;
}

void CView_SplitMappa::CreateGeneralSettings() {}

void CView_SplitMappa::ApplySettingsToTest(int /*code*/, SProve& /*record*/) {}
