#pragma once
// The beacon's frame: at the range's start position, X along the velocity of its last sample
// (east when that is zero), Y level where it can be, Z = X × Y. The range is not owned.

#include "platform/geom3d/CAxisSystem.h"

class CGPSTrackRange;

class CBeacon final : public CAxisSystem {
public:
    explicit CBeacon(const CGPSTrackRange* range);
    CBeacon(const CBeacon&) = default;

    [[nodiscard]] std::unique_ptr<CGeometry> Copy() const override;
    // Stores the range and recomputes the frame (from the indexed sample when the index is not
    // −1).
    void SetRange(const CGPSTrackRange* range);
    [[nodiscard]] const CGPSTrackRange* GetRange() const { return m_range; }
    [[nodiscard]] double GetSize() const { return m_size; }
    [[nodiscard]] int GetSampleIndex() const { return m_sampleIndex; }

private:
    void Recompute();

    double m_size = 0.5;
    const CGPSTrackRange* m_range;
    int m_sampleIndex = -1;
};
