#pragma once
// The carburation view's plot window: a row of curves (lambda and exhaust gas temperature
// against engine speed, through the visible time) and a row of histogram panes (per engine-speed
// or per lambda bin, the largest value of a second channel, or the share of samples), each pane
// with its title, axes and grid, one trace per calculator over each other. The drawing is cached;
// a cross and a readout follow each calculator's cursor on the curve panes. Printed with the same
// panes on paper.
//
// Thread: the user-interface thread.

#include "vehicle/ui/CVehiclePlotWindow.h"

#include <span>
#include <string>
#include <vector>

class CCalcoliCarburazione;
class CDC;
class ILayout;
class ISalvaDatiCarburazione;

class CWnd_Carburazione : public CVehiclePlotWindow {
    Q_OBJECT

public:
    static constexpr int kMargin = 20;
    static constexpr int kPrintMargin = -40;
    static constexpr int kHistogramPoints = 30;

    // What a pane draws.
    enum class Pane {
        LambdaCurve,
        EgtCurve,
        RpmHistogram,
        RpmByLambda,
        RpmByEgt,
        RpmByTps,
        RpmByGear,
        LambdaHistogram,
        LambdaByEgt,
        LambdaByTps,
        LambdaByGear,
    };
    // The switches of the settings that decide the panes, and what the first calculator uses.
    struct SShown {
        bool lambdaCurve = false;
        bool egtCurve = false;
        bool rpmHistograms = false;
        bool lambdaHistograms = false;
        bool rpmAddLambda = false;
        bool rpmAddEgt = false;
        bool rpmAddTps = false;
        bool rpmAddGear = false;
        bool lambdaAddEgt = false;
        bool lambdaAddTps = false;
        bool lambdaAddGear = false;
        bool usesLambda = false;
        bool usesEgt = false;
    };
    struct SPane {
        Pane pane;
        CRect rect;
        bool operator==(const SPane&) const = default;
    };
    // The panes in the rectangle, curves first, then the histograms from left to right; none
    // when the first calculator uses neither lambda nor EGT or nothing is switched on.
    [[nodiscard]] static std::vector<SPane> LayoutPanes(const CRect& r, const SShown& shown);
    // The pane's plot area: inset by 20 left and right and by 20 (-40 on paper) top and bottom.
    [[nodiscard]] static CRect PlotOf(const CRect& pane);
    // text, " - " (after a text only) and the names joined by "/", first before second, then
    // " [" vertical unit "/" horizontal unit "]" when either unit is there.
    [[nodiscard]] static std::string ComposeTitle(const std::string& text, const std::string& first,
                                                  const std::string& second,
                                                  const std::string& verticalUnit,
                                                  const std::string& horizontalUnit);
    // The top of a share-of-samples scale: 5 x (trunc(max / 5) + 1).
    [[nodiscard]] static float PercentScaleTop(float maxPercent);

    explicit CWnd_Carburazione(QWidget* parent = nullptr);
    ~CWnd_Carburazione() override;

    // Stores everything (nothing owned; the calculators stay the view's until the next
    // SetData), reads the line width, drops the cache and invalidates. Always 1.
    int SetData(ILayout* layout, ISalvaDatiCarburazione* settings,
                std::span<CCalcoliCarburazione* const> calculators);
    // The panes in the rectangle (pixels y down, or 0.1 mm y up on paper).
    void DrawPanes(CDC& dc, const CRect& rect);
    // On paper: MM_LOMETRIC, the layout's print background, the panes; no cursor.
    void PrintPanes(CDC& dc, const CRect& rect);
    // The crosses and readouts over the curve panes of the last screen drawing.
    void DrawCursor(CDC& dc);

    // The title of a pane for the first calculator's channels and the units.
    [[nodiscard]] std::string PaneTitle(Pane pane) const;

    // --- What tests read -------------------------------------------------------------------------
    [[nodiscard]] const std::vector<SPane>& GetPanes() const { return m_panes; }
    [[nodiscard]] const CRect& GetLambdaCurvePane() const { return m_lambdaPane; }
    [[nodiscard]] const CRect& GetEgtCurvePane() const { return m_egtPane; }
    [[nodiscard]] SShown ShownOf() const;

protected:
    void DrawCache(CDC& dc, const CRect& client) override;
    [[nodiscard]] COLORREF ScreenBackground() const override;
    void DrawOverlay(CDC& dc, const CRect& client) override;
    void OnRButtonDown(CPoint point) override;
    void OnLButtonDown(CPoint point) override;

private:
    struct SAxis;
    struct SAxes;
    struct SPaint;
    [[nodiscard]] SAxes AxesOf(Pane pane, const CCalcoliCarburazione& c) const;
    void DrawPane(SPaint& paint, const SPane& pane);
    void DrawFrame(SPaint& paint, const CRect& pane, const SAxes& axes, const std::string& title);
    void DrawCurve(SPaint& paint, const CRect& plot, const CCalcoliCarburazione& c, Pane pane);
    void DrawHistogram(SPaint& paint, const CRect& plot, const CCalcoliCarburazione& c, Pane pane,
                       const SAxes& axes);
    void DrawCursorIn(CDC& dc, const CRect& pane, Pane which);

    ILayout* m_layout = nullptr;
    ISalvaDatiCarburazione* m_settings = nullptr;
    std::vector<CCalcoliCarburazione*> m_calculators;
    int m_lineWidth = 1;
    std::vector<SPane> m_panes;
    CRect m_lambdaPane;
    CRect m_egtPane;
    std::string m_histogramText;
    std::string m_curveText;
};
