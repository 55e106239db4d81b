#pragma once
// The histogram view (window kind 3): for every channel the profile shows in the window and every
// shown segment of the tests of the selected tab, the distribution of the channel's values over
// the window's value classes, as horizontal bars of per cent or of time. Three arrangements share
// the plot space (overlapped in one plot, mixed in up to six strips, tiled one strip per
// histogram). The histograms belong to the segments' channels; the view only reads them.
//
// Thread: the user-interface thread.

#include "charts/CVEKGestionePlot.h"
#include "charts/ui/CPlotViewBase.h"
#include "platform/gdi/CFont.h"
#include "platform/gdi/CPen.h"
#include "trackmap/draw/CDisegnaGraficoMFC.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class CBitmap;
class CChan;
class CTLXMisura;
class CTLXTratto;
class IMisura;
class ISalvaDatiMisIstogramma;
class XButton_RQB;
struct CRuntimeClass;

class CView_MisIstogramma : public CPlotViewBase, public CVEKGestionePlot {
    Q_OBJECT
public:
    static constexpr const char* kClassName = "CView_MisIstogramma";
    static constexpr int kOverlappedButton = 1010;
    static constexpr int kMixedButton = 1011;
    static constexpr int kTiledButton = 1012;
    static constexpr int kFirstButton = kOverlappedButton;
    static constexpr int kButtonCount = 3;
    static constexpr unsigned kSettingsBitmap = 482;
    static constexpr int kContextMenuId = 240;
    static constexpr int kMostOwnScales = 4;
    static constexpr int kMixedStrips = 6;
    static constexpr int kOverlapOffset = 2;

    // The time unit of the value axis: milliseconds per unit and its text.
    struct SValueUnit {
        std::int64_t duration = 1;
        std::string_view text = "ms";
    };
    // The first unit whose duration times 300 reaches the largest time (ms); "y" beyond.
    [[nodiscard]] static SValueUnit ChooseValueUnit(double largestMs);
    // The rounded-up value-axis maximum of a largest value: s x trunc(v / s + 1), s 1 to 5.
    [[nodiscard]] static float ValueAxisMaximum(float largest);
    // The label colour that stands out on a bar of the colour.
    [[nodiscard]] static COLORREF ContrastColour(COLORREF bar);

    // One histogram of the picture: a shown segment's channel of a shown measure.
    struct SHistogram {
        CTLXTratto* segment = nullptr;
        IMisura* measure = nullptr;
        CTLXMisura* channel = nullptr;
    };
    // What a click on a class row reads.
    struct SClassReadout {
        int plot = 0; // counted from the top
        int row = 0;  // counted from the bottom, out-of-scale rows included
        int rank = 0;
        SHistogram histogram;
        float low = 0.0f;
        float high = 0.0f;
        float value = 0.0f;
    };

    // profile: the application's (not owned).
    explicit CView_MisIstogramma(IProfile* profile, QWidget* parent = nullptr);
    ~CView_MisIstogramma() override;

    [[nodiscard]] static const CRuntimeClass* RuntimeClass();

    // --- Drawing ---------------------------------------------------------------------------------
    // The chart into the drawing area (the page body when printing).
    void DrawChart(CDC& dc);
    // The class under a point of the last drawing; false outside the chart, before any drawing
    // or on a row without a histogram.
    [[nodiscard]] bool ReadClassAt(CPoint point, SClassReadout& out) const;
    // The read-out of a left click into the view's tooltip; false when nothing was read.
    bool ShowClassReadout(CPoint point);

    // --- CViewBase -------------------------------------------------------------------------------
    void AddTestPages(const std::vector<ITestPagesHost*>& hosts) override;
    void AddGeneralPages(std::vector<CDialogBasePreferences*>& pages) override;
    [[nodiscard]] std::unique_ptr<SProve> CreateTestRecord(CTLX* test) override;
    void CreateGeneralSettings() override;
    void LayoutChildren() override;
    void Recompute(int what) override;
    void RefreshControls() override;
    void PrintBody(CDC& dc, const CRect& body) override;
    void OnSettings() override;
    void ReopenWindow() override;
    void ApplySettingsToTest(int code, SProve& record) override;

    // --- Framework and document --------------------------------------------------------------
    void OnInitialUpdate() override;
    using CViewBase::OnUpdate;
    void OnUpdate(IDocumentView* sender, ViewHint hint, const HintPayload& payload) override;
    void OnActivateView(bool activate, CView* activateView, CView* deactiveView) override;
    void OnDraw(CDC* dc) override;
    void OnPrepareDC(CDC* dc, PrintInfo* info = nullptr) override;

    // --- What tests read -------------------------------------------------------------------------
    [[nodiscard]] const CRect& GetDrawingArea() const { return m_drawArea; }
    [[nodiscard]] const CRect& GetChartRect() const { return m_chartRect; }
    [[nodiscard]] const CRect& GetGapRect() const { return m_settingsButton.gapRect; }
    [[nodiscard]] int GetPlotCount() const { return m_plotCount; }
    [[nodiscard]] const std::vector<int>& GetHistogramsPerPlot() const { return m_perPlot; }
    [[nodiscard]] const std::vector<CRect>& GetPlotRects() const { return m_plotRects; }
    [[nodiscard]] const std::string& GetUnitText() const { return m_unitText; }
    [[nodiscard]] float GetValueAxisMaximum() const { return m_axisMax; }
    // The scale columns of the last drawing, per plot strip.
    struct SDrawnAxes {
        CRect plot;
        std::vector<CVEKGestionePlot::ScalaAsse> left;
        std::vector<CVEKGestionePlot::ScalaAsse> right;
    };
    [[nodiscard]] const std::vector<SDrawnAxes>& GetDrawnAxes() const { return m_drawnAxes; }

protected:
    int OnCreate(CCreateContext* context) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnPlotLButtonDown(UINT flags, CPoint point) override;
    void OnPlotLButtonUp(UINT flags, CPoint point) override;
    void OnPlotRButtonDown(CPoint point) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // The traces and scale records of one plot strip while it is drawn.
    struct SScales;
    struct SPaint;

    // Strip and input.
    void RunArrangementOfSettings();
    void Invalidate();
    void ShowContextMenu(CPoint point);
    void RebuildShownSegments();

    // Drawing.
    void CopySettings();
    void DrawArrangement(SPaint& paint);
    void DrawOverlapped(SPaint& paint);
    void DrawMixed(SPaint& paint);
    void DrawTiled(SPaint& paint);
    void DrawValueAxis(SPaint& paint);
    void DrawPlotScales(SPaint& paint, SScales& scales, const CRect& plot);
    void DrawGroupedBars(SPaint& paint, const SHistogram& histogram, int number, int count,
                         const CRect& plot);
    void DrawOverlappedBars(SPaint& paint, const std::vector<SHistogram>& histograms,
                            const CRect& plot);
    void DrawLegendOf(SPaint& paint, SScales& scales, const CRect& plot);
    void AddTrace(SScales& scales, const SHistogram& histogram);
    void AddScaleColumn(SScales& scales, const SHistogram& histogram, bool left);
    void ChooseUnitAndMaximum();
    [[nodiscard]] std::vector<SHistogram> HistogramsInDrawingOrder(int mixedPosition) const;
    [[nodiscard]] std::vector<SHistogram> HistogramsOfMeasure(IMisura* measure) const;
    [[nodiscard]] CTLXMisura* ChannelOf(const CTLXTratto& segment, const IMisura* measure) const;
    [[nodiscard]] int RowCount() const;
    // The class value of row r (out-of-scale rows included when they are shown).
    [[nodiscard]] float RowValue(const SHistogram& histogram, int row) const;
    // The class read-out's phases after the strip and the row: the bar's rank inside the row
    // (0 with one bar), the histogram read (with overlapped bars the shortest one still reaching
    // the point; none without its channel and measure), the class bounds of the row.
    [[nodiscard]] int RankInRow(CPoint point, double stripBottom, double rowHeight,
                                double stripHeight, int row, int bars) const;
    [[nodiscard]] const SHistogram* ChosenHistogram(const std::vector<SHistogram>& histograms,
                                                    CPoint point, int row, int rank) const;
    void FillClassBounds(const SHistogram& histogram, int row, int rows, SClassReadout& out) const;
    [[nodiscard]] float LargestOf(const SHistogram& histogram) const;
    [[nodiscard]] int CountListingLines() const override;

    // The fields after the two bases.
    ISalvaDatiMisIstogramma* m_pSettings = nullptr;
    std::uint8_t m_fontCharSet = 0;
    CDisegnaGraficoMFC::AxisFlags m_axisCounts{};
    CRect m_drawArea;
    CRect m_plotRect;
    CRect m_chartRect;
    CRect m_spareRect;
    CRect m_xAxisArea;
    CRect m_leftAxesArea;
    CRect m_rightAxesArea;
    CPen m_blackPen;
    CPen m_gridPen;
    CPen m_dashedPen;
    CPen m_barPen;
    CFont m_labelFont;
    CFont m_verticalFont;
    float m_largest = 0.0f;
    std::int64_t m_unitDuration = 1;
    std::string m_unitText;
    float m_axisMax = 1.0f;
    int m_valueBase = 1;
    int m_classCount = 10;
    std::vector<IMisura*> m_measures;
    std::uint8_t m_outOfScale = 0;
    std::uint8_t m_overlap = 1;
    std::uint8_t m_allRightClickOptions = 0;
    std::uint8_t m_barValues = 0;
    int m_overlapOffset = kOverlapOffset;
    std::vector<int> m_perPlot;
    int m_plotCount = 0;
    // The class read-out set at the press, shown at the release (a tip shown before the release
    // goes with it).
    bool m_classClicked = false;

    int m_arrangement = 0;
    // The histograms of each plot strip of the last drawing (from the top) and the strips.
    std::vector<std::vector<SHistogram>> m_plotHistograms;
    std::vector<CRect> m_plotRects;
    std::vector<SDrawnAxes> m_drawnAxes;
};
