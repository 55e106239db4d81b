#pragma once
// A text cell that cannot be edited: editing is accepted without an editor, the text stays.

#include "platform/grid/GridCell.h"

class CVEKGridCellNoEdit : public CGridCell {
public:
    bool Edit(int, int, CRect, CPoint, unsigned, unsigned) override { return true; }
};
