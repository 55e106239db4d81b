#pragma once
// One value drawn as a bar in the place of a child window of its owner: horizontal or vertical
// by the place's shape, growing from the minimum or, when the range spans zero, from a zero
// line in the middle, with the value as text. It draws straight into the owner's window (outside
// painting) and holds no window or context between calls.

#include "platform/Rect.h"
#include "platform/ColorRef.h"

class CDC;
class QWidget;

// An owner that scrolls: the bar graph draws in its content coordinates, the context moved by
// the scroll position as the owner's view prepares it.
class IBarGraphScrollOwner {
public:
    virtual ~IBarGraphScrollOwner() = default;
    // Pixels the content is scrolled by (both 0 when not scrolled).
    virtual CPoint GetScrollPosition() const = 0;
};

class CVEKBarGraph {
public:
    // Text position that writes no text.
    static constexpr int kNoText = 55;
    static constexpr COLORREF kClearColour = 0xC0C0C0;

    // owner: the window drawn into; barWindow: its child (or grandchild) whose client area is the
    // bar's place. With scrollView the owner must implement IBarGraphScrollOwner. Lays out at
    // once. Neither window is owned.
    CVEKBarGraph(QWidget* owner, QWidget* barWindow, COLORREF barColour, COLORREF secondColour,
                 float minimum, float maximum, bool scrollView);
    virtual ~CVEKBarGraph();

    // Again whenever the bar window moves or changes size.
    void ComputeLayout();
    // decimals: digits after the point of the text; textPosition kNoText writes none. A value
    // that is not a number or infinite clears the bar and draws nothing.
    void DrawValue(float value, int textPosition, int decimals);
    // The same on a context the caller prepared (a paint or a printer context, in the owner's
    // content coordinates).
    void DrawValueOn(CDC& dc, float value, int textPosition, int decimals);

    const CRect& GetOuterRect() const { return m_outer; }
    const CRect& GetLastDrawnRect() const { return m_lastDrawn; }
    bool IsVertical() const { return m_vertical; }
    float GetScale() const { return m_scale; }

protected:
    void DrawHorizontal(CDC& dc, float value, int textPosition, int decimals);
    void DrawVertical(CDC& dc, float value, int textPosition, int decimals);

private:
    void ClearAround(CDC& dc, const CRect& bar);
    CPoint ScrollPosition() const;

    QWidget* m_owner;
    QWidget* m_barWindow;
    COLORREF m_barColour;
    COLORREF m_secondColour;
    float m_minimum;
    float m_maximum;
    bool m_scrollView;
    CRect m_outer;
    bool m_vertical = false;
    float m_scale = 0.0f;
    CRect m_lastDrawn;
};
