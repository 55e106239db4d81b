/*
 * Shows the scene in an orthographic view and turns mouse input into zoom, pan and rotation. Zoom
 * and pan feed one projection matrix, rebuilt by Resize, while the rotation is read from the
 * trackball whenever it is needed. RenderScene draws a frame in three layers: the rotated scene, a
 * small overview in the bottom left corner and a pixel overlay. Picking and the conversions
 * between pixels and model points use the same projection and rotation, so they agree with the
 * picture only once Resize has run after a change of zoom or pan.
 */
#include "view3d/CGLViewBase.h"

#include "platform/gl/GLCurrent.h"
#include "platform/gl/GluFunctions.h"
#include "platform/gl/IGLApi.h"
#include "platform/gl/IGLSurfaceHost.h"
#include "view3d/CGLDisplayContext.h"
#include "view3d/CGLGrid.h"
#include "view3d/CGLPlane.h"
#include "view3d/CGLRuler.h"
#include "view3d/CGLTrihedron.h"
#include "view3d/IGLOverlayContext.h"
#include "view3d/IGLSceneDataSource.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace {

constexpr int kFilled = 0;
constexpr int kOutline = 1;
constexpr int kInitial = 2;
constexpr int kOverview = 5;

// Runs draw with a GL context current: the host's when there is one (nothing without its
// context), else whatever API the caller made current (a recorder, or the no-op one).
template <typename Draw> void WithContext(IGLSurfaceHost* host, Draw draw) {
    if (host == nullptr) {
        draw(gl::Api());
        return;
    }
    const gl::CScopedHostCurrent current(*host);
    if (current.IsCurrent()) {
        draw(gl::Api());
    }
}

CPlane GroundPlaneAt(double z) {
    // Through (7, −1, z), (1, −1, z), (1, 1, z): its normal points down; both sides are lit.
    return CPlane(CPoint3D(7, -1, z), CPoint3D(1, -1, z), CPoint3D(1, 1, z));
}

} // namespace

CGLViewBase::CGLViewBase(const SGLViewSetup& setup)
    : m_host(setup.host), m_dataSource(setup.dataSource), m_displayContext(setup.displayContext),
      m_overlay(setup.overlay), m_clearColour(setup.clearColour),
      m_projection(gl::IdentityMatrix()),
      m_ruler(std::make_unique<CGLRuler>(setup.lengthUnitFactor)),
      m_grid(std::make_unique<CGLGrid>(setup.lengthUnitFactor)),
      m_trihedron(std::make_unique<CGLTrihedron>(setup.axisTexts[0], setup.axisTexts[1],
                                                 setup.axisTexts[2])),
      m_viewWindowPlane(std::make_unique<CGLPlane>(
          CPlane(CPoint3D(-1, -1, 0), CPoint3D(1, -1, 0), CPoint3D(1, 1, 0)), 1200.0, 1000.0)),
      m_ball(0.8) {
    m_ball.SetColour({255, 0, 255});
    const CBoundingBox box =
        m_displayContext != nullptr ? m_displayContext->GetTrackBox() : CBoundingBox();
    m_groundPlane = std::make_unique<CGLPlane>(GroundPlaneAt(box.minZ), box.maxX - box.minX,
                                               box.maxY - box.minY);
    m_groundPlane->SetDisplayMode(kFilled);
    const unsigned char grey = 64;
    m_groundPlane->SetColor(&grey, &grey, &grey);
    // The callback captures this, which is why the destructor replaces it with an empty one before
    // the members go.
    if (m_host != nullptr) {
        m_host->SetFrameCallback([this] { RenderScene(); });
    }
}

CGLViewBase::~CGLViewBase() {
    if (m_host != nullptr) {
        m_host->SetFrameCallback({});
    }
}

gl::Matrix4 CGLViewBase::GetRotation() const {
    return m_ball.RotationMatrix();
}

// Works on the current API directly, without WithContext, so a context must be current already.
// Blending is needed for the smoothed lines as well as for translucent colours, since both work
// through alpha.
void CGLViewBase::InitGLState() {
    IGLApi& api = gl::Api();
    api.ClearColor(m_clearColour[0], m_clearColour[1], m_clearColour[2], 1.0F);
    api.LineWidth(2.5F);
    api.Enable(gl::kLineSmooth);
    api.Hint(gl::kLineSmoothHint, gl::kNicest);
    api.Enable(gl::kBlend);
    api.BlendFunc(gl::kSrcAlpha, gl::kOneMinusSrcAlpha);
    api.Enable(gl::kDepthTest);
}

void CGLViewBase::Redraw() {
    if (m_host != nullptr) {
        m_host->RenderNow();
    }
}

void CGLViewBase::ComputeProjection() {
    const double w = m_width;
    const double h = m_height;
    // The zoom is half the visible extent along the shorter side. At zoom 10 an 800 × 400 window
    // shows ±20 by ±10 and a 400 × 800 window ±10 by ±20, so model units stay square.
    const double x0 = m_height < m_width ? m_zoom * w / h : m_zoom;
    const double y0 = m_height < m_width ? m_zoom : m_zoom * h / w;
    // A positive pan shifts the visible window to the left and down, which moves the picture right
    // and up. The window's centre is therefore at (−panX, −panY).
    m_projection = gl::OrthoMatrix(-x0 - m_panX, x0 - m_panX, -y0 - m_panY, y0 - m_panY,
                                   -m_zoom * kDepthFactor, m_zoom * kDepthFactor);
}

void CGLViewBase::LoadProjection() const {
    IGLApi& api = gl::Api();
    api.Viewport(0, 0, m_width, m_height);
    api.MatrixMode(gl::kProjection);
    api.LoadMatrixd(m_projection.data());
    // Ends in modelview mode with the identity loaded; RenderScene multiplies its rotation
    // straight onto that.
    api.MatrixMode(gl::kModelview);
    api.LoadIdentity();
}

void CGLViewBase::Resize(int width, int height) {
    // Keeps zero out of the divisions by width and height. Zoom and pan changes made before the
    // first valid size are stored and take effect with the first successful call.
    if (width < 1 || height < 1) {
        return;
    }
    m_width = width;
    m_height = height;
    m_ball.SetClientSize(width, height);
    ComputeProjection();
    WithContext(m_host, [this](IGLApi&) { LoadProjection(); });
    // With size and zoom unchanged only the pan can have moved, so it is enough to shift the
    // visible-area frame. The ruler, the corner scale and the overlay size don't depend on the
    // pan.
    if (width == m_previousWidth && height == m_previousHeight && m_zoom == m_previousZoom) {
        m_viewWindowPlane->MoveOriginToNegated(m_panX, m_panY, 0.0);
        return;
    }
    m_previousWidth = width;
    m_previousHeight = height;
    m_previousZoom = m_zoom;
    ResizeFurniture();
}

void CGLViewBase::ResizeFurniture() {
    const double w = m_width;
    const double h = m_height;
    // The frame gets the full extents of the projection window, twice the half extents from
    // ComputeProjection, so that it outlines exactly the visible area in the overview.
    if (m_height < m_width) {
        m_viewWindowPlane->SetWidthHeight(2.0 * m_zoom * w / h, 2.0 * m_zoom);
    } else {
        m_viewWindowPlane->SetWidthHeight(2.0 * m_zoom, 2.0 * m_zoom * h / w);
    }
    m_viewWindowPlane->MoveOriginToNegated(m_panX, m_panY, 0.0);
    m_ruler->SetViewport(w, h, m_zoom);
    if (m_displayContext != nullptr) {
        const CBoundingBox box = m_displayContext->GetTrackBox();
        m_cornerScale = 1.4 * std::max((box.maxX - box.minX) / 2.0, (box.maxY - box.minY) / 2.0);
    }
    // Written as a negation so that NaN is caught as well as zero or tiny extents; the overview
    // divides its space by this scale and needs it positive.
    if (!(m_cornerScale >= 1e-7)) {
        m_cornerScale = kInitialZoom;
    }
    if (m_overlay != nullptr) {
        m_overlay->SetSize(m_width, m_height);
    }
}

// Has to be asked before the scene is drawn, since displaying an object replaces its initial mode
// and the evidence would be gone.
bool CGLViewBase::HasObjectsInInitialMode() const {
    if (m_displayContext == nullptr) {
        return false;
    }
    for (const CListOfCGLObject* list :
         {&m_displayContext->GetLapList(), &m_displayContext->GetTrackList()}) {
        for (CListIteratorOfListOfCGLObject it(*list); it.HasCurrent(); it.Advance()) {
            if (it.Current()->GetDisplayMode() == kInitial) {
                return true;
            }
        }
    }
    return false;
}

void CGLViewBase::RenderScene() {
    // A frame request can arrive before there is a size or a current API; it is dropped without
    // calling BeforeFrame.
    if (!gl::HasCurrentApi() || m_width < 1 || m_height < 1) {
        return;
    }
    BeforeFrame();
    // A trajectory's first display only takes its mode: one more frame draws it.
    const bool needsAnotherFrame = HasObjectsInInitialMode();
    IGLApi& api = gl::Api();
    LoadProjection();
    api.Clear(gl::kColorBufferBit | gl::kDepthBufferBit);
    // Three modelview levels are opened in this method. The first is closed after the scene, the
    // second inside DrawOverview and the last at the very end, so a push or pop added to one
    // method must be balanced against the other.
    api.PushMatrix();
    const gl::Matrix4 rotation = GetRotation();
    api.MultMatrixd(rotation.data());
    api.PushMatrix();
    api.PushMatrix();
    if (m_showGrid) {
        m_grid->Display(&kOutline);
    }
    if (m_dataSource != nullptr && m_dataSource->GetCurtain()) {
        m_groundPlane->Display(&kFilled);
    }
    if (m_displayContext != nullptr) {
        m_displayContext->DrawScene(m_renderMode);
    }
    api.PopMatrix();
    DrawOverview();
    // The overlay: pixels from the bottom left corner.
    api.Viewport(0, 0, m_width, m_height);
    api.LoadIdentity();
    api.MatrixMode(gl::kProjection);
    api.LoadIdentity();
    gl::Ortho2D(api, 0, m_width, 0, m_height);
    api.MatrixMode(gl::kModelview);
    api.LoadIdentity();
    // The shift by 0.375 keeps whole-number coordinates off pixel boundaries, so lines and filled
    // areas land on the intended pixels.
    api.Translatef(0.375F, 0.375F, 0.0F);
    DrawBallOutline();
    DrawOverlayFurniture();
    if (m_overlay != nullptr) {
        m_overlay->Draw(m_renderMode);
    }
    // This restores the projection matrix pushed in DrawOverview, and the PopAttrib below closes
    // the attribute group opened there. Depth test and lighting therefore stay off for the whole
    // overlay.
    api.MatrixMode(gl::kProjection);
    api.PopMatrix();
    api.MatrixMode(gl::kModelview);
    api.PopMatrix();
    api.PopAttrib();
    api.Finish();
    if (needsAnotherFrame && m_host != nullptr) {
        m_host->RequestFrame();
    }
}

// Must be called from within RenderScene's matrix nesting: it pops a modelview level it did not
// push, and leaves a projection level and an attribute group open for the overlay.
void CGLViewBase::DrawOverview() {
    IGLApi& api = gl::Api();
    const int w5 = m_width / 5;
    const int h5 = m_height / 5;
    api.Viewport(0, -8, w5, h5);
    api.MatrixMode(gl::kProjection);
    api.PushMatrix();
    api.LoadIdentity();
    const double s = m_cornerScale;
    // An 800 × 400 window gives a 160 × 80 corner, so a is 2 and the half extents are 2s by s. The
    // zero checks here and below cover windows less than five pixels high or wide, where the
    // integer division yields 0.
    const double a = h5 > 0 ? static_cast<double>(w5) / h5 : 1.0;
    const double x0 = w5 > h5 ? s * a : s;
    const double y0 = w5 > h5 ? s : (w5 > 0 ? s / a : s);
    api.Ortho(-x0, x0, -y0, y0, -kDepthFactor * s, kDepthFactor * s);
    api.MatrixMode(gl::kModelview);
    // The trackball rotation stays in force.
    api.PopMatrix();
    api.PushAttrib(gl::kEnableBit);
    api.Disable(gl::kDepthTest);
    api.Disable(gl::kLighting);
    if (m_displayContext != nullptr) {
        m_displayContext->DisplayTracks(kOverview);
    }
    m_trihedron->SetSize(static_cast<float>(2.0 * s));
    m_trihedron->Display(&kOutline);
    // Drops the rotation: the visible-area frame always faces the viewer, while the tracks and the
    // trihedron before it turn with the ball.
    api.LoadIdentity();
    // Outlined: filled it would hide the tracks under the visible area.
    m_viewWindowPlane->Display(&kOutline);
}

void CGLViewBase::DrawBallOutline() const {
    const geom3d::SBallOutline outline = m_ball.Outline();
    if (!outline.visible) {
        return;
    }
    IGLApi& api = gl::Api();
    api.Color3ub(outline.colour.red, outline.colour.green, outline.colour.blue);
    api.Begin(gl::kLineLoop);
    for (int i = 0; i < geom3d::SBallOutline::kSegments; ++i) {
        const double a = 2.0 * std::numbers::pi * i / geom3d::SBallOutline::kSegments;
        api.Vertex2d(outline.centreX + outline.radius * std::cos(a),
                     outline.centreY + outline.radius * std::sin(a));
    }
    api.End();
}

int CGLViewBase::ReadHits(const unsigned int* buffer, int hits, double& depth) const {
    // Records are walked by their own name counts within the hit count; the first that carries
    // a name other than 0 decides.
    std::size_t at = 0;
    for (int h = 0; h < hits; ++h) {
        // Each record starts with a name count, a minimum depth and a maximum depth, followed by
        // its names. A record with one name takes four slots, so the next begins at index 4. Both
        // size checks stop the walk before it reads past the buffer.
        if (at + 3 > static_cast<std::size_t>(kSelectBufferSize)) {
            break;
        }
        const unsigned int names = buffer[at];
        const unsigned int minimumDepth = buffer[at + 1];
        const std::size_t first = at + 3;
        if (first + names > static_cast<std::size_t>(kSelectBufferSize)) {
            break;
        }
        for (unsigned int k = 0; k < names; ++k) {
            if (buffer[first + k] != 0) {
                // OpenGL scales selection depths to the full 32-bit range; dividing brings them
                // back to 0 … 1, the form UnProject expects. A stored 2147483648 becomes about
                // 0.5.
                depth = minimumDepth / 4294967295.0;
                return static_cast<int>(buffer[first + k]);
            }
        }
        at = first + names;
    }
    return 0;
}

// Draws the lap objects in selection mode, restricted to a size × size area around the pixel, and
// returns the name found or 0. The point is written only after a hit and is otherwise left as the
// caller set it.
int CGLViewBase::PickObject(CPoint3D& point, int x, int y, int size) {
    if (m_width < 1 || m_height < 1) {
        return 0;
    }
    int result = 0;
    double depth = 0.0;
    WithContext(m_host, [&](IGLApi& api) {
        std::array<unsigned int, kSelectBufferSize> buffer{};
        // The buffer has to be registered before selection mode is entered; OpenGL rejects the
        // mode change otherwise.
        api.SelectBuffer(kSelectBufferSize, buffer.data());
        (void)api.RenderMode(gl::kSelect);
        api.MatrixMode(gl::kProjection);
        api.PushMatrix();
        api.LoadIdentity();
        const gl::ViewportRect viewport{0, 0, m_width, m_height};
        // The pick matrix must come before the projection so that it enlarges the small area
        // around the cursor to fill the whole clip volume. Mouse rows count from the top and GL
        // rows from the bottom, hence the flip.
        gl::PickMatrix(api, x, m_height - y, size, size, viewport);
        api.MultMatrixd(m_projection.data());
        api.MatrixMode(gl::kModelview);
        api.PushMatrix();
        api.LoadIdentity();
        const gl::Matrix4 rotation = GetRotation();
        api.MultMatrixd(rotation.data());
        // Only the lap objects take part: the overview resets the projection and the ground
        // plane and grid carry no names.
        if (m_displayContext != nullptr) {
            m_displayContext->DrawScene(m_renderMode);
        }
        api.PopMatrix();
        // Leaving selection mode is what delivers the hit count, so the records can't be read
        // before this call.
        const int hits = api.RenderMode(gl::kRender);
        api.MatrixMode(gl::kProjection);
        api.PopMatrix();
        api.MatrixMode(gl::kModelview);
        // A full buffer (−1) is no hit.
        result = hits > 0 ? ReadHits(buffer.data(), hits, depth) : 0;
    });
    if (result != 0) {
        UnProject(x, y, depth, point);
    }
    return result;
}

void CGLViewBase::UnProject(int x, int y, double depth, CPoint3D& point) const {
    const gl::ViewportRect viewport{0, 0, m_width, m_height};
    double ox = 0.0;
    double oy = 0.0;
    double oz = 0.0;
    // The top mouse row 0 corresponds to GL row height − 1: at a height of 400 it becomes 399. If
    // the conversion fails, the point keeps its previous value.
    if (gl::UnProject(x, static_cast<double>(m_height) - y - 1, depth, GetRotation(), m_projection,
                      viewport, ox, oy, oz)) {
        point = CPoint3D(ox, oy, oz);
    }
}

// Both results are in GL window coordinates, with y counted from the bottom, and are cut to whole
// pixels. They stay untouched on failure, so callers must give them a starting value, as
// FitToScene does.
void CGLViewBase::ProjectPoint(const CPoint3D& point, int& x, int& y) const {
    const gl::ViewportRect viewport{0, 0, m_width, m_height};
    double wx = 0.0;
    double wy = 0.0;
    double wz = 0.0;
    if (gl::Project(point.x, point.y, point.z, GetRotation(), m_projection, viewport, wx, wy, wz)) {
        x = static_cast<int>(wx);
        y = static_cast<int>(wy);
    }
}

void CGLViewBase::ZoomByWheel(short delta) {
    // One wheel notch of 120 gives a factor of 1.2 and two notches in one message give 1.4.
    // Widening to int first keeps the absolute value of −32768 representable.
    const double f = std::abs(static_cast<int>(delta)) * 0.2 / 120.0 + 1.0;
    double zoom = m_zoom;
    if (delta <= 0) {
        zoom = m_zoom * f;
        // A step that would reach the limit is refused as a whole, not shortened to it, so the
        // zoom stays where it was.
        if (!(zoom < m_maximumZoom)) {
            return;
        }
    } else {
        zoom = m_zoom / f;
        if (zoom < kMinimumZoom) {
            return;
        }
    }
    m_zoom = zoom;
    Resize(m_width, m_height);
    if (m_displayContext != nullptr) {
        m_displayContext->SetViewScale(m_zoom, m_referenceZoom);
    }
}

// Changes pan and zoom without rebuilding the projection; Resize must follow before the new view
// is drawn or used for picking, as ResetZoom does.
void CGLViewBase::ZoomToRect(int x1, int y1, int x2, int y2) {
    if (m_width < 1 || m_height < 1) {
        return;
    }
    CPoint3D rectCentre;
    CPoint3D clientCentre;
    // Both centres are taken at the same middle depth, so their difference describes a shift
    // within the view and not one along the line of sight.
    UnProject((x1 + x2) / 2, (y1 + y2) / 2, 0.5, rectCentre);
    UnProject(m_width / 2, m_height / 2, 0.5, clientCentre);
    m_panX += std::trunc(clientCentre.x - rectCentre.x);
    m_panY -= std::trunc(clientCentre.y - rectCentre.y);
    // The larger share decides, so the whole rectangle fits. A 200 × 50 rectangle in an 800 × 400
    // window has shares 0.25 and 0.125; the zoom is multiplied by 0.25 / 0.8 = 0.3125 and the
    // rectangle then fills 80 % of the width.
    const double share =
        std::max(static_cast<double>(x2 - x1) / m_width, static_cast<double>(y2 - y1) / m_height);
    m_zoom *= share / 0.8;
    m_referenceZoom = m_zoom;
    if (m_displayContext != nullptr) {
        m_displayContext->SetViewScale(m_zoom, m_zoom);
    }
}

void CGLViewBase::FitToScene() {
    if (m_displayContext == nullptr) {
        return;
    }
    const CBoundingBox track = m_displayContext->GetTrackBox();
    m_groundPlane->SetWidthHeight(track.maxX - track.minX, track.maxY - track.minY);
    const CBoundingBox box = m_displayContext->GetLapBox();
    int ax = 0;
    int ay = 0;
    int bx = 0;
    int by = 0;
    ProjectPoint(box.Minimum(), ax, ay);
    ProjectPoint(box.Maximum(), bx, by);
    // After a rotation the box's minimum corner may be projected to the right of or above its
    // maximum corner, so the pixel values are put in order first.
    int x1 = std::min(ax, bx);
    int x2 = std::max(ax, bx);
    // The projected y counts from the bottom and is handed on as it is: ZoomToRect reads it
    // from the top, and the two together centre the box.
    int y1 = std::min(ay, by);
    int y2 = std::max(ay, by);
    // A box that projects to a single point would give a share of 0 and with it a zoom of 0, by
    // which later steps divide. Ten pixels keep the result positive.
    if (x2 - x1 <= 0) {
        x2 = x1 + 10;
    }
    if (y2 - y1 <= 0) {
        y2 = y1 + 10;
    }
    ZoomToRect(x1, y1, x2, y2);
}

void CGLViewBase::ResetZoom() {
    if (m_displayContext == nullptr || m_displayContext->IsEmpty()) {
        return;
    }
    m_maximumZoom = kMaximumZoom;
    // The fit relies on the current projection and changes zoom and pan; the Resize after it puts
    // them into effect.
    FitToScene();
    Resize(m_width, m_height);
}

void CGLViewBase::Pan(int dx, int dy) {
    const int side = std::min(m_width, m_height);
    if (side < 1) {
        return;
    }
    // The shorter side spans 2 × zoom model units. At zoom 10 and 400 pixels one pixel is 0.05
    // units, so a drag of 20 pixels moves the picture by one unit and the scene stays under the
    // cursor.
    const double k = 2.0 * m_zoom / side;
    m_panX -= k * dx;
    m_panY += k * dy;
    Resize(m_width, m_height);
}

void CGLViewBase::DragByMouse(int downX, int downY, int x, int y) {
    // The first move of a drag measures from the button-down position, later ones from the
    // previous move. EndMouseDrag clears the flag; without it the next drag would jump from the
    // old position.
    if (!m_dragging) {
        m_lastX = downX;
        m_lastY = downY;
    }
    m_dragging = true;
    const int dx = m_lastX - x;
    const int dy = m_lastY - y;
    m_lastX = x;
    m_lastY = y;
    Pan(dx, dy);
}

int CGLViewBase::EndMouseDrag() {
    m_dragging = false;
    return 1;
}

void CGLViewBase::TrackballButtonDown(int x, int y) {
    m_ball.BeginDrag(x, y);
}

void CGLViewBase::TrackballButtonUp(int /*x*/, int /*y*/) {
    m_ball.EndDrag();
}

void CGLViewBase::TrackballMouseMove(int x, int y) {
    // Only the ball changes here. The projection doesn't depend on the rotation, so no Resize is
    // needed, and the next frame or pick reads the new matrix through GetRotation.
    m_ball.MoveDrag(x, y);
}

void CGLViewBase::TrackballKeyDown(int qtKey, bool keypad) {
    (void)m_ball.Key(qtKey, keypad);
}

void CGLViewBase::SetViewPreset(int preset) {
    (void)m_ball.SetPreset(preset);
}

bool CGLViewBase::IsOutsideGuiButtons(int x, int y) {
    // Without an overlay every position counts as outside; with one, a result of 0 means that no
    // button was hit.
    return m_overlay == nullptr || m_overlay->SelectButtonAt(x, y) == 0;
}
