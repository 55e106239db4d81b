#pragma once
// The colour-scale bar of the management panel: the bar's rectangle, its two handles (the upper
// one stands for the colour maximum, the lower one for the minimum), the drag in progress and the
// tooltip of the "Autoscale" square. A plain record owned by the panel; it owns its tooltip.
//
// Thread: the user-interface thread.

#include "platform/Rect.h"
#include "platform/ui/CToolTipCtrl.h"

#include <cstdint>
#include <memory>
#include <string>

class CDC;
class ICanale3D;
class QWidget;

struct SScaleDragHandle {
    // Which handle the user drags.
    enum class Mode : int { Minimum = 0, Maximum = 1, Idle = 2 };
    // The closest two handle positions come before they are pushed apart.
    static constexpr int kMinimumGap = 10;

    std::unique_ptr<CToolTipCtrl> tooltip;
    std::uint8_t dragging = 0;
    CRect bar;
    CRect upper;
    CRect lower;
    CRect middle;
    // y of the lower handle's bottom edge and of the upper handle's top edge.
    int minimumPosition = 0;
    int maximumPosition = 0;
    int handleHeight = 10;
    Mode mode = Mode::Idle;

    // Clears the tooltip, the drag and both positions; handle height 10, idle.
    void Init();
    // The bar: the strip of width w at the row rectangle's right, from below the legend's header
    // row down to the legend's bottom.
    void SetTrack(const CRect& legend, int legendRowHeight, const CRect& row, int w);
    // Handles at the fractions (0 bottom, 1 top) of the bar; two handles closer than 10 pixels
    // are pushed 20 apart.
    void LayoutHandles(double fractionLow, double fractionHigh);
    // The grey bar, the middle as a push button and the handles as scroll arrows, the dragged
    // one pushed.
    void Paint(CDC& dc) const;
    void SetMode(Mode newMode) { mode = newMode; }
    // The colour minimum (mode Minimum) or maximum (mode Maximum) of the channel for the point's
    // y; false when it would cross the other handle. Writes band mode 1.
    bool DragTo(ICanale3D& channel, CPoint point, float hi, float lo);
    [[nodiscard]] bool HitLowerHandle(CPoint point) const { return lower.PtInRect(point); }
    [[nodiscard]] bool HitUpperHandle(CPoint point) const { return upper.PtInRect(point); }
    // The tooltip (made on first use over the panel) with one tool for the button on its
    // square, activated.
    void AttachTooltip(QWidget* panel, QWidget* button, const CRect& square,
                       const std::string& text);
    void DeactivateTooltip();
    [[nodiscard]] bool IsTooltipActive() const { return tooltip != nullptr && tooltip->IsActive(); }
};
