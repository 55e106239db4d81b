#include "app/ui/CXMDIFrameWnd.h"

#include "controls/CLogo.h"
#include "platform/ProgramFolder.h"
#include "platform/ui/WindowStyles.h"

#include <QEvent>
#include <QMdiArea>
#include <QMenuBar>
#include <QResizeEvent>
#include <QToolBar>

#include <algorithm>
#include <functional>

namespace {

// The central widget: it tells the frame when its size changes, so that the MDI area and the
// tab strip are placed by the frame rather than by a layout.
class CClientArea : public QWidget {
public:
    CClientArea(QWidget* parent, std::function<void()> resized)
        : QWidget(parent), m_resized(std::move(resized)) {}

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        if (m_resized) {
            m_resized();
        }
    }

private:
    std::function<void()> m_resized;
};

} // namespace

CXMDIFrameWnd::CXMDIFrameWnd(std::string webAddress, std::string logoFileName)
    : m_webAddress(std::move(webAddress)), m_logoFileName(std::move(logoFileName)) {
    m_clientArea = new CClientArea(this, [this] { OnClientResized(); });
    m_clientArea->setObjectName(QStringLiteral("MDIClientArea"));
    m_mdiArea = new QMdiArea(m_clientArea);
    m_mdiArea->setObjectName(QStringLiteral("MDIClient"));
    setCentralWidget(m_clientArea);
}

CXMDIFrameWnd::~CXMDIFrameWnd() = default;

bool CXMDIFrameWnd::CreateLogo() {
    auto* logo = new CLogo();
    if (!logo->Create(this, CLogo::kControlId, WS_CHILD | WS_VISIBLE,
                      CSize(kLogoWidth, kLogoHeight))) {
        delete logo;
        return false;
    }
    m_logo = logo;
    logo->SetPictureFile(platform::ProgramFolder() + "/" + m_logoFileName);
    logo->raise();
    RepositionLogo();
    return true;
}

CRect CXMDIFrameWnd::GetDockBarClientRect() {
    const int top = menuWidget() != nullptr && menuWidget()->isVisible()
                        ? menuWidget()->geometry().bottom() + 1
                        : 0;
    int bottom = top + kLogoHeight;
    for (const CRect& bar : GetControlBarRects()) {
        bottom = std::max(bottom, static_cast<int>(bar.bottom));
    }
    return CRect(0, top, width(), bottom);
}

std::vector<CRect> CXMDIFrameWnd::GetControlBarRects() {
    std::vector<CRect> rects;
    for (QToolBar* bar : findChildren<QToolBar*>(Qt::FindDirectChildrenOnly)) {
        if (bar->isVisible() && !bar->isFloating() && toolBarArea(bar) == Qt::TopToolBarArea) {
            // The bar's buttons, not the empty rest of its row, are what covers the logo.
            const QRect g = bar->geometry();
            const int used = std::min(g.width(), bar->sizeHint().width());
            rects.emplace_back(g.left(), g.top(), g.left() + used, g.bottom() + 1);
        }
    }
    return rects;
}

void CXMDIFrameWnd::RepositionLogo() {
    if (m_logo != nullptr) {
        m_logo->RepositionInDockBar();
        m_logo->raise();
    }
}

void CXMDIFrameWnd::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    RepositionLogo();
}

bool CXMDIFrameWnd::event(QEvent* event) {
    const bool result = QMainWindow::event(event);
    // The main window's layout runs on these; the logo follows the toolbars it moved.
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show) {
        RepositionLogo();
    }
    return result;
}
