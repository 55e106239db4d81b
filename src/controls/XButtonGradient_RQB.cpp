// The three-band gradient face, its colour sets and hover reversal.

#include "controls/XButtonGradient_RQB.h"

#include "controls/AdjustLuminance.h"

#include <utility>

namespace {

XButtonGradient_RQB::SColourSet MakeSet(COLORREF base, const int gradient[4], int frame, int sides,
                                        int bottom) {
    XButtonGradient_RQB::SColourSet set;
    for (int i = 0; i < 4; ++i) {
        set.gradient[i] = AdjustLuminance(base, gradient[i]);
    }
    set.frame = AdjustLuminance(base, frame);
    set.left = set.right = set.top = AdjustLuminance(base, sides);
    set.bottom = AdjustLuminance(base, bottom);
    return set;
}

} // namespace

XButtonGradient_RQB::XButtonGradient_RQB(QWidget* parent) : XButton_RQB(parent) {
    m_cornerWidth = 3;
    m_cornerHeight = 3;
    m_normalFace = 0xCFCFCF;
    m_pressedBase = 0xE6E6E6;
    m_pressedFace = 0xE6E6E6;
    m_pressedHighlight = 0;
    ComputeNormalSet();
    ComputePressedSet();
    ApplyNormalState();
}

void XButtonGradient_RQB::SetFaceColors(COLORREF normal, COLORREF pressedBase, int highlight) {
    XButton_RQB::SetFaceColors(normal, pressedBase, highlight);
    ComputeNormalSet();
    ComputePressedSet();
}

void XButtonGradient_RQB::SetPressedColor(COLORREF colour) {
    XButton_RQB::SetPressedColor(colour);
    ComputePressedSet();
}

void XButtonGradient_RQB::SetNormalColor(COLORREF colour) {
    XButton_RQB::SetNormalColor(colour);
    ComputeNormalSet();
}

void XButtonGradient_RQB::LoadSet(const SColourSet& set) {
    SetCurrentGradientColors(set.gradient);
    SetGradientColors(set.gradient);
    m_edgeFrame = set.frame;
    m_edgeLeft = set.left;
    m_edgeRight = set.right;
    m_edgeTop = set.top;
    m_edgeBottom = set.bottom;
}

void XButtonGradient_RQB::ApplyDisabledState() {
    XButton_RQB::ApplyDisabledState();
    ComputeCurrentSet();
    LoadSet(m_currentSet);
}

void XButtonGradient_RQB::ApplyNormalState() {
    XButton_RQB::ApplyNormalState();
    LoadSet(m_normalSet);
}

void XButtonGradient_RQB::ApplyPressedState() {
    XButton_RQB::ApplyPressedState();
    LoadSet(m_pressedSet);
}

void XButtonGradient_RQB::SetHovered(int hovered) {
    const bool changed = hovered != m_hovered;
    XButton_RQB::SetHovered(hovered);
    if (changed) {
        update();
    }
}

void XButtonGradient_RQB::SetGradientColors(const COLORREF colours[4]) {
    for (int i = 0; i < 4; ++i) {
        m_vertices[i].Red = static_cast<std::uint16_t>(GetRValue(colours[i]) * 255);
        m_vertices[i].Green = static_cast<std::uint16_t>(GetGValue(colours[i]) * 255);
        m_vertices[i].Blue = static_cast<std::uint16_t>(GetBValue(colours[i]) * 255);
        m_vertices[i].Alpha = 0;
    }
}

void XButtonGradient_RQB::ReverseGradient() {
    std::swap(m_vertices[0], m_vertices[3]);
    std::swap(m_vertices[1], m_vertices[2]);
}

void XButtonGradient_RQB::SwapEdgeColors() {
    std::swap(m_edgeLeft, m_edgeRight);
    m_edgeTop = m_edgeBottom;
}

void XButtonGradient_RQB::ComputeNormalSet() {
    static const int gradient[4] = {60, 10, -10, -60};
    m_normalSet = MakeSet(m_normalFace, gradient, -40, 60, -60);
}

void XButtonGradient_RQB::ComputePressedSet() {
    static const int gradient[4] = {-40, 10, 30, 80};
    m_pressedSet = MakeSet(m_pressedFace, gradient, -80, -40, 80);
}

void XButtonGradient_RQB::ComputeCurrentSet() {
    static const int gradient[4] = {40, 10, -10, -40};
    m_currentSet = MakeSet(m_currentFace, gradient, -40, 40, -40);
}

void XButtonGradient_RQB::SetCurrentGradientColors(const COLORREF colours[4]) {
    for (int i = 0; i < 4; ++i) {
        m_currentGradient[i] = colours[i];
    }
}

void XButtonGradient_RQB::ApplyPreset() {}

void XButtonGradient_RQB::DrawItem(const DRAWITEMSTRUCT* item) {
    if (item == nullptr || item->hDC == nullptr) {
        return;
    }
    CDC* dc = item->hDC;
    const CRect rect = item->rcItem;
    const DrawState state = ApplyDrawState(item);
    if (m_hovered) {
        ReverseGradient();
        SwapEdgeColors();
    }
    CFont* oldFont = dc->GetCurrentFont();

    // Three bands: 0 to 1 over the top 40 %, 1 to 2 over 20 %, 2 to 3 over the bottom 40 %.
    const int w = rect.Width();
    const int h = rect.Height();
    m_vertices[0].x = rect.left + 1;
    m_vertices[0].y = rect.top + 1;
    m_vertices[1].x = rect.left + w;
    m_vertices[1].y = rect.top + 2 * h / 5;
    m_vertices[2].x = rect.left + 1;
    m_vertices[2].y = rect.top + 3 * h / 5;
    m_vertices[3].x = rect.left + w - 1;
    m_vertices[3].y = rect.top + h - 1;
    const GRADIENT_RECT mesh[3] = {{0, 1}, {1, 2}, {2, 3}};
    dc->GradientFill(m_vertices, 4, mesh, 3, GRADIENT_FILL_RECT_V);

    auto edgeLine = [dc](COLORREF colour, int x0, int y0, int x1, int y1) {
        CPen pen(PS_SOLID, 1, colour);
        CPen* old = dc->SelectObject(&pen);
        dc->MoveTo(x0, y0);
        dc->LineTo(x1, y1);
        dc->SelectObject(old);
    };
    edgeLine(m_edgeTop, rect.left + 2, rect.top + 1, rect.right - 2, rect.top + 1);
    edgeLine(m_edgeLeft, rect.left + 1, rect.top + 2, rect.left + 1, rect.bottom - 2);
    edgeLine(m_edgeRight, rect.right - 2, rect.top + 2, rect.right - 2, rect.bottom - 2);
    edgeLine(m_edgeBottom, rect.left + 2, rect.bottom - 2, rect.right - 2, rect.bottom - 2);

    // Outside the rounded shape the background shows; the shape gets a one-pixel frame.
    CRgn whole;
    whole.CreateRectRgn(rect.left, rect.top, rect.right, rect.bottom);
    CRgn round;
    round.CreateRoundRectRgn(rect.left, rect.top, rect.right + 1, rect.bottom + 1,
                             2 * m_cornerWidth, 2 * m_cornerHeight);
    CRgn outside;
    outside.CreateRectRgn(0, 0, 0, 0);
    outside.CombineRgn(&whole, &round, RGN_DIFF);
    CBrush background(m_backgroundColour);
    dc->FillRgn(&outside, &background);
    CBrush frame(m_edgeFrame);
    dc->FrameRgn(&round, &frame, 1, 1);

    DrawContent(dc, TextRect(rect, state), state != DrawState::Disabled, true);
    dc->SelectObject(oldFont);
}
