#pragma once
// The frequency view (window kind 11): for every shown segment and every channel shown in the
// window, the power spectrum in dB of the channel's samples over the part of the segment on
// display, against frequency in Hz. A frequency cursor of its own with a readout and the levels
// in the legend, a zoom on the frequency axis with a scroll bar, and the three arrangements.
// The spectra are the segments' (computed while the view is open); a paint only reads them.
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
#include <vector>

class CBitmap;
class CChan;
class CFFT;
class CScrollBar;
class CTLXMisura;
class CTLXTratto;
class ILayout;
class IMisura;
class ISalvaDatiMisFrequenza;
class XButton_RQB;
struct CRuntimeClass;
struct SScrollInfo;

class CView_Frequency : public CPlotViewBase, public CVEKGestionePlot {
    Q_OBJECT
public:
    static constexpr const char* kClassName = "CView_Frequency";
    static constexpr int kOverlappedButton = 1010;
    static constexpr int kMixedButton = 1011;
    static constexpr int kTiledButton = 1012;
    static constexpr int kZoomEnableButton = 1016;
    static constexpr int kZoomDisableButton = 1017;
    static constexpr int kButtonCount = 5;
    static constexpr unsigned kSettingsBitmap = 482;
    static constexpr int kContextMenuId = 248;
    static constexpr int kMixedBands = 6;
    static constexpr int kScrollRange = 1000;
    static constexpr const char* kAxisTitle = "Hz";

    // One drawn spectrum: where it was drawn and whose it is (not owned).
    struct PRO_CURSOR {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
        CTLXMisura* channel = nullptr;
        IMisura* measure = nullptr;
    };

    // One legend row of a drawing step: the channel, its trace's index and its level at the
    // cursor (the trace's cursor value points at it).
    struct SupportToCChan {
        CTLXMisura* channel = nullptr;
        int traceIndex = 0;
        float level = -1.0f;
    };

    // profile: the application's (not owned).
    explicit CView_Frequency(IProfile* profile, QWidget* parent = nullptr);
    ~CView_Frequency() override;

    [[nodiscard]] static const CRuntimeClass* RuntimeClass();

    // --- Drawing ---------------------------------------------------------------------------------
    // The whole chart through an off-screen bitmap of the client size, copied to dc at once.
    void DrawBuffered(CDC& dc);
    // The chart straight into dc (paper: no bitmap, no cursor).
    void PrintChart(CDC& dc);
    // The frequency at the cursor in Hz: 0 for an empty zoom window or a plot of no width.
    [[nodiscard]] float GetCursorFrequency() const;

    // --- Cursor and zoom -------------------------------------------------------------------------
    void SetCursorFraction(float u);
    void StepCursor(float step);
    void ApplyZoom();
    void OnZoomEnable();
    void OnZoomDisable();
    void OnHScroll(UINT code, const SScrollInfo& info);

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
    // No printout without a document.
    bool OnPreparePrinting(PrintInfo* info) override;

    // --- What tests read -------------------------------------------------------------------------
    [[nodiscard]] CScrollBar* GetScrollBar() const { return m_scrollBar; }
    [[nodiscard]] const CRect& GetChartRect() const { return m_chartRect; }
    [[nodiscard]] const CRect& GetPlotArea() const { return m_plotArea; }
    [[nodiscard]] const CRect& GetFrameRect() const { return m_frameRect; }
    [[nodiscard]] const std::vector<PRO_CURSOR>& GetCursorRecords() const { return m_cursors; }
    [[nodiscard]] float GetCursorFraction() const { return m_cursorFraction; }
    [[nodiscard]] float GetZoomStart() const { return m_zoomStart; }
    [[nodiscard]] float GetZoomEnd() const { return m_zoomEnd; }
    [[nodiscard]] float GetDragStart() const { return m_dragStart; }
    [[nodiscard]] bool IsZoomArmed() const { return m_zoomArmed != 0; }
    [[nodiscard]] bool IsZoomed() const { return m_zoomed != 0; }
    [[nodiscard]] float GetMaxFrequency() const { return m_maxFrequency; }
    [[nodiscard]] bool IsArrowCursor() const { return m_arrowCursor; }
    // The readout texts attached to legend rows in the last paint, one per row in drawing order
    // (empty for rows without it).
    [[nodiscard]] const std::vector<std::string>& GetLastLegendExtras() const {
        return m_legendExtras;
    }

protected:
    int OnCreate(CCreateContext* context) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnPlotLButtonDown(UINT flags, CPoint point) override;
    void OnPlotLButtonUp(UINT flags, CPoint point) override;
    void OnPlotRButtonDown(CPoint point) override;
    void OnPlotMouseMove(UINT flags, CPoint point) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    struct SBand;
    struct SPaint;
    // The points of one drawn spectrum line and what they were worked out from: the spectrum
    // (by its revision), the plot area and the zoom window, span and level bounds (by their
    // bits). A cursor move draws the same lines again without reading the spectra.
    struct SSpectrumLine {
        const CFFT* fft = nullptr;
        std::uint64_t revision = 0;
        CRect plot;
        std::array<std::uint32_t, 5> bounds{};
        std::vector<CPoint> points;
    };

    // Strip.
    void OnStripButton(int id) override;
    void RunArrangementOfSettings();
    void ShowContextMenu(CPoint client);

    // Drawing.
    void RefreshWindowMeasures();
    // Computes every spectrum the paint will draw, in one batch before it.
    void SettleShownSpectra();
    void ComputeSpanAndWindow();
    void DrawChartBody(CDC& dc);
    void DrawOverlapped(SPaint& paint);
    void DrawMixed(SPaint& paint);
    void DrawTiled(SPaint& paint);
    void DrawXAxisOf(SPaint& paint);
    void DrawBandScale(SPaint& paint, SBand& band);
    void DrawSpectrum(SPaint& paint, const CTLXTratto& segment, IMisura* measure,
                      CTLXMisura* channel, float lower, float upper);
    // The points of the spectrum line drawn as the index-th of this paint, kept from the paint
    // before when they still hold.
    [[nodiscard]] const std::vector<CPoint>& SpectrumPoints(std::size_t index, const CFFT& fft,
                                                            float lower, float upper);
    void AttachLegendValues(SPaint& paint, SBand& band, bool readoutOnFirst);
    void DrawFrequencyCursor(CDC& dc);
    void DrawXAxisLine(CDC& dc);
    void RedrawChart();
    void AddToBand(SBand& band, IMisura* measure, CTLXMisura* channel, const CTLXTratto& segment);
    [[nodiscard]] std::unique_ptr<CChan> MakeLegendTrace(IMisura* measure, CTLXMisura* channel,
                                                         const CTLXTratto& segment) const;
    [[nodiscard]] CTLXMisura* ChannelOf(const CTLXTratto& segment, const IMisura* measure) const;
    [[nodiscard]] bool HasShownSegment() const;
    [[nodiscard]] int CountDrawnSpectra() const;
    [[nodiscard]] int CountListingLines() const override;
    [[nodiscard]] IFinestra* GetPrintedWindow() const override { return m_pWindow; }

    // Mouse.
    [[nodiscard]] bool CanTrack() const;
    [[nodiscard]] float FractionAt(int x) const;

    // The fields after the two bases.
    ILayout* m_pLayout = nullptr;
    ISalvaDatiMisFrequenza* m_pSettings = nullptr;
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
    CFont m_horizontalFont;
    CFont m_verticalFont;
    bool m_arrowCursor = true;
    int m_dragStartX = 0;
    float m_cursorFraction = 0.0f;
    float m_zoomStart = 0.0f;
    float m_zoomEnd = 1.0f;
    float m_dragStart = -1.0f;
    float m_dragEnd = 0.0f;
    std::uint8_t m_zoomArmed = 0;
    std::uint8_t m_zoomed = 0;
    float m_maxFrequency = 0.0f;
    std::vector<PRO_CURSOR> m_cursors;
    std::vector<SSpectrumLine> m_spectrumLines; // by drawing order
    std::vector<IMisura*> m_windowMeasures;
    std::string m_axisTitle = kAxisTitle;

    CScrollBar* m_scrollBar = nullptr; // a child of the view
    bool m_buttonDown = false;
    std::vector<std::string> m_legendExtras;
};
