// The car suspension view: creation, pages and records, the recompute that fills the
// calculators and hands them to the windows, layout, printing, hints and the method tabs.

#include "vehicle/ui/CView_SospensioniAuto.h"

#include "app/core/CommandIds.h"
#include "app/core/IAnalysisViewDocument.h"
#include "app/core/ISettingsDocument.h"
#include "channels/CFFT.h"
#include "channels/CIstogramma.h"
#include "charts/ui/IViewMainFrame.h"
#include "controls/CXTabCtrl.h"
#include "data/CTLX.h"
#include "data/CTLXMisura.h"
#include "data/CTLXTratto.h"
#include "data/CTLXTrattoList.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/WindowMessages.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/ui/CCreateContext.h"
#include "platform/ui/CTabCtrl.h"
#include "platform/ui/WindowEnvironment.h"
#include "profile/IFinestra.h"
#include "profile/IMisura.h"
#include "profile/IProfile.h"
#include "profile/ISalvaDatiSospensioni.h"
#include "settings/ui/CDlg_SetSospensioni_GenHistogram.h"
#include "settings/ui/CDlg_SetSospensioni_GenMethod.h"
#include "settings/ui/CDlg_SetSospensioni_GenVeicolo.h"
#include "settings/ui/CDlg_SetSospensioni_Gen_Basic.h"
#include "settings/ui/CDlg_SetSospensioni_TLXChannel.h"
#include "settings/ui/CDlg_SetSospensioni_TLXChannel_Basic.h"
#include "settings/ui/ITestPagesHost.h"
#include "vehicle/CCalcoliSospensioni.h"
#include "vehicle/ui/CWnd_Sospensioni.h"

#include <QImage>

#include <algorithm>

namespace {

// Drives one window per wheel from calculators that this view owns. Outside Basic mode there are
// three general pages and one page per wheel for each test; in Basic mode there is one general
// page and one page per test. Recompute makes a calculator for each wheel and shown segment, fills
// it from those pages, widens the common scales and lets HandOut give the windows pointers into
// the array. GiveEmptyData must clear these pointers before the array is freed. LayoutChildren
// places the windows by the same overlay mode. A bike takes the same path with two wheels, told
// apart through IsBike.
QWidget* CreateCarSuspensionView(QWidget* frame, CCreateContext* context) {
    auto* view = new CView_SospensioniAuto(CViewBase::ProfileOf(context));
    if (!view->Create(frame, AFX_IDW_PANE_FIRST, context)) {
        delete view;
        return nullptr;
    }
    return view;
}

const CRuntimeClass kRuntimeClass{CView_SospensioniAuto::kClassName, &CreateCarSuspensionView};

// One wheel's settings page: the wheel, the language key and English text of its title, and the
// part of the settings path that sets it apart from the other wheels.
struct SWheelPage {
    SuspensionWheel wheel;
    const char* key;
    const char* text;
    const char* file;
};
// The position in this table is the page's slot in the test record. ConfigureSegment finds the
// page of wheel 2 to 5 at slot wheel - 2, so reordering the rows would give a wheel another
// wheel's settings.
constexpr SWheelPage kCarPages[] = {
    {SuspensionWheel::FrontLeft, "MSG_FL", "Front Left", "FL"},
    {SuspensionWheel::FrontRight, "MSG_FR", "Front Right", "FR"},
    {SuspensionWheel::RearLeft, "MSG_RL", "Rear Left", "RL"},
    {SuspensionWheel::RearRight, "MSG_RR", "Rear Right", "RR"},
};
// Here the slot equals the wheel number: the fork is 0 and the shock is 1.
constexpr SWheelPage kBikePages[] = {
    {SuspensionWheel::Fork, "MSG_FORK", "Fork", "Fork"},
    {SuspensionWheel::Shock, "MSG_SHOCK", "Shock", "Shock"},
};

// Copies the stored default histogram settings into the values from which Basic mode builds its
// histogram page. Fields not assigned here keep the initial values of the structure.
SSuspensionHistogramValues BasicHistogramValues(ISalvaDatiSospensioni& settings) {
    ISalvaDatiSospensioni::SDefaultHistogramValues d;
    settings.GetDefaultHistogramValues(d);
    SSuspensionHistogramValues v;
    v.negposTogether = d.m_negposTogether;
    v.smoothHisto = d.m_smoothHisto;
    v.showNormal = d.m_showNormal;
    v.barchart = d.m_barchart;
    v.showAverage = d.m_showAverage;
    v.checkColorize = d.m_checkColorize;
    v.groupPercentage = d.m_checkShowHistoGroupPercentage;
    v.colLow = d.m_colLow;
    v.colNormal = d.m_colNormal;
    v.colHigh = d.m_colHigh;
    return v;
}

// Grows the scales that all windows share, so that their axes can be compared. A calculator
// without series counts as 0, and its spectrum pointers are not read. Spectra of -20 to 5 and -35
// to 2 together widen the scale to at least -35 to 5.
void Widen(CView_SospensioniAuto::SCommonScales& scales, const CCalcoliSospensioni& c,
           bool computed) {
    const float histogram = computed ? c.GetHistogram().GetMaxPercent() : 0.0F;
    const float low = computed ? *c.GetSpectrum().GetMinPower() : 0.0F;
    const float high = computed ? *c.GetSpectrum().GetMaxPower() : 0.0F;
    scales.histogramMaximum = std::max(scales.histogramMaximum, histogram);
    scales.spectrumMinimum = std::min(scales.spectrumMinimum, low);
    scales.spectrumMaximum = std::max(scales.spectrumMaximum, high);
}

} // namespace

CView_SospensioniAuto::CProve::~CProve() = default;

CView_SospensioniAuto::CView_SospensioniAuto(IProfile* profile, QWidget* parent)
    : CView_SospensioniAuto(profile, 4, parent) {}

// The wheel count fixes how many windows exist, and the later loops over windows and wheel pages
// run up to it. The windows take consecutive control numbers from kFirstWindowId.
CView_SospensioniAuto::CView_SospensioniAuto(IProfile* profile, int wheels, QWidget* parent)
    : CViewBase(true, true, profile, parent), m_wheels(wheels) {
    for (int i = 0; i < m_wheels; ++i) {
        m_windows[static_cast<std::size_t>(i)] =
            new CWnd_Sospensioni(true, true, true, true, true, true, this);
        SetDlgCtrlID(m_windows[static_cast<std::size_t>(i)], kFirstWindowId + i);
    }
    // The method tabs are made here but get their window in OnCreate and their two items in
    // LayoutChildren, which shows them only in Basic mode.
    m_modeTabs =
        new CXTabCtrl(false, platform::WindowEnvironment().GetDisplayDpi(), m_charSet, this);
    m_modeTabs->hide();
}

CView_SospensioniAuto::~CView_SospensioniAuto() {
    // The windows point at the calculators and pages: they go first.
    for (CWnd_Sospensioni*& window : m_windows) {
        // Deleting a child widget takes it out of its Qt parent's list, so the base destructor
        // will not delete it a second time.
        delete window;
        window = nullptr;
    }
    m_records.clear();
}

const CRuntimeClass* CView_SospensioniAuto::RuntimeClass() {
    return &kRuntimeClass;
}

// An index outside the wheel count gives null instead of reading past the windows in use.
CWnd_Sospensioni* CView_SospensioniAuto::GetWindow(int i) const {
    return i >= 0 && i < m_wheels ? m_windows[static_cast<std::size_t>(i)] : nullptr;
}

// --- Creation ------------------------------------------------------------------------------------

int CView_SospensioniAuto::OnCreate(CCreateContext* context) {
    // As in MFC, -1 gives up the creation. CreateCarSuspensionView deletes the view when Create
    // fails.
    if (CViewBase::OnCreate(context) == -1) {
        return -1;
    }
    for (int i = 0; i < m_wheels; ++i) {
        if (m_windows[static_cast<std::size_t>(i)] == nullptr) {
            return -1;
        }
        m_windows[static_cast<std::size_t>(i)]->show();
    }
    // Created with an empty rectangle and without WS_VISIBLE, because LayoutChildren decides its
    // place and whether it appears at all.
    if (!m_modeTabs->CreateWithDialogFont(WS_CHILD, CRect(0, 0, 0, 0), this,
                                          static_cast<UINT>(ModeTabsId()))) {
        return -1;
    }
    m_modeTabs->hide();
    return 0;
}

void CView_SospensioniAuto::OnSize(UINT type, int cx, int cy) {
    CViewBase::OnSize(type, cx, cy);
    // Read before the layout, which takes the selected method tab from the settings.
    ReadSettingsObject();
    LayoutChildren();
}

// Keeps the last known layout window when the frame has none to offer, but fetches the settings
// from it again on each call. Without any window m_settings becomes null, and the callers have to
// check for that.
void CView_SospensioniAuto::ReadSettingsObject() {
    const IAnalysisFrame* frame = GetAnalysisFrame();
    IFinestra* window = frame != nullptr ? frame->GetLayoutWindow() : nullptr;
    if (window != nullptr) {
        m_window = window;
    }
    m_settings = m_window != nullptr ? m_window->GetSettingsSospensioni() : nullptr;
}

void CView_SospensioniAuto::OnInitialUpdate() {
    // The settings come first because the general pages and the test records are built on them.
    // Recompute comes last, since it reads both kinds of page and shows empty windows without
    // them.
    ReadSettingsObject();
    CViewBase::OnInitialUpdate();
    // The general pages may exist by now; making them again would replace objects that others
    // already point at.
    if (m_method == nullptr) {
        CreateGeneralSettings();
    }
    SyncTestRecords();
    LayoutChildren();
    Recompute(kRecomputeAll);
}

// A view without a document counts as not Basic and so gets the full set of pages.
bool CView_SospensioniAuto::BasicMode() const {
    const ISettingsDocument* document = GetDocument();
    return document != nullptr && document->GetSuspensionViewMode() == ViewMode::Basic;
}

// --- Pages and records ---------------------------------------------------------------------------

std::unique_ptr<CViewBase::SProve> CView_SospensioniAuto::CreateTestRecord(CTLX* test) {
    // A record may be asked for before the settings were read, so they are fetched on demand. If
    // the test, the profile or the settings are still lacking, the result is null and the test
    // simply has no pages.
    if (m_settings == nullptr) {
        ReadSettingsObject();
    }
    if (test == nullptr || m_profile == nullptr || m_settings == nullptr) {
        return nullptr;
    }
    auto record = std::make_unique<CProve>();
    std::string path;
    // One page serves all wheels in Basic mode. A set basic pointer is also what marks the record
    // as Basic for AddTestPages and ConfigureSegment; its wheel pages stay null.
    if (BasicMode()) {
        const bool bike = IsBike();
        record->basic = std::make_unique<CDlg_SetSospensioni_TLXChannel_Basic>(
            *m_profile, m_window, *m_settings,
            bike ? SuspensionLayout::Bike : SuspensionLayout::Car,
            lang::Text(bike ? "Bike Suspension" : "Auto Suspension", "MSG_TABLE",
                       "MSG_SUSPENSION_GEN_BASIC"),
            *this);
        record->basic->SetTest(test, MakeSettingsPath(path, "BASIC", test->GetFullPath()));
        return record;
    }
    const SWheelPage* pages = IsBike() ? kBikePages : kCarPages;
    // The chosen table must have at least m_wheels rows: four for a car, two for a bike.
    for (int w = 0; w < m_wheels; ++w) {
        const SWheelPage& p = pages[w];
        auto page = std::make_unique<CDlg_SetSospensioni_TLXChannel>(
            *m_profile, m_window, *m_settings, p.wheel, lang::Text(p.text, "MSG_TABLE", p.key),
            *this);
        // The wheel's own part, such as "FL", goes into the path together with the test's path, so
        // that the wheels of one test keep separate settings.
        page->SetTest(test, MakeSettingsPath(path, p.file, test->GetFullPath()));
        record->pages[static_cast<std::size_t>(w)] = std::move(page);
    }
    return record;
}

// Builds the general pages for the current mode. Afterwards the set pointer tells the other
// methods which mode applies: m_vehicle outside Basic mode, m_basic within it. m_histogram and
// m_method exist in both, so Recompute can rely on them without asking for the mode. Without
// settings nothing is changed.
void CView_SospensioniAuto::CreateGeneralSettings() {
    if (m_settings == nullptr) {
        ReadSettingsObject();
    }
    if (m_settings == nullptr) {
        return;
    }
    // These two go first because they were given the histogram and method pages, which are
    // replaced below. The other order would leave them with references to destroyed pages.
    m_vehicle.reset();
    m_basic.reset();
    if (!BasicMode()) {
        m_histogram = std::make_unique<CDlg_SetSospensioni_GenHistogram>(
            *m_settings,
            lang::Text("Histogram", "IDD_SET_SOSPENSIONI_GEN_HISTOGRAM",
                       "IDD_SET_SOSPENSIONI_GEN_HISTOGRAM"),
            *this);
        m_method = std::make_unique<CDlg_SetSospensioni_GenMethod>(
            *m_settings,
            lang::Text("Analysis Method", "IDD_SET_SOSPENSIONI_GEN_METHOD",
                       "IDD_SET_SOSPENSIONI_GEN_METHOD"),
            *this);
        m_vehicle = std::make_unique<CDlg_SetSospensioni_GenVeicolo>(
            *m_settings, m_histogram.get(),
            lang::Text("Vehicle Displacement", "IDD_SET_SOSPENSIONI_GEN_VEICOLO",
                       "IDD_SET_SOSPENSIONI_GEN_VEICOLO"),
            *this);
        for (CDialogBasePreferences* page : std::initializer_list<CDialogBasePreferences*>{
                 m_vehicle.get(), m_method.get(), m_histogram.get()}) {
            (void)page->ReadSettings();
            page->LoadValues();
        }
        return;
    }
    // In Basic mode the histogram and method pages only carry values: they are built from the
    // stored defaults, and AddGeneralPages does not list them. The Basic page receives references
    // to both, so they must be made before it.
    m_histogram =
        std::make_unique<CDlg_SetSospensioni_GenHistogram>(BasicHistogramValues(*m_settings));
    ISalvaDatiSospensioni::SDefaultMethodValues methods;
    m_settings->GetDefaultMethodValues(methods);
    m_method = std::make_unique<CDlg_SetSospensioni_GenMethod>(
        methods.m_showForcesD, methods.m_showForcesS, methods.m_showForcesT);
    m_basic = std::make_unique<CDlg_SetSospensioni_Gen_Basic>(
        *m_settings, *m_histogram, *m_method,
        lang::Text("Analysis Options", "MSG_TABLE", "MSG_SOSP_GEN_BASIC_TAB_HEADER"), *this);
    // The tab strip chooses the method: the page's own radios stay hidden.
    m_basic->SetTypeDisplay(false);
    (void)m_basic->ReadSettings();
    m_basic->LoadValues();
    m_basic->StoreAnalysisMode();
}

// The list borrows the pages; the view keeps owning them. If no general page has been made yet,
// the list is left as it was.
void CView_SospensioniAuto::AddGeneralPages(std::vector<CDialogBasePreferences*>& pages) {
    if (m_vehicle != nullptr) {
        pages.push_back(m_vehicle.get());
        pages.push_back(m_method.get());
        pages.push_back(m_histogram.get());
    } else if (m_basic != nullptr) {
        pages.push_back(m_basic.get());
    }
}

void CView_SospensioniAuto::AddTestPages(const std::vector<ITestPagesHost*>& hosts) {
    for (ITestPagesHost* host : hosts) {
        // A null host, a test without a record and a record of another type all end as null here,
        // so the single check below skips them. The hosts borrow the pages from the record.
        auto* record =
            host != nullptr ? dynamic_cast<CProve*>(GetTestRecord(host->GetTest())) : nullptr;
        if (record == nullptr) {
            continue;
        }
        if (record->basic != nullptr) {
            host->AddPage(record->basic.get());
            continue;
        }
        for (int w = 0; w < m_wheels; ++w) {
            if (auto& page = record->pages[static_cast<std::size_t>(w)]) {
                host->AddPage(page.get());
            }
        }
    }
}

// Carries the damper or spring switch of the general method page over to the wheel pages of one
// test. Any other code changes nothing. In Basic mode m_vehicle is null, so the method returns at
// once.
void CView_SospensioniAuto::ApplySettingsToTest(int code, SProve& record) {
    auto* prove = dynamic_cast<CProve*>(&record);
    if (prove == nullptr || m_method == nullptr || m_vehicle == nullptr) {
        return;
    }
    for (auto& page : prove->pages) {
        if (page == nullptr) {
            continue;
        }
        if (code == static_cast<int>(SuspensionForceCode::Damper)) {
            page->EnableDamperForces(m_method->IsDamperForcesChecked());
        } else if (code == static_cast<int>(SuspensionForceCode::Spring)) {
            page->EnableSpringForces(m_method->IsSpringForcesChecked());
        }
    }
}

// --- Recompute -----------------------------------------------------------------------------------

int CView_SospensioniAuto::OverimposingMode() const {
    // The modes as HandOut applies them to a car: 0 puts all wheels in one window, 1 pairs the
    // front and the rear wheels, 2 pairs the left and the right side, and 3 gives each wheel its
    // own window. With no page to ask, the wheels stay separate.
    if (m_vehicle != nullptr) {
        return static_cast<int>(m_vehicle->GetValues().overimposing);
    }
    if (m_basic != nullptr) {
        return static_cast<int>(m_basic->GetValues().overimposing);
    }
    return 3;
}

// Only the vehicle page holds this choice, so Basic mode uses 0.
int CView_SospensioniAuto::Displacement() const {
    return m_vehicle != nullptr ? static_cast<int>(m_vehicle->GetValues().displacement) : 0;
}

// Gives the wheel of each calculator group. Wheels that share a window must be neighbours, because
// HandOut passes a window one unbroken range of groups. For mode 2 the order 2, 4, 3, 5 puts the
// left wheels in groups 0 and 1 and the right wheels in groups 2 and 3.
std::vector<int> CView_SospensioniAuto::GroupWheels(int mode) const {
    if (IsBike()) {
        return {0, 1};
    }
    return mode == 2 ? std::vector<int>{2, 4, 3, 5} : std::vector<int>{2, 3, 4, 5};
}

// Also called while no general page exists yet; the windows are then given null for the method and
// histogram pages too.
void CView_SospensioniAuto::GiveEmptyData() {
    // The old calculators may point at segments that are gone: nothing of them is kept.
    IAnalysisViewDocument* document = GetViewDocument();
    for (int i = 0; i < m_wheels; ++i) {
        (void)m_windows[static_cast<std::size_t>(i)]->SetData(
            m_method.get(), m_histogram.get(), 1, nullptr, nullptr, nullptr, nullptr, nullptr, 0,
            0.0F, 0.0F, 0.0F, this, nullptr, m_commonLayout, document, m_settings);
    }
    // Freed only after the loop has taken the pointers away from each window; otherwise a repaint
    // could read released memory.
    m_calculators.reset();
    m_calculatorCount = 0;
}

// Rebuilds all calculators whatever the argument says. If something it needs is lacking, the
// windows are emptied instead of keeping old curves.
void CView_SospensioniAuto::Recompute(int /*what*/) {
    IAnalysisViewDocument* document = GetViewDocument();
    if (m_settings == nullptr || m_records.empty() || document == nullptr || m_method == nullptr) {
        GiveEmptyData();
        return;
    }
    for (int i = 0; i < m_wheels; ++i) {
        m_windows[static_cast<std::size_t>(i)]->SetDocument(document);
    }
    const int mode = OverimposingMode();
    CTLX* selected = GetSelectedTabTest();
    std::vector<CTLXTratto*> segments;
    std::uint32_t longestMs = 0;
    int n = 0;
    // With a test chosen on the tab strip only the segments of that test count; otherwise the
    // segments come from the document and may belong to several tests. Either way longestMs is one
    // span for all calculators, so the wheels and segments are computed over the same length.
    if (selected != nullptr) {
        CTLXTrattoList* list = nullptr;
        GetMaxSegmentSpan(*selected, n, longestMs, list);
        for (int i = 0; list != nullptr && i < n; ++i) {
            segments.push_back(list->GetAtWrapped(i));
        }
    } else {
        GetMaxSelectedSegmentSpan(n, longestMs);
        for (int i = 0; i < n; ++i) {
            segments.push_back(document->GetSegment(i));
        }
    }
    // A chosen test without a record has no pages to configure from, so it is handled like a test
    // without segments.
    if (n == 0 || (selected != nullptr && GetTestRecord(selected) == nullptr)) {
        GiveEmptyData();
        return;
    }
    // The windows get the new array before anything draws.
    GiveEmptyData();
    // One block holds all groups, with the n segments of a wheel side by side. Four wheels and 3
    // segments make 12 calculators, and the third wheel owns elements 6 to 8.
    m_calculators = std::make_unique<CCalcoliSospensioni[]>(static_cast<std::size_t>(m_wheels * n));
    m_calculatorCount = m_wheels * n;
    SCommonScales scales;
    const std::vector<int> wheels = GroupWheels(mode);
    for (int i = 0; i < n; ++i) {
        CTLXTratto* segment = segments[static_cast<std::size_t>(i)];
        auto* record = segment != nullptr
                           ? dynamic_cast<CProve*>(GetTestRecord(&segment->GetTest()))
                           : nullptr;
        // A segment without a record keeps its untouched calculators. Leaving them in place keeps
        // the positions of the other segments right.
        if (record != nullptr) {
            ConfigureSegment(*record, *segment, i, n, wheels, scales, longestMs);
        }
    }
    // A bike has no pairs of wheels, so any mode except 0 means separate windows. This must be set
    // before HandOut, which chooses the windows by it.
    m_overimposing = IsBike() ? (mode == 0 ? 0 : 3) : mode;
    HandOut(n, scales, selected);
}

// Configures the calculators of one segment, one per wheel group. The kind of record, not the
// current view mode, decides which page the values come from.
void CView_SospensioniAuto::ConfigureSegment(CProve& record, CTLXTratto& segment, int i, int n,
                                             const std::vector<int>& wheels, SCommonScales& scales,
                                             std::uint32_t longestMs) {
    const bool advanced = record.basic == nullptr;
    // Both flags are stored separately for Basic mode. HandOut passes m_commonLayout on once all
    // segments are configured, and PlacementInput reads both at the next layout.
    m_commonLayout = advanced ? m_settings->GetShowCommonLayoutDisplay()
                              : m_settings->GetShowCommonLayoutDisplayBasic();
    m_separatedLines = advanced ? m_settings->GetShowAllGraphsOneXLine()
                                : m_settings->GetShowAllGraphsOneXLinebasic();
    for (std::size_t g = 0; g < wheels.size(); ++g) {
        // The place is g * n + i: with 3 segments, group 2 and segment 1 use element 7. HandOut
        // counts in the same way, so both must change together.
        CCalcoliSospensioni& c =
            m_calculators[g * static_cast<std::size_t>(n) + static_cast<std::size_t>(i)];
        const int wheel = wheels[g];
        if (advanced) {
            // The page of the wheel: car pages hold wheels 2 to 5, bike pages 0 and 1.
            const std::size_t slot = static_cast<std::size_t>(IsBike() ? wheel : wheel - 2);
            if (record.pages[slot] != nullptr) {
                (void)ConfigureFromChannelPage(c, *record.pages[slot], segment, scales, wheel,
                                               longestMs);
            }
        } else {
            (void)ConfigureFromBasicPage(c, *record.basic, segment, scales, wheel, longestMs);
        }
    }
}

// Gives each window in use its share of the calculators together with the scales of the whole set.
// Windows that receive nothing here keep the empty data from GiveEmptyData, which Recompute calls
// first.
void CView_SospensioniAuto::HandOut(int n, const SCommonScales& scales, CTLX* test) {
    IAnalysisViewDocument* document = GetViewDocument();
    const int lineWidth = m_settings->GetSpessoreLinea();
    CCalcoliSospensioni* c = m_calculators.get();
    const auto group = [&](int g) { return c + static_cast<std::ptrdiff_t>(g) * n; };
    // Passes the same calculators twice: as up to four group starts, null where unused, and as one
    // range with its length. Two groups of 3 segments make a range of 6. This works only while the
    // groups are neighbours.
    const auto give = [&](int window, int firstGroup, int groups) {
        CCalcoliSospensioni* g[4] = {};
        for (int k = 0; k < groups; ++k) {
            g[k] = group(firstGroup + k);
        }
        (void)m_windows[static_cast<std::size_t>(window)]->SetData(
            m_method.get(), m_histogram.get(), lineWidth, g[0], g[1], g[2], g[3], group(firstGroup),
            groups * n, scales.histogramMaximum, scales.spectrumMinimum, scales.spectrumMaximum,
            this, test, m_commonLayout, document, m_settings);
    };
    if (IsBike()) {
        if (m_overimposing == 0) {
            give(0, 0, 2);
        } else {
            give(0, 0, 1);
            give(1, 1, 1);
        }
        return;
    }
    // The front and rear pairs go to windows 0 and 2, the left and right pairs to windows 0 and 1.
    // The placement has to show these same windows.
    switch (m_overimposing) {
    case 0:
        give(0, 0, 4);
        break;
    case 1:
        give(0, 0, 2);
        give(2, 2, 2);
        break;
    case 2:
        give(0, 0, 2);
        give(1, 2, 2);
        break;
    // Mode 3 and any unknown value give each wheel its own window.
    default:
        for (int w = 0; w < 4; ++w) {
            give(w, w, 1);
        }
        break;
    }
}

// Fills the calculator from the wheel's page and computes it if the segment's test has the chosen
// channel. False means that there was no channel data to compute; true does not promise a curve,
// which is why the scales ask HasSeries.
bool CView_SospensioniAuto::ConfigureFromChannelPage(CCalcoliSospensioni& c,
                                                     const CDlg_SetSospensioni_TLXChannel& page,
                                                     CTLXTratto& segment, SCommonScales& scales,
                                                     int wheel, std::uint32_t longestMs) {
    const SSuspensionChannelValues& v = page.GetValues();
    c.m_positionRange = {v.positionBottom, v.positionTop};
    c.m_positiveTransition = v.posVelHilo;
    c.m_negativeTransition = v.negVelHilo;
    // Called after both transitions are set, in the Basic variant as well; keep this order.
    c.SetHistogramThresholds();
    // One end-of-scale value gives a range centred on zero: 200 becomes -200 to 200.
    c.m_velocityRange = {-v.velocityEos, v.velocityEos};
    c.m_damperForceRange = {v.dforceBottom, v.dforceTop};
    c.m_springForceRange = {v.sforceBottom, v.sforceTop};
    // The ends are added one by one: a damper range of -500 to 500 and a spring range of 0 to 1000
    // give -500 to 1500. Basic mode reads a stored total range instead.
    c.m_totalForceRange = {v.dforceBottom + v.sforceBottom, v.dforceTop + v.sforceTop};
    c.m_smoothHistogram = m_histogram != nullptr && m_histogram->GetValues().smoothHisto ? 1 : 0;
    c.m_wheelCurve = v.linkRatioW;
    c.m_suspensionCurve = v.linkRatioS;
    c.m_springCurve = v.springRatio;
    using Zone = CCalcoliSospensioni::Zone;
    c.m_damperCoefficients[static_cast<std::size_t>(Zone::HighPositive)] = {v.hipos1, v.hipos0};
    c.m_damperCoefficients[static_cast<std::size_t>(Zone::LowPositive)] = {v.lopos1, v.lopos0};
    c.m_damperCoefficients[static_cast<std::size_t>(Zone::LowNegative)] = {v.loneg1, v.loneg0};
    c.m_damperCoefficients[static_cast<std::size_t>(Zone::HighNegative)] = {v.hineg1, v.hineg0};
    c.m_reboundPositive = v.positiveIs == PositiveSpeed::Rebound ? 1 : 0;
    // m_method needs no check, because Recompute returns early without it.
    const SSuspensionMethodValues& m = m_method->GetValues();
    c.m_showDamperForces = m.showForcesD ? 1 : 0;
    c.m_showSpringForces = m.showForcesS ? 1 : 0;
    c.m_showTotalForces = m.showForcesT ? 1 : 0;
    IMisura* measure = v.channel.measure;
    // The channel is looked up by name in the segment's own test, since the page's measure says
    // nothing about its position there. No measure gives -1, so the check below covers both cases.
    const int channel =
        measure != nullptr ? segment.GetTest().FindChannelByName(measure->GetName()) : -1;
    if (channel < 0 || segment.GetMisura(channel) == nullptr) {
        // The parameters are set but nothing was computed, so the calculator enters the scales as
        // 0.
        Widen(scales, c, false);
        return false;
    }
    // The colour is asked for by segment, so that segments drawn over each other can differ.
    c.m_traceColour = static_cast<std::int32_t>(measure->GetColour(segment.GetId()));
    c.Compute(segment.GetMisura(channel), &segment, 1, wheel, longestMs, GetCurrentHint());
    // The calculation may end without series; its results then must not be read, and 0 is used for
    // the scales.
    Widen(scales, c, c.HasSeries());
    return true;
}

// The Basic counterpart of ConfigureFromChannelPage. Ranges, coefficients and curves come from the
// defaults in the settings; the test's page adds only the speed limits of the axle and the
// channel. The result has the same meaning.
bool CView_SospensioniAuto::ConfigureFromBasicPage(CCalcoliSospensioni& c,
                                                   const CDlg_SetSospensioni_TLXChannel_Basic& page,
                                                   CTLXTratto& segment, SCommonScales& scales,
                                                   int wheel, std::uint32_t longestMs) {
    ISalvaDatiSospensioni::SDefaultCalculatorValues d;
    m_settings->GetDefaultCalculatorValues(d);
    c.m_positionRange = {d.m_positionBottom, d.m_positionTop};
    c.m_damperForceRange = {d.m_dforceBottom, d.m_dforceTop};
    c.m_springForceRange = {d.m_sforceBottom, d.m_sforceTop};
    c.m_totalForceRange = {d.m_tforceBottom, d.m_tforceTop};
    using Zone = CCalcoliSospensioni::Zone;
    c.m_damperCoefficients[static_cast<std::size_t>(Zone::HighPositive)] = {d.m_hipos1, d.m_hipos0};
    c.m_damperCoefficients[static_cast<std::size_t>(Zone::LowPositive)] = {d.m_lopos1, d.m_lopos0};
    c.m_damperCoefficients[static_cast<std::size_t>(Zone::LowNegative)] = {d.m_loneg1, d.m_loneg0};
    c.m_damperCoefficients[static_cast<std::size_t>(Zone::HighNegative)] = {d.m_hineg1, d.m_hineg0};
    c.m_reboundPositive = d.m_positiveIs;
    c.m_smoothHistogram = d.m_smoothing;
    c.m_showDamperForces = d.m_methods.m_showForcesD ? 1 : 0;
    c.m_showSpringForces = d.m_methods.m_showForcesS ? 1 : 0;
    c.m_showTotalForces = d.m_methods.m_showForcesT ? 1 : 0;
    m_settings->GetDefaultCurves(c.m_wheelCurve, c.m_suspensionCurve, c.m_springCurve);
    c.m_rootRatio = {};
    c.m_slope = {};
    // Car front wheels and the fork take the front values, the others the rear ones.
    const bool front = wheel == 0 || wheel == 2 || wheel == 3;
    const SSuspensionAxleValues& axle = front ? page.GetFront() : page.GetRear();
    c.m_velocityRange = {-axle.velocityEos, axle.velocityEos};
    c.m_positiveTransition = axle.posVelHilo;
    c.m_negativeTransition = axle.negVelHilo;
    c.SetHistogramThresholds();
    // The bike's fork and shock are the right-hand choices.
    const SuspensionWheel choice = wheel == 0   ? SuspensionWheel::FrontRight
                                   : wheel == 1 ? SuspensionWheel::RearRight
                                                : static_cast<SuspensionWheel>(wheel);
    // For a car the wheel number itself is the choice, so wheel 4 asks for its own channel. A null
    // measure is allowed and leads to the uncomputed case below.
    IMisura* measure = page.GetChoice(choice).measure;
    const int channel =
        measure != nullptr ? segment.GetTest().FindChannelByName(measure->GetName()) : -1;
    if (channel < 0 || segment.GetMisura(channel) == nullptr) {
        Widen(scales, c, false);
        return false;
    }
    c.m_traceColour = static_cast<std::int32_t>(measure->GetColour(segment.GetId()));
    c.Compute(segment.GetMisura(channel), &segment, 0, wheel, longestMs, GetCurrentHint());
    Widen(scales, c, c.HasSeries());
    return true;
}

// --- Layout and printing -------------------------------------------------------------------------

CView_SospensioniAuto::SPlacementInput
CView_SospensioniAuto::PlacementInput(const CRect& area) const {
    // The two bands are not set here: LayoutChildren measures them for the screen, while PrintBody
    // leaves them at their initial values.
    SPlacementInput in;
    in.area = area;
    in.mode = OverimposingMode();
    in.displacement = Displacement();
    in.commonLayout = m_commonLayout;
    in.separatedLines = m_separatedLines;
    in.allMethods = m_method != nullptr && m_method->GetValues().method == SuspensionMethod::All;
    in.advanced = m_advanced;
    return in;
}

// Stacks the test strip, the method tabs if there are any, and the wheel windows from top to
// bottom. It can run before the general pages or the settings exist, and so checks for both.
void CView_SospensioniAuto::LayoutChildren() {
    const int w = width();
    const int h = height();
    LayoutStrip();
    int top = GetTabHeight();
    // Must be set before PlacementInput copies it. PrintBody uses the value left by the last
    // layout.
    m_advanced = m_basic == nullptr;
    if (m_basic != nullptr && m_modeTabs != nullptr) {
        m_modeTabs->setGeometry(0, top, w, GetTabHeight());
        // The items are inserted at the first layout only; later layouts find two and leave them
        // alone.
        if (m_modeTabs->GetItemCount() != 2) {
            m_modeTabs->DeleteAllTabs();
            (void)m_modeTabs->InsertTab(
                0, lang::Text("Graphic", "IDD_SET_SOSPENSIONI_GEN_BASIC", "TAB_ITEM_VELOCITY"),
                false);
            (void)m_modeTabs->InsertTab(
                1, lang::Text("Histogram", "IDD_SET_SOSPENSIONI_GEN_BASIC", "TAB_ITEM_HISTOGRAM"),
                false);
        }
        // Remembered before the tab is selected, so that OnSelchangeModeTab would take a notice
        // about this same tab as no change.
        m_currentModeTab = m_settings != nullptr ? m_settings->GetMetodoAnalisiBasic() : 0;
        (void)m_modeTabs->SetCurSel(m_currentModeTab);
        m_modeTabs->show();
        // The windows start below the rows in use: with a tab height of 24 that is 24, or 48 with
        // the method tabs.
        top += GetTabHeight();
    } else if (m_modeTabs != nullptr) {
        m_modeTabs->hide();
    }
    SPlacementInput in = PlacementInput(CRect(0, top, w, h));
    if (CWnd_Sospensioni* first = GetWindow(0)) {
        // Nothing is drawn on this one-pixel image; it only provides a device context for
        // measuring the axis and the legend. If it cannot be attached, the bands keep their
        // initial values.
        QImage probe(1, 1, QImage::Format_RGB32);
        CDC dc;
        if (dc.AttachImage(&probe)) {
            in.lowerBand = first->MeasureAxisWidth(dc, 0);
            in.upperBand = first->MeasureLegendHeight(dc);
        }
    }
    const SPlacement p = IsBike() ? PlaceBikeWindows(in) : PlaceCarWindows(in);
    for (int i = 0; i < m_wheels; ++i) {
        CWnd_Sospensioni* window = m_windows[static_cast<std::size_t>(i)];
        const CRect& r = p.rects[static_cast<std::size_t>(i)];
        // A very small view can give a rectangle a negative size, which is cut to 0.
        window->setGeometry(r.left, r.top, std::max(0, r.Width()), std::max(0, r.Height()));
        // An empty rectangle is how the placement says that this window is not used in the current
        // overlay mode.
        window->setVisible(!r.IsRectEmpty());
        const SPlacement::SFlags& f = p.flags[static_cast<std::size_t>(i)];
        // Without a choice by the placement the window keeps its present display flags.
        if (f.set) {
            window->SetDisplayFlags(f.axisLabels, f.readoutBox, f.namesInTitle);
        }
    }
}

void CView_SospensioniAuto::PrintBody(CDC& dc, const CRect& body) {
    SPlacementInput in = PlacementInput(body);
    // The common layout is switched off for paper, whatever the screen shows.
    in.commonLayout = false;
    // On paper y grows upwards: the rectangles are laid out top-down and turned.
    CRect area = body;
    // A body with top 1000 and bottom 0 becomes an area from 0 to 1000. A window placed there from
    // 0 to 500 is then printed from 1000 down to 500, the upper half of the page.
    area.NormalizeRect();
    in.area = area;
    const SPlacement p = IsBike() ? PlaceBikeWindows(in) : PlaceCarWindows(in);
    for (int i = 0; i < m_wheels; ++i) {
        const CRect& r = p.rects[static_cast<std::size_t>(i)];
        // Windows without a place in this overlay mode are left out, just as they are hidden on
        // screen.
        if (r.IsRectEmpty()) {
            continue;
        }
        // Mirrored about the body's middle: the top row on paper is the largest y.
        const CRect paper(r.left, body.top - (r.top - area.top), r.right,
                          body.top - (r.bottom - area.top));
        m_windows[static_cast<std::size_t>(i)]->PrintBody(dc, paper);
    }
}

// --- Hints and input ---------------------------------------------------------------------------

void CView_SospensioniAuto::OnUpdate(IDocumentView* sender, ViewHint hint,
                                     const HintPayload& payload) {
    CViewBase::OnUpdate(sender, hint, payload);
    // Hints that change only values or colours recompute. Those that change which laps are shown
    // or how they lie also lay the windows out again.
    switch (hint) {
    case ViewHint::CursorMoved:
        // A payload of another type gives null, and the hint is then ignored.
        if (const SCursorInfo* info = PayloadOf<SCursorInfo>(payload)) {
            for (int i = 0; i < m_wheels; ++i) {
                m_windows[static_cast<std::size_t>(i)]->SetCursorInfo(*info);
            }
        }
        return;
    case ViewHint::ReferenceSpeedChanged:
    case ViewHint::VisibleRangeChanged:
    case ViewHint::SegmentColoursChanged:
    case ViewHint::Unused22:
    case ViewHint::ChannelAttributesChanged:
    case ViewHint::MathChannelsChanged:
        Recompute(kRecomputeAll);
        return;
    case ViewHint::TestLapsChanged:
    case ViewHint::LapShown:
    case ViewHint::LapHidden:
    case ViewHint::SegmentsPanned:
    case ViewHint::SegmentMoved:
    case ViewHint::PlotBaseChanged:
        // Recompute goes first because it sets the common-layout and separate-lines flags that the
        // layout reads.
        Recompute(kRecomputeAll);
        LayoutChildren();
        return;
    case ViewHint::TestLoaded:
        UpdateTestTabs();
        LayoutChildren();
        return;
    case ViewHint::TestUnloaded: {
        const int* left = PayloadOf<int>(payload);
        // The payload is the number of tests left. At 0 the windows are emptied and the view is
        // handed over for closing. Without a payload the view carries on as if tests remained.
        if (left != nullptr && *left == 0) {
            GiveEmptyData();
            if (IAnalysisViewDocument* document = GetViewDocument()) {
                document->AddViewToClose(this);
            }
            return;
        }
        // The unloaded test's segments are gone: the calculators are made again.
        UpdateTestTabs();
        // Runs after the tabs are brought up to date, since it starts from the selected tab, which
        // may have been that of the unloaded test.
        Recompute(kRecomputeAll);
        LayoutChildren();
        return;
    }
    case ViewHint::SettingsApplied:
        Recompute(kRecomputeAll);
        LayoutChildren();
        update();
        return;
    case ViewHint::ChannelIdReplaced:
        if (const SChannelIdChange* change = PayloadOf<SChannelIdChange>(payload)) {
            RemapMeasure(change->oldMeasure, change->newMeasure);
        }
        return;
    default:
        return;
    }
}

void CView_SospensioniAuto::OnActivateView(bool activate, CView* activateView,
                                           CView* deactiveView) {
    if (charts::IViewMainFrame* frame = charts::FindViewMainFrame(this)) {
        // The suspension toolbar follows the activation: it is switched on when the view becomes
        // active and off when it stops being so.
        frame->SetViewToolbar(charts::ViewToolbar::Suspension, activate);
    }
    CViewBase::OnActivateView(activate, activateView, deactiveView);
    if (IAnalysisViewDocument* document = GetViewDocument()) {
        // The windows take over the document's present cursor, in case it moved without their
        // being told.
        SCursorInfo info;
        document->GetCursorInfo(info);
        for (int i = 0; i < m_wheels; ++i) {
            m_windows[static_cast<std::size_t>(i)]->SetCursorInfo(info);
        }
    }
}

// True means that the wheel was used here. In the document's zoom mode the base class decides
// instead.
bool CView_SospensioniAuto::OnMouseWheel(UINT flags, short delta, CPoint point) {
    IAnalysisViewDocument* document = GetViewDocument();
    if (document == nullptr) {
        return false;
    }
    if (*document->GetZoomModeFlag() != 0) {
        return CViewBase::OnMouseWheel(flags, delta, point);
    }
    const SuspensionMethod method =
        m_method != nullptr ? m_method->GetValues().method : SuspensionMethod::All;
    // A car zooms only when the position or speed method is shown alone; a bike also zooms with
    // all methods shown. Without a method page the method counts as All.
    const bool zooms = method == SuspensionMethod::Position || method == SuspensionMethod::Speed ||
                       (IsBike() && method == SuspensionMethod::All);
    if (!zooms) {
        return false;
    }
    if (delta > 0) {
        document->ZoomIn();
    } else {
        document->ZoomOut();
    }
    return true;
}

// Applies a new method tab in Basic mode. Choosing the tab that is already current stops early,
// which avoids a needless recompute.
void CView_SospensioniAuto::OnSelchangeModeTab() {
    if (m_modeTabs == nullptr || m_basic == nullptr || m_settings == nullptr) {
        return;
    }
    const int selected = m_modeTabs->GetCurSel();
    if (selected == m_currentModeTab) {
        return;
    }
    m_currentModeTab = selected;
    // Stored before the hint is sent: LayoutChildren selects the tab from this setting, so a late
    // store would make the strip jump back to the old tab.
    m_settings->SetMetodoAnalisiBasic(selected);
    m_basic->SetBasicMethod(static_cast<SuspensionBasicMethod>(selected));
    m_basic->StoreAnalysisMode();
    if (IAnalysisViewDocument* document = GetViewDocument()) {
        // The view's own handling of this hint recomputes and lays out, so nothing more is done
        // here.
        document->SendViewHint(nullptr, ViewHint::SettingsApplied);
    }
}

bool CView_SospensioniAuto::event(QEvent* event) {
    if (event->type() == CWindowMessageEvent::EventType()) {
        auto* message = static_cast<CWindowMessageEvent*>(event);
        if (message->message == WM_NOTIFY) {
            const NMHDR* header = message->Payload<NMHDR>();
            // Only a selection change from the method tabs is taken; notices from other controls
            // go on to the base class.
            if (header != nullptr && static_cast<int>(header->idFrom) == ModeTabsId() &&
                header->code == TCN_SELCHANGE) {
                OnSelchangeModeTab();
                // The flag tells the sender that the message was taken, while the return value
                // tells Qt the same about the event.
                message->handled = true;
                return true;
            }
        }
    }
    return CViewBase::event(event);
}

void CView_SospensioniAuto::ReopenWindow() {
    IAnalysisViewDocument* document = GetViewDocument();
    // With several views a kind's command opens another view: the mode comes from the profile.
    if (document != nullptr && document->GetMultipleViewsSetting() == 1 && m_profile != nullptr) {
        const int modality = m_profile->GetShowSettingModality();
        // The stored number may lie outside the known modes and is limited before the cast; -1,
        // for example, becomes 0.
        document->SetSuspensionViewMode(
            static_cast<ViewMode>(std::clamp(modality, 0, static_cast<int>(ViewMode::All))));
    }
    ReopenWindowOfKind(cmd::kSuspensionAnalysis, WindowKind::Suspension);
}

// Lets the pages of all loaded tests replace one measure by another. A record holds either the
// Basic page or the wheel pages, so both are tried and null ones skipped. Nothing happens if
// either measure is null, and no recompute is started here.
void CView_SospensioniAuto::RemapMeasure(IMisura* oldMeasure, IMisura* newMeasure) {
    if (oldMeasure == nullptr || newMeasure == nullptr) {
        return;
    }
    for (auto& [test, record] : m_records) {
        auto* prove = dynamic_cast<CProve*>(record.get());
        if (prove == nullptr) {
            continue;
        }
        if (prove->basic != nullptr) {
            (void)prove->basic->RemapMeasure(oldMeasure, newMeasure);
        }
        for (auto& page : prove->pages) {
            if (page != nullptr) {
                (void)page->RemapMeasure(oldMeasure, newMeasure);
            }
        }
    }
}
