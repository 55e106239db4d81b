/*
 * Draws one string of the 2D overlay with a bitmap font and, when the frame line is wider than 0,
 * a rectangle around it. The setters keep the frame's right, bottom and top edges as whole pixels,
 * while the left edge is taken from the position at drawing time. Draw works out the alignment
 * offset anew each time from the measured text, so a changed text or font needs no further call.
 */
#include "view3d/CGLFont.h"

#include "platform/gl/GLCurrent.h"
#include "platform/gl/IGLApi.h"

#include <cmath>

CGLFont::CGLFont(std::string text, const CPoint3D& position, int height, int alignment,
                 std::string faceName, int value1, int value2)
    : m_position(position), m_alignment(alignment), m_faceName(std::move(faceName)),
      m_height(height), m_value1(value1), m_value2(value2), m_text(std::move(text)) {
    SetTypeAndPickName(GLObjectType::Font);
    SetSecondColour(216, 216, 216);
    // With the width still 0 the right edge equals the left one. A position of (100.7, 50.9) and
    // height 16 give right 100, bottom 46 and top 62.
    m_frameRight = static_cast<int>(position.x);
    m_frameBottom = static_cast<int>(position.y) - 4;
    m_frameTop = m_frameBottom + height;
}

void CGLFont::SetPosition(const CPoint3D& position) {
    m_position = position;
    m_frameBottom = static_cast<int>(position.y) - 4;
    m_frameTop = m_frameBottom + m_height;
    m_frameRight = static_cast<int>(position.x) + m_width;
}

void CGLFont::SetWidth(int width, float frameLineWidth) {
    m_frameLineWidth = frameLineWidth;
    m_width = width;
    // Uses the full width, before the reduction below. Width 150 at x 10 with right alignment and
    // a 4.6 line gives a frame edge at 160 but an alignment width of 148, so the text stays 2
    // pixels clear of the frame.
    m_frameRight = width + static_cast<int>(m_position.x);
    if (m_alignment == 2 && frameLineWidth > 1.0F) {
        m_width = width - 2;
    }
}

void CGLFont::SetFrame(int width, COLORREF colour, float frameLineWidth) {
    // Red is the lowest byte: 0x000080FF becomes (255, 128, 0).
    SetSecondColour(static_cast<unsigned char>(colour & 0xFF),
                    static_cast<unsigned char>((colour >> 8) & 0xFF),
                    static_cast<unsigned char>((colour >> 16) & 0xFF));
    SetWidth(width, frameLineWidth);
}

COLORREF CGLFont::GetFrameColour() const {
    const auto& c = SecondColour();
    return RGB(c[0], c[1], c[2]);
}

std::unique_ptr<CGLObject> CGLFont::Clone() const {
    auto copy = std::make_unique<CGLFont>(m_text, m_position, m_height, m_alignment, m_faceName,
                                          m_value1, m_value2);
    copy->SetColour(Colour()[0], Colour()[1], Colour()[2]);
    copy->SetPickName(GetPickName());
    return copy;
}

void CGLFont::Display(const int* mode) {
    if (mode != nullptr) {
        Draw();
    }
}

void CGLFont::Highlight(const int* value) {
    if (value == nullptr) {
        return;
    }
    // Changes the stored colour, so a second call brings the first one back.
    InvertColour();
    Draw();
}

int CGLFont::AlignmentOffset() const {
    if (m_width <= 0 || (m_alignment != 1 && m_alignment != 2)) {
        return 0;
    }
    // With width 100 and a text of 60 pixels, centring gives 20 and right alignment 40.
    const int length = gl::Api().BitmapLength(m_glutFont, m_text);
    // Integer division truncates towards zero, as the centring always has.
    int offset = m_alignment == 1 ? (m_width - length) / 2 : m_width - length;
    if (offset < 0) {
        // Applies to a text wider than its width: 110 pixels in 100 give −10, then −3 when
        // right-aligned, and −5, then 2 when centred.
        offset += 7;
    }
    return offset;
}

void CGLFont::Draw() {
    IGLApi& api = gl::Api();
    // Must precede RasterPos2i, because OpenGL fixes the colour of a bitmap at the moment the
    // raster position is set.
    ApplyColour();
    const int offset = AlignmentOffset();
    api.RasterPos2i(static_cast<int>(std::trunc(m_position.x + offset)),
                    static_cast<int>(std::trunc(m_position.y)));
    // Every character the font has is drawn (UTF-8; accented letters included).
    api.BitmapString(m_glutFont, m_text);
    if (m_frameLineWidth > 0.0F) {
        DrawFrame();
    }
}

void CGLFont::DrawFrame() const {
    IGLApi& api = gl::Api();
    // Saves the polygon mode and line width changed below, so that later drawing is not outlined
    // too.
    api.PushAttrib(gl::kEnableBit | gl::kPolygonBit | gl::kLineBit);
    api.PolygonMode(gl::kFrontAndBack, gl::kLine);
    api.LineWidth(m_frameLineWidth);
    const auto& frame = SecondColour();
    api.Color3ub(frame[0], frame[1], frame[2]);
    const double left = static_cast<int>(m_position.x);
    // In line mode the polygon is drawn as its closed outline, leaving the text inside visible.
    api.Begin(gl::kPolygon);
    api.Vertex2d(left, m_frameBottom);
    api.Vertex2d(m_frameRight, m_frameBottom);
    api.Vertex2d(m_frameRight, m_frameTop);
    api.Vertex2d(left, m_frameTop);
    api.End();
    api.PopAttrib();
}
