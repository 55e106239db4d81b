#pragma once
// The framework's static control as a widget: a text (or nothing, for picture and placeholder
// styles) drawn by its static style, an optional frame outside its client area (border line,
// static edge, client edge), and a click notification to its parent when SS_NOTIFY is set.
// Subclasses paint the client area themselves through the drawing layer.

#include "platform/gdi/CDC.h"
#include "platform/gdi/WindowMessages.h"
#include "platform/ui/WindowStyles.h"

#include <QWidget>

#include <string>
#include <string_view>

inline constexpr UINT STN_CLICKED = 0;

class CStatic : public QWidget {
    Q_OBJECT
public:
    explicit CStatic(QWidget* parent = nullptr);
    ~CStatic() override;

    // The framework's creation: text, style (SS_ and WS_ bits; SS_SUNKEN gives a static edge),
    // rectangle in the parent's client coordinates, parent and control id. False without a
    // parent.
    bool Create(std::string_view text, UINT style, const CRect& rect, QWidget* parent, UINT id);

    UINT GetStyle() const { return m_style; }
    UINT GetExStyle() const { return m_exStyle; }
    // frameChanged: the frame is worked out again and the window redrawn.
    void ModifyStyle(UINT remove, UINT add, bool frameChanged = false);
    void ModifyStyleEx(UINT remove, UINT add, bool frameChanged = false);

    // UTF-8.
    void SetWindowText(std::string_view text);
    std::string GetWindowText() const { return m_text; }

    // The client area: the window without its frame, at (0, 0).
    CRect GetClientRect() const;
    // Where the client area starts inside the window.
    CPoint ClientOrigin() const;
    // Width of the frame on each side (0, 1 or 2 pixels).
    int FrameWidth() const;

    // Takes the place of the static control with that id among parent's children: its id, text,
    // styles, geometry, font, visibility and place in the z-order; the old control is deleted.
    // False when there is no such child.
    bool TakeOverControl(QWidget* parent, int id);

protected:
    // Paints the client area; dc is in client coordinates, clipped to it. The plain static draws
    // its text by style in the window-text colour on the face colour.
    virtual void OnPaint(CDC& dc);
    // Before painting (the framework's erase request); true when the background was taken care
    // of. The plain static fills the client area with the face colour.
    virtual bool OnEraseBkgnd(CDC& dc);
    // A left click in the client area, delivered only with SS_NOTIFY: STN_CLICKED to the parent.
    virtual void OnLButtonDown(CPoint point);
    // After a change of the styles.
    virtual void OnStyleChanged() {}

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void DrawFrame(CDC& dc);

    std::string m_text;
    UINT m_style = WS_CHILD | WS_VISIBLE;
    UINT m_exStyle = 0;
};
