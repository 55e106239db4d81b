/*
 * Couples a frame's MDI area to a row of tabs through Qt events. Attach installs filters on the
 * area and its viewport, connects the activation signal and creates the workspace; after that,
 * events either adjust the tabs directly or post the workspace's refresh message, so the full
 * rebuild runs later from the event loop. Placing goes through the host: its layout pass calls
 * RepositionWindows, which divides the rectangle between tabs and area. m_host doubles as the
 * attached flag.
 */
#include "controls/COXTabClientWnd.h"

#include "controls/ITabWorkspaceHost.h"
#include "platform/gdi/SystemLook.h"
#include "platform/gdi/WindowMessages.h"

#include <QChildEvent>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

COXTabClientWnd::COXTabClientWnd() = default;

COXTabClientWnd::~COXTabClientWnd() {
    // The frame may be gone already; its children went with it.
    delete m_workspace.data();
    if (m_mdi) {
        m_mdi->removeEventFilter(this);
        m_mdi->viewport()->removeEventFilter(this);
    }
    QObject::disconnect(m_activation);
    if (m_frame) {
        RemoveMessageHandler(m_frame, CXTabCtrl::CloseTabMessage());
    }
}

bool COXTabClientWnd::Attach(ITabWorkspaceHost* host, UINT tabStyles) {
    if (m_host != nullptr || host == nullptr) {
        return false;
    }
    QWidget* frame = host->GetFrameWindow();
    QMdiArea* mdi = host->GetMDIClient();
    if (frame == nullptr || mdi == nullptr) {
        return false;
    }

    // Set before the workspace is made: it reaches the host and the area through this object, and
    // a failed creation is undone by Detach, which works from these members.
    m_host = host;
    m_frame = frame;
    m_mdi = mdi;
    // QMdiArea keeps its child windows under the viewport, so child events arrive there, while
    // resize, show and hide arrive at the area itself.
    mdi->installEventFilter(this);
    mdi->viewport()->installEventFilter(this);
    m_activation =
        connect(mdi, &QMdiArea::subWindowActivated, this, &COXTabClientWnd::OnChildActivated);

    auto* workspace = new COXTabWorkspace(this);
    m_workspace = workspace;
    workspace->SetBackgroundColor(GetSysColor(COLOR_WINDOW));
    workspace->SetTabChangeCallback(m_tabChangeCallback);
    const UINT style = WS_CHILD | WS_VISIBLE | TCS_FOCUSNEVER | TCS_OWNERDRAWFIXED | tabStyles;
    if (!workspace->Create(style, CRect(), frame, kWorkspaceId) || !workspace->OnCreate()) {
        Detach();
        return false;
    }
    // The MDI area lies over the workspace's display area.
    workspace->stackUnder(mdi);

    SetMessageHandler(frame, CXTabCtrl::CloseTabMessage(), [this](const CWindowMessageEvent&) {
        if (m_host != nullptr) {
            m_host->CloseSelectedTabWindow();
        }
        return LRESULT(0);
    });

    host->RecalcLayout();
    workspace->UpdateContents(true);
    return true;
}

void COXTabClientWnd::Detach() {
    delete m_workspace.data();
    m_workspace = nullptr;
    if (m_mdi) {
        m_mdi->removeEventFilter(this);
        m_mdi->viewport()->removeEventFilter(this);
    }
    QObject::disconnect(m_activation);
    if (m_frame) {
        RemoveMessageHandler(m_frame, CXTabCtrl::CloseTabMessage());
    }
    // The frame's layout now gives the MDI area the whole rectangle.
    if (m_host != nullptr) {
        m_host->RecalcLayout();
    }
    // Cleared only after the layout call, in which RepositionWindows still needs m_mdi to resize
    // the area.
    m_mdi = nullptr;
    m_frame = nullptr;
    m_host = nullptr;
}

QMdiArea* COXTabClientWnd::GetMDIClient() const {
    return m_mdi.data();
}

void COXTabClientWnd::SetTabChangeCallback(std::function<void(int)> callback) {
    m_tabChangeCallback = std::move(callback);
    if (m_workspace) {
        m_workspace->SetTabChangeCallback(m_tabChangeCallback);
    }
}

QMdiSubWindow* COXTabClientWnd::GetActiveChildFrame() const {
    if (!m_workspace) {
        return nullptr;
    }
    return m_workspace->GetTabWindow(m_workspace->GetCurSel());
}

int COXTabClientWnd::AdjustBrowserTab(int index) const {
    // A window shown by tabs 0 and 1 is found at 0, the first match. With three tabs and browser
    // page 2, indexes 0 and 1 both give 1 and 2 stays 2; with page 0 nothing changes.
    if ((index == 0 || index == 1) && m_host != nullptr && m_workspace &&
        m_workspace->GetItemCount() > 1 && m_host->GetBrowserPage() > 0) {
        return 1;
    }
    return index;
}

void COXTabClientWnd::RepositionWindows(const CRect& rect) {
    CRect area = rect;
    if (m_workspace && !m_workspace->isHidden()) {
        m_workspace->setGeometry(rect.left, rect.top, std::max(0, rect.Width()),
                                 std::max(0, rect.Height()));
        m_workspace->AdjustRect(false, &area);
        // If the tabs take 25 pixels from a height of 20, the bottom ends above the top; the area
        // then collapses to nothing.
        if (area.right < area.left || area.bottom < area.top) {
            area.SetRectEmpty();
        }
        m_workspace->setAttribute(Qt::WA_ShowWithoutActivating);
        m_workspace->show();
    }
    if (m_mdi) {
        m_mdi->setGeometry(area.left, area.top, std::max(0, area.Width()),
                           std::max(0, area.Height()));
    }
}

void COXTabClientWnd::PostRefresh() {
    if (m_workspace) {
        PostMessage(m_workspace, WM_TIMER, COXTabWorkspace::kRefreshTimerId, 0);
    }
}

void COXTabClientWnd::OnChildActivated(QMdiSubWindow* child) {
    // Qt reports a null child when no window is active; the selection then stays and only the
    // refresh is posted.
    if (m_workspace && child != nullptr) {
        const int index = m_workspace->FindTabItem(child);
        if (index >= 0) {
            m_workspace->SetCurSel(AdjustBrowserTab(index));
        }
    }
    PostRefresh();
}

bool COXTabClientWnd::eventFilter(QObject* watched, QEvent* event) {
    if (!m_workspace || !m_mdi) {
        return false;
    }
    if (watched == m_mdi->viewport()) {
        if (event->type() == QEvent::ChildAdded) {
            // A new child window: no tab is selected until the refresh gives it one.
            if (static_cast<QChildEvent*>(event)->child()->isWidgetType()) {
                m_workspace->SetCurSel(-1);
                PostRefresh();
            }
        } else if (event->type() == QEvent::ChildRemoved) {
            // The child may be half destroyed by now, so it is only compared by address. One tab
            // goes here; a second tab of the same window goes in the refresh, once its live
            // pointer is null.
            m_workspace->RemoveWindowTab(static_cast<QChildEvent*>(event)->child(), true);
            PostRefresh();
        }
        return false;
    }
    if (watched == m_mdi) {
        switch (event->type()) {
        case QEvent::Resize:
            // Makes the next UpdateContents ask for a layout even if no tab changed; that call
            // clears the flag.
            m_forceUpdate = true;
            PostRefresh();
            break;
        case QEvent::ShowToParent:
            m_workspace->setVisible(true);
            break;
        case QEvent::HideToParent:
            m_workspace->setVisible(false);
            break;
        default:
            break;
        }
    }
    return false;
}
