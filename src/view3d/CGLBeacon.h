#pragma once
// The beacon of the display context: it follows the range of the first lap it is given and
// draws nothing.

#include "view3d/CBeacon.h"
#include "view3d/CGLObject.h"

class CGLBeacon final : public CGLObject {
public:
    static constexpr int kSizeFromSecond = 0x8000;

    CGLBeacon(const CBeacon& frame, int kindFlags, double value, double sizeA, double sizeB);

    // When size b is still 0: b is taken and the derived size becomes 0.125 × (b when the kind
    // flags hold 0x8000, else a); size a is always taken.
    void SetSizes(double sizeA, double sizeB);
    // Re-binds the frame.
    void SetRange(const CGPSTrackRange* range) { m_frame.SetRange(range); }
    [[nodiscard]] const CBeacon& GetFrame() const { return m_frame; }
    [[nodiscard]] int GetKindFlags() const { return m_kindFlags; }
    [[nodiscard]] double GetValue() const { return m_value; }
    [[nodiscard]] double GetSizeA() const { return m_sizeA; }
    [[nodiscard]] double GetSizeB() const { return m_sizeB; }
    [[nodiscard]] double GetDerivedSize() const { return m_derivedSize; }

    // None: the beacon is never copied.
    [[nodiscard]] std::unique_ptr<CGLObject> Clone() const override { return nullptr; }
    void Draw() override {}
    void Display(const int* mode) override;
    // Inverts the colour bytes, then draws.
    void Highlight(const int* value) override;
    // Size a.
    void SetSize(double size) override { m_sizeA = size; }

private:
    int m_kindFlags;
    CBeacon m_frame;
    double m_value;
    double m_sizeA = 0.0;
    double m_sizeB = 0.0;
    double m_derivedSize = 0.0;
};
