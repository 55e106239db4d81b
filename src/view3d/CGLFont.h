#pragma once
// One text of the 2D overlay (overlay pixels, y upwards): a UTF-8 string at an anchor, aligned
// within a width (0 start, 1 centre, 2 right) and optionally framed, drawn with a bitmap font.
// The colour is the text's, the second colour the frame's.

#include "platform/ColorRef.h"
#include "platform/geom3d/CPoint3D.h"
#include "view3d/CGLObject.h"

#include <string>

class CGLFont final : public CGLObject {
public:
    // Width 0, no frame, bitmap font 6, tag 0; the frame runs from (int)y − 4 up by height.
    // faceName is kept for the owner; drawing does not use it.
    CGLFont(std::string text, const CPoint3D& position, int height, int alignment,
            std::string faceName, int value1, int value2);

    void SetPosition(const CPoint3D& position);
    // Frame right = width + (int)x; with right alignment and a frame line wider than 1 the
    // alignment width loses 2 pixels (the frame keeps its right side).
    void SetWidth(int width, float frameLineWidth);
    // The frame colour from a COLORREF (0x00BBGGRR), then SetWidth.
    void SetFrame(int width, COLORREF colour, float frameLineWidth);
    [[nodiscard]] COLORREF GetFrameColour() const;
    // The frame's line width alone (a button's selection).
    void SetFrameLineWidth(float width) { m_frameLineWidth = width; }
    void SetText(std::string text) { m_text = std::move(text); }
    [[nodiscard]] std::string GetText() const { return m_text; }
    void SetGlutFont(int font) { m_glutFont = font; }
    [[nodiscard]] int GetGlutFont() const { return m_glutFont; }
    void SetTag(int tag) { m_tag = tag; }
    [[nodiscard]] int GetTag() const { return m_tag; }

    [[nodiscard]] const CPoint3D& GetPosition() const { return m_position; }
    [[nodiscard]] int GetAlignment() const { return m_alignment; }
    [[nodiscard]] int GetHeight() const { return m_height; }
    [[nodiscard]] int GetWidth() const { return m_width; }
    [[nodiscard]] int GetFrameRight() const { return m_frameRight; }
    [[nodiscard]] int GetFrameBottom() const { return m_frameBottom; }
    [[nodiscard]] int GetFrameTop() const { return m_frameTop; }
    [[nodiscard]] float GetFrameLineWidth() const { return m_frameLineWidth; }
    [[nodiscard]] const std::string& GetFaceName() const { return m_faceName; }
    // The x offset from the anchor at which the text starts (the font's measure through the
    // GL call layer current).
    [[nodiscard]] int AlignmentOffset() const;

    [[nodiscard]] std::unique_ptr<CGLObject> Clone() const override;
    void Draw() override;
    void Display(const int* mode) override;
    // Inverts the text colour bytes, then draws.
    void Highlight(const int* value) override;

private:
    void DrawFrame() const;

    CPoint3D m_position;
    int m_alignment;
    std::string m_faceName;
    int m_height;
    int m_value1;
    int m_value2;
    int m_width = 0;
    int m_frameRight = 0;
    int m_frameBottom = 0;
    int m_frameTop = 0;
    float m_frameLineWidth = 0.0F;
    int m_glutFont = 6;
    int m_tag = 0;
    std::string m_text;
};
