/*
 * Defines the constructors of two settings classes whose tables differ only in the key of their
 * single row.
 */
#include "profile/CSalvaDatiGPS.h"

#include "profile/CSalvaDatiLapReplay.h"
#include "profile/ProfileKeys.h"

#include <iterator>

namespace {

// Both tables have the one field.
enum Field { kD3Channel, kFieldCount };

// One enum indexes both tables, so a field added for one class needs its own enum or a matching
// row in the other; the assertion below checks both sizes.
constexpr SSettingField kGpsTable[] = {
    profile::MeasureField(profile::keys::salva_dati_gps::kD3_Channel, true)};
constexpr SSettingField kLapReplayTable[] = {
    profile::MeasureField(profile::keys::salva_dati_lap_replay::kD3_Channel, true)};
static_assert(std::size(kGpsTable) == kFieldCount && std::size(kLapReplayTable) == kFieldCount);

} // namespace

CSalvaDatiGPS::CSalvaDatiGPS(CProfile* profile)
    : CSalvaDatiBase(profile, kGpsTable, -1, kD3Channel) {}

CSalvaDatiLapReplay::CSalvaDatiLapReplay(CProfile* profile)
    : CSalvaDatiBase(profile, kLapReplayTable, -1, kD3Channel) {}
