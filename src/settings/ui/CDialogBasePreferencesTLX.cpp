#include "settings/ui/CDialogBasePreferencesTLX.h"

#include "base/IMarkup.h"
#include "base/TypedNumber.h"
#include "data/CTLX.h"
#include "profile/IProfile.h"
#include "settings/SettingsFile.h"

#include <string>
#include <string_view>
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
    int index = -1;
    if (std::string_view(measureElement) != indexElement ||
        markup.GetNextElementName() != measureElement) {
        choice.measure = m_profile.ReadMeasureRef(markup, measureElement);
        markup.GetChildValue(index, indexElement, -1);
    } else {
        // Both elements have one name: the next of that name is the index when it holds a
        // number (an empty choice writes no measure), else the measure with the index after it.
        std::string text;
        markup.GetChildValue(text, measureElement, "");
        int number = 0;
        if (!text.empty() && base::ReadTypedInt(text, number)) {
            choice.measure = nullptr;
            index = number;
        } else {
            choice.measure = ReadCurrentMeasureRef(markup);
            markup.GetChildValue(index, indexElement, -1);
        }
    }
    ResolveChannel(index, choice.measure, choice.channel);
}

IMisura* CDialogBasePreferencesTLX::ReadCurrentMeasureRef(IMarkup& markup) const {
    if (!markup.EnterElement()) {
        return nullptr;
    }
    std::string name;
    markup.GetChildValue(name, "MeasureName", "");
    (void)markup.LeaveElement();
    return name.empty() ? nullptr : m_profile.FindMeasure(name);
}

void CDialogBasePreferencesTLX::WriteChannelChoice(IMarkup& markup, const char* measureElement,
                                                   const char* indexElement,
                                                   const SChannelChoice& choice) const {
    // An empty choice writes no measure: the profile's writer would put its first measure
    // there, which would come back as the choice.
    if (choice.measure != nullptr) {
        m_profile.WriteMeasureRef(choice.measure, markup, measureElement);
    }
    const int index = m_test == nullptr ? -1 : settings::ChannelIndex(*m_test, choice.channel);
    (void)markup.SetChildValue(indexElement, index);
}

double CDialogBasePreferencesTLX::ReadNumber(IMarkup& markup, const char* element, double def) {
    std::string text;
    markup.GetChildValue(text, element, "");
    double value = def;
    return base::ReadTypedDouble(text, value) ? value : def;
}

void CDialogBasePreferencesTLX::SettleChoice(SChannelChoice& choice) const {
    ResolveChannel(-1, choice.measure, choice.channel);
}

void CDialogBasePreferencesTLX::ReadField(IMarkup& markup, const settings::SPageControl& row,
                                          const char* indexKey, const settings::SPageValue& def,
                                          settings::SPageValue& value) const {
    switch (row.kind) {
    case settings::PageFieldKind::Choice:
        ReadChannelChoice(markup, row.key, indexKey, value.choice);
        break;
    case settings::PageFieldKind::Flag: {
        int read = def.whole;
        markup.GetChildValue(read, row.key, def.whole);
        value.whole = read != 0 ? 1 : 0;
        break;
    }
    case settings::PageFieldKind::Number:
        value.number = static_cast<float>(ReadNumber(markup, row.key, def.number));
        break;
    case settings::PageFieldKind::Item:
    case settings::PageFieldKind::Radio:
        markup.GetChildValue(value.whole, row.key, def.whole);
        break;
    }
}

bool CDialogBasePreferencesTLX::WriteField(IMarkup& markup, const settings::SPageControl& row,
                                           const char* indexKey,
                                           const settings::SPageValue& value) const {
    switch (row.kind) {
    case settings::PageFieldKind::Choice:
        WriteChannelChoice(markup, row.key, indexKey, value.choice);
        return true;
    case settings::PageFieldKind::Flag:
    case settings::PageFieldKind::Item:
    case settings::PageFieldKind::Radio:
        return markup.SetChildValue(row.key, value.whole);
    case settings::PageFieldKind::Number:
        return markup.SetChildValue(row.key, value.number);
    }
    return true;
}
