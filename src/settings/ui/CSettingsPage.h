#pragma once
// A settings page: a plain object that lives longer than its window. The window is built on
// demand inside a parent (a tab control, a dialog) and is deleted with that parent; the page's
// controls are touched only while it exists and are looked up inside the page window only.
// Both page bases share what a new window gets: the texts of the page's language table, the
// Japanese font on its edits and tab strips, and the reset button 1793. A page that keeps its
// values in a table of rows (settings/ui/PageFields.h) has them walked here.

#include "settings/ui/PageFields.h"

#include <QPointer>
#include <QWidget>

#include <cstddef>
#include <span>
#include <string>
#include <vector>

class CSettingsPageWindow;
class IMisura;
class QComboBox;
class QLayout;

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

    // The page's layout: content (when given) above the reset button, then the free space.
    static void LayOutWithResetButton(QWidget* window, QLayout* content);

    // The table walker. rows is a page's table (rows of settings::SPageField, or of a record
    // derived from it), values the array the page keeps beside it: rows[i] goes with values[i].
    // The values into the controls; nothing without a window.
    template <typename Rows>
    void ShowFields(const Rows& rows, std::span<const settings::SPageValue> values) const {
        if (!HasWindow()) {
            return;
        }
        for (std::size_t i = 0; i < std::size(rows); ++i) {
            ShowField(rows[i], values[i]);
        }
    }
    // The measures into every choice's combo.
    template <typename Rows>
    void FillChoiceCombos(const Rows& rows, const std::vector<IMisura*>& measures) const {
        for (std::size_t i = 0; i < std::size(rows); ++i) {
            FillChoiceCombo(rows[i], measures);
        }
    }
    // The controls into the values (a text that is not a number keeps its value); nothing
    // without a window.
    template <typename Rows>
    void TakeFields(const Rows& rows, std::span<settings::SPageValue> values) const {
        if (!HasWindow()) {
            return;
        }
        for (std::size_t i = 0; i < std::size(rows); ++i) {
            TakeField(rows[i], values[i]);
        }
    }
    // The settings object's values (each choice settled on the page's test); nothing without
    // settings.
    template <typename Rows, typename S>
    void LoadFields(const Rows& rows, std::span<settings::SPageValue> values, S* settings,
                    const settings::SVehicle& vehicle = {}) const {
        if (settings == nullptr) {
            return;
        }
        for (std::size_t i = 0; i < std::size(rows); ++i) {
            rows[i].load(*settings, settings::RowVehicle(rows[i], vehicle), values[i]);
            if (rows[i].kind == settings::PageFieldKind::Choice) {
                SettleChoice(values[i].choice);
            } else if (rows[i].kind == settings::PageFieldKind::Radio) {
                values[i].whole = settings::SettledRadio(rows[i], vehicle, values[i].whole);
            }
        }
    }
    // The values into the settings object; nothing without settings.
    template <typename Rows, typename S>
    void StoreFields(const Rows& rows, std::span<const settings::SPageValue> values, S* settings,
                     const settings::SVehicle& vehicle = {}) const {
        if (settings == nullptr) {
            return;
        }
        for (std::size_t i = 0; i < std::size(rows); ++i) {
            rows[i].store(*settings, settings::RowVehicle(rows[i], vehicle), values[i]);
        }
    }
    // Every row's default, for the page's start (choices stay).
    template <typename Rows>
    static void DefaultFields(const Rows& rows, std::span<settings::SPageValue> values) {
        for (std::size_t i = 0; i < std::size(rows); ++i) {
            DefaultField(rows[i], values[i]);
        }
    }
    // The rows marked as reset: a choice's combo selects its first item (its value stays until
    // taken); the other kinds take their default, shown when the window exists.
    template <typename Rows>
    void ResetFields(const Rows& rows, std::span<settings::SPageValue> values) const {
        for (std::size_t i = 0; i < std::size(rows); ++i) {
            if (rows[i].resets) {
                ResetField(rows[i], values[i]);
            }
        }
    }
    // True when a control shows something else than its value would (an edit whose text is not
    // a number shows no change); false without a window.
    template <typename Rows>
    [[nodiscard]] bool FieldsChanged(const Rows& rows,
                                     std::span<const settings::SPageValue> values) const {
        if (!HasWindow()) {
            return false;
        }
        for (std::size_t i = 0; i < std::size(rows); ++i) {
            if (FieldChanged(rows[i], values[i])) {
                return true;
            }
        }
        return false;
    }
    // A choice taken from a combo or loaded from the settings settled on the page's test; the
    // per-test pages resolve its channel. Here it is left as it is.
    virtual void SettleChoice(SChannelChoice& choice) const;

private:
    friend class CSettingsPageWindow;
    void WindowGone(const CSettingsPageWindow* window);
    void ConnectResetButton();
    void FillChoiceCombo(const settings::SPageControl& row,
                         const std::vector<IMisura*>& measures) const;
    void ShowField(const settings::SPageControl& row, const settings::SPageValue& value) const;
    void TakeField(const settings::SPageControl& row, settings::SPageValue& value) const;
    static void DefaultField(const settings::SPageControl& row, settings::SPageValue& value);
    void ResetField(const settings::SPageControl& row, settings::SPageValue& value) const;
    [[nodiscard]] bool FieldChanged(const settings::SPageControl& row,
                                    const settings::SPageValue& value) const;
    // The index of the radio row's checked button; -1 when none is.
    [[nodiscard]] int CheckedRadio(const settings::SPageControl& row) const;
    // The index an item row's combo shows for the value.
    [[nodiscard]] static int ShownItem(const settings::SPageControl& row, const QComboBox& combo,
                                       int value);

    int m_dialogId;
    std::string m_languageTable;
    QPointer<CSettingsPageWindow> m_window;
};
