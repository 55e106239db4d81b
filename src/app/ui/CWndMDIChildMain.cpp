#include "app/ui/CWndMDIChildMain.h"

#include "app/ui/CMainFrame.h"
#include "app/ui/LayoutWindowPlacement.h"
#include "platform/gdi/ResourceImages.h"
#include "platform/ui/CCreateContext.h"
#include "platform/ui/MainWindow.h"
#include "profile/IFinestra.h"
#include "profile/LayoutWindowType.h"
#include "profile/ILayout.h"
#include "profile/IProfile.h"
#include "testdb/ui/CView_DB.h"

#include <QAction>
#include <QMenu>
#include <QCloseEvent>
#include <QMdiArea>

CWndMDIChildMain::CWndMDIChildMain(IProfile* profile) : m_profile(profile) {
    // The program's accelerators decide (Ctrl+F4 opens the channels report): the system menu's
    // own shortcuts would make them ambiguous, and then neither would run.
    if (QMenu* menu = systemMenu()) {
        for (QAction* action : menu->actions()) {
            action->setShortcuts({});
        }
    }
    setMinimumSize(app::kChildFrameMinimumSize.cx, app::kChildFrameMinimumSize.cy);
    m_iconId = kIconId;
    if (const HICON icon = platform::LoadIconResource(kIconId)) {
        setWindowIcon(icon->icon);
    }
    connect(this, &QMdiSubWindow::windowStateChanged, this,
            [this](Qt::WindowStates before, Qt::WindowStates now) {
                if (((before ^ now) & Qt::WindowActive) == 0) {
                    return;
                }
                if (auto* browser = dynamic_cast<CView_DB*>(widget())) {
                    browser->OnActivateView((now & Qt::WindowActive) != 0);
                }
            });
}

void CWndMDIChildMain::ActivateFrame() {
    show();
    if (m_mdi != nullptr) {
        m_mdi->setActiveSubWindow(this);
    }
}

void CWndMDIChildMain::SetViewToolbarDatabase(bool active) {
    if (auto* mainFrame = dynamic_cast<CMainFrame*>(platform::GetMainWindow())) {
        mainFrame->SetViewToolbarDatabase(active);
    }
}

void CWndMDIChildMain::RefillMainMenu(bool /*childMaximized*/) {
    // The menus refill themselves as they open; the bar's titles are filled now.
    if (auto* mainFrame = dynamic_cast<CMainFrame*>(platform::GetMainWindow())) {
        mainFrame->FillMenuTexts();
    }
}

CWndMDIChildMain::~CWndMDIChildMain() {
    // The sub-window's own destructor reports the lost activation, when this frame is no
    // longer the browser's host.
    disconnect(this, &QMdiSubWindow::windowStateChanged, this, nullptr);
    IFinestra* window = LayoutWindow();
    if (window == nullptr || !m_placed) {
        return;
    }
    // A maximised frame keeps the position it had before it was maximised.
    if (!isMaximized() && !isMinimized()) {
        app::WriteStoredPosition(window, app::WidgetRect(*this), m_lastArea);
    }
    if (ILayout* layout = m_profile->GetCurrentLayout()) {
        layout->SetChildWndMaximized(isMaximized());
    }
}

IFinestra* CWndMDIChildMain::LayoutWindow() const {
    ILayout* layout = m_profile != nullptr ? m_profile->GetCurrentLayout() : nullptr;
    if (layout == nullptr) {
        return nullptr;
    }
    IFinestra* window = layout->GetDatabaseWindow();
    return window != nullptr
               ? window
               : m_profile->OpenWindow(static_cast<int>(LayoutWindowType::TestsBrowser));
}

void CWndMDIChildMain::LoadFrame(QMdiArea* mdi, CCreateContext& context) {
    context.m_pCurrentFrame = this;
    QWidget* view = context.m_pNewViewClass != nullptr
                        ? context.m_pNewViewClass->CreateView(this, &context)
                        : nullptr;
    // Until the browser's view is registered the frame shows an empty view.
    setWidget(view != nullptr ? view : new QWidget(this));
    m_mdi = mdi;
    if (mdi != nullptr) {
        mdi->addSubWindow(this);
        m_lastArea = app::MdiAreaRect(mdi);
        app::SetWidgetRect(*this, app::PlaceInMdiArea(LayoutWindow(), m_lastArea));
    }
    m_placed = true;
}

void CWndMDIChildMain::ApplyLayoutPosition() {
    const std::optional<app::SStoredPosition> stored = app::ReadStoredPosition(LayoutWindow());
    if (!stored || m_mdi == nullptr) {
        return;
    }
    const CRect rect =
        app::RestorePosition(*stored, app::MdiAreaRect(m_mdi), app::kChildFrameMinimumSize);
    if (isMaximized()) {
        // The normal rectangle is what the frame comes back to when restored.
        showNormal();
        app::SetWidgetRect(*this, rect);
        showMaximized();
    } else {
        app::SetWidgetRect(*this, rect);
    }
}

void CWndMDIChildMain::closeEvent(QCloseEvent* event) {
    // The tests browser stays for the whole run: its close box does nothing.
    if (m_mayClose == 0) {
        event->ignore();
        return;
    }
    QMdiSubWindow::closeEvent(event);
}

void CWndMDIChildMain::StorePosition() {
    if (!m_placed || m_mdi == nullptr || isMaximized() || isMinimized()) {
        return;
    }
    const CRect area = app::MdiAreaRect(m_mdi);
    if (area.Width() <= 0 || area.Height() <= 0) {
        return;
    }
    m_lastArea = area;
    app::WriteStoredPosition(LayoutWindow(), app::WidgetRect(*this), area);
}

void CWndMDIChildMain::moveEvent(QMoveEvent* event) {
    QMdiSubWindow::moveEvent(event);
    StorePosition();
}

void CWndMDIChildMain::resizeEvent(QResizeEvent* event) {
    QMdiSubWindow::resizeEvent(event);
    StorePosition();
}
