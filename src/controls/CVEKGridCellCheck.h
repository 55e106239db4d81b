#pragma once
// The program's check-box cells: a check box, and a radio-style mark that is inactive from its
// creation and so never receives clicks.

#include "platform/grid/GridCell.h"

class CVEKGridCellCheck : public CGridCellCheck {
public:
    bool Draw(CDC* dc, int row, int col, CRect rect, bool eraseBackground = true) override;
    // Starts no editor.
    bool Edit(int, int, CRect, CPoint, unsigned, unsigned) override { return true; }
    // The last drawn rectangle.
    CRect GetDrawnRect() const { return m_rect; }

protected:
    // Where the box goes, from the grid's placement.
    virtual CRect BoxPlacement() const;
    virtual unsigned FrameStyle() const;
};

class CVEKGridCellCheckInactive : public CVEKGridCellCheck {
public:
    CVEKGridCellCheckInactive() { SetInactive(); }
    void SetInactive() { SetState(GetState() | GVIS_INACTIVE); }
    unsigned ClassStateBits() const override { return GVIS_INACTIVE; }

protected:
    CRect BoxPlacement() const override { return GetCheckPlacement(); }
    unsigned FrameStyle() const override;
};
