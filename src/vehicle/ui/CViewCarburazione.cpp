// The carburation view: creation, layout, the hints, activation, the settings pages, the
// computation of one carburation record per shown segment, the table and the export.

#include "vehicle/ui/CViewCarburazione.h"

#include "app/core/CommandIds.h"
#include "app/docui/CXFileDialog.h"
#include "base/CMiniExcel.h"
#include "channels/CIstogramma.h"
#include "charts/ui/IViewMainFrame.h"
#include "controls/CXListCtrl_RClick.h"
#include "controls/CXTabCtrl.h"
#include "data/CTLX.h"
#include "data/CTLXMisura.h"
#include "data/CTLXTratto.h"
#include "data/CTLXTrattoList.h"
#include "platform/gdi/CDC.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/listview/CListCtrl.h"
#include "platform/ui/CCreateContext.h"
#include "platform/ui/UiServices.h"
#include "platform/ui/WindowEnvironment.h"
#include "profile/IFinestra.h"
#include "profile/ILayout.h"
#include "profile/IMisura.h"
#include "profile/IProfile.h"
#include "profile/ISalvaDatiCarburazione.h"
#include "settings/ui/CDlg_SetCarburazione_Gen.h"
#include "settings/ui/CDlg_SetCarburazione_TLX.h"
#include "settings/ui/ITestPagesHost.h"
#include "vehicle/CCalcoliCarburazione.h"
#include "vehicle/ui/CWnd_Carburazione.h"
#include "vehicle/ui/VehicleWindowParts.h"

#include <QPushButton>
#include <QString>

#include <algorithm>

namespace {

// Gives the view only when its window could be created; a failed one is deleted here and the
// caller gets null.
QWidget* CreateCarburationView(QWidget* frame, CCreateContext* context) {
    auto* view = new CViewCarburazione(CViewBase::ProfileOf(context));
    if (!view->Create(frame, AFX_IDW_PANE_FIRST, context)) {
        delete view;
        return nullptr;
    }
    return view;
}

// Pairs the class name with the factory above, so that the view can be created without naming its
// type.
const CRuntimeClass kCarburationRuntimeClass{CViewCarburazione::kClassName, &CreateCarburationView};

using CarbChannel = CDlg_SetCarburazione_TLX::Channel;
using CarbFlag = CDlg_SetCarburazione_TLX::Flag;
using CarbBox = CDlg_SetCarburazione_Gen::Box;

constexpr int kCarbColumnWidth = 50;
// Row 0 of the worksheet holds the test name and row 2 the headings; row 1 stays blank.
constexpr int kCarbFirstDataRow = 3;

std::string CarbRpmHeading() {
    return lang::Text("RPM", "MSG_MOTORE", "MSG_RPM2");
}

} // namespace

// Defined in this file because deleting the page through its unique_ptr needs the dialog's full
// type, which is included above.
CViewCarburazione::CProve::~CProve() = default;

// Both child windows have the view as parent, so Qt deletes them; the raw pointers own nothing.
CViewCarburazione::CViewCarburazione(IProfile* profile, QWidget* parent)
    : CVehicleView(true, profile, parent), m_plot(new CWnd_Carburazione(this)),
      m_table(new CXListCtrl_RClick(false, this)) {
    AddCommand(cmd::kExportToExcel, [this] { OnExportData(); });
    AddUpdate(cmd::kExportToExcel, [this](platform::CCmdUI& ui) { ui.Enable(CanExport()); });
}

// The records are members and are destroyed before the QWidget base deletes the child windows.
// Without the empty SetData the plot would outlive the records it points to.
CViewCarburazione::~CViewCarburazione() {
    // The window drops its borrowed records before they go.
    m_plot->SetData(nullptr, nullptr, {});
}

const CRuntimeClass* CViewCarburazione::RuntimeClass() {
    return &kCarburationRuntimeClass;
}

CVehiclePlotWindow* CViewCarburazione::PlotWindow() const {
    return m_plot;
}

// --- Creation and layout -------------------------------------------------------------------------

int CViewCarburazione::OnCreate(CCreateContext* context) {
    if (CViewBase::OnCreate(context) == -1) {
        return -1;
    }
    PlaceChild(m_plot, kPlotId);
    PlaceChild(m_table, kTableId);
    // The settings are fetched before creation ends, so that m_settings is current for the first
    // pages and the first computation.
    RefreshSettingsObjects();
    return 0;
}

void CViewCarburazione::RefreshSettingsObjects() {
    RefreshLayoutWindow();
    // Null without a layout window, so whoever uses m_settings must allow for that.
    m_settings = m_window != nullptr ? m_window->GetSettingsCarburazione() : nullptr;
}

// Shares the area under the tab strip between plot and table, as the general page's boxes ask. The
// document is handed to the plot here too, so a layout must have run before drags can reach it.
void CViewCarburazione::LayoutChildren() {
    m_plot->SetDocument(GetViewDocument());
    CRect client = LayoutTabStrip();
    // Until the general page exists every box counts as checked, and both windows are shown.
    const auto on = [this](CarbBox box) {
        return m_general == nullptr || m_general->IsChecked(box);
    };
    const bool table = on(CarbBox::Table);
    // One checked curve or histogram is enough to keep the plot; it is hidden only when all four
    // are off.
    const bool plot = on(CarbBox::LambdaCurve) || on(CarbBox::EgtCurve) ||
                      on(CarbBox::LambdaHistogram) || on(CarbBox::RpmHistogram);
    // The plot gets five sixths beside a table: in a client from 0 to 600 it covers 0 to 500 and
    // the table starts at 501, 99 wide. Without a table the plot runs to the right edge.
    const int split = table ? client.left + client.Width() * 5 / 6 : client.right;
    m_plot->setVisible(plot);
    if (plot) {
        m_plot->setGeometry(client.left, client.top, std::max(0, split - client.left),
                            std::max(0, client.Height()));
    }
    // With the plot hidden the table takes the whole width.
    const int tableLeft = plot ? split + 1 : client.left;
    m_table->setVisible(table);
    if (table) {
        m_table->setGeometry(tableLeft, client.top, std::max(0, client.right - tableLeft),
                             std::max(0, client.Height()));
    }
}

// --- Pages ---------------------------------------------------------------------------------------

std::unique_ptr<CViewBase::SProve> CViewCarburazione::CreateTestRecord(CTLX* test) {
    if (test == nullptr || m_profile == nullptr) {
        return nullptr;
    }
    // The page's constructor takes m_window and m_settings, so both are fetched again first.
    RefreshSettingsObjects();
    auto record = std::make_unique<CProve>();
    record->page = std::make_unique<CDlg_SetCarburazione_TLX>(
        *m_profile, m_window, m_settings,
        lang::Text("Settings", "IDD_SET_CARBURAZIONE_GEN", "MSG_SETTINGS"), *this);
    std::string path;
    record->page->SetTest(test, MakeSettingsPath(path, kSettingsKey, test->GetFullPath()));
    return record;
}

void CViewCarburazione::CreateGeneralSettings() {
    // The page is made once and then kept, so later calls cost nothing. Without a profile none is
    // made, and the code that reads m_general has to test it for null.
    if (m_general != nullptr || m_profile == nullptr) {
        return;
    }
    RefreshSettingsObjects();
    m_general = std::make_unique<CDlg_SetCarburazione_Gen>(
        *m_profile, m_settings,
        lang::Text("Fuel Mixture Analysis Settings", "IDD_SET_CARBURAZIONE_GEN",
                   "IDD_SET_CARBURAZIONE_GEN"));
}

void CViewCarburazione::AddTestPages(const std::vector<ITestPagesHost*>& hosts) {
    for (ITestPagesHost* host : hosts) {
        if (host == nullptr) {
            continue;
        }
        // A host whose test has no record in this view gets no page.
        if (CDlg_SetCarburazione_TLX* page = GetTestPage(host->GetTest())) {
            host->AddPage(page);
            // The per-test use flags enable the general page's options.
            page->AttachGeneralPage(m_general.get());
        }
    }
}

void CViewCarburazione::AddGeneralPages(std::vector<CDialogBasePreferences*>& pages) {
    if (m_general != nullptr) {
        // The list borrows the page; the view goes on owning it.
        pages.push_back(m_general.get());
    }
}

CDlg_SetCarburazione_TLX* CViewCarburazione::GetTestPage(const CTLX* test) const {
    // The cast gives null both for a test without a record and for a record of another type, so
    // callers have one case to check.
    auto* record = dynamic_cast<CProve*>(GetTestRecord(test));
    return record != nullptr ? record->page.get() : nullptr;
}

// Nothing is copied from the page here, as PrepareRecord reads it anew at each Recompute.
void CViewCarburazione::ApplySettingsToTest(int /*code*/, SProve& /*record*/) {}

// --- Computation ---------------------------------------------------------------------------------

std::vector<CCalcoliCarburazione*> CViewCarburazione::RecordPointers() const {
    // The pointers keep the order of m_records and are borrowed: they hold only until the records
    // are next cleared, which is why Recompute empties the plot first.
    std::vector<CCalcoliCarburazione*> pointers;
    pointers.reserve(m_records.size());
    for (const std::unique_ptr<CCalcoliCarburazione>& record : m_records) {
        pointers.push_back(record.get());
    }
    return pointers;
}

// Rebuilds all records whatever part was asked for. With a test tab selected they follow that
// test's segments, otherwise all segments of the document. The order matters: the settings are
// refreshed, the plot lets go, the old records are freed, the new ones are filled, and only then
// do plot and table read them.
void CViewCarburazione::Recompute(int /*what*/) {
    ++m_recomputes;
    RefreshSettingsObjects();
    IAnalysisViewDocument* document = GetViewDocument();
    // PrepareRecord reads the points and line boxes from this page, so it is made before any
    // record is filled.
    if (m_general == nullptr) {
        CreateGeneralSettings();
    }
    // The window lets go of the old records before they are freed: their segments may be gone.
    m_plot->SetData(nullptr, nullptr, {});
    m_records.clear();
    // Without a document no record is made, and the plot and table below are simply emptied.
    if (document != nullptr) {
        if (CTLX* test = GetSelectedTabTest()) {
            int count = 0;
            std::uint32_t span = 0;
            CTLXTrattoList* segments = nullptr;
            GetMaxSegmentSpan(*test, count, span, segments);
            CDlg_SetCarburazione_TLX* page = GetTestPage(test);
            // The list may still be null after the call, so it is tested along with the count.
            for (int i = 0; segments != nullptr && i < count; ++i) {
                // The record is added before the segment and page are checked: an unusable segment
                // leaves an empty record, and record i still stands for segment i.
                m_records.push_back(std::make_unique<CCalcoliCarburazione>());
                CTLXTratto* segment = segments->GetAt(i);
                if (page != nullptr && segment != nullptr) {
                    PrepareRecord(*m_records.back(), *page, *segment);
                }
            }
        } else {
            for (int i = 0; i < document->GetSegmentCount(); ++i) {
                m_records.push_back(std::make_unique<CCalcoliCarburazione>());
                CTLXTratto* segment = document->GetSegment(i);
                // Segments may belong to different tests, so each one looks up the page of its own
                // test.
                CDlg_SetCarburazione_TLX* page =
                    segment != nullptr ? GetTestPage(&segment->GetTest()) : nullptr;
                if (page != nullptr) {
                    PrepareRecord(*m_records.back(), *page, *segment);
                }
            }
        }
    }
    const std::vector<CCalcoliCarburazione*> pointers = RecordPointers();
    (void)m_plot->SetData(m_currentLayout, m_settings, pointers);
    FillTable();
}

// Fills one record in three steps: the page's flags and limits, then the colour, range and channel
// of each quantity, and last Compute, which is given the channels found. The caller has already
// checked that page and segment exist.
void CViewCarburazione::PrepareRecord(CCalcoliCarburazione& record, CDlg_SetCarburazione_TLX& page,
                                      CTLXTratto& segment) {
    // Done before the page's choices are read in the loop below.
    page.ResolveChannels();
    record.m_useLambda = page.GetFlag(CarbFlag::UseLambda) ? 1 : 0;
    record.m_useEgt = page.GetFlag(CarbFlag::UseEgt) ? 1 : 0;
    record.m_useTps = page.GetFlag(CarbFlag::UseTps) ? 1 : 0;
    record.m_useGear = page.GetFlag(CarbFlag::UseGear) ? 1 : 0;
    // Without the general page both values stay as the record was constructed.
    if (m_general != nullptr) {
        record.m_showPoints = m_general->IsChecked(CarbBox::Points) ? 1 : 0;
        record.m_showLine = m_general->IsChecked(CarbBox::Line) ? 1 : 0;
    }
    record.m_minimumRpmRate = page.GetMinRpmRate();
    record.m_maximumRpmRate = page.GetMaxRpmRate();

    CTLX& test = segment.GetTest();
    // The pointers to members let one loop fill five differently named colours and ranges.
    struct SChannelSlot {
        CarbChannel channel;
        COLORREF CCalcoliCarburazione::*colour;
        vehicle::SValueRange CCalcoliCarburazione::*range;
    };
    // The row order is also the order of Compute's first five arguments: row 0 is rpm, row 4 the
    // gear. Moving a row here without changing that call would pass one quantity as another.
    const SChannelSlot rows[] = {
        {CarbChannel::Rpm, &CCalcoliCarburazione::m_rpmColour, &CCalcoliCarburazione::m_rpmRange},
        {CarbChannel::Lambda, &CCalcoliCarburazione::m_lambdaColour,
         &CCalcoliCarburazione::m_lambdaRange},
        {CarbChannel::Egt, &CCalcoliCarburazione::m_egtColour, &CCalcoliCarburazione::m_egtRange},
        {CarbChannel::Tps, &CCalcoliCarburazione::m_tpsColour, &CCalcoliCarburazione::m_tpsRange},
        {CarbChannel::Gear, &CCalcoliCarburazione::m_gearColour,
         &CCalcoliCarburazione::m_gearRange},
    };
    CTLXMisura* channels[5] = {};
    for (std::size_t k = 0; k < std::size(rows); ++k) {
        // Three things leave a quantity out: no measure chosen, no channel of that name in the
        // test, or none in this segment. Its pointer then stays null and its colour and range keep
        // their initial values.
        IMisura* measure = page.GetChoice(rows[k].channel).measure;
        if (measure == nullptr) {
            continue;
        }
        // The choice is a measure of the profile, not a channel of the test; the name is what
        // links the two.
        const int index = test.FindChannelByName(measure->GetName());
        CTLXMisura* channel = index >= 0 ? segment.GetMisura(index) : nullptr;
        if (channel == nullptr) {
            continue;
        }
        channels[k] = channel;
        record.*rows[k].colour = measure->GetColour(segment.GetId());
        // The limits are asked for in the channel's own unit, so that they can be compared with
        // its samples.
        const std::string& unit = channel->GetUnitText();
        record.*rows[k].range = {measure->GetMinValue(unit), measure->GetMaxValue(unit)};
    }
    record.Compute(channels[0], channels[1], channels[2], channels[3], channels[4], &segment);
    if (!record.HasSeries()) {
        // A record the calculation refused keeps no segment: nothing of it is drawn or read.
        record.m_segment = nullptr;
    }
}

// Rebuilds the table from nothing, with one column per record and kTableRows rows. Each cell shows
// the rpm at which its row starts within that record's range, so columns can differ when the
// ranges do.
void CViewCarburazione::FillTable() {
    m_table->DeleteAllItems();
    // The remaining columns move down after a deletion, so removing column 0 repeatedly reaches
    // them all.
    while (m_table->GetColumnCount() > 0) {
        (void)m_table->DeleteColumn(0);
    }
    const int records = static_cast<int>(m_records.size());
    const QString heading = QString::fromStdString(CarbRpmHeading());
    for (int k = 0; k < records; ++k) {
        (void)m_table->InsertColumn(k, heading, LVCFMT_LEFT, kCarbColumnWidth);
    }
    // The rows are inserted empty first, as SetItemText needs an existing item to write into.
    for (int row = 0; row < kTableRows; ++row) {
        (void)m_table->InsertItem(row, QString());
    }
    for (int k = 0; k < records; ++k) {
        const CCalcoliCarburazione& record = *m_records[static_cast<std::size_t>(k)];
        // The arithmetic is in double, so the steps are not cut to whole numbers before
        // formatting. With a range of 2000 to 12000 and, say, 20 rows, row 3 would show 2000 +
        // 10000 x 3 / 20 = 3500. The upper limit itself is not shown, as j stops one short of
        // kTableRows.
        const double low = record.m_rpmRange.minimum;
        const double span = static_cast<double>(record.m_rpmRange.maximum) - low;
        for (int j = 0; j < kTableRows; ++j) {
            (void)m_table->SetItemText(
                j, k,
                QString::fromStdString(vehicleui::FormatFixed(low + span * j / kTableRows, 0)));
        }
    }
}

void CViewCarburazione::RemapChannel(IMisura* oldMeasure, IMisura* newMeasure) {
    if (oldMeasure == nullptr || newMeasure == nullptr) {
        return;
    }
    const IAnalysisViewDocument* document = GetViewDocument();
    for (int t = 0; document != nullptr && t < document->GetTestCount(); ++t) {
        CTLX* test = document->GetTest(t);
        CDlg_SetCarburazione_TLX* page = GetTestPage(test);
        // A test without a channel of the new name keeps its old choice, which could not be
        // matched by name otherwise.
        if (page == nullptr || test->FindChannelByName(newMeasure->GetName()) < 0) {
            continue;
        }
        // The loop does not stop at the first match, as one measure may be chosen for several
        // quantities.
        for (const CarbChannel channel : {CarbChannel::Rpm, CarbChannel::Lambda, CarbChannel::Egt,
                                          CarbChannel::Tps, CarbChannel::Gear}) {
            if (page->GetChoice(channel).measure == oldMeasure) {
                page->Choice(channel).measure = newMeasure;
            }
        }
    }
}

// --- Export --------------------------------------------------------------------------------------

bool CViewCarburazione::CanExport() const {
    // A selected tab is enough: with no computed record the worksheet is still written, holding
    // just the test name.
    return GetSelectedTabTest() != nullptr;
}

// Writes the rpm bins down column 0 and one column for each quantity in use. The result is false
// without a selected test, and otherwise what saving the file reports.
bool CViewCarburazione::WriteData(const std::string& path) const {
    const CTLX* test = GetSelectedTabTest();
    if (test == nullptr) {
        return false;
    }
    CMiniExcel sheet;
    sheet.GetCell(0, 0).SetText(lang::Text("Test Name", "MSG_MOTORE", "MSG_TEST_NAME"));
    sheet.GetCell(0, 1).SetText(test->GetTestName());
    // Only the first record is exported. When it has no series the later ones are not tried, and
    // the bins are left out.
    const CCalcoliCarburazione* first =
        !m_records.empty() && m_records.front()->HasSeries() ? m_records.front().get() : nullptr;
    if (first != nullptr) {
        struct SUsed {
            bool used;
            std::string heading;
            const CIstogramma* byRpm;
        };
        // A quantity counts as used when its flag is set and its channel was found; the loops
        // below also ask for its histogram.
        const SUsed used[] = {
            {first->m_useLambda != 0 && first->m_lambdaChannel != nullptr,
             lang::Text("Lambda", "MSG_TABLE", "MSG_Lambda"), first->m_lambdaByRpm.get()},
            {first->m_useEgt != 0 && first->m_egtChannel != nullptr,
             lang::Text("EGT", "MSG_TABLE", "MSG_EGT"), first->m_egtByRpm.get()},
            {first->m_useTps != 0 && first->m_tpsChannel != nullptr,
             lang::Text("TPS", "MSG_TABLE", "MSG_TPS"), first->m_tpsByRpm.get()},
            {first->m_useGear != 0 && first->m_gearChannel != nullptr,
             lang::Text("Gears", "MSG_TABLE", "MSG_Gears"), first->m_gearByRpm.get()},
        };
        sheet.GetCell(2, 0).SetText(CarbRpmHeading());
        int column = 1;
        for (const SUsed& u : used) {
            // The data loop repeats this same test, which keeps each number under its heading.
            // With just lambda and TPS in use, lambda takes column 1 and TPS column 2, without
            // gaps.
            if (u.used && u.byRpm != nullptr) {
                sheet.GetCell(2, column++).SetText(u.heading);
            }
        }
        const double low = first->m_rpmRange.minimum;
        const double span = static_cast<double>(first->m_rpmRange.maximum) - low;
        for (int j = 0; j < CCalcoliCarburazione::kBins; ++j) {
            const int row = kCarbFirstDataRow + j;
            // The lower edge of bin j: with a range of 0 to 10000 and, say, 50 bins, bin 4 would
            // read 800 and stand in row 3 + 4 = 7.
            sheet.GetCell(row, 0).SetNumber(low + span * j / CCalcoliCarburazione::kBins);
            // Column 0 holds the rpm, so the quantities start again at 1 in each row.
            column = 1;
            for (const SUsed& u : used) {
                if (u.used && u.byRpm != nullptr) {
                    sheet.GetCell(row, column++).SetNumber(u.byRpm->GetRowMax(j));
                }
            }
        }
    }
    return sheet.SaveToFile(path.c_str());
}

void CViewCarburazione::OnExportData() {
    const std::string path = AskWorksheetPath();
    // An empty path means there is nothing to export or the user cancelled, so it ends as quietly
    // as a successful write; only a failed write brings up the message.
    if (path.empty() || WriteData(path)) {
        return;
    }
    const std::string text = vehicleui::FillText(
        lang::Text("Error writing file %s", "MSG_TABLE", "MSGAPP_ERROR_WRITING"), path);
    (void)platform::UiServices().ShowMessage(this, text, "", platform::MessageIcon::Stop,
                                             platform::MessageButtons::Ok);
}

// --- Printing and reopening ----------------------------------------------------------------------

void CViewCarburazione::PrintBody(CDC& dc, const CRect& body) {
    // Only the plot's panes are printed; the table is left out.
    m_plot->PrintPanes(dc, body);
}

void CViewCarburazione::ReopenWindow() {
    ReopenWindowOfKind(cmd::kCarburationAnalysis, WindowKind::Carburation);
}

// --- Hints ---------------------------------------------------------------------------------------

void CViewCarburazione::OnInitialUpdate() {
    CViewBase::OnInitialUpdate();
    // The first computation is made here, after the base class has set up the view, so that the
    // plot has data without waiting for a hint.
    Recompute(kRecomputeAll);
}
