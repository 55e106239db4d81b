#pragma once
// One drawn flag of the track report: the label box beside the lap line with its marker (blue
// minimum, red maximum, black change of value), the value and, when shown, the reference value,
// and the leader line to its anchor on the line. The box is kept apart for the screen and for
// paper; a dragged label keeps its place until positions are released.
//
// Thread: the user-interface thread.

#include "platform/ColorRef.h"
#include "platform/Rect.h"
#include "trackmap/reports/CCalcoliTrackReport.h"

class CDC;
class CTLXTratto;

class CBandierina {
public:
    static constexpr int kInitialWidth = 60;
    static constexpr int kInitialHeight = 25;
    static constexpr COLORREF kMinimumColour = 0xFF0000; // blue
    static constexpr COLORREF kMaximumColour = 0x0000FF; // red
    static constexpr COLORREF kChangeColour = 0;
    static constexpr float kVerticalSlope = 10000.0F;
    static constexpr float kHorizontalSlope = -0.0001F;

    // Neither is owned: the segment is the lap line's, the flag the calculator's.
    CBandierina(CTLXTratto* segment, const CCalcoliTrackReport::SBandierina* flag);

    // The label's width and height for font height h (negative when printing): the wider text
    // plus |h| + 2; 2h + 4 high with the reference shown, h + 2 without (printing 2h - 4 and
    // h - 2). The texts are measured in the context's current font.
    [[nodiscard]] CSize MeasureText(CDC& dc, int h) const;
    // The slope of the normal to the line from a to d.
    [[nodiscard]] static float NormalSlope(CPoint a, CPoint d);
    // The label centred distance from a along the normal of the line a-d.
    void PlaceAtDistance(CDC& dc, CPoint a, CPoint d, int distance, int h);
    // PlaceAtDistance, then moved (size kept) inside client with a 1-unit margin; a becomes the
    // anchor.
    void PlaceInRect(CDC& dc, CPoint a, CPoint d, const CRect& client, int distance, int h);
    // The label of the medium (screen or paper) moved inside client with a 1-unit margin.
    void ClampToRect(const CRect& client, bool printing);

    void DrawMarker(CDC& dc, int h) const;
    void DrawFrame(CDC& dc, int h) const;
    void DrawLabel(CDC& dc, int h) const;

    // The label box of the medium.
    [[nodiscard]] CRect& Rect(bool printing) { return printing ? m_printRect : m_screenRect; }
    [[nodiscard]] const CRect& Rect(bool printing) const {
        return printing ? m_printRect : m_screenRect;
    }
    // The box for overlap tests: the print box with its y negated, so that both read y down.
    [[nodiscard]] CRect OverlapBox(bool printing) const;
    [[nodiscard]] bool ShowsReference() const;
    [[nodiscard]] bool IsPositionKept() const { return m_keepPosition || m_dropped; }
    [[nodiscard]] COLORREF MarkerColour() const;

    CTLXTratto* m_segment;
    const CCalcoliTrackReport::SBandierina* m_flag;
    // Held for one redraw by the window; set for good where the user dropped the label (until
    // the next resize or rebuild from scratch).
    bool m_keepPosition = false;
    bool m_dropped = false;
    CRect m_screenRect{0, 0, kInitialWidth, kInitialHeight};
    CRect m_printRect{0, 0, kInitialWidth, kInitialHeight};
    CPoint m_dragOffset;
    CPoint m_anchor;

private:
    // The marker square and the text box of the medium's label.
    [[nodiscard]] CRect MarkerBox(bool printing, int h) const;
    [[nodiscard]] CRect TextBox(bool printing, int h) const;
};
