#pragma once
// The X-Y view (window kind 2): for every shown segment and every Y channel of the window, the
// value of the window's X channel paired with the Y channel's at the same instant, drawn as a
// line, as dots or as circles, with the cursor as XOR marks that follow the document's cursor.
// Three arrangements share the plot space (overlapped with up to four own scales, mixed in up to
// six bands, tiled one band per segment and channel). Everything is computed at paint time from
// the document's shown segments, the profile's measures and the window's settings.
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
#include <span>
#include <unordered_map>
#include <vector>

class CBitmap;
class CChan;
class CTLXMisura;
class CTLXTratto;
class ILayout;
class IMisura;
class ISalvaDatiMisXY;
class XButton_RQB;
struct CRuntimeClass;

class CView_MisXY : public CPlotViewBase, public CVEKGestionePlot {
    Q_OBJECT
public:
    static constexpr const char* kClassName = "CView_MisXY";
    static constexpr int kOverlappedButton = 1010;
    static constexpr int kMixedButton = 1011;
    static constexpr int kTiledButton = 1012;
    static constexpr int kTimeDistanceButton = 1013;
    static constexpr int kSnapButton = 1014;
    static constexpr int kFirstButton = kOverlappedButton;
    static constexpr int kButtonCount = 5;
    static constexpr unsigned kSettingsBitmap = 482;
    static constexpr int kContextMenuId = 437;
    static constexpr int kSamplingSteps = 2000;
    static constexpr int kMostOwnScales = 4;
    static constexpr int kMixedBands = 6;

    // One drawn pair: where it was drawn and what it maps (not owned).
    struct PRO_CURSOR {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
        CTLXMisura* xChannel = nullptr;
        CTLXMisura* yChannel = nullptr;
        IMisura* yMeasure = nullptr;
        // The segment the two channels belong to: its own cursor time places the mark.
        CTLXTratto* segment = nullptr;
    };

    // How pairs are drawn: the reductions that change no pixel (one step time table per
    // segment and paint, no repeated points, dots stamped), or every step with its own call (the
    // reference the reductions are measured and tested against).
    enum class PairDrawing { Reduced, EveryStep };

    // profile: the application's (not owned).
    explicit CView_MisXY(IProfile* profile, QWidget* parent = nullptr);
    ~CView_MisXY() override;

    [[nodiscard]] static const CRuntimeClass* RuntimeClass();
    // The basic view preparation without a scroll offset, then pixels (MM_TEXT) on screen and on
    // paper; the histogram and frequency views prepare their contexts the same way.
    static void PrepareDCInPixels(CDC* dc, PrintInfo* info);

    // --- Drawing ---------------------------------------------------------------------------------
    // The chart into the chart rectangle; printing draws into the page body without the strip's
    // separators or the cursor marks.
    void DrawChart(CDC& dc);
    void PrintChart(CDC& dc);
    void DrawCursorMarks(CDC& dc);
    void RefreshTimeDistanceButton();
    void SetPairDrawing(PairDrawing drawing) { m_pairDrawing = drawing; }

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
    [[nodiscard]] const CRect& GetChartRect() const { return m_chartRect; }
    [[nodiscard]] const CRect& GetPlotArea() const { return m_plotArea; }
    [[nodiscard]] const CRect& GetFrameRect() const { return m_frameRect; }
    [[nodiscard]] const CRect& GetSeparatorRect() const { return m_strip.GetGapRect(0); }
    [[nodiscard]] const std::vector<PRO_CURSOR>& GetCursorRecords() const { return m_cursors; }
    [[nodiscard]] const std::vector<CPoint>& GetLastMarks() const { return m_lastMarks; }
    [[nodiscard]] int GetCursorMarksState() const { return m_marksState; }
    [[nodiscard]] int GetInvalidationCount() const { return m_invalidations; }
    // The scale columns of the last paint: their plot area and the scale records drawn.
    struct SDrawnAxes {
        CRect plot;
        CRect leftAxes;
        CRect rightAxes;
        std::vector<CVEKGestionePlot::ScalaAsse> left;
        std::vector<CVEKGestionePlot::ScalaAsse> right;
    };
    [[nodiscard]] const std::vector<SDrawnAxes>& GetDrawnAxes() const { return m_drawnAxes; }

protected:
    int OnCreate(CCreateContext* context) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnPlotRButtonDown(CPoint point) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // One scale column's describing trace list and records while a band is drawn.
    struct SBand;
    struct SPaint;
    // The valid step times of a segment for one paint: step index and time.
    struct SStep {
        int index = 0;
        std::uint32_t time = 0;
    };

    // Strip.
    void OnStripButton(int id) override;
    void RunArrangementOfSettings();
    void Invalidate();

    // Drawing.
    void DrawArrangement(SPaint& paint);
    void DrawOverlapped(SPaint& paint);
    void DrawMixed(SPaint& paint);
    void DrawTiled(SPaint& paint);
    void DrawXAxisOf(SPaint& paint);
    void FindXRange(SPaint& paint);
    void DrawBandAxes(SPaint& paint, SBand& band, const CRect& plot, const CRect& left,
                      const CRect& right);
    void DrawPair(SPaint& paint, CTLXTratto& segment, IMisura* yMeasure, CTLXMisura* xChannel,
                  CTLXMisura* yChannel);
    void DrawPairLine(CDC& dc, const std::vector<CPoint>& points, int firstIndex);
    void DrawPairShapes(SPaint& paint, const std::vector<CPoint>& points, int radius, bool dots);
    [[nodiscard]] const std::vector<SStep>& StepsOf(SPaint& paint, const CTLXTratto& segment);
    [[nodiscard]] const std::vector<float>&
    XValuesOf(SPaint& paint, std::span<const std::uint32_t> times, const CTLXMisura& channel);
    [[nodiscard]] CTLXMisura* ChannelOf(const CTLXTratto& segment, const IMisura* measure) const;
    [[nodiscard]] bool IsDrawable(const CTLXTratto& segment, IMisura* yMeasure) const;
    void AddScaleEntry(SBand& band, IMisura* measure, CTLXMisura* channel,
                       const CTLXTratto& segment, bool left);
    void DrawMark(CDC& dc, CPoint point, const CRect& plot, int type);
    [[nodiscard]] std::vector<CPoint> CurrentMarks() const;
    [[nodiscard]] int CountListingLines() const override;
    [[nodiscard]] IFinestra* GetPrintedWindow() const override { return m_pWindow; }

    // The fields after the two bases.
    ILayout* m_pLayout = nullptr;
    ISalvaDatiMisXY* m_pSettings = nullptr;
    IProfile* m_pProfile = nullptr;
    IFinestra* m_pWindow = nullptr;
    std::uint8_t m_viewCharSet = 0;
    CDisegnaGraficoMFC::AxisFlags m_axisFlags{};
    CRect m_chartRect;
    CRect m_plotArea;
    CRect m_frameRect;
    CRect m_xAxisArea;
    CRect m_leftAxesArea;
    CRect m_rightAxesArea;
    CPen m_blackPen;
    CPen m_gridPen;
    CPen m_dashedPen;
    CPen m_cursorPen;
    CPen m_tracePen;
    CFont m_horizontalFont;
    CFont m_verticalFont;
    int m_marksState = -1;
    std::vector<CPoint> m_lastMarks;
    std::vector<PRO_CURSOR> m_cursors;
    std::vector<IMisura*> m_windowMeasures;
    IMisura* m_pXMeasure = nullptr;

    PairDrawing m_pairDrawing = PairDrawing::Reduced;
    std::vector<SDrawnAxes> m_drawnAxes;
    int m_invalidations = 0;
};
