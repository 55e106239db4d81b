// The framebuffer-object entry points are declared only with this, and Qt's GL header (which
// QOpenGLContext brings) includes the GL headers first.
#define GL_GLEXT_PROTOTYPES 1

#include "platform/gl/native/CGLOffscreenHost.h"

#include "platform/gl/GLCurrent.h"
#include "platform/gl/native/CGLApiNative.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSurface>
#include <QSurfaceFormat>

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdlib>
#include <cstring>
#include <optional>

namespace {

// Finds name as a whole word in a space-separated list; a null list holds nothing. Looking for
// EGL_KHR_image in "EGL_KHR_image_base EGL_KHR_image" rejects the first hit, which goes on with
// '_', and accepts the second, which ends the list.
bool HasExtension(const char* extensions, const char* name) {
    if (extensions == nullptr) {
        return false;
    }
    const std::size_t length = std::strlen(name);
    for (const char* p = std::strstr(extensions, name); p != nullptr;
         p = std::strstr(p + length, name)) {
        const bool starts = p == extensions || p[-1] == ' ';
        const bool ends = p[length] == '\0' || p[length] == ' ';
        if (starts && ends) {
            return true;
        }
    }
    return false;
}

// glGetString answers null on an error or without a current context, and a std::string must not be
// built from null.
std::string GLString(GLenum name) {
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text != nullptr ? text : "";
}

// A context made current without a surface on Mesa's surfaceless EGL platform.
class CEglContext {
public:
    ~CEglContext() {
        if (m_context != EGL_NO_CONTEXT) {
            // Destroying a context that is still current only marks it, and it lives on until it
            // is released; releasing it first lets it go at once.
            if (eglGetCurrentContext() == m_context) {
                DoneCurrent();
            }
            eglDestroyContext(m_display, m_context);
        }
        // The display is not terminated: every host of the process shares it, and terminating it
        // would take the other hosts' contexts with it.
    }

    // Empty on success, else the reason.
    std::string Create() {
        // Client extensions are asked for without a display, as none exists yet. An EGL that
        // cannot answer this returns null, which HasExtension takes as not found.
        const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
        if (!HasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
            return "EGL has no surfaceless platform (EGL_MESA_platform_surfaceless; install "
                   "libegl-mesa0)";
        }
        // Fetched after the extension check, because eglGetProcAddress may hand out an address
        // even for a function the implementation does not support.
        const auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
            eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (getPlatformDisplay == nullptr) {
            return "EGL has no eglGetPlatformDisplayEXT";
        }
        m_display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0;
        EGLint minor = 0;
        // Initialising a display that is already initialised succeeds and changes nothing, so a
        // second host in the process gets through here too.
        if (m_display == EGL_NO_DISPLAY || eglInitialize(m_display, &major, &minor) != EGL_TRUE) {
            return "the surfaceless EGL display could not be initialised (EGL error " +
                   std::to_string(eglGetError()) + ")";
        }
        const char* extensions = eglQueryString(m_display, EGL_EXTENSIONS);
        if (!HasExtension(extensions, "EGL_KHR_surfaceless_context")) {
            return "EGL cannot make a context current without a surface";
        }
        // The bound API decides what kind of context eglCreateContext makes, and EGL starts out
        // with OpenGL ES, so this has to come before the context is created.
        if (eglBindAPI(EGL_OPENGL_API) != EGL_TRUE) {
            return "EGL offers no desktop OpenGL";
        }
        EGLConfig config = EGL_NO_CONFIG_KHR;
        // With this extension the context is made without a configuration; otherwise the first one
        // that offers desktop OpenGL and pbuffers is taken.
        if (!HasExtension(extensions, "EGL_KHR_no_config_context")) {
            const EGLint wanted[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_SURFACE_TYPE,
                                     EGL_PBUFFER_BIT, EGL_NONE};
            EGLint count = 0;
            if (eglChooseConfig(m_display, wanted, &config, 1, &count) != EGL_TRUE || count < 1) {
                return "EGL has no configuration for desktop OpenGL";
            }
        }
        const EGLint attributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                     EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
        m_context = eglCreateContext(m_display, config, EGL_NO_CONTEXT, attributes);
        if (m_context == EGL_NO_CONTEXT) {
            return "EGL could not create a compatibility-profile context (EGL error " +
                   std::to_string(eglGetError()) + ")";
        }
        // On success the context stays current, because the caller goes straight on to query GL
        // and build the framebuffer.
        if (!MakeCurrent()) {
            return "the EGL context could not be made current";
        }
        return {};
    }

    bool MakeCurrent() {
        // Making a context current with no surface needs the EGL_KHR_surfaceless_context checked
        // in Create. There is no default framebuffer to draw into then, so a framebuffer object
        // must be bound.
        return eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, m_context) == EGL_TRUE;
    }
    void DoneCurrent() {
        eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }

private:
    EGLDisplay m_display = EGL_NO_DISPLAY;
    EGLContext m_context = EGL_NO_CONTEXT;
};

// A context of Qt's on an offscreen surface (a hidden window or a pbuffer: needs a display).
class CQtContext {
public:
    std::string Create() {
        if (QGuiApplication::instance() == nullptr) {
            return "Qt's GL context needs a QGuiApplication";
        }
        QSurfaceFormat format;
        format.setRenderableType(QSurfaceFormat::OpenGL);
        format.setProfile(QSurfaceFormat::CompatibilityProfile);
        format.setDepthBufferSize(24);
        format.setRedBufferSize(8);
        format.setGreenBufferSize(8);
        format.setBlueBufferSize(8);
        format.setAlphaBufferSize(8);
        m_context.setFormat(format);
        if (!m_context.create()) {
            return "Qt could not create an OpenGL context on platform \"" +
                   QGuiApplication::platformName().toStdString() + "\"";
        }
        // The surface takes the format the context really got, which may differ from the one asked
        // for, so that the two fit together.
        m_surface.setFormat(m_context.format());
        m_surface.create();
        if (!m_surface.isValid() || !MakeCurrent()) {
            return "Qt's offscreen surface could not be made current";
        }
        return {};
    }
    bool MakeCurrent() { return m_context.makeCurrent(&m_surface); }
    void DoneCurrent() { m_context.doneCurrent(); }

private:
    QOpenGLContext m_context;
    QOffscreenSurface m_surface;
};

// Whatever context is current on this thread (another host's, a window's), put back when the
// guard goes: building or destroying a host must not take the current context from its owner.
class CKeepCurrentContext {
public:
    // Two records are taken because a Qt context on a platform that does not use EGL, such as GLX,
    // is invisible to the EGL queries.
    CKeepCurrentContext()
        : m_eglDisplay(eglGetCurrentDisplay()), m_eglDraw(eglGetCurrentSurface(EGL_DRAW)),
          m_eglRead(eglGetCurrentSurface(EGL_READ)), m_eglContext(eglGetCurrentContext()),
          m_qtContext(QOpenGLContext::currentContext()),
          m_qtSurface(m_qtContext != nullptr ? m_qtContext->surface() : nullptr) {}
    // EGL's record goes first and Qt's is the fallback. When nothing was current before, nothing
    // is done here, so the guarded code has to release its own context itself.
    ~CKeepCurrentContext() {
        if (m_eglContext != EGL_NO_CONTEXT) {
            eglMakeCurrent(m_eglDisplay, m_eglDraw, m_eglRead, m_eglContext);
        } else if (m_qtContext != nullptr && m_qtSurface != nullptr) {
            m_qtContext->makeCurrent(m_qtSurface);
        }
    }
    CKeepCurrentContext(const CKeepCurrentContext&) = delete;
    CKeepCurrentContext& operator=(const CKeepCurrentContext&) = delete;

private:
    EGLDisplay m_eglDisplay;
    EGLSurface m_eglDraw;
    EGLSurface m_eglRead;
    EGLContext m_eglContext;
    // Must stay declared before m_qtSurface, whose initialiser reads it: members are initialised
    // in the order of declaration.
    QOpenGLContext* m_qtContext;
    QSurface* m_qtSurface;
};

} // namespace

// The host's whole state. An empty reason means the host is usable, and each setup step that fails
// fills it in. At most one of egl and qt holds a context, and the contexts are declared before the
// API objects, so they are destroyed after them.
struct CGLOffscreenHost::SImpl {
    int width = 0;
    int height = 0;
    std::string reason;
    std::string backend;
    std::string version;
    std::string renderer;
    std::optional<CEglContext> egl;
    std::optional<CQtContext> qt;
    GLuint framebuffer = 0;
    GLuint colourBuffer = 0;
    GLuint depthBuffer = 0;
    CGLApiNative api;
    // Filled while the host is current. It refers to api and so is declared after it, to be
    // destroyed first.
    std::optional<gl::CScopedCurrentApi> apiScope;
    int currentDepth = 0;
    std::function<void()> frame;
    // A flag rather than a count: several requests before the next ProcessPendingFrames fold into
    // one frame.
    bool framePending = false;
    int framesRendered = 0;

    [[nodiscard]] bool Available() const { return reason.empty(); }

    // Switches the bare context, without binding the framebuffer, setting the API scope or
    // counting the nesting; MakeCurrent adds those. With neither context it answers false.
    bool ContextCurrent() {
        if (egl) {
            return egl->MakeCurrent();
        }
        return qt && qt->MakeCurrent();
    }
    void ContextDone() {
        if (egl) {
            egl->DoneCurrent();
        } else if (qt) {
            qt->DoneCurrent();
        }
    }

    // Tries the ways in order and leaves the winning context current, with backend naming it. A
    // value other than "none", "egl" or the empty string goes straight to Qt. When EGL and Qt both
    // fail, the answer joins their reasons with "; ", EGL's first.
    std::string CreateContext() {
        const char* choice = std::getenv("ANALYSIS_GL_OFFSCREEN");
        const std::string way = choice != nullptr ? choice : "";
        if (way == "none") {
            return "offscreen GL is switched off (ANALYSIS_GL_OFFSCREEN=none)";
        }
        std::string eglReason;
        if (way.empty() || way == "egl") {
            egl.emplace();
            eglReason = egl->Create();
            if (eglReason.empty()) {
                backend = "EGL surfaceless";
                return {};
            }
            // The half-built EGL attempt is dropped before Qt is tried, so that ContextCurrent,
            // which looks at egl first, does not pick it.
            egl.reset();
            if (way == "egl") {
                return eglReason;
            }
        }
        qt.emplace();
        std::string qtReason = qt->Create();
        if (qtReason.empty()) {
            backend = "Qt offscreen";
            return {};
        }
        qt.reset();
        return eglReason.empty() ? qtReason : eglReason + "; " + qtReason;
    }

    // Empty on success, else the reason; the context is current.
    std::string CheckProfileAndMakeFramebuffer() {
        version = GLString(GL_VERSION);
        renderer = GLString(GL_RENDERER);
        GLint profile = 0;
        // A GL that does not know the query leaves profile at 0, which passes the core-profile
        // test below.
        glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
        glGetError(); // GL before 3.2 knows no profile mask: it is a legacy context anyway
        if ((profile & GL_CONTEXT_CORE_PROFILE_BIT) != 0) {
            return "the GL context is core-profile (" + version +
                   "); fixed-function GL needs a "
                   "compatibility profile";
        }
        // The names go straight into the members, so that DeleteFramebuffer can free them from the
        // destructor even when a later step here fails.
        glGenFramebuffers(1, &framebuffer);
        glGenRenderbuffers(1, &colourBuffer);
        glGenRenderbuffers(1, &depthBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, colourBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  colourBuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                  depthBuffer);
        const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
        if (status != GL_FRAMEBUFFER_COMPLETE) {
            return "the offscreen framebuffer is incomplete (status " + std::to_string(status) +
                   ")";
        }
        // GL sets its first viewport from the surface the context was first made current with, not
        // from this framebuffer, so the target's size is set by hand.
        glViewport(0, 0, width, height);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // The error flag was read and cleared after the profile query, so an error found here
        // comes from the framebuffer calls since then.
        const GLenum error = glGetError();
        if (error != GL_NO_ERROR) {
            return "GL error " + std::to_string(error) + " while setting up the framebuffer";
        }
        return {};
    }

    void DeleteFramebuffer() {
        // Declared first so that it is destroyed last: the caller's context comes back after
        // ContextDone has released this one, and on the early return as well.
        const CKeepCurrentContext keep;
        if (framebuffer == 0 || !ContextCurrent()) {
            return;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &framebuffer);
        glDeleteRenderbuffers(1, &colourBuffer);
        glDeleteRenderbuffers(1, &depthBuffer);
        ContextDone();
    }

    // Runs one frame with the host current for its duration. A host that cannot be made current
    // counts no frame; one without a callback still counts it.
    void RunFrame(CGLOffscreenHost& host) {
        gl::CScopedHostCurrent current(host);
        if (!current.IsCurrent()) {
            return;
        }
        ++framesRendered;
        if (frame) {
            frame();
        }
    }
};

// A failed setup does not throw: the object stays usable for queries, with reason set and
// MakeCurrent answering false. The size is tested before a context is made, so a width of 0 costs
// nothing.
CGLOffscreenHost::CGLOffscreenHost(int width, int height) : m_impl(std::make_unique<SImpl>()) {
    m_impl->width = width;
    m_impl->height = height;
    if (width < 1 || height < 1) {
        m_impl->reason = "the offscreen target's size " + std::to_string(width) + " x " +
                         std::to_string(height) + " is below 1 pixel";
        return;
    }
    const CKeepCurrentContext keep;
    m_impl->reason = m_impl->CreateContext();
    if (!m_impl->reason.empty()) {
        return;
    }
    // A failure here leaves the context alive until the destructor, and Backend, Version and
    // Renderer still tell what was found, for instance a core-profile version.
    m_impl->reason = m_impl->CheckProfileAndMakeFramebuffer();
    // Released whether or not the framebuffer came out well: after construction the host is not
    // current until MakeCurrent is called.
    m_impl->ContextDone();
}

CGLOffscreenHost::~CGLOffscreenHost() {
    if (m_impl->currentDepth > 0) {
        // Left current by its user: released as DoneCurrent would.
        m_impl->apiScope.reset();
        m_impl->ContextDone();
    }
    // GL objects can be deleted only while their context exists, so this comes before the contexts
    // are reset below.
    m_impl->DeleteFramebuffer();
    // The guard inside DeleteFramebuffer is gone by now, and tearing down a context can change
    // what is current, so a second one covers the resets.
    const CKeepCurrentContext keep;
    m_impl->egl.reset();
    m_impl->qt.reset();
}

bool CGLOffscreenHost::IsAvailable() const {
    return m_impl->Available();
}
const std::string& CGLOffscreenHost::Reason() const {
    return m_impl->reason;
}
const std::string& CGLOffscreenHost::Backend() const {
    return m_impl->backend;
}
const std::string& CGLOffscreenHost::Version() const {
    return m_impl->version;
}
const std::string& CGLOffscreenHost::Renderer() const {
    return m_impl->renderer;
}

// Only the outermost call switches context, binds the framebuffer and sets the API scope; an inner
// one just counts, as in 0, 1, 2 and back to 1, 0. Inner calls rely on the context still being
// current, so code in between must restore what it switches.
bool CGLOffscreenHost::MakeCurrent() {
    if (!m_impl->Available()) {
        return false;
    }
    if (m_impl->currentDepth > 0) {
        ++m_impl->currentDepth;
        return true;
    }
    if (!m_impl->ContextCurrent()) {
        return false;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, m_impl->framebuffer);
    m_impl->apiScope.emplace(m_impl->api);
    m_impl->currentDepth = 1;
    return true;
}

void CGLOffscreenHost::DoneCurrent() {
    // A call without a matching MakeCurrent does nothing, so the depth cannot fall below 0.
    if (m_impl->currentDepth == 0) {
        return;
    }
    if (--m_impl->currentDepth > 0) {
        return;
    }
    // Undone in the reverse order of MakeCurrent: the API scope ends while the context is still
    // current.
    m_impl->apiScope.reset();
    m_impl->ContextDone();
}

IGLApi& CGLOffscreenHost::Api() {
    return m_impl->api;
}
int CGLOffscreenHost::ClientWidth() const {
    return m_impl->width;
}
int CGLOffscreenHost::ClientHeight() const {
    return m_impl->height;
}

void CGLOffscreenHost::SetFrameCallback(std::function<void()> frame) {
    m_impl->frame = std::move(frame);
}

void CGLOffscreenHost::RenderNow() {
    m_impl->RunFrame(*this);
}

void CGLOffscreenHost::RequestFrame() {
    // Draws nothing by itself; the frame waits for ProcessPendingFrames.
    m_impl->framePending = true;
}

int CGLOffscreenHost::ProcessPendingFrames() {
    if (!m_impl->framePending) {
        return 0;
    }
    // Cleared before the frame runs, so that a callback asking for another frame has it kept for
    // the next call instead of lost.
    m_impl->framePending = false;
    m_impl->RunFrame(*this);
    return 1;
}

int CGLOffscreenHost::FramesRendered() const {
    return m_impl->framesRendered;
}

// Measures in the application's font and needs no GL context. Without a QGuiApplication there is
// no font to ask, and the answer is 0.
int CGLOffscreenHost::TextWidth(std::string_view utf8) const {
    if (QGuiApplication::instance() == nullptr) {
        return 0;
    }
    const QFontMetrics metrics(QGuiApplication::font());
    return metrics.horizontalAdvance(
        QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

QImage CGLOffscreenHost::ReadImage() {
    gl::CScopedHostCurrent current(*this);
    if (!current.IsCurrent()) {
        return {};
    }
    // This format stores its bytes as R, G, B, A, just as GL_RGBA with GL_UNSIGNED_BYTE delivers
    // them. At 4 bytes a pixel the rows need no padding under the pack alignment of 4 set below.
    QImage image(m_impl->width, m_impl->height, QImage::Format_RGBA8888);
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, m_impl->width, m_impl->height, GL_RGBA, GL_UNSIGNED_BYTE, image.bits());
    // GL's rows run upwards.
    return image.mirrored(false, true);
}
