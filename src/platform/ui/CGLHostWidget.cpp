/*
 * Lets view code draw with the same calls whether Qt or the program started the drawing. Qt's
 * initialize, resize and paint calls each open a CQtCall, which makes the API current and marks
 * the context as Qt's, then run the owner's callback. Outside them MakeCurrent takes the context
 * itself, and a depth count lets such calls nest.
 */
#include "platform/ui/CGLHostWidget.h"

#include "platform/gl/GLCurrent.h"
#include "platform/gl/native/CGLApiNative.h"

#include <QFontMetrics>
#include <QSurfaceFormat>

#include <cmath>

class CGLHostWidget::CQtCall {
public:
    explicit CQtCall(CGLHostWidget& host) : m_host(host), m_current(*host.m_api) {
        // While this is set, MakeCurrent and DoneCurrent leave the context alone, since Qt made it
        // current and will release it.
        m_host.m_insideQt = true;
    }
    ~CQtCall() { m_host.m_insideQt = false; }
    CQtCall(const CQtCall&) = delete;
    CQtCall& operator=(const CQtCall&) = delete;

private:
    CGLHostWidget& m_host;
    gl::CScopedCurrentApi m_current;
};

CGLHostWidget::CGLHostWidget(QWidget* parent)
    : QOpenGLWidget(parent), m_api(std::make_unique<CGLApiNative>()) {
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setVersion(2, 1);
    format.setDepthBufferSize(24);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    setFormat(format);
    // The owner underneath takes the mouse and keeps the keyboard focus.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

CGLHostWidget::~CGLHostWidget() {
    // The scope refers to *m_api and therefore ends while the API still exists.
    m_current.reset();
}

bool CGLHostWidget::MakeCurrent() {
    if (m_insideQt) {
        ++m_depth;
        return true;
    }
    // A failed call leaves the count as it was, so only a successful MakeCurrent is paired with
    // DoneCurrent.
    if (context() == nullptr || !isValid()) {
        return false;
    }
    // Only the outermost call acts: two nested calls take the depth from 0 to 2, and the context
    // is released when the second DoneCurrent brings it back to 0.
    if (m_depth++ == 0) {
        makeCurrent();
        m_current = std::make_unique<gl::CScopedCurrentApi>(*m_api);
    }
    return true;
}

void CGLHostWidget::DoneCurrent() {
    if (m_depth <= 0) {
        return;
    }
    if (--m_depth == 0 && !m_insideQt) {
        // The API scope is closed before the context it was opened on is released.
        m_current.reset();
        doneCurrent();
    }
}

IGLApi& CGLHostWidget::Api() {
    return *m_api;
}

int CGLHostWidget::ClientWidth() const {
    // Rounded to the nearest pixel: a width of 101 at a ratio of 1.5 is 151.5 and gives 152.
    return static_cast<int>(std::lround(width() * devicePixelRatioF()));
}

int CGLHostWidget::ClientHeight() const {
    return static_cast<int>(std::lround(height() * devicePixelRatioF()));
}

void CGLHostWidget::RenderNow() {
    if (isVisible()) {
        repaint();
    }
}

int CGLHostWidget::TextWidth(std::string_view utf8) const {
    const QFontMetrics metrics(font());
    const int logical = metrics.horizontalAdvance(
        QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
    return static_cast<int>(std::lround(logical * devicePixelRatioF()));
}

void CGLHostWidget::initializeGL() {
    const CQtCall call(*this);
    ++m_initializeCount;
    if (m_initialize) {
        m_initialize();
    }
}

void CGLHostWidget::resizeGL(int width, int height) {
    const CQtCall call(*this);
    if (m_resize) {
        const double ratio = devicePixelRatioF();
        m_resize(static_cast<int>(std::lround(width * ratio)),
                 static_cast<int>(std::lround(height * ratio)));
    }
}

void CGLHostWidget::paintGL() {
    const CQtCall call(*this);
    if (m_frame) {
        m_frame();
    }
}
