#pragma once
// The document's tab strip over the two tab controls: the framework's plain one, whose tabs
// cannot be closed, and the extended one, which shows a close glyph on closable tabs. The
// controls are not owned.

#include "app/core/ITestTabStrip.h"

class CTabCtrl;
class CXTabCtrl;

class CTabCtrlStrip : public ITestTabStrip {
public:
    explicit CTabCtrlStrip(CTabCtrl& control) : m_control(control) {}
    [[nodiscard]] int GetItemCount() const override;
    [[nodiscard]] int GetCurSel() const override;
    bool DeleteItem(int index) override;
    // closable is ignored: the plain control has no close glyphs.
    int InsertItem(int index, const std::string& text, bool closable) override;

private:
    CTabCtrl& m_control;
};

class CXTabCtrlStrip : public ITestTabStrip {
public:
    explicit CXTabCtrlStrip(CXTabCtrl& control) : m_control(control) {}
    [[nodiscard]] int GetItemCount() const override;
    [[nodiscard]] int GetCurSel() const override;
    // Through the control's own removal, which also drops its page.
    bool DeleteItem(int index) override;
    int InsertItem(int index, const std::string& text, bool closable) override;

private:
    CXTabCtrl& m_control;
};
