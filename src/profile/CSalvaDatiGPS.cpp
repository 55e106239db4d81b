#include "profile/CSalvaDatiGPS.h"

#include "profile/CSalvaDatiLapReplay.h"
#include "profile/ProfileKeys.h"

namespace {

constexpr SSettingField kGpsTable[] = {
    profile::MeasureField(profile::keys::salva_dati_gps::kD3_Channel, true)};
constexpr SSettingField kLapReplayTable[] = {
    profile::MeasureField(profile::keys::salva_dati_lap_replay::kD3_Channel, true)};

} // namespace

CSalvaDatiGPS::CSalvaDatiGPS(CProfile* profile) : CSalvaDatiBase(profile, kGpsTable, -1, 0) {}

CSalvaDatiLapReplay::CSalvaDatiLapReplay(CProfile* profile)
    : CSalvaDatiBase(profile, kLapReplayTable, -1, 0) {}
