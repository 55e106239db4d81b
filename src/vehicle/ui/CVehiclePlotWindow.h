#pragma once
// The child window under the engine, G-G and carburation views: a drawing cached in a bitmap of
// the client size (until a resize or new data) with a live overlay drawn over a copy of it at
// every paint, the mouse cursor shape the view sets, and the left-button drag that moves the
// document's cursor. The concrete window draws the cache, the overlay and answers the right
// button.
//
// Thread: the user-interface thread.

#include "platform/ColorRef.h"
#include "platform/Rect.h"

#include <QCursor>
#include <QImage>
#include <QWidget>

#include <optional>

class CDC;
class IAnalysisViewDocument;

class CVehiclePlotWindow : public QWidget {
    Q_OBJECT
public:
    explicit CVehiclePlotWindow(QWidget* parent = nullptr);
    ~CVehiclePlotWindow() override;

    // The document the drags and the overlay read (not owned; none: no drag, no overlay).
    void SetDocument(IAnalysisViewDocument* document) { m_document = document; }
    [[nodiscard]] IAnalysisViewDocument* GetDocument() const { return m_document; }
    // The view's mouse cursor shape; none: the default.
    void SetCursorShape(std::optional<QCursor> shape);
    [[nodiscard]] bool HasCursorShape() const { return m_cursorShape.has_value(); }

    // Drops the cached drawing and invalidates the whole window.
    void DiscardCache();
    // The client drawn as a paint draws it (the cache built when missing, then the overlay) into
    // an image of the client size.
    void RenderInto(QImage& image);
    // The copy of the cache alone, without the overlay, into an image of the client size.
    void BlitInto(QImage& image);

    // --- What tests and benchmarks read ----------------------------------------------------------
    [[nodiscard]] const QImage& GetCache() const { return m_cache; }
    [[nodiscard]] bool HasCache() const { return !m_cache.isNull(); }
    // How often the cache was drawn.
    [[nodiscard]] int GetCacheBuildCount() const { return m_cacheBuilds; }

protected:
    // The static drawing of the client into the cache (pixels, y down); the cache is filled with
    // the screen background first.
    virtual void DrawCache(CDC& dc, const CRect& client) = 0;
    [[nodiscard]] virtual COLORREF ScreenBackground() const = 0;
    // The overlay over the copy of the cache; never cached.
    virtual void DrawOverlay(CDC& dc, const CRect& client) = 0;
    // Right button down inside the client rectangle.
    virtual void OnRButtonDown(CPoint point) = 0;
    // Left button down: the mouse is captured (Qt holds it while the button is down).
    virtual void OnLButtonDown(CPoint point);
    // Left button up: the capture released and the document's cursor drag ended at the point.
    void OnLButtonUp(CPoint point);
    // Mouse moved with the left button held: the document's cursor drag moved to the point.
    void OnMouseMove(CPoint point);

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void BuildCache();

    IAnalysisViewDocument* m_document = nullptr;
    std::optional<QCursor> m_cursorShape;
    QImage m_cache;
    int m_cacheBuilds = 0;
};
