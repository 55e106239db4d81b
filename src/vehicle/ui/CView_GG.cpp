// The G-G view: creation, layout, hints, activation, the settings pages and one G-G
// calculation per shown segment.

#include "vehicle/ui/CView_GG.h"

#include "app/core/CommandIds.h"
#include "charts/ui/IViewMainFrame.h"
#include "controls/CXTabCtrl.h"
#include "data/CTLX.h"
#include "data/CTLXMisura.h"
#include "data/CTLXTratto.h"
#include "data/CTLXTrattoList.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/ui/CCreateContext.h"
#include "platform/ui/WindowEnvironment.h"
#include "profile/IFinestra.h"
#include "profile/ILayout.h"
#include "profile/IMisura.h"
#include "profile/IProfile.h"
#include "profile/ISalvaDatiGG.h"
#include "settings/ui/CDlg_SetGG_Gen.h"
#include "settings/ui/CDlg_SetGG_TLX.h"
#include "settings/ui/ITestPagesHost.h"
#include "vehicle/CCalcoliGG.h"
#include "vehicle/ui/CWnd_GG.h"
#include "vehicle/ui/VehicleWindowParts.h"

#include <QPushButton>

#include <algorithm>

namespace {

// Turns the segments the view shows into G-G calculations and hands them to one child plot window
// to draw. Recompute rebuilds the whole list: it takes the segments of the selected tab's test, or
// those of the document when no tab gives a test, lets PrepareRecord fill each calculation from
// the settings page kept in that test's record, and passes raw pointers to the window. The view
// owns the calculations and the window only borrows them, so the window has to be emptied before
// the list is cleared or destroyed.
QWidget* CreateGGView(QWidget* frame, CCreateContext* context) {
    auto* view = new CView_GG(CViewBase::ProfileOf(context));
    if (!view->Create(frame, AFX_IDW_PANE_FIRST, context)) {
        delete view;
        return nullptr;
    }
    return view;
}

const CRuntimeClass kGGRuntimeClass{CView_GG::kClassName, &CreateGGView};

using GGChannel = CDlg_SetGG_TLX::Channel;

} // namespace

CView_GG::CProve::~CProve() = default;

CView_GG::CView_GG(IProfile* profile, QWidget* parent)
    : CVehicleView(false, profile, parent), m_ggWindow(new CWnd_GG(this)) {}

// The members, m_calculations among them, are destroyed before the QWidget base deletes its child
// windows, so the window would otherwise still hold pointers to freed calculations for a while.
CView_GG::~CView_GG() {
    // The window drops its borrowed calculations before they go.
    m_ggWindow->SetData(nullptr, nullptr, {});
}

const CRuntimeClass* CView_GG::RuntimeClass() {
    return &kGGRuntimeClass;
}

CVehiclePlotWindow* CView_GG::PlotWindow() const {
    return m_ggWindow;
}

// --- Creation and layout -------------------------------------------------------------------------

int CView_GG::OnCreate(CCreateContext* context) {
    if (CViewBase::OnCreate(context) == -1) {
        return -1;
    }
    PlaceChild(m_ggWindow, kWindowId);
    RefreshSettingsObjects();
    return 0;
}

// m_settings is fetched from the layout window, so the window has to be refreshed first. Without a
// layout window it becomes null, and the pages and the plot window are handed that null.
void CView_GG::RefreshSettingsObjects() {
    RefreshLayoutWindow();
    m_settings = m_window != nullptr ? m_window->GetSettingsGG() : nullptr;
}

void CView_GG::LayoutChildren() {
    m_ggWindow->SetDocument(GetViewDocument());
    CRect client = LayoutTabStrip();
    // A client area smaller than the tab strip needs could give a negative width or height, which
    // is clamped to 0.
    m_ggWindow->setGeometry(client.left, client.top, std::max(0, client.Width()),
                            std::max(0, client.Height()));
    m_ggWindow->show();
}

// --- Pages ---------------------------------------------------------------------------------------

std::unique_ptr<CViewBase::SProve> CView_GG::CreateTestRecord(CTLX* test) {
    // The page takes the profile by reference, so no record can be made without one.
    if (test == nullptr || m_profile == nullptr) {
        return nullptr;
    }
    RefreshSettingsObjects();
    auto record = std::make_unique<CProve>();
    record->page = std::make_unique<CDlg_SetGG_TLX>(
        *m_profile, m_window, m_settings,
        lang::Text("GG Diagram settings", "IDD_SET_GG_TLX", "IDD_SET_GG_TLX"), *this);
    std::string path;
    record->page->SetTest(test, MakeSettingsPath(path, kSettingsKey, test->GetFullPath()));
    return record;
}

void CView_GG::CreateGeneralSettings() {
    // The general page is made once and then kept; a repeated call leaves the existing page and
    // its state alone.
    if (m_general != nullptr || m_profile == nullptr) {
        return;
    }
    RefreshSettingsObjects();
    m_general = std::make_unique<CDlg_SetGG_Gen>(
        *m_profile, m_settings,
        lang::Text("G-G Diagram View Settings", "IDD_SET_GG_GEN", "IDD_SET_GG_GEN"));
}

void CView_GG::AddTestPages(const std::vector<ITestPagesHost*>& hosts) {
    // Null hosts are skipped, and a host whose test has no G-G page gets none.
    for (ITestPagesHost* host : hosts) {
        if (host == nullptr) {
            continue;
        }
        if (CDlg_SetGG_TLX* page = GetTestPage(host->GetTest())) {
            host->AddPage(page);
        }
    }
}

void CView_GG::AddGeneralPages(std::vector<CDialogBasePreferences*>& pages) {
    if (m_general != nullptr) {
        pages.push_back(m_general.get());
    }
}

// The cast covers two cases at once: no record for the test, and a record that is not this view's
// CProve. Both give null, which callers take as "no page".
CDlg_SetGG_TLX* CView_GG::GetTestPage(const CTLX* test) const {
    auto* record = dynamic_cast<CProve*>(GetTestRecord(test));
    return record != nullptr ? record->page.get() : nullptr;
}

void CView_GG::ApplySettingsToTest(int /*code*/, SProve& /*record*/) {}

// --- Computation ---------------------------------------------------------------------------------

void CView_GG::Recompute(int /*what*/) {
    // Counted on entry, so a run without a document counts too.
    ++m_recomputes;
    RefreshSettingsObjects();
    // The window lets go of the old calculations first: their segments may be gone.
    m_ggWindow->SetData(nullptr, nullptr, {});
    m_calculations.clear();
    IAnalysisViewDocument* document = GetViewDocument();
    if (document != nullptr) {
        // With a test on the selected tab only its segments are computed, all with that one page.
        // Otherwise every document segment is computed with the page of its own test.
        if (CTLX* test = GetSelectedTabTest()) {
            int count = 0;
            std::uint32_t span = 0;
            CTLXTrattoList* segments = nullptr;
            GetMaxSegmentSpan(*test, count, span, segments);
            CDlg_SetGG_TLX* page = GetTestPage(test);
            for (int i = 0; segments != nullptr && i < count; ++i) {
                // The calculation is added before the page and segment are checked, so entry i
                // always stands for segment i. One that cannot be prepared stays in the list as
                // constructed instead of shifting those after it.
                m_calculations.push_back(std::make_unique<CCalcoliGG>());
                CTLXTratto* segment = segments->GetAt(i);
                if (page != nullptr && segment != nullptr) {
                    PrepareRecord(*m_calculations.back(), *page, *segment);
                }
            }
        } else {
            for (int i = 0; i < document->GetSegmentCount(); ++i) {
                m_calculations.push_back(std::make_unique<CCalcoliGG>());
                CTLXTratto* segment = document->GetSegment(i);
                CDlg_SetGG_TLX* page =
                    segment != nullptr ? GetTestPage(&segment->GetTest()) : nullptr;
                // A page is looked up only for a non-null segment, so this test also covers the
                // dereference of segment.
                if (page != nullptr) {
                    PrepareRecord(*m_calculations.back(), *page, *segment);
                }
            }
        }
    }
    std::vector<CCalcoliGG*> pointers;
    for (const std::unique_ptr<CCalcoliGG>& c : m_calculations) {
        pointers.push_back(c.get());
    }
    (void)m_ggWindow->SetData(m_currentLayout, m_settings, pointers);
}

// Each of the four slots needs a measure chosen on the page, a channel of that name in the test
// and that channel in the segment. A slot missing one of them keeps its null pointer and its
// untouched range; with only the GPS longitudinal channel found, channels[0] is set and 1 to 3
// stay null.
void CView_GG::PrepareRecord(CCalcoliGG& calculation, CDlg_SetGG_TLX& page, CTLXTratto& segment) {
    // Runs before the choices are read below, so the loop sees them as resolved.
    page.ResolveChannels();
    calculation.m_useGps = page.GetUseGps() ? 1 : 0;
    calculation.m_useInertial = page.GetUseInertial() ? 1 : 0;
    CTLX& test = segment.GetTest();
    // Pairs a page channel with the member that receives its scale, so one loop can fill four
    // differently named ranges.
    struct SSlot {
        GGChannel channel;
        vehicle::SValueRange CCalcoliGG::*range;
    };
    const SSlot channelRows[] = {
        {GGChannel::GpsLongitudinal, &CCalcoliGG::m_gpsLongitudinalRange},
        {GGChannel::GpsLateral, &CCalcoliGG::m_gpsLateralRange},
        {GGChannel::InertialLongitudinal, &CCalcoliGG::m_inertialLongitudinalRange},
        {GGChannel::InertialLateral, &CCalcoliGG::m_inertialLateralRange},
    };
    CTLXMisura* channels[4] = {};
    for (std::size_t k = 0; k < std::size(channelRows); ++k) {
        IMisura* measure = page.GetChoice(channelRows[k].channel).measure;
        if (measure == nullptr) {
            continue;
        }
        // The measure comes from the settings and the channel from the test, so the name is their
        // only link. A negative index means the test has no such channel.
        const int index = test.FindChannelByName(measure->GetName());
        CTLXMisura* channel = index >= 0 ? segment.GetMisura(index) : nullptr;
        if (channel == nullptr) {
            continue;
        }
        channels[k] = channel;
        // The limits are asked for in the channel's own unit, so that the scale matches the values
        // it is applied to.
        const std::string& unit = channel->GetUnitText();
        calculation.*
            channelRows[k].range = {measure->GetMinValue(unit), measure->GetMaxValue(unit)};
    }
    // The arguments run opposite to channelRows: inertial lateral (3), inertial longitudinal (2),
    // GPS lateral (1), GPS longitudinal (0). Reordering the table without changing this call would
    // swap the axes or the sources.
    calculation.Compute(channels[3], channels[2], channels[1], channels[0], &segment);
    if (!calculation.HasSeries()) {
        // A calculation the preconditions refused draws nothing and reads no segment.
        calculation.m_segment = nullptr;
    }
}

// Only the page choices change here. The calculations keep the old channels until the next
// Recompute.
void CView_GG::RemapChannel(IMisura* oldMeasure, IMisura* newMeasure) {
    if (oldMeasure == nullptr || newMeasure == nullptr) {
        return;
    }
    const IAnalysisViewDocument* document = GetViewDocument();
    for (int t = 0; document != nullptr && t < document->GetTestCount(); ++t) {
        CTLX* test = document->GetTest(t);
        CDlg_SetGG_TLX* page = GetTestPage(test);
        if (page == nullptr || test->FindChannelByName(newMeasure->GetName()) < 0) {
            continue;
        }
        for (const GGChannel channel :
             {GGChannel::GpsLongitudinal, GGChannel::GpsLateral, GGChannel::InertialLongitudinal,
              GGChannel::InertialLateral}) {
            // Measures are compared by pointer, not by name, so a different object with the same
            // name is left alone.
            if (page->GetChoice(channel).measure == oldMeasure) {
                page->Choice(channel).measure = newMeasure;
            }
        }
    }
}

// --- Printing and reopening ----------------------------------------------------------------------

void CView_GG::PrintBody(CDC& dc, const CRect& body) {
    m_ggWindow->PrintBody(dc, body);
}

void CView_GG::ReopenWindow() {
    ReopenWindowOfKind(cmd::kGGAcceleration, WindowKind::GGAcceleration);
}

// --- Hints ---------------------------------------------------------------------------------------

void CView_GG::OnInitialUpdate() {
    CViewBase::OnInitialUpdate();
    Recompute(kRecomputeAll);
}
