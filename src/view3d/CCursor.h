#pragma once
// The frame of a range's cursor: at the range's current point, X along the current velocity
// (within 0.5 … 200 m/s, else east), Y level where it can be, Z = X × Y; with the range's
// display offset. Updated from the range at every draw of its cross. The range is not owned.

#include "gps/SXYZ.h"
#include "platform/geom3d/CAxisSystem.h"

class CGPSTrackRange;

class CCursor : public CAxisSystem {
public:
    static constexpr double kMaxSpeed = 200.0;
    static constexpr double kMinSpeed = 0.5;

    // Offset zero, origin (0, 0, 0), zero directions.
    explicit CCursor(const CGPSTrackRange* range) : m_range(range) {}
    CCursor(const CCursor&) = default;

    [[nodiscard]] std::unique_ptr<CGeometry> Copy() const override;
    // Nothing without a range.
    virtual void UpdateFromRange();

    [[nodiscard]] const CGPSTrackRange* GetRange() const { return m_range; }
    [[nodiscard]] const SXYZ& GetDisplayOffset() const { return m_displayOffset; }

protected:
    // Origin p, the frame along d, the range's display offset.
    void Place(const SXYZ& p, const CVector3D& d);

private:
    const CGPSTrackRange* m_range;
    SXYZ m_displayOffset;
};
