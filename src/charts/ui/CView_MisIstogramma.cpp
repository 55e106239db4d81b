// The histogram view: construction, the strip's layout and buttons, the document's hints, the
// context menu and the class read-out, activation, the settings dialog and reopening.

#include "charts/ui/CView_MisIstogramma.h"

#include "app/CAnalyzerDoc.h"
#include "app/SWindowKindSlot.h"
#include "app/core/CommandIds.h"
#include "channels/CIstogramma.h"
#include "charts/ui/CView_MisXY.h"
#include "charts/ui/IViewMainFrame.h"
#include "charts/ui/ViewDialogFactory.h"
#include "controls/CXTabCtrl.h"
#include "controls/XButton_RQB.h"
#include "data/CTLXMisura.h"
#include "data/CTLXTratto.h"
#include "data/PlotState.h"
#include "platform/gdi/CBitmap.h"
#include "platform/ui/CClientDC.h"
#include "platform/ui/CCreateContext.h"
#include "platform/ui/CPopupMenu.h"
#include "platform/ui/MousePoint.h"
#include "platform/ui/PrintInfo.h"
#include "profile/CSalvaDatiMisIstogramma.h"
#include "profile/IFinestra.h"
#include "profile/IMisura.h"
#include "profile/ISalvaDatiMisIstogramma.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <variant>

namespace {

QWidget* CreateHistogramView(QWidget* frame, CCreateContext* context) {
    auto* view = new CView_MisIstogramma(CViewBase::ProfileOf(context));
    if (!view->Create(frame, AFX_IDW_PANE_FIRST, context)) {
        delete view;
        return nullptr;
    }
    return view;
}

const CRuntimeClass kHistogramRuntimeClass{CView_MisIstogramma::kClassName, &CreateHistogramView};

// The strip's pictures, by id from 1010.
constexpr unsigned kHistogramBitmaps[CView_MisIstogramma::kButtonCount] = {478, 480, 481};

// The gap before the Settings button, in pixels.
constexpr int kSettingsGap = 4;

template <typename T> const T* HistogramPayloadOf(const HintPayload& payload) {
    const auto* value = std::get_if<const T*>(&payload);
    return value != nullptr ? *value : nullptr;
}

unsigned HistogramCommandOfButton(int id) {
    switch (id) {
    case CView_MisIstogramma::kOverlappedButton:
        return cmd::kOverlappedGraphs;
    case CView_MisIstogramma::kMixedButton:
        return cmd::kMixedGraphs;
    case CView_MisIstogramma::kTiledButton:
        return cmd::kTiledGraphs;
    default:
        return 0;
    }
}

// The context menu (menu 240 "Istovw").
const std::vector<SMenuEntry>& HistogramMenuEntries() {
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

CView_MisIstogramma::CView_MisIstogramma(IProfile* profile, QWidget* parent)
    : CViewBase(true, 1, profile, parent), CVEKGestionePlot(true), m_fontCharSet(m_charSet),
      m_classCount(std::max(1, data::SegmentSettings().histogramMode)) {
    for (int i = 0; i < kButtonCount; ++i) {
        m_buttons[static_cast<std::size_t>(i)].bitmapId = kHistogramBitmaps[i];
    }
    (void)m_toolTip.Create(this);
    m_toolTip.Activate(false);
    setAttribute(Qt::WA_OpaquePaintEvent);
    for (int id = kFirstButton; id < kFirstButton + kButtonCount; ++id) {
        AddCommand(static_cast<UINT>(id), [this, id] { OnArrangementButton(id); });
    }
}

CView_MisIstogramma::~CView_MisIstogramma() {
    // The segments compute no histogram peaks once no histogram view reads them.
    CTLXTratto::SetHistogramPeaksWanted(0);
}

const CRuntimeClass* CView_MisIstogramma::RuntimeClass() {
    return &kHistogramRuntimeClass;
}

// --- Creation and layout -------------------------------------------------------------------------

int CView_MisIstogramma::OnCreate(CCreateContext* context) {
    if (CreateWithBitmapButton(context, kSettingsBitmap) == -1) {
        return -1;
    }
    MakeStripButtons();
    return 0;
}

void CView_MisIstogramma::MakeStripButtons() {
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

CView_MisIstogramma::SStripButton& CView_MisIstogramma::Button(int id) {
    return m_buttons[static_cast<std::size_t>(id - kFirstButton)];
}

XButton_RQB* CView_MisIstogramma::GetButton(int id) const {
    if (id < kFirstButton || id >= kFirstButton + kButtonCount) {
        return nullptr;
    }
    return m_buttons[static_cast<std::size_t>(id - kFirstButton)].button;
}

void CView_MisIstogramma::LayoutChildren() {
    const int b = m_tabHeight;
    const CRect client(0, 0, width(), height());
    const int e = client.right - 4 * b - 4;
    if (m_tabs != nullptr) {
        m_tabs->setGeometry(client.left, client.top, std::max(0, e - client.left), b);
    }
    int x = e;
    for (int id = kFirstButton; id < kFirstButton + kButtonCount; ++id) {
        SStripButton& strip = Button(id);
        strip.rect = CRect(x, client.top, x + b, client.top + b);
        if (strip.button != nullptr) {
            strip.button->setGeometry(x, client.top, b, b);
        }
        x += b;
    }
    m_settingsButton.gapRect = CRect(x, client.top, x + kSettingsGap, client.top + b);
    x = client.right - b;
    m_settingsButton.rect = CRect(x, client.top, client.right, client.top + b);
    if (m_settingsButton.button != nullptr) {
        m_settingsButton.button->setGeometry(x, client.top, b, b);
    }
    m_drawArea = CRect(client.left, client.top + b, client.right, client.bottom);
}

void CView_MisIstogramma::OnSize(UINT type, int cx, int cy) {
    CViewBase::OnSize(type, cx, cy);
    const IAnalysisFrame* frame = GetAnalysisFrame();
    m_window = frame != nullptr ? frame->GetLayoutWindow() : nullptr;
    m_pSettings = m_window != nullptr ? m_window->GetSettingsMisIstogramma() : nullptr;
}

void CView_MisIstogramma::OnPrepareDC(CDC* dc, PrintInfo* info) {
    CView_MisXY::PrepareDCInPixels(dc, info);
}

// --- Controls ------------------------------------------------------------------------------------

void CView_MisIstogramma::RefreshControls() {}

void CView_MisIstogramma::Invalidate() {
    ::Invalidate(this, true);
}

std::string CView_MisIstogramma::CommandTooltip(unsigned command) const {
    std::string text;
    if (const charts::IViewMainFrame* frame = charts::FindViewMainFrame(this)) {
        (void)frame->GetCommandTooltip(command, text);
    }
    return text;
}

void CView_MisIstogramma::AddButtonTooltip(int id) {
    XButton_RQB* button = GetButton(id);
    if (button == nullptr) {
        return;
    }
    const std::string text = CommandTooltip(HistogramCommandOfButton(id));
    (void)m_toolTip.AddTool(button, text);
    button->SetToolTipText(text);
}

void CView_MisIstogramma::RebuildShownSegments() {
    CAnalyzerDoc* document = GetDocument();
    if (document == nullptr) {
        return;
    }
    for (CTLXTratto* segment : document->GetPlotState().ShownSegments) {
        segment->BuildTraguardi(true);
    }
}

void CView_MisIstogramma::OnInitialUpdate() {
    CViewBase::OnInitialUpdate();
    CTLXTratto::SetHistogramPeaksWanted(1);
    if (m_pSettings != nullptr) {
        m_classCount = m_pSettings->GetNIntervalli();
        CTLXTratto::SetHistogramMode(m_classCount);
    }
    RebuildShownSegments();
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

bool CView_MisIstogramma::IsPushedArrangementButton(int id) const {
    const bool arrangement = id == kOverlappedButton || id == kMixedButton || id == kTiledButton;
    const XButton_RQB* button = GetButton(id);
    return arrangement && button != nullptr && button->GetState() != 0;
}

void CView_MisIstogramma::OnArrangementButton(int id) {
    for (const int other : {kOverlappedButton, kMixedButton, kTiledButton}) {
        XButton_RQB* button = GetButton(other);
        button->SetState(other == id);
        button->setEnabled(other != id);
    }
    if (CAnalyzerDoc* document = GetDocument()) {
        (void)document->RunDocumentCommand(HistogramCommandOfButton(id));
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
    setFocus();
}

void CView_MisIstogramma::RunArrangementOfSettings() {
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

void CView_MisIstogramma::OnActivateView(bool activate, CView* activateView, CView* deactiveView) {
    if (charts::IViewMainFrame* frame = charts::FindViewMainFrame(this)) {
        frame->SetViewToolbar(charts::ViewToolbar::Histogram, activate);
    }
    CViewBase::OnActivateView(activate, activateView, deactiveView);
    RunArrangementOfSettings();
}

// --- Hints ---------------------------------------------------------------------------------------

void CView_MisIstogramma::OnUpdate(IDocumentView* /*sender*/, ViewHint hint,
                                   const HintPayload& payload) {
    m_currentHint = static_cast<int>(hint);
    const int number = static_cast<int>(hint);
    constexpr int kIgnored[] = {5, 6, 7, 8, 9, 21, 23, 27, 29, 33, 34, 35, 36, 37};
    if (number < 3 || number > 38 ||
        std::find(std::begin(kIgnored), std::end(kIgnored), number) != std::end(kIgnored)) {
        return;
    }
    switch (hint) {
    case ViewHint::LapHidden:
        Invalidate();
        repaint();
        return;
    case ViewHint::TestLoaded:
        UpdateTestTabs();
        Invalidate();
        return;
    case ViewHint::TestUnloaded: {
        UpdateTestTabs();
        const int* left = HistogramPayloadOf<int>(payload);
        if (left != nullptr && *left == 0) {
            if (CAnalyzerDoc* document = GetDocument()) {
                document->AddViewToClose(this);
            }
            return;
        }
        Invalidate();
        return;
    }
    default:
        Invalidate();
        return;
    }
}

// --- Mouse ---------------------------------------------------------------------------------------

void CView_MisIstogramma::ShowContextMenu(CPoint point) {
    CPopupMenu menu(HistogramMenuEntries());
    const QPoint screen = mapToGlobal(QPoint(point.x, point.y));
    // Owned by the main frame, so the choice takes the main frame's command route.
    (void)menu.TrackPopupMenuToOwner(CPoint(screen.x(), screen.y()), window());
}

void CView_MisIstogramma::OnRButtonDown(CPoint point) {
    CRect chart = m_chartRect;
    chart.NormalizeRect();
    if (!chart.PtInRect(point)) {
        return;
    }
    if (m_pSettings != nullptr && m_pSettings->GetAllRightClickOptions()) {
        ShowContextMenu(point);
    } else {
        OnSettings();
    }
}

void CView_MisIstogramma::contextMenuEvent(QContextMenuEvent* event) {
    event->accept(); // the right button has had its answer already
}

void CView_MisIstogramma::mousePressEvent(QMouseEvent* event) {
    m_toolTip.RelayEvent(event);
    if (event->button() == Qt::RightButton) {
        OnRButtonDown(PointOf(*event));
    } else if (event->button() == Qt::LeftButton) {
        (void)ShowClassReadout(PointOf(*event));
    }
    event->accept();
}

void CView_MisIstogramma::mouseReleaseEvent(QMouseEvent* event) {
    m_toolTip.RelayEvent(event);
    event->accept();
}

void CView_MisIstogramma::mouseMoveEvent(QMouseEvent* event) {
    m_toolTip.RelayEvent(event);
    event->accept();
}

bool CView_MisIstogramma::ShowClassReadout(CPoint point) {
    SClassReadout readout;
    if (!ReadClassAt(point, readout)) {
        return false;
    }
    std::string text;
    (void)CIstogramma::FormatClassTip(text, readout.low, readout.high,
                                      readout.histogram.channel->GetUnitText(), readout.value,
                                      m_unitText);
    if (m_toolTip.GetToolCount() > 3) {
        m_toolTip.UpdateTipText(text, this);
    } else {
        (void)m_toolTip.AddTool(this, text);
    }
    return true;
}

bool CView_MisIstogramma::ReadClassAt(CPoint point, SClassReadout& out) const {
    CRect chart = m_chartRect;
    chart.NormalizeRect();
    const int n = m_plotCount;
    if (n < 1 || !chart.PtInRect(point) || m_classCount < 1) {
        return false;
    }
    const CRect& c = m_chartRect;
    // 1. The strip, counted from the bottom, then from the top.
    const double h = static_cast<double>(c.top - c.bottom) / n;
    int i = 0;
    if (n > 1 && h != 0.0) {
        i = std::clamp(static_cast<int>((point.y - c.bottom) / h), 0, n - 1);
    }
    const int plot = n - i - 1;
    if (plot < 0 || plot >= static_cast<int>(m_plotHistograms.size())) {
        return false;
    }
    const std::vector<SHistogram>& histograms = m_plotHistograms[static_cast<std::size_t>(plot)];
    const int p = static_cast<int>(histograms.size());
    if (p == 0) {
        return false;
    }
    // 2. The class row.
    const int k = RowCount();
    const double r = h / k;
    if (r == 0.0) {
        return false;
    }
    const double stripBottom = c.bottom + std::trunc(h) * i;
    const int m = static_cast<int>((point.y - stripBottom) / r);
    if (m < 0 || m >= k) {
        return false;
    }
    // 3. The bar's rank inside the row.
    int rank = 0;
    if (p > 1) {
        if (m_overlap != 0) {
            const double upper = stripBottom + (m + 1) * r;
            const double below = (upper - point.y) * (h > 0 ? 1.0 : -1.0);
            rank = static_cast<int>(std::trunc(below)) / m_overlapOffset;
        } else {
            rank = static_cast<int>((point.y - (stripBottom + m * r)) / (r / p));
        }
        rank = std::clamp(rank, 0, p - 1);
    }
    // 4. The histogram: with overlapped bars the shortest one still reaching the click.
    int chosen = rank;
    std::vector<int> order(static_cast<std::size_t>(p));
    for (int q = 0; q < p; ++q) {
        order[static_cast<std::size_t>(q)] = q;
    }
    if (m_overlap != 0 && m_arrangement != 0 && p > 1) {
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return RowValue(histograms[static_cast<std::size_t>(a)], m) >
                   RowValue(histograms[static_cast<std::size_t>(b)], m);
        });
        const double scale = static_cast<double>(c.right - c.left) / m_axisMax;
        int reaching = 0;
        for (int q = 1; q < p; ++q) {
            const float v = RowValue(
                histograms[static_cast<std::size_t>(order[static_cast<std::size_t>(q)])], m);
            if (c.left + static_cast<int>(std::trunc(v * scale + 0.5)) >= point.x) {
                reaching = q;
            }
        }
        chosen = std::min(rank, reaching);
    }
    const SHistogram& histogram =
        histograms[static_cast<std::size_t>(order[static_cast<std::size_t>(chosen)])];
    if (histogram.channel == nullptr || histogram.measure == nullptr) {
        return false;
    }
    // 5. The class bounds.
    const std::string& unit = histogram.channel->GetUnitText();
    const float low = histogram.measure->GetMinValue(unit);
    const float high = histogram.measure->GetMaxValue(unit);
    const float w = (high - low) / static_cast<float>(m_classCount);
    int classIndex = m;
    if (m_outOfScale != 0) {
        classIndex = m - 1;
    }
    if (m_outOfScale != 0 && m == 0) {
        out.low = low - w;
        out.high = low;
    } else if (m_outOfScale != 0 && m == k - 1) {
        out.low = high;
        out.high = high + w;
    } else {
        out.low = low + static_cast<float>(classIndex) * w;
        out.high = low + static_cast<float>(classIndex + 1) * w;
    }
    out.plot = plot;
    out.row = m;
    out.rank = rank;
    out.histogram = histogram;
    out.value = RowValue(histogram, m);
    return true;
}

// --- Settings and reopening ----------------------------------------------------------------------

void CView_MisIstogramma::OnSettings() {
    CAnalyzerDoc* document = GetDocument();
    auto* settings = dynamic_cast<CSalvaDatiMisIstogramma*>(m_pSettings);
    if (document == nullptr || settings == nullptr) {
        return;
    }
    charts::IViewMainFrame* frame = charts::FindViewMainFrame(this);
    if (frame != nullptr) {
        frame->EnableBarToggle(false);
    }
    (void)charts::ViewDialogFactory().RunHistogramDialog(*document, *settings);
    if (frame != nullptr) {
        frame->EnableBarToggle(true);
    }
}

void CView_MisIstogramma::ReopenWindow() {
    CAnalyzerDoc* document = GetDocument();
    if (document == nullptr) {
        return;
    }
    (void)document->RunWindowCommand(cmd::kHistogram);
    if (document->GetApp().GetMultipleViewsSetting() == 0) {
        (void)document->ScheduleWindowReopen(static_cast<int>(WindowKind::Histogram), 80);
    }
}

// --- What the view leaves to others --------------------------------------------------------------

void CView_MisIstogramma::AddTestPages(const std::vector<ITestPagesHost*>& /*hosts*/) {}

void CView_MisIstogramma::AddGeneralPages(std::vector<CDialogBasePreferences*>& /*pages*/) {}

std::unique_ptr<CViewBase::SProve> CView_MisIstogramma::CreateTestRecord(CTLX* /*test*/) {
    return nullptr;
}

void CView_MisIstogramma::CreateGeneralSettings() {}

void CView_MisIstogramma::Recompute(int /*what*/) {}

void CView_MisIstogramma::ApplySettingsToTest(int /*code*/, SProve& /*record*/) {}
