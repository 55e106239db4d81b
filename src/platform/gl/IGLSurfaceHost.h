#pragma once
// What a GL view needs of the window it draws in: its context made current (with its GL call
// layer current through gl::CScopedCurrentApi) and released, its size, frames now and later, and
// the width of a text in the window's font. The 3D window implements it over a QOpenGLWidget;
// tests and benchmarks use the offscreen host.

#include <functional>
#include <string_view>

class IGLApi;

class IGLSurfaceHost {
public:
    virtual ~IGLSurfaceHost() = default;

    // Makes the context and the host's API current on this thread; false (nothing current) when
    // the host has no context. Pairs with DoneCurrent; pairs may not overlap.
    [[nodiscard]] virtual bool MakeCurrent() = 0;
    virtual void DoneCurrent() = 0;
    // The GL call layer that draws into this host's context.
    [[nodiscard]] virtual IGLApi& Api() = 0;

    // Client size in device pixels, and device pixels per logical pixel.
    [[nodiscard]] virtual int ClientWidth() const = 0;
    [[nodiscard]] virtual int ClientHeight() const = 0;
    [[nodiscard]] virtual double DevicePixelRatio() const = 0;

    // The frame the view draws; runs with the context and the API current.
    virtual void SetFrameCallback(std::function<void()> frame) = 0;
    // Renders a frame now (the callback runs before this returns).
    virtual void RenderNow() = 0;
    // Asks for one more frame later; requests before that frame runs make one frame.
    virtual void RequestFrame() = 0;

    // Width in device pixels of a UTF-8 text in the window's font.
    [[nodiscard]] virtual int TextWidth(std::string_view utf8) const = 0;
};

namespace gl {

// Makes a host current for its lifetime; IsCurrent tells whether it could.
class CScopedHostCurrent {
public:
    explicit CScopedHostCurrent(IGLSurfaceHost& host)
        : m_host(host), m_current(host.MakeCurrent()) {}
    ~CScopedHostCurrent() {
        if (m_current) {
            m_host.DoneCurrent();
        }
    }
    CScopedHostCurrent(const CScopedHostCurrent&) = delete;
    CScopedHostCurrent& operator=(const CScopedHostCurrent&) = delete;
    [[nodiscard]] bool IsCurrent() const { return m_current; }

private:
    IGLSurfaceHost& m_host;
    bool m_current;
};

} // namespace gl
