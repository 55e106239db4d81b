#include "profile/CSalvaDatiCarburazione.h"

#include "profile/ProfileKeys.h"

#include <iterator>

namespace k = profile::keys::salva_dati_carburazione;

namespace {

enum Field {
    kSpessoreLinea,
    kTipoCursore,
    kShowCurvaPunti,
    kShowCurvaLinea,
    kUse_Lambda,
    kUse_EGT,
    kUse_TPS,
    kUse_Gear,
    kShow_LR_curve,
    kGet_LR_swap,
    kGet_LR_AddTPS,
    kGet_LR_Gear,
    kShow_ER_curve,
    kGet_ER_swap,
    kGet_ER_AddTPS,
    kGet_ER_Gear,
    kShow_R_histo,
    kGet_R_swap,
    kGet_R_AddLambda,
    kGet_R_AddEGT,
    kGet_R_AddTPS,
    kGet_R_Gear,
    kShow_L_histo,
    kGet_L_swap,
    kGet_L_AddEGT,
    kGet_L_AddTPS,
    kGet_L_Gear,
    kRPM_channel,
    kLambda_channel,
    kEGT_channel,
    kTPS_channel,
    kGear_channel,
    kD3_Channel,
    kShow_table,
    kMin_RPMrate,
    kMax_RPMrate,
    kFieldCount
};

constexpr SSettingField kTable[] = {
    profile::IntField(k::kSpessoreLinea, 1),
    profile::SavedAsZero(profile::RangedField(k::kTipoCursore, 0, 0, 3)),
    profile::BoolField(k::kShowCurvaPunti, false),
    profile::BoolField(k::kShowCurvaLinea, true),
    profile::BoolField(k::kUse_Lambda, true),
    profile::BoolField(k::kUse_EGT, true),
    profile::BoolField(k::kUse_TPS, false),
    profile::BoolField(k::kUse_Gear, false),
    profile::BoolField(k::kShow_LR_curve, true),
    profile::BoolField(k::kGet_LR_swap, false),
    profile::BoolField(k::kGet_LR_AddTPS, false),
    profile::BoolField(k::kGet_LR_Gear, false),
    profile::BoolField(k::kShow_ER_curve, true),
    profile::BoolField(k::kGet_ER_swap, false),
    profile::BoolField(k::kGet_ER_AddTPS, false),
    profile::BoolField(k::kGet_ER_Gear, false),
    profile::BoolField(k::kShow_R_histo, true),
    profile::BoolField(k::kGet_R_swap, false),
    profile::BoolField(k::kGet_R_AddLambda, false),
    profile::BoolField(k::kGet_R_AddEGT, false),
    profile::BoolField(k::kGet_R_AddTPS, false),
    profile::BoolField(k::kGet_R_Gear, false),
    profile::BoolField(k::kShow_L_histo, true),
    profile::BoolField(k::kGet_L_swap, false),
    profile::BoolField(k::kGet_L_AddEGT, false),
    profile::BoolField(k::kGet_L_AddTPS, false),
    profile::BoolField(k::kGet_L_Gear, false),
    profile::KeptMeasureField(k::kRPM_channel),
    profile::KeptMeasureField(k::kLambda_channel),
    profile::KeptMeasureField(k::kEGT_channel),
    profile::KeptMeasureField(k::kTPS_channel),
    profile::KeptMeasureField(k::kGear_channel),
    profile::MeasureField(k::kD3_Channel, true),
    profile::BoolField(k::kShow_table, false),
    profile::KeptAtReset(profile::FloatField(k::kMin_RPMrate, -1000.0f)),
    profile::KeptAtReset(profile::FloatField(k::kMax_RPMrate, 1000.0f)),
};
static_assert(std::size(kTable) == kFieldCount);

} // namespace

CSalvaDatiCarburazione::CSalvaDatiCarburazione(CProfile* profile)
    : CSalvaDatiBase(profile, kTable, -1, kD3_Channel) {
    std::vector<SChiaveBase>& keys = ChannelKeys();
    keys.clear();
    for (const auto* list : {&m_keysRpm, &m_keysLambda, &m_keysEgt, &m_keysTps, &m_keysGear}) {
        AppendChannelKeys(keys, *list);
    }
}

void CSalvaDatiCarburazione::SetDefaults() {
    CSalvaDatiBase::SetDefaults();
    (void)ResetUseFlags();
}

bool CSalvaDatiCarburazione::ResetUseFlags() {
    SetFlag(kUse_Lambda, true);
    SetFlag(kUse_EGT, true);
    SetFlag(kUse_TPS, false);
    SetFlag(kUse_Gear, false);
    return false;
}

// clang-format off
int CSalvaDatiCarburazione::GetSpessoreLinea() { return Value(kSpessoreLinea); }
void CSalvaDatiCarburazione::SetSpessoreLinea(int v) { SetValue(kSpessoreLinea, v); }
int CSalvaDatiCarburazione::GetTipoCursore() { return Value(kTipoCursore); }
void CSalvaDatiCarburazione::SetTipoCursore(int v) { SetValue(kTipoCursore, v); }
bool CSalvaDatiCarburazione::SupportsOption(int) { return false; }
bool CSalvaDatiCarburazione::GetShow_table() { return Flag(kShow_table); }
void CSalvaDatiCarburazione::SetShow_table(bool v) { SetFlag(kShow_table, v); }
bool CSalvaDatiCarburazione::GetShowCurvaPunti() { return Flag(kShowCurvaPunti); }
void CSalvaDatiCarburazione::SetShowCurvaPunti(bool v) { SetFlag(kShowCurvaPunti, v); }
bool CSalvaDatiCarburazione::GetShowCurvaLinea() { return Flag(kShowCurvaLinea); }
void CSalvaDatiCarburazione::SetShowCurvaLinea(bool v) { SetFlag(kShowCurvaLinea, v); }
bool CSalvaDatiCarburazione::GetShow_LR_curve() { return Flag(kShow_LR_curve); }
void CSalvaDatiCarburazione::SetShow_LR_curve(bool v) { SetFlag(kShow_LR_curve, v); }
bool CSalvaDatiCarburazione::GetGet_LR_swap() { return Flag(kGet_LR_swap); }
void CSalvaDatiCarburazione::SetGet_LR_swap(bool v) { SetFlag(kGet_LR_swap, v); }
bool CSalvaDatiCarburazione::GetGet_LR_AddTPS() { return Flag(kGet_LR_AddTPS); }
void CSalvaDatiCarburazione::SetGet_LR_AddTPS(bool v) { SetFlag(kGet_LR_AddTPS, v); }
bool CSalvaDatiCarburazione::GetGet_LR_Gear() { return Flag(kGet_LR_Gear); }
void CSalvaDatiCarburazione::SetGet_LR_Gear(bool v) { SetFlag(kGet_LR_Gear, v); }
bool CSalvaDatiCarburazione::GetShow_ER_curve() { return Flag(kShow_ER_curve); }
void CSalvaDatiCarburazione::SetShow_ER_curve(bool v) { SetFlag(kShow_ER_curve, v); }
bool CSalvaDatiCarburazione::GetGet_ER_swap() { return Flag(kGet_ER_swap); }
void CSalvaDatiCarburazione::SetGet_ER_swap(bool v) { SetFlag(kGet_ER_swap, v); }
bool CSalvaDatiCarburazione::GetGet_ER_AddTPS() { return Flag(kGet_ER_AddTPS); }
void CSalvaDatiCarburazione::SetGet_ER_AddTPS(bool v) { SetFlag(kGet_ER_AddTPS, v); }
bool CSalvaDatiCarburazione::GetGet_ER_Gear() { return Flag(kGet_ER_Gear); }
void CSalvaDatiCarburazione::SetGet_ER_Gear(bool v) { SetFlag(kGet_ER_Gear, v); }
bool CSalvaDatiCarburazione::GetShow_R_histo() { return Flag(kShow_R_histo); }
void CSalvaDatiCarburazione::SetShow_R_histo(bool v) { SetFlag(kShow_R_histo, v); }
bool CSalvaDatiCarburazione::GetGet_R_swap() { return Flag(kGet_R_swap); }
void CSalvaDatiCarburazione::SetGet_R_swap(bool v) { SetFlag(kGet_R_swap, v); }
bool CSalvaDatiCarburazione::GetGet_R_AddLambda() { return Flag(kGet_R_AddLambda); }
void CSalvaDatiCarburazione::SetGet_R_AddLambda(bool v) { SetFlag(kGet_R_AddLambda, v); }
bool CSalvaDatiCarburazione::GetGet_R_AddEGT() { return Flag(kGet_R_AddEGT); }
void CSalvaDatiCarburazione::SetGet_R_AddEGT(bool v) { SetFlag(kGet_R_AddEGT, v); }
bool CSalvaDatiCarburazione::GetGet_R_AddTPS() { return Flag(kGet_R_AddTPS); }
void CSalvaDatiCarburazione::SetGet_R_AddTPS(bool v) { SetFlag(kGet_R_AddTPS, v); }
bool CSalvaDatiCarburazione::GetGet_R_Gear() { return Flag(kGet_R_Gear); }
void CSalvaDatiCarburazione::SetGet_R_Gear(bool v) { SetFlag(kGet_R_Gear, v); }
bool CSalvaDatiCarburazione::GetShow_L_histo() { return Flag(kShow_L_histo); }
void CSalvaDatiCarburazione::SetShow_L_histo(bool v) { SetFlag(kShow_L_histo, v); }
bool CSalvaDatiCarburazione::GetGet_L_swap() { return Flag(kGet_L_swap); }
void CSalvaDatiCarburazione::SetGet_L_swap(bool v) { SetFlag(kGet_L_swap, v); }
bool CSalvaDatiCarburazione::GetGet_L_AddEGT() { return Flag(kGet_L_AddEGT); }
void CSalvaDatiCarburazione::SetGet_L_AddEGT(bool v) { SetFlag(kGet_L_AddEGT, v); }
bool CSalvaDatiCarburazione::GetGet_L_AddTPS() { return Flag(kGet_L_AddTPS); }
void CSalvaDatiCarburazione::SetGet_L_AddTPS(bool v) { SetFlag(kGet_L_AddTPS, v); }
bool CSalvaDatiCarburazione::GetGet_L_Gear() { return Flag(kGet_L_Gear); }
void CSalvaDatiCarburazione::SetGet_L_Gear(bool v) { SetFlag(kGet_L_Gear, v); }
bool CSalvaDatiCarburazione::GetUse_Lambda() { return Flag(kUse_Lambda); }
void CSalvaDatiCarburazione::SetUse_Lambda(bool v) { SetFlag(kUse_Lambda, v); }
bool CSalvaDatiCarburazione::GetUse_EGT() { return Flag(kUse_EGT); }
void CSalvaDatiCarburazione::SetUse_EGT(bool v) { SetFlag(kUse_EGT, v); }
bool CSalvaDatiCarburazione::GetUse_TPS() { return Flag(kUse_TPS); }
void CSalvaDatiCarburazione::SetUse_TPS(bool v) { SetFlag(kUse_TPS, v); }
bool CSalvaDatiCarburazione::GetUse_Gear() { return Flag(kUse_Gear); }
void CSalvaDatiCarburazione::SetUse_Gear(bool v) { SetFlag(kUse_Gear, v); }
IMisura* CSalvaDatiCarburazione::GetRPM_channel() { return ValidatedMeasure(kRPM_channel, m_keysRpm); }
void CSalvaDatiCarburazione::SetRPM_channel(IMisura* m) { SetMeasure(kRPM_channel, m); }
IMisura* CSalvaDatiCarburazione::GetLambda_channel() { return ValidatedMeasure(kLambda_channel, m_keysLambda); }
void CSalvaDatiCarburazione::SetLambda_channel(IMisura* m) { SetMeasure(kLambda_channel, m); }
IMisura* CSalvaDatiCarburazione::GetEGT_channel() { return ValidatedMeasure(kEGT_channel, m_keysEgt); }
void CSalvaDatiCarburazione::SetEGT_channel(IMisura* m) { SetMeasure(kEGT_channel, m); }
IMisura* CSalvaDatiCarburazione::GetTPS_channel() { return ValidatedMeasure(kTPS_channel, m_keysTps); }
void CSalvaDatiCarburazione::SetTPS_channel(IMisura* m) { SetMeasure(kTPS_channel, m); }
IMisura* CSalvaDatiCarburazione::GetGear_channel() { return ValidatedMeasure(kGear_channel, m_keysGear); }
void CSalvaDatiCarburazione::SetGear_channel(IMisura* m) { SetMeasure(kGear_channel, m); }
float CSalvaDatiCarburazione::GetMin_RPMrate() { return FloatValue(kMin_RPMrate); }
void CSalvaDatiCarburazione::SetMin_RPMrate(float v) { SetFloatValue(kMin_RPMrate, v); }
float CSalvaDatiCarburazione::GetMax_RPMrate() { return FloatValue(kMax_RPMrate); }
void CSalvaDatiCarburazione::SetMax_RPMrate(float v) { SetFloatValue(kMax_RPMrate, v); }
// clang-format on
