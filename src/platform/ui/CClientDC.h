#pragma once
// A device context of a window outside its paint event (the framework's GetDC): it draws into
// the window's surface, and what it drew is shown at the next paint without the window painting
// itself again. It starts with the window's font.

#include "platform/gdi/CDC.h"

#include <QPointer>
#include <QWidget>

class CClientDC : public CDC {
public:
    explicit CClientDC(QWidget* window);
    ~CClientDC() override;

    // Called when the window is destroyed first: the context then draws nothing.
    void DetachFromWindow();

private:
    QPointer<QWidget> m_window;
};

// The framework's calls: GetDC gives a context owned by the layer until ReleaseDC (null without
// a window); ReleaseDC gives 1 when it released one.
CDC* GetDC(QWidget* window);
int ReleaseDC(QWidget* window, CDC* dc);
// Marks part of a window (all of it for a null rectangle) to be painted again by the window;
// erase: the paint context clears it to the window's background first.
void InvalidateRect(QWidget* window, const CRect* rect, bool erase = true);
void Invalidate(QWidget* window, bool erase = true);
// Paints the invalidated part of the window now.
void UpdateWindow(QWidget* window);
