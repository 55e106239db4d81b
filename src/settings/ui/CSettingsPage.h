#pragma once
// A settings page: a plain object that lives longer than its window. The window is built on
// demand inside a parent (a tab control, a dialog) and is deleted with that parent; the page's
// controls are touched only while it exists and are looked up inside the page window only.

#include <QPointer>
#include <QWidget>

class CSettingsPageWindow;

class CSettingsPage {
public:
    explicit CSettingsPage(int dialogId);
    // Deletes a window that still exists.
    virtual ~CSettingsPage();
    CSettingsPage(const CSettingsPage&) = delete;
    CSettingsPage& operator=(const CSettingsPage&) = delete;

    [[nodiscard]] int GetDialogId() const { return m_dialogId; }

    // Builds the page window as a hidden child of parent (its controls, then OnInitDialog) and
    // answers it; parent owns it. An existing window is deleted first. Null without a parent.
    QWidget* CreatePageWindow(QWidget* parent);
    // The window while it exists, else null.
    [[nodiscard]] QWidget* GetPageWindow() const;
    [[nodiscard]] bool HasWindow() const { return GetPageWindow() != nullptr; }
    // Deletes the window when there is one.
    void DestroyPageWindow();
    // The control of that id inside the page window; null without a window or such a control.
    [[nodiscard]] QWidget* GetDlgItem(int id) const;
    template <typename W> [[nodiscard]] W* Item(int id) const {
        return qobject_cast<W*>(GetDlgItem(id));
    }

protected:
    // Builds the controls into the new window (object names = ids); called at every creation.
    virtual void BuildControls(QWidget* window) = 0;
    // After the controls exist, at every creation.
    virtual bool OnInitDialog() { return true; }

private:
    friend class CSettingsPageWindow;
    void WindowGone(const CSettingsPageWindow* window);

    int m_dialogId;
    QPointer<CSettingsPageWindow> m_window;
};
