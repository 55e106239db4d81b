/*
 * Draws one number as a filled bar in the place another widget occupies, with optional text.
 * ComputeLayout turns that place into m_outer, a direction and m_scale, the value units one pixel
 * stands for. DrawValue fetches a context and hands over to DrawValueOn, which chooses the
 * horizontal or the vertical routine. Drawing is incremental: m_lastDrawn remembers the area to
 * erase, ClearAround wipes the parts of it outside the new bar, and then the bar is filled.
 */
#include "controls/CVEKBarGraph.h"

#include "platform/NumberText.h"
#include "platform/gdi/CDC.h"
#include "platform/ui/CClientDC.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

// value / scale in whole pixels, truncated; bounded so that no conversion overflows.
int Pixels(float amount) {
    if (!std::isfinite(amount)) {
        return amount > 0 ? 1000000 : (amount < 0 ? -1000000 : 0);
    }
    // Clamped before the cast because converting a float outside the int range is undefined. The
    // cast drops the fraction towards zero: 7.9 gives 7 and -7.9 gives -7.
    return static_cast<int>(std::clamp(amount, -1.0e6f, 1.0e6f));
}

std::string ValueText(float value, int decimals) {
    return platform::FormatC("%.*f", std::clamp(decimals, 0, 30), static_cast<double>(value));
}

} // namespace

CVEKBarGraph::CVEKBarGraph(QWidget* owner, QWidget* barWindow, COLORREF barColour,
                           COLORREF secondColour, float minimum, float maximum, bool scrollView)
    : m_owner(owner), m_barWindow(barWindow), m_barColour(barColour), m_secondColour(secondColour),
      m_minimum(minimum), m_maximum(maximum), m_scrollView(scrollView) {
    ComputeLayout();
}

CVEKBarGraph::~CVEKBarGraph() = default;

CPoint CVEKBarGraph::ScrollPosition() const {
    if (!m_scrollView) {
        return CPoint();
    }
    const auto* scrolling = dynamic_cast<const IBarGraphScrollOwner*>(m_owner);
    return scrolling != nullptr ? scrolling->GetScrollPosition() : CPoint();
}

void CVEKBarGraph::ComputeLayout() {
    if (m_owner == nullptr || m_barWindow == nullptr) {
        return;
    }
    // The bar window's client area through the screen into the owner's client coordinates.
    const QPoint topLeft = m_owner->mapFromGlobal(m_barWindow->mapToGlobal(QPoint(0, 0)));
    m_outer = CRect(topLeft.x(), topLeft.y(), topLeft.x() + m_barWindow->width(),
                    topLeft.y() + m_barWindow->height());
    // A scrolled owner draws in its content coordinates.
    const CPoint scroll = ScrollPosition();
    m_outer.OffsetRect(scroll.x, scroll.y);

    // The first drawing after a layout must erase the whole inside, so the last drawn area starts
    // as the place less its one-pixel border.
    m_lastDrawn = m_outer;
    m_lastDrawn.DeflateRect(1, 1);
    const int innerWidth = m_outer.Width() - 2;
    const int innerHeight = m_outer.Height() - 2;
    m_vertical = innerHeight > innerWidth;
    const float length = static_cast<float>(m_vertical ? innerHeight : innerWidth);
    if (m_minimum < 0 && 0 < m_maximum) {
        // The longer side of zero gets half the length, and both sides share the scale. For -50 to
        // 100 over 200 pixels this is 2 * 100 / 200 = 1 unit per pixel, so the negative side uses
        // at most 50 of its 100 pixels.
        m_scale = 2.0f * std::max(std::fabs(m_minimum), std::fabs(m_maximum)) / length;
    } else {
        // 0 to 100 over 200 pixels gives 0.5 units per pixel. Equal limits give 0, which the
        // drawing routines test before they divide; they then fill the place.
        m_scale = (m_maximum - m_minimum) / length;
    }
}

void CVEKBarGraph::DrawValue(float value, int textPosition, int decimals) {
    if (m_owner == nullptr) {
        return;
    }
    CDC* dc = GetDC(m_owner);
    if (dc == nullptr) {
        return;
    }
    if (m_scrollView) {
        const CPoint scroll = ScrollPosition();
        // m_outer is in content coordinates: with a scroll of 100, content y 120 must land on
        // client y 20.
        dc->SetViewportOrg(-scroll.x, -scroll.y);
    }
    DrawValueOn(*dc, value, textPosition, decimals);
    ReleaseDC(m_owner, dc);
}

void CVEKBarGraph::DrawValueOn(CDC& dc, float value, int textPosition, int decimals) {
    if (!std::isfinite(value)) {
        // No bar for a value that is not one; the old bar must not stay as if it were current.
        if (!m_lastDrawn.IsRectEmpty()) {
            dc.FillSolidRect(m_lastDrawn, kClearColour);
        }
        m_lastDrawn.SetRectEmpty();
    } else if (m_vertical) {
        DrawVertical(dc, value, textPosition, decimals);
    } else {
        DrawHorizontal(dc, value, textPosition, decimals);
    }
}

// Full-height strips left and right come first, then strips above and below limited to the shared
// columns, so no pixel is filled twice and the bar's own area is left alone.
void CVEKBarGraph::ClearAround(CDC& dc, const CRect& bar) {
    const CRect& last = m_lastDrawn;
    if (last.IsRectEmpty()) {
        return;
    }
    // The parts of the last drawing that the new bar leaves uncovered.
    if (last.left < bar.left) {
        dc.FillSolidRect(CRect(last.left, last.top, std::min(bar.left, last.right), last.bottom),
                         kClearColour);
    }
    if (last.right > bar.right) {
        dc.FillSolidRect(CRect(std::max(bar.right, last.left), last.top, last.right, last.bottom),
                         kClearColour);
    }
    const int left = std::max(last.left, bar.left);
    const int right = std::min(last.right, bar.right);
    if (left < right && last.top < bar.top) {
        dc.FillSolidRect(CRect(left, last.top, right, std::min(bar.top, last.bottom)),
                         kClearColour);
    }
    if (left < right && last.bottom > bar.bottom) {
        dc.FillSolidRect(CRect(left, std::max(bar.bottom, last.top), right, last.bottom),
                         kClearColour);
    }
}

void CVEKBarGraph::DrawHorizontal(CDC& dc, float value, int textPosition, int decimals) {
    const CRect& outer = m_outer;
    CRect bar(0, outer.top + 1, 0, outer.bottom - 1);
    if (m_scale == 0.0f) {
        bar.left = outer.left + 1;
        bar.right = outer.right;
    } else if (m_minimum < 0 && 0 < m_maximum) {
        const int half = (outer.Width() - 2) / 2;
        if (value < 0) {
            // Limiting the value keeps the bar inside the left half; the text below shows the
            // limited value too.
            if (value < m_minimum) {
                value = m_minimum;
            }
            // An outer span of 0 to 202 gives half = 100, and both branches put zero at 101.
            const int zero = outer.right - half - 1;
            bar.left = zero + Pixels(value / m_scale);
            bar.right = zero;
        } else {
            const int zero = outer.left + 1 + half;
            bar.left = zero;
            bar.right = zero + Pixels(value / m_scale);
        }
    } else {
        bar.left = outer.left + 1;
        bar.right = bar.left + Pixels((value - m_minimum) / m_scale);
    }
    if (bar.right >= outer.right) {
        bar.right = outer.right - 1;
    }
    // A length of zero or less, as for a value at the minimum, still leaves a mark one pixel wide.
    if (bar.right <= bar.left) {
        bar.right = bar.left + 1;
    }

    // This needs the old m_lastDrawn, so it runs before the new bar is stored.
    ClearAround(dc, bar);
    dc.FillSolidRect(bar, m_barColour);
    m_lastDrawn = bar;

    if (textPosition == kNoText) {
        return;
    }
    const std::string text = ValueText(value, decimals);
    const CSize extent = dc.GetTextExtent(text);
    const int width = outer.Width();
    const int centre = outer.left + width / 2;
    int x = 0;
    // In a place 120 pixels wide at 0, position 0 starts at 20 and position 1 is centred on 60.
    // Position 2 starts at 60 and the rest at 90, or the reverse with a scrolled view.
    if (textPosition == 0) {
        x = outer.left + width / 6;
    } else if (textPosition == 1) {
        x = centre - extent.cx / 2;
    } else if (!m_scrollView) {
        x = textPosition == 2 ? centre : outer.left + 3 * width / 4;
    } else {
        x = textPosition == 2 ? outer.left + 3 * width / 4 : centre;
    }
    const int y = outer.top + 2;
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    dc.TextOut(x, y, text);
    dc.SetBkMode(oldMode);
    // The next drawing clears the text too.
    m_lastDrawn.UnionRect(m_lastDrawn, CRect(x, y, x + extent.cx, y + extent.cy));
}

void CVEKBarGraph::DrawVertical(CDC& dc, float value, int textPosition, int decimals) {
    const CRect& outer = m_outer;
    CRect bar(outer.left + 1, 0, outer.right - 1, outer.bottom - 1);
    if (m_scale == 0.0f) {
        bar.top = outer.top;
    } else if (m_minimum < 0 && 0 < m_maximum) {
        const int half = (outer.Height() - 2) / 2;
        // Negative values hang down from the zero line, positive ones stand on it.
        if (value < 0) {
            if (value < m_minimum) {
                value = m_minimum;
            }
            const int zero = outer.top + 1 + half;
            bar.top = zero;
            bar.bottom = zero + Pixels(std::fabs(value) / m_scale);
        } else {
            const int zero = outer.bottom - 1 - half;
            bar.bottom = zero;
            bar.top = zero - Pixels(value / m_scale);
        }
    } else {
        bar.top = outer.bottom - 1 - Pixels((value - m_minimum) / m_scale);
    }
    if (bar.top <= outer.top) {
        bar.top = outer.top + 1;
    }
    if (bar.top >= bar.bottom) {
        bar.top = bar.bottom - 1;
    }

    ClearAround(dc, bar);
    dc.FillSolidRect(bar, m_barColour);
    m_lastDrawn = bar;

    if (textPosition != 0 && textPosition != 2) {
        return;
    }
    const std::string text = ValueText(value, decimals);
    const CSize extent = dc.GetTextExtent(text);
    const int y = outer.top + (outer.Height() - extent.cy) / 2;
    // A text 20 pixels wide starts 30 left of the place, which leaves a gap of 10; on the right
    // the gap is a half or a third of the text's width.
    const int x = textPosition == 0 ? outer.left - 3 * extent.cx / 2
                                    : outer.right + extent.cx / (m_scrollView ? 2 : 3);
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    dc.TextOut(x, y, text);
    dc.SetBkMode(oldMode);
}
