#pragma once
// The square grid of lines on the ground of the GL views, kept by the view itself. Extent and
// step are set in the user's length unit and kept in metres as well (length units / unit
// factor). Pick name 0.

#include "platform/geom3d/CPlane.h"
#include "view3d/CGLObject.h"

class CGLGrid final : public CGLObject {
public:
    // The grid is never picked nor asked for its kind.
    static constexpr int kGridTypeCode = 0;

    // Unit factor: length units per metre; 1 gives 5000 and 50, any other 15000 and 150 units.
    explicit CGLGrid(float unitFactor);
    // Extent and step in metres, unit factor 1.
    CGLGrid(const CPlane& plane, double extentM, double stepM);

    void SetPlane(const CPlane& plane) { m_plane = plane; }
    void SetExtentInUnits(double extent);
    void SetStepInUnits(double step);
    [[nodiscard]] double GetExtent() const { return m_extentM; }
    [[nodiscard]] double GetExtentInUnits() const { return m_extentUnits; }
    [[nodiscard]] double GetStepInUnits() const { return m_stepUnits; }
    [[nodiscard]] double GetStep() const { return m_stepM; }
    [[nodiscard]] const CPlane& GetPlane() const { return m_plane; }

    [[nodiscard]] std::unique_ptr<CGLObject> Clone() const override;
    // Nothing when the extent or the step is not positive and finite.
    void Draw() override;
    void Display(const int* mode) override;
    void Highlight(const int*) override {}

private:
    double m_extentM = 0.0;
    double m_stepM = 0.0;
    CPlane m_plane;
    float m_unitFactor = 1.0F;
    double m_extentUnits = 0.0;
    double m_stepUnits = 0.0;
};
