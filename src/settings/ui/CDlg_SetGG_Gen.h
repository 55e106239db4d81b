#pragma once
// The general page of the G-G view: it holds no values, only "Reset Default".

#include "settings/ui/CDialogBasePreferences.h"

class IProfile;
class ISalvaDatiGG;

class CDlg_SetGG_Gen : public CDialogBasePreferences {
public:
    static constexpr int kDialogId = 463;
    static constexpr const char* kLanguageTable = "IDD_SET_GG_GEN";

    // profile and settings are not owned and outlive the page.
    CDlg_SetGG_Gen(IProfile& profile, ISalvaDatiGG* settings, std::string title);
    ~CDlg_SetGG_Gen() override;

    [[nodiscard]] IProfile& GetProfile() const { return m_profile; }
    [[nodiscard]] ISalvaDatiGG* GetSettings() const { return m_settings; }

    void LoadValues() override {}
    void StoreValues() override {}
    void ResetDefaults() override {}
    [[nodiscard]] bool ReadSettings() override { return true; }
    [[nodiscard]] bool WriteSettings() override { return true; }

protected:
    void BuildControls(QWidget* window) override;

private:
    IProfile& m_profile;
    ISalvaDatiGG* m_settings;
};
