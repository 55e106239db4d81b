#pragma once
// The track report's per-test page: it holds nothing, so it never reads or writes a per-test
// settings file; the track report keeps all of its settings in its window's settings object.

#include "settings/ui/CDialogBasePreferencesTLX.h"

#include <string>

class ISalvaDatiTrackReport;

class CDlg_SetTrackReport_TLX : public CDialogBasePreferencesTLX {
public:
    static constexpr int kDialogId = 456;
    static constexpr const char* kTable = "IDD_DIALOG_SET_TRACK_REPORT_TLXs";

    // None is owned; the settings may be null.
    CDlg_SetTrackReport_TLX(IProfile& profile, ISalvaDatiTrackReport* settings, std::string title,
                            ISettingsPageOwner& view);

    void LoadValues() override {}
    [[nodiscard]] bool StoreValues() override { return true; }
    void ResetDefaults() override {}
    [[nodiscard]] bool ReadSettings(IMarkup&) override { return true; }
    [[nodiscard]] bool WriteSettings(IMarkup&) override { return true; }

    [[nodiscard]] ISalvaDatiTrackReport* GetViewSettings() const { return m_settings; }

protected:
    void BuildControls(QWidget*) override {}

private:
    ISalvaDatiTrackReport* m_settings;
};
