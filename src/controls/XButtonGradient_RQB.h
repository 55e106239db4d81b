#pragma once
// The gradient button: the face is a vertical three-band gradient (top 40 %, middle 20 %,
// bottom 40 %) with thin edge lines and rounded corners, in colour sets made from the normal,
// pressed and current face colours by changing their luminance. Hovering reverses the gradient.

#include "controls/XButton_RQB.h"

class XButtonGradient_RQB : public XButton_RQB {
    Q_OBJECT

public:
    // Gradient colours from top to bottom, then the five edge colours.
    struct SColourSet {
        COLORREF gradient[4] = {0, 0, 0, 0};
        COLORREF frame = 0;
        COLORREF left = 0;
        COLORREF right = 0;
        COLORREF top = 0;
        COLORREF bottom = 0;
    };

    explicit XButtonGradient_RQB(QWidget* parent = nullptr);

    void SetFaceColors(COLORREF normal, COLORREF pressedBase, int highlight) override;
    void SetPressedColor(COLORREF colour) override;
    void SetNormalColor(COLORREF colour) override;
    void ApplyDisabledState() override;
    void ApplyNormalState() override;
    void ApplyPressedState() override;
    void SetHovered(int hovered) override;

    // Vertex i takes colour i, each 8-bit channel times 255 as its 16-bit channel, alpha 0.
    virtual void SetGradientColors(const COLORREF colours[4]);
    virtual void ReverseGradient();
    virtual void SwapEdgeColors();
    virtual void ComputeNormalSet();
    virtual void ComputePressedSet();
    virtual void ComputeCurrentSet();
    virtual void SetCurrentGradientColors(const COLORREF colours[4]);
    virtual void ApplyPreset();

    void DrawItem(const DRAWITEMSTRUCT* item) override;

    const SColourSet& NormalSet() const { return m_normalSet; }
    const SColourSet& PressedSet() const { return m_pressedSet; }
    const SColourSet& CurrentSet() const { return m_currentSet; }
    const TRIVERTEX* Vertices() const { return m_vertices; }

private:
    void LoadSet(const SColourSet& set);

    TRIVERTEX m_vertices[4];
    SColourSet m_normalSet;
    SColourSet m_pressedSet;
    SColourSet m_currentSet;
    COLORREF m_currentGradient[4] = {0, 0, 0, 0};
    // The current edge colours: frame, left, right, top, bottom.
    COLORREF m_edgeFrame = 0;
    COLORREF m_edgeLeft = 0;
    COLORREF m_edgeRight = 0;
    COLORREF m_edgeTop = 0;
    COLORREF m_edgeBottom = 0;
};
