#pragma once
// The engine view's plot window: for every shown segment's engine calculator, drawn over each
// other in its segment's colours, the time-based traces the power model used (engine speed, and
// speed, acceleration and throttle when used), the torque curve and the power curve against
// engine speed. The static drawing is cached; the cursor line, its marks and the readout are an
// overlay over the time-based plot. Printed with the same drawing on paper.
//
// Thread: the user-interface thread.

#include "vehicle/ui/CVehiclePlotWindow.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

class CCalcoliMotore;
class CDC;
class CTLXMisura;
class CTLXTratto;
class CViewBase;
class ILayout;
class ISalvaDatiMotore;

class CWnd_Motore : public CVehiclePlotWindow {
    Q_OBJECT
public:
    static constexpr int kMargin = 20;
    static constexpr int kPrintMargin = -40;
    static constexpr int kCurveBins = 60;

    // One time-based trace drawn into the cache: its plot, channel and scale, and the
    // calculator's segment, whose own cursor places the mark.
    struct PRO_CURSOR {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
        CTLXMisura* channel = nullptr; // not owned
        float min = 0.0F;
        float max = 0.0F;
        const CTLXTratto* segment = nullptr; // not owned
    };

    // The three areas of a drawing; an area not shown is empty.
    struct SAreas {
        CRect timeBased;
        CRect torque;
        CRect power;
    };
    // An area's parts: the plot, the vertical-axis band left of it, the horizontal-axis band
    // under it and the title band over it.
    struct SBands {
        CRect plot;
        CRect vertical;
        CRect horizontal;
        CRect title;
    };

    explicit CWnd_Motore(QWidget* parent = nullptr);
    ~CWnd_Motore() override;

    // The areas of the shown diagrams in r (halves by integer division of the edges' sums).
    [[nodiscard]] static SAreas LayoutAreas(const CRect& r, bool timeBased, bool power,
                                            bool torque);
    // The area inset by 20 left and right and by 20 (-40 on paper, y up) top and bottom.
    [[nodiscard]] static SBands BandsOf(const CRect& area);
    // The step (s) of a time axis over a visible span of seconds: from 100 s divided by 5 until
    // it is below the span and fits at least 5 times in it; 0 for a span of 0 or less.
    [[nodiscard]] static double TimeAxisStep(double spanSeconds);

    // Stores everything (nothing owned; calculators stay the view's until the next SetData),
    // drops the cache and invalidates. Always 1.
    int SetData(ILayout* layout, ISalvaDatiMotore* settings,
                std::span<CCalcoliMotore* const> calculators, bool showTimeBased, bool showPower,
                bool showTorque, CViewBase* view);
    // A layout, a first calculator with a segment, and a count above 0.
    [[nodiscard]] bool HasData() const;
    // The diagrams in the rectangle (pixels y down, or 0.1 mm y up on paper).
    void Draw(CDC& dc, const CRect& rect);
    // On paper: MM_LOMETRIC, the layout's print background, Draw; no overlay.
    void PrintBody(CDC& dc, const CRect& rect);
    // The overlay of the cursor over the client.
    void DrawCursorOverlay(CDC& dc, const CRect& client);

    // --- What tests read -------------------------------------------------------------------------
    [[nodiscard]] const std::vector<PRO_CURSOR>& GetCursorRecords() const { return m_cursors; }
    [[nodiscard]] const SAreas& GetAreas() const { return m_areas; }
    [[nodiscard]] const SBands& GetTimeBands() const { return m_timeBands; }
    [[nodiscard]] int GetLineWidth() const { return m_lineWidth; }
    [[nodiscard]] std::size_t GetCalculatorCount() const { return m_calculators.size(); }

protected:
    void DrawCache(CDC& dc, const CRect& client) override;
    [[nodiscard]] COLORREF ScreenBackground() const override;
    void DrawOverlay(CDC& dc, const CRect& client) override;
    void OnRButtonDown(CPoint point) override;
    void OnLButtonDown(CPoint point) override;

private:
    struct SPaint;

    void DrawTimeArea(SPaint& paint, const CCalcoliMotore& c);
    void DrawCurveArea(SPaint& paint, const CCalcoliMotore& c, bool power);
    void DrawVerticalAxis(SPaint& paint, const CRect& band, int ticks, float min, float max,
                          const std::string& unit);
    void DrawRpmAxis(SPaint& paint, const SBands& bands, float min, float max,
                     const std::string& unit);
    void DrawTimeAxis(SPaint& paint, const SBands& bands);
    void DrawGrid(SPaint& paint, const CRect& plot);
    void DrawTitle(SPaint& paint, const CRect& band, const std::string& text);
    void DrawTrace(SPaint& paint, const CCalcoliMotore& c, CTLXMisura* channel, std::uint32_t which,
                   COLORREF colour, float min, float max);
    void DrawLineCurve(SPaint& paint, const CCalcoliMotore& c, const CRect& plot, bool power);
    void DrawPointCloud(SPaint& paint, const CCalcoliMotore& c, const CRect& plot, bool power);
    [[nodiscard]] std::string ReadoutText() const;

    ILayout* m_layout = nullptr;
    ISalvaDatiMotore* m_settings = nullptr;
    std::vector<CCalcoliMotore*> m_calculators;
    bool m_showTimeBased = false;
    bool m_showPower = false;
    bool m_showTorque = false;
    CViewBase* m_view = nullptr;
    int m_lineWidth = 1;
    std::vector<PRO_CURSOR> m_cursors;
    SAreas m_areas;
    SBands m_timeBands;
};
