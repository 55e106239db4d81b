#pragma once
// A button of the 2D overlay: its text placed 5 pixels inside its rectangle and framed across
// the rectangle's width; the selected button's frame is twice as thick.

#include "platform/ColorRef.h"
#include "view3d/CGLFont.h"
#include "view3d/IGLGUIElement.h"

#include <memory>
#include <string>

class GLGUIButton final : public IGLGUIElement {
public:
    static constexpr float kFrameWidth = 2.3F;
    static constexpr float kSelectedFrameWidth = 4.6F;

    GLGUIButton(const SGLRect& rect, COLORREF colour, std::string text, int alignment, int height);

    // Moves the text to (x1 + 5, y1 + 5); a text without width takes the rectangle's.
    void SetRect(const SGLRect& rect) override;
    void Draw() override;
    // Frame colour and line width 2.3.
    void SetFrameColour(COLORREF colour);
    [[nodiscard]] COLORREF GetFrameColour() const { return m_text->GetFrameColour(); }
    void SetSelected(bool selected);
    void SetText(std::string text) { m_text->SetText(std::move(text)); }
    [[nodiscard]] std::string GetText() const { return m_text->GetText(); }
    void SetGlutFont(int font) { m_text->SetGlutFont(font); }
    [[nodiscard]] CGLFont& GetFont() { return *m_text; }

private:
    std::unique_ptr<CGLFont> m_text;
};
