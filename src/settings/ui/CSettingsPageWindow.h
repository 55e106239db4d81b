#pragma once
// The window of a settings page: a child dialog that builds the page's controls and swallows
// Enter and Escape, so that neither closes the dialog around it nor presses its default button.

#include "controls/CMyChildCtrlDialog.h"

class CSettingsPage;

class CSettingsPageWindow : public CMyChildCtrlDialog {
    Q_OBJECT
public:
    CSettingsPageWindow(CSettingsPage& page, QWidget* parent);
    // Tells the page that its window is gone before the controls go.
    ~CSettingsPageWindow() override;

    bool OnInitDialog() override;
    bool RefreshContents() override { return true; }

protected:
    void BuildControls() override;

private:
    CSettingsPage& m_page;
};
