#pragma once
// A cell with a small button that asks the grid's parent to open a dialog: a click on the
// current cell sends the begin-label-edit notification, and when the parent answers 1 the
// end-label-edit one; editing sends the end-label-edit notification.

#include "platform/grid/GridCell.h"

class CVEKGridCellDialog : public CGridCell {
public:
    bool Draw(CDC* dc, int row, int col, CRect rect, bool eraseBackground = true) override;
    bool Edit(int row, int col, CRect rect, CPoint point, unsigned id, unsigned nChar) override;
    void OnClick(CPoint pointCellRelative) override;
};
