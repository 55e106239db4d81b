// The time/distance view: construction, the strip's layout, drawing and the document's hints.

#include "charts/ui/CView_MisTimeDist.h"

#include "app/core/IAnalysisViewDocument.h"
#include "app/core/CommandIds.h"
#include "charts/ui/IViewMainFrame.h"
#include "charts/ui/ViewDialogFactory.h"
#include "charts/CPlotLayout.h"
#include "controls/CXTabCtrl.h"
#include "controls/XButton_RQB.h"
#include "data/PlotState.h"
#include "platform/gdi/CBitmap.h"
#include "platform/gdi/SystemLook.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/ui/CClientDC.h"
#include "platform/ui/CCreateContext.h"
#include "platform/ui/WindowEnvironment.h"
#include "profile/IFinestra.h"
#include "profile/IProfile.h"
#include "profile/ISalvaDatiMisTimeDist.h"

#include <QWidget>

#include <variant>

namespace {

QWidget* CreateTimeDistView(QWidget* frame, CCreateContext* context) {
    auto* view = new CView_MisTimeDist(CViewBase::ProfileOf(context));
    if (!view->Create(frame, AFX_IDW_PANE_FIRST, context)) {
        delete view;
        return nullptr;
    }
    return view;
}

const CRuntimeClass kTimeDistRuntimeClass{CView_MisTimeDist::kClassName, &CreateTimeDistView};

// The strip from left to right: the zoom buttons, the plot's modes, then the arrangements.
using charts::StripGroup;
using View = CView_MisTimeDist;
constexpr charts::SStripButtonRow kTimeDistStripRows[View::kButtonCount] = {
    {View::kZoomEnableButton, 493, cmd::kZoomEnable, cmd::kZoomEnable, StripGroup::Zoom},
    {View::kZoomInButton, 494, cmd::kZoomIn, cmd::kZoomIn, StripGroup::Zoom},
    {View::kZoomOutButton, 495, cmd::kZoomOut, cmd::kZoomOut, StripGroup::Zoom},
    {View::kZoomOneLapButton, 496, cmd::kZoomToOneLap, cmd::kZoomToOneLap, StripGroup::Zoom},
    {View::kTimeDistanceButton, 491, cmd::kTimeDistance, cmd::kTimeDistance, StripGroup::Plot},
    {View::kSnapButton, 492, cmd::kSnap, cmd::kSnap, StripGroup::Plot},
    {View::kTrackMapButton, 489, cmd::kTrackMap, cmd::kTrackMap, StripGroup::Plot},
    {View::kDeltaButton, 490, cmd::kToggleDelta, cmd::kToggleDelta, StripGroup::Plot},
    {View::kOverlappedButton, 478, cmd::kOverlappedGraphs, cmd::kOverlappedGraphs,
     StripGroup::Arrangement},
    {View::kMixedButton, 480, cmd::kMixedGraphs, cmd::kMixedGraphs, StripGroup::Arrangement},
    {View::kTiledButton, 481, cmd::kTiledGraphs, cmd::kTiledGraphs, StripGroup::Arrangement},
};
// The strip, its three gaps and the square Settings button fill the right of the tab row.
constexpr charts::SStripLayout kTimeDistStripLayout{12, 12, charts::SettingsButtonWidth::OneButton};

} // namespace

CView_MisTimeDist::CView_MisTimeDist(IProfile* profile, QWidget* parent)
    : CPlotViewBase(true, true, profile, parent),
      m_pLayout(profile != nullptr ? profile->GetCurrentLayout() : nullptr),
      m_viewCharSet(m_charSet), m_cursor(Qt::ArrowCursor),
      m_lapText(lang::Text("lap", "MSG_TABLE", "MSG_LAP")) {
    SetStrip(kTimeDistStripRows, kTimeDistStripLayout);
    // The chart covers the view: nothing is erased before a paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setCursor(m_cursor);
    // Until the time/distance settings dialog is registered there is nothing to open.
    AddUpdate(cmd::kSettings, [](platform::CCmdUI& ui) {
        ui.Enable(charts::ViewDialogFactory().HasTimeDistDialog());
    });
}

CView_MisTimeDist::~CView_MisTimeDist() = default;

const CRuntimeClass* CView_MisTimeDist::RuntimeClass() {
    return &kTimeDistRuntimeClass;
}

// --- Creation and layout -------------------------------------------------------------------------

int CView_MisTimeDist::OnCreate(CCreateContext* context) {
    if (CreateWithBitmapButton(context, kSettingsBitmap) == -1) {
        return -1;
    }
    if (IAnalysisViewDocument* document = GetViewDocument()) {
        m_builder = std::make_unique<CTimeDistChartBuilder>(*document, m_plotSet);
    }
    return 0;
}

const CRect& CView_MisTimeDist::GetSeparatorRect(int index) const {
    return m_strip.GetGapRect(index == 0 ? 0 : 1);
}

void CView_MisTimeDist::LayoutChildren() {
    LayoutStrip();
    const int b = m_tabHeight;
    const CRect client(0, 0, width(), height());
    m_chartRect = CRect(client.left, client.top + b, client.right, client.bottom);
}

void CView_MisTimeDist::OnSize(UINT type, int cx, int cy) {
    CViewBase::OnSize(type, cx, cy);
    const IAnalysisFrame* frame = GetAnalysisFrame();
    m_pWindow = frame != nullptr ? frame->GetLayoutWindow() : nullptr;
    m_pSettings = m_pWindow != nullptr ? m_pWindow->GetSettingsMisTimeDist() : nullptr;
    if (m_builder != nullptr) {
        m_builder->SetWindow(m_pWindow, m_pSettings);
    }
    m_plotArea.ReleaseBuffer();
}

// --- Chart set -----------------------------------------------------------------------------------

STimeDistBuildContext CView_MisTimeDist::BuildContext() const {
    STimeDistBuildContext context;
    context.isTestShown = [this](const CTLX& test, IMisura* measure) {
        return IsTestShown(&test, measure, nullptr);
    };
    context.firstTabSelected = m_tabs != nullptr && m_tabs->GetCurSel() == 0;
    const charts::IViewMainFrame* frame = charts::FindViewMainFrame(this);
    context.managementBarVisible = frame == nullptr || frame->IsManagementBarVisible();
    // The graphs of the last rendering are as wide as each other; before one, the chart's width.
    const CPlotLayout* layout = m_plotArea.GetLayout(0);
    const int graph = layout != nullptr ? layout->m_rcGraph.Width() : 0;
    context.graphWidthPx = graph > 0 ? graph : m_chartRect.Width();
    context.lapText = m_lapText;
    return context;
}

void CView_MisTimeDist::RebuildChartSet() {
    if (m_profile != nullptr) {
        m_pLayout = m_profile->GetCurrentLayout();
    }
    if (m_builder != nullptr) {
        m_builder->RebuildChartSet(BuildContext());
    }
}

void CView_MisTimeDist::RefreshChartData() {
    if (m_profile != nullptr) {
        m_pLayout = m_profile->GetCurrentLayout();
    }
    if (m_builder != nullptr) {
        m_builder->RefreshChartData(BuildContext());
    }
}

void CView_MisTimeDist::Recompute(int /*what*/) {
    RebuildChartSet();
}

// --- Drawing -------------------------------------------------------------------------------------

void CView_MisTimeDist::DrawChart(CDC& dc) {
    CRect chart = m_chartRect;
    chart.NormalizeRect();
    const int renders = m_plotSet.GetRenderCount();
    {
        // The window's surface is itself a buffer, shown only at the next paint: the chart goes
        // straight into it (a memory context would copy the whole chart twice more per cursor
        // move), clipped to its rectangle as that context's bitmap was.
        const int saved = dc.SaveDC();
        (void)dc.IntersectClipRect(chart);
        m_plotSet.Draw(dc, chart, m_plotArea, CRect(0, 0, width(), height()));
        (void)dc.RestoreDC(saved);
    }
    // What the buffer shows changes only with a build, a refresh or a new size: until then a
    // paint is a copy of the buffer and the overlay.
    if (m_plotSet.GetRenderCount() != renders) {
        m_plotSet.m_bRedraw = false;
    }
}

void CView_MisTimeDist::OnDraw(CDC* dc) {
    if (dc == nullptr) {
        return;
    }
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    for (const CRect& gap :
         {m_strip.GetGapRect(0), m_strip.GetGapRect(1), m_settingsButton.gapRect}) {
        DrawSeparator(*dc, gap, face);
    }
    {
        // The chart is rendered in client pixels, y down.
        const int saved = dc->SaveDC();
        (void)dc->SetMapMode(MM_TEXT);
        (void)dc->SetWindowOrg(0, 0);
        (void)dc->SetViewportOrg(0, 0);
        DrawChart(*dc);
        (void)dc->RestoreDC(saved);
    }
    RefreshToggleStates();
    (void)dc->SetBkMode(oldMode);
}

void CView_MisTimeDist::Invalidate() {
    ++m_invalidations;
    ::Invalidate(this, true);
}

// --- Controls ------------------------------------------------------------------------------------

void CView_MisTimeDist::RefreshControls() {
    const auto enable = [this](int id, bool enabled) {
        if (XButton_RQB* button = GetButton(id)) {
            button->setEnabled(enabled);
        }
    };
    enable(kTimeDistanceButton, false);
    enable(kDeltaButton, false);
    if (const IAnalysisViewDocument* document = GetViewDocument()) {
        const bool distance = document->AllTestsHaveDistance();
        enable(kTimeDistanceButton, distance);
        enable(kDeltaButton, distance);
        enable(kTrackMapButton, document->IsWindowKindAvailable(WindowKind::TrackMap));
    }
    if (m_settingsButton.button != nullptr) {
        m_settingsButton.button->setEnabled(charts::ViewDialogFactory().HasTimeDistDialog());
    }
    RefreshToggleStates();
}

void CView_MisTimeDist::RefreshZoomButtons() {
    // A zoom made by the wheel, the keys or the menu is undone from the strip as from the menu,
    // and a zoom that ended the zoom mode lets it be enabled again.
    const IAnalysisViewDocument* document = GetViewDocument();
    if (document == nullptr || GetButton(kZoomOneLapButton) == nullptr) {
        return;
    }
    if (document->IsZoomed()) {
        GetButton(kZoomOneLapButton)->setEnabled(true);
    }
    if (*document->GetZoomModeFlag() == 0) {
        GetButton(kZoomEnableButton)->setEnabled(true);
    }
}

void CView_MisTimeDist::RefreshToggleStates() {
    const IAnalysisViewDocument* document = GetViewDocument();
    if (document == nullptr || GetButton(kTimeDistanceButton) == nullptr) {
        return;
    }
    const data::SPlotState& state = document->GetPlotState();
    GetButton(kTimeDistanceButton)->SetState(state.PlotBase == data::PlotBase::Time);
    GetButton(kSnapButton)->SetState(state.SnapMode != 0);
}

// --- Document ------------------------------------------------------------------------------------

void CView_MisTimeDist::OnInitialUpdate() {
    CViewBase::OnInitialUpdate();
    m_strip.AddTooltips(m_settingsButton.button, false);
    RebuildChartSet();
    GetButton(kZoomEnableButton)->setEnabled(true);
    GetButton(kZoomOneLapButton)->setEnabled(false);
    if (m_tabs != nullptr && m_tabs->GetItemCount() > 1) {
        (void)m_tabs->SetCurSel(0);
        m_currentTab = 0;
    }
    TakeCursorInfo();
}

void CView_MisTimeDist::TakeCursorInfo() {
    if (const IAnalysisViewDocument* document = GetViewDocument()) {
        SCursorInfo info;
        document->GetCursorInfo(info);
        OnCursorMoved(info, false);
    }
}

void CView_MisTimeDist::OnCursorMoved(const SCursorInfo& info, bool redraw) {
    m_plotSet.m_fCursor = info.position;
    m_plotSet.m_strReadoutRight = info.readout;
    m_plotSet.m_strReadoutLeft = info.title;
    if (redraw) {
        CClientDC dc(this);
        DrawChart(dc);
    }
}

void CView_MisTimeDist::OnPlotCursorShape(int cursorId) {
    m_plotSet.m_bZoomBand = cursorId == kZoomCursorId;
    const std::optional<QCursor> cursor =
        platform::WindowEnvironment().LoadCursor(static_cast<unsigned>(cursorId));
    m_cursor = cursor.has_value() ? *cursor : QCursor(Qt::ArrowCursor);
    setCursor(m_cursor);
}

void CView_MisTimeDist::OnTestsChanged(ViewHint hint, const HintPayload& payload) {
    UpdateTestTabs();
    if (hint == ViewHint::TestUnloaded) {
        const int* left = PayloadOf<int>(payload);
        if (left != nullptr && *left == 0) {
            if (IAnalysisViewDocument* document = GetViewDocument()) {
                document->AddViewToClose(this);
            }
            return;
        }
    }
    // A test loaded is shown on its own tab, which the tabs' update selected and rebuilt for.
    RefreshControls();
    Invalidate();
}

void CView_MisTimeDist::OnUpdate(IDocumentView* /*sender*/, ViewHint hint,
                                 const HintPayload& payload) {
    m_currentHint = hint;
    switch (hint) {
    case ViewHint::CursorMoved:
        if (const SCursorInfo* info = PayloadOf<SCursorInfo>(payload)) {
            OnCursorMoved(*info, true);
        }
        return;
    case ViewHint::DeltaModeChanged: {
        const float* end = PayloadOf<float>(payload);
        m_plotSet.m_bRange = end != nullptr;
        if (end != nullptr) {
            m_plotSet.m_fRangeEnd = *end;
        }
        // The readout drops or gains its "( )" parts with the mode, not at the next move.
        TakeCursorInfo();
        Invalidate();
        return;
    }
    case ViewHint::ZoomAnchorSet:
        if (const float* anchor = PayloadOf<float>(payload)) {
            m_plotSet.m_fZoomAnchor = *anchor;
        }
        return;
    case ViewHint::DeltaCurvesRecomputed:
        RebuildChartSet();
        return;
    case ViewHint::ShownSegmentsChanged:
        RefreshChartData();
        return;
    case ViewHint::PlotCursorShape: {
        const int* id = PayloadOf<int>(payload);
        OnPlotCursorShape(id != nullptr ? *id : 0);
        return;
    }
    case ViewHint::LapHidden:
    case ViewHint::SegmentMoved:
        Invalidate();
        repaint();
        return;
    case ViewHint::TestLoaded:
    case ViewHint::TestUnloaded:
        OnTestsChanged(hint, payload);
        return;
    case ViewHint::VisibleRangeChanged:
        // A zoom hands the cursor of the new window: line, marks and readout name one point.
        if (const SCursorInfo* info = PayloadOf<SCursorInfo>(payload)) {
            OnCursorMoved(*info, false);
        }
        RefreshZoomButtons();
        Invalidate();
        return;
    default:
        break;
    }
    // What changes the chart but needs no rebuild: a repaint draws it again.
    constexpr ViewHint kRedrawn[] = {ViewHint::TrackMapChanged,
                                     ViewHint::ReferenceSpeedChanged,
                                     ViewHint::VisibleRangeChanged,
                                     ViewHint::TestLapsChanged,
                                     ViewHint::LapShown,
                                     ViewHint::SegmentsPanned,
                                     ViewHint::ArrangementChanged,
                                     ViewHint::PlotBaseChanged,
                                     ViewHint::SettingsApplied,
                                     ViewHint::SegmentColoursChanged,
                                     ViewHint::Unused22,
                                     ViewHint::ChannelOwnScaleChanged,
                                     ViewHint::ChannelMixedPositionChanged,
                                     ViewHint::ChannelAttributesChanged,
                                     ViewHint::MathChannelsChanged,
                                     ViewHint::ChannelRangeChanged};
    if (IsHintIn(hint, kRedrawn)) {
        Invalidate();
    }
}
