#pragma once
// The track curve of a GPS range: the point at parameter t is the position of sample ⌊t⌋ of the
// range's track. It reads the range at every use, so it follows the range; the kit's
// transformations do nothing (the curve is always the range). The range is not owned and must
// outlive the curve.

#include "platform/geom3d/CCurve.h"

class CGPSTrackRange;

class CData3DCurve final : public CCurve {
public:
    // The curve type by which the scene tells its track curves apart.
    static constexpr int kTrackCurveType = 7;

    explicit CData3DCurve(const CGPSTrackRange* range) : CCurve(kTrackCurveType), m_range(range) {}
    CData3DCurve(const CData3DCurve&) = default;

    [[nodiscard]] const CGPSTrackRange* GetRange() const { return m_range; }

    // (0, 0, 0) without a range; a negative t reads sample 0.
    [[nodiscard]] CPoint3D PointAt(double t) const override;
    [[nodiscard]] double FirstParameter() const override { return 0.0; }
    // First sample index + sample count.
    [[nodiscard]] double LastParameter() const override;
    [[nodiscard]] bool IsClosed() const override { return false; }

    [[nodiscard]] std::unique_ptr<CGeometry> Copy() const override;
    void Translate(const CVector3D&) override {}
    void Rotate(const CLine3D&, double) override {}
    void Scale(const CPoint3D&, double) override {}
    void MirrorThrough(const CPoint3D&) override {}
    void MirrorAbout(const CLine3D&) override {}
    void MirrorAbout(const CPlane&) override {}
    void Reverse() override {}

private:
    const CGPSTrackRange* m_range;
};
