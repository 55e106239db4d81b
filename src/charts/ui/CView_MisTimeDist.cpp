// The time/distance view: construction, the strip's layout, drawing and the document's hints.

#include "charts/ui/CView_MisTimeDist.h"

#include "app/CAnalyzerDoc.h"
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

// The strip's buttons and their pictures, by id from 1010.
constexpr unsigned kTimeDistBitmaps[CView_MisTimeDist::kButtonCount] = {
    478, 480, 481, 489, 490, 491, 492, 493, 494, 495, 496};

template <typename T> const T* TimeDistPayloadOf(const HintPayload& payload) {
    const auto* value = std::get_if<const T*>(&payload);
    return value != nullptr ? *value : nullptr;
}

} // namespace

CView_MisTimeDist::CView_MisTimeDist(IProfile* profile, QWidget* parent)
    : CViewBase(true, 1, profile, parent),
      m_pLayout(profile != nullptr ? profile->GetCurrentLayout() : nullptr),
      m_viewCharSet(m_charSet), m_cursor(Qt::ArrowCursor),
      m_lapText(lang::Text("lap", "MSG_TABLE", "MSG_LAP")) {
    for (int i = 0; i < kButtonCount; ++i) {
        m_buttons[static_cast<std::size_t>(i)].bitmapId = kTimeDistBitmaps[i];
    }
    (void)m_toolTip.Create(this);
    m_toolTip.Activate(false);
    // The chart covers the view: nothing is erased before a paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setCursor(m_cursor);
    for (int id = kFirstButton; id < kFirstButton + kButtonCount; ++id) {
        AddCommand(static_cast<UINT>(id), [this, id] { OnStripButton(id); });
    }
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
    if (CAnalyzerDoc* document = GetDocument()) {
        m_builder = std::make_unique<CTimeDistChartBuilder>(*document, m_plotSet);
    }
    MakeStripButtons();
    return 0;
}

void CView_MisTimeDist::MakeStripButtons() {
    for (int i = 0; i < kButtonCount; ++i) {
        SStripButton& strip = m_buttons[static_cast<std::size_t>(i)];
        const int id = kFirstButton + i;
        strip.button = new XButton_RQB(this);
        SetDlgCtrlID(strip.button, id);
        strip.button->setFocusPolicy(Qt::NoFocus);
        strip.bitmap = std::make_unique<CBitmap>();
        if (strip.bitmap->LoadBitmap(strip.bitmapId)) {
            strip.button->SetBitmap(strip.bitmap.get());
        }
        XButton_RQB* button = strip.button;
        connect(button, &QPushButton::clicked, this,
                [this, button, id] { (void)SendCommand(this, id, BN_CLICKED, button); });
        button->show();
    }
}

CView_MisTimeDist::SStripButton& CView_MisTimeDist::Button(int id) {
    return m_buttons[static_cast<std::size_t>(id - kFirstButton)];
}

XButton_RQB* CView_MisTimeDist::GetButton(int id) const {
    if (id < kFirstButton || id >= kFirstButton + kButtonCount) {
        return nullptr;
    }
    return m_buttons[static_cast<std::size_t>(id - kFirstButton)].button;
}

const CRect& CView_MisTimeDist::GetSeparatorRect(int index) const {
    return m_separators[static_cast<std::size_t>(index == 0 ? 0 : 1)];
}

void CView_MisTimeDist::LayoutChildren() {
    const int b = m_tabHeight;
    const CRect client(0, 0, width(), height());
    int x = client.right - 12 * b - 12;
    if (m_tabs != nullptr) {
        m_tabs->setGeometry(client.left, client.top, std::max(0, x - client.left), b);
    }
    const auto place = [&](int id) {
        SStripButton& strip = Button(id);
        strip.rect = CRect(x, client.top, x + b, client.top + b);
        if (strip.button != nullptr) {
            strip.button->setGeometry(x, client.top, b, b);
        }
        x += b;
    };
    const auto gap = [&](CRect& rect) {
        rect = CRect(x, client.top, x + kGroupGap, client.top + b);
        x += kGroupGap;
    };
    for (const int id : {kZoomEnableButton, kZoomInButton, kZoomOutButton, kZoomOneLapButton}) {
        place(id);
    }
    gap(m_separators[0]);
    for (const int id : {kTimeDistanceButton, kSnapButton, kTrackMapButton, kDeltaButton}) {
        place(id);
    }
    gap(m_separators[1]);
    for (const int id : {kOverlappedButton, kMixedButton, kTiledButton}) {
        place(id);
    }
    gap(m_settingsButton.gapRect);
    m_settingsButton.rect = CRect(x, client.top, x + b, client.top + b);
    if (m_settingsButton.button != nullptr) {
        m_settingsButton.button->setGeometry(x, client.top, b, b);
    }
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
    for (const CRect& gap : {m_separators[0], m_separators[1], m_settingsButton.gapRect}) {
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
    if (const CAnalyzerDoc* document = GetDocument()) {
        const bool distance = document->AllTestsHaveDistance();
        enable(kTimeDistanceButton, distance);
        enable(kDeltaButton, distance);
        enable(kTrackMapButton, document->GetWindowKindSlot(WindowKind::TrackMap).available != 0);
    }
    if (m_settingsButton.button != nullptr) {
        m_settingsButton.button->setEnabled(charts::ViewDialogFactory().HasTimeDistDialog());
    }
    RefreshToggleStates();
}

void CView_MisTimeDist::RefreshToggleStates() {
    const CAnalyzerDoc* document = GetDocument();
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
    AddButtonTooltips();
    m_toolTip.SetDelayTime(TTDT_AUTOMATIC, 0);
    m_toolTip.Activate(true);
    RebuildChartSet();
    GetButton(kZoomEnableButton)->setEnabled(true);
    GetButton(kZoomOneLapButton)->setEnabled(false);
    if (m_tabs != nullptr && m_tabs->GetItemCount() > 1) {
        (void)m_tabs->SetCurSel(0);
        m_currentTab = 0;
    }
    if (const CAnalyzerDoc* document = GetDocument()) {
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
        const int* left = TimeDistPayloadOf<int>(payload);
        if (left != nullptr && *left == 0) {
            if (CAnalyzerDoc* document = GetDocument()) {
                document->AddViewToClose(this);
            }
            return;
        }
    } else if (m_tabs != nullptr) {
        (void)m_tabs->SetCurSel(0);
        // The chart follows the tab it is shown under.
        if (m_currentTab != 0) {
            m_currentTab = 0;
            RebuildChartSet();
        }
    }
    RefreshControls();
    Invalidate();
}

void CView_MisTimeDist::OnUpdate(IDocumentView* /*sender*/, ViewHint hint,
                                 const HintPayload& payload) {
    m_currentHint = static_cast<int>(hint);
    switch (hint) {
    case ViewHint::CursorMoved:
        if (const SCursorInfo* info = TimeDistPayloadOf<SCursorInfo>(payload)) {
            OnCursorMoved(*info, true);
        }
        return;
    case ViewHint::DeltaModeChanged: {
        const float* end = TimeDistPayloadOf<float>(payload);
        m_plotSet.m_bRange = end != nullptr;
        if (end != nullptr) {
            m_plotSet.m_fRangeEnd = *end;
        }
        Invalidate();
        return;
    }
    case ViewHint::ZoomAnchorSet:
        if (const float* anchor = TimeDistPayloadOf<float>(payload)) {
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
        const int* id = TimeDistPayloadOf<int>(payload);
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
    default:
        break;
    }
    const int number = static_cast<int>(hint);
    const bool ignored = hint == ViewHint::ChannelIdReplaced || hint == ViewHint::ShowTestLoader ||
                         hint == ViewHint::Unused27 || (number >= 29 && number <= 37);
    if (number >= 2 && number <= 38 && !ignored) {
        Invalidate();
    }
}
