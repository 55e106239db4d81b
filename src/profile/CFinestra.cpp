/*
 * Ties a layout window to the settings object that its type number selects. The constructor,
 * SetWindowType, Load and CloneWindowSettings rebuild that object through CreateWindowSettings, so
 * m_type has to be set before the call, and pointers handed out earlier die with the old object.
 * SetArrangement uses the typed getters to find the right setter, while Load and Save pass the
 * markup on to the position and the settings.
 */
#include "profile/CFinestra.h"

#include "base/IMarkup.h"
#include "profile/CProfile.h"
#include "profile/CSalvaDatiAssettoAuto.h"
#include "profile/CSalvaDatiCarburazione.h"
#include "profile/CSalvaDatiCruscotto.h"
#include "profile/CSalvaDatiDB.h"
#include "profile/CSalvaDatiFilmato.h"
#include "profile/CSalvaDatiGG.h"
#include "profile/CSalvaDatiGPS.h"
#include "profile/CSalvaDatiLapReplay.h"
#include "profile/CSalvaDatiMisFrequenza.h"
#include "profile/CSalvaDatiMisIstogramma.h"
#include "profile/CSalvaDatiMisTimeDist.h"
#include "profile/CSalvaDatiMisXY.h"
#include "profile/CSalvaDatiMotore.h"
#include "profile/CSalvaDatiRapportoMisure.h"
#include "profile/CSalvaDatiSospensioni.h"
#include "profile/CSalvaDatiSplitFisici.h"
#include "profile/CSalvaDatiSplitMappa.h"
#include "profile/CSalvaDatiTrackReport.h"
#include "profile/ProfileKeys.h"

namespace k = profile::keys::finestra;

IFinestra::~IFinestra() = default;

// The caller owns the result and must accept null, which a number without a case gives. Some
// classes are built without the profile.
std::unique_ptr<CSalvaDatiBase> CreateWindowSettingsObject(int type, CProfile* profile,
                                                           const IFinestra* window) {
    switch (static_cast<LayoutWindowType>(type)) {
    case LayoutWindowType::TestsBrowser:
        return std::make_unique<CSalvaDatiDB>();
    case LayoutWindowType::GpsData:
        return std::make_unique<CSalvaDatiGPS>(profile);
    case LayoutWindowType::Dashboard:
        return std::make_unique<CSalvaDatiCruscotto>(profile);
    case LayoutWindowType::LapReplay:
        return std::make_unique<CSalvaDatiLapReplay>(profile);
    case LayoutWindowType::Movie:
        return std::make_unique<CSalvaDatiFilmato>();
    case LayoutWindowType::TrackMap:
        // TrackMap has a settings object but no typed getter in CFinestra, so it is reached
        // through GetSettings.
        return std::make_unique<CSalvaDatiMappa>();
    case LayoutWindowType::MeasuresGraph:
        return std::make_unique<CSalvaDatiMisTimeDist>(profile);
    case LayoutWindowType::Frequency:
        return std::make_unique<CSalvaDatiMisFrequenza>(profile);
    case LayoutWindowType::XYPlot:
        return std::make_unique<CSalvaDatiMisXY>(profile);
    case LayoutWindowType::Histogram:
        return std::make_unique<CSalvaDatiMisIstogramma>(profile);
    case LayoutWindowType::EngineAnalysis:
        return std::make_unique<CSalvaDatiMotore>(profile);
    case LayoutWindowType::Suspension:
        return std::make_unique<CSalvaDatiSospensioni>(profile);
    case LayoutWindowType::Carburation:
        return std::make_unique<CSalvaDatiCarburazione>(profile);
    case LayoutWindowType::GGAcceleration:
        return std::make_unique<CSalvaDatiGG>(profile);
    case LayoutWindowType::LapTimes:
        return std::make_unique<CSalvaDatiSplitFisici>();
    case LayoutWindowType::SplitTimes:
        return std::make_unique<CSalvaDatiSplitMappa>();
    case LayoutWindowType::TrackReport:
        return std::make_unique<CSalvaDatiTrackReport>(profile);
    case LayoutWindowType::ChannelsReport:
        return std::make_unique<CSalvaDatiRapportoMisure>(profile);
    case LayoutWindowType::SetupAnalysis:
        return std::make_unique<CSalvaDatiAssettoAuto>(profile, window);
    default:
        break;
    }
    return nullptr;
}

CFinestra::CFinestra(int type, int index, CProfile* profile)
    : m_type(type), m_index(index), m_name(k::kUnknownWindow), m_profile(profile) {
    CreateWindowSettings();
}

CFinestra::~CFinestra() {
    // The call is made in the destructor body, before the members are destroyed, so the settings
    // still exist while the profile reacts.
    if (m_profile != nullptr) {
        m_profile->OnWindowDestroyed(this);
    }
}

// The window keeps ownership. The pointer is null for a type without a settings class and ends
// with the next CreateWindowSettings.
ISalvaDati* CFinestra::GetSettings() {
    return m_settings.get();
}

// The typed getters share this pattern: the type is compared first, then the cast checks the real
// class. A dynamic_cast of a null pointer gives null, so missing settings need no test.
ISalvaDatiDB* CFinestra::GetSettingsDB() {
    return GetLayoutWindowType() == LayoutWindowType::TestsBrowser
               ? dynamic_cast<CSalvaDatiDB*>(m_settings.get())
               : nullptr;
}

ISalvaDatiGPS* CFinestra::GetSettingsGPS() {
    return GetLayoutWindowType() == LayoutWindowType::GpsData
               ? dynamic_cast<CSalvaDatiGPS*>(m_settings.get())
               : nullptr;
}

ISalvaDatiCruscotto* CFinestra::GetSettingsCruscotto() {
    return GetLayoutWindowType() == LayoutWindowType::Dashboard
               ? dynamic_cast<CSalvaDatiCruscotto*>(m_settings.get())
               : nullptr;
}

ISalvaDatiLapReplay* CFinestra::GetSettingsLapReplay() {
    return GetLayoutWindowType() == LayoutWindowType::LapReplay
               ? dynamic_cast<CSalvaDatiLapReplay*>(m_settings.get())
               : nullptr;
}

ISalvaDatiFilmato* CFinestra::GetSettingsFilmato() {
    return GetLayoutWindowType() == LayoutWindowType::Movie
               ? dynamic_cast<CSalvaDatiFilmato*>(m_settings.get())
               : nullptr;
}

ISalvaDatiSplitFisici* CFinestra::GetSettingsSplitFisici() {
    return GetLayoutWindowType() == LayoutWindowType::LapTimes
               ? dynamic_cast<CSalvaDatiSplitFisici*>(m_settings.get())
               : nullptr;
}

ISalvaDatiSplitMappa* CFinestra::GetSettingsSplitMappa() {
    return GetLayoutWindowType() == LayoutWindowType::SplitTimes
               ? dynamic_cast<CSalvaDatiSplitMappa*>(m_settings.get())
               : nullptr;
}

ISalvaDatiTrackReport* CFinestra::GetSettingsTrackReport() {
    return GetLayoutWindowType() == LayoutWindowType::TrackReport
               ? dynamic_cast<CSalvaDatiTrackReport*>(m_settings.get())
               : nullptr;
}

ISalvaDatiRapportoMisure* CFinestra::GetSettingsRapportoMisure() {
    return GetLayoutWindowType() == LayoutWindowType::ChannelsReport
               ? dynamic_cast<CSalvaDatiRapportoMisure*>(m_settings.get())
               : nullptr;
}

ISalvaDatiAssettoAuto* CFinestra::GetSettingsAssettoAuto() {
    return GetLayoutWindowType() == LayoutWindowType::SetupAnalysis
               ? dynamic_cast<CSalvaDatiAssettoAuto*>(m_settings.get())
               : nullptr;
}

ISalvaDatiMisTimeDist* CFinestra::GetSettingsMisTimeDist() {
    return GetLayoutWindowType() == LayoutWindowType::MeasuresGraph
               ? dynamic_cast<CSalvaDatiMisTimeDist*>(m_settings.get())
               : nullptr;
}

ISalvaDatiMisFrequenza* CFinestra::GetSettingsMisFrequenza() {
    return GetLayoutWindowType() == LayoutWindowType::Frequency
               ? dynamic_cast<CSalvaDatiMisFrequenza*>(m_settings.get())
               : nullptr;
}

ISalvaDatiMisXY* CFinestra::GetSettingsMisXY() {
    return GetLayoutWindowType() == LayoutWindowType::XYPlot
               ? dynamic_cast<CSalvaDatiMisXY*>(m_settings.get())
               : nullptr;
}

ISalvaDatiMisIstogramma* CFinestra::GetSettingsMisIstogramma() {
    return GetLayoutWindowType() == LayoutWindowType::Histogram
               ? dynamic_cast<CSalvaDatiMisIstogramma*>(m_settings.get())
               : nullptr;
}

ISalvaDatiMotore* CFinestra::GetSettingsMotore() {
    return GetLayoutWindowType() == LayoutWindowType::EngineAnalysis
               ? dynamic_cast<CSalvaDatiMotore*>(m_settings.get())
               : nullptr;
}

ISalvaDatiSospensioni* CFinestra::GetSettingsSospensioni() {
    return GetLayoutWindowType() == LayoutWindowType::Suspension
               ? dynamic_cast<CSalvaDatiSospensioni*>(m_settings.get())
               : nullptr;
}

ISalvaDatiCarburazione* CFinestra::GetSettingsCarburazione() {
    return GetLayoutWindowType() == LayoutWindowType::Carburation
               ? dynamic_cast<CSalvaDatiCarburazione*>(m_settings.get())
               : nullptr;
}

ISalvaDatiGG* CFinestra::GetSettingsGG() {
    return GetLayoutWindowType() == LayoutWindowType::GGAcceleration
               ? dynamic_cast<CSalvaDatiGG*>(m_settings.get())
               : nullptr;
}

// Setting the same type again keeps the current settings; a different one replaces them with a new
// object. A number without a settings class, such as 25, is stored too and leaves m_settings null.
int CFinestra::SetWindowType(int type) {
    if (type != m_type) {
        m_type = type;
        CreateWindowSettings();
    }
    return m_type;
}

bool CFinestra::CanAddOwnScaleMixed(int position) const {
    // The range test comes before the cast, since -1 turned into std::size_t would be a huge
    // index.
    return position >= 0 && position < 6 && m_canAddMixed[static_cast<std::size_t>(position)];
}

void CFinestra::SetCanAddOwnScaleMixed(bool flag, int position) {
    if (position >= 0 && position < 6) {
        m_canAddMixed[static_cast<std::size_t>(position)] = flag;
    }
}

// The value goes in as the wanted arrangement and comes out as the stored one. For windows other
// than these four graph types it is returned untouched and the profile is not called.
int CFinestra::SetArrangement(int& value) {
    if (auto* s = GetSettingsMisTimeDist()) {
        s->SetDISPOSIZIONE(value);
    } else if (auto* s2 = GetSettingsMisFrequenza()) {
        s2->SetTipoGrafico(value);
    } else if (auto* s3 = GetSettingsMisXY()) {
        s3->SetDISPOSIZIONE(value);
    } else if (auto* s4 = GetSettingsMisIstogramma()) {
        s4->SetTipoGrafico(value);
    } else {
        return value;
    }
    if (m_profile != nullptr) {
        m_profile->BalanceOwnScales(this);
    }
    // One of the getters above found an object in m_settings, so no null test is needed. Reading
    // after the balancing returns what is then stored.
    value = m_settings->GetArrangement();
    return value;
}

int CFinestra::GetArrangement() {
    return IsGraphWindowType(GetLayoutWindowType()) && m_settings != nullptr
               ? m_settings->GetArrangement()
               : 0;
}

void CFinestra::SetIndexRange(int first, int last) {
    m_firstIndex = first;
    m_lastIndex = last;
}

// A range needs a first index of 0 or more and a greater last one: 2 to 5 is accepted, 5 to 5 and
// the initial -1 to -1 are not. On false both arguments keep their values.
bool CFinestra::GetIndexRange(int& first, int& last) const {
    if (m_firstIndex < 0 || m_firstIndex >= m_lastIndex) {
        return false;
    }
    first = m_firstIndex;
    last = m_lastIndex;
    return true;
}

void CFinestra::CreateWindowSettings() {
    // The new object is complete before the assignment destroys the old one, so m_settings still
    // holds the previous object during the construction.
    m_settings = CreateWindowSettingsObject(m_type, m_profile, this);
}

// The object is made for this window's own type and profile, so m_type must already match the
// source, as CopyFrom ensures. If either side has no settings, nothing is copied.
void CFinestra::CloneWindowSettings(const CFinestra& other) {
    CreateWindowSettings();
    if (m_settings != nullptr && other.m_settings != nullptr) {
        (void)m_settings->CopySettingsFrom(*other.m_settings);
    }
}

void CFinestra::CopyFrom(const CFinestra& other) {
    // Without this test a window copied to itself would lose its settings, as CloneWindowSettings
    // replaces them before it reads the source.
    if (&other == this) {
        return;
    }
    m_position.CopyFrom(other.m_position);
    m_type = other.m_type;
    m_index = other.m_index;
    m_name = other.m_name;
    m_toBeShown = other.m_toBeShown;
    // A copy counts as not yet open, whatever the state of the source, so
    // CLayout::GetOrCreateWindow can pick it up. Profile, index range and own-scale flags stay
    // those of this window.
    m_shown = false;
    CloneWindowSettings(other);
}

void CFinestra::Load(IMarkup& markup) {
    // A missing position element leaves m_position as it was. Leaving the element returns the
    // markup to the window's level for the values below.
    if (markup.FindElement(k::kPosition.data()) && markup.EnterElement()) {
        m_position.Load(markup);
        (void)markup.LeaveElement();
    }
    // Unlike in SetWindowType, the type is limited here, to 0 up to kMaxWindowType, and 0 is the
    // default.
    markup.GetChildValueClamped(m_type, k::kWindowType.data(), 0, 0, kMaxWindowType);
    markup.GetChildValue(m_index, k::kIndex.data(), -1);
    // The settings made by the constructor belong to the type given there, so they are rebuilt
    // after the type is read and before they load.
    CreateWindowSettings();
    if (m_settings != nullptr) {
        m_settings->Load(markup);
    }
    markup.GetChildValue(m_name, k::kWindowName.data(), k::kUnknownWindow.data());
    // Without these two flags in the markup a window ends up shown but not to be shown, the same
    // pair a new CFinestra has.
    markup.GetChildValue(m_shown, k::kWindowShown.data(), true);
    markup.GetChildValue(m_toBeShown, k::kWindowToBeShown.data(), false);
}

void CFinestra::Save(IMarkup& markup) const {
    // The position is written only once its element is entered; otherwise its values would land
    // among the window's own children.
    if (markup.AddElement(k::kPosition.data(), nullptr) && markup.EnterElement()) {
        m_position.Save(markup);
        (void)markup.LeaveElement();
    }
    (void)markup.SetChildValue(k::kWindowType.data(), m_type);
    (void)markup.SetChildValue(k::kIndex.data(), m_index);
    // No element is entered for the settings here, so they write at the window's level, where Load
    // reads them.
    if (m_settings != nullptr) {
        m_settings->Save(markup);
    }
    (void)markup.SetChildValue(k::kWindowName.data(), m_name);
    (void)markup.SetChildValue(k::kWindowShown.data(), m_shown);
    (void)markup.SetChildValue(k::kWindowToBeShown.data(), m_toBeShown);
}
