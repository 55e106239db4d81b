#pragma once
// The cross at one of a range's lap-line points.

#include "view3d/CGLCross.h"
#include "view3d/CLapLine.h"

class CGLLapLine final : public CGLCross {
public:
    CGLLapLine(const CLapLine& frame, double halfLength, double secondValue);

    [[nodiscard]] std::unique_ptr<CGLObject> Clone() const override;
    // A fresh frame on the same range (lap-line index 0).
    [[nodiscard]] std::unique_ptr<CGeometry> CloneGeometry() const override;
    [[nodiscard]] const CLapLine& GetFrame() const { return m_frame; }

private:
    CCursor& Frame() override { return m_frame; }

    CLapLine m_frame;
};
