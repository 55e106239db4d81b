/*
 * Shows the GPS track of a test as a map in a widget and turns mouse, wheel and key input into
 * picking, dragging, turning and zooming. Create makes the GL host and the view, resets the lap
 * splitter, loads the track and starts a timer for one more redraw. The scene data belong to the
 * document, while the splitter, the cursor point and the measure system come from the GPS
 * manager's global object. Input handlers do nothing until a view exists, and mouse positions are
 * converted to device pixels before they reach the view.
 */
#include "gps/manager/ui/CView_GPS_AsDialog.h"

#include "base/CGestioneLingue.h"
#include "channels/CUnitPreferences.h"
#include "data/CTLX.h"
#include "gps/CGPSTrackRange.h"
#include "gps/manager/CGPSLapSplitter.h"
#include "gps/manager/CGPSManagerDoc.h"
#include "gps/manager/CGPSManagerGlobal.h"
#include "gps/manager/CGPSShowDataMng.h"
#include "platform/LetterCase1252.h"
#include "platform/gdi/WindowTimers.h"
#include "platform/geom3d/CPoint3D.h"
#include "platform/gl/IGLSurfaceHost.h"
#include "platform/ui/CGLHostWidget.h"
#include "view3d/CGLBeacon.h"
#include "view3d/CGLDisplayContext.h"
#include "view3d/CGLView.h"
#include "view3d/GLGUIContext.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kMapLanguageType = 8;
constexpr const char* kMsgTable = "MSG_TABLE";
constexpr const char* kToolbarTable = "IDD_DLG_TOOLBAROGLMAP";
constexpr std::uint16_t kMapTrackCode = 1;

std::string MapText(const char* key, const char* table, const char* defaultText) {
    return CGestioneLingue::GetInstance(kMapLanguageType)->GetString(defaultText, table, key);
}

// The window's own QOpenGLWidget host, filling it; mouse and wheel pass through to the map.
std::unique_ptr<IGLSurfaceHost> MakeWindowHost(QWidget* parent) {
    return std::make_unique<CGLHostWidget>(parent);
}

} // namespace

// An empty hostFactory is replaced by MakeWindowHost, so CreateView can call it without a test. No
// host or view is made here; that waits for Create.
CView_GPS_AsDialog::CView_GPS_AsDialog(CGPSManagerDoc* document, CTLX* test, QWidget* parent,
                                       GpsMapHostFactory hostFactory)
    : QWidget(parent), m_document(document), m_test(test),
      m_hostFactory(hostFactory ? std::move(hostFactory) : GpsMapHostFactory(MakeWindowHost)) {
    setObjectName("491");
    // The view paints the whole client area: nothing is erased.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // The handler captures this, so the destructor has to remove it.
    SetMessageHandler(this, WM_TIMER, [this](const CWindowMessageEvent& message) -> LRESULT {
        OnTimer(static_cast<UINT>(message.wParam));
        return 0;
    });
}

CView_GPS_AsDialog::~CView_GPS_AsDialog() {
    (void)KillTimer(this, kFirstPaintTimerId);
    RemoveMessageHandler(this, WM_TIMER);
    // The view goes before the host because it was set up with a raw pointer to it.
    m_view.reset();
    m_host.reset();
}

// Returns false when there is no document or the factory gave no host. CreateView returns early in
// both cases, but the timer is started all the same.
bool CView_GPS_AsDialog::Create() {
    CreateView();
    Initialise();
    (void)SetTimer(this, kFirstPaintTimerId, 1);
    return m_view != nullptr;
}

void CView_GPS_AsDialog::CreateView() {
    const std::array<std::string, 3> axes = {MapText("MSGAPP_GPS_EAST", kMsgTable, "EAST"),
                                             MapText("MSGAPP_GPS_NORTH", kMsgTable, "NORTH"),
                                             MapText("MSGAPP_GPS_UP", kMsgTable, "UP")};
    // These texts stay in use when the measure system is none of those that SetAxisLabelsByMode
    // handles.
    m_labels = {MapText("IDC_STATIC_LABEL_LATIT", kToolbarTable, "LATITUDE"),
                MapText("IDC_STATIC_LABEL_LONGIT", kToolbarTable, "LONGITUDE"),
                MapText("IDC_STATIC_LABEL_ALTIT", kToolbarTable, "ELEVATION")};
    if (m_document == nullptr) {
        return;
    }
    // Set before the host is made, so m_show can be valid while m_view is null. ReloadTrack and
    // ShowLoadedScene therefore test them separately.
    m_show = &m_document->GetShowDataMng();
    m_host = m_hostFactory(this);
    if (m_host == nullptr) {
        return;
    }
    const CUnitPreferences* units = GetGPSManagerGlobal()->GetUnitPreferences();
    SGLViewSetup setup;
    setup.host = m_host.get();
    setup.dataSource = m_show;
    setup.displayContext = &m_document->GetDisplayContext();
    setup.overlay = &m_document->GetGuiContext();
    // Without unit preferences the factor is 1, which leaves lengths in metres.
    setup.lengthUnitFactor = units != nullptr ? units->m_lengthUnitsPerMetre : 1.0F;
    setup.axisTexts = axes;
    m_view = std::make_unique<CGLView>(setup);
    // A CGLHostWidget sets up and resizes the view through its callbacks. Any other host has no
    // such callbacks here, so the else branch does both at once.
    if (auto* widget = dynamic_cast<CGLHostWidget*>(m_host.get())) {
        widget->SetInitializeCallback([this] { m_view->InitGLState(); });
        widget->SetResizeCallback([this](int w, int h) { m_view->Resize(w, h); });
        widget->show();
    } else {
        {
            // The GL state can only be set while the host's context is current. The extra braces
            // end that scope before the resize.
            const gl::CScopedHostCurrent current(*m_host);
            if (current.IsCurrent()) {
                m_view->InitGLState();
            }
        }
        // The view is sized in device pixels: a width of 400 at a ratio of 1.5 gives 600.
        const double ratio = m_host->DevicePixelRatio();
        m_view->Resize(static_cast<int>(std::lround(width() * ratio)),
                       static_cast<int>(std::lround(height() * ratio)));
    }
    PlaceHost();
    SetAxisLabelsByMode();
}

// The labels follow the measure system at the time of the call; CreateView calls this once, after
// the view exists.
void CView_GPS_AsDialog::SetAxisLabelsByMode() {
    switch (GetGPSManagerGlobal()->GetMeasureSystem()) {
    case GpsCoordinateMode::Degrees:
    case GpsCoordinateMode::Dms:
        m_labels = {MapText("IDC_STATIC_LABEL_LATIT", kToolbarTable, "Latitude"),
                    MapText("IDC_STATIC_LABEL_LONGIT", kToolbarTable, "Longitude"),
                    MapText("IDC_STATIC_LABEL_ALTIT", kToolbarTable, "Elevation")};
        break;
    case GpsCoordinateMode::Ecef:
        m_labels = {"ECEF X", "ECEF Y", "ECEF Z"};
        break;
    default:
        break;
    }
    if (m_view != nullptr) {
        m_view->SetAxisLabels(m_labels[0], m_labels[1], m_labels[2]);
    }
}

void CView_GPS_AsDialog::Initialise() {
    if (!HasView()) {
        return;
    }
    CGPSManagerGlobal* global = GetGPSManagerGlobal();
    if (CGPSLapSplitter* splitter = global->GetLapSplitter(); splitter != nullptr) {
        const std::uint64_t longest = m_test != nullptr ? m_test->GetLongestChannelDuration() : 0;
        // The duration is 64 bits wide and the splitter takes an int, so it is capped first:
        // 3000000000 becomes 2147483647 instead of turning negative in the cast.
        splitter->SetLastSampleTime(
            static_cast<int>(std::min<std::uint64_t>(longest, std::uint64_t{INT32_MAX})));
        // The splitter starts again with a single line at a default point. This comes before
        // OnRefresh because ReloadTrack copies the splitter's lines into the scene.
        splitter->SetLineCount(1);
        splitter->SetLine(
            0, SGpsLine(SXYZ{}, 0, 0, global->GetMeasureSystem(), global->GetUnitSystem()));
    }
    m_view->ResetZoom();
    m_view->Redraw();
    OnRefresh(kRefreshReload);
}

void CView_GPS_AsDialog::OnRefresh(int flags) {
    // Only the reload bit has an effect; a call without it changes nothing.
    if ((flags & kRefreshReload) == 0) {
        return;
    }
    const CGPSLapSplitter* splitter = GetGPSManagerGlobal()->GetLapSplitter();
    ReloadTrack(true, splitter != nullptr && splitter->GetDefaultLines(), true);
}

// Rebuilds the scene in order: old track and line points out, splitter lines in, run starts handed
// over, track loaded, view refreshed.
void CView_GPS_AsDialog::ReloadTrack(bool clear, bool defaultLines, bool fit) {
    if (m_show == nullptr) {
        return;
    }
    CGPSManagerGlobal* global = GetGPSManagerGlobal();
    CGPSLapSplitter* splitter = global->GetLapSplitter();
    if (clear) {
        m_show->RemoveTrack(kMapTrackCode);
        // The loop below adds every splitter line again, so points left from the last load would
        // appear twice.
        m_show->ClearLinePoints();
    }
    if (splitter != nullptr) {
        for (int i = 0; i < splitter->GetLineCount(); ++i) {
            const SXYZ& cm = splitter->GetLineSlot(i).ecefCm;
            // The splitter keeps centimetres and the scene takes metres: 450000000 becomes
            // 4500000.
            m_show->AddLinePoint(cm.x / 100.0, cm.y / 100.0, cm.z / 100.0);
        }
    }
    const std::string path =
        m_test != nullptr ? m_test->GetFolderPath() + m_test->GetFileName() : std::string();
    // Cleared even without a test, so the splitter then gets an empty list and not the run starts
    // of an earlier load.
    m_runStarts.clear();
    if (m_test != nullptr) {
        m_test->GetRunStartTimes(m_runStarts);
    }
    if (splitter != nullptr) {
        // The splitter keeps its own copy: this window may go before it.
        splitter->SetRunStartTimes(&m_runStarts);
    }
    if (!platform::EqualsIgnoringCase1252(path, global->GetTrackFolder())) {
        (void)ShowTestTrack(path, defaultLines ? 1 : 0, m_document);
    }
    ShowLoadedScene(fit);
}

void CView_GPS_AsDialog::ShowLoadedScene(bool fit) {
    CGPSManagerGlobal* global = GetGPSManagerGlobal();
    const SXYZ& current = m_show->GetCurrentPoint();
    // The display point is set first because CopyDisplayToCursor takes it over as the cursor. Both
    // happen even when there is no view.
    global->SetDisplayPoint(current.x, current.y, current.z);
    global->CopyDisplayToCursor();
    if (m_view == nullptr) {
        return;
    }
    if (fit) {
        m_view->ResetZoom();
    }
    m_view->SetRenderMode(4);
    m_view->SetTopView();
    m_view->Redraw();
    update();
}

void CView_GPS_AsDialog::PlaceHost() {
    // A host that is no widget, or no host yet, gives null here and there is nothing to place.
    if (auto* widget = dynamic_cast<QWidget*>(m_host.get())) {
        widget->setGeometry(rect());
    }
}

// Qt gives logical positions, while picking and dragging work in device pixels. Halves round away
// from zero: 101 at a ratio of 1.5 is 151.5 and becomes 152. Without a host the ratio is 1.
QPoint CView_GPS_AsDialog::DevicePoint(const QPointF& logical) const {
    const double ratio = m_host != nullptr ? m_host->DevicePixelRatio() : 1.0;
    return {static_cast<int>(std::lround(logical.x() * ratio)),
            static_cast<int>(std::lround(logical.y() * ratio))};
}

// Finds what lies under the point and, on a track, also moves that range's cursor there, so even a
// hover changes state. A null result with beaconHit set means the current beacon was hit; null
// without it means no usable track was hit. The caller must have checked that the view exists.
CGPSTrackRange* CView_GPS_AsDialog::Pick(const QPoint& devicePoint, bool& beaconHit) {
    beaconHit = false;
    CPoint3D point;
    const int name = m_view->PickObject(point, devicePoint.x(), devicePoint.y(), kPickSize);
    if (name == 0) {
        return nullptr;
    }
    const CGLDisplayContext& display = m_document->GetDisplayContext();
    // The beacon is tested before the tracks, so its pick name is never looked up as a track.
    if (const CGLBeacon* beacon = display.GetCurrentBeacon();
        beacon != nullptr && beacon->GetPickName() == name) {
        beaconHit = true;
        return nullptr;
    }
    std::uint32_t index = 0;
    double fraction = 0.0;
    const CGPSTrackRange* found = display.FindNearestSampleOnTrack(name, point, index, fraction);
    if (found == nullptr) {
        return nullptr;
    }
    // The ranges belong to the tracks; the shown entries hold them for changing.
    for (const CGPSShowDataMng::SShownEntry& e : m_show->GetShownEntries()) {
        if (e.range == found) {
            (void)e.range->SetCursor(index, fraction, point.x, point.y, point.z);
            return e.range;
        }
    }
    return nullptr;
}

void CView_GPS_AsDialog::mousePressEvent(QMouseEvent* event) {
    if (!HasView()) {
        return;
    }
    const QPoint p = DevicePoint(event->position());
    if (event->button() == Qt::RightButton) {
        // Qt keeps the mouse with this window while a button is held.
        m_rightButton = true;
        update();
        return;
    }
    if (event->button() != Qt::LeftButton) {
        return;
    }
    // Exactly the left button and no modifier key.
    if (event->buttons() == Qt::LeftButton && event->modifiers() == Qt::NoModifier) {
        bool beaconHit = false;
        if (CGPSTrackRange* range = Pick(p, beaconHit); range != nullptr) {
            (void)range->MoveToCursor();
            // Read after MoveToCursor, so the point given to the GPS manager is the range's
            // position after the move.
            const SXYZ cursor = range->GetCursorPosition();
            // A drag starts only when the press hit no track, no beacon and no button drawn in the
            // view. The press point is kept in device pixels, as DragByMouse gets its other point.
            GetGPSManagerGlobal()->SetCursorPoint(cursor.x, cursor.y, cursor.z);
        } else if (!beaconHit && m_view->IsOutsideGuiButtons(p.x(), p.y())) {
            m_leftDrag = true;
            m_buttonDownPoint = p;
        }
    }
    setFocus(Qt::MouseFocusReason);
}

void CView_GPS_AsDialog::mouseReleaseEvent(QMouseEvent* event) {
    if (!HasView()) {
        return;
    }
    if (event->button() == Qt::RightButton) {
        m_rightButton = false;
        update();
        return;
    }
    if (event->button() != Qt::LeftButton) {
        return;
    }
    // The view is told of the end even when the press started no drag, for example after a click
    // on a track.
    m_leftDrag = false;
    (void)m_view->EndMouseDrag();
    update();
}

void CView_GPS_AsDialog::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!HasView()) {
        return;
    }
    if (event->button() == Qt::LeftButton) {
        (void)m_view->OnLeftDoubleClick();
    } else if (event->button() == Qt::RightButton) {
        (void)m_view->OnRightDoubleClick();
        update();
    }
}

void CView_GPS_AsDialog::mouseMoveEvent(QMouseEvent* event) {
    if (!HasView()) {
        return;
    }
    const QPoint p = DevicePoint(event->position());
    // The right button wins when a left drag is also under way.
    if (m_rightButton) {
        m_view->TrackballMouseMove(p.x(), p.y());
    } else if (m_leftDrag) {
        // The start point stays that of the press for the whole drag; it is not moved on with each
        // event.
        m_view->DragByMouse(m_buttonDownPoint.x(), m_buttonDownPoint.y(), p.x(), p.y());
    } else {
        // Hover: the track's cursor follows the mouse; the GPS manager's cursor point stays.
        bool beaconHit = false;
        (void)Pick(p, beaconHit);
    }
    update();
}

void CView_GPS_AsDialog::wheelEvent(QWheelEvent* event) {
    if (!HasView()) {
        return;
    }
    // Qt reports 120 for one notch of a usual wheel, the same step that OnKeyDown uses for its
    // zoom keys.
    m_view->ForwardWheelDelta(event->angleDelta().y());
    m_view->Redraw();
    event->accept();
}

void CView_GPS_AsDialog::keyPressEvent(QKeyEvent* event) {
    // The base class is not called, so the event stays accepted and the key does not go on to the
    // parent widget, Escape included.
    OnKeyDown(event->key(), (event->modifiers() & Qt::KeypadModifier) != 0);
}

void CView_GPS_AsDialog::OnKeyDown(int qtKey, bool keypad) {
    if (!HasView()) {
        return;
    }
    // The digits 8 and 2 zoom only from the keypad; from the main row they go to the trackball
    // like other keys.
    if (qtKey == Qt::Key_Up || (keypad && qtKey == Qt::Key_8)) {
        m_view->ZoomByWheel(120);
    } else if (qtKey == Qt::Key_Down || (keypad && qtKey == Qt::Key_2)) {
        m_view->ZoomByWheel(-120);
    } else {
        m_view->TrackballKeyDown(qtKey, keypad);
    }
    update();
}

void CView_GPS_AsDialog::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Moving a host widget makes it resize itself, and its callback then resizes the view. Other
    // hosts are resized below.
    PlaceHost();
    // Qt can send a resize before Create has made the view.
    if (m_view == nullptr) {
        return;
    }
    if (dynamic_cast<CGLHostWidget*>(m_host.get()) == nullptr) {
        const double ratio = m_host->DevicePixelRatio();
        m_view->Resize(static_cast<int>(std::lround(width() * ratio)),
                       static_cast<int>(std::lround(height() * ratio)));
    }
    update();
}

void CView_GPS_AsDialog::paintEvent(QPaintEvent* /*event*/) {
    if (HasView()) {
        if (dynamic_cast<CGLHostWidget*>(m_host.get()) != nullptr) {
            // The host widget paints itself after this window.
            m_host->RequestFrame();
        } else {
            m_view->Redraw();
        }
        // With the host widget the frame has only been requested at this point; with another host
        // it has already been redrawn.
        AfterPaint();
    }
}

// The timer would keep firing, so it is killed at its first message and the extra redraw happens
// once.
void CView_GPS_AsDialog::OnTimer(UINT id) {
    if (id != kFirstPaintTimerId) {
        return;
    }
    (void)KillTimer(this, kFirstPaintTimerId);
    if (m_view != nullptr) {
        m_view->Redraw();
    }
}
