#include "app/ui/CWndMDIChildStandard.h"

#include "app/core/CDocument.h"
#include "app/ui/LayoutWindowPlacement.h"
#include "platform/gdi/ResourceImages.h"
#include "platform/ui/CCreateContext.h"
#include "profile/IFinestra.h"
#include "profile/IProfile.h"

#include <QAction>
#include <QMenu>
#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>

#include <algorithm>

CWndMDIChildStandard::CWndMDIChildStandard(IProfile* profile, CDocument* document)
    : m_profile(profile), m_document(document) {
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(app::kChildFrameMinimumSize.cx, app::kChildFrameMinimumSize.cy);
    // The program's accelerators decide (Ctrl+F4 opens the channels report): the system menu's
    // own shortcuts would make them ambiguous, and then neither would run.
    if (QMenu* menu = systemMenu()) {
        for (QAction* action : menu->actions()) {
            action->setShortcuts({});
        }
    }
}

CWndMDIChildStandard::~CWndMDIChildStandard() {
    // The MDI area may be going down around the frame: its position is not taken from it now.
    m_placed = false;
    Leave();
}

bool CWndMDIChildStandard::LoadFrame(QMdiArea* mdi, int layoutWindowType, CCreateContext& context,
                                     int tileIndex, int tileCount, const SDockedSpace& docked) {
    if (context.m_pNewViewClass == nullptr || m_profile == nullptr || mdi == nullptr) {
        return false;
    }
    const std::optional<app::SFrameContents> contents =
        app::MakeFrameContents(*this, *m_profile, layoutWindowType, context);
    if (!contents) {
        return false;
    }
    QWidget* view = contents->view;
    m_window = contents->window;
    m_window->SetIndexRange(tileIndex, tileCount);
    setWidget(view);
    m_mdi = mdi;
    mdi->addSubWindow(this);
    int index = -1;
    int count = -1;
    std::optional<CRect> slice;
    if (m_window->GetIndexRange(index, count)) {
        slice = app::TileSlice(docked.client, docked.verticalBarsWidth, docked.horizontalBarsHeight,
                               index, count);
    }
    app::SetWidgetRect(*this,
                       slice ? *slice : app::PlaceInMdiArea(m_window, app::MdiAreaRect(mdi)));
    m_placed = true;
    return true;
}

void CWndMDIChildStandard::Activate() {
    if (m_mdi != nullptr) {
        m_mdi->setActiveSubWindow(this);
    }
    // From the track map's own window the main window takes the activation back.
    QWidget* top = window();
    const QWidget* active = QApplication::activeWindow();
    if (top != nullptr && active != nullptr && active != top) {
        top->activateWindow();
    }
}

bool CWndMDIChildStandard::IsActive() const {
    return m_mdi != nullptr && m_mdi->activeSubWindow() == this;
}

std::string CWndMDIChildStandard::GetTitle() const {
    return windowTitle().toStdString();
}

void CWndMDIChildStandard::SetTitle(const std::string& title) {
    setWindowTitle(QString::fromStdString(title));
}

void CWndMDIChildStandard::SetBigIcon(int iconId) {
    m_iconId = iconId;
    if (const HICON icon = platform::LoadIconResource(static_cast<UINT>(iconId))) {
        setWindowIcon(icon->icon);
    }
}

void CWndMDIChildStandard::ShowWithInitialUpdate() {
    show();
    // The views on the analysis base make their tabs and records here; the others redraw.
    if (auto* view = dynamic_cast<IDocumentView*>(widget())) {
        view->OnInitialUpdate();
    }
}

void CWndMDIChildStandard::StorePosition() {
    // Joining the area moves the frame before it is placed: that is no position of the user's.
    if (!m_placed || m_window == nullptr || m_mdi == nullptr || isMaximized() || isMinimized()) {
        return;
    }
    app::WriteStoredPosition(m_window, app::WidgetRect(*this), app::MdiAreaRect(m_mdi));
}

void CWndMDIChildStandard::Leave() {
    if (m_left) {
        return;
    }
    m_left = true;
    StorePosition();
    if (m_window != nullptr && m_profile != nullptr) {
        (void)m_profile->CloseWindow(m_window);
    }
    m_window = nullptr;
    if (m_frameList != nullptr) {
        std::erase(*m_frameList, static_cast<IAnalysisFrame*>(this));
        m_frameList = nullptr;
    }
    if (m_document != nullptr) {
        if (auto* view = dynamic_cast<IDocumentView*>(widget())) {
            m_document->RemoveView(view);
        }
    }
}

void CWndMDIChildStandard::closeEvent(QCloseEvent* event) {
    QMdiSubWindow::closeEvent(event);
    if (event->isAccepted()) {
        // The frame leaves its kind's list before the close returns, not at its deletion.
        Leave();
    }
}

void CWndMDIChildStandard::moveEvent(QMoveEvent* event) {
    QMdiSubWindow::moveEvent(event);
    StorePosition();
}

void CWndMDIChildStandard::resizeEvent(QResizeEvent* event) {
    QMdiSubWindow::resizeEvent(event);
    StorePosition();
}
