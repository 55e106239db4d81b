#pragma once
// The lap list of one test on the management panel's "Laps" tab: a header line, one row per lap
// with a check box that shows or hides the lap in the analysis windows and the lap's label with
// its lap time, and a narrow scroll bar of its own down the right edge. Shows and hides laps
// through the document only and never repaints after asking (the panel's hint does it); a right
// click tells the parent which lap was hit and opens the lap popup, whose commands go to the
// parent. Document, test and profile are not owned.
//
// Thread: the user-interface thread.

#include "panels/LapSliderGeometry.h"
#include "platform/Rect.h"
#include "platform/gdi/WindowMessages.h"
#include "platform/ui/CToolTipCtrl.h"
#include "platform/ui/MouseWheel.h"

#include <QWidget>

#include <string>
#include <vector>

class CDC;
class CTLX;
class IPanelDocument;
class IProfile;

class CXTLXLapSlider : public QWidget {
    Q_OBJECT
public:
    // The arrows' auto-repeat: the first step at once, the next after 200 ms, then every 100 ms.
    static constexpr UINT kRepeatTimer = 10;
    static constexpr UINT kFirstRepeatMs = 200;
    static constexpr UINT kRepeatMs = 100;

    // profile: the application's; its current layout gives the colours at every paint.
    explicit CXTLXLapSlider(IProfile* profile);
    ~CXTLXLapSlider() override;

    // The window as a child of parent with the id; style WS_VISIBLE shows it, WS_TABSTOP lets
    // it take the focus by the keyboard. Creates the tooltip. False without a parent.
    bool Create(UINT style, const CRect& rect, QWidget* parent, UINT id);

    // Attaches the control to a test of the document (either none detaches it) and repaints.
    // The same test again keeps the first row; another starts at row 0.
    void SetTest(IPanelDocument* document, CTLX* test);
    // Builds the rows again after the laps of the attached test changed; other tests are
    // ignored.
    void RefreshLaps(CTLX* test);
    // Direction 0 or less scrolls up, else down: one row, ten while Shift is held.
    void ScrollRows(int direction);
    void ClampFirstRow();

    // --- State, for the panel and tests --------------------------------------------------------
    [[nodiscard]] int GetRowCount() const { return static_cast<int>(m_lapOfRow.size()); }
    // The lap index of a row, -1 outside the rows.
    [[nodiscard]] int GetLapOfRow(int row) const;
    [[nodiscard]] int GetFirstRow() const { return m_scroll.first; }
    [[nodiscard]] int GetTotal() const { return m_scroll.total; }
    [[nodiscard]] int GetVisibleRows() const { return m_scroll.visible; }
    [[nodiscard]] bool IsDragging() const { return m_dragging; }
    [[nodiscard]] bool IsArrowHeld() const { return m_arrowHeld; }
    // The geometry of the current state and client.
    [[nodiscard]] panels::SLapSliderGeometry CurrentGeometry() const;
    [[nodiscard]] CToolTipCtrl& GetToolTip() { return m_toolTip; }
    [[nodiscard]] CTLX* GetTest() const { return m_test; }

    // Draws the control into dc as the window shows it (the paint event draws through an
    // off-screen buffer).
    void OnPaint(CDC& dc);

protected:
    // --- Message handlers (client coordinates) --------------------------------------------------
    void OnSize();
    void OnLButtonDown(CPoint point);
    void OnLButtonUp();
    void OnLButtonDblClk(CPoint point);
    void OnRButtonDown(CPoint point);
    void OnMouseMove(CPoint point);
    void OnMouseWheel(int delta);
    void OnTimer(UINT id);

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    // Zero-filled rows; on failure none at all.
    void AllocRows(int count);
    void FreeRows();
    // The rows of the attached test: laps of non-zero duration, disabled ones only while the
    // profile lists every lap.
    void BuildRows();
    void Repaint();
    [[nodiscard]] bool Attached() const { return m_document != nullptr && m_test != nullptr; }
    [[nodiscard]] CRect ClientRect() const;
    // The rows drawn and hit: first .. first + min(visible, rows) - 1 whose laps still exist.
    [[nodiscard]] std::vector<int> VisibleRows() const;
    [[nodiscard]] bool LapStillExists(int row) const;
    // The visible row whose rectangle (or check button) holds the point, -1 when none.
    [[nodiscard]] int RowAt(CPoint point, bool checkButtonOnly) const;
    // The lap's shown segment id, -1 when it is not shown.
    [[nodiscard]] int ShownSegmentOfLap(int lap) const;
    [[nodiscard]] int ShownSegmentCount() const;
    void ToggleLap(int row);
    void TrackLapPopup(int row, CPoint point);
    void UpdateToolTip(CPoint point);
    [[nodiscard]] static bool ShiftHeld();

    // The painting phases.
    void DrawScrollBar(CDC& dc, const panels::SLapSliderGeometry& g);
    void DrawRowFrames(CDC& dc, const std::vector<int>& rows);
    void DrawRowsAndHeader(CDC& dc, const panels::SLapSliderGeometry& g,
                           const std::vector<int>& rows);

    IProfile* m_profile;
    panels::SLapSliderScroll m_scroll;
    // Where the drag measures the track from: the arrow size once painted.
    int m_trackOrigin = panels::kLapSliderArrowSize - 1;
    bool m_arrowHeld = false;
    int m_heldArrow = 0; // 0 up, 1 down
    bool m_dragging = false;
    CPoint m_dragOffset;
    IPanelDocument* m_document = nullptr;
    CTLX* m_test = nullptr;
    std::string m_toolTipText;
    std::vector<int> m_lapOfRow;
    CToolTipCtrl m_toolTip;
    platform::CWheelNotches m_wheel;
};
