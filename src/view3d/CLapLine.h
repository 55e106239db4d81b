#pragma once
// The frame of one of a range's lap-line points (index modulo 10): X east, Y north, Z up, with
// the range's display offset. The range is not owned.

#include "view3d/CCursor.h"

class CLapLine final : public CCursor {
public:
    explicit CLapLine(const CGPSTrackRange* range) : CCursor(range) {}
    CLapLine(const CLapLine&) = default;

    [[nodiscard]] std::unique_ptr<CGeometry> Copy() const override;
    void UpdateFromRange() override;

    void SetLapLineIndex(int index) { m_lapLineIndex = index; }
    [[nodiscard]] int GetLapLineIndex() const { return m_lapLineIndex; }

private:
    int m_lapLineIndex = 0;
};
