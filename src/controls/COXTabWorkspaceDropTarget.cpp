/*
 * Turns drag positions into tab activations on the registered workspace; entering and moving are
 * handled alike.
 */
#include "controls/COXTabWorkspaceDropTarget.h"

#include "controls/COXTabWorkspace.h"

int COXTabWorkspaceDropTarget::OnDragEnter(CPoint point) {
    return OnDragOver(point);
}

int COXTabWorkspaceDropTarget::OnDragOver(CPoint point) {
    if (m_workspace != nullptr) {
        m_workspace->ActivateTabAt(point);
    }
    return DROPEFFECT_NONE;
}
