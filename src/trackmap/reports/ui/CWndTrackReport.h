#pragma once
// The track report's drawing window (child 1010 of the view): the shown laps as parallel lines
// over the track map, coloured point by point, the segment ticks with the driving-direction
// arrow, one label per flag placed beside the track, a cursor box per lap and the legend of
// the values at the cursor. Labels can be dragged; a click puts the cursor on the nearest
// point; a right click opens the report-objects dialog through the document. The lines and
// ticks live in a back buffer; every paint copies it and draws the rest over it.
//
// Thread: the user-interface thread.

#include "platform/ColorRef.h"
#include "platform/Rect.h"
#include "trackmap/SCircuitoDisegno.h"
#include "trackmap/reports/CCalcoliTrackReport.h"
#include "trackmap/reports/ui/CBandierina.h"

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CDC;
class CTLXTratto;
class IAnalysisViewDocument;
class ILayout;
class IProfile;

class CWndTrackReport : public QWidget {
    Q_OBJECT
public:
    static constexpr int kChildId = 1010;
    static constexpr int kLineSpacing = -14;
    static constexpr int kLinePenWidth = 8;
    static constexpr int kSnapOffset = 30;
    static constexpr int kLabelFontHeight = 16;
    static constexpr int kLabelFontHeightHighDpi = 19;
    static constexpr int kPrintLabelFontHeight = -25;
    static constexpr int kPrintLegendRowHeight = 40;
    static constexpr int kPlacementTries = 6;
    static constexpr int kDirectionSpread = 4;
    static constexpr COLORREF kArrowColour = 0x0000FF;
    static constexpr const char* kSnapMessage =
        "Please switch to snap on mode for a proper visualization";
    // The calculators of the view, by segment (kept in the view's order of insertion by
    // segment pointer; the lines pair with them by segment).
    using Calculators = std::map<CTLXTratto*, std::unique_ptr<CCalcoliTrackReport>>;
    using Legend = std::vector<std::unique_ptr<CCalcoliTrackReport::SLegendaMisura>>;

    // charSet: the program's character set, for every font the window makes.
    explicit CWndTrackReport(std::uint8_t charSet, QWidget* parent = nullptr);
    ~CWndTrackReport() override;

    void SetDocument(IAnalysisViewDocument* document);
    void SetLegend(const Legend* legend) { m_legend = legend; }
    // A drawn flag for each calculator's flag that none points to yet; the back buffer
    // released. 1; nothing (0) without calculators.
    int SetFlagsFromCalculators(const Calculators* calculators);
    void RemoveFlagsOfSegment(const CTLXTratto* segment);
    void RemoveFlagsOfKey(const CTLXTratto* segment, const CCalcoliTrackReport::SCalcoli& key);
    void RemoveAllFlags() { m_flags.clear(); }
    void SetKeepPositions(bool keep);
    // The cursor boxes and the legend moved: a redraw with label positions kept.
    void RepaintCursors();
    // The report on paper in page (0.1 mm, y up): lines, ticks, labels placed for the page,
    // legend; no cursor boxes.
    void Print(CDC& dc, const CRect& page);
    void ReleaseBackBuffer();

    // --- Drawing, for the paint and for tests --------------------------------------------------
    // The whole window as a paint shows it, into dc over the client rectangle.
    void DrawWindow(CDC& dc);
    // False when the drawing is not valid; true with nothing to do without flags. On paper
    // every label is placed (its print box is its own).
    bool PlaceLabels(CDC& dc, const CRect& rect, int fontHeight);
    // Every label placed again, the ones the user dropped too.
    void ReleaseKeptPositions();
    // The label font height of the display: 16, 19 above 96 dpi.
    [[nodiscard]] static int LabelFontHeight();
    // The top of legend row i (row height h) in rect; y up when printing.
    [[nodiscard]] static int LegendRowTop(const CRect& rect, int i, int h, bool printing);

    // --- What tests read -------------------------------------------------------------------------
    [[nodiscard]] const std::vector<std::unique_ptr<CBandierina>>& GetFlags() const {
        return m_flags;
    }
    [[nodiscard]] const SCircuitoDisegno& GetDrawing() const { return m_drawing; }
    [[nodiscard]] bool IsDrawingValid() const { return !m_drawing.lines.empty(); }
    [[nodiscard]] int GetBackBufferBuilds() const { return m_backBuilds; }
    [[nodiscard]] int GetPaintCount() const { return m_paints; }
    [[nodiscard]] const CBandierina* GetCapturedFlag() const { return m_captured; }
    // The line of a segment, none when it is not drawn.
    [[nodiscard]] const std::vector<CPoint>* LineOf(const CTLXTratto* segment) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    [[nodiscard]] bool IsSnapOn() const;
    [[nodiscard]] ILayout* CurrentLayout() const;
    [[nodiscard]] std::vector<CTLXTratto*> Segments() const;
    [[nodiscard]] const CCalcoliTrackReport* CalculatorOf(const CTLXTratto* segment) const;
    // The lines fitted into rect (offset while the snap flag is on).
    void FitLines(const CRect& rect, int offset);
    void BuildBackBuffer();
    void DrawMap(CDC& dc, const CRect& rect);
    void DrawSplitMarks(CDC& dc, const CRect& rect);
    void DrawDirectionArrow(CDC& dc, const CVEKGestioneMappa::SCircuitoTratto& tick,
                            const CRect& rect);
    void DrawFlags(CDC& dc, const CRect& rect, int fontHeight);
    void DrawCursors(CDC& dc);
    void DrawLegend(CDC& dc, const CRect& rect, int rowHeight);
    void DrawSnapMessage(CDC& dc, const CRect& rect);
    // A point and the direction point beside it on the flag's line; false when not drawn.
    bool FindAnchor(const CBandierina& flag, CPoint& anchor, CPoint& direction) const;
    void CursorToNearestPoint(CPoint point);
    void DragLabel(CPoint point);

    std::uint8_t m_charSet;
    IAnalysisViewDocument* m_document = nullptr;
    const Calculators* m_calculators = nullptr;
    const Legend* m_legend = nullptr;
    SCircuitoDisegno m_drawing;
    std::vector<std::unique_ptr<CBandierina>> m_flags;
    CBandierina* m_captured = nullptr;
    CPoint m_lastDrag{-1, -1};
    QImage m_backBuffer;
    int m_backBuilds = 0;
    int m_paints = 0;
};
