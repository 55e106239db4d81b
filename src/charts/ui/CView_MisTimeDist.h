#pragma once
// The time/distance view (window kind 1): the channels of the shown segments against time or
// distance in a chart set of strip charts, with a strip of buttons for zoom, plot base, snap,
// track map, delta and the graph arrangement. Input goes straight to the document's operations;
// the view redraws from the document's hints, rebuilding its chart set on
// ViewHint::DeltaCurvesRecomputed and refreshing it on ViewHint::ShownSegmentsChanged. Made by the frame of its layout window from its run-time class.
//
// Thread: the user-interface thread.

#include "charts/CPlotArea.h"
#include "charts/CPlotSet.h"
#include "charts/ui/CTimeDistChartBuilder.h"
#include "charts/ui/CPlotViewBase.h"

#include <QCursor>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class CBitmap;
class CDC;
class ILayout;
class ISalvaDatiMisTimeDist;
class XButton_RQB;
struct CRuntimeClass;

class CView_MisTimeDist : public CPlotViewBase {
    Q_OBJECT
public:
    static constexpr const char* kClassName = "CView_MisTimeDist";
    // The strip buttons.
    static constexpr int kOverlappedButton = 1010;
    static constexpr int kMixedButton = 1011;
    static constexpr int kTiledButton = 1012;
    static constexpr int kTrackMapButton = 1013;
    static constexpr int kDeltaButton = 1014;
    static constexpr int kTimeDistanceButton = 1015;
    static constexpr int kSnapButton = 1016;
    static constexpr int kZoomEnableButton = 1017;
    static constexpr int kZoomInButton = 1018;
    static constexpr int kZoomOutButton = 1019;
    static constexpr int kZoomOneLapButton = 1020;
    static constexpr int kFirstButton = kOverlappedButton;
    static constexpr int kButtonCount = 11;
    static constexpr unsigned kSettingsBitmap = 482;
    // The context menu and its language table.
    static constexpr int kContextMenuId = 239;
    // The gap between two groups of strip buttons, in pixels.
    static constexpr int kGroupGap = charts::CViewButtonStrip::kGroupGap;
    // The zoom cursor's id (ViewHint::PlotCursorShape with it shows the zoom band).
    static constexpr int kZoomCursorId = 251;

    // profile: the application's (not owned).
    explicit CView_MisTimeDist(IProfile* profile, QWidget* parent = nullptr);
    ~CView_MisTimeDist() override;

    // The run-time class the frames make the view from.
    [[nodiscard]] static const CRuntimeClass* RuntimeClass();

    // --- The chart set -------------------------------------------------------------------------
    void RebuildChartSet();
    void RefreshChartData();
    // The chart through a memory context and the back buffer, into dc (MM_TEXT, client pixels).
    void DrawChart(CDC& dc);
    // The push states of 1015 (time mode) and 1016 (snap on).
    void RefreshToggleStates();
    // 1020 enabled while the chart is zoomed, 1017 while the zoom mode is off.
    void RefreshZoomButtons();

    // --- CViewBase ---------------------------------------------------------------------------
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

    // --- Framework and document ------------------------------------------------------------------
    void OnInitialUpdate() override;
    using CViewBase::OnUpdate;
    void OnUpdate(IDocumentView* sender, ViewHint hint, const HintPayload& payload) override;
    void OnActivateView(bool activate, CView* activateView, CView* deactiveView) override;
    void OnDraw(CDC* dc) override;

    // --- What tests read ------------------------------------------------------------------------
    [[nodiscard]] CPlotSet& GetChartSet() { return m_plotSet; }
    [[nodiscard]] CPlotArea& GetPlotArea() { return m_plotArea; }
    // None before the view is created over its document.
    [[nodiscard]] const CTimeDistChartBuilder* GetBuilder() const { return m_builder.get(); }
    [[nodiscard]] const CRect& GetChartRect() const { return m_chartRect; }
    [[nodiscard]] const CRect& GetSeparatorRect(int index) const;
    [[nodiscard]] const QCursor& GetMouseCursor() const { return m_cursor; }
    [[nodiscard]] const std::string& GetLapText() const { return m_lapText; }
    // How many times the window was asked to repaint (invalidated) by a hint.
    [[nodiscard]] int GetInvalidationCount() const { return m_invalidations; }

protected:
    int OnCreate(CCreateContext* context) override;
    void OnSize(UINT type, int cx, int cy) override;
    bool OnMouseWheel(UINT flags, short delta, CPoint point) override;
    void OnPlotLButtonDown(UINT flags, CPoint point) override;
    void OnPlotLButtonUp(UINT flags, CPoint point) override;
    void OnPlotRButtonDown(CPoint point) override;
    void OnPlotMouseMove(UINT flags, CPoint point) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    [[nodiscard]] STimeDistBuildContext BuildContext() const;
    void Invalidate();
    // Hints.
    void OnCursorMoved(const SCursorInfo& info, bool redraw);
    // The document's current cursor information into the chart set, without a redraw.
    void TakeCursorInfo();
    void OnPlotCursorShape(int cursorId);
    void OnTestsChanged(ViewHint hint, const HintPayload& payload);
    // Strip buttons.
    void OnStripButton(int id) override;
    void RunArrangementOfSettings();
    // Input.
    [[nodiscard]] static std::unique_ptr<CDC> MakeHitTestDC();
    [[nodiscard]] int CountListingLines() const override;
    [[nodiscard]] IFinestra* GetPrintedWindow() const override { return m_pWindow; }

    // The fields after the base's.
    CPlotArea m_plotArea;
    ILayout* m_pLayout = nullptr;
    ISalvaDatiMisTimeDist* m_pSettings = nullptr;
    IFinestra* m_pWindow = nullptr;
    std::uint8_t m_viewCharSet = 0;
    QCursor m_cursor;
    CPlotSet m_plotSet;
    std::uint8_t m_mouseDown = 0;
    std::string m_lapText;
    CRect m_chartRect;
    // Builds the chart set from the document; made with the view's window.
    std::unique_ptr<CTimeDistChartBuilder> m_builder;
    int m_invalidations = 0;
};
