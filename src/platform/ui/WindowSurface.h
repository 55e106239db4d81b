#pragma once
// The pixels of a window that the drawing layer draws: paint contexts draw into them and show
// them, and contexts taken outside painting (GetDC) draw into them too, so the next paint shows
// their drawing without running the window's own painting again. Internal to the window
// contexts; the program uses CPaintDC, CClientDC and InvalidateRect.

#include <QImage>
#include <QObject>
#include <QRegion>

#include <vector>

class CClientDC;
class QWidget;

namespace platform {

class CWindowSurface : public QObject {
public:
    // The window's surface (made on the first call when create is set).
    static CWindowSurface* Of(QWidget* window, bool create);
    ~CWindowSurface() override;

    // Pixels of the window's size (grown or shrunk to it, keeping what fits).
    QImage& Image();
    QWidget* Window() const;
    // Copies the surface's pixels of the region to the window; only inside its paint event.
    void Present(const QRegion& region);
    // Starts the surface from what the window shows, when nothing has painted it yet.
    void EnsureContent();

    bool painted = false;            // a paint context has drawn the whole surface at least once
    QRegion presentOnly;             // drawn outside painting and not yet shown
    QRegion noErase;                 // invalidated without erasing
    QRegion invalid;                 // invalidated by the program and not yet painted
    std::vector<CClientDC*> clients; // contexts drawing here outside painting

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit CWindowSurface(QWidget* window);

    QImage m_image;
};

} // namespace platform
