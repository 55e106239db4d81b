#pragma once
// What the settings dialogs of the channel plot views share: they edit the view's settings object
// (not owned) directly; "&Apply" and "Apply and &Exit" start disabled and any change of a value
// enables both; Apply stores through the settings object's setters, tells every view
// (ViewHint::SettingsApplied, no sender) and disables both again; "E&xit" stores nothing; "Reset
// &Defaults" puts defaults into the controls only.

#include "platform/ui/CDialog.h"

#include <QStringList>

class ISettingsDocument;
class QBoxLayout;
class QComboBox;
class QPushButton;

class CPlotSettingsDialog : public CDialog {
    Q_OBJECT
public:
    static constexpr int kApplyButton = 2114;
    static constexpr int kResetDefaultsButton = 1252;
    // The cursor-tag lists: index = stored value (0 none, 1 small, 2 large, 3 full).
    static constexpr int kCursorTagsCount = 4;

    // "&Apply": the values into the settings object, ViewHint::SettingsApplied, both apply buttons
    // disabled. Nothing while the values shown cannot be stored (CanStore).
    void OnApply();
    // "Apply and &Exit": Apply, then the dialog ends with IDOK; it stays open when nothing could
    // be stored.
    void OnApplyAndExit();
    // "Reset &Defaults": the defaults into the controls, both apply buttons enabled.
    void OnResetDefaults();

    [[nodiscard]] bool IsApplyEnabled() const;

    // The texts of the cursor-tag lists, from the language table, in stored-value order.
    [[nodiscard]] static QStringList CursorTagTexts();
    // The list index a stored cursor-tag value shows: 1 to 3 as they are, any other "None".
    [[nodiscard]] static int CursorTagIndex(int stored);

protected:
    // caption: the English default of the table's "CAPTION"; size in dialog units.
    CPlotSettingsDialog(ISettingsDocument& document, int dialogId, const char* table,
                        const char* caption, int cxUnits, int cyUnits);

    // The subclass's part of the work, in the order of a run.
    // The settings object's values into the controls (at start-up, while changes are ignored).
    virtual void LoadValues() = 0;
    // The controls into the settings object, in the order the setters must run.
    virtual void StoreValues() = 0;
    // After the stores, before the hint.
    virtual void AfterStore() {}
    // The defaults into the controls only.
    virtual void ResetControls() = 0;
    // Whether the controls hold values that can be stored; the apply buttons stay disabled
    // while they do not.
    [[nodiscard]] virtual bool CanStore() const { return true; }

    // Puts body above the row of the four buttons as the dialog's layout.
    void SetBody(QBoxLayout* body);
    // Enables the two apply buttons when the controls can be stored; ignored while values are
    // being loaded into the controls.
    void OnValueChanged();
    // The two apply buttons off (when a shown value becomes unusable).
    void DisableApply();
    // Whether the dialog itself is filling its controls (their change signals are not a user's).
    [[nodiscard]] bool IsLoading() const { return m_loading; }

    // A drop-down list with the id and the items.
    [[nodiscard]] QComboBox* MakeList(int id, const QStringList& items);
    // Shows index in list without counting as a change.
    void ShowIndex(QComboBox& list, int index);

    [[nodiscard]] ISettingsDocument& Document() const { return m_document; }

    bool OnInitDialog() override;
    // The default button and Enter: Apply and Exit.
    void OnOK() override;

private:
    void SetApplyEnabled(bool enabled);

    ISettingsDocument& m_document;
    QPushButton* m_apply = nullptr;
    QPushButton* m_applyAndExit = nullptr;
    bool m_loading = false;
};

namespace settings {

// The line-width lists of the time/distance and frequency dialogs: items "1", "2", "3", "5",
// "7", "9"; a stored width that is none of them shows "3".
[[nodiscard]] QStringList PlotLineWidthItems();
[[nodiscard]] int PlotLineWidthIndex(int stored);
// The width the item at index stands for; outside the list, the "3" of it.
[[nodiscard]] int PlotLineWidthOfIndex(int index);

} // namespace settings
