#pragma once
// The team page of the general setup: team name, information text and logo picture, read from
// and written to the profile (not owned); written only when the user changed something.

#include "settings/ui/CDialogBasePreferences.h"

#include <string>

class IProfile;

class CDlg_SW_TeamInfo : public CDialogBasePreferences {
public:
    static constexpr int kDialogId = 388;
    static constexpr const char* kLanguageTable = "IDD_SW_TEAM_INFO";
    static constexpr int kNameEdit = 1225;
    static constexpr int kInfoEdit = 1226;
    static constexpr int kLogoPicture = 1645;
    static constexpr int kNoLogoButton = 1250;
    static constexpr int kChooseLogoButton = 1251;
    static constexpr int kMaxNameLength = 50;
    static constexpr int kMaxInfoLength = 250;
    static constexpr const char* kLogoFilter = "JPEG Files (*.jpg)|*.jpg|BMP Files (*.bmp)|*.bmp||";

    explicit CDlg_SW_TeamInfo(IProfile& profile);

    void LoadValues() override;
    void StoreValues() override;
    // The language's invitations to fill name and information; no logo.
    void ResetDefaults() override;
    [[nodiscard]] bool ReadSettings() override;
    [[nodiscard]] bool WriteSettings() override;

    // "Choose Logo": the file chooser; a chosen file becomes the logo. Cancel changes nothing.
    void OnChooseLogo();
    // "No Logo": clears a set logo.
    void OnNoLogo();

    [[nodiscard]] const std::string& GetTeamName() const { return m_name; }
    [[nodiscard]] const std::string& GetTeamInfo() const { return m_info; }
    [[nodiscard]] const std::string& GetLogoPath() const { return m_logoPath; }

protected:
    void BuildControls(QWidget* window) override;

private:
    void ShowLogo();

    IProfile& m_profile;
    std::string m_name;
    std::string m_info;
    std::string m_logoPath;
};
