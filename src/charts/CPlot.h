#pragma once
// One strip chart of a chart set: a rectangle placed by percentages in the chart area, holding a
// graph of traces against a shared x range, vertical scale columns left and right of it, x scales
// under it, a band of split bars above it, trigger markers and a title. The plot owns its traces,
// splits, triggers, pens and brushes; it lays itself out into a CPlotLayout at every draw.

#include "charts/CChan.h"
#include "charts/CSplit.h"
#include "charts/CTrigger.h"
#include "platform/ColorRef.h"
#include "platform/Rect.h"
#include "platform/gdi/CBrush.h"
#include "platform/gdi/CPen.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CDC;
class CPlotLayout;
class CTLXTratto;

class CPlot {
public:
    // Where AddChannelToAxis puts a trace that has a scale of its own.
    enum class AxisSide : int {
        Left = -1,
        Alternate = 0, // left when both axis lists together hold an even number, else right
        Right = 1,
        None = 2, // shown list only
    };
    // How the cursor marks the trace values.
    enum class CursorMarkMode : int {
        None = 0,
        Short = 1, // a tick 10 units each side of the cursor
        Long = 2,  // a tick 30 units each side
        Line = 3,  // a line across the graph
    };
    // The side of the cursor's value box, kept between draws.
    enum class ValueBoxSide : std::uint8_t { Left = 0, Right = 1 };
    // The printing flag: YUp (0) for a mapping whose y axis grows upwards, with the small print
    // font; YDown (1) for a y axis growing downwards, with the large one.
    enum class PrintDirection : int { YUp = 0, YDown = 1 };

    CPlot();
    ~CPlot();
    CPlot(const CPlot&) = delete;
    CPlot& operator=(const CPlot&) = delete;

    // --- Traces ------------------------------------------------------------------------------
    // Each returns the trace, now owned by the plot.
    CChan* AddXAxis(std::unique_ptr<CChan> trace);
    // Appends to the shown list; with m_bShowScale set, also to the axis list of the side.
    CChan* AddChannelToAxis(std::unique_ptr<CChan> trace, AxisSide side);
    // A trace of the graph that gets no scale column.
    CChan* AddChannel(std::unique_ptr<CChan> trace) {
        return AddChannelToAxis(std::move(trace), AxisSide::None);
    }
    // None (and a soft assert) for a bad index.
    [[nodiscard]] CChan* GetXAxis(int index) const;
    [[nodiscard]] CChan* GetChannel(int index) const;
    [[nodiscard]] int GetXAxisCount() const { return static_cast<int>(m_aXAxis.size()); }
    [[nodiscard]] int GetChannelCount() const { return static_cast<int>(m_aChannels.size()); }
    // The traces of each scale side, in column order from the graph outward (also shown).
    [[nodiscard]] const std::vector<CChan*>& GetLeftAxes() const { return m_aLeftAxis; }
    [[nodiscard]] const std::vector<CChan*>& GetRightAxes() const { return m_aRightAxis; }
    // Moves traces from the end of the longer axis list to the end of the shorter until the
    // counts differ by at most one, the extra staying on the side that had more.
    void BalanceAxisLists();
    [[nodiscard]] int GetLeftAxisCount() const { return static_cast<int>(m_aLeftAxis.size()); }
    [[nodiscard]] int GetRightAxisCount() const { return static_cast<int>(m_aRightAxis.size()); }
    // Scale columns reserved on each side even when fewer traces use them.
    void SetMinAxisCounts(int left, int right);
    [[nodiscard]] int GetMinLeftAxes() const { return m_nMinLeftAxes; }
    [[nodiscard]] int GetMinRightAxes() const { return m_nMinRightAxes; }

    // --- Splits, triggers, segments ----------------------------------------------------------
    CSplit* AddSplit(std::unique_ptr<CSplit> split);
    void RemoveAllSplits() { m_aSplits.clear(); }
    [[nodiscard]] CSplit* GetSplit(int index) const; // none (soft assert) for a bad index
    [[nodiscard]] int GetSplitCount() const { return static_cast<int>(m_aSplits.size()); }
    CTrigger* AddTrigger(std::unique_ptr<CTrigger> trigger);
    void RemoveAllTriggers() { m_aTriggers.clear(); }
    [[nodiscard]] CTrigger* GetTrigger(int index) const; // none (soft assert) for a bad index
    [[nodiscard]] int GetTriggerCount() const { return static_cast<int>(m_aTriggers.size()); }
    // The segments whose traces the plot shows (not owned), for the builders.
    void AddSegment(CTLXTratto* segment);
    [[nodiscard]] bool HasSegment(const CTLXTratto* segment) const;
    [[nodiscard]] const std::vector<CTLXTratto*>& GetSegments() const { return m_aSegments; }

    // --- Colours -----------------------------------------------------------------------------
    // Each stores the colour and makes the objects that use it again.
    void SetBackColors(COLORREF fill, COLORREF shade);
    void SetGridColor(COLORREF colour);
    void SetCursorColor(COLORREF colour);
    void SetBandColor(COLORREF colour);
    [[nodiscard]] COLORREF GetFillColor() const { return m_crFill; }
    [[nodiscard]] COLORREF GetShadeColor() const { return m_crShade; }
    [[nodiscard]] COLORREF GetGridColor() const { return m_crGrid; }
    [[nodiscard]] COLORREF GetCursorColor() const { return m_crCursor; }
    [[nodiscard]] COLORREF GetFrameColor() const { return m_crFrame; }
    [[nodiscard]] COLORREF GetBandColor() const { return m_crBand; }
    void SetCursorMarkMode(CursorMarkMode mode) { m_nCursorMarkMode = mode; }
    [[nodiscard]] CursorMarkMode GetCursorMarkMode() const { return m_nCursorMarkMode; }

    // --- Drawing -----------------------------------------------------------------------------
    // Lays the plot out in the chart area (logical units of dc) into layout and draws it; a
    // plot of no width or height is laid out and not drawn. The context is left as it was.
    void Draw(CDC& dc, const CRect& area, CPlotLayout& layout);
    // Lays the plot out as Draw does and gives the graph that Draw of the same area fills before
    // it draws anything else there; empty for a plot that Draw leaves undrawn.
    [[nodiscard]] CRect FilledGraph(CDC& dc, const CRect& area, CPlotLayout& layout) const;
    // The same on paper: the print font, white background, 0xF2F2F2 shading, the title whenever
    // it is not empty; with YUp every vertical offset is turned for a y-up mapping.
    void Print(CDC& dc, const CRect& page, CPlotLayout& layout, PrintDirection direction);

    // --- Cursor overlay ----------------------------------------------------------------------
    // Drawn on the target over the copied chart image, in the graph and readout strip of the
    // layout of the last rendering. Fractions run from 0 (graph left) to 1 (graph right) and are
    // drawn where they map when outside. The cursor line; in range mode the range-end line and,
    // with the value box on, the range rows; else the marks and the value box; then, with
    // m_bShowReadout, the readout strip with the two texts on back. The context is left as it
    // was; the box side and the cursor fraction are kept for the next draw.
    void DrawCursor(CDC& dc, float cursor, bool range, float rangeEnd,
                    const std::string& readoutRight, const std::string& readoutLeft, COLORREF back,
                    const CPlotLayout& layout);
    // The marks of the live values at the cursor and the value box.
    void DrawCursorValues(CDC& dc, const CRect& graph, float cursor);
    // The range lines and the value box of value, difference and rate; no marks.
    void DrawRangeValues(CDC& dc, const CRect& graph, float cursor, float rangeEnd);
    // Inverts the graph, full height, between the two fractions (either order): drawing it twice
    // restores the image.
    void InvertRange(CDC& dc, const CPlotLayout& layout, float from, float to) const;

    // The label format of a scale with that step: from a step of 1 a format with "." becomes
    // "%.0f"; below 1 a format with "." but no ".0" is kept and any other becomes "%0.<k>f"
    // with the fewest decimals k >= 1 that show the step.
    [[nodiscard]] static std::string AdjustFormatDecimals(std::string_view format, double step);

    // --- Fields ------------------------------------------------------------------------------
    ValueBoxSide m_nValueBoxSide = ValueBoxSide::Left; // of the last overlay draw
    float m_fLastCursor = -1.0f; // cursor fraction of the last overlay draw; -1: none yet
    // Placement in the chart area, in percent of its width and height.
    float m_fLeft = 0.0f;
    float m_fTop = 0.0f;
    float m_fWidth = 100.0f;
    float m_fHeight = 100.0f;
    bool m_bShowTitle = false;
    std::string m_strTitle;
    bool m_bShowReadout = false; // reserve the readout strip above the graph
    bool m_bShowBand = false;    // reserve and draw the split band
    bool m_bShowValueBox = false;

private:
    // How one rendering differs between screen and paper.
    struct SPass {
        int d = 1;             // 1: y grows downwards; -1: upwards
        bool printing = false; // white background, paper shading, title always counted
        bool upAxes = false;   // scale columns by their y-up twins
    };

    void Render(CDC& dc, const CRect& area, CPlotLayout& layout, const SPass& pass);
    void LayOut(CDC& dc, const CRect& area, CPlotLayout& layout, const SPass& pass) const;
    [[nodiscard]] int ScaledXAxisCount() const;

    // Painters; each leaves the context as it found it.
    void DrawBackground(CDC& dc, const CRect& graph) const;
    void PrintBackground(CDC& dc, const CRect& graph) const;
    void FillBackground(CDC& dc, const CRect& graph, COLORREF fill, COLORREF shade) const;
    void DrawXAxes(CDC& dc, const CRect& strip, const CRect& graph, CPlotLayout& layout,
                   int d) const;
    // n: the label count of the strip's width.
    void DrawXAxisGrid(CDC& dc, const CChan& trace, const CRect& strip, const CRect& graph,
                       int n) const;
    void DrawXAxisRow(CDC& dc, const CChan& trace, const CRect& strip, int y, int d, int n,
                      bool swatch, CPlotLayout& layout) const;
    void DrawLeftAxes(CDC& dc, const CRect& scales, const CRect& graph, CPlotLayout& layout) const;
    void DrawRightAxes(CDC& dc, const CRect& scales, const CRect& graph, CPlotLayout& layout) const;
    void PrintLeftAxes(CDC& dc, const CRect& scales, const CRect& graph, CPlotLayout& layout) const;
    void PrintRightAxes(CDC& dc, const CRect& scales, const CRect& graph,
                        CPlotLayout& layout) const;
    void DrawVerticalAxes(CDC& dc, const CRect& scales, const CRect& graph, CPlotLayout& layout,
                          bool left, int d) const;
    void DrawSplitBand(CDC& dc, const CRect& band, const CRect& graph, CPlotLayout& layout,
                       int d) const;
    void DrawTriggers(CDC& dc, const CRect& graph, CPlotLayout& layout) const;
    void DrawTraces(CDC& dc, const CRect& graph, int d) const;
    void DrawTitle(CDC& dc, const CRect& title) const;

    // The value box: where it stands, with h the text height.
    struct SValueBox {
        int left = 0;
        int width = 0;
        int valueEdge = 0; // values end here
        int h = 0;
    };
    // The side of the box for this cursor, kept with the fraction: first by 0.5, then moving
    // left past toLeft and right below toRight.
    [[nodiscard]] ValueBoxSide NextValueBoxSide(float cursor, float toLeft, float toRight);
    [[nodiscard]] SValueBox PlaceValueBox(const CRect& graph, ValueBoxSide side, int nameWidth,
                                          int valueWidth, int h) const;
    // A value text with its measured width, which places it right-aligned.
    struct SValueText {
        std::string text;
        int width = 0;
    };
    // Row slot of the box: frame, coloured circle, name and value text.
    void DrawValueRow(CDC& dc, const CChan& trace, const SValueBox& box, int slot,
                      const CRect& graph, const SValueText& value) const;
    // The overlay's font and colours: the stock font, the cursor colour on the fill colour,
    // transparent; gives the height of "8".
    [[nodiscard]] int SelectOverlayText(CDC& dc) const;
    void DrawReadout(CDC& dc, const CRect& strip, const std::string& right, const std::string& left,
                     COLORREF back) const;

    int m_nMinLeftAxes = 0;
    int m_nMinRightAxes = 0;
    std::vector<std::unique_ptr<CChan>> m_aXAxis;
    std::vector<std::unique_ptr<CChan>> m_aChannels; // shown list, in drawing order
    std::vector<CChan*> m_aLeftAxis;                 // entries of the shown list
    std::vector<CChan*> m_aRightAxis;
    std::vector<std::unique_ptr<CSplit>> m_aSplits;
    std::vector<std::unique_ptr<CTrigger>> m_aTriggers;
    COLORREF m_crFill = 0xFFFFFF;
    COLORREF m_crShade = 0xF5F5F5;
    COLORREF m_crGrid = 0xD2D2D2;
    COLORREF m_crCursor = 0;
    COLORREF m_crFrame = 0;
    COLORREF m_crBand = 0xC8C8C8;
    CursorMarkMode m_nCursorMarkMode = CursorMarkMode::None;
    std::unique_ptr<CBrush> m_pFillBrush;
    std::unique_ptr<CPen> m_pGridPen;     // 1 unit
    std::unique_ptr<CPen> m_pZeroLinePen; // 2 units, grid colour
    std::unique_ptr<CPen> m_pFramePen;    // 1 unit
    std::unique_ptr<CBrush> m_pBandBrush;
    std::unique_ptr<CPen> m_pCursorPen; // 1 unit
    std::vector<CTLXTratto*> m_aSegments;
};
