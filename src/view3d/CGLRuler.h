#pragma once
// The scale bar in the lower right corner of the 2D overlay (overlay pixels, y upwards): two
// steps of a nice length (digit × power of ten in the user's length unit) with ticks, "0" under
// its left end and the bar's length under its right end. The step is kept while it stays
// between a twentieth and an eighth of the view's width.

#include "platform/geom3d/CPoint3D.h"
#include "view3d/CGLFont.h"
#include "view3d/CGLObject.h"

#include <memory>
#include <vector>

class CGLRuler final : public CGLObject {
public:
    static constexpr double kMajorTick = 8.0;
    static constexpr double kMinorTick = 4.0;
    // The step search gives up after this many steps, keeping the last (views of 8 pixels or
    // less have no step that fits).
    static constexpr int kMaxSearchSteps = 64;

    // Unit factor: length units per metre; 1 shows metres (100 m step), any other feet
    // (300 ft step).
    explicit CGLRuler(float unitFactor);

    // Width and height in pixels, halfExtentM the half of the smaller visible dimension in
    // metres. Nothing happens for a width or height below 1 or a half extent that is not
    // positive and finite.
    void SetViewport(double width, double height, double halfExtentM);
    // The next step in length units that brings the bar into the window rule.
    [[nodiscard]] double NextNiceStep() const;

    [[nodiscard]] double GetStepInUnits() const { return m_stepUnits; }
    [[nodiscard]] double GetStepInMetres() const { return m_stepM; }
    [[nodiscard]] double GetStepInPixels() const { return m_stepPixels; }
    [[nodiscard]] double GetPixelsPerMetre() const { return m_pixelsPerMetre; }
    [[nodiscard]] const CPoint3D& GetOrigin() const { return m_origin; }
    // Two points per tick: top, bottom.
    [[nodiscard]] const std::vector<CPoint3D>& GetMajorTicks() const { return m_majorTicks; }
    [[nodiscard]] const std::vector<CPoint3D>& GetMinorTicks() const { return m_minorTicks; }
    [[nodiscard]] const CGLFont& GetZeroLabel() const { return *m_labels[0]; }
    [[nodiscard]] const CGLFont& GetLengthLabel() const { return *m_labels[1]; }

    [[nodiscard]] std::unique_ptr<CGLObject> Clone() const override;
    void Draw() override;
    void Display(const int* mode) override;
    void Highlight(const int*) override {}

private:
    [[nodiscard]] bool Metres() const { return m_unitFactor == 1.0F; }
    [[nodiscard]] bool Fits(double pixels) const;
    [[nodiscard]] double PixelsOf(double stepUnits) const;
    [[nodiscard]] std::string LengthText() const;
    void Rebuild();

    double m_viewWidth = 0.0;
    double m_pixelsPerMetre = 1.0;
    float m_unitFactor;
    double m_stepUnits = 0.0;
    double m_stepM = 0.0;
    double m_stepPixels = 0.0;
    std::vector<CPoint3D> m_majorTicks;
    std::vector<CPoint3D> m_minorTicks;
    std::unique_ptr<CGLFont> m_labels[2];
    CPoint3D m_origin{200.0, 40.0, 0.0};
};
