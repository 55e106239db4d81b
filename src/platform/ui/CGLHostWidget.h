#pragma once
// The window a GL view draws in: a QOpenGLWidget of a desktop-GL compatibility context (depth
// 24, double buffer) that is the view's surface host. Its owner says what runs when the context
// is created (Qt makes a new one when the widget moves to another top-level window), resized
// and painted; frames now are synchronous repaints, frames later coalesced updates. Sizes in
// device pixels. Mouse and wheel pass through to the owner widget underneath, keys go to the
// owner, which keeps the focus.

#include "platform/gl/IGLSurfaceHost.h"

#include <QOpenGLWidget>

#include <functional>
#include <memory>

class CGLApiNative;
namespace gl {
class CScopedCurrentApi;
}

class CGLHostWidget final : public QOpenGLWidget, public IGLSurfaceHost {
    Q_OBJECT
public:
    explicit CGLHostWidget(QWidget* parent);
    ~CGLHostWidget() override;

    // Runs in every initializeGL, with the context and the API current.
    void SetInitializeCallback(std::function<void()> initialize) {
        m_initialize = std::move(initialize);
    }
    // Runs in resizeGL with the size in device pixels.
    void SetResizeCallback(std::function<void(int, int)> resize) { m_resize = std::move(resize); }
    [[nodiscard]] int InitializeCount() const { return m_initializeCount; }

    // IGLSurfaceHost. Inside Qt's own GL calls (initialize, resize, paint) the context is
    // current already: MakeCurrent and DoneCurrent then only count.
    [[nodiscard]] bool MakeCurrent() override;
    void DoneCurrent() override;
    [[nodiscard]] IGLApi& Api() override;
    [[nodiscard]] int ClientWidth() const override;
    [[nodiscard]] int ClientHeight() const override;
    [[nodiscard]] double DevicePixelRatio() const override { return devicePixelRatioF(); }
    void SetFrameCallback(std::function<void()> frame) override { m_frame = std::move(frame); }
    void RenderNow() override;
    void RequestFrame() override { update(); }
    [[nodiscard]] int TextWidth(std::string_view utf8) const override;

protected:
    void initializeGL() override;
    void resizeGL(int width, int height) override;
    void paintGL() override;

private:
    // Qt's current context and our API for one of Qt's GL calls.
    class CQtCall;

    std::unique_ptr<CGLApiNative> m_api;
    std::unique_ptr<gl::CScopedCurrentApi> m_current;
    std::function<void()> m_initialize;
    std::function<void(int, int)> m_resize;
    std::function<void()> m_frame;
    int m_depth = 0;
    bool m_insideQt = false;
    int m_initializeCount = 0;
};
