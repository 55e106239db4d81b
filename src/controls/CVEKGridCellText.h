#pragma once
// A text cell with a small "T" button at its right end.

#include "platform/grid/GridCell.h"

class CVEKGridCellText : public CGridCell {
public:
    bool Draw(CDC* dc, int row, int col, CRect rect, bool eraseBackground = true) override;
    // The button's square in the last drawn rectangle; empty when the cell was too small.
    CRect GetButtonRect() const { return m_button; }

private:
    CRect m_button;
};
