#pragma once
// What the cursor and the lap-line marks share: a three-armed cross of half length h along the
// directions of their frame, which is updated from the range at every draw.

#include "view3d/CGLObject.h"

class CCursor;

class CGLCross : public CGLObject {
public:
    // The cross's half length is this fraction of the view scale.
    static constexpr double kSizeFraction = 0.04;

    void Draw() override;
    void Display(const int* mode) override;
    // The colour becomes (0, 255, 255), then Draw; a null pointer does nothing.
    void Highlight(const int* value) override;
    // Half length 0.04 × size.
    void SetSize(double size) override;

    [[nodiscard]] double GetHalfLength() const { return m_halfLength; }
    [[nodiscard]] double GetSecondValue() const { return m_secondValue; }

protected:
    // secondFraction: the part of the half length SetSize gives the second value.
    CGLCross(GLObjectType type, double halfLength, double secondValue, double secondFraction);
    [[nodiscard]] virtual CCursor& Frame() = 0;
    // The box from the frame given at construction: from its origin to x of origin + h·Y,
    // y of origin + h·Z, z of origin + h·X.
    void SetBoxFrom(const CCursor& frame);

private:
    double m_halfLength;
    double m_secondValue;
    double m_secondFraction;
};
