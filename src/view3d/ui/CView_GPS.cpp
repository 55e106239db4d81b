// The analysis 3D window: creation over the document's scene, the GL host, mouse, keys, the
// tooltip, the commands, the hints, activation and the printed page.

#include "view3d/ui/CView_GPS.h"

#include "app/core/CommandIds.h"
#include "channels/CUnitPreferences.h"
#include "charts/ui/IViewMainFrame.h"
#include "controls/CXTabCtrl.h"
#include "data/CTLXTratto.h"
#include "dialogs/ui/CDlg_GPSGrid.h"
#include "gps/CGPSTrackRange.h"
#include "platform/gdi/CDC.h"
#include "platform/geom3d/CPoint3D.h"
#include "platform/gl/IGLSurfaceHost.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/ui/CCreateContext.h"
#include "platform/ui/CGLHostWidget.h"
#include "profile/IFinestra.h"
#include "profile/IMisura.h"
#include "profile/ISalvaDati.h"
#include "view3d/CGLAnalysisDataMng.h"
#include "view3d/CGLDisplayContext.h"
#include "view3d/CGLGUIContext_Analysis.h"
#include "view3d/CGLView_Analysis.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QOpenGLContext>
#include <QPushButton>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace {

// The caller gets either a created view or null; a view whose Create failed is deleted here
// because nobody else receives the pointer.
QWidget* CreateGpsView(QWidget* frame, CCreateContext* context) {
    auto* view = new CView_GPS(CViewBase::ProfileOf(context));
    if (!view->Create(frame, AFX_IDW_PANE_FIRST, context)) {
        delete view;
        return nullptr;
    }
    return view;
}

const CRuntimeClass kGpsRuntimeClass{CView_GPS::kClassName, &CreateGpsView};

// Whether the platform makes GL contexts at all. Without, a GL widget must not exist: the
// backing store of such a platform crashes flushing one (Qt's offscreen platform without a
// display does); the window then shows nothing.
bool PlatformMakesGLContexts() {
    // The function-local static runs the probe once per process, on the first call, and every
    // later window reuses its answer.
    static const bool makes = [] {
        QOpenGLContext probe;
        return probe.create();
    }();
    return makes;
}

// The lambdas capture the raw widget pointer, taken before ownership moves into host.host, so
// neither grab nor bind may be called once host.host is destroyed. An empty result makes OnCreate
// open the window without a GL view.
CView_GPS::SHost MakeWidgetHost(QWidget* view) {
    if (!PlatformMakesGLContexts()) {
        return {};
    }
    auto widget = std::make_unique<CGLHostWidget>(view);
    CGLHostWidget* raw = widget.get();
    CView_GPS::SHost host;
    host.widget = raw;
    host.grab = [raw] { return raw->grabFramebuffer(); };
    host.bind = [raw](std::function<void()> initialize, std::function<void(int, int)> resize) {
        raw->SetInitializeCallback(std::move(initialize));
        raw->SetResizeCallback(std::move(resize));
    };
    host.host = std::move(widget);
    return host;
}

// Empty until SetHostFactory fills it, and OnCreate then falls back to MakeWidgetHost. It is read
// when a view is created, so a factory set later does not touch views that already have their
// host.
CView_GPS::HostFactory& Factory() {
    static CView_GPS::HostFactory factory;
    return factory;
}

CView_GPS::GridDialogRunner& GridRunner() {
    static CView_GPS::GridDialogRunner runner;
    return runner;
}

// Without an installed runner, size and step are written only after OK, so a cancelled dialog
// leaves the caller's values alone. An installed runner replaces the dialog altogether and its
// answer is returned as it is.
bool RunGridDialog(QWidget* parent, double& size, double& step) {
    if (GridRunner()) {
        return GridRunner()(parent, size, step);
    }
    CDlg_GPSGrid dialog(size, step, parent);
    if (dialog.DoModal() != IDOK) {
        return false;
    }
    size = dialog.GetSize();
    step = dialog.GetStep();
    return true;
}

} // namespace

void CView_GPS::SetHostFactory(HostFactory factory) {
    Factory() = std::move(factory);
}

void CView_GPS::SetGridDialogRunner(GridDialogRunner runner) {
    GridRunner() = std::move(runner);
}

CView_GPS::CView_GPS(IProfile* profile, QWidget* parent) : CViewBase(false, true, profile, parent) {
    // Without tracking, Qt sends move events only while a button is held, and the tooltip over a
    // track depends on moves with no button down.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    AddGpsCommands();
}

CView_GPS::~CView_GPS() {
    HideToolTip();
    // The GL view goes before its host.
    m_glView.reset();
    m_host.host.reset();
}

const CRuntimeClass* CView_GPS::RuntimeClass() {
    return &kGpsRuntimeClass;
}

// --- Creation and layout -------------------------------------------------------------------------

int CView_GPS::OnCreate(CCreateContext* context) {
    // Only a failure of the base fails the creation. A missing scene, display context or host
    // returns 0 and leaves m_glView null, which is why the handlers below test it before they use
    // the view.
    if (CViewBase::OnCreate(context) == -1) {
        return -1;
    }
    IAnalysisViewDocument* document = GetViewDocument();
    const SScene3DParts parts = document != nullptr ? document->GetScene3DParts() : SScene3DParts{};
    m_scene = parts.scene;
    if (m_scene == nullptr || parts.displayContext == nullptr) {
        // No scene: the window opens and shows nothing.
        return 0;
    }
    m_host = Factory() ? Factory()(this) : MakeWidgetHost(this);
    if (m_host.host == nullptr) {
        return 0;
    }
    // The document cannot be null here: without one the parts are empty, and the test for the
    // scene has already returned.
    const CUnitPreferences* units = document->GetUnitPreferences();
    SGLViewSetup setup;
    setup.host = m_host.host.get();
    setup.dataSource = m_scene;
    setup.displayContext = parts.displayContext;
    setup.overlay = parts.legend;
    setup.lengthUnitFactor = units != nullptr ? units->m_lengthUnitsPerMetre : 1.0F;
    setup.axisTexts = {lang::Text("EAST", "MSG_TABLE", "MSGAPP_GPS_EAST"),
                       lang::Text("NORTH", "MSG_TABLE", "MSGAPP_GPS_NORTH"),
                       lang::Text("UP", "MSG_TABLE", "MSGAPP_GPS_UP")};
    setup.clearColour = {0.0F, 0.0F, 0.0F};
    m_glView = std::make_unique<CGLView_Analysis>(setup);
    CGLView_Analysis* glView = m_glView.get();
    // A host with bind runs these callbacks when its context is created or its size changes,
    // possibly after this method has returned. A host without bind gets its GL state set once,
    // here, provided its context can be made current.
    if (m_host.bind) {
        m_host.bind([glView] { glView->InitGLState(); },
                    [glView](int w, int h) { glView->Resize(w, h); });
    } else {
        gl::CScopedHostCurrent current(*m_host.host);
        if (current.IsCurrent()) {
            glView->InitGLState();
        }
    }
    if (m_host.widget != nullptr) {
        m_host.widget->show();
    }
    LayoutChildren();
    return 0;
}

// m_window keeps its former value when there is no analysis frame, whereas m_settings is read anew
// from it on every call and becomes null without a window. Callers run this before using either
// pointer, so that a changed layout window is picked up.
void CView_GPS::RefreshSettingsObjects() {
    const IAnalysisFrame* frame = GetAnalysisFrame();
    if (frame != nullptr) {
        m_window = frame->GetLayoutWindow();
    }
    m_settings = m_window != nullptr ? m_window->GetSettings() : nullptr;
}

void CView_GPS::OnSize(UINT type, int cx, int cy) {
    CViewBase::OnSize(type, cx, cy);
    RefreshSettingsObjects();
    // The children are laid out first because Resize below reads the host's client size, which
    // follows the widget's geometry. The cx and cy of the event go to the base only.
    LayoutChildren();
    if (m_glView != nullptr) {
        m_glView->Resize(m_host.host->ClientWidth(), m_host.host->ClientHeight());
    }
    Invalidate();
}

void CView_GPS::LayoutChildren() {
    // The scene fills the view: no test tabs, no Settings button.
    if (m_tabs != nullptr) {
        m_tabs->hide();
    }
    if (QPushButton* button = GetSettingsButton()) {
        button->hide();
    }
    if (m_host.widget != nullptr) {
        m_host.widget->setGeometry(0, 0, width(), height());
    }
}

// --- Settings and records: the window keeps none ---------------------------------------------------

void CView_GPS::AddTestPages(const std::vector<ITestPagesHost*>& /*hosts*/) {}

void CView_GPS::AddGeneralPages(std::vector<CDialogBasePreferences*>& /*pages*/) {}

std::unique_ptr<CViewBase::SProve> CView_GPS::CreateTestRecord(CTLX* /*test*/) {
    return nullptr;
}

// The argument is not looked at: whatever changed, the channel colours and the render mode are
// both applied again. They come before the redraw so that this frame already shows them.
void CView_GPS::Recompute(int /*what*/) {
    ApplyColourChannel();
    ApplyRenderMode();
    RedrawNow();
}

void CView_GPS::ReopenWindow() {
    ReopenWindowOfKind(cmd::kGpsData, WindowKind::GpsData);
}

// --- Drawing -------------------------------------------------------------------------------------

void CView_GPS::Invalidate() {
    // m_glView is built only after m_host.host has been found non-null and is destroyed before it,
    // so this one test covers both pointers.
    if (m_glView != nullptr) {
        m_host.host->RequestFrame();
    }
}

// Renders before returning, unlike Invalidate, which only asks the host for a frame. PrintBody
// relies on that difference.
void CView_GPS::RedrawNow() {
    if (m_glView != nullptr) {
        m_glView->Redraw();
    }
}

// Nothing is painted into the device context; the paint request becomes a frame request to the GL
// host.
void CView_GPS::OnDraw(CDC* /*dc*/) {
    if (m_glView != nullptr && GetViewDocument() != nullptr) {
        Invalidate();
    }
}

void CView_GPS::PrintBody(CDC& dc, const CRect& body) {
    if (m_glView == nullptr || !m_host.grab) {
        return;
    }
    // The grab reads the framebuffer, so a frame is rendered first; otherwise the page could show
    // an older state of the scene.
    RedrawNow();
    const QImage image = m_host.grab();
    if (image.isNull() || image.width() <= 0 || image.height() <= 0) {
        return;
    }
    // The frame keeps its proportions, centred in the body (y up: top and bottom swapped).
    const double bodyWidth = std::abs(static_cast<double>(body.Width()));
    const double bodyHeight = std::abs(static_cast<double>(body.Height()));
    // The smaller ratio makes the whole image fit. A 1000 by 500 image in a 2000 by 2000 body gets
    // scale 2, becomes 2000 by 1000, and is placed 0 from the left and 500 above the lower edge.
    const double scale = std::min(bodyWidth / image.width(), bodyHeight / image.height());
    const int w = static_cast<int>(image.width() * scale);
    const int h = static_cast<int>(image.height() * scale);
    // The smaller edge is taken on both axes, and the sizes above are absolute, because the body's
    // edges may run in either direction.
    const int left = std::min(body.left, body.right) + static_cast<int>((bodyWidth - w) / 2);
    const int bottom = std::min(body.top, body.bottom) + static_cast<int>((bodyHeight - h) / 2);
    (void)dc.DrawImage(CRect(left, bottom + h, left + w, bottom), image);
}

// --- The colour channel and the render mode ------------------------------------------------------

void CView_GPS::ApplyColourChannel() {
    // The settings are refreshed first so that the channel comes from the current layout window.
    // If the scene, the settings or the channel is missing, the scene is left as it was.
    RefreshSettingsObjects();
    if (m_scene == nullptr || m_settings == nullptr) {
        return;
    }
    IMisura* channel = m_settings->Get3DChannel();
    if (channel == nullptr) {
        return;
    }
    m_scene->ApplyColourChannel(channel->GetCanale3D(m_window));
}

void CView_GPS::ApplyRenderMode() {
    const IAnalysisViewDocument* document = GetViewDocument();
    if (m_glView != nullptr && document != nullptr) {
        // The view stores the mode, so a change of the per-lap flag shows only after this has run
        // and a frame has followed. Until the first call the view holds its initial mode 2.
        m_glView->SetRenderMode(document->IsColorPerLap() ? 3 : 4);
    }
}

// --- Hints ---------------------------------------------------------------------------------------

void CView_GPS::OnInitialUpdate() {
    CViewBase::OnInitialUpdate();
    if (m_glView == nullptr) {
        return;
    }
    // The colours are applied and the scene fitted before the first explicit redraw. With an empty
    // display context ResetZoom returns early, and the zoom and its limit stay at their initial
    // values.
    ApplyColourChannel();
    m_glView->ResetZoom();
    RedrawNow();
}

// Cases that return do their own drawing and skip the render mode. Those that break, including
// hints not listed, run on to the render mode and the redraw at the end, so a new case must choose
// between the two.
void CView_GPS::OnUpdate(IDocumentView* sender, ViewHint hint, const HintPayload& payload) {
    IAnalysisViewDocument* document = GetViewDocument();
    if (document == nullptr) {
        return;
    }
    switch (hint) {
    case ViewHint::CursorMoved:
        if (m_glView != nullptr) {
            // Only an inactive view pans after the cursor; in the active one the pan stays where
            // the user put it.
            if (!m_active) {
                m_glView->KeepCursorInView();
            }
            RedrawNow();
        }
        return;
    case ViewHint::LapShown:
    case ViewHint::SettingsApplied:
    case ViewHint::ChannelScaleChanged:
        ApplyColourChannel();
        RedrawNow();
        return;
    case ViewHint::TestLoaded:
        OnShowAll();
        return;
    case ViewHint::TestUnloaded: {
        const int* left = PayloadOf<int>(payload);
        // A payload of 0 hands this view to the document for closing. Any other number, or a
        // missing payload, refits the scene instead.
        if (left != nullptr && *left == 0) {
            document->AddViewToClose(this);
        } else {
            OnShowAll();
        }
        return;
    }
    case ViewHint::ChannelAttributesChanged:
        // The lap colours matter only while the document colours per lap; the render mode and the
        // redraw after the switch follow in either case.
        if (m_glView != nullptr && m_scene != nullptr && document->IsColorPerLap()) {
            m_scene->ApplyLapColours();
        }
        break;
    default:
        break;
    }
    (void)sender;
    ApplyRenderMode();
    RedrawNow();
}

void CView_GPS::OnActivateView(bool activate, CView* activateView, CView* deactiveView) {
    // Set before the base call, because the hint sent from there may lead to code that reads the
    // flag, as OnUpdate does.
    m_active = activate;
    if (activate) {
        if (charts::IViewMainFrame* frame = charts::FindViewMainFrame(this)) {
            frame->SetViewToolbar(charts::ViewToolbar::Gps3D, true);
        }
    }
    // The base makes the layout window current and sends hint 34 from this view.
    CViewBase::OnActivateView(activate, activateView, deactiveView);
    // Cleared only after the base has run, so code called during the first activation still sees
    // the old value.
    if (activate) {
        m_firstActivation = false;
    }
}

// --- Commands ------------------------------------------------------------------------------------

void CView_GPS::AddGpsCommands() {
    const std::pair<unsigned, int> presets[] = {{cmd::kTopView, 0},   {cmd::kBottomView, 1},
                                                {cmd::kFrontView, 2}, {cmd::kBackView, 3},
                                                {cmd::kLeftView, 4},  {cmd::kRightView, 5}};
    for (const auto& [id, preset] : presets) {
        // The init-capture gives each command its own copy of the preset; a reference to the
        // loop's variable would dangle when the command runs.
        AddCommand(id, [this, preset = preset] { OnViewPreset(preset); });
    }
    AddCommand(cmd::kResetView, [this] { OnResetView(); });
    AddCommand(cmd::kRotateLeft, [this] { OnRotate(true); });
    AddCommand(cmd::kRotateRight, [this] { OnRotate(false); });
    AddCommand(cmd::kGps3DZoomIn, [this] { OnZoomCommand(true); });
    AddCommand(cmd::kGps3DZoomOut, [this] { OnZoomCommand(false); });
    AddCommand(cmd::kGps3DShowAll, [this] { OnShowAll(); });
    AddCommand(cmd::kShowGrid, [this] { OnToggleGrid(); });
    AddCommand(cmd::kGridSettings, [this] { OnGridSettings(); });
    AddCommand(cmd::kColourChannel, [this] { OnColourChannel(); });
    // Answered here, so the main frame's greying of these commands applies to other windows
    // only. "Color channel" is the document's; the others need the GL view.
    for (const unsigned id : cmd::kGps3DViewCommands) {
        // The constructor registers these handlers before a GL view exists. They test m_glView at
        // each query, so the commands become available once OnCreate has built it.
        AddUpdate(id, [this, id](platform::CCmdUI& ui) {
            ui.Enable(id == cmd::kColourChannel || m_glView != nullptr);
            if (id == cmd::kShowGrid) {
                ui.SetCheck(m_showGrid);
            }
        });
    }
}

void CView_GPS::OnViewPreset(int preset) {
    if (m_glView != nullptr) {
        m_glView->SetViewPreset(preset);
        RedrawNow();
    }
}

void CView_GPS::OnResetView() {
    if (m_glView != nullptr) {
        m_glView->TopViewAndFit();
        RedrawNow();
    }
}

void CView_GPS::OnRotate(bool left) {
    if (m_glView != nullptr) {
        // The rotation goes through the trackball's key handling as keypad 3 or keypad 9, so the
        // command and the key turn the scene alike.
        m_glView->TrackballKeyDown(left ? Qt::Key_3 : Qt::Key_9, true);
        RedrawNow();
    }
}

void CView_GPS::OnZoomCommand(bool in) {
    if (m_glView != nullptr) {
        // Negating a short yields an int in C++, hence the cast back to the type that ZoomByWheel
        // takes.
        m_glView->ZoomByWheel(in ? kCommandZoomDelta : static_cast<short>(-kCommandZoomDelta));
        Invalidate();
    }
}

// Also the answer to a loaded test and to an unloaded one while others remain. ResetZoom renews
// the zoom-out limit along with the fit, so the limit follows the changed scene.
void CView_GPS::OnShowAll() {
    if (m_glView != nullptr) {
        m_glView->ResetZoom();
        RedrawNow();
    }
}

void CView_GPS::OnToggleGrid() {
    if (m_glView != nullptr) {
        // The menu's check mark reads m_showGrid while the drawing reads the view's own flag, so
        // both change together, and neither does without a GL view.
        m_showGrid = !m_showGrid;
        m_glView->SetGridVisible(m_showGrid);
        Invalidate();
    }
}

void CView_GPS::OnGridSettings() {
    if (m_glView == nullptr) {
        return;
    }
    CPlane plane;
    double size = 0.0;
    double step = 0.0;
    // The plane is fetched only to be handed back unchanged, since SetGridPlane takes all three
    // values; the dialog edits just the size and the step.
    m_glView->GetGridPlane(plane, size, step);
    bool accepted = false;
    RunWithBarToggleOff([&] { accepted = RunGridDialog(this, size, step); });
    if (accepted) {
        m_glView->SetGridPlane(plane, size, step);
        Invalidate();
    }
}

// Works without a GL view, as the colours are edited through the document; its update handler
// keeps the command enabled in that case too.
void CView_GPS::OnColourChannel() {
    RefreshSettingsObjects();
    if (IAnalysisViewDocument* document = GetViewDocument()) {
        document->EditChannelColors(m_window);
    }
}

// --- Picking and the tooltip ---------------------------------------------------------------------

CGPSTrackRange* CView_GPS::PickRangeAt(int x, int y) {
    // Picks in two steps: the GL pick gives a name and the scene point hit, then the display
    // context finds the nearest sample on that track as an index and a fraction. A hit also sets
    // the range's cursor to that place, so hovering changes it as well as clicking. Takes device
    // pixels.
    IAnalysisViewDocument* document = GetViewDocument();
    const SScene3DParts parts = document != nullptr ? document->GetScene3DParts() : SScene3DParts{};
    if (m_glView == nullptr || parts.displayContext == nullptr) {
        return nullptr;
    }
    CPoint3D point;
    const int name = m_glView->PickObject(point, x, y, kPickSize);
    if (name == 0) {
        return nullptr;
    }
    std::uint32_t index = 0;
    double fraction = 0.0;
    const CGPSTrackRange* found =
        parts.displayContext->FindNearestSampleOnTrack(name, point, index, fraction);
    if (found == nullptr) {
        return nullptr;
    }
    // The display context lists the ranges the scene's tracks own; the scene hands them out.
    CGPSTrackRange* range = nullptr;
    if (m_scene != nullptr) {
        // Ranges are matched by address, which turns the const pointer found above into the
        // scene's own mutable one. A range the scene does not list gives null, and no cursor is
        // set.
        for (const CGLAnalysisDataMng::SceneLapEntry& entry : m_scene->GetLapEntries()) {
            if (entry.range == found) {
                range = entry.range;
            }
        }
    }
    if (range != nullptr) {
        (void)range->SetCursor(index, fraction, point.x, point.y, point.z);
    }
    return range;
}

int CView_GPS::TestIdOfRange(const CGPSTrackRange* range) const {
    if (m_scene != nullptr) {
        for (const CGLAnalysisDataMng::SceneLapEntry& entry : m_scene->GetLapEntries()) {
            if (entry.range == range) {
                return entry.testId;
            }
        }
    }
    // Also the answer for a null range, as long as the scene lists none.
    return -1;
}

CPoint CView_GPS::DevicePoint(const QPointF& point) const {
    const double ratio = m_host.host != nullptr ? m_host.host->DevicePixelRatio() : 1.0;
    // With a ratio of 1.5 the point (100.4, 33) gives 150.6 and 49.5, rounded to (151, 50); lround
    // takes halves away from zero.
    return CPoint(static_cast<int>(std::lround(point.x() * ratio)),
                  static_cast<int>(std::lround(point.y() * ratio)));
}

void CView_GPS::ShowToolTip(const std::string& text, const QPoint& at) {
    // The text is remembered so that HideToolTip knows whether a tip of this view may be showing.
    // Qt hides the tip when given an empty text, and HideToolTip then has nothing left to do.
    m_toolTipText = text;
    QToolTip::showText(mapToGlobal(at), QString::fromStdString(text), this);
}

void CView_GPS::HideToolTip() {
    // Qt has one tooltip for the whole application, so it is hidden only if this view put a text
    // there; otherwise another widget's tip would disappear.
    if (!m_toolTipText.empty()) {
        QToolTip::hideText();
    }
    m_toolTipText.clear();
}

// --- Mouse and keys ------------------------------------------------------------------------------

void CView_GPS::mousePressEvent(QMouseEvent* event) {
    event->accept();
    if (m_glView == nullptr) {
        return;
    }
    const CPoint p = DevicePoint(event->position());
    if (event->button() == Qt::LeftButton) {
        // Only the left button alone, with no modifier, counts.
        if (event->buttons() != Qt::LeftButton ||
            (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) != 0) {
            return;
        }
        // The scene is asked before the legend, so a track under a legend entry wins the click.
        // Only a click that hits neither starts a pan.
        CGPSTrackRange* range = PickRangeAt(p.x, p.y);
        if (range != nullptr) {
            (void)range->MoveToCursor();
            // A non-null range came from the scene's own entries, so m_scene and the document are
            // both present here.
            CTLXTratto* segment = m_scene->FindSegmentOfRange(range);
            if (segment != nullptr) {
                GetViewDocument()->SetCursorFraction(
                    segment->TimeToCursorFraction(range->cursorTimeMs));
            }
        } else if (m_glView->IsOutsideGuiButtons(p.x, p.y)) {
            m_leftDrag = true;
            // The start point stays fixed for the whole drag, and every move passes it along with
            // the current point. The grab keeps moves and the release coming when the pointer
            // leaves the view.
            m_dragStart = p;
            grabMouse();
        } else {
            // A legend entry was selected.
            Invalidate();
        }
        return;
    }
    if (event->button() == Qt::RightButton) {
        m_rightDrag = true;
        m_glView->TrackballButtonDown(p.x, p.y);
        grabMouse();
        Invalidate();
    }
}

void CView_GPS::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (m_glView == nullptr) {
        return;
    }
    const CPoint p = DevicePoint(event->position());
    if (event->button() == Qt::LeftButton) {
        // A press that picked a track or a legend entry grabbed nothing, so the mouse is released
        // only after a pan.
        if (m_leftDrag) {
            m_leftDrag = false;
            releaseMouse();
        }
        (void)m_glView->EndMouseDrag();
        Invalidate();
    } else if (event->button() == Qt::RightButton) {
        m_rightDrag = false;
        m_glView->TrackballButtonUp(p.x, p.y);
        releaseMouse();
        Invalidate();
    }
}

// Qt delivers the second press of a double-click here and not to mousePressEvent. As this override
// does not pass it on, that press neither picks nor starts a drag.
void CView_GPS::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    if (m_glView == nullptr) {
        return;
    }
    if (event->button() == Qt::LeftButton) {
        (void)m_glView->OnLeftDoubleClick();
    } else if (event->button() == Qt::RightButton) {
        (void)m_glView->OnRightDoubleClick();
        Invalidate();
    }
}

void CView_GPS::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    if (m_glView == nullptr) {
        return;
    }
    const CPoint p = DevicePoint(event->position());
    // Rotation takes precedence when both flags are set, and no picking is done during either
    // drag.
    if (m_rightDrag) {
        m_glView->TrackballMouseMove(p.x, p.y);
    } else if (m_leftDrag) {
        m_glView->DragByMouse(m_dragStart.x, m_dragStart.y, p.x, p.y);
    } else {
        CGPSTrackRange* range = PickRangeAt(p.x, p.y);
        if (range != nullptr) {
            std::string text;
            GetViewDocument()->Format3DChannelValue(text, TestIdOfRange(range),
                                                    range->cursorTimeMs);
            // The tooltip gets the event's logical position, not p: ShowToolTip maps widget
            // coordinates, and at a pixel ratio of 2 the device point would put the tip twice as
            // far out.
            ShowToolTip(text, event->position().toPoint());
            // Leaves before the frame request below, so moving along a track updates the tip
            // without asking for a new frame.
            return;
        }
        HideToolTip();
    }
    Invalidate();
}

bool CView_GPS::OnMouseWheel(UINT /*flags*/, short delta, CPoint /*point*/) {
    if (m_glView != nullptr) {
        // Only the delta is used; the pointer's position has no influence on the zoom.
        m_glView->ForwardWheelDelta(delta);
        RedrawNow();
    }
    return true;
}

void CView_GPS::keyPressEvent(QKeyEvent* event) {
    // Without a GL view the base class gets the key; otherwise the event is accepted even if the
    // key does nothing.
    if (m_glView == nullptr) {
        CViewBase::keyPressEvent(event);
        return;
    }
    event->accept();
    const bool keypad = (event->modifiers() & Qt::KeypadModifier) != 0;
    const int key = event->key();
    // With Num Lock off, Qt reports keypad 8 as Key_Up, which the first test catches. The 8 and 2
    // of the main row fail both zoom tests and go to the trackball with keypad false.
    if (key == Qt::Key_Up || (keypad && key == Qt::Key_8)) {
        m_glView->ZoomByWheel(kKeyZoomDelta);
    } else if (key == Qt::Key_Down || (keypad && key == Qt::Key_2)) {
        m_glView->ZoomByWheel(static_cast<short>(-kKeyZoomDelta));
    } else {
        m_glView->TrackballKeyDown(key, keypad);
    }
    Invalidate();
}
