// The X-Y view: construction, the strip's layout and buttons, the document's hints, mouse and
// keyboard menus, activation, the settings dialog and reopening.

#include "charts/ui/CView_MisXY.h"

#include "app/CAnalyzerDoc.h"
#include "app/core/CommandIds.h"
#include "charts/ui/IViewMainFrame.h"
#include "charts/ui/ViewDialogFactory.h"
#include "controls/CXTabCtrl.h"
#include "controls/XButton_RQB.h"
#include "data/PlotState.h"
#include "platform/gdi/CBitmap.h"
#include "platform/ui/CClientDC.h"
#include "platform/ui/CCreateContext.h"
#include "platform/ui/CPopupMenu.h"
#include "platform/ui/MousePoint.h"
#include "platform/ui/PrintInfo.h"
#include "profile/CSalvaDatiMisXY.h"
#include "profile/IFinestra.h"
#include "profile/IProfile.h"
#include "profile/ISalvaDatiMisXY.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QWidget>

#include <algorithm>
#include <iterator>
#include <variant>

namespace {

QWidget* CreateXYView(QWidget* frame, CCreateContext* context) {
    auto* view = new CView_MisXY(CViewBase::ProfileOf(context));
    if (!view->Create(frame, AFX_IDW_PANE_FIRST, context)) {
        delete view;
        return nullptr;
    }
    return view;
}

const CRuntimeClass kXYRuntimeClass{CView_MisXY::kClassName, &CreateXYView};

// The strip's pictures, by id from 1010.
constexpr unsigned kXYBitmaps[CView_MisXY::kButtonCount] = {478, 480, 481, 491, 492};

// The gap between the time/snap pair and the arrangement buttons, in pixels.
constexpr int kXYGroupGap = 4;

template <typename T> const T* XYPayloadOf(const HintPayload& payload) {
    const auto* value = std::get_if<const T*>(&payload);
    return value != nullptr ? *value : nullptr;
}

// The document command each strip button runs (its tooltip is that command's).
unsigned XYCommandOfButton(int id) {
    switch (id) {
    case CView_MisXY::kOverlappedButton:
        return cmd::kOverlappedGraphs;
    case CView_MisXY::kMixedButton:
        return cmd::kMixedGraphs;
    case CView_MisXY::kTiledButton:
        return cmd::kTiledGraphs;
    case CView_MisXY::kTimeDistanceButton:
        return cmd::kTimeDistance;
    case CView_MisXY::kSnapButton:
        return cmd::kSnap;
    default:
        return 0;
    }
}

// The context menu (menu 437 "XY").
const std::vector<SMenuEntry>& XYMenuEntries() {
    static const std::vector<SMenuEntry> entries = {
        {static_cast<int>(cmd::kMeasuresToolbar), "Measures toolbar \tAlt+F11"},
        {static_cast<int>(cmd::kLapsToolbar), "Laps toolbar"},
        kMenuSeparator,
        {static_cast<int>(cmd::kMathChannels), "&Math channels \tAlt+F8"},
        {static_cast<int>(cmd::kModifyTestChannels), "Modify test channels \tAlt+F10"},
        {static_cast<int>(cmd::kColourChannel), "Color channel"},
        kMenuSeparator,
        {static_cast<int>(cmd::kPrint), "&Print \tShift+F12"},
        {static_cast<int>(cmd::kPrintPreview), "Print Pre&view \tShift+F11"},
        kMenuSeparator,
        {static_cast<int>(cmd::kOverlappedGraphs), "Overlapped graphs"},
        {static_cast<int>(cmd::kMixedGraphs), "Mixed graphs"},
        {static_cast<int>(cmd::kTiledGraphs), "Tiled graphs"},
        kMenuSeparator,
        {static_cast<int>(cmd::kPlotSettings), "Plot settings \tAlt+F9"},
        {static_cast<int>(cmd::kSettings), "Settings"},
        kMenuSeparator,
        {static_cast<int>(cmd::kLoadTest), "Load test"},
        {static_cast<int>(cmd::kUnloadTest), "&Unload test \tAlt+F3"},
    };
    return entries;
}

using platform::PointOf;

} // namespace

CView_MisXY::CView_MisXY(IProfile* profile, QWidget* parent)
    : CViewBase(true, 1, profile, parent), CVEKGestionePlot(true),
      m_pLayout(profile != nullptr ? profile->GetCurrentLayout() : nullptr), m_pProfile(profile),
      m_viewCharSet(m_charSet) {
    for (int i = 0; i < kButtonCount; ++i) {
        m_buttons[static_cast<std::size_t>(i)].bitmapId = kXYBitmaps[i];
    }
    (void)m_toolTip.Create(this);
    m_toolTip.Activate(false);
    // The chart covers the view below the strip: nothing is erased before a paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    for (int id = kFirstButton; id < kFirstButton + kButtonCount; ++id) {
        AddCommand(static_cast<UINT>(id), [this, id] { OnStripButton(id); });
    }
    // Until the X-Y settings dialog is registered there is nothing to open.
    AddUpdate(cmd::kSettings,
              [](platform::CCmdUI& ui) { ui.Enable(charts::ViewDialogFactory().HasXYDialog()); });
}

CView_MisXY::~CView_MisXY() = default;

const CRuntimeClass* CView_MisXY::RuntimeClass() {
    return &kXYRuntimeClass;
}

// --- Creation and layout -------------------------------------------------------------------------

int CView_MisXY::OnCreate(CCreateContext* context) {
    if (CreateWithBitmapButton(context, kSettingsBitmap) == -1) {
        return -1;
    }
    MakeStripButtons();
    return 0;
}

void CView_MisXY::MakeStripButtons() {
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

CView_MisXY::SStripButton& CView_MisXY::Button(int id) {
    return m_buttons[static_cast<std::size_t>(id - kFirstButton)];
}

XButton_RQB* CView_MisXY::GetButton(int id) const {
    if (id < kFirstButton || id >= kFirstButton + kButtonCount) {
        return nullptr;
    }
    return m_buttons[static_cast<std::size_t>(id - kFirstButton)].button;
}

void CView_MisXY::LayoutChildren() {
    const int b = m_tabHeight;
    const CRect client(0, 0, width(), height());
    int x = client.right - (6 * b + 6);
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
    place(kTimeDistanceButton);
    place(kSnapButton);
    m_separatorRect = CRect(x, client.top, x + kXYGroupGap, client.top + b);
    x += kXYGroupGap;
    place(kOverlappedButton);
    place(kMixedButton);
    place(kTiledButton);
    m_settingsButton.gapRect = CRect(x, client.top, x + kXYGroupGap, client.top + b);
    x += kXYGroupGap;
    m_settingsButton.rect = CRect(x, client.top, client.right, client.top + b);
    if (m_settingsButton.button != nullptr) {
        m_settingsButton.button->setGeometry(x, client.top, std::max(0, client.right - x), b);
    }
    // Pixels on screen: the client rectangle is the chart's in the view's mapping.
    m_chartRect = CRect(client.left, client.top + b, client.right, client.bottom);
}

void CView_MisXY::OnSize(UINT type, int cx, int cy) {
    CViewBase::OnSize(type, cx, cy);
    const IAnalysisFrame* frame = GetAnalysisFrame();
    m_pWindow = frame != nullptr ? frame->GetLayoutWindow() : nullptr;
    m_window = m_pWindow;
    m_pSettings = m_pWindow != nullptr ? m_pWindow->GetSettingsMisXY() : nullptr;
}

void CView_MisXY::PrepareDCInPixels(CDC* dc, PrintInfo* info) {
    if (dc == nullptr) {
        return;
    }
    (void)dc->SetMapMode(MM_TEXT);
    (void)dc->SetViewportOrg(0, 0);
    if (info != nullptr) {
        info->continuePrinting =
            info->maxPage != PrintInfo::kUnknownMaxPage || info->currentPage == 1;
    }
}

void CView_MisXY::OnPrepareDC(CDC* dc, PrintInfo* info) {
    PrepareDCInPixels(dc, info);
}

// --- Controls ------------------------------------------------------------------------------------

void CView_MisXY::RefreshControls() {
    const CAnalyzerDoc* document = GetDocument();
    if (XButton_RQB* button = GetButton(kTimeDistanceButton)) {
        button->setEnabled(document != nullptr && document->GetTestCount() > 0 &&
                           document->AllTestsHaveDistance());
    }
    if (m_settingsButton.button != nullptr) {
        m_settingsButton.button->setEnabled(charts::ViewDialogFactory().HasXYDialog());
    }
    RefreshTimeDistanceButton();
}

void CView_MisXY::RefreshTimeDistanceButton() {
    const CAnalyzerDoc* document = GetDocument();
    XButton_RQB* button = GetButton(kTimeDistanceButton);
    if (document == nullptr || button == nullptr) {
        return;
    }
    button->SetState(document->GetPlotState().PlotBase != data::PlotBase::Distance);
}

void CView_MisXY::Invalidate() {
    ++m_invalidations;
    ::Invalidate(this, true);
}

// --- Tooltips and strip buttons ------------------------------------------------------------------

std::string CView_MisXY::CommandTooltip(unsigned command) const {
    std::string text;
    if (const charts::IViewMainFrame* frame = charts::FindViewMainFrame(this)) {
        (void)frame->GetCommandTooltip(command, text);
    }
    return text;
}

void CView_MisXY::AddButtonTooltip(int id) {
    XButton_RQB* button = GetButton(id);
    if (button == nullptr) {
        return;
    }
    const std::string text = CommandTooltip(XYCommandOfButton(id));
    (void)m_toolTip.AddTool(button, text);
    button->SetToolTipText(text);
}

void CView_MisXY::OnInitialUpdate() {
    CViewBase::OnInitialUpdate();
    if (m_settingsButton.button != nullptr) {
        const std::string text = CommandTooltip(cmd::kSettings);
        (void)m_toolTip.AddTool(m_settingsButton.button, text);
        m_settingsButton.button->setToolTip(QString::fromStdString(text));
    }
    for (int id = kFirstButton; id < kFirstButton + kButtonCount; ++id) {
        // The frame's showing activates the view before this: the stored arrangement's
        // button is pushed already and stays without a tip.
        if (!IsPushedArrangementButton(id)) {
            AddButtonTooltip(id);
        }
    }
    (void)m_toolTip.AddTool(this, "");
    m_toolTip.SetDelayTime(TTDT_AUTOMATIC, 0);
    m_toolTip.Activate(true);
}

bool CView_MisXY::IsPushedArrangementButton(int id) const {
    const bool arrangement = id == kOverlappedButton || id == kMixedButton || id == kTiledButton;
    const XButton_RQB* button = GetButton(id);
    return arrangement && button != nullptr && button->GetState() != 0;
}

void CView_MisXY::OnArrangementButton(int id) {
    for (const int other : {kOverlappedButton, kMixedButton, kTiledButton}) {
        XButton_RQB* button = GetButton(other);
        button->SetState(other == id);
        button->setEnabled(other != id);
    }
    if (CAnalyzerDoc* document = GetDocument()) {
        (void)document->RunDocumentCommand(XYCommandOfButton(id));
    }
    for (const int other : {kOverlappedButton, kMixedButton, kTiledButton}) {
        m_toolTip.DelTool(GetButton(other));
        GetButton(other)->SetToolTipText("");
    }
    m_toolTip.DelTool(this);
    for (const int other : {kOverlappedButton, kMixedButton, kTiledButton}) {
        if (other != id) {
            AddButtonTooltip(other);
        }
    }
}

void CView_MisXY::OnStripButton(int id) {
    CAnalyzerDoc* document = GetDocument();
    if (document == nullptr) {
        return;
    }
    switch (id) {
    case kOverlappedButton:
    case kMixedButton:
    case kTiledButton:
        OnArrangementButton(id);
        return;
    case kTimeDistanceButton:
        document->OnTimeDistanceMode();
        break;
    case kSnapButton:
        document->ToggleSnap();
        break;
    default:
        return;
    }
    // The navigation keys keep working after a click on the strip.
    setFocus();
}

void CView_MisXY::RunArrangementOfSettings() {
    if (m_pSettings == nullptr) {
        return;
    }
    switch (m_pSettings->GetArrangement()) {
    case 0:
        OnArrangementButton(kTiledButton);
        break;
    case 1:
        OnArrangementButton(kOverlappedButton);
        break;
    case 2:
        OnArrangementButton(kMixedButton);
        break;
    default:
        break;
    }
}

void CView_MisXY::OnActivateView(bool activate, CView* activateView, CView* deactiveView) {
    if (charts::IViewMainFrame* frame = charts::FindViewMainFrame(this)) {
        frame->SetViewToolbar(charts::ViewToolbar::XY, activate);
    }
    CViewBase::OnActivateView(activate, activateView, deactiveView);
    RunArrangementOfSettings();
}

// --- Hints ---------------------------------------------------------------------------------------

void CView_MisXY::OnUpdate(IDocumentView* /*sender*/, ViewHint hint, const HintPayload& payload) {
    m_currentHint = static_cast<int>(hint);
    switch (hint) {
    case ViewHint::CursorMoved: {
        // The marks are drawn straight into the window, XOR over what the last paint left.
        CClientDC dc(this);
        OnPrepareDC(&dc, nullptr);
        DrawCursorMarks(dc);
        return;
    }
    case ViewHint::LapHidden:
        Invalidate();
        repaint();
        return;
    case ViewHint::TestLoaded:
        UpdateTestTabs();
        RefreshControls();
        return;
    case ViewHint::TestUnloaded: {
        UpdateTestTabs();
        m_cursors.clear();
        const int* left = XYPayloadOf<int>(payload);
        if (left != nullptr && *left == 0) {
            if (CAnalyzerDoc* document = GetDocument()) {
                document->AddViewToClose(this);
            }
            return;
        }
        RefreshControls();
        return;
    }
    default:
        break;
    }
    const int number = static_cast<int>(hint);
    constexpr int kRedrawn[] = {3,  4,  10, 11, 13, 14, 17, 18, 19, 20,
                                22, 24, 25, 26, 28, 30, 31, 32, 38};
    if (std::find(std::begin(kRedrawn), std::end(kRedrawn), number) != std::end(kRedrawn)) {
        Invalidate();
    }
}

// --- Mouse ---------------------------------------------------------------------------------------

void CView_MisXY::OnRButtonDown(CPoint point) {
    CRect frame = m_frameRect;
    frame.NormalizeRect();
    if (!frame.PtInRect(point)) {
        return;
    }
    CPopupMenu menu(XYMenuEntries());
    const QPoint screen = mapToGlobal(QPoint(point.x, point.y));
    // Owned by the main frame, so the choice takes the main frame's command route.
    (void)menu.TrackPopupMenuToOwner(CPoint(screen.x(), screen.y()), window());
}

void CView_MisXY::contextMenuEvent(QContextMenuEvent* event) {
    if (event->reason() != QContextMenuEvent::Keyboard) {
        event->accept(); // the right button opened it already
        return;
    }
    // From the keyboard: at the client area's corner, wherever the frame lies.
    CPopupMenu menu(XYMenuEntries());
    const QPoint screen = mapToGlobal(QPoint(5, 5));
    (void)menu.TrackPopupMenuToOwner(CPoint(screen.x(), screen.y()), window());
    event->accept();
}

void CView_MisXY::mousePressEvent(QMouseEvent* event) {
    m_toolTip.RelayEvent(event);
    if (event->button() == Qt::RightButton) {
        OnRButtonDown(PointOf(*event));
    }
    event->accept();
}

void CView_MisXY::mouseReleaseEvent(QMouseEvent* event) {
    m_toolTip.RelayEvent(event);
    event->accept();
}

void CView_MisXY::mouseMoveEvent(QMouseEvent* event) {
    m_toolTip.RelayEvent(event);
    event->accept();
}

// --- Settings and reopening ----------------------------------------------------------------------

void CView_MisXY::OnSettings() {
    CAnalyzerDoc* document = GetDocument();
    auto* settings = dynamic_cast<CSalvaDatiMisXY*>(m_pSettings);
    if (document == nullptr || settings == nullptr) {
        return;
    }
    m_windowMeasures.clear();
    if (m_pProfile != nullptr && m_pWindow != nullptr) {
        m_pProfile->GetWindowMeasures(m_pWindow, m_windowMeasures, false);
    }
    charts::IViewMainFrame* frame = charts::FindViewMainFrame(this);
    if (frame != nullptr) {
        frame->EnableBarToggle(false);
    }
    (void)charts::ViewDialogFactory().RunXYDialog(*document, *settings, m_windowMeasures);
    if (frame != nullptr) {
        frame->EnableBarToggle(true);
    }
}

void CView_MisXY::ReopenWindow() {
    CAnalyzerDoc* document = GetDocument();
    if (document == nullptr) {
        return;
    }
    (void)document->RunWindowCommand(cmd::kXYGraph);
    if (document->GetApp().GetMultipleViewsSetting() == 0) {
        (void)document->ScheduleWindowReopen(static_cast<int>(WindowKind::XYPlot), 80);
    }
}

// --- What the view leaves to others --------------------------------------------------------------

void CView_MisXY::AddTestPages(const std::vector<ITestPagesHost*>& /*hosts*/) {}

void CView_MisXY::AddGeneralPages(std::vector<CDialogBasePreferences*>& /*pages*/) {}

std::unique_ptr<CViewBase::SProve> CView_MisXY::CreateTestRecord(CTLX* /*test*/) {
    return nullptr;
}

void CView_MisXY::CreateGeneralSettings() {}

void CView_MisXY::Recompute(int /*what*/) {}

void CView_MisXY::ApplySettingsToTest(int /*code*/, SProve& /*record*/) {}
