#pragma once
// Driving a grid in tests: mouse events at client points (the fixed rows are the header's), and
// a parent that records the grid's notifications and answers them from a script.

#include "platform/grid/CGridCtrl.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include <functional>
#include <vector>

namespace gridtest {

// The widget under a client point and the point in it.
inline std::pair<QWidget*, QPoint> Target(CGridCtrl& grid, CPoint p) {
    QHeaderView* header = grid.horizontalHeader();
    if (header->isVisible() && p.y < header->height()) {
        return {header->viewport(), QPoint(p.x, p.y)};
    }
    const int top = header->isVisible() ? header->height() : 0;
    return {grid.viewport(), QPoint(p.x, p.y - top)};
}

inline void Mouse(CGridCtrl& grid, QEvent::Type type, CPoint p, Qt::MouseButton button,
                  Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                  QWidget* receiver = nullptr) {
    auto [widget, local] = Target(grid, p);
    if (receiver != nullptr) {
        // The widget that grabbed the mouse gets it, wherever the pointer is.
        local = receiver->mapFromGlobal(widget->mapToGlobal(local));
        widget = receiver;
    }
    QMouseEvent event(type, QPointF(local), QPointF(widget->mapToGlobal(local)), button, buttons,
                      modifiers);
    QApplication::sendEvent(widget, &event);
}

inline void Press(CGridCtrl& grid, CPoint p, Qt::KeyboardModifiers m = Qt::NoModifier) {
    Mouse(grid, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::LeftButton, m);
}
inline void Release(CGridCtrl& grid, CPoint p, QWidget* grabber = nullptr) {
    Mouse(grid, QEvent::MouseButtonRelease, p, Qt::LeftButton, Qt::NoButton, Qt::NoModifier,
          grabber);
}
inline void Drag(CGridCtrl& grid, CPoint p, QWidget* grabber = nullptr) {
    Mouse(grid, QEvent::MouseMove, p, Qt::NoButton, Qt::LeftButton, Qt::NoModifier, grabber);
}
inline void Click(CGridCtrl& grid, CPoint p, Qt::KeyboardModifiers m = Qt::NoModifier) {
    Press(grid, p, m);
    Release(grid, p);
}

// The middle of a cell, in client coordinates.
inline CPoint CellCentre(const CGridCtrl& grid, int row, int col) {
    CRect r;
    grid.GetCellRect(row, col, &r);
    return r.CenterPoint();
}

// A parent window that records the grid's notifications.
class NotifyParent : public QWidget {
public:
    struct Note {
        int row;
        int col;
        int code;
    };
    NotifyParent() {
        SetMessageHandler(this, WM_NOTIFY, [this](const CWindowMessageEvent& m) -> LRESULT {
            const auto* record = m.Payload<NM_GRIDVIEW>();
            if (record == nullptr) {
                return 0;
            }
            const int code = static_cast<int>(record->hdr.code);
            notes.push_back({record->iRow, record->iColumn, code});
            return answer ? answer(record->iRow, record->iColumn, code) : 0;
        });
    }
    // The codes received, without the selection changes.
    std::vector<int> Codes(bool withSelection = false) const {
        std::vector<int> codes;
        for (const Note& n : notes) {
            if (withSelection || (n.code != GVN_SELCHANGING && n.code != GVN_SELCHANGED)) {
                codes.push_back(n.code);
            }
        }
        return codes;
    }
    std::vector<Note> notes;
    std::function<LRESULT(int row, int col, int code)> answer;
};

} // namespace gridtest
