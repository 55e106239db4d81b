#pragma once
// An offscreen GL target of a given size, with an RGBA 8-bit colour buffer and a 24-bit depth
// buffer in a framebuffer object of a desktop-GL compatibility context: the target of every GL
// test and benchmark, needing no display. First through EGL on Mesa's surfaceless platform,
// else through Qt's offscreen surface (which needs a display). The environment variable
// ANALYSIS_GL_OFFSCREEN picks the way: "egl", "qt", or "none" (no context: tests skip), unset
// tries both. Needs a QGuiApplication for the Qt way, the bitmap fonts and TextWidth.

#include "platform/gl/IGLSurfaceHost.h"

#include <memory>
#include <string>

class QImage;

class CGLOffscreenHost final : public IGLSurfaceHost {
public:
    CGLOffscreenHost(int width, int height);
    ~CGLOffscreenHost() override;
    CGLOffscreenHost(const CGLOffscreenHost&) = delete;
    CGLOffscreenHost& operator=(const CGLOffscreenHost&) = delete;

    // Whether a context and its framebuffer exist; when not, Reason says why.
    [[nodiscard]] bool IsAvailable() const;
    [[nodiscard]] const std::string& Reason() const;
    // "EGL surfaceless" or "Qt offscreen", and GL's version and renderer strings.
    [[nodiscard]] const std::string& Backend() const;
    [[nodiscard]] const std::string& Version() const;
    [[nodiscard]] const std::string& Renderer() const;

    // The colour buffer, top row first (a null image when not available).
    [[nodiscard]] QImage ReadImage();
    // Runs the frame asked for by RequestFrame, if any; answers how many frames ran (0 or 1).
    int ProcessPendingFrames();
    // Frames rendered so far (RenderNow and pending ones).
    [[nodiscard]] int FramesRendered() const;

    // IGLSurfaceHost. MakeCurrent nests: only the outermost pair makes and releases.
    [[nodiscard]] bool MakeCurrent() override;
    void DoneCurrent() override;
    [[nodiscard]] IGLApi& Api() override;
    [[nodiscard]] int ClientWidth() const override;
    [[nodiscard]] int ClientHeight() const override;
    [[nodiscard]] double DevicePixelRatio() const override { return 1.0; }
    void SetFrameCallback(std::function<void()> frame) override;
    void RenderNow() override;
    void RequestFrame() override;
    [[nodiscard]] int TextWidth(std::string_view utf8) const override;

private:
    struct SImpl;
    std::unique_ptr<SImpl> m_impl;
};
