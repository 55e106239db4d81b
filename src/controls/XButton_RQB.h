#pragma once
// The owner-drawn push button of the base library: a rounded, bevelled 3D face (or a flat face
// with a plain edge) in normal, pressed and disabled colours, an optional icon, a hover look and a
// focus rectangle. Hover tracking gives the button the keyboard focus when the mouse moves over
// it. It draws through the drawing layer once MakeOwnerDrawn was called; before that it is a
// plain push button. As a bitmap push button it shows a bitmap and keeps a pushed state
// (BM_SETSTATE) that stays until it is released again, also while disabled, and it may carry a
// tooltip of its own. Colours are COLORREF 0x00BBGGRR.

#include "platform/gdi/CDC.h"
#include "platform/gdi/ResourceImages.h"
#include "platform/gdi/WindowMessages.h"

#include <QPushButton>

#include <memory>
#include <string>
#include <string_view>

class XButton_RQB : public QPushButton {
    Q_OBJECT

public:
    explicit XButton_RQB(QWidget* parent = nullptr);
    ~XButton_RQB() override;

    virtual void Show(bool show);
    virtual void MakeOwnerDrawn();
    virtual void SetBackgroundColor(COLORREF colour);
    virtual void EnablePressedHighlight();
    // Pressed face = pressedBase lightened by 20 when highlight, else pressedBase.
    virtual void SetFaceColors(COLORREF normal, COLORREF pressedBase, int highlight);
    virtual void SetTextColor(COLORREF colour);
    virtual void SetTextColors(COLORREF normal, COLORREF pressed);
    // At most 31 characters of the face name are used.
    virtual void SetTextFont(std::string_view faceName, int bold);
    virtual void SetBold(int bold);
    // Pressed face = pressed base = colour; the pressed highlight goes off.
    virtual void SetPressedColor(COLORREF colour);
    virtual void SetNormalColor(COLORREF colour);
    virtual void ApplyDisabledState();
    virtual void ApplyNormalState();
    virtual void ApplyPressedState();
    virtual void SetHovered(int hovered);
    virtual void SetFaceColor(COLORREF colour);
    virtual void SetIconResource(UINT resourceId);
    virtual void SetIconHandle(const HICON& icon);
    virtual void SetIcon(int enabled, const HICON& icon, int size, int centred);
    virtual void SetFillInterior(int fill);
    virtual void SetHideOnFocusLoss(int hide);
    virtual void SetRound3D(int round);
    virtual void SetHoverTracking(int tracking);
    virtual int GetHoverTracking() const { return m_hoverTracking; }
    virtual void SetIconEnabled(int enabled);
    virtual void SetCornerWidth(int width);
    virtual void SetCornerHeight(int height);
    virtual void SetBorderWidth(int width);
    virtual void SetBevelWidth(int width);
    // Drawn pressed while *variable and value differ in truth (the variable stays the
    // owner's and must outlive the button or be unlinked).
    virtual void SetLinkedState(int enabled, int* variable, int value);
    virtual COLORREF GetNormalColor() const { return m_normalFace; }
    virtual COLORREF GetPressedColor() const { return m_pressedFace; }
    virtual COLORREF GetNormalTextColor() const { return m_normalText; }
    virtual COLORREF GetPressedTextColor() const { return m_pressedText; }
    virtual int GetBold() const { return m_bold; }
    virtual int GetIconEnabled() const { return m_iconEnabled; }
    virtual int GetCornerWidth() const { return m_cornerWidth; }
    virtual int GetCornerHeight() const { return m_cornerHeight; }
    virtual int GetBorderWidth() const { return m_borderWidth; }
    virtual int GetBevelWidth() const { return m_bevelWidth; }
    virtual int IsPressed() const { return m_pressedLook; }
    virtual int IsHovered() const { return m_hovered; }
    virtual void ResetFaceColor();
    virtual bool IsPointInside(CPoint screenPoint) const;
    // Unless the selected font is a Shift-JIS one, selects a copy with the button's face name
    // and weight (700 bold, 400 otherwise).
    virtual void ApplyFont(CDC* dc);
    virtual void FillRoundRect(CDC* dc, const CRect& rect, COLORREF colour);
    virtual void PaintRound3D(CDC* dc, const CRect& rect, COLORREF face, int raised, int enabled,
                              int cornerWidth, int cornerHeight, int bevelWidth, int borderWidth);

    // --- Bitmap push button -------------------------------------------------------------------
    // BM_SETSTATE: pushed shows the pressed face until the state is released, whatever the
    // mouse does and also while the button is disabled.
    void SetState(bool pushed);
    // BM_GETSTATE: BST_PUSHED while pushed, else 0.
    [[nodiscard]] LRESULT GetState() const { return m_pushedState ? BST_PUSHED : 0; }
    // BM_SETIMAGE: the bitmap is shared, centred on the face (a null bitmap removes it).
    void SetBitmap(const CBitmap* bitmap);
    [[nodiscard]] bool HasBitmap() const {
        return m_bitmap != nullptr && !m_bitmap->image.isNull();
    }
    // The button's own tooltip, shown by Qt over the button; empty for none.
    void SetToolTipText(std::string_view text);
    [[nodiscard]] std::string GetToolTipText() const;

    // The owner drawing of one paint; paintEvent calls it with a paint context.
    virtual void DrawItem(const DRAWITEMSTRUCT* item);

    bool IsOwnerDrawn() const { return m_ownerDrawn; }
    COLORREF GetBackgroundColor() const { return m_backgroundColour; }
    COLORREF GetCurrentFaceColor() const { return m_currentFace; }
    COLORREF GetCurrentTextColor() const { return m_currentText; }

protected:
    enum class DrawState { Normal, Pressed, Disabled };

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

    // The state a drawing shows (disabled, else pressed by selection or linked state); applies
    // it, lightening the pressed face first when the pressed highlight is on.
    DrawState ApplyDrawState(const DRAWITEMSTRUCT* item);
    // The item rectangle less the text insets of the state.
    CRect TextRect(const CRect& item, DrawState state) const;
    // Steps shared by both drawings: font, icon or bitmap, centred word-wrapped text, focus
    // rectangle.
    void DrawContent(CDC* dc, CRect textRect, bool enabled, bool transparent);
    void Redraw();

    COLORREF m_normalText;
    COLORREF m_pressedText;
    COLORREF m_currentText;
    COLORREF m_backgroundColour;
    COLORREF m_currentFace;
    COLORREF m_normalFace;
    COLORREF m_pressedFace;
    COLORREF m_pressedBase;
    int m_pressedHighlight = 1;
    UINT m_edgeStyle = EDGE_RAISED;
    std::string m_faceName;
    int m_bold = 0;
    int m_fontDirty = 1;
    std::string m_windowText;
    int m_hoverTracking = 1;
    int m_iconEnabled = 0;
    HICON m_icon;
    int m_iconSize = 32;
    int m_iconCentred = 0;
    int m_focused = 0;
    int m_fillInterior = 0;
    int m_hideOnFocusLoss = 0;
    int m_round3D = 1;
    int m_linkedEnabled = 0;
    int* m_linkedVariable = nullptr;
    int m_linkedValue = 0;
    int m_pressedLook = 0;
    int m_hovered = 0;
    int m_cornerWidth = 5;
    int m_cornerHeight = 5;
    int m_bevelWidth = 2;
    int m_borderWidth = 1;

private:
    // The plain button's painting, sunken while pushed.
    void PaintPlain(QPaintEvent* event);

    bool m_ownerDrawn = false;
    CFont m_drawFont; // the copy ApplyFont selects
    bool m_pushedState = false;
    std::shared_ptr<SBitmapData> m_bitmap;
};
