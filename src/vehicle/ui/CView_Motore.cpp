// The engine view: creation, layout, the hints, activation, the mouse, the settings pages and
// the computation of one engine record per shown segment.

#include "vehicle/ui/CView_Motore.h"

#include "app/core/CommandIds.h"
#include "app/core/ISettingsDocument.h"
#include "channels/CUnitPreferences.h"
#include "channels/CVehicleTypeSetting.h"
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
#include "platform/ui/MousePoint.h"
#include "platform/ui/WindowEnvironment.h"
#include "profile/IFinestra.h"
#include "profile/ILayout.h"
#include "profile/IMisura.h"
#include "profile/IProfile.h"
#include "profile/ISalvaDatiMotore.h"
#include "settings/ui/CDlg_SetMotore_Gen.h"
#include "settings/ui/CDlg_SetMotore_TLX.h"
#include "settings/ui/ITestPagesHost.h"
#include "vehicle/CCalcoliMotore.h"
#include "vehicle/ui/CWnd_Motore.h"
#include "vehicle/ui/VehicleWindowParts.h"

#include <QMouseEvent>
#include <QPushButton>

#include <algorithm>

namespace {

// A view whose creation fails is deleted here and null is returned, so the caller never receives a
// half-made view.
QWidget* CreateEngineView(QWidget* frame, CCreateContext* context) {
    auto* view = new CView_Motore(CViewBase::ProfileOf(context));
    if (!view->Create(frame, AFX_IDW_PANE_FIRST, context)) {
        delete view;
        return nullptr;
    }
    return view;
}

// Joins the class name to the function that makes the view. RuntimeClass hands out its address, so
// it must exist as long as the program runs.
const CRuntimeClass kEngineRuntimeClass{CView_Motore::kClassName, &CreateEngineView};

using EngineChannel = CDlg_SetMotore_TLX::Channel;
using EngineNumber = CDlg_SetMotore_TLX::Number;
using EngineFlag = CDlg_SetMotore_TLX::Flag;
using EngineShown = CDlg_SetMotore_Gen::Shown;

} // namespace

// Defined here, where the page's class is fully known, because destroying the owned page needs the
// complete type.
CView_Motore::CProve::~CProve() = default;

// The plot and the table exist from construction on, so the other methods use them without a null
// test; OnCreate only puts them in place.
CView_Motore::CView_Motore(IProfile* profile, QWidget* parent)
    : CVehicleView(true, profile, parent), m_plot(new CWnd_Motore(this)),
      m_table(new CXListCtrl_RClick(false, this)) {
    // The command and its update handler go together: CanExport decides whether the entry is
    // enabled.
    AddCommand(cmd::kExportToExcel, [this] { OnExportPowerCurve(); });
    AddUpdate(cmd::kExportToExcel, [this](platform::CCmdUI& ui) { ui.Enable(CanExport()); });
}

// m_records is destroyed only after this body has ended, so the plot still has valid records when
// it lets go of them here.
CView_Motore::~CView_Motore() {
    // The window drops its borrowed records before they go.
    m_plot->SetData(nullptr, nullptr, {}, false, false, false, nullptr);
}

const CRuntimeClass* CView_Motore::RuntimeClass() {
    return &kEngineRuntimeClass;
}

CVehiclePlotWindow* CView_Motore::PlotWindow() const {
    return m_plot;
}

// --- Creation and layout -------------------------------------------------------------------------

int CView_Motore::OnCreate(CCreateContext* context) {
    // The base must succeed first; on -1 the creation stops before any child is placed.
    if (CViewBase::OnCreate(context) == -1) {
        return -1;
    }
    PlaceChild(m_plot, kPlotId);
    PlaceChild(m_table, kTableId);
    RefreshSettingsObjects();
    return 0;
}

// m_settings is taken from m_window, so the window has to be refreshed first; without a window the
// settings are null. The methods that build pages or records call this before using either
// pointer, so that they do not work on those of an earlier layout.
void CView_Motore::RefreshSettingsObjects() {
    RefreshLayoutWindow();
    m_settings = m_window != nullptr ? m_window->GetSettingsMotore() : nullptr;
}

void CView_Motore::LayoutChildren() {
    ++m_layouts;
    m_plot->SetDocument(GetViewDocument());
    // The tab strip takes its share first; the plot and the table divide what is left.
    CRect client = LayoutTabStrip();
    // Until the general settings page exists, both the plot and the table are shown. After that
    // the table follows its own switch, and the plot stays as long as at least one of its three
    // curves is on.
    const bool table = m_general == nullptr || m_general->IsShown(EngineShown::Table);
    const bool plot = m_general == nullptr || m_general->IsShown(EngineShown::TimeBased) ||
                      m_general->IsShown(EngineShown::Power) ||
                      m_general->IsShown(EngineShown::Torque);
    // The plot gets five sevenths of the width: 700 pixels split into 500 and 200. Multiplying
    // before dividing keeps the integer result close. With the table hidden, the plot reaches the
    // right edge.
    const int split = table ? client.left + client.Width() * 5 / 7 : client.right;
    m_plot->setVisible(plot);
    if (plot) {
        // A very small window can leave a negative size, which is held at 0.
        m_plot->setGeometry(client.left, client.top, std::max(0, split - client.left),
                            std::max(0, client.Height()));
    }
    // With the plot hidden the table starts at the left edge and takes the whole width.
    const int tableLeft = plot ? split : client.left;
    m_table->setVisible(table);
    if (table) {
        m_table->setGeometry(tableLeft, client.top, std::max(0, client.right - tableLeft),
                             std::max(0, client.Height()));
    }
}

// --- Pages ---------------------------------------------------------------------------------------

std::unique_ptr<CViewBase::SProve> CView_Motore::CreateTestRecord(CTLX* test) {
    // Without a test or a profile no record is made, and GetTestPage will find no page for that
    // test.
    if (test == nullptr || m_profile == nullptr) {
        return nullptr;
    }
    // Must come before the page is built, as the page receives m_window and m_settings.
    RefreshSettingsObjects();
    auto record = std::make_unique<CProve>();
    record->page = std::make_unique<CDlg_SetMotore_TLX>(
        *m_profile, m_window, m_settings,
        lang::Text("Settings", "IDD_SET_MOTORE_GEN", "MSG_SETTINGS"), *this);
    std::string path;
    // The settings path is made from the test's full path, so each test has its own place for its
    // settings.
    record->page->SetTest(test, MakeSettingsPath(path, kSettingsKey, test->GetFullPath()));
    return record;
}

// Makes the page once; later calls return at once. Without a profile m_general stays null, which
// is why its users test it first.
void CView_Motore::CreateGeneralSettings() {
    if (m_general != nullptr || m_profile == nullptr) {
        return;
    }
    RefreshSettingsObjects();
    const ISettingsDocument* document = GetDocument();
    // A missing document is allowed here: the page then gets a null vehicle type setting.
    m_general = std::make_unique<CDlg_SetMotore_Gen>(
        *m_profile, m_settings,
        lang::Text("Engine Analysis Settings", "IDD_SET_MOTORE_GEN", "IDD_SET_MOTORE_GEN"),
        document != nullptr ? document->GetVehicleTypeSetting() : nullptr);
}

// Each host gets the page that belongs to its own test, and a host whose test has no page is
// passed over. The page stays owned by its record.
void CView_Motore::AddTestPages(const std::vector<ITestPagesHost*>& hosts) {
    for (ITestPagesHost* host : hosts) {
        if (host == nullptr) {
            continue;
        }
        if (CDlg_SetMotore_TLX* page = GetTestPage(host->GetTest())) {
            host->AddPage(page);
        }
    }
}

void CView_Motore::AddGeneralPages(std::vector<CDialogBasePreferences*>& pages) {
    if (m_general != nullptr) {
        // The list only borrows the pointer; m_general keeps the page.
        pages.push_back(m_general.get());
    }
}

CDlg_SetMotore_TLX* CView_Motore::GetTestPage(const CTLX* test) const {
    // The cast gives null both for a missing record and for one of another kind, so callers have a
    // single case to test.
    auto* record = dynamic_cast<CProve*>(GetTestRecord(test));
    return record != nullptr ? record->page.get() : nullptr;
}

// Nothing is copied into the record here, because PrepareRecord reads the page again at each
// recompute.
void CView_Motore::ApplySettingsToTest(int /*code*/, SProve& /*record*/) {}

// --- Computation ---------------------------------------------------------------------------------

std::vector<CCalcoliMotore*> CView_Motore::RecordPointers() const {
    std::vector<CCalcoliMotore*> pointers;
    pointers.reserve(m_records.size());
    for (const std::unique_ptr<CCalcoliMotore>& record : m_records) {
        pointers.push_back(record.get());
    }
    return pointers;
}

// The argument is ignored: every call rebuilds all records. The order matters: refresh the
// settings, detach the plot, free the old records, compute the new ones, then hand them to the
// plot and fill the table.
void CView_Motore::Recompute(int /*what*/) {
    ++m_recomputes;
    RefreshSettingsObjects();
    IAnalysisViewDocument* document = GetViewDocument();
    // The general page is made on the first recompute, before PrepareRecord reads the units and
    // scales from it.
    if (m_general == nullptr) {
        CreateGeneralSettings();
    }
    // The window lets go of the old records before they are freed: their segments may be gone.
    m_plot->SetData(nullptr, nullptr, {}, false, false, false, nullptr);
    m_records.clear();
    if (document != nullptr) {
        // With a test's tab selected only that test's segments are computed; otherwise the
        // segments of the whole document are.
        if (CTLX* test = GetSelectedTabTest()) {
            int count = 0;
            std::uint32_t span = 0;
            CTLXTrattoList* segments = nullptr;
            GetMaxSegmentSpan(*test, count, span, segments);
            CDlg_SetMotore_TLX* page = GetTestPage(test);
            for (int i = 0; segments != nullptr && i < count; ++i) {
                // A record is added even when the segment or its page is missing, so record i
                // always stands for segment i. Such a record is left as constructed.
                m_records.push_back(std::make_unique<CCalcoliMotore>());
                CTLXTratto* segment = segments->GetAt(i);
                if (page != nullptr && segment != nullptr) {
                    PrepareRecord(*m_records.back(), *page, *segment, span);
                }
            }
        } else {
            int count = 0;
            std::uint32_t span = 0;
            GetMaxSelectedSegmentSpan(count, span);
            for (int i = 0; i < document->GetSegmentCount(); ++i) {
                m_records.push_back(std::make_unique<CCalcoliMotore>());
                CTLXTratto* segment = document->GetSegment(i);
                // Segments of different tests can meet here, so each takes the settings page of
                // its own test. A page is found only for a segment that is not null, so testing
                // the page alone is enough below.
                CDlg_SetMotore_TLX* page =
                    segment != nullptr ? GetTestPage(&segment->GetTest()) : nullptr;
                if (page != nullptr) {
                    PrepareRecord(*m_records.back(), *page, *segment, span);
                }
            }
        }
    }
    // Without a general page all three curves are off.
    const bool timeBased = m_general != nullptr && m_general->IsShown(EngineShown::TimeBased);
    const bool power = m_general != nullptr && m_general->IsShown(EngineShown::Power);
    const bool torque = m_general != nullptr && m_general->IsShown(EngineShown::Torque);
    // Collected only now, when the list of records is complete.
    const std::vector<CCalcoliMotore*> pointers = RecordPointers();
    (void)m_plot->SetData(m_currentLayout, m_settings, pointers, timeBased, power, torque, this);
    FillTable();
}

// Fills one record from three sources, the general page, the test's page and the segment's
// channels, and then computes it. The caller passes the same longest span to every record of a
// recompute.
void CView_Motore::PrepareRecord(CCalcoliMotore& record, CDlg_SetMotore_TLX& page,
                                 CTLXTratto& segment, std::uint32_t longestSpanMs) {
    // Comes first, since the channel choices are read from the page further down.
    page.ResolveChannels();
    // Without the general page the record keeps the units, scales and drawing flags it was
    // constructed with.
    if (m_general != nullptr) {
        record.m_powerUnit = m_general->GetPowerUnit();
        record.m_torqueUnit = m_general->GetTorqueUnit();
        record.m_powerAxisMax = m_general->GetPowerFullScale();
        record.m_torqueAxisMax = m_general->GetTorqueFullScale();
        record.m_showPoints = m_general->GetPoints() ? 1 : 0;
        record.m_showLine = m_general->GetLine() ? 1 : 0;
    }
    // Both axes start at zero; only their upper ends can be set.
    record.m_powerAxisMin = 0.0F;
    record.m_torqueAxisMin = 0.0F;
    record.m_useSpeedChannel = page.GetFlag(EngineFlag::UseSpeed) ? 1 : 0;
    record.m_useAccelerationChannel = page.GetFlag(EngineFlag::UseAcceleration) ? 1 : 0;
    record.m_useThrottleChannel = page.GetFlag(EngineFlag::UseThrottle) ? 1 : 0;
    record.m_temperature = page.GetNumber(EngineNumber::CorrTemp);
    record.m_humidity = page.GetNumber(EngineNumber::CorrHumid);
    record.m_pressure = page.GetNumber(EngineNumber::CorrPress);
    record.m_altitude = page.GetNumber(EngineNumber::CorrAltit);
    record.m_ratioNumerator = page.GetNumber(EngineNumber::TrasmFr1);
    record.m_ratioDenominator = page.GetNumber(EngineNumber::TrasmFr2);
    record.m_wheelCircumference = page.GetNumber(EngineNumber::TrasmCirc);
    record.m_mass = page.GetNumber(EngineNumber::VehicleMass);
    record.m_cx = page.GetNumber(EngineNumber::VehicleCx);
    record.m_frontSurface = page.GetNumber(EngineNumber::VehicleFrontS);
    record.m_f0 = page.GetNumber(EngineNumber::TyreF0);
    record.m_f2 = page.GetNumber(EngineNumber::TyreF2);
    record.m_throttleThreshold = page.GetNumber(EngineNumber::ThrottleThreshold);
    const ISettingsDocument* document = GetDocument();
    const CUnitPreferences* units = document != nullptr ? document->GetUnitPreferences() : nullptr;
    // The factor turns a speed into metres per second. Without unit preferences km/h is assumed:
    // 90 / 3.6 is 25 m/s.
    record.m_speedUnitFactor = units != nullptr ? units->m_msPerSpeedUnit : 1.0F / 3.6F;

    CTLX& test = segment.GetTest();
    // Each row names a channel and, through pointers to members, the record's fields for it, so
    // one loop can fill all four channels.
    struct SChannelSlot {
        EngineChannel channel;
        CTLXMisura* CCalcoliMotore::*target;
        COLORREF CCalcoliMotore::*colour;
        vehicle::SValueRange CCalcoliMotore::*range;
    };
    // The order of the rows is fixed: the loop stores row k in channels[k], and Compute takes
    // these as engine speed, speed, acceleration and throttle.
    const SChannelSlot channelRows[] = {
        {EngineChannel::Rpm, &CCalcoliMotore::m_rpmChannel, &CCalcoliMotore::m_rpmColour,
         &CCalcoliMotore::m_rpmRange},
        {EngineChannel::Speed, &CCalcoliMotore::m_speedChannel, &CCalcoliMotore::m_speedColour,
         &CCalcoliMotore::m_speedRange},
        {EngineChannel::Acceleration, &CCalcoliMotore::m_accelerationChannel,
         &CCalcoliMotore::m_accelerationColour, &CCalcoliMotore::m_accelerationRange},
        {EngineChannel::Throttle, &CCalcoliMotore::m_throttleChannel,
         &CCalcoliMotore::m_throttleColour, &CCalcoliMotore::m_throttleRange},
    };
    // Starts as nulls, so a channel that is not chosen or not found reaches Compute as a null
    // pointer.
    CTLXMisura* channels[4] = {};
    for (std::size_t k = 0; k < std::size(channelRows); ++k) {
        IMisura* measure = page.GetChoice(channelRows[k].channel).measure;
        if (measure == nullptr) {
            continue;
        }
        // The measure belongs to the profile and the channel to the test, so the two are matched
        // by name. A test that did not record the channel gives a negative index, and the row is
        // skipped.
        const int index = test.FindChannelByName(measure->GetName());
        if (index < 0) {
            continue;
        }
        CTLXMisura* channel = segment.GetMisura(index);
        if (channel == nullptr) {
            continue;
        }
        channels[k] = channel;
        record.*channelRows[k].target = channel;
        // The colour depends on the segment, which lets the same channel be told apart between
        // laps.
        record.*channelRows[k].colour = measure->GetColour(segment.GetId());
        const std::string& unit = channel->GetUnitText();
        // The limits are asked for in the unit of the channel's own data, so that they fit its
        // values.
        record.*channelRows[k].range = {measure->GetMinValue(unit), measure->GetMaxValue(unit)};
    }
    // Power and torque are computed and have no measure to give a colour, so they take the
    // segment's. Without a layout this is 0, which is black.
    const COLORREF lap =
        m_currentLayout != nullptr ? m_currentLayout->GetTrattoColour(segment.GetId()) : 0;
    record.m_powerColour = lap;
    record.m_torqueColour = lap;
    // Called last, once the settings and channels above are in the record.
    record.Compute(channels[0], channels[1], channels[2], channels[3], &segment, longestSpanMs);
    if (!record.HasSeries()) {
        // A record the calculation refused keeps no channel: nothing of it is drawn or read.
        record.m_segment = nullptr;
    }
}

// Changes only the choices on the pages; the records keep their old channels until the next
// Recompute.
void CView_Motore::RemapChannel(IMisura* oldMeasure, IMisura* newMeasure) {
    if (oldMeasure == nullptr || newMeasure == nullptr) {
        return;
    }
    const IAnalysisViewDocument* document = GetViewDocument();
    for (int t = 0; document != nullptr && t < document->GetTestCount(); ++t) {
        CTLX* test = document->GetTest(t);
        CDlg_SetMotore_TLX* page = GetTestPage(test);
        // A test that lacks the new channel keeps the old choice. The page is tested first, so the
        // test is used only when a page was found for it.
        if (page == nullptr || test->FindChannelByName(newMeasure->GetName()) < 0) {
            continue;
        }
        for (const EngineChannel channel : {EngineChannel::Rpm, EngineChannel::Speed,
                                            EngineChannel::Acceleration, EngineChannel::Throttle}) {
            // The same measure may serve several of the four channels, so the loop goes on after a
            // match and replaces each one.
            if (page->GetChoice(channel).measure == oldMeasure) {
                page->Choice(channel).measure = newMeasure;
            }
        }
    }
}

// --- Printing and reopening ----------------------------------------------------------------------

void CView_Motore::PrintBody(CDC& dc, const CRect& body) {
    // Only the plot goes on paper; the table is not printed.
    m_plot->PrintBody(dc, body);
}

void CView_Motore::ReopenWindow() {
    ReopenWindowOfKind(cmd::kEngineRpmAnalysis, WindowKind::EngineAnalysis);
}

// --- Hints ---------------------------------------------------------------------------------------

void CView_Motore::OnInitialUpdate() {
    // The base is initialised first, and then the first recompute creates the general page and
    // fills the plot and the table.
    CViewBase::OnInitialUpdate();
    Recompute(kRecomputeAll);
}

// --- Mouse ---------------------------------------------------------------------------------------

void CView_Motore::mousePressEvent(QMouseEvent* event) {
    // A hidden widget keeps its last geometry, so visibility is tested too; otherwise a click on
    // the plot could count as one on the table. Both the position and the geometry are in the
    // view's coordinates.
    if (event->button() == Qt::RightButton && m_table->isVisible() &&
        m_table->geometry().contains(event->position().toPoint())) {
        OnSettings();
    }
    // Accepted for every button, so the press does not travel on to the parent widget.
    event->accept();
}
