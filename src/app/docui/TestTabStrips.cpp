#include "app/docui/TestTabStrips.h"

#include "controls/CXTabCtrl.h"
#include "platform/ui/CTabCtrl.h"

int CTabCtrlStrip::GetItemCount() const {
    return m_control.GetItemCount();
}

int CTabCtrlStrip::GetCurSel() const {
    return m_control.GetCurSel();
}

bool CTabCtrlStrip::DeleteItem(int index) {
    return m_control.DeleteItem(index);
}

int CTabCtrlStrip::InsertItem(int index, const std::string& text, bool closable) {
    (void)closable;
    return m_control.InsertItem(index, text);
}

int CXTabCtrlStrip::GetItemCount() const {
    return m_control.GetItemCount();
}

int CXTabCtrlStrip::GetCurSel() const {
    return m_control.GetCurSel();
}

bool CXTabCtrlStrip::DeleteItem(int index) {
    return m_control.DeleteTab(index);
}

int CXTabCtrlStrip::InsertItem(int index, const std::string& text, bool closable) {
    return m_control.InsertTab(index, text, closable);
}
