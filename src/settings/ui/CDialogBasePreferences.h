#pragma once
// The general settings page: a tab title, the dialog id of its template, a modified flag and
// the five operations through which the dialogs drive every page. The concrete page keeps the
// settings object it edits (a window's settings or the profile; not owned).

#include "settings/ui/CSettingsPage.h"

#include <string>

class CDialogBasePreferences : public CSettingsPage {
public:
    CDialogBasePreferences(int dialogId, std::string title);
    ~CDialogBasePreferences() override;

    [[nodiscard]] const std::string& GetTitle() const { return m_title; }
    // The tab title in the current language, given by the page's owner.
    void SetTitle(std::string title) { m_title = std::move(title); }
    [[nodiscard]] int GetModified() const { return m_modified; }
    void SetModified(int modified) { m_modified = modified != 0 ? 1 : 0; }

    // Slot 1: the stored values into the controls (when the window exists).
    virtual void LoadValues() = 0;
    // Slot 2: the controls into the stored values.
    virtual void StoreValues() = 0;
    // Slot 3, ResetDefaults: the page's defaults into the controls (CSettingsPage).
    // Slot 4: the stored values from their owner; false without one.
    [[nodiscard]] virtual bool ReadSettings() = 0;
    // Slot 5: the stored values to their owner; false without one.
    [[nodiscard]] virtual bool WriteSettings() = 0;

protected:
    // The texts and font of a new window, then its values; clears the modified flag.
    bool OnInitDialog() override;

private:
    std::string m_title;
    int m_modified = 0;
};
