/*
 * Turns two fractions of a colour scale into handle rectangles on a vertical bar, and a dragged y
 * back into a channel limit. SetTrack has to come before LayoutHandles, which takes its height
 * from the bar, and both before Paint or DragTo, which read the resulting rectangles. A drag
 * updates only the stored position, so the handles are drawn at their new place after the next
 * LayoutHandles.
 */
#include "panels/SScaleDragHandle.h"

#include "platform/ColorRef.h"
#include "platform/gdi/CDC.h"
#include "profile/ICanale3D.h"

#include <QWidget>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr COLORREF kBarGrey = RGB(200, 200, 200);
// AddTool and SetToolRect must use the same id, so that the rectangle reaches the tool added
// earlier.
constexpr std::uintptr_t kAutoscaleTool = 1;

} // namespace

// The rectangles are not cleared; they stay as last laid out.
void SScaleDragHandle::Init() {
    tooltip.reset();
    dragging = 0;
    minimumPosition = 0;
    maximumPosition = 0;
    handleHeight = 10;
    mode = Mode::Idle;
}

void SScaleDragHandle::SetTrack(const CRect& legend, int legendRowHeight, const CRect& row, int w) {
    bar = CRect(row.right - w, legend.top + legendRowHeight, row.right, legend.bottom);
}

void SScaleDragHandle::LayoutHandles(double fractionLow, double fractionHigh) {
    const int h = bar.bottom - bar.top;
    // y grows downwards, so fractions are subtracted from the bottom: a bar from 100 to 300 puts
    // 0.25 at 250 and 0.75 at 150.
    minimumPosition = bar.bottom - static_cast<int>(fractionLow * h);
    maximumPosition = bar.bottom - static_cast<int>(fractionHigh * h);
    if (std::abs(minimumPosition - maximumPosition) < kMinimumGap) {
        // The maximum moves up by 20 where there is room, otherwise the minimum moves down: 200
        // and 196 become 200 and 176.
        if (maximumPosition > bar.top + kMinimumGap) {
            maximumPosition -= 2 * kMinimumGap;
        } else {
            minimumPosition += 2 * kMinimumGap;
        }
    }
    // Only the drawn edges are held to the bar; the two stored positions may lie beyond it.
    int upperTop = maximumPosition;
    if (maximumPosition <= bar.top) {
        upperTop = bar.top;
    } else if (maximumPosition >= bar.bottom) {
        upperTop = bar.bottom - handleHeight;
    }
    int lowerBottom = minimumPosition;
    if (minimumPosition >= bar.bottom) {
        lowerBottom = bar.bottom;
    } else if (minimumPosition <= bar.top) {
        lowerBottom = bar.top + handleHeight;
    }
    upper = CRect(bar.left + 1, upperTop, bar.right - 1, upperTop + handleHeight);
    lower = CRect(bar.left + 1, lowerBottom - handleHeight, bar.right - 1, lowerBottom);
    middle =
        CRect(bar.left + 1, upperTop + handleHeight, bar.right - 1, lowerBottom - handleHeight);
}

void SScaleDragHandle::Paint(CDC& dc) const {
    dc.FillSolidRect(bar, kBarGrey);
    CRect button = middle;
    (void)dc.DrawFrameControl(&button, DFC_BUTTON, DFCS_BUTTONPUSH);
    // The mode alone does not show a handle pressed; the dragging flag must be set as well.
    const bool draggingMinimum = dragging != 0 && mode == Mode::Minimum;
    const bool draggingMaximum = dragging != 0 && mode == Mode::Maximum;
    CRect low = lower;
    (void)dc.DrawFrameControl(&low, DFC_SCROLL,
                              DFCS_SCROLLUP | (draggingMinimum ? DFCS_PUSHED : 0U));
    CRect high = upper;
    (void)dc.DrawFrameControl(&high, DFC_SCROLL,
                              DFCS_SCROLLDOWN | (draggingMaximum ? DFCS_PUSHED : 0U));
}

bool SScaleDragHandle::DragTo(ICanale3D& channel, CPoint point, float hi, float lo) {
    const int y = point.y;
    // Compared with the other handle's last laid-out rectangle, leaving at least 10 pixels between
    // the pointer and that handle.
    if (mode == Mode::Minimum && y < upper.bottom + kMinimumGap) {
        return false;
    }
    if (mode == Mode::Maximum && y > lower.top - kMinimumGap) {
        return false;
    }
    if (mode == Mode::Idle) {
        return false;
    }
    const int h = bar.bottom - bar.top;
    double fraction = 0.0;
    if (y > bar.top && y < bar.bottom && h > 1) {
        fraction = static_cast<double>(bar.bottom - y) / h;
    }
    // The outer 10 pixels at each end snap to the full limits, so these can be reached without
    // hitting the exact edge. In between, bar 100 .. 300, y 250, lo 10 and hi 50 give fraction
    // 0.25 and value 20.
    if (y < bar.top + kMinimumGap) {
        fraction = 1.0;
    }
    if (y > bar.bottom - kMinimumGap) {
        fraction = 0.0;
    }
    float offset = static_cast<float>((hi - lo) * fraction);
    // The very bottom still lies just above the lower limit.
    if (offset < 0.1F) {
        offset += 0.1F;
    }
    const float value = lo + offset;
    // The inner max keeps the bounds of std::clamp in order even for an inverted bar, as it
    // requires.
    const int position = std::clamp(y, bar.top, std::max(bar.top, bar.bottom));
    // The band mode goes first: with fixed-width bands the channel would move the band maximum
    // away from the value written.
    channel.SetBandMode(ICanale3D::kBandModeFromLimits);
    if (mode == Mode::Minimum) {
        (void)channel.SetMin(value);
        (void)channel.SetBandMin(value);
        minimumPosition = position;
    } else {
        (void)channel.SetMax(value);
        (void)channel.SetBandMax(value);
        maximumPosition = position;
    }
    return true;
}

void SScaleDragHandle::AttachTooltip(QWidget* panel, QWidget* button, const CRect& square,
                                     const std::string& text) {
    if (panel == nullptr || button == nullptr) {
        return;
    }
    // A failed Create drops the object, so the next call tries again. The text is used only on
    // creation; later calls just update the rectangle and activate.
    if (tooltip == nullptr) {
        tooltip = std::make_unique<CToolTipCtrl>();
        if (!tooltip->Create(panel)) {
            tooltip.reset();
            return;
        }
        (void)tooltip->AddTool(button, text, nullptr, kAutoscaleTool);
    }
    // The button covers the square, so the tool is the button's own client area.
    tooltip->SetToolRect(button, kAutoscaleTool, CRect(0, 0, square.Width(), square.Height()));
    tooltip->Activate(true);
}

void SScaleDragHandle::DeactivateTooltip() {
    if (tooltip != nullptr) {
        tooltip->Activate(false);
    }
}
