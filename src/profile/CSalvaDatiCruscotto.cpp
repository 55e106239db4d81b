/*
 * Maps the named getters and setters onto rows of one settings table, so that each call comes down
 * to a row index passed to a base helper. The enum supplies the indexes, and the table supplies
 * key, kind and default in the same order. The constructor hands the table to the base first and
 * then builds the combined channel keys from the six private lists. After that the accessors keep
 * no state of their own here.
 */
#include "profile/CSalvaDatiCruscotto.h"

#include "profile/ProfileKeys.h"

#include <iterator>

namespace k = profile::keys::salva_dati_cruscotto;

namespace {

// Each enumerator is the position of its row in kTable, so kShowRpm is 0 and kMisuraSteer is 20.
// The names match those of the key constants: unqualified they mean the index, with k:: in front
// they mean the key.
enum Field {
    kShowRpm,
    kNomeRpm,
    kThresholdUnderTorque,
    kThresholdLimitatore,
    kShowVel,
    kNomeVel,
    kShowFreno,
    kNomeFreno,
    kShowAcc,
    kNomeAcc,
    kShowGear,
    kNomeGear,
    kShowVolante,
    kNomeVolante,
    kTipoVolante,
    kMisuraRPM,
    kMisuraSpeed,
    kMisuraThrottle,
    kMisuraGear,
    kMisuraBrake,
    kMisuraSteer,
    kFieldCount
};

// One set of defaults for the constructor, the load and the reset; the reset leaves the
// throttle label and the six channels as they are.
constexpr SSettingField kTable[] = {
    profile::BoolField(k::kShowRpm, true),
    profile::TextField(k::kNomeRpm, ""),
    profile::FloatField(k::kThresholdUnderTorque, 4000.0f),
    profile::FloatField(k::kThresholdLimitatore, 20000.0f),
    profile::BoolField(k::kShowVel, true),
    profile::TextField(k::kNomeVel, ""),
    profile::BoolField(k::kShowFreno, false),
    profile::TextField(k::kNomeFreno, ""),
    profile::BoolField(k::kShowAcc, false),
    profile::TextField(k::kNomeAcc, "", true),
    profile::BoolField(k::kShowGear, false),
    profile::TextField(k::kNomeGear, ""),
    profile::BoolField(k::kShowVolante, false),
    profile::TextField(k::kNomeVolante, ""),
    profile::IntField(k::kTipoVolante, 0),
    profile::KeptMeasureField(k::kMisuraRPM),
    profile::KeptMeasureField(k::kMisuraSpeed),
    profile::KeptMeasureField(k::kMisuraThrottle),
    profile::KeptMeasureField(k::kMisuraGear),
    profile::KeptMeasureField(k::kMisuraBrake),
    profile::KeptMeasureField(k::kMisuraSteer),
};
// Fails the build when a row or an enumerator is added on one side only. It compares counts, 21
// against 21, so two rows in swapped order would still pass; the order has to be kept by hand.
static_assert(std::size(kTable) == kFieldCount);

} // namespace

// The two -1 arguments stand where other settings classes pass the index of a chart type field and
// of a D3 channel field. This table has neither, and -1 cannot be mistaken for a row because the
// indexes start at 0.
CSalvaDatiCruscotto::CSalvaDatiCruscotto(CProfile* profile)
    : CSalvaDatiBase(profile, kTable, -1, -1) {
    // This has to happen in the body: the key list members are initialised only after the base
    // constructor has returned, so the base could not have read them.
    std::vector<SChiaveBase>& keys = ChannelKeys();
    // Without the clear, keys already in the base's list would stay in front of the six
    // instruments' keys.
    keys.clear();
    // The braces hold pointers, so no vector is copied for the loop. The order is that of the
    // resulting keys and differs from the enum, where throttle and gear come before brake.
    for (const auto* list :
         {&m_keysRpm, &m_keysSpeed, &m_keysBrake, &m_keysThrottle, &m_keysGear, &m_keysSteer}) {
        AppendChannelKeys(keys, *list);
    }
}

// clang-format off
bool CSalvaDatiCruscotto::GetShowRpm() { return Flag(kShowRpm); }
void CSalvaDatiCruscotto::SetShowRpm(bool v) { SetFlag(kShowRpm, v); }
// The index and the key list must belong to the same instrument. Both are plain arguments, so a
// mismatched pair would compile and go unnoticed.
IMisura* CSalvaDatiCruscotto::GetMisuraRPM() { return ValidatedMeasure(kMisuraRPM, m_keysRpm); }
void CSalvaDatiCruscotto::SetMisuraRPM(IMisura* m) { SetMeasure(kMisuraRPM, m); }
// The two thresholds are independent rows, 4000 and 20000 by default, and neither setter compares
// its value with the other.
float CSalvaDatiCruscotto::GetThresholdUnderTorque() { return FloatValue(kThresholdUnderTorque); }
void CSalvaDatiCruscotto::SetThresholdUnderTorque(float v) { SetFloatValue(kThresholdUnderTorque, v); }
float CSalvaDatiCruscotto::GetThresholdLimitatore() { return FloatValue(kThresholdLimitatore); }
void CSalvaDatiCruscotto::SetThresholdLimitatore(float v) { SetFloatValue(kThresholdLimitatore, v); }
bool CSalvaDatiCruscotto::GetShowVel() { return Flag(kShowVel); }
void CSalvaDatiCruscotto::SetShowVel(bool v) { SetFlag(kShowVel, v); }
IMisura* CSalvaDatiCruscotto::GetMisuraSpeed() { return ValidatedMeasure(kMisuraSpeed, m_keysSpeed); }
void CSalvaDatiCruscotto::SetMisuraSpeed(IMisura* m) { SetMeasure(kMisuraSpeed, m); }
bool CSalvaDatiCruscotto::GetShowFreno() { return Flag(kShowFreno); }
void CSalvaDatiCruscotto::SetShowFreno(bool v) { SetFlag(kShowFreno, v); }
IMisura* CSalvaDatiCruscotto::GetMisuraBrake() { return ValidatedMeasure(kMisuraBrake, m_keysBrake); }
void CSalvaDatiCruscotto::SetMisuraBrake(IMisura* m) { SetMeasure(kMisuraBrake, m); }
bool CSalvaDatiCruscotto::GetShowAcc() { return Flag(kShowAcc); }
void CSalvaDatiCruscotto::SetShowAcc(bool v) { SetFlag(kShowAcc, v); }
IMisura* CSalvaDatiCruscotto::GetMisuraThrottle() { return ValidatedMeasure(kMisuraThrottle, m_keysThrottle); }
void CSalvaDatiCruscotto::SetMisuraThrottle(IMisura* m) { SetMeasure(kMisuraThrottle, m); }
bool CSalvaDatiCruscotto::GetShowGear() { return Flag(kShowGear); }
void CSalvaDatiCruscotto::SetShowGear(bool v) { SetFlag(kShowGear, v); }
IMisura* CSalvaDatiCruscotto::GetMisuraGear() { return ValidatedMeasure(kMisuraGear, m_keysGear); }
void CSalvaDatiCruscotto::SetMisuraGear(IMisura* m) { SetMeasure(kMisuraGear, m); }
bool CSalvaDatiCruscotto::GetShowVolante() { return Flag(kShowVolante); }
void CSalvaDatiCruscotto::SetShowVolante(bool v) { SetFlag(kShowVolante, v); }
IMisura* CSalvaDatiCruscotto::GetMisuraSteer() { return ValidatedMeasure(kMisuraSteer, m_keysSteer); }
void CSalvaDatiCruscotto::SetMisuraSteer(IMisura* m) { SetMeasure(kMisuraSteer, m); }
// A plain integer row with default 0; the table gives it no range, so this file sets no limit on
// the number.
int CSalvaDatiCruscotto::GetTipoVolante() { return Value(kTipoVolante); }
void CSalvaDatiCruscotto::SetTipoVolante(int v) { SetValue(kTipoVolante, v); }
// clang-format on
