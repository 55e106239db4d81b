#include "profile/CSalvaDatiBase.h"

#include "base/IMarkup.h"
#include "platform/SoftAssert.h"
#include "profile/CProfile.h"
#include "profile/ProfileFloat.h"
#include "profile/ProfileKeys.h"

#include <algorithm>
#include <typeinfo>

namespace kf = profile::keys::finestra;

namespace {

// Nesting kept from a file is bounded so that a hostile file cannot exhaust the stack.
constexpr int kMaxKeptDepth = 32;

bool EndsWindowSettings(const std::string& name) {
    return name.empty() || name == kf::kWindowName || name == kf::kWindowShown ||
           name == kf::kWindowToBeShown;
}

void ReadKeptChildren(IMarkup& markup, std::vector<CSalvaDatiBase::SKeptElement>& out, int depth) {
    for (std::string name = markup.GetNextElementName(); !name.empty();
         name = markup.GetNextElementName()) {
        CSalvaDatiBase::SKeptElement e;
        e.m_name = name;
        markup.GetChildValue(e.m_text, name.c_str(), "");
        if (depth < kMaxKeptDepth && markup.EnterElement()) {
            ReadKeptChildren(markup, e.m_children, depth + 1);
            (void)markup.LeaveElement();
        }
        out.push_back(std::move(e));
    }
}

void WriteKept(IMarkup& markup, const std::vector<CSalvaDatiBase::SKeptElement>& elements) {
    for (const CSalvaDatiBase::SKeptElement& e : elements) {
        if (!markup.AddElement(e.m_name.c_str(), e.m_text.c_str())) {
            continue;
        }
        if (!e.m_children.empty() && markup.EnterElement()) {
            WriteKept(markup, e.m_children);
            (void)markup.LeaveElement();
        }
    }
}

} // namespace

ISalvaDati::~ISalvaDati() = default;

void AppendChannelKeys(std::vector<SChiaveBase>& target, const std::vector<SChiaveBase>& source) {
    if (&target == &source) {
        const std::vector<SChiaveBase> copy = source;
        target.insert(target.end(), copy.begin(), copy.end());
        return;
    }
    target.insert(target.end(), source.begin(), source.end());
}

void SetDefaultChannelKeys(std::vector<SChiaveBase>& keys) {
    keys.clear();
    keys.push_back({5, -1});
    keys.push_back({19, -1});
    keys.push_back({20, -1});
}

CSalvaDatiBase::CSalvaDatiBase(CProfile* profile) : CSalvaDatiBase(profile, {}, -1, -1) {
    m_keepsElements = true;
}

CSalvaDatiBase::CSalvaDatiBase(CProfile* profile, std::span<const SSettingField> table,
                               int arrangement, int channel3D)
    : m_profile(profile), m_table(table), m_arrangement(arrangement), m_channel3D(channel3D),
      m_own(table) {
    SetDefaultChannelKeys(m_channelKeys);
}

CSalvaDatiBase::~CSalvaDatiBase() = default;

void CSalvaDatiBase::Load(IMarkup& markup) {
    if (m_keepsElements) {
        LoadKept(markup);
        return;
    }
    m_own.Load(markup, m_profile, [this](IMarkup& m, int field) { LoadGroup(m, field); });
}

void CSalvaDatiBase::LoadKept(IMarkup& markup) {
    m_kept.clear();
    for (std::string name = markup.GetNextElementName(); !EndsWindowSettings(name);
         name = markup.GetNextElementName()) {
        SKeptElement e;
        e.m_name = name;
        markup.GetChildValue(e.m_text, name.c_str(), "");
        if (markup.EnterElement()) {
            ReadKeptChildren(markup, e.m_children, 1);
            (void)markup.LeaveElement();
        }
        m_kept.push_back(std::move(e));
    }
}

void CSalvaDatiBase::Save(IMarkup& markup) {
    if (m_keepsElements) {
        WriteKept(markup, m_kept);
        return;
    }
    m_own.Save(markup, m_profile, [this](IMarkup& m, int field) { SaveGroup(m, field); });
}

void CSalvaDatiBase::SetDefaults() {
    m_own.Reset(m_profile);
}

void CSalvaDatiBase::RemapChannel(IMisura* oldMeasure, IMisura* newMeasure) {
    m_own.Remap(oldMeasure, newMeasure);
}

void CSalvaDatiBase::LoadGroup(IMarkup&, int) {}

void CSalvaDatiBase::SaveGroup(IMarkup&, int) {}

int CSalvaDatiBase::GetArrangement() {
    return HasField(m_arrangement) ? Value(m_arrangement) : 0;
}

IMisura* CSalvaDatiBase::Get3DChannel() {
    return HasField(m_channel3D) ? KeptMeasure(m_channel3D) : nullptr;
}

void CSalvaDatiBase::Set3DChannel(IMisura* measure) {
    if (HasField(m_channel3D)) {
        SetMeasure(m_channel3D, measure);
    }
}

bool CSalvaDatiBase::CopySettingsFrom(const CSalvaDatiBase& other) {
    if (typeid(*this) != typeid(other) || m_table.data() != other.m_table.data()) {
        return false;
    }
    if (&other == this) {
        return true;
    }
    m_own.CopyFrom(other.m_own);
    m_kept = other.m_kept;
    CopyOwnFrom(other);
    return true;
}

// clang-format off
std::int32_t CSalvaDatiBase::Value(int field) const { return m_own.Value(field); }
void CSalvaDatiBase::SetValue(int field, std::int32_t value) { m_own.SetValue(field, value); }
float CSalvaDatiBase::FloatValue(int field) const { return m_own.FloatValue(field); }
void CSalvaDatiBase::SetFloatValue(int field, float value) { m_own.SetFloatValue(field, value); }
const std::string& CSalvaDatiBase::TextValue(int field) const { return m_own.TextValue(field); }
void CSalvaDatiBase::SetTextValue(int field, const std::string& value) { m_own.SetTextValue(field, value); }
void CSalvaDatiBase::SetMeasure(int field, IMisura* measure) { m_own.SetMeasure(field, measure); }
IMisura* CSalvaDatiBase::KeptMeasure(int field) { return m_own.KeptMeasure(field, m_profile); }
IMisura* CSalvaDatiBase::StoredMeasure(int field) const { return m_own.Measure(field); }
// clang-format on

IMisura* CSalvaDatiBase::ValidatedMeasure(int field, const std::vector<SChiaveBase>& keys) {
    return m_own.ValidatedMeasure(field, m_profile, keys);
}

void CSalvaDatiBase::SetValueOr(int field, std::int32_t value, std::int32_t replacement) {
    if (!HasField(field)) {
        return;
    }
    const SSettingField& row = m_table[static_cast<std::size_t>(field)];
    // Only a ranged row has a range: without one the value is kept as given.
    ANALYSIS_ASSERT(row.m_clamped, SetValue(field, value); return );
    SetValue(field, value >= row.m_min && value <= row.m_max ? value : replacement);
}

// --- CSettingValues -------------------------------------------------------------------------

CSettingValues::CSettingValues(std::span<const SSettingField> table)
    : m_table(table), m_values(table.size(), 0), m_measures(table.size(), nullptr),
      m_floats(table.size(), 0.0f), m_texts(table.size()) {
    for (std::size_t i = 0; i < table.size(); ++i) {
        m_values[i] = table[i].m_new;
        m_floats[i] = table[i].m_float;
        m_texts[i] = std::string(table[i].m_text);
    }
}

void CSettingValues::Load(IMarkup& markup, const CProfile* profile, const GroupIo& groups) {
    for (std::size_t i = 0; i < m_table.size(); ++i) {
        if (m_table[i].m_kind == SettingKind::Group) {
            if (groups) {
                groups(markup, static_cast<int>(i));
            }
            continue;
        }
        LoadRow(markup, profile, i);
    }
}

void CSettingValues::LoadRow(IMarkup& markup, const CProfile* profile, std::size_t i) {
    const SSettingField& f = m_table[i];
    const std::string key(f.m_key);
    switch (f.m_kind) {
    case SettingKind::Int: {
        int v = f.m_load;
        markup.GetChildValue(v, key.c_str(), f.m_load);
        m_values[i] = f.m_clamped ? std::clamp(v, f.m_min, f.m_max) : v;
        break;
    }
    case SettingKind::Bool: {
        bool v = f.m_load != 0;
        markup.GetChildValue(v, key.c_str(), f.m_load != 0);
        m_values[i] = v ? 1 : 0;
        break;
    }
    case SettingKind::Word: {
        auto v = static_cast<std::uint16_t>(f.m_load);
        markup.GetChildValue(v, key.c_str(), static_cast<std::uint16_t>(f.m_load));
        m_values[i] = v;
        break;
    }
    case SettingKind::Colour: {
        auto colour = static_cast<std::uint32_t>(f.m_load);
        markup.GetChildValue(MarkupHexOut{colour}, key.c_str(), colour);
        m_values[i] = static_cast<std::int32_t>(colour);
        break;
    }
    case SettingKind::Float:
        m_floats[i] = profile::ReadFloat(markup, key.c_str(), f.m_float);
        break;
    case SettingKind::Text:
        markup.GetChildValue(m_texts[i], key.c_str(), std::string(f.m_text).c_str());
        break;
    case SettingKind::Measure:
        m_measures[i] = profile != nullptr ? profile->ReadMeasureRef(markup, key) : nullptr;
        break;
    case SettingKind::Group:
        break;
    }
}

void CSettingValues::Save(IMarkup& markup, const CProfile* profile, const GroupIo& groups) const {
    for (std::size_t i = 0; i < m_table.size(); ++i) {
        if (m_table[i].m_kind == SettingKind::Group) {
            if (groups) {
                groups(markup, static_cast<int>(i));
            }
            continue;
        }
        SaveRow(markup, profile, i);
    }
}

void CSettingValues::SaveRow(IMarkup& markup, const CProfile* profile, std::size_t i) const {
    const SSettingField& f = m_table[i];
    const std::string key(f.m_key);
    switch (f.m_kind) {
    case SettingKind::Int:
        (void)markup.SetChildValue(key.c_str(),
                                   f.m_savedAsZero ? 0 : static_cast<int>(m_values[i]));
        break;
    case SettingKind::Bool:
        (void)markup.SetChildValue(key.c_str(), m_values[i] != 0);
        break;
    case SettingKind::Word:
        (void)markup.SetChildValue(key.c_str(), static_cast<std::uint16_t>(m_values[i]));
        break;
    case SettingKind::Colour:
        (void)markup.SetChildValue(key.c_str(), MarkupHex{static_cast<std::uint32_t>(m_values[i])});
        break;
    case SettingKind::Float:
        (void)profile::WriteFloat(markup, key.c_str(), m_floats[i]);
        break;
    case SettingKind::Text:
        (void)markup.SetChildValue(key.c_str(), m_texts[i]);
        break;
    case SettingKind::Measure:
        if (profile != nullptr) {
            profile->WriteMeasureRef(m_measures[i], markup, key);
        }
        break;
    case SettingKind::Group:
        break;
    }
}

void CSettingValues::Reset(const CProfile* profile) {
    for (std::size_t i = 0; i < m_table.size(); ++i) {
        const SSettingField& f = m_table[i];
        if (f.m_resetKeeps) {
            continue;
        }
        switch (f.m_kind) {
        case SettingKind::Int:
        case SettingKind::Bool:
        case SettingKind::Word:
        case SettingKind::Colour:
            m_values[i] = f.m_reset;
            break;
        case SettingKind::Float:
            m_floats[i] = f.m_float;
            break;
        case SettingKind::Text:
            m_texts[i] = std::string(f.m_text);
            break;
        case SettingKind::Measure:
            if (f.m_keptActive && profile != nullptr) {
                profile->KeepActiveMeasure(m_measures[i]);
            }
            break;
        case SettingKind::Group:
            break;
        }
    }
}

void CSettingValues::Remap(IMisura* oldMeasure, IMisura* newMeasure) {
    for (std::size_t i = 0; i < m_table.size(); ++i) {
        if (m_table[i].m_remapped && m_measures[i] == oldMeasure) {
            m_measures[i] = newMeasure;
        }
    }
}

void CSettingValues::CopyFrom(const CSettingValues& other) {
    if (&other == this || other.m_table.data() != m_table.data()) {
        return;
    }
    for (std::size_t i = 0; i < m_table.size(); ++i) {
        if (!m_table[i].m_copyKeeps) {
            m_values[i] = other.m_values[i];
            m_measures[i] = other.m_measures[i];
            m_floats[i] = other.m_floats[i];
            m_texts[i] = other.m_texts[i];
        }
    }
}

bool CSettingValues::Has(int field) const {
    return field >= 0 && static_cast<std::size_t>(field) < m_table.size();
}

std::int32_t CSettingValues::Value(int field) const {
    return Has(field) ? m_values[static_cast<std::size_t>(field)] : 0;
}

void CSettingValues::SetValue(int field, std::int32_t value) {
    if (Has(field)) {
        m_values[static_cast<std::size_t>(field)] = value;
    }
}

float CSettingValues::FloatValue(int field) const {
    return Has(field) ? m_floats[static_cast<std::size_t>(field)] : 0.0f;
}

void CSettingValues::SetFloatValue(int field, float value) {
    if (Has(field)) {
        m_floats[static_cast<std::size_t>(field)] = value;
    }
}

const std::string& CSettingValues::TextValue(int field) const {
    static const std::string kNone;
    return Has(field) ? m_texts[static_cast<std::size_t>(field)] : kNone;
}

void CSettingValues::SetTextValue(int field, const std::string& value) {
    if (Has(field)) {
        m_texts[static_cast<std::size_t>(field)] = value;
    }
}

IMisura* CSettingValues::Measure(int field) const {
    return Has(field) ? m_measures[static_cast<std::size_t>(field)] : nullptr;
}

void CSettingValues::SetMeasure(int field, IMisura* measure) {
    if (Has(field)) {
        m_measures[static_cast<std::size_t>(field)] = measure;
    }
}

IMisura* CSettingValues::ValidatedMeasure(int field, const CProfile* profile,
                                          const std::vector<SChiaveBase>& keys) {
    if (!Has(field)) {
        return nullptr;
    }
    IMisura*& ref = m_measures[static_cast<std::size_t>(field)];
    if (profile != nullptr) {
        profile->ValidateMeasure(ref, keys);
    }
    return ref;
}

IMisura* CSettingValues::KeptMeasure(int field, const CProfile* profile) {
    if (!Has(field)) {
        return nullptr;
    }
    IMisura*& ref = m_measures[static_cast<std::size_t>(field)];
    if (profile != nullptr) {
        profile->KeepActiveMeasure(ref);
    }
    return ref;
}
