#pragma once
// The test-laps panel's horizontal slider over one test's time or distance axis: a top bar with
// two thumbs, a range button and arrows chooses a window of the test; the strip below shows the
// laps inside the window as cells with small traces of the current window's shown measures, and
// every shown segment as a coloured band that can be dragged or closed; arrows at both sides pan
// the shown segments. Every change goes to the document; the panel's hints bring it back. The
// range record, document, test and profile are not owned.
//
// Thread: the user-interface thread.

#include "panels/RangeSliderGeometry.h"
#include "panels/SRangeSelection.h"
#include "platform/Rect.h"
#include "platform/gdi/WindowMessages.h"
#include "platform/ui/CToolTipCtrl.h"
#include "platform/ui/MouseWheel.h"

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class CBitmap;
class CDC;
class CTLX;
class IPanelDocument;
class IProfile;

class CXTLXRangeSlider : public QWidget {
    Q_OBJECT
public:
    // The held arrows' auto-repeat: a step at once, the next after 200 ms, then every 100 ms.
    static constexpr UINT kRepeatTimer = 10;
    static constexpr UINT kFirstRepeatMs = 200;
    static constexpr UINT kRepeatMs = 100;
    // The program's open and closed hand cursors.
    static constexpr unsigned kOpenHandCursor = 299;
    static constexpr unsigned kClosedHandCursor = 300;

    enum class Arrow : int { RangeLeft = 0, RangeRight = 1, PanLeft = 2, PanRight = 3 };
    enum class DragPart : int { LeftThumb = 0, RightThumb = 1, RangeButton = 2, Band = 3 };

    // profile: the application's; its current layout gives colours and measures.
    explicit CXTLXRangeSlider(IProfile* profile);
    ~CXTLXRangeSlider() override;

    // The window as a child of parent with the id (WS_VISIBLE shows it, WS_TABSTOP lets the
    // keyboard reach it); creates the tooltip. False without a parent.
    bool Create(UINT style, const CRect& rect, QWidget* parent, UINT id);

    // Attaches the slider to a test of the document with the test's range record (any of them
    // none detaches it). A reset record takes the whole axis as range and window.
    void SetTest(IPanelDocument* document, CTLX* test, SRangeSelection* range);
    // The cells and bands built again from the test; the cache dropped.
    void RefreshSegments();
    // RefreshSegments when both are the attached ones.
    void RefreshSegmentsIfAttached(IPanelDocument* document, CTLX* test);
    // The cached background dropped and the window repainted.
    void InvalidateBackground();
    // One cell per lap of the test, and the record's totals.
    void BuildLapCells();
    // The window shifted by n track pixels.
    void ScrollRange(int n);

    // --- State, for the panel and tests --------------------------------------------------------
    [[nodiscard]] const std::vector<SLapCell>& GetLapCells() const { return m_cells; }
    [[nodiscard]] const std::vector<SSegmentBand>& GetBands() const { return m_bands; }
    [[nodiscard]] SRangeSelection* GetRange() const { return m_range; }
    [[nodiscard]] CTLX* GetTest() const { return m_test; }
    [[nodiscard]] IPanelDocument* GetDocument() const { return m_document; }
    [[nodiscard]] panels::SRangeSliderGeometry CurrentGeometry() const;
    // The cells laid out for the current window; gives the laps inside it.
    panels::SVisibleLaps LayoutLapCells();
    [[nodiscard]] bool IsDragging() const { return m_dragging; }
    [[nodiscard]] bool IsArrowHeld() const { return m_arrowHeld; }
    [[nodiscard]] bool HasBackgroundCache() const { return m_cache != nullptr; }
    // The period timer 10 was last set to.
    [[nodiscard]] UINT GetRepeatPeriodMs() const { return m_repeatPeriodMs; }
    [[nodiscard]] CToolTipCtrl& GetToolTip() { return m_toolTip; }

    // Draws the slider into dc as the window shows it (the paint event draws through an
    // off-screen buffer).
    void OnPaint(CDC& dc);

protected:
    // --- What the snapping slider does its own way ------------------------------------------
    // The axis the cells lie on in the document's plot base.
    [[nodiscard]] virtual panels::RangeAxis Axis() const;
    // The range's end on attach: the test's total time (length).
    [[nodiscard]] virtual double AxisMaximum() const;
    // The band's span of a shown segment on the axis.
    virtual void SpanBand(SSegmentBand& band) const;
    // The check buttons of the laid-out cells; none here.
    virtual void PlaceCheckButtons() {}
    // A left click on a cell's check button; false when there is none under the point.
    virtual bool ClickCheckButton(CPoint /*point*/) { return false; }
    // Whether the bands carry close boxes.
    [[nodiscard]] virtual bool HasCloseBoxes() const { return m_bands.size() >= 2; }
    // One step of a band drag to x' (the pointer less the drag offset).
    virtual void DragBand(int x);
    // Whether the open hand shows over a band at the point.
    [[nodiscard]] virtual bool OpenHandAt(CPoint point) const;
    // The memory context of the background cache, compatible with the reference.
    [[nodiscard]] virtual std::unique_ptr<CDC> MakeCacheDC(CDC& reference);

    [[nodiscard]] bool DistanceBase() const;
    [[nodiscard]] bool Attached() const { return m_document != nullptr && m_test != nullptr; }
    void SetHandCursor(unsigned id);
    // The band under the point, -1 when none.
    [[nodiscard]] int BandAt(CPoint point) const;
    // The cell whose hit rectangle holds the point, -1 when none.
    [[nodiscard]] int CellAt(CPoint point) const;
    [[nodiscard]] int ShownSegmentOfLap(int lap) const;

    // --- Message handlers (client coordinates) --------------------------------------------------
    void OnLButtonDown(CPoint point);
    void OnLButtonUp();
    void OnLButtonDblClk(CPoint point);
    void OnRButtonDown(CPoint point);
    void OnMouseMove(CPoint point);
    void OnMouseWheel(int delta, CPoint point);
    void OnTimer(UINT id);

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

    IProfile* m_profile;
    SRangeSelection* m_range = nullptr;
    std::vector<SLapCell> m_cells;
    std::vector<SSegmentBand> m_bands;
    panels::SVisibleLaps m_visible;
    IPanelDocument* m_document = nullptr;
    CTLX* m_test = nullptr;
    bool m_dragging = false;
    int m_draggedBand = -1;
    DragPart m_dragPart = DragPart::LeftThumb;
    CPoint m_dragOffset;

private:
    void AllocLapCells(int count);
    void AllocBands(int count);
    void BuildBands();
    [[nodiscard]] CRect ClientRect() const;
    void StepHeldArrow();
    void HoldArrow(Arrow arrow);
    void DragPartTo(int x);
    void UpdateToolTip(CPoint point);
    void TrackLapPopup(int cell, int band, CPoint point);

    // The painting phases.
    void DrawBackground(CDC& dc, const CRect& client);
    void BuildCache(CDC& dc, const panels::SRangeSliderGeometry& g);
    void DrawLapBackground(CDC& dc, const panels::SRangeSliderGeometry& g);
    // One shown measure of the current window that the test has, with its display limits.
    struct STrace {
        int channel = -1;
        double lo = 0.0;
        double hi = 0.0;
        COLORREF colour = 0;
    };
    [[nodiscard]] std::vector<STrace> ShownTraces() const;
    void DrawTrace(CDC& dc, const SLapCell& cell, const STrace& trace,
                   const panels::SRangeSliderGeometry& g);
    void DrawTopBar(CDC& dc, const panels::SRangeSliderGeometry& g);
    void DrawBands(CDC& dc, const panels::SRangeSliderGeometry& g);
    void DrawLapLabels(CDC& dc);
    void DrawCloseBoxes(CDC& dc);
    // The bands' rectangles for the geometry.
    void PlaceBands(const panels::SRangeSliderGeometry& g);

    bool m_arrowHeld = false;
    Arrow m_heldArrow = Arrow::RangeLeft;
    UINT m_repeatPeriodMs = 0;
    std::unique_ptr<CDC> m_cache;
    std::unique_ptr<CBitmap> m_cacheBitmap;
    std::string m_toolTipText;
    CToolTipCtrl m_toolTip;
    platform::CWheelNotches m_wheel;
};
