#pragma once
// The track map of the split-laps dialog: a child window that shows the GPS manager's track of a
// test with the lap splitter's lines in a CGLView. A click on the track puts the GPS manager's
// cursor point there; drags pan, the wheel and keys zoom and turn. The creator sizes and places
// it. The manager document and the test are not owned; the view and its GL host are.

#include "platform/gdi/WindowMessages.h"

#include <QPoint>
#include <QWidget>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CGLView;
class CGPSManagerDoc;
class CGPSShowDataMng;
class CGPSTrackRange;
class CTLX;
class IGLSurfaceHost;

// Makes the GL host of a map window for its parent: by default the window's QOpenGLWidget
// (CGLHostWidget); tests give an offscreen host. None: the map has no view.
using GpsMapHostFactory = std::function<std::unique_ptr<IGLSurfaceHost>(QWidget* parent)>;

class CView_GPS_AsDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr UINT kFirstPaintTimerId = 296071;
    static constexpr int kPickSize = 5;
    static constexpr int kRefreshReload = 4;

    CView_GPS_AsDialog(CGPSManagerDoc* document, CTLX* test, QWidget* parent,
                       GpsMapHostFactory hostFactory = {});
    ~CView_GPS_AsDialog() override;

    // Window creation (texts, view, labels) and initialisation, then the first-paint timer
    // (1 ms) as the creator starts it. False when no view could be made.
    bool Create();

    // Loads and shows the test's track (clear: the shown track and its lines removed first).
    virtual void ReloadTrack(bool clear, bool defaultLines, bool fit);
    // Flag 4 reloads with the splitter's default-lines flag and fits.
    void OnRefresh(int flags);
    // The labels of the coordinate readouts by the GPS manager's coordinate mode.
    void SetAxisLabelsByMode();
    // A key as the split-laps dialog forwards it.
    void OnKeyDown(int qtKey, bool keypad);

    [[nodiscard]] CGLView* GetView() const { return m_view.get(); }
    [[nodiscard]] IGLSurfaceHost* GetHost() const { return m_host.get(); }
    [[nodiscard]] bool IsPanDragging() const { return m_leftDrag; }
    [[nodiscard]] const std::array<std::string, 3>& GetAxisLabels() const { return m_labels; }

protected:
    // The view is used only when it exists and the manager document is given.
    [[nodiscard]] bool HasView() const { return m_view != nullptr && m_document != nullptr; }
    [[nodiscard]] CGPSManagerDoc* Document() const { return m_document; }
    [[nodiscard]] CGPSShowDataMng* ShowData() const { return m_show; }
    // The lap-line points and the load of the reload; the map's come from the splitter.
    virtual void Initialise();
    // What a paint does after the frame; the preview shows or hides itself.
    virtual void AfterPaint() {}
    // The scene set up after a load: display and cursor points, zoom, top view.
    void ShowLoadedScene(bool fit);

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CreateView();
    // The range hit at the point with its cursor put on the nearest sample; beaconHit tells
    // whether a beacon was under the point.
    CGPSTrackRange* Pick(const QPoint& devicePoint, bool& beaconHit);
    [[nodiscard]] QPoint DevicePoint(const QPointF& logical) const;
    void OnTimer(UINT id);
    void PlaceHost();

    CGPSManagerDoc* m_document;
    CTLX* m_test;
    CGPSShowDataMng* m_show = nullptr;
    GpsMapHostFactory m_hostFactory;
    std::unique_ptr<IGLSurfaceHost> m_host;
    std::unique_ptr<CGLView> m_view;
    bool m_leftDrag = false;
    bool m_rightButton = false;
    QPoint m_buttonDownPoint;
    std::vector<std::uint32_t> m_runStarts;
    std::array<std::string, 3> m_labels;
};
