/*
 * Draws an overlay button through one font object that holds its text, frame width, colour and
 * line width, and counts live overlay elements in a plain static that the base class raises on
 * construction and lowers on destruction.
 */
#include "view3d/GLGUIButton.h"

namespace {

int s_liveElements = 0;

CPoint3D TextAnchor(const SGLRect& rect) {
    return {static_cast<double>(rect.x1 + 5), static_cast<double>(rect.y1 + 5), 0.0};
}

} // namespace

IGLGUIElement::IGLGUIElement() {
    ++s_liveElements;
}

IGLGUIElement::~IGLGUIElement() {
    --s_liveElements;
}

int IGLGUIElement::GetLiveCount() {
    return s_liveElements;
}

GLGUIButton::GLGUIButton(const SGLRect& rect, COLORREF colour, std::string text, int alignment,
                         int height)
    : m_text(std::make_unique<CGLFont>(std::move(text), TextAnchor(rect), height, alignment,
                                       "MS Sans Serif", 0, 0)) {
    m_rect = rect;
    m_text->SetFrame(rect.x2 - rect.x1, colour, kFrameWidth);
}

void GLGUIButton::SetRect(const SGLRect& rect) {
    m_rect = rect;
    m_text->SetPosition(TextAnchor(rect));
    // A text that has a width keeps it. The frame line width is passed back as it stands, so a
    // selected button stays thick.
    if (m_text->GetWidth() < 1) {
        m_text->SetWidth(rect.x2 - rect.x1, m_text->GetFrameLineWidth());
    }
}

void GLGUIButton::Draw() {
    const int mode = static_cast<int>(GLDisplayMode::Outline);
    m_text->Display(&mode);
}

void GLGUIButton::SetFrameColour(COLORREF colour) {
    // This also puts the line width back to 2.3, whether or not the button is selected.
    m_text->SetFrame(m_rect.x2 - m_rect.x1, colour, kFrameWidth);
}

void GLGUIButton::SetSelected(bool selected) {
    // Only the line width: SetWidth would narrow a right-aligned text once more.
    m_text->SetFrameLineWidth(selected ? kSelectedFrameWidth : kFrameWidth);
}
