/*
 * Forwards histogram settings to the base by row index: chart type, base type, interval count,
 * four switches and a D3 channel. Integers with a limited range go through a setter that also
 * takes a fallback, while switches are stored directly.
 */
#include "profile/CSalvaDatiMisIstogramma.h"

#include "profile/ProfileKeys.h"

#include <iterator>

namespace k = profile::keys::salva_dati_mis_istogramma;

namespace {

enum Field {
    kTipoGrafico,
    kTipoBase,
    kNIntervalli,
    kShowOutOfScale,
    kShowOverlapBarchart,
    kShowLeftSideBarValues,
    kAllRightClickOptions,
    kD3Channel,
    kFieldCount
};

// In a ranged row the default comes first, then the lowest and highest value: the interval count
// starts at 10 and runs from 3 to 50.
constexpr SSettingField kTable[] = {
    profile::RangedField(k::kTipoGrafico, 2, 0, 2),
    profile::RangedField(k::kTipoBase, 0, 0, 1),
    profile::RangedField(k::kNIntervalli, 10, 3, 50),
    profile::BoolField(k::kShowOutOfScale, false),
    profile::BoolField(k::kShowOverlapBarchart, true),
    profile::BoolField(k::kShowLeftSideBarValues, false),
    profile::BoolField(k::kAllRightClickOptions, false),
    profile::MeasureField(k::kD3_Channel, true),
};
static_assert(std::size(kTable) == kFieldCount);

} // namespace

// Passes both special indexes, chart type 0 and D3 channel 7, so the base can find these two rows;
// no accessor for the D3 channel is needed in this class.
CSalvaDatiMisIstogramma::CSalvaDatiMisIstogramma(CProfile* profile)
    : CSalvaDatiBase(profile, kTable, kTipoGrafico, kD3Channel) {}

// clang-format off
void CSalvaDatiMisIstogramma::SetTipoGrafico(int v) { SetValueOr(kTipoGrafico, v, 2); }
int CSalvaDatiMisIstogramma::GetTipoBase() { return Value(kTipoBase); }
void CSalvaDatiMisIstogramma::SetTipoBase(int v) { SetValueOr(kTipoBase, v, 0); }
int CSalvaDatiMisIstogramma::GetNIntervalli() { return Value(kNIntervalli); }
// The fallback is the default 10 and not the nearest limit, so the number given here must stay
// equal to the one in the table.
void CSalvaDatiMisIstogramma::SetNIntervalli(int v) { SetValueOr(kNIntervalli, v, 10); }
bool CSalvaDatiMisIstogramma::GetShowOutOfScale() { return Flag(kShowOutOfScale); }
void CSalvaDatiMisIstogramma::SetShowOutOfScale(bool v) { SetFlag(kShowOutOfScale, v); }
bool CSalvaDatiMisIstogramma::GetShowOverlapBarchart() { return Flag(kShowOverlapBarchart); }
void CSalvaDatiMisIstogramma::SetShowOverlapBarchart(bool v) { SetFlag(kShowOverlapBarchart, v); }
bool CSalvaDatiMisIstogramma::GetShowLeftSideBarValues() { return Flag(kShowLeftSideBarValues); }
void CSalvaDatiMisIstogramma::SetShowLeftSideBarValues(bool v) { SetFlag(kShowLeftSideBarValues, v); }
bool CSalvaDatiMisIstogramma::GetAllRightClickOptions() { return Flag(kAllRightClickOptions); }
void CSalvaDatiMisIstogramma::SetAllRightClickOptions(bool v) { SetFlag(kAllRightClickOptions, v); }
// Answers false for any option number, so the argument is left unnamed.
bool CSalvaDatiMisIstogramma::SupportsOption(int) { return false; }
// clang-format on
