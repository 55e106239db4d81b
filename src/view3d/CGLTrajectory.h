#pragma once
// The line of one GPS range (a lap or a whole test): thick in its colour (mode 3), coloured
// sample by sample from the track's colour table (mode 4), both optionally with a translucent
// curtain down to a ground level, or thin for the overview (mode 5). It owns a copy of its track
// curve; the range must outlive it.

#include "view3d/CData3DCurve.h"
#include "view3d/CGLObject.h"

class CGLBeacon;
class CGPSTrackRange;

class CGLTrajectory final : public CGLObject {
public:
    static constexpr float kLineWidth = 4.3F;
    static constexpr float kSelectedLineWidth = 7.6F;

    // The box spans the range's samples as stored (−1 … 1 when the range has none).
    CGLTrajectory(const CData3DCurve& curve, double groundLevel, double heightScale, bool curtain);

    [[nodiscard]] std::unique_ptr<CGLObject> Clone() const override;
    void Draw() override;
    // Stores the mode, then draws unless the mode it replaced was 2.
    void Display(const int* mode) override;
    void Highlight(const int* mode) override { Display(mode); }
    [[nodiscard]] std::unique_ptr<CGeometry> CloneGeometry() const override;

    [[nodiscard]] const CGPSTrackRange* GetRange() const { return m_range; }
    [[nodiscard]] const CData3DCurve& GetCurve() const { return m_curve; }
    void SetCurtain(bool on) { m_curtain = on; }
    [[nodiscard]] bool HasCurtain() const { return m_curtain; }
    // Not owned.
    void SetBeacon(CGLBeacon* beacon) { m_beacon = beacon; }
    [[nodiscard]] CGLBeacon* GetBeacon() const { return m_beacon; }
    [[nodiscard]] double GetGroundLevel() const { return m_groundLevel; }
    [[nodiscard]] double GetHeightScale() const { return m_heightScale; }

private:
    void DrawOverview() const;
    void DrawThick(bool coloured) const;
    void DrawCurtain(double heightFactor) const;
    void DrawLine(double heightFactor, bool coloured) const;

    const CGPSTrackRange* m_range;
    CData3DCurve m_curve;
    CGLBeacon* m_beacon = nullptr;
    double m_groundLevel;
    double m_heightScale;
    bool m_curtain;
};
