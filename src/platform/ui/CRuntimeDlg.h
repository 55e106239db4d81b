#pragma once
// A dialog built at run time from control lines written as in a resource script (type word,
// class, text, style, position and size in dialog units, id). Dialog units come from the dialog
// font: a horizontal unit is a quarter of its average character width, a vertical unit an
// eighth of its height. Static texts become CStatic controls, push buttons QPushButtons; each
// control carries its id (GetDlgItem finds it).

#include "platform/gdi/CFont.h"
#include "platform/gdi/WindowMessages.h"
#include "platform/ui/WindowStyles.h"

#include <QDialog>

#include <string>
#include <string_view>
#include <vector>

class CDC;

namespace platform {

// The framework's MulDiv: number x numerator / denominator rounded half away from zero; -1 for
// a denominator of 0.
int MulDiv(int number, int numerator, int denominator);
// Average character width and height of the font selected into dc, as dialogs measure them.
CSize DialogBaseUnits(CDC& dc);
// A rectangle (left, top, right, bottom) in dialog units to pixels.
CRect MapDialogUnits(const CRect& units, CSize baseUnits);
// The base units of the dialogs' font ("MS Shell Dlg" 8 points); (0, 0) when it cannot be made.
CSize ShellDlgBaseUnits();
// The rectangle at (x, y) of cx by cy dialog units of that font, in pixels.
[[nodiscard]] QRect DialogUnitsToPixels(int x, int y, int cx, int cy);

} // namespace platform

class CRuntimeDlg : public QDialog {
    Q_OBJECT
public:
    // What a control line says; positions in dialog units.
    struct SItem {
        std::string type;
        std::string className;
        std::string text;
        UINT style = 0;
        int x = 0;
        int y = 0;
        int cx = 0;
        int cy = 0;
        int id = 0;
    };

    explicit CRuntimeDlg(QWidget* parent = nullptr);
    ~CRuntimeDlg() override;

    // type: "LTEXT", "CTEXT", "RTEXT", "CONTROL" (class "Static" or "Button"), "PUSHBUTTON" or
    // "DEFPUSHBUTTON". False for any other line, which is not kept.
    bool AddItem(std::string_view type, std::string_view className, std::string_view text,
                 UINT style, int x, int y, int cx, int cy, int id);

    // Builds the dialog (caption, style, extended style, rectangle in dialog units: empty for
    // one that holds every control with a margin) and runs it modally. Answers the result of
    // EndDialog, -1 when the dialog could not be built.
    int DoModal(const std::string& caption, UINT style, UINT exStyle, const CRect& rect,
                QWidget* parent);
    // The same building without running: the dialog is shown (when its style says so) and
    // initialised, and stays until closed.
    bool CreateRuntime(const std::string& caption, UINT style, UINT exStyle, const CRect& rect,
                       QWidget* parent);

    CSize GetBaseUnits() const { return m_baseUnits; }
    const std::vector<SItem>& GetItems() const { return m_items; }
    const CFont& GetDialogFont() const { return m_font; }
    void EndDialog(int result);

protected:
    // After the controls exist: binding members to controls.
    virtual void DoDataExchange() {}
    // After the data exchange; false means the focus was set.
    virtual bool OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    // A button other than OK and Cancel.
    virtual void OnCommand(int id) { (void)id; }
    // Every paint of the dialog, in client coordinates after the background.
    virtual void OnPaint(CDC& dc) { (void)dc; }

    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    bool Build(const std::string& caption, UINT style, UINT exStyle, const CRect& rect,
               QWidget* parent);
    QWidget* MakeControl(const SItem& item);

    std::vector<SItem> m_items;
    CFont m_font;
    CSize m_baseUnits;
    bool m_built = false;
};
