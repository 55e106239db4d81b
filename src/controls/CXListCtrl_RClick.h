#pragma once
// A plain report-view list that hands right clicks to its parent window instead of handling
// them: as the registered WM_XLISTCTRL_RBUTTONDOWN (key flags, address of the point in the
// list's client coordinates, valid during the call; the point also travels as the payload), or
// as a right-button-down in the parent's own coordinates. Without a parent nothing happens.

#include "platform/listview/CListCtrl.h"

extern const UINT WM_XLISTCTRL_RBUTTONDOWN;

class CXListCtrl_RClick : public CListCtrl {
    Q_OBJECT
public:
    explicit CXListCtrl_RClick(bool sendRegistered, QWidget* parent = nullptr);

    bool GetSendRegistered() const { return m_sendRegistered; }

protected:
    void OnRButtonDown(UINT flags, CPoint point) override;

private:
    bool m_sendRegistered;
};
