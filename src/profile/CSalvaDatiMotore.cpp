#include "profile/CSalvaDatiMotore.h"

#include "base/IMarkup.h"
#include "profile/CProfile.h"
#include "profile/ProfileKeys.h"

#include <array>
#include <iterator>

namespace k = profile::keys::salva_dati_motore;

namespace {

enum Field {
    kSpessoreLinea,
    kTipoCursore,
    kShow_timebased,
    kShow_power,
    kShow_torque,
    kShow_table,
    kShowCurvaPunti,
    kShowCurvaLinea,
    kPWR_units,
    kTOR_units,
    kDati_tipo_veicolo,
    kD3_Channel,
    kFieldCount
};

constexpr SSettingField kTable[] = {
    profile::IntField(k::kSpessoreLinea, 1),
    profile::SavedAsZero(profile::RangedField(k::kTipoCursore, 0, 0, 3)),
    profile::BoolField(k::kShow_timebased, true),
    profile::BoolField(k::kShow_power, true),
    profile::BoolField(k::kShow_torque, true),
    profile::BoolField(k::kShow_table, true),
    profile::BoolField(k::kShowCurvaPunti, true),
    profile::BoolField(k::kShowCurvaLinea, true),
    profile::IntField(k::kPWR_units, 0),
    profile::IntField(k::kTOR_units, 0),
    profile::GroupField(k::kDati_tipo_veicolo),
    profile::MeasureField(k::kD3_Channel, true),
};
static_assert(std::size(kTable) == kFieldCount);

// The children of a "dati_tipo_veicolo" group; their values are the fixed load values, also
// the start of a new record before its type's parameters.
enum RecordField {
    kTipo_veicolo,
    kSubtipo_veicolo,
    kVehicleMass,
    kVehicleCx,
    kVehicleFrontS,
    kTyreF0,
    kTyreF2,
    kTrasmFr1,
    kTrasmFr2,
    kTrasmCirc,
    kPwr_fs,
    kTor_fs,
    kUse_SPD,
    kUse_ACC,
    kUse_THR,
    kCorrTemp,
    kCorrHumid,
    kCorrPress,
    kCorrAltit,
    kThrottleThreshold,
    kMin_RPMrate,
    kMax_RPMrate,
    kRPM_channel,
    kSPD_channel,
    kACC_channel,
    kTHR_channel,
    kRecordFieldCount
};

constexpr SSettingField kRecordTable[] = {
    profile::IntField(k::kTipo_veicolo, 0),
    profile::IntField(k::kSubtipo_veicolo, 0),
    profile::FloatField(k::kVehicleMass, 150.0f),
    profile::FloatField(k::kVehicleCx, 0.62f),
    profile::FloatField(k::kVehicleFrontS, 0.82f),
    profile::FloatField(k::kTyreF0, 0.01f),
    profile::FloatField(k::kTyreF2, 0.00005f),
    profile::FloatField(k::kTrasmFr1, 10.0f),
    profile::FloatField(k::kTrasmFr2, 90.0f),
    profile::FloatField(k::kTrasmCirc, 0.83f),
    profile::FloatField(k::kPwr_fs, 35.0f),
    profile::FloatField(k::kTor_fs, 30.0f),
    profile::BoolField(k::kUse_SPD, false),
    profile::BoolField(k::kUse_ACC, false),
    profile::BoolField(k::kUse_THR, false),
    profile::FloatField(k::kCorrTemp, 298.0f),
    profile::FloatField(k::kCorrHumid, 0.0f),
    profile::FloatField(k::kCorrPress, 990.0f),
    profile::FloatField(k::kCorrAltit, 0.0f),
    profile::FloatField(k::kThrottleThreshold, 90.0f),
    profile::FloatField(k::kMin_RPMrate, -1000.0f),
    profile::FloatField(k::kMax_RPMrate, 1000.0f),
    profile::KeptMeasureField(k::kRPM_channel),
    profile::KeptMeasureField(k::kSPD_channel),
    profile::KeptMeasureField(k::kACC_channel),
    profile::KeptMeasureField(k::kTHR_channel),
};
static_assert(std::size(kRecordTable) == kRecordFieldCount);

// The vehicle parameters that depend on the type, one column per type (and subtype).
struct STypeParameter {
    RecordField m_field;
    std::array<float, 5> m_columns; // type 0, type 1 subtype 0, type 1 subtype 1, type 2, 3
};

constexpr STypeParameter kTypeParameters[] = {
    {kThrottleThreshold, {90.0f, 90.0f, 90.0f, 90.0f, 90.0f}},
    {kMin_RPMrate, {-1000.0f, -1000.0f, -1000.0f, -1000.0f, -1000.0f}},
    {kMax_RPMrate, {1000.0f, 1000.0f, 1000.0f, 1000.0f, 1000.0f}},
    {kVehicleMass, {150.0f, 500.0f, 1000.0f, 210.0f, 1.0f}},
    {kVehicleCx, {0.62f, 0.27f, 0.35f, 0.45f, 1.0f}},
    {kVehicleFrontS, {0.82f, 1.6f, 1.95f, 0.9f, 1.0f}},
    {kTyreF0, {0.01f, 0.01f, 0.01f, 0.01f, 1.0f}},
    {kTyreF2, {0.00005f, 0.00000648f, 0.00000648f, 0.000005f, 1.0f}},
    {kTrasmFr1, {10.0f, 1.0f, 1.0f, 1.0f, 1.0f}},
    {kTrasmFr2, {90.0f, 1.0f, 1.0f, 1.0f, 1.0f}},
    {kTrasmCirc, {0.83f, 1.7f, 1.65f, 1.85f, 1.0f}},
    {kPwr_fs, {35.0f, 250.0f, 250.0f, 200.0f, 1.0f}},
    {kTor_fs, {30.0f, 350.0f, 450.0f, 300.0f, 1.0f}},
};

std::size_t TypeColumn(int type, int subtype) {
    switch (type) {
    case 1:
        return subtype == 0 ? 1 : subtype == 1 ? 2 : 0;
    case 2:
        return 3;
    case 3:
        return 4;
    default:
        return 0;
    }
}

} // namespace

CSalvaDatiMotore::FTipoVeic::FTipoVeic(int type, int subtype) : m_values(kRecordTable) {
    m_values.SetValue(kTipo_veicolo, type);
    m_values.SetValue(kSubtipo_veicolo, subtype);
    const std::size_t column = TypeColumn(type, subtype);
    for (const STypeParameter& p : kTypeParameters) {
        m_values.SetFloatValue(p.m_field, p.m_columns[column]);
    }
}

int CSalvaDatiMotore::FTipoVeic::GetType() const {
    return m_values.Value(kTipo_veicolo);
}

int CSalvaDatiMotore::FTipoVeic::GetSubtype() const {
    return m_values.Value(kSubtipo_veicolo);
}

CSalvaDatiMotore::CSalvaDatiMotore(CProfile* profile)
    : CSalvaDatiBase(profile, kTable, -1, kD3_Channel) {
    std::vector<SChiaveBase>& keys = ChannelKeys();
    keys.clear();
    for (const auto* list : {&m_keysRpm, &m_keysSpeed, &m_keysAcceleration, &m_keysThrottle}) {
        AppendChannelKeys(keys, *list);
    }
}

void CSalvaDatiMotore::LoadGroup(IMarkup& markup, int) {
    const std::string name(k::kDati_tipo_veicolo);
    while (markup.FindElement(name.c_str())) {
        if (!markup.EnterElement()) {
            continue;
        }
        // Every child missing from the group takes its fixed load value, whatever the type.
        FTipoVeic record(0, 0);
        record.m_values.Load(markup, Profile());
        (void)markup.LeaveElement();
        const int key = CProfile::PackKey(record.GetType(), record.GetSubtype());
        m_records.insert_or_assign(key, std::move(record));
    }
}

void CSalvaDatiMotore::SaveGroup(IMarkup& markup, int) {
    const std::string name(k::kDati_tipo_veicolo);
    for (const auto& [key, record] : m_records) {
        if (markup.AddElement(name.c_str(), nullptr) && markup.EnterElement()) {
            record.m_values.Save(markup, Profile());
            (void)markup.LeaveElement();
        }
    }
}

void CSalvaDatiMotore::CopyOwnFrom(const CSalvaDatiBase& other) {
    const auto& source = static_cast<const CSalvaDatiMotore&>(other);
    m_records.clear();
    for (const auto& [key, record] : source.m_records) {
        m_records.insert_or_assign(key, FTipoVeic(record.GetType(), record.GetSubtype()));
    }
}

void CSalvaDatiMotore::RemapChannel(IMisura* oldMeasure, IMisura* newMeasure) {
    CSalvaDatiBase::RemapChannel(oldMeasure, newMeasure);
    for (auto& [key, record] : m_records) {
        record.m_values.Remap(oldMeasure, newMeasure);
    }
}

CSalvaDatiMotore::FTipoVeic& CSalvaDatiMotore::Record(int type, int subtype) {
    return m_records.try_emplace(CProfile::PackKey(type, subtype), type, subtype).first->second;
}

float CSalvaDatiMotore::RecordFloat(int type, int subtype, int field) {
    return Record(type, subtype).m_values.FloatValue(field);
}

float CSalvaDatiMotore::SetRecordFloat(int type, int subtype, int field, float value) {
    CSettingValues& values = Record(type, subtype).m_values;
    values.SetFloatValue(field, value);
    return values.FloatValue(field);
}

bool CSalvaDatiMotore::RecordFlag(int type, int subtype, int field) {
    return Record(type, subtype).m_values.Value(field) != 0;
}

bool CSalvaDatiMotore::SetRecordFlag(int type, int subtype, int field, bool value) {
    CSettingValues& values = Record(type, subtype).m_values;
    values.SetValue(field, value ? 1 : 0);
    return values.Value(field) != 0;
}

IMisura* CSalvaDatiMotore::RecordChannel(int type, int subtype, int field,
                                         const std::vector<SChiaveBase>& keys) {
    return Record(type, subtype).m_values.ValidatedMeasure(field, Profile(), keys);
}

IMisura* CSalvaDatiMotore::SetRecordChannel(int type, int subtype, int field, IMisura* measure) {
    CSettingValues& values = Record(type, subtype).m_values;
    values.SetMeasure(field, measure);
    return values.Measure(field);
}

// clang-format off
int CSalvaDatiMotore::GetSpessoreLinea() { return Value(kSpessoreLinea); }
void CSalvaDatiMotore::SetSpessoreLinea(int v) { SetValue(kSpessoreLinea, v); }
int CSalvaDatiMotore::GetTipoCursore() { return Value(kTipoCursore); }
void CSalvaDatiMotore::SetTipoCursore(int v) { SetValue(kTipoCursore, v); }
bool CSalvaDatiMotore::GetShow_timebased() { return Flag(kShow_timebased); }
void CSalvaDatiMotore::SetShow_timebased(bool v) { SetFlag(kShow_timebased, v); }
bool CSalvaDatiMotore::GetShow_power() { return Flag(kShow_power); }
void CSalvaDatiMotore::SetShow_power(bool v) { SetFlag(kShow_power, v); }
bool CSalvaDatiMotore::GetShow_torque() { return Flag(kShow_torque); }
void CSalvaDatiMotore::SetShow_torque(bool v) { SetFlag(kShow_torque, v); }
bool CSalvaDatiMotore::GetShow_table() { return Flag(kShow_table); }
void CSalvaDatiMotore::SetShow_table(bool v) { SetFlag(kShow_table, v); }
bool CSalvaDatiMotore::GetShowCurvaPunti() { return Flag(kShowCurvaPunti); }
void CSalvaDatiMotore::SetShowCurvaPunti(bool v) { SetFlag(kShowCurvaPunti, v); }
bool CSalvaDatiMotore::GetShowCurvaLinea() { return Flag(kShowCurvaLinea); }
void CSalvaDatiMotore::SetShowCurvaLinea(bool v) { SetFlag(kShowCurvaLinea, v); }
int CSalvaDatiMotore::GetPWR_units() { return Value(kPWR_units); }
void CSalvaDatiMotore::SetPWR_units(int v) { SetValue(kPWR_units, v); }
int CSalvaDatiMotore::GetTOR_units() { return Value(kTOR_units); }
void CSalvaDatiMotore::SetTOR_units(int v) { SetValue(kTOR_units, v); }
bool CSalvaDatiMotore::SupportsOption(int) { return false; }
IMisura* CSalvaDatiMotore::GetRPM_channel(int t, int s) { return RecordChannel(t, s, kRPM_channel, m_keysRpm); }
IMisura* CSalvaDatiMotore::SetRPM_channel(int t, int s, IMisura* m) { return SetRecordChannel(t, s, kRPM_channel, m); }
bool CSalvaDatiMotore::GetUse_SPD(int t, int s) { return RecordFlag(t, s, kUse_SPD); }
bool CSalvaDatiMotore::SetUse_SPD(int t, int s, bool v) { return SetRecordFlag(t, s, kUse_SPD, v); }
IMisura* CSalvaDatiMotore::GetSPD_channel(int t, int s) { return RecordChannel(t, s, kSPD_channel, m_keysSpeed); }
IMisura* CSalvaDatiMotore::SetSPD_channel(int t, int s, IMisura* m) { return SetRecordChannel(t, s, kSPD_channel, m); }
bool CSalvaDatiMotore::GetUse_ACC(int t, int s) { return RecordFlag(t, s, kUse_ACC); }
bool CSalvaDatiMotore::SetUse_ACC(int t, int s, bool v) { return SetRecordFlag(t, s, kUse_ACC, v); }
IMisura* CSalvaDatiMotore::GetACC_channel(int t, int s) { return RecordChannel(t, s, kACC_channel, m_keysAcceleration); }
IMisura* CSalvaDatiMotore::SetACC_channel(int t, int s, IMisura* m) { return SetRecordChannel(t, s, kACC_channel, m); }
bool CSalvaDatiMotore::GetUse_THR(int t, int s) { return RecordFlag(t, s, kUse_THR); }
bool CSalvaDatiMotore::SetUse_THR(int t, int s, bool v) { return SetRecordFlag(t, s, kUse_THR, v); }
IMisura* CSalvaDatiMotore::GetTHR_channel(int t, int s) { return RecordChannel(t, s, kTHR_channel, m_keysThrottle); }
IMisura* CSalvaDatiMotore::SetTHR_channel(int t, int s, IMisura* m) { return SetRecordChannel(t, s, kTHR_channel, m); }
float CSalvaDatiMotore::GetCorrTemp(int t, int s) { return RecordFloat(t, s, kCorrTemp); }
float CSalvaDatiMotore::SetCorrTemp(int t, int s, float v) { return SetRecordFloat(t, s, kCorrTemp, v); }
float CSalvaDatiMotore::GetCorrHumid(int t, int s) { return RecordFloat(t, s, kCorrHumid); }
float CSalvaDatiMotore::SetCorrHumid(int t, int s, float v) { return SetRecordFloat(t, s, kCorrHumid, v); }
float CSalvaDatiMotore::GetCorrPress(int t, int s) { return RecordFloat(t, s, kCorrPress); }
float CSalvaDatiMotore::SetCorrPress(int t, int s, float v) { return SetRecordFloat(t, s, kCorrPress, v); }
float CSalvaDatiMotore::GetCorrAltit(int t, int s) { return RecordFloat(t, s, kCorrAltit); }
float CSalvaDatiMotore::SetCorrAltit(int t, int s, float v) { return SetRecordFloat(t, s, kCorrAltit, v); }
float CSalvaDatiMotore::GetThrottleThreshold(int t, int s) { return RecordFloat(t, s, kThrottleThreshold); }
float CSalvaDatiMotore::SetThrottleThreshold(int t, int s, float v) { return SetRecordFloat(t, s, kThrottleThreshold, v); }
float CSalvaDatiMotore::GetMin_RPMrate(int t, int s) { return RecordFloat(t, s, kMin_RPMrate); }
float CSalvaDatiMotore::SetMin_RPMrate(int t, int s, float v) { return SetRecordFloat(t, s, kMin_RPMrate, v); }
float CSalvaDatiMotore::GetMax_RPMrate(int t, int s) { return RecordFloat(t, s, kMax_RPMrate); }
float CSalvaDatiMotore::SetMax_RPMrate(int t, int s, float v) { return SetRecordFloat(t, s, kMax_RPMrate, v); }
float CSalvaDatiMotore::GetVehicleMass(int t, int s) { return RecordFloat(t, s, kVehicleMass); }
float CSalvaDatiMotore::SetVehicleMass(int t, int s, float v) { return SetRecordFloat(t, s, kVehicleMass, v); }
float CSalvaDatiMotore::GetVehicleCx(int t, int s) { return RecordFloat(t, s, kVehicleCx); }
float CSalvaDatiMotore::SetVehicleCx(int t, int s, float v) { return SetRecordFloat(t, s, kVehicleCx, v); }
float CSalvaDatiMotore::GetVehicleFrontS(int t, int s) { return RecordFloat(t, s, kVehicleFrontS); }
float CSalvaDatiMotore::SetVehicleFrontS(int t, int s, float v) { return SetRecordFloat(t, s, kVehicleFrontS, v); }
float CSalvaDatiMotore::GetTyreF0(int t, int s) { return RecordFloat(t, s, kTyreF0); }
float CSalvaDatiMotore::SetTyreF0(int t, int s, float v) { return SetRecordFloat(t, s, kTyreF0, v); }
float CSalvaDatiMotore::GetTyreF2(int t, int s) { return RecordFloat(t, s, kTyreF2); }
float CSalvaDatiMotore::SetTyreF2(int t, int s, float v) { return SetRecordFloat(t, s, kTyreF2, v); }
float CSalvaDatiMotore::GetTrasmFr1(int t, int s) { return RecordFloat(t, s, kTrasmFr1); }
float CSalvaDatiMotore::SetTrasmFr1(int t, int s, float v) { return SetRecordFloat(t, s, kTrasmFr1, v); }
float CSalvaDatiMotore::GetTrasmFr2(int t, int s) { return RecordFloat(t, s, kTrasmFr2); }
float CSalvaDatiMotore::SetTrasmFr2(int t, int s, float v) { return SetRecordFloat(t, s, kTrasmFr2, v); }
float CSalvaDatiMotore::GetTrasmCirc(int t, int s) { return RecordFloat(t, s, kTrasmCirc); }
float CSalvaDatiMotore::SetTrasmCirc(int t, int s, float v) { return SetRecordFloat(t, s, kTrasmCirc, v); }
float CSalvaDatiMotore::GetPwr_fs(int t, int s) { return RecordFloat(t, s, kPwr_fs); }
float CSalvaDatiMotore::SetPwr_fs(int t, int s, float v) { return SetRecordFloat(t, s, kPwr_fs, v); }
float CSalvaDatiMotore::GetTor_fs(int t, int s) { return RecordFloat(t, s, kTor_fs); }
float CSalvaDatiMotore::SetTor_fs(int t, int s, float v) { return SetRecordFloat(t, s, kTor_fs, v); }
// clang-format on
