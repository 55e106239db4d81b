#pragma once
// The axis trihedron of the corner view: three axes of 0.4 × size with wire cones at their
// ends, and yellow labels beside them.

#include "view3d/CGLObject.h"

#include <string>

class CGLTrihedron final : public CGLObject {
public:
    // Size 1 until SetSize is called (the view sets it before every display).
    CGLTrihedron(std::string xLabel, std::string yLabel, std::string zLabel);
    // The box spans −size … size on every axis.
    CGLTrihedron(float size, std::string xLabel, std::string yLabel, std::string zLabel);

    void SetTrihedronSize(float size) { m_size = size; }
    [[nodiscard]] float GetTrihedronSize() const { return m_size; }

    [[nodiscard]] std::unique_ptr<CGLObject> Clone() const override;
    void Draw() override;
    void Display(const int* mode) override;
    void Highlight(const int*) override {}

private:
    float m_size = 1.0F;
    std::string m_xLabel;
    std::string m_yLabel;
    std::string m_zLabel;
};
