#pragma once
// The cross at a range's cursor, oriented along the direction of travel.

#include "view3d/CCursor.h"
#include "view3d/CGLCross.h"

class CGLCursor final : public CGLCross {
public:
    CGLCursor(const CCursor& frame, double halfLength, double secondValue);

    [[nodiscard]] std::unique_ptr<CGLObject> Clone() const override;
    // A fresh frame on the same range.
    [[nodiscard]] std::unique_ptr<CGeometry> CloneGeometry() const override;
    [[nodiscard]] const CCursor& GetFrame() const { return m_frame; }

private:
    CCursor& Frame() override { return m_frame; }

    CCursor m_frame;
};
