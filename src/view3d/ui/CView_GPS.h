#pragma once
// The analysis 3D window (window kind 16): the document's 3D scene drawn by its GL view in a GL
// host filling the view. A left click on a lap's track moves the document's cursor there, a
// left drag elsewhere pans, the right button turns the trackball, the wheel and the Up and Down
// keys zoom, other keys turn the trackball; hovering over a track shows the 3D channel's value
// in a tooltip. It carries the commands of the "GPS" menu and the 3D view toolbar.
//
// Thread: the user-interface thread.

#include "charts/ui/CViewBase.h"
#include "platform/geom3d/CPlane.h"

#include <QImage>

#include <functional>
#include <memory>
#include <string>

class CGLAnalysisDataMng;
class CGLView_Analysis;
class CGPSTrackRange;
class IGLSurfaceHost;
class ISalvaDati;
struct CRuntimeClass;

class CView_GPS : public CViewBase {
    Q_OBJECT
public:
    static constexpr const char* kClassName = "CView_GPS";
    static constexpr int kPickSize = 5;
    static constexpr short kKeyZoomDelta = 120;
    static constexpr short kCommandZoomDelta = 600;

    // The GL host a new window draws in: its surface, the widget to lay over the view (none for
    // a host that is not a widget) and how to read its last frame (for printing).
    struct SHost {
        std::unique_ptr<IGLSurfaceHost> host;
        QWidget* widget = nullptr;
        std::function<QImage()> grab;
        // Runs the view's GL state set-up whenever the host makes a new context; none: the view
        // sets the state up once at creation.
        std::function<void(std::function<void()>, std::function<void(int, int)>)> bind;
    };
    using HostFactory = std::function<SHost(QWidget* view)>;
    // The factory of the windows made from now on; an empty one restores the GL host widget.
    static void SetHostFactory(HostFactory factory);
    // The grid dialog: size and step in, changed on OK; true on OK. An empty runner restores the
    // grid dialog.
    using GridDialogRunner = std::function<bool(QWidget* parent, double& size, double& step)>;
    static void SetGridDialogRunner(GridDialogRunner runner);

    explicit CView_GPS(IProfile* profile, QWidget* parent = nullptr);
    ~CView_GPS() override;

    [[nodiscard]] static const CRuntimeClass* RuntimeClass();

    // --- Commands --------------------------------------------------------------------------------
    void OnViewPreset(int preset);
    void OnResetView();
    void OnRotate(bool left);
    void OnZoomCommand(bool in);
    void OnShowAll();
    void OnToggleGrid();
    void OnGridSettings();
    void OnColourChannel();

    // --- CViewBase -------------------------------------------------------------------------------
    void AddTestPages(const std::vector<ITestPagesHost*>& hosts) override;
    void AddGeneralPages(std::vector<CDialogBasePreferences*>& pages) override;
    [[nodiscard]] std::unique_ptr<SProve> CreateTestRecord(CTLX* test) override;
    void CreateGeneralSettings() override {}
    void LayoutChildren() override;
    void Recompute(int what) override;
    void PrintBody(CDC& dc, const CRect& body) override;
    void ReopenWindow() override;
    void ApplySettingsToTest(int /*code*/, SProve& /*record*/) override {}

    // --- Framework and document --------------------------------------------------------------
    void OnInitialUpdate() override;
    using CViewBase::OnUpdate;
    void OnUpdate(IDocumentView* sender, ViewHint hint, const HintPayload& payload) override;
    void OnActivateView(bool activate, CView* activateView, CView* deactiveView) override;
    void OnDraw(CDC* dc) override;
    [[nodiscard]] ViewFamily GetViewFamily() const override { return ViewFamily::GpsView; }
    [[nodiscard]] bool IsFirstActivation() const override { return m_firstActivation; }

    // --- What tests read -------------------------------------------------------------------------
    [[nodiscard]] CGLView_Analysis* GetGLView() const { return m_glView.get(); }
    [[nodiscard]] IGLSurfaceHost* GetHost() const { return m_host.host.get(); }
    [[nodiscard]] bool IsGridShown() const { return m_showGrid; }
    [[nodiscard]] bool IsPanDragging() const { return m_leftDrag; }
    [[nodiscard]] bool IsTrackballDragging() const { return m_rightDrag; }
    [[nodiscard]] bool IsActive() const { return m_active; }
    // The tooltip's text while it shows, empty while hidden.
    [[nodiscard]] const std::string& GetToolTipText() const { return m_toolTipText; }

protected:
    int OnCreate(CCreateContext* context) override;
    void OnSize(UINT type, int cx, int cy) override;
    bool OnMouseWheel(UINT flags, short delta, CPoint point) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void AddGpsCommands();
    void RefreshSettingsObjects();
    void ApplyColourChannel();
    void ApplyRenderMode();
    void Invalidate();
    void RedrawNow();
    // The range under the point (device pixels) with its cursor set there; none off the tracks.
    CGPSTrackRange* PickRangeAt(int x, int y);
    [[nodiscard]] int TestIdOfRange(const CGPSTrackRange* range) const;
    [[nodiscard]] CPoint DevicePoint(const QPointF& point) const;
    void ShowToolTip(const std::string& text, const QPoint& at);
    void HideToolTip();

    SHost m_host;
    std::unique_ptr<CGLView_Analysis> m_glView;
    CGLAnalysisDataMng* m_scene = nullptr;
    ISalvaDati* m_settings = nullptr;
    bool m_leftDrag = false;
    bool m_rightDrag = false;
    CPoint m_dragStart;
    bool m_showGrid = false;
    bool m_active = false;
    bool m_firstActivation = true;
    std::string m_toolTipText;
};
