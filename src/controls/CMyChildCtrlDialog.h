#pragma once
// A dialog that lives as a control inside another window, or runs modally, and reports to its
// owner through a callback. Its contents are refreshed once each time it is shown; Enter and
// Escape do nothing until the subclass allows them. The object outlives its window: Close
// destroys the controls, and the next creation builds them again.

#include "platform/gdi/WindowMessages.h"

#include <QDialog>

#include <functional>

class CMyChildCtrlDialog : public QDialog {
    Q_OBJECT
public:
    // The owner's callback: (owner, code).
    using Callback = std::function<void(QWidget* owner, unsigned code)>;

    // Builds the dialog object for the template and owner; nothing is created on screen.
    CMyChildCtrlDialog(int templateId, QWidget* owner, Callback callback,
                       int refreshAtInitialisation);
    ~CMyChildCtrlDialog() override;

    // Stores the four values and creates the window as a child of owner; answers false when
    // there is no owner to hold it.
    virtual bool CreateChild(int templateId, QWidget* owner, Callback callback,
                             int refreshAtInitialisation);
    // Calls the callback with (owner, code) when one is set.
    virtual void NotifyOwner(unsigned code);
    // Refreshes and shows the window unless already shown (then answers false).
    virtual bool ShowRefreshed();
    // As ShowRefreshed; failed becomes 1 when the refresh failed, else 0 (unchanged when
    // already shown).
    virtual bool ShowRefreshedResult(int& failed);
    // Clears the shown mark and destroys the window; true when there was none.
    virtual bool Close();
    virtual void SpareHookA(int argument);
    // Fills the texts from the language layer; empty here.
    virtual void ApplyLanguage();
    // Sends a message to target when it is given and still a window (hold it in a QPointer,
    // which turns null when the window is gone); answers the receiver's result.
    virtual LRESULT SendToWindow(QObject* target, UINT message, WPARAM wParam, LPARAM lParam);
    // Data exchange: from the data to the controls, and from the controls to the data.
    virtual bool ShowData();
    virtual bool ReadData();
    // Fills the controls; false means failure.
    virtual bool RefreshContents() = 0;
    virtual void SpareHookB();
    virtual Callback GetCallback() const { return m_callback; }
    // The subclass's own control set-up, called from its RefreshContents; answers 1 here.
    virtual int SetUpControls();

    // The framework side.
    virtual bool OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    virtual bool DestroyWindow();
    // Runs the dialog modally over its owner: 1 (OK) or 2 (Cancel).
    virtual int DoModal();

    // Whether the window (its controls) exists.
    [[nodiscard]] bool IsWindowCreated() const { return m_created; }
    [[nodiscard]] bool IsShown() const { return m_shown != 0; }
    [[nodiscard]] int GetTemplateId() const { return m_templateId; }
    [[nodiscard]] QWidget* GetOwner() const { return m_owner; }

    void accept() override;
    void reject() override;

protected:
    // Builds the controls of the window; called at every creation.
    virtual void BuildControls() {}
    // The data exchange of the subclass; save is true from the controls to the data.
    virtual bool DoDataExchange(bool save);
    void keyPressEvent(QKeyEvent* event) override;

    int m_enterAllowed = 0;
    int m_escapeAllowed = 0;

private:
    bool CreateWindow(bool modal);

    int m_templateId;
    QWidget* m_owner;
    Callback m_callback;
    int m_refreshAtInitialisation;
    int m_shown = 0;
    int m_lastRefreshFailed = 0;
    bool m_created = false;
};
