#pragma once
// Gives the main frame's MDI area a row of tabs: it watches the MDI area (children created,
// destroyed, activated, the area resized, shown or hidden), makes the tab workspace as a child
// of the frame, lays both out, and answers the workspace's close-tab message through the host.

#include "controls/COXTabWorkspace.h"

#include <QObject>
#include <QPointer>

#include <functional>

class ITabWorkspaceHost;
class QMdiArea;
class QMdiSubWindow;

class COXTabClientWnd : public QObject {
    Q_OBJECT
public:
    static constexpr UINT kWorkspaceId = 1000;

    COXTabClientWnd();
    ~COXTabClientWnd() override;

    // False when already attached, when the host has no frame window or no MDI area, or when
    // the workspace cannot be made. tabStyles: the main frame passes 578 (multi-line, hot
    // tracking, tabs at the bottom).
    [[nodiscard]] bool Attach(ITabWorkspaceHost* host, UINT tabStyles);
    void Detach();
    bool IsAttached() const { return m_host != nullptr; }

    void SetTabChangeCallback(std::function<void(int)> callback);
    // The MDI child of the selected tab, null when no tab is selected.
    QMdiSubWindow* GetActiveChildFrame() const;
    // Tabs 0 and 1 (the tests browser) become 1 when the browser shows a page other than its
    // first; other indexes stay.
    int AdjustBrowserTab(int index) const;

    // The frame's layout calls this with the rectangle left for the MDI area (frame client
    // coordinates): the workspace covers it and the MDI area gets the workspace's display area.
    void RepositionWindows(const CRect& rect);

    // Null until attached.
    COXTabWorkspace* GetWorkspace() const { return m_workspace; }
    ITabWorkspaceHost* GetHost() const { return m_host; }
    QMdiArea* GetMDIClient() const;
    bool GetForceUpdate() const { return m_forceUpdate; }
    void SetForceUpdate(bool force) { m_forceUpdate = force; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PostRefresh();
    void OnChildActivated(QMdiSubWindow* child);

    ITabWorkspaceHost* m_host = nullptr;
    QPointer<QWidget> m_frame;
    QPointer<QMdiArea> m_mdi;
    QPointer<COXTabWorkspace> m_workspace;
    QMetaObject::Connection m_activation;
    std::function<void(int)> m_tabChangeCallback;
    bool m_forceUpdate = false;
};
