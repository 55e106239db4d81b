#pragma once
// A settings page: a plain object that lives longer than its window. The window is built on
// demand inside a parent (a tab control, a dialog) and is deleted with that parent; the page's
// controls are touched only while it exists and are looked up inside the page window only.
// Both page bases share what a new window gets: the texts of the page's language table, the
// Japanese font on its edits and tab strips, and the reset button 1793.

#include <QPointer>
#include <QWidget>

#include <string>

class CSettingsPageWindow;

class CSettingsPage {
public:
    // The page's own "Reset Default" button: runs ResetDefaults.
    static constexpr int kResetDefaultButton = 1793;

    explicit CSettingsPage(int dialogId);
    // Deletes a window that still exists.
    virtual ~CSettingsPage();
    CSettingsPage(const CSettingsPage&) = delete;
    CSettingsPage& operator=(const CSettingsPage&) = delete;

    [[nodiscard]] int GetDialogId() const { return m_dialogId; }
    // The language table whose texts every new window gets (none: the texts stay as built).
    void SetLanguageTable(std::string table) { m_languageTable = std::move(table); }
    [[nodiscard]] const std::string& GetLanguageTable() const { return m_languageTable; }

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

    // Slot 3 of both bases: the page's default values into the controls only.
    virtual void ResetDefaults() = 0;

protected:
    // Builds the controls into the new window (object names = ids); called at every creation.
    virtual void BuildControls(QWidget* window) = 0;
    // After the controls exist, at every creation: the texts of the language table and, with
    // the Japanese language, its font on the edits and tab strips. The bases then load the
    // values; pages that override it call their base first.
    virtual bool OnInitDialog();

private:
    friend class CSettingsPageWindow;
    void WindowGone(const CSettingsPageWindow* window);
    void ConnectResetButton();

    int m_dialogId;
    std::string m_languageTable;
    QPointer<CSettingsPageWindow> m_window;
};
