#pragma once
// A rectangle on a plane of the scene: filled and lit with its material in mode 0, outlined in
// its colour in modes 1 and 2. The colour is the outline, the second colour the fill.

#include "platform/geom3d/CPlane.h"
#include "view3d/CGLObject.h"

class CGLPlane final : public CGLObject {
public:
    // The box spans the four corners (computed here only).
    CGLPlane(const CPlane& plane, double width, double height);

    void SetWidthHeight(double width, double height);
    // The plane's origin becomes (−x, −y, −z).
    void MoveOriginToNegated(double x, double y, double z);
    [[nodiscard]] const CPlane& GetPlane() const { return m_plane; }

    [[nodiscard]] std::unique_ptr<CGLObject> Clone() const override;
    void Draw() override;
    // Stores the mode, then draws.
    void Display(const int* mode) override;
    // Mode 1, then draws.
    void Highlight(const int* value) override;
    // Outline and fill both, then draws.
    void SetColor(const unsigned char* red, const unsigned char* green,
                  const unsigned char* blue) override;
    // The outline in mode 1, the fill in any other.
    unsigned char* GetColor(unsigned char* out) override;
    // A kit plane with the same normal and constant term.
    [[nodiscard]] std::unique_ptr<CGeometry> CloneGeometry() const override;

private:
    void BeginFilled();
    void BeginOutline() const;

    CPlane m_plane;
    double m_width;
    double m_height;
};
