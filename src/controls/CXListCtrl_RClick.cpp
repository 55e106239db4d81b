/*
 * Passes each right press to the parent widget in one of two message forms, chosen at
 * construction; the base class handler is not called.
 */
#include "controls/CXListCtrl_RClick.h"

#include "platform/gdi/RegisteredMessages.h"

const UINT WM_XLISTCTRL_RBUTTONDOWN = RegisterWindowMessage(gdi::kMsgListRightButtonDown);

CXListCtrl_RClick::CXListCtrl_RClick(bool sendRegistered, QWidget* parent)
    : CListCtrl(parent), m_sendRegistered(sendRegistered) {}

void CXListCtrl_RClick::OnRButtonDown(UINT flags, CPoint point) {
    QWidget* parent = parentWidget();
    if (parent == nullptr) {
        return;
    }
    if (m_sendRegistered) {
        SendMessage(parent, WM_XLISTCTRL_RBUTTONDOWN, flags, reinterpret_cast<LPARAM>(&point),
                    point);
        return;
    }
    // The parent reads this form as its own mouse message, so the point must be in its coordinates
    // before it is packed.
    const QPoint inParent = mapToParent(ClientToWidget(point));
    SendMessage(parent, WM_RBUTTONDOWN, flags, MAKELPARAM(inParent.x(), inParent.y()));
}
