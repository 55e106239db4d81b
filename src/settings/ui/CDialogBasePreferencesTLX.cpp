#include "settings/ui/CDialogBasePreferencesTLX.h"

#include "base/IMarkup.h"
#include "base/TypedNumber.h"
#include "data/CTLX.h"
#include "profile/IProfile.h"
#include "settings/SettingsFile.h"

#include <utility>

CDialogBasePreferencesTLX::CDialogBasePreferencesTLX(IProfile& profile, int dialogId,
                                                     std::string title, ISettingsPageOwner& owner)
    : CSettingsPage(dialogId), m_title(std::move(title)), m_profile(profile), m_owner(owner) {}

CDialogBasePreferencesTLX::~CDialogBasePreferencesTLX() = default;

void CDialogBasePreferencesTLX::SetTest(CTLX* test, std::string settingsPath) {
    m_test = test;
    m_settingsPath = std::move(settingsPath);
    LoadValues();
}

void CDialogBasePreferencesTLX::ResolveChannel(int index, IMisura*& measure,
                                               CTLXMisura*& channel) const {
    if (m_test == nullptr) {
        measure = nullptr;
        channel = nullptr;
        return;
    }
    settings::ResolveChannel(*m_test, m_profile, index, measure, channel);
}

bool CDialogBasePreferencesTLX::HasStatusFile() const {
    return settings::SettingsFileExists(m_settingsPath);
}

bool CDialogBasePreferencesTLX::ReadStatusFile() {
    return settings::ReadSettingsFile(m_settingsPath,
                                      [this](IMarkup& markup) { (void)ReadSettings(markup); });
}

bool CDialogBasePreferencesTLX::WriteStatusFile() {
    // A test path too short to name a file beside it keeps its values in the settings object.
    if (m_settingsPath.empty()) {
        return true;
    }
    return settings::WriteSettingsFile(m_settingsPath,
                                       [this](IMarkup& markup) { return WriteSettings(markup); });
}

bool CDialogBasePreferencesTLX::OnInitDialog() {
    (void)CSettingsPage::OnInitDialog();
    LoadValues();
    m_modified = 0;
    return true;
}

void CDialogBasePreferencesTLX::ReadChannelChoice(IMarkup& markup, const char* measureElement,
                                                  const char* indexElement,
                                                  SChannelChoice& choice) const {
    choice.measure = m_profile.ReadMeasureRef(markup, measureElement);
    int index = -1;
    markup.GetChildValue(index, indexElement, -1);
    ResolveChannel(index, choice.measure, choice.channel);
}

void CDialogBasePreferencesTLX::WriteChannelChoice(IMarkup& markup, const char* measureElement,
                                                   const char* indexElement,
                                                   const SChannelChoice& choice) const {
    m_profile.WriteMeasureRef(choice.measure, markup, measureElement);
    const int index = m_test == nullptr ? -1 : settings::ChannelIndex(*m_test, choice.channel);
    (void)markup.SetChildValue(indexElement, index);
}

double CDialogBasePreferencesTLX::ReadNumber(IMarkup& markup, const char* element, double def) {
    std::string text;
    markup.GetChildValue(text, element, "");
    double value = def;
    return base::ReadTypedDouble(text, value) ? value : def;
}
