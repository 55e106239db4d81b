#pragma once
// The program's drop-down list cell: an arrow button at its right, the list opened by a click;
// an inactive cell opens no list and draws no arrow. One list is open in the whole program at a
// time, recorded with its cell and the cell's text when it opened.

#include "platform/grid/GridCell.h"

#include <QPointer>
#include <QString>

class CVEKGridCellCombo : public CGridCellCombo {
public:
    // The open list, its cell and the cell's text when it opened; empty when none is open.
    struct SOpenList {
        QPointer<QWidget> list;
        CVEKGridCellCombo* cell = nullptr;
        QString textAtOpening;
    };
    static const SOpenList& OpenList();

    ~CVEKGridCellCombo() override;
    bool Draw(CDC* dc, int row, int col, CRect rect, bool eraseBackground = true) override;
    bool Edit(int row, int col, CRect rect, CPoint point, unsigned id, unsigned nChar) override;
    void OnClick(CPoint pointCellRelative) override;
    void OnEndEdit() override;
    CRect GetDrawnRect() const { return m_rect; }

private:
    CRect m_rect;
};
