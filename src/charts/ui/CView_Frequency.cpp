// The frequency view: construction, the strip's layout and buttons, the document's hints,
// activation, the settings dialog and reopening.

#include "charts/ui/CView_Frequency.h"

#include "app/CAnalyzerDoc.h"
#include "app/core/CommandIds.h"
#include "charts/ui/CView_MisXY.h"
#include "charts/ui/IViewMainFrame.h"
#include "charts/ui/ViewDialogFactory.h"
#include "controls/CXTabCtrl.h"
#include "controls/XButton_RQB.h"
#include "data/CTLXTratto.h"
#include "platform/gdi/CBitmap.h"
#include "platform/ui/CClientDC.h"
#include "platform/ui/CCreateContext.h"
#include "platform/ui/CScrollBar.h"
#include "platform/ui/PrintInfo.h"
#include "profile/CSalvaDatiMisFrequenza.h"
#include "profile/IFinestra.h"
#include "profile/IProfile.h"
#include "profile/ISalvaDatiMisFrequenza.h"

#include <QWidget>

#include <algorithm>
#include <iterator>
#include <variant>

namespace {

QWidget* CreateFrequencyView(QWidget* frame, CCreateContext* context) {
    auto* view = new CView_Frequency(CViewBase::ProfileOf(context));
    if (!view->Create(frame, AFX_IDW_PANE_FIRST, context)) {
        delete view;
        return nullptr;
    }
    return view;
}

const CRuntimeClass kRuntimeClass{CView_Frequency::kClassName, &CreateFrequencyView};

// The strip's buttons in their order of creation, with their pictures.
constexpr int kButtonIds[CView_Frequency::kButtonCount] = {
    CView_Frequency::kOverlappedButton, CView_Frequency::kMixedButton,
    CView_Frequency::kTiledButton, CView_Frequency::kZoomEnableButton,
    CView_Frequency::kZoomDisableButton};
constexpr unsigned kBitmaps[CView_Frequency::kButtonCount] = {478, 480, 481, 493, 496};

// The gap between the zoom buttons and the arrangement buttons, in pixels.
constexpr int kGroupGap = 4;

template <typename T> const T* PayloadOf(const HintPayload& payload) {
    const auto* value = std::get_if<const T*>(&payload);
    return value != nullptr ? *value : nullptr;
}

int IndexOfButton(int id) {
    const auto* it = std::find(std::begin(kButtonIds), std::end(kButtonIds), id);
    return it == std::end(kButtonIds) ? -1 : static_cast<int>(it - std::begin(kButtonIds));
}

// The command each strip button stands for (its tooltip is that command's).
unsigned CommandOfButton(int id) {
    switch (id) {
    case CView_Frequency::kOverlappedButton:
        return cmd::kOverlappedGraphs;
    case CView_Frequency::kMixedButton:
        return cmd::kMixedGraphs;
    case CView_Frequency::kTiledButton:
        return cmd::kTiledGraphs;
    case CView_Frequency::kZoomEnableButton:
        return cmd::kZoomEnable;
    case CView_Frequency::kZoomDisableButton:
        return cmd::kZoomToOneLap;
    default:
        return 0;
    }
}

} // namespace

CView_Frequency::CView_Frequency(IProfile* profile, QWidget* parent)
    : CViewBase(true, 1, profile, parent), CVEKGestionePlot(true),
      m_pLayout(profile != nullptr ? profile->GetCurrentLayout() : nullptr), m_pProfile(profile),
      m_viewCharSet(m_charSet) {
    for (int i = 0; i < kButtonCount; ++i) {
        m_buttons[static_cast<std::size_t>(i)].bitmapId = kBitmaps[i];
    }
    (void)m_toolTip.Create(this);
    m_toolTip.Activate(false);
    setAttribute(Qt::WA_OpaquePaintEvent);
    for (const int id : kButtonIds) {
        AddCommand(static_cast<UINT>(id), [this, id] { OnStripButton(id); });
    }
    AddCommand(cmd::kZoomEnable, [this] { OnZoomEnable(); });
    AddCommand(cmd::kZoomToOneLap, [this] { OnZoomDisable(); });
    AddUpdate(cmd::kZoomEnable, [this](platform::CCmdUI& ui) {
        ui.Enable(m_zoomArmed == 0);
        EnableButton(kZoomEnableButton, m_zoomArmed == 0);
    });
    AddUpdate(cmd::kZoomToOneLap, [this](platform::CCmdUI& ui) {
        const bool enable = m_zoomed != 0 || m_zoomArmed != 0;
        ui.Enable(enable);
        EnableButton(kZoomDisableButton, enable);
    });
    m_scrollBar = new CScrollBar(this);
    m_scrollBar->hide();
    m_scrollBar->SetHandler([this](UINT code, const SScrollInfo& info) { OnHScroll(code, info); });
}

CView_Frequency::~CView_Frequency() {
    // Segments rebuilt from now on compute no spectra for this view.
    if (GetDocument() != nullptr) {
        CTLXTratto::SetSpectrumPeaksWanted(0);
    }
}

const CRuntimeClass* CView_Frequency::RuntimeClass() {
    return &kRuntimeClass;
}

// --- Creation and layout -------------------------------------------------------------------------

int CView_Frequency::OnCreate(CCreateContext* context) {
    if (CreateWithBitmapButton(context, kSettingsBitmap) == -1) {
        return -1;
    }
    MakeStripButtons();
    return 0;
}

void CView_Frequency::MakeStripButtons() {
    for (int i = 0; i < kButtonCount; ++i) {
        SStripButton& strip = m_buttons[static_cast<std::size_t>(i)];
        const int id = kButtonIds[i];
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

CView_Frequency::SStripButton& CView_Frequency::Button(int id) {
    return m_buttons[static_cast<std::size_t>(IndexOfButton(id))];
}

XButton_RQB* CView_Frequency::GetButton(int id) const {
    const int index = IndexOfButton(id);
    return index < 0 ? nullptr : m_buttons[static_cast<std::size_t>(index)].button;
}

void CView_Frequency::EnableButton(int id, bool enable) {
    if (XButton_RQB* button = GetButton(id)) {
        button->setEnabled(enable);
    }
}

void CView_Frequency::LayoutChildren() {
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
    place(kZoomEnableButton);
    place(kZoomDisableButton);
    m_separatorRect = CRect(x, client.top, x + kGroupGap, client.top + b);
    x += kGroupGap;
    place(kOverlappedButton);
    place(kMixedButton);
    place(kTiledButton);
    m_settingsButton.gapRect = CRect(x, client.top, x + kGroupGap, client.top + b);
    x += kGroupGap;
    m_settingsButton.rect = CRect(x, client.top, client.right, client.top + b);
    if (m_settingsButton.button != nullptr) {
        m_settingsButton.button->setGeometry(x, client.top, std::max(0, client.right - x), b);
    }
    // The scroll bar, while zoomed, takes the bottom of the client area from the chart.
    int bottom = client.bottom;
    if (m_scrollBar != nullptr && m_zoomed != 0) {
        const int h = m_scrollBar->sizeHint().height();
        bottom = std::max(client.top + b, client.bottom - h);
        m_scrollBar->setGeometry(client.left, bottom, client.Width(), client.bottom - bottom);
    }
    m_chartRect = CRect(client.left, client.top + b, client.right, bottom);
}

void CView_Frequency::OnSize(UINT type, int cx, int cy) {
    CViewBase::OnSize(type, cx, cy);
    const IAnalysisFrame* frame = GetAnalysisFrame();
    m_pWindow = frame != nullptr ? frame->GetLayoutWindow() : nullptr;
    m_window = m_pWindow;
    m_pSettings = m_pWindow != nullptr ? m_pWindow->GetSettingsMisFrequenza() : nullptr;
}

void CView_Frequency::OnPrepareDC(CDC* dc, PrintInfo* info) {
    CView_MisXY::PrepareDCInPixels(dc, info);
}

// --- Controls ------------------------------------------------------------------------------------

void CView_Frequency::RefreshControls() {}

std::string CView_Frequency::CommandTooltip(unsigned command) const {
    std::string text;
    if (const charts::IViewMainFrame* frame = charts::FindViewMainFrame(this)) {
        (void)frame->GetCommandTooltip(command, text);
    }
    return text;
}

void CView_Frequency::AddButtonTooltip(int id) {
    XButton_RQB* button = GetButton(id);
    if (button == nullptr) {
        return;
    }
    const std::string text = CommandTooltip(CommandOfButton(id));
    (void)m_toolTip.AddTool(button, text);
    button->SetToolTipText(text);
}

void CView_Frequency::OnInitialUpdate() {
    CViewBase::OnInitialUpdate();
    if (m_settingsButton.button != nullptr) {
        const std::string text = CommandTooltip(cmd::kSettings);
        (void)m_toolTip.AddTool(m_settingsButton.button, text);
        m_settingsButton.button->setToolTip(QString::fromStdString(text));
    }
    for (const int id : kButtonIds) {
        // The frame's showing activates the view before this: the stored arrangement's
        // button is pushed already and stays without a tip.
        if (!IsPushedArrangementButton(id)) {
            AddButtonTooltip(id);
        }
    }
    (void)m_toolTip.AddTool(this, "");
    m_toolTip.SetDelayTime(TTDT_AUTOMATIC, 0);
    m_toolTip.Activate(true);
    // Every shown segment computes its channels' spectra over the part on display, now and at
    // every rebuild until the view goes.
    if (CAnalyzerDoc* document = GetDocument()) {
        CTLXTratto::SetSpectrumPeaksWanted(1);
        for (int i = 0; i < document->GetSegmentCount(); ++i) {
            if (CTLXTratto* segment = document->GetSegment(i)) {
                segment->BuildTraguardi(true);
            }
        }
    }
    ApplyZoom();
}

bool CView_Frequency::IsPushedArrangementButton(int id) const {
    const bool arrangement = id == kOverlappedButton || id == kMixedButton || id == kTiledButton;
    const XButton_RQB* button = GetButton(id);
    return arrangement && button != nullptr && button->GetState() != 0;
}

void CView_Frequency::OnArrangementButton(int id) {
    constexpr int kArrangements[] = {kOverlappedButton, kMixedButton, kTiledButton};
    for (const int other : kArrangements) {
        XButton_RQB* button = GetButton(other);
        button->SetState(other == id);
        button->setEnabled(other != id);
    }
    if (CAnalyzerDoc* document = GetDocument()) {
        (void)document->RunDocumentCommand(CommandOfButton(id));
    }
    for (const int other : kArrangements) {
        m_toolTip.DelTool(GetButton(other));
        GetButton(other)->SetToolTipText("");
    }
    m_toolTip.DelTool(this);
    for (const int other : kArrangements) {
        if (other != id) {
            AddButtonTooltip(other);
        }
    }
}

void CView_Frequency::OnStripButton(int id) {
    switch (id) {
    case kOverlappedButton:
    case kMixedButton:
    case kTiledButton:
        OnArrangementButton(id);
        break;
    case kZoomEnableButton:
        OnZoomEnable();
        EnableButton(kZoomEnableButton, m_zoomArmed == 0);
        EnableButton(kZoomDisableButton, true);
        break;
    case kZoomDisableButton:
        OnZoomDisable();
        EnableButton(kZoomEnableButton, true);
        EnableButton(kZoomDisableButton, false);
        break;
    default:
        return;
    }
    // The cursor keys keep working after a click on the strip.
    setFocus();
}

void CView_Frequency::RunArrangementOfSettings() {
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

void CView_Frequency::OnActivateView(bool activate, CView* activateView, CView* deactiveView) {
    if (charts::IViewMainFrame* frame = charts::FindViewMainFrame(this)) {
        frame->SetViewToolbar(charts::ViewToolbar::Frequency, activate);
    }
    CViewBase::OnActivateView(activate, activateView, deactiveView);
    RunArrangementOfSettings();
}

// --- Hints ---------------------------------------------------------------------------------------

void CView_Frequency::OnUpdate(IDocumentView* /*sender*/, ViewHint hint,
                               const HintPayload& payload) {
    m_currentHint = static_cast<int>(hint);
    const int number = static_cast<int>(hint);
    switch (hint) {
    case ViewHint::TestLoaded:
        UpdateTestTabs();
        ApplyZoom();
        return;
    case ViewHint::TestUnloaded: {
        UpdateTestTabs();
        const int* left = PayloadOf<int>(payload);
        if (left != nullptr && *left == 0) {
            m_cursors.clear();
            if (CAnalyzerDoc* document = GetDocument()) {
                document->AddViewToClose(this);
            }
            return;
        }
        ApplyZoom();
        return;
    }
    case ViewHint::LapHidden:
    case ViewHint::Unused30:
    case ViewHint::LayoutWindowsOpened:
    case ViewHint::LayoutListChanged:
        if (m_pProfile != nullptr) {
            m_pLayout = m_pProfile->GetCurrentLayout();
        }
        ::Invalidate(this, true);
        repaint();
        return;
    default:
        break;
    }
    constexpr int kRezoomed[] = {3, 4, 10, 11, 13, 14, 17, 18, 19, 20, 22, 24, 25, 26, 28, 38};
    if (std::find(std::begin(kRezoomed), std::end(kRezoomed), number) != std::end(kRezoomed)) {
        ApplyZoom();
    }
}

// --- Zoom ----------------------------------------------------------------------------------------

void CView_Frequency::ApplyZoom() {
    EnableButton(kZoomEnableButton, true);
    if (m_zoomed != 0) {
        m_zoomStart = std::min(m_dragStart, m_dragEnd);
        m_zoomEnd = std::max(m_dragStart, m_dragEnd);
        EnableButton(kZoomDisableButton, true);
    } else {
        m_zoomStart = 0.0f;
        m_zoomEnd = 1.0f;
        EnableButton(kZoomDisableButton, false);
        if (m_scrollBar != nullptr) {
            m_scrollBar->hide();
        }
    }
    // The cursor stays inside the window it can be placed in.
    m_cursorFraction = std::clamp(m_cursorFraction, m_zoomStart, m_zoomEnd);
    LayoutChildren();
    ::Invalidate(this, true);
}

void CView_Frequency::OnZoomEnable() {
    m_zoomArmed = 1;
    m_arrowCursor = false;
    setCursor(Qt::CrossCursor);
}

void CView_Frequency::OnZoomDisable() {
    m_zoomArmed = 0;
    m_zoomed = 0;
    ApplyZoom();
    m_arrowCursor = true;
    setCursor(Qt::ArrowCursor);
}

void CView_Frequency::OnHScroll(UINT code, const SScrollInfo& info) {
    if (m_zoomed == 0) {
        return;
    }
    int position = info.pos;
    const int page = info.page;
    switch (code) {
    case SB_LINERIGHT:
    case SB_PAGERIGHT:
        if (position > info.max + 1 - page) {
            return;
        }
        position += page / 10;
        break;
    case SB_LINELEFT:
    case SB_PAGELEFT:
        if (position <= 0) {
            return;
        }
        position -= page / 10;
        break;
    case SB_THUMBPOSITION:
        position = info.trackPos;
        break;
    default:
        return; // the window follows the thumb only when it is let go
    }
    const float span = static_cast<float>(page) / static_cast<float>(kScrollRange);
    m_dragStart = std::clamp(static_cast<float>(position) / static_cast<float>(kScrollRange), 0.0f,
                             1.0f - span);
    m_dragEnd = m_dragStart + span;
    ApplyZoom();
}

// --- Settings and reopening ----------------------------------------------------------------------

void CView_Frequency::OnSettings() {
    CAnalyzerDoc* document = GetDocument();
    auto* settings = dynamic_cast<CSalvaDatiMisFrequenza*>(m_pSettings);
    if (document == nullptr || settings == nullptr) {
        return;
    }
    charts::IViewMainFrame* frame = charts::FindViewMainFrame(this);
    if (frame != nullptr) {
        frame->EnableBarToggle(false);
    }
    (void)charts::ViewDialogFactory().RunFrequencyDialog(*document, *settings);
    if (frame != nullptr) {
        frame->EnableBarToggle(true);
    }
}

void CView_Frequency::ReopenWindow() {
    CAnalyzerDoc* document = GetDocument();
    if (document == nullptr) {
        return;
    }
    (void)document->RunWindowCommand(cmd::kFrequency);
    if (document->GetApp().GetMultipleViewsSetting() == 0) {
        (void)document->ScheduleWindowReopen(static_cast<int>(WindowKind::Frequency), 80);
    }
}

// --- What the view leaves to others --------------------------------------------------------------

void CView_Frequency::AddTestPages(const std::vector<ITestPagesHost*>& /*hosts*/) {}

void CView_Frequency::AddGeneralPages(std::vector<CDialogBasePreferences*>& /*pages*/) {}

std::unique_ptr<CViewBase::SProve> CView_Frequency::CreateTestRecord(CTLX* /*test*/) {
    return nullptr;
}

void CView_Frequency::CreateGeneralSettings() {}

void CView_Frequency::Recompute(int /*what*/) {}

void CView_Frequency::ApplySettingsToTest(int /*code*/, SProve& /*record*/) {}

void CView_Frequency::PrintBody(CDC& /*dc*/, const CRect& /*body*/) {}
