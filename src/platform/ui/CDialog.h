#pragma once
// The modal dialog every dialog of the program stands on: built with Qt layouts, its controls
// carrying their ids as object names, run by DoModal with the framework's results. The
// subclass builds its controls in its constructor; OnInitDialog runs once, before the first show.

#include "platform/gdi/CFont.h"
#include "platform/ui/WindowStyles.h"

#include <QDialog>

class QDialogButtonBox;
class QPushButton;

#include <string>

class CDialog : public QDialog {
    Q_OBJECT
public:
    CDialog(int dialogId, QWidget* parent);
    ~CDialog() override;

    // Runs the dialog modally: IDOK, IDCANCEL or the code given to EndDialog.
    virtual int DoModal();
    // Closes the dialog with result as the answer of DoModal.
    void EndDialog(int result);

    [[nodiscard]] int GetDialogId() const { return m_dialogId; }
    // The control of that id anywhere inside the dialog; null when there is none.
    [[nodiscard]] QWidget* GetDlgItem(int id) const;
    // False when there is no such control.
    bool EnableDlgItem(int id, bool enabled);
    bool ShowDlgItem(int id, bool shown);
    // Gives a widget the id (its object name) and answers it, for building in one line.
    template <typename W> static W* WithId(W* widget, int id) {
        widget->setObjectName(QString::number(id));
        return widget;
    }
    // A push button with the id (text in UTF-8) that leaves Enter to the dialog's default button.
    [[nodiscard]] static QPushButton* MakeButton(QWidget* parent, const char* text, int id);
    // OK (IDOK) and Cancel (IDCANCEL) in a button box of this dialog, answered by OnOK and
    // OnCancel; the caller lays the box out.
    [[nodiscard]] QDialogButtonBox* MakeOkCancelButtons();

    // The size of the dialog's resource in dialog units; the dialog opens at least that large.
    void SetResourceSize(int cxUnits, int cyUnits);
    // The resource size in pixels of the dialog font ("MS Shell Dlg" 8 points).
    [[nodiscard]] QSize ResourceSizeInPixels() const;
    // The language table whose texts the default OnInitDialog puts into the dialog.
    void SetLanguageTable(std::string table) { m_languageTable = std::move(table); }
    [[nodiscard]] const std::string& GetLanguageTable() const { return m_languageTable; }
    [[nodiscard]] bool IsInitialised() const { return m_initialised; }

    // With the Japanese language current, how dialogs give their controls the Japanese font.
    // The language layer installs it at start-up; without it nothing changes.
    using JapaneseFontApplier = bool (*)(QWidget* window);
    static void SetJapaneseFontApplier(JapaneseFontApplier applier);
    // Applies the installed one to window; false when none is installed or nothing changed.
    static bool ApplyJapaneseFont(QWidget* window);

    void reject() override;
    void accept() override;

protected:
    // Once, before the dialog first shows: the texts of the language table and the Japanese
    // font. Subclasses call it first from their own.
    virtual bool OnInitDialog();
    // The default button (IDOK) and Enter: closes with IDOK.
    virtual void OnOK();
    // Escape, the close box and IDCANCEL: closes with IDCANCEL.
    virtual void OnCancel();

    void showEvent(QShowEvent* event) override;

private:
    void EnsureInitialised();

    int m_dialogId;
    int m_cxUnits = 0;
    int m_cyUnits = 0;
    bool m_initialised = false;
    std::string m_languageTable;
};
