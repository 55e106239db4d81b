#pragma once
// The box of everything a run of direct pixel writes touched: grown one box at a time with plain
// integers (these run for every stamp or segment of a trace) and noted on the context once.

#include <QPoint>
#include <QRect>

#include <algorithm>
#include <limits>

namespace gdi {

class CDrawnBox {
public:
    // Corners included, as QRect's right and bottom.
    void Add(int left, int top, int right, int bottom) {
        m_left = std::min(m_left, left);
        m_top = std::min(m_top, top);
        m_right = std::max(m_right, right);
        m_bottom = std::max(m_bottom, bottom);
    }
    void Add(const QRect& r) {
        if (!r.isEmpty()) {
            Add(r.left(), r.top(), r.right(), r.bottom());
        }
    }
    // An empty rectangle when nothing was added.
    [[nodiscard]] QRect Rect() const {
        if (m_left > m_right) {
            return {};
        }
        return {QPoint(m_left, m_top), QPoint(m_right, m_bottom)};
    }

private:
    int m_left = std::numeric_limits<int>::max();
    int m_top = std::numeric_limits<int>::max();
    int m_right = std::numeric_limits<int>::min();
    int m_bottom = std::numeric_limits<int>::min();
};

} // namespace gdi
