#pragma once
// The graph form of the split-times view: the track map's segments along the horizontal axis in
// proportion to their length, one bar per shown lap over each segment (faster laps over slower
// ones), a legend of the shown laps that the pointer over a segment turns into every lap's split
// time there and its gap to the fastest. Drawn on screen and printed on paper.
//
// Thread: the user-interface thread.

#include "platform/ColorRef.h"
#include "platform/Rect.h"
#include "trackmap/CVEKGestioneMappa.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CDC;
class CTLX;

class CWnd_Graph_Intertempi : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMaxSegments = 90;

    // One shown lap.
    struct CFGGIRO {
        std::string testName;
        CTLX* test = nullptr; // not owned
        int lapIndex = 0;
        int lapNumber = 0;
        int runNumber = 0;
        std::uint32_t officialMs = 0;
        COLORREF colour = RGB(0, 0, 0);
        std::vector<float> splitsMs;           // one per map segment
        std::array<int, kMaxSegments> ranks{}; // other laps strictly faster; written by painting
    };

    explicit CWnd_Graph_Intertempi(std::uint8_t charSet, QWidget* parent = nullptr);

    void SetSegmentColours(COLORREF straight, COLORREF cornerPlus, COLORREF cornerMinus);
    // The length-unit label of the distance band.
    void SetLengthUnitLabel(std::string label) { m_unitLabel = std::move(label); }
    std::vector<CFGGIRO>& Laps() { return m_laps; }
    std::vector<CVEKGestioneMappa::TRATTOMAPPA>& Segments() { return m_segments; }

    // The legend rewritten with every lap's split time in segment j and its gap to the fastest
    // (drawn with the next paint, kept until the one after).
    void ShowPartDetails(int segment);
    // Those texts, one per shown lap, from the ranks of the last drawing.
    [[nodiscard]] std::vector<std::string> PartDetailTexts(int segment) const;
    // The drawing on paper in the rectangle (device units of dc), MM_LOMETRIC for its length.
    void Print(CDC& dc, const CRect& rect);
    // The screen drawing into dc over rect (pixels); what paintEvent does.
    void Draw(CDC& dc, const CRect& rect);
    void DrawPlotFrame(CDC& dc);
    void OnMouseMove(CPoint point);

    [[nodiscard]] int GetShownSegment() const { return m_shownSegment; }
    [[nodiscard]] float GetTopValue() const { return m_top; }
    [[nodiscard]] const CRect& GetPlotRect() const { return m_plot; }
    [[nodiscard]] const CRect& GetStripRect() const { return m_strip; }
    [[nodiscard]] const CRect& GetLegendRect() const { return m_legend; }
    // The strip cell of segment j in the last drawing's layout; empty for a zero-length map.
    [[nodiscard]] CRect CellOf(int segment) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void LayoutForScreen(const CRect& r);
    void LayoutForPrint(const CRect& r);
    void ComputeRanks();
    void DrawBody(CDC& dc, bool print);
    void DrawSegmentCells(CDC& dc, std::uint32_t total, int up) const;
    void DrawLapBars(CDC& dc, std::size_t j, const CRect& cell, int up) const;
    void DrawTimeLabels(CDC& dc, bool print, int fontHeight, int up) const;
    void DrawLegendAndDistance(CDC& dc, bool print, std::uint32_t total, int up) const;
    void DrawPartDetails(CDC& dc, int segment);
    [[nodiscard]] std::uint32_t TotalLength() const;
    [[nodiscard]] std::string LegendText(const CFGGIRO& lap) const;
    [[nodiscard]] CRect LegendRow(int lap) const;

    std::uint8_t m_charSet;
    std::array<char, 256> m_textBuffer{};
    COLORREF m_straight = RGB(0, 196, 0);
    COLORREF m_cornerPlus = RGB(255, 0, 0);
    COLORREF m_cornerMinus = RGB(0, 0, 255);
    std::string m_unitLabel;
    int m_shownSegment = -1;
    bool m_detailsPending = false;
    CRect m_legend;
    CRect m_strip;
    CRect m_plot;
    CRect m_distance;
    CRect m_timeBand;
    float m_bottom = 0.0F;
    float m_top = 0.0F;
    std::vector<CFGGIRO> m_laps;
    std::vector<CVEKGestioneMappa::TRATTOMAPPA> m_segments;
};
