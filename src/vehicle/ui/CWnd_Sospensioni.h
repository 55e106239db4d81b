#pragma once
// The owner-drawn window in which the suspension views show their calculators: travel with the
// spring and total forces, velocity with the damper and total forces, the velocity histogram
// with its zones, the travel spectrum, or all four in quarters. Drawn in its own style or in the
// common layout display (one chart-engine plot with one trace per calculator), on screen through
// a back buffer with the cursor over it, and on paper. The calculators, settings pages, view
// and document are borrowed from the view, which outlives them in the window.
//
// Thread: the user-interface thread.

#include "app/core/ViewHint.h"
#include "charts/CPlotSet.h"
#include "platform/ColorRef.h"
#include "platform/Rect.h"
#include "platform/gdi/CBitmap.h"
#include "platform/gdi/CBrush.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CPen.h"
#include "platform/ui/CToolTipCtrl.h"
#include "vehicle/CCalcoliSospensioni.h"
#include "vehicle/ui/CTracePoints.h"

#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CChan;
class CDlg_SetSospensioni_GenHistogram;
class CDlg_SetSospensioni_GenMethod;
class CTLX;
class CTLXTratto;
class CViewBase;
class IAnalysisViewDocument;
class ILayout;
class ISalvaDatiSospensioni;

class CWnd_Sospensioni : public QWidget {
    Q_OBJECT
public:
    // The chart kind is the method page's stored method.
    enum class ChartKind : int { Position = 0, Velocity = 1, Histogram = 2, Spectrum = 3, All = 4 };
    static constexpr int kClasses = 31;
    static constexpr int kFoldedRows = 16;
    static constexpr int kOwnMargin = 20;
    static constexpr int kPaperMargin = -40;
    static constexpr COLORREF kAxisGrey = 0xD2D2D2;     // RGB 210, 210, 210
    static constexpr COLORREF kZoneBandGrey = 0xDCDCDC; // RGB 220, 220, 220
    static constexpr COLORREF kZoneBoundary = 0xA0A0A0; // RGB 160, 160, 160

    // One axis scale of the common layout display.
    struct ScalaAsse {
        float minimum = 0.0F;
        float maximum = 0.0F;
        std::int32_t firstTrace = 0; // index in the list the scale was built from
    };
    // One entry of the common scales: its range over the calculators, and whether every
    // calculator has the same maximum and the same minimum.
    struct SScaleEntry {
        float maximum = 0.0F;
        float minimum = 0.0F;
        bool sameMaximum = true;
        bool sameMinimum = true;
    };
    // Position, velocity, transition speeds (maximum = positive, minimum = negative), spectrum.
    enum class ScaleEntry : int { Position = 0, Velocity = 1, Transition = 2, Spectrum = 3 };
    struct SCommonScales {
        std::array<SScaleEntry, 4> entries{};
        [[nodiscard]] SScaleEntry& At(ScaleEntry e) { return entries[static_cast<int>(e)]; }
        [[nodiscard]] const SScaleEntry& At(ScaleEntry e) const {
            return entries[static_cast<int>(e)];
        }
    };
    // The zone bands of the coloured histogram in the common layout display (y of the plot).
    struct SZoneBands {
        bool lower = false; // the band below the negative transition exists
        bool upper = false; // the band above the positive transition exists
        int lowerEdge = 0;  // where the lower band ends (its top)
        int upperEdge = 0;  // where the upper band starts (its bottom)
    };
    // The histogram class under a point and the calculator of its sub-row.
    struct SClassHit {
        int classIndex = 0;
        int calculator = 0;
    };

    // The six switches in this order; the views pass all of them on.
    CWnd_Sospensioni(bool commonLayout, bool legend, bool readoutBox, bool namesInTitle,
                     bool axisLabels, bool groupPercentages, QWidget* parent = nullptr);
    ~CWnd_Sospensioni() override;

    // --- What the views call ------------------------------------------------------------------
    void SetDisplayFlags(bool axisLabels, bool readoutBox, bool namesInTitle);
    // Stores the document and copies its cursor information.
    void SetDocument(IAnalysisViewDocument* document);
    // Copies the cursor information and repaints.
    void SetCursorInfo(const SCursorInfo& info);
    // groups: the first calculator of each wheel's run (each may be none); calculators: the
    // first of count contiguous ones. 0 without a document (nothing drawn), else 1.
    int SetData(CDlg_SetSospensioni_GenMethod* method, CDlg_SetSospensioni_GenHistogram* histogram,
                int penWidth, CCalcoliSospensioni* group1, CCalcoliSospensioni* group2,
                CCalcoliSospensioni* group3, CCalcoliSospensioni* group4,
                CCalcoliSospensioni* calculators, int count, float histogramMaximum,
                float spectrumMinimum, float spectrumMaximum, CViewBase* view, CTLX* test,
                bool commonLayout, IAnalysisViewDocument* document,
                ISalvaDatiSospensioni* settings);
    // The axis-strip height and the read-out height by the size of "8" in the context.
    [[nodiscard]] int MeasureAxisWidth(CDC& dc, int chartKind) const;
    [[nodiscard]] int MeasureLegendHeight(CDC& dc) const;
    // The charts on paper in the rectangle (the context's units; MM_LOMETRIC is set for the
    // drawing), in the own style, without the cursor.
    void PrintBody(CDC& dc, const CRect& rect);
    // Relays the message to the tooltip; false, so the framework handles it too.
    bool PreTranslateMessage(QEvent* event);

    // --- Rules of the charts, without a window ------------------------------------------------
    // N, E, 2E or 5E with E = 10^floor(log10(span / n)); 0 for an empty span or n below 1.
    [[nodiscard]] static double TickStep(double span, int n);
    // The label format for a step: "%.0f" from 1 for a format with "."; below 1 a decimal
    // format other than ".0" stays, else "%0.<d>f" with the decimals the step needs.
    [[nodiscard]] static std::string ChooseNumberFormat(double step, const std::string& format);
    // The time-axis step (s) for a visible duration on a plot width; 0 for no duration.
    [[nodiscard]] static double TimeAxisStep(double durationS, int plotWidth);
    // The frequency-axis labels from the minimum to half the rate; none when minimum == rate.
    [[nodiscard]] static std::vector<double> FrequencyAxisLabels(double minimum, double rate);
    // The histogram's percent axis end: 5 x (trunc(maximum / 5) + 1); 0 for no maximum.
    [[nodiscard]] static float PercentAxisMaximum(float maximum);
    // Pixels per percent of a bar: width / PercentAxisMaximum; 0 for no maximum.
    [[nodiscard]] static float PercentScale(int width, float maximum);
    // The histogram class and calculator under y in the plot (class 0 at the bottom).
    [[nodiscard]] static SClassHit HistogramHit(const CRect& plot, int y, int count);
    // The zone colour index of class k: 0 below the negative transition, 2 above the positive,
    // 1 between, by the class's lower edge.
    [[nodiscard]] static int ClassZone(int k, float minimum, float maximum, float negative,
                                       float positive);
    [[nodiscard]] static SZoneBands ZoneBandLimits(const CRect& plot, float minimum, float maximum,
                                                   float negative, float positive,
                                                   bool negativeSame, bool positiveSame);

    // --- State the tests read -----------------------------------------------------------------
    [[nodiscard]] bool HasData() const;
    [[nodiscard]] ChartKind GetChartKind() const { return m_chartKind; }
    [[nodiscard]] const std::string& GetTitleText() const { return m_titleText; }
    [[nodiscard]] const SCommonScales& GetCommonScales() const { return *m_commonScales; }
    [[nodiscard]] CPlotSet* GetPlotSet() const { return m_plotSet.get(); }
    // The calculator of each trace of the plot's shown list.
    [[nodiscard]] const std::vector<CCalcoliSospensioni*>& GetTraceCalculators() const {
        return m_traceCalculators;
    }
    [[nodiscard]] int GetSegmentCount() const { return m_segmentCount; }
    // The calculators handed over: their count and the first of group g (none when absent).
    [[nodiscard]] int GetCalculatorCount() const { return m_count; }
    [[nodiscard]] CCalcoliSospensioni* GetGroupCalculator(int g) const { return Group(g); }
    // The chart rectangles of the last full drawing.
    [[nodiscard]] const CRect& GetChartRect(ChartKind kind) const;
    [[nodiscard]] const CToolTipCtrl& GetToolTip() const { return m_toolTip; }
    // How many times the back buffer was made, and its size.
    [[nodiscard]] int GetBufferBuildCount() const { return m_bufferBuilds; }
    [[nodiscard]] CSize GetBufferSize() const { return m_bufferSize; }
    // How many time and spectrum traces were worked out rather than kept from an earlier
    // drawing.
    [[nodiscard]] int GetTracesMade() const { return m_tracePoints.GetTracesMade(); }
    // Draws the charts of the current kind into dc over rect as the back buffer gets them.
    void DrawCharts(CDC& dc, const CRect& rect);
    // The cursor over finished charts.
    void DrawCursor(CDC& dc);
    // The title of the chart kind with its unit suffixes (also sets the read-out title text).
    [[nodiscard]] std::string BuildTitle(ChartKind kind);

    // --- Frame (own style and common layout display) ------------------------------------------
    // Draws the frame for the chart kind into rect and returns the plot area in plot (also
    // stored as that chart's rectangle).
    void DrawChartFrame(CRect& plot, float scaleMinimum, float scaleMaximum, CDC& dc,
                        const CRect& rect, const char* titleDefault, const char* titleKey,
                        float xMinimum, float xMaximum, ChartKind kind);
    void DrawTitle(CDC& dc, const CRect& strip, const std::string& title);
    void DrawVerticalScale(CDC& dc, const CRect& strip, float maximum, float minimum, int ticks,
                           const std::string& unit);
    void DrawGrid(CDC& dc, const CRect& rect, int horizontal, int vertical, bool allVerticals);
    void DrawTimeAxis(CDC& dc, const CRect& plot);
    void DrawFrequencyAxis(CDC& dc, const CRect& plot, float minimum, float rate);
    void DrawPercentAxis(CDC& dc, const CRect& plot, float minimum, float maximum);
    void BuildCommonDisplay(CTLX* test);
    void RebuildTraces(CPlot& plot);
    void AddTracesForTests(CPlot& plot, CCalcoliSospensioni* group);
    void AddChannelTraces(CPlot& plot, CTLX& test, CCalcoliSospensioni*& calculator,
                          const std::string& channelName);
    [[nodiscard]] std::vector<ScalaAsse> BuildScaleList(ChartKind kind,
                                                        const std::vector<CChan*>& traces) const;
    [[nodiscard]] bool HasSameScales(const std::vector<CChan*>& traces,
                                     const CCalcoliSospensioni& calculator, ChartKind kind) const;
    void DrawLeftAxes(CDC& dc, const CRect& strip, const CRect& plot,
                      const std::vector<ScalaAsse>& scales, bool grid);
    void DrawRightAxes(CDC& dc, const CRect& strip, const CRect& plot,
                       const std::vector<ScalaAsse>& scales);
    void DrawSegmentAxes(CDC& dc, const CRect& strip, float xMinimum, float xMaximum);
    void DrawReadoutBox(CDC& dc);
    void DrawCursorMarks(CDC& dc);

    // --- Contents ------------------------------------------------------------------------------
    void DrawPositionChart(CDC& dc, const CRect& rect);
    void DrawVelocityChart(CDC& dc, const CRect& rect);
    void DrawHistogramChart(CDC& dc, const CRect& rect);
    void DrawSpectrumChart(CDC& dc, const CRect& rect);
    void DrawPositionTrace(CDC& dc, const CRect& plot, CCalcoliSospensioni& calculator);
    void DrawVelocityTrace(CDC& dc, const CRect& plot, CCalcoliSospensioni& calculator);
    void DrawDamperForceTrace(CDC& dc, const CRect& plot, CCalcoliSospensioni& calculator);
    void DrawSpringForceTrace(CDC& dc, const CRect& plot, CCalcoliSospensioni& calculator);
    void DrawTotalForceTrace(CDC& dc, const CRect& plot, CCalcoliSospensioni& calculator);
    void DrawSpectrumTrace(CDC& dc, const CRect& plot, const CCalcoliSospensioni& calculator,
                           float rate);
    void DrawHistogramClasses(CDC& dc, const CRect& plot, const CCalcoliSospensioni& calculator,
                              int index);
    void DrawColouredHistogram(CDC& dc, const CRect& plot, const CCalcoliSospensioni& calculator,
                               int index);
    void DrawZonedHistogram(CDC& dc, const CRect& plot, const CCalcoliSospensioni& calculator,
                            int index);
    void DrawNormalCurve(CDC& dc, const CRect& plot, const CCalcoliSospensioni& calculator);
    void DrawHistogramMean(CDC& dc, const CRect& plot, const CCalcoliSospensioni& calculator);
    void DrawZonePercentBox(CDC& dc, const CRect& band, const std::string& text);
    void DrawZoneLabel(CDC& dc, const CRect& plot, int y, const std::string& text, UINT align);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    using TraceSeries = CCalcoliSospensioni::TraceSeries;
    // The colours of the drawing, read from the current layout.
    struct SColours {
        COLORREF background = RGB(255, 255, 255); // ColoreSfondoV
        COLORREF paper = RGB(255, 255, 255);      // ColoreSfondoP
        COLORREF grid = RGB(0, 0, 0);             // ColoreGrigliaV
        COLORREF cursor = RGB(255, 0, 0);         // ColoreCursoreV
        COLORREF split = RGB(245, 245, 245);      // ColoreSfondoSplitV
    };

    [[nodiscard]] ILayout* CurrentLayout() const;
    void ReadColours();
    void ResetBackBuffer();
    void DrawAllMethods(CDC& dc, const CRect& rect, bool cursorPerQuarter);
    void DrawKind(CDC& dc, const CRect& rect, ChartKind kind);
    [[nodiscard]] CCalcoliSospensioni* Calculator(int i) const;
    [[nodiscard]] CCalcoliSospensioni* Group(int g) const;
    [[nodiscard]] bool IsPaper(const CRect& rect) const { return rect.Height() < 0; }
    [[nodiscard]] int FontHeight() const { return m_printing ? 20 : 12; }
    void SelectArial(CDC& dc, CFont& font, int height, int weight, int escapement = 0) const;
    [[nodiscard]] CRect& ChartRect(ChartKind kind);
    void DrawOwnFrame(CRect& plot, float scaleMinimum, float scaleMaximum, CDC& dc,
                      const CRect& rect, const std::string& title, float xMinimum, float xMaximum,
                      ChartKind kind);
    void DrawCommonFrame(CRect& plot, CDC& dc, const CRect& rect, const std::string& title,
                         float xMinimum, float xMaximum, ChartKind kind);
    void DrawVerticalAxes(CDC& dc, const CRect& strip, const CRect& plot,
                          const std::vector<ScalaAsse>& scales, const std::vector<CChan*>& traces,
                          bool left, bool grid);
    void DrawAxisColumn(CDC& dc, int x, int direction, const CRect& plot, const ScalaAsse& scale,
                        const CChan* trace, bool grid);
    // A trace of the calculator in its colour (the forces in background XOR trace colour), its
    // columns taken from m_tracePoints as they stand.
    void DrawTimeTrace(CDC& dc, const CRect& plot, CCalcoliSospensioni& calculator,
                       TraceSeries series);
    void DrawHistogramForm(CDC& dc, const CRect& plot, const CCalcoliSospensioni& calculator,
                           int index, bool coloured);
    void DrawZonesAndLabels(CDC& dc, const CRect& plot, const CCalcoliSospensioni& calculator);
    void DrawZonePercentages(CDC& dc, const CRect& plot, const CCalcoliSospensioni& calculator,
                             const SZoneBands& bands);
    void DrawOwnCursor(CDC& dc);
    void DrawCommonCursor(CDC& dc);
    [[nodiscard]] COLORREF ZoneColour(int zone) const;
    [[nodiscard]] float ScaleMinimum(const CCalcoliSospensioni& c, ChartKind kind) const;
    [[nodiscard]] float ScaleMaximum(const CCalcoliSospensioni& c, ChartKind kind) const;
    void MergeScales(const CCalcoliSospensioni& calculator, bool first);
    void AddSegmentAxes(CPlot& plot, CTLX* test);
    void ShowHistogramTip(CPoint point);
    // The document's shown segments of the window's test (of every test without one).
    [[nodiscard]] std::vector<CTLXTratto*> WindowSegments() const;
    [[nodiscard]] std::vector<CTLXTratto*> SegmentsOf(const CTLX* test) const;

    std::array<char, 256> m_textBuffer{};
    COLORREF m_backColour = RGB(255, 255, 255);
    SColours m_colours;
    int m_penWidth = -1;
    std::array<CRect, 4> m_chartRects{}; // by ChartKind 0 .. 3
    IAnalysisViewDocument* m_document = nullptr;
    std::array<CCalcoliSospensioni*, 4> m_groups{};
    CCalcoliSospensioni* m_calculators = nullptr;
    int m_count = 0;
    float m_histogramMaximum = 100.0F;
    float m_spectrumMinimum = 0.0F;
    float m_spectrumMaximum = 0.0F;
    CDlg_SetSospensioni_GenMethod* m_method = nullptr;
    CDlg_SetSospensioni_GenHistogram* m_histogram = nullptr;
    ChartKind m_chartKind = ChartKind::All; // the kind being drawn
    std::unique_ptr<CDC> m_backDC;
    CBitmap m_backBitmap;
    CSize m_bufferSize;
    int m_bufferBuilds = 0;
    CTLX* m_test = nullptr;
    int m_segmentCount = 0;
    bool m_commonLayout;
    bool m_groupPercentages;
    bool m_legend;
    bool m_readoutBox;
    bool m_cursorMarks = true;
    bool m_namesInTitle;
    bool m_axisLabels;
    bool m_axisTicks = true;
    bool m_printing = false;
    bool m_dragging = false;
    std::unique_ptr<CPlotSet> m_plotSet;
    std::vector<CCalcoliSospensioni*> m_traceCalculators; // parallel to the plot's shown list
    CTracePoints m_tracePoints;
    COLORREF m_buttonFace;
    CPen m_blackPen;
    CBrush m_whiteBrush;
    COLORREF m_textColour = RGB(0, 0, 0);
    CPen m_gridPen;  // 1 pixel, RGB 210
    CPen m_gridPen2; // 2 pixels, RGB 210
    SCursorInfo m_cursorInfo;
    CRect m_plotRect;
    CRect m_plotArea;
    CRect m_axisStrip;
    int m_readoutHeight = 0;
    int m_titleHeight = 0;
    int m_leftAxesWidth = 0;
    int m_rightAxesWidth = 0;
    std::string m_lapText;
    std::string m_titleText;
    std::string m_unitSuffix;
    std::string m_bumpText;
    std::string m_reboundText;
    std::string m_highText;
    std::string m_normalText;
    CViewBase* m_view = nullptr;
    CToolTipCtrl m_toolTip;
    std::unique_ptr<SCommonScales> m_commonScales;
};
