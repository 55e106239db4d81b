// The track-map view: creation, size, document hints, activation, the map and its cursor crosses.

#include "trackmap/ui/CView_Mappa.h"

#include "app/core/CommandIds.h"
#include "app/core/IAnalysisViewDocument.h"
#include "channels/CUnitPreferences.h"
#include "controls/CXTabCtrl.h"
#include "data/CTLX.h"
#include "data/CTLXTratto.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CImageDC.h"
#include "platform/gdi/CPen.h"
#include "platform/gdi/SystemLook.h"
#include "platform/ui/CCreateContext.h"
#include "platform/ui/CClientDC.h"
#include "profile/ILayout.h"
#include "profile/IProfile.h"
#include "trackmap/CVEKGestioneMappa.h"

#include <QEvent>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr double kPointGraceM = 0.001;

// A view that cannot be created is deleted here and null is returned, so the caller gets either a
// created view or nothing to clean up.
QWidget* CreateMapView(QWidget* frame, CCreateContext* context) {
    auto* view = new CView_Mappa(CViewBase::ProfileOf(context));
    if (!view->Create(frame, AFX_IDW_PANE_FIRST, context)) {
        delete view;
        return nullptr;
    }
    return view;
}

const CRuntimeClass kMapRuntimeClass{CView_Mappa::kClassName, &CreateMapView};

// The map colours of a layout on screen; the defaults of a new layout without one.
struct SMapColours {
    COLORREF background = RGB(255, 255, 255);
    COLORREF straight = RGB(0, 200, 0);
    COLORREF corner1 = RGB(255, 0, 0);
    COLORREF corner2 = RGB(0, 0, 255);
    COLORREF mark = RGB(0, 0, 0);
};

// The braces assign by position, so the getters must stay in the order of the SMapColours fields.
// Without a layout the fields keep their defaults.
SMapColours ScreenColours(const ILayout* layout) {
    SMapColours c;
    if (layout != nullptr) {
        c = {layout->GetColoreMappaSfondoV(), layout->GetColoreMappaDrittoV(),
             layout->GetColoreMappaCurva1V(), layout->GetColoreMappaCurva2V(),
             layout->GetColoreBeaconV()};
    }
    return c;
}

} // namespace

CView_Mappa::CView_Mappa(IProfile* profile, QWidget* parent)
    : CViewBase(false, true, profile, parent) {
    m_fitted.Init();
    // The map covers the whole view: nothing needs erasing before a paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The view has no settings of its own.
    AddUpdate(cmd::kSettings, [](platform::CCmdUI& ui) { ui.Enable(false); });
}

CView_Mappa::~CView_Mappa() {
    m_fitted.FreePoints();
}

const CRuntimeClass* CView_Mappa::RuntimeClass() {
    return &kMapRuntimeClass;
}

// --- Creation and layout -------------------------------------------------------------------------

int CView_Mappa::OnCreate(CCreateContext* context) {
    if (CViewBase::OnCreate(context) == -1) {
        return -1;
    }
    LayoutChildren();
    return 0;
}

void CView_Mappa::LayoutChildren() {
    // No tests tabs and no settings: the map takes the whole client area.
    if (m_tabs != nullptr) {
        m_tabs->hide();
    }
    if (m_settingsButton.button != nullptr) {
        m_settingsButton.button->hide();
    }
}

// This and the other empty overrides below tell the base class that the view adds no pages and
// keeps no record per test; what it draws is read from the document at each paint.
void CView_Mappa::AddTestPages(const std::vector<ITestPagesHost*>& /*hosts*/) {}

void CView_Mappa::AddGeneralPages(std::vector<CDialogBasePreferences*>& /*pages*/) {}

std::unique_ptr<CViewBase::SProve> CView_Mappa::CreateTestRecord(CTLX* /*test*/) {
    return nullptr;
}

// Nothing is computed in the view, so whatever the request, a repaint is enough.
void CView_Mappa::Recompute(int /*what*/) {
    Invalidate();
}

void CView_Mappa::ApplySettingsToTest(int /*code*/, SProve& /*record*/) {}

// The returned context is built on m_probe, which is a member so that it outlives this call. Every
// call replaces the image, so use one context at a time and do not keep it.
std::unique_ptr<CImageDC> CView_Mappa::MakeLogicalDC() {
    // Measures as the paint context would, without drawing the window.
    m_probe = QImage(1, 1, QImage::Format_RGB32);
    // Converts dots per inch to dots per metre: 96 / 0.0254 is 3779.5, rounded to 3780.
    m_probe.setDotsPerMeterX(static_cast<int>(std::lround(logicalDpiX() / 0.0254)));
    m_probe.setDotsPerMeterY(static_cast<int>(std::lround(logicalDpiY() / 0.0254)));
    auto dc = std::make_unique<CImageDC>(m_probe);
    OnPrepareDC(dc.get(), nullptr);
    return dc;
}

void CView_Mappa::OnSize(UINT type, int cx, int cy) {
    CViewBase::OnSize(type, cx, cy);
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    // Both sides must exceed a third of the screen: on 1920 x 1080 that means wider than 640 and
    // higher than 360 pixels. OnDraw passes the flag on to the map drawing, where printing counts
    // the same.
    m_bigWindow = cx > screenWidth / 3 && cy > screenHeight / 3;
    // The size arrives in pixels while drawing uses logical units. Depending on the mapping, top
    // may end up greater than bottom, so code using m_drawRect must not assume their order.
    CRect client(0, 0, cx, cy);
    MakeLogicalDC()->DPtoLP(&client);
    m_drawRect = client;
}

// --- Hints and activation ------------------------------------------------------------------------

void CView_Mappa::OnInitialUpdate() {
    CViewBase::OnInitialUpdate();
    if (const IAnalysisFrame* frame = GetAnalysisFrame()) {
        m_window = frame->GetLayoutWindow();
    }
    LayoutChildren();
}

void CView_Mappa::Invalidate() {
    ++m_invalidations;
    ::Invalidate(this, true);
}

// The view is only handed to the document for closing, not destroyed here, so OnUpdate can still
// return through it.
void CView_Mappa::AskToBeClosed() {
    if (IAnalysisViewDocument* document = GetViewDocument()) {
        document->AddViewToClose(this);
    }
}

// A map that is no longer valid makes the view ask to be closed on the map and test hints. The
// cursor hint does not look at validity and touches only the crosses.
void CView_Mappa::OnUpdate(IDocumentView* /*sender*/, ViewHint hint, const HintPayload& payload) {
    m_currentHint = hint;
    IAnalysisViewDocument* document = GetViewDocument();
    if (document == nullptr) {
        return;
    }
    const bool valid = document->GetMapManager().IsValid();
    switch (hint) {
    // Draws straight on the window without a repaint: the old crosses are taken off and the new
    // ones put on, which keeps cursor moves cheap. OnPrepareDC is needed for the same coordinates
    // as in the paint.
    case ViewHint::CursorMoved: {
        CClientDC dc(this);
        OnPrepareDC(&dc, nullptr);
        DrawCursorCrosses(dc);
        return;
    }
    case ViewHint::TrackMapChanged:
        if (valid) {
            Invalidate();
        } else {
            AskToBeClosed();
        }
        return;
    case ViewHint::TestLoaded: {
        const auto* held = std::get_if<CTLX*>(&payload);
        const CTLX* test = held != nullptr ? *held : nullptr;
        // A test without a distance table closes the view, since the crosses are placed by
        // distance. A hint that carries no test leaves the decision to the map's validity.
        if ((test != nullptr && !test->HasDistanceTable()) || !valid) {
            AskToBeClosed();
        }
        return;
    }
    case ViewHint::TestUnloaded: {
        const int* left = PayloadOf<int>(payload);
        // The payload is the number of tests left; the view closes with the last one. Without a
        // payload only the map's validity counts.
        if ((left != nullptr && *left == 0) || !valid) {
            AskToBeClosed();
        }
        return;
    }
    case ViewHint::SettingsApplied:
        Invalidate();
        return;
    default:
        return;
    }
}

void CView_Mappa::OnActivateView(bool activate, CView* activateView, CView* deactiveView) {
    CViewBase::OnActivateView(activate, activateView, deactiveView);
    // Takes the focus only in the active window, so that activating the view does not pull the
    // keyboard away from another one.
    if (activate && window() != nullptr && window()->isActiveWindow()) {
        setFocus();
    }
}

// In a track-map frame, activating or deactivating the window is turned into the matching view
// activation. The event goes on to the base class in every case.
bool CView_Mappa::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate && GetAnalysisFrame() != nullptr &&
        GetAnalysisFrame()->IsTrackMapFrame()) {
        OnActivateView(true, this, nullptr);
    } else if (event->type() == QEvent::WindowDeactivate && GetAnalysisFrame() != nullptr &&
               GetAnalysisFrame()->IsTrackMapFrame()) {
        OnActivateView(false, nullptr, this);
    }
    return CViewBase::event(event);
}

// --- Drawing -------------------------------------------------------------------------------------

void CView_Mappa::OnDraw(CDC* dc) {
    ++m_paints;
    // The paint covers the old crosses. If they stayed recorded, DrawCursorCrosses would invert
    // them once more to erase them and so draw them onto the fresh map.
    m_crosses.clear();
    IAnalysisViewDocument* document = GetViewDocument();
    if (dc == nullptr || document == nullptr) {
        return;
    }
    const ILayout* layout = m_profile != nullptr ? m_profile->GetCurrentLayout() : nullptr;
    const SMapColours c = ScreenColours(layout);
    const CVEKGestioneMappa& map = document->GetMapManager();
    const auto segments = static_cast<std::int16_t>(map.GetSegments().size());
    // The crosses take their positions from m_fitted, so the map has to be drawn before them.
    DrawTrackMap(*dc, m_drawRect, map, &m_fitted, segments, m_charSet,
                 m_bigWindow || dc->IsPrinting(), kMarginFraction, kPenWidth, c.background,
                 c.straight, c.corner1, c.corner2, c.mark);
    if (!dc->IsPrinting()) {
        DrawCursorCrosses(*dc);
    }
}

// Each arm is 3 percent of the map's width, cut at the edges of the rectangle: 30 units for a
// width of 1000. The same point must give the same lines each time, because a cross is erased by
// drawing it again.
void CView_Mappa::DrawCross(CDC& dc, CPoint at) const {
    const int h = (m_drawRect.right - m_drawRect.left) * 3 / 100;
    const int high = std::max(m_drawRect.top, m_drawRect.bottom);
    const int low = std::min(m_drawRect.top, m_drawRect.bottom);
    (void)dc.MoveTo(at.x, std::min(at.y + h, high));
    (void)dc.LineTo(at.x, std::max(at.y - h, low));
    (void)dc.MoveTo(std::max(at.x - h, m_drawRect.left), at.y);
    (void)dc.LineTo(std::min(at.x + h, m_drawRect.right), at.y);
}

void CView_Mappa::DrawCursorCrosses(CDC& dc) {
    ++m_crossRuns;
    CPen pen(PS_SOLID, kCrossPenWidth, kCrossColour);
    CPen* oldPen = dc.SelectObject(&pen);
    // In this mode drawing the same line twice restores what was under it. The first loop uses
    // that to erase the recorded crosses, the second draws the new ones.
    const int oldRop = dc.SetROP2(R2_NOTXORPEN);
    const std::vector<CPoint>& points = m_fitted.points;
    for (const int index : m_crosses) {
        // The points may have changed since the crosses were recorded, so an index beyond them is
        // skipped.
        if (index >= 0 && static_cast<std::size_t>(index) < points.size()) {
            DrawCross(dc, points[static_cast<std::size_t>(index)]);
        }
    }
    m_crosses.clear();
    const IAnalysisViewDocument* document = GetViewDocument();
    const auto n = static_cast<std::int64_t>(points.size());
    if (document != nullptr && n > 0) {
        const CUnitPreferences* units = document->GetUnitPreferences();
        // Cursor distances are in the user's length unit; without preferences they are taken as
        // metres. With feet, 1000 becomes 304.8 metres and so point 304.
        const double metresPerUnit = units != nullptr ? units->m_metresPerLengthUnit : 1.0;
        for (int s = 0; s < document->GetSegmentCount(); ++s) {
            const CTLXTratto* segment = document->GetSegment(s);
            if (segment == nullptr) {
                continue;
            }
            const double metres = segment->GetCursorDistanceFromLapStart() * metresPerUnit;
            // Values that are not finite, or near the limit of a 64-bit integer (about 9.22e18),
            // cannot be converted below with a defined result.
            if (!std::isfinite(metres) || std::abs(metres) > 9.0e18) {
                continue;
            }
            // One point per metre; a cursor beyond one map length (or before it) wraps. A
            // millimetre's grace: a cursor put on a point in feet comes back a hair below it.
            const auto whole = static_cast<std::int64_t>(std::floor(metres + kPointGraceM));
            // The remainder keeps the sign of the distance, hence the second step. With 5000
            // points, 5003 gives 3, and -2 gives -2, then 4998.
            const int index = static_cast<int>(((whole % n) + n) % n);
            // Two segments on the same point get one cross; a second one would cancel the first.
            if (std::find(m_crosses.begin(), m_crosses.end(), index) != m_crosses.end()) {
                continue;
            }
            DrawCross(dc, points[static_cast<std::size_t>(index)]);
            // Recorded so that the next run erases exactly the crosses now on the screen.
            m_crosses.push_back(index);
        }
    }
    (void)dc.SetROP2(oldRop);
    (void)dc.SelectObject(oldPen);
}
