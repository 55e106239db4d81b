#pragma once
// The GL view of a 3D GPS scene, shared by the GPS-manager dialogs' view (CGLView) and the
// analysis 3D window's (CGLView_Analysis): zoom, pan and trackball orientation, the furniture
// (grid, ground plane, trihedron, ruler, corner overview with its view-window plane), the frame,
// picking and the projections. It is not a window: its host draws it (RenderScene runs in the
// host's frame with the context current) and forwards sizes, mouse, wheel and keys. It keeps
// its own copies of the projection and the trackball matrix, loads them into GL and projects
// with them. Device pixels throughout; window y from the top unless a name says otherwise.
// The host, data source, display context and overlay are not owned and must outlive the view.

#include "platform/geom3d/CBallController.h"
#include "platform/geom3d/CPlane.h"
#include "platform/geom3d/CPoint3D.h"
#include "platform/gl/Matrix4.h"

#include <array>
#include <memory>
#include <string>

class CGLDisplayContext;
class CGLGrid;
class CGLPlane;
class CGLRuler;
class CGLTrihedron;
class IGLOverlayContext;
class IGLSceneDataSource;
class IGLSurfaceHost;

struct SGLViewSetup {
    IGLSurfaceHost* host = nullptr;
    IGLSceneDataSource* dataSource = nullptr;
    CGLDisplayContext* displayContext = nullptr;
    IGLOverlayContext* overlay = nullptr;
    // Length units per metre: 1 for metres, else feet (grid and ruler).
    float lengthUnitFactor = 1.0F;
    std::array<std::string, 3> axisTexts{"X", "Y", "Z"};
    std::array<float, 3> clearColour{0.0F, 0.0F, 0.0F};
};

class CGLViewBase {
public:
    static constexpr double kInitialZoom = 1000.0;
    static constexpr double kDepthFactor = 5000.0;
    static constexpr double kMaximumZoom = 1e9;
    static constexpr double kMinimumZoom = 0.01;
    static constexpr int kSelectBufferSize = 512;

    // Builds the furniture and the trackball; no GL call. The host's frame becomes RenderScene.
    explicit CGLViewBase(const SGLViewSetup& setup);
    virtual ~CGLViewBase();
    CGLViewBase(const CGLViewBase&) = delete;
    CGLViewBase& operator=(const CGLViewBase&) = delete;

    // The state every new context takes; the host runs it whenever its context is created.
    void InitGLState();
    // Renders a frame through the host now.
    virtual void Redraw();
    // One frame into the current context (the host's frame).
    void RenderScene();
    // Viewport and projection; ignored below 1 pixel.
    void Resize(int width, int height);

    // The pick name under the point (0 for none) and the scene point hit; the point is left
    // alone without a hit.
    int PickObject(CPoint3D& point, int x, int y, int size);
    void UnProject(int x, int y, double depth, CPoint3D& point) const;
    // Window position of a scene point, y from the bottom, truncated.
    void ProjectPoint(const CPoint3D& point, int& x, int& y) const;

    void ZoomByWheel(short delta);
    void ForwardWheelDelta(int delta) { ZoomByWheel(static_cast<short>(delta)); }
    void ZoomToRect(int x1, int y1, int x2, int y2);
    void FitToScene();
    virtual void ResetZoom();
    void Pan(int dx, int dy);
    void DragByMouse(int downX, int downY, int x, int y);
    // Ends a pan drag; 1: the owner invalidates.
    int EndMouseDrag();
    void TrackballButtonDown(int x, int y);
    void TrackballButtonUp(int x, int y);
    void TrackballMouseMove(int x, int y);
    // A Qt key code, keypad for the numeric keypad's keys.
    void TrackballKeyDown(int qtKey, bool keypad);
    void SetViewPreset(int preset);
    void SetTopView() { SetViewPreset(0); }
    void SetFrontView() { SetViewPreset(2); }
    void SetRenderMode(int mode) { m_renderMode = mode; }
    // False, and that entry selected, when an overlay entry lies under the point.
    bool IsOutsideGuiButtons(int x, int y);
    int OnLeftDoubleClick() { return 0; }
    // 1: the owner invalidates.
    virtual int OnRightDoubleClick() { return 1; }

    [[nodiscard]] double GetZoom() const { return m_zoom; }
    [[nodiscard]] double GetMaximumZoom() const { return m_maximumZoom; }
    [[nodiscard]] double GetReferenceZoom() const { return m_referenceZoom; }
    [[nodiscard]] double GetCornerScale() const { return m_cornerScale; }
    [[nodiscard]] double GetPanX() const { return m_panX; }
    [[nodiscard]] double GetPanY() const { return m_panY; }
    [[nodiscard]] int GetRenderMode() const { return m_renderMode; }
    [[nodiscard]] int GetClientWidth() const { return m_width; }
    [[nodiscard]] int GetClientHeight() const { return m_height; }
    [[nodiscard]] bool IsDragging() const { return m_dragging; }
    [[nodiscard]] const gl::Matrix4& GetProjection() const { return m_projection; }
    // The trackball rotation, as multiplied into the modelview.
    [[nodiscard]] gl::Matrix4 GetRotation() const;
    [[nodiscard]] CBallController& GetTrackball() { return m_ball; }
    [[nodiscard]] const CGLPlane& GetGroundPlane() const { return *m_groundPlane; }
    [[nodiscard]] const CGLPlane& GetViewWindowPlane() const { return *m_viewWindowPlane; }
    [[nodiscard]] const CGLRuler& GetRuler() const { return *m_ruler; }

protected:
    // What the two views draw after the overlay set-up (ruler, buttons).
    virtual void DrawOverlayFurniture() = 0;
    // Before the frame's first GL call.
    virtual void BeforeFrame() {}
    void SetMaximumZoom(double zoom) { m_maximumZoom = zoom; }
    [[nodiscard]] IGLSurfaceHost* Host() const { return m_host; }
    [[nodiscard]] IGLSceneDataSource* DataSource() const { return m_dataSource; }
    [[nodiscard]] CGLDisplayContext* Display() const { return m_displayContext; }
    [[nodiscard]] CGLGrid& Grid() { return *m_grid; }
    [[nodiscard]] CGLRuler& Ruler() { return *m_ruler; }
    bool m_showGrid = false;

private:
    void ComputeProjection();
    void LoadProjection() const;
    void ResizeFurniture();
    void DrawOverview();
    void DrawBallOutline() const;
    [[nodiscard]] bool HasObjectsInInitialMode() const;
    [[nodiscard]] int ReadHits(const unsigned int* buffer, int hits, double& depth) const;

    IGLSurfaceHost* m_host;
    IGLSceneDataSource* m_dataSource;
    CGLDisplayContext* m_displayContext;
    IGLOverlayContext* m_overlay;
    std::array<float, 3> m_clearColour;

    int m_width = 0;
    int m_height = 0;
    int m_previousWidth = 0;
    int m_previousHeight = 0;
    double m_zoom = kInitialZoom;
    double m_previousZoom = 0.0;
    double m_cornerScale = kInitialZoom;
    double m_referenceZoom = kInitialZoom;
    double m_maximumZoom = kMaximumZoom;
    double m_panX = 0.0;
    double m_panY = 0.0;
    int m_renderMode = 2;
    int m_lastX = 0;
    int m_lastY = 0;
    bool m_dragging = false;
    gl::Matrix4 m_projection;

    std::unique_ptr<CGLRuler> m_ruler;
    std::unique_ptr<CGLGrid> m_grid;
    std::unique_ptr<CGLPlane> m_groundPlane;
    std::unique_ptr<CGLTrihedron> m_trihedron;
    std::unique_ptr<CGLPlane> m_viewWindowPlane;
    CBallController m_ball;
};
