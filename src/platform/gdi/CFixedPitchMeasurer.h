#pragma once
// Text metrics of a font whose every character is equally wide, for tests that check where
// texts go without depending on the fonts installed.

#include "platform/gdi/TextLayout.h"

namespace gdi {

// Each character (UTF-16 unit, tabs included) charWidth pixels wide, cells height pixels high
// with the baseline a quarter of the height (rounded down) above the cell's bottom, no external
// leading; tab stops every 8 characters.
class CFixedPitchMeasurer final : public ITextMeasurer {
public:
    CFixedPitchMeasurer(int charWidth, int height) : m_charWidth(charWidth), m_height(height) {}
    [[nodiscard]] int Advance(const QString& text) const override {
        return m_charWidth * static_cast<int>(text.size());
    }
    [[nodiscard]] int Height() const override { return m_height; }
    [[nodiscard]] int Ascent() const override { return m_height - m_height / 4; }
    [[nodiscard]] int ExternalLeading() const override { return 0; }
    [[nodiscard]] int AverageWidth() const override { return m_charWidth; }

private:
    int m_charWidth;
    int m_height;
};

} // namespace gdi
