#pragma once
// The workspace's drop target: while a drag moves over the tabs, the child window of the tab
// under the pointer comes to the front, so the user can drop onto it. The workspace itself never
// takes a drop.

#include "platform/Rect.h"

class COXTabWorkspace;

inline constexpr int DROPEFFECT_NONE = 0;

class COXTabWorkspaceDropTarget {
public:
    COXTabWorkspaceDropTarget() = default;

    // The workspace whose drags it answers (not owned).
    void Register(COXTabWorkspace* workspace) { m_workspace = workspace; }
    void Revoke() { m_workspace = nullptr; }
    bool IsRegistered() const { return m_workspace != nullptr; }

    // Point in the workspace's client coordinates; always DROPEFFECT_NONE.
    int OnDragEnter(CPoint point);
    int OnDragOver(CPoint point);

private:
    COXTabWorkspace* m_workspace = nullptr;
};
