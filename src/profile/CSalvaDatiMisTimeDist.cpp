/*
 * Puts 21 settings of a plot window into one table and forwards each accessor to the base by row
 * index. Three kinds of integer handling meet here: ranged rows are set with a fallback, unranged
 * ones are stored as given, and switches go through the flag helpers. The layout row and the D3
 * channel row are also named to the base in the constructor, which lets it work with them
 * directly.
 */
#include "profile/CSalvaDatiMisTimeDist.h"

#include "profile/ProfileKeys.h"

#include <iterator>

namespace k = profile::keys::salva_dati_mis_time_dist;

namespace {

// Field indexes, in file order.
enum Field {
    // First in the list, so its index is 0; the constructor passes it where the histogram and
    // frequency classes pass their chart type.
    kDisposizione,
    kTipograficoInner,
    kSpessoreLinea,
    kTipocursore,
    kShowChannelsTags,
    kShowTimeCompare,
    kShowRateWithDelta,
    kShowTimeET,
    kShowTimeIntervals,
    kShowShiftRpm,
    kShowRpm121,
    kShowCarTimeReaction,
    kD3Channel,
    kTipodisegno,
    kDimLinea,
    kDimPunti,
    kDimCerchi,
    kMisurax,
    kTipoBase,
    kNIntervalli,
    kShowScaleAutomatically,
    kFieldCount
};

using profile::BoolField;
using profile::IntField;
using profile::MeasureField;
using profile::RangedField;

// Rows are matched to the enum by position alone. For example, kNIntervalli is index 19 and its
// row is the twentieth. A new setting has to go into both lists at the same place.
constexpr SSettingField kTable[] = {
    RangedField(k::kDISPOSIZIONE, 2, 0, 2),
    RangedField(k::kTIPOGRAFICO_INNER, 0, 0, 2),
    IntField(k::kSpessoreLinea, 2),
    RangedField(k::kTIPOCURSORE, 2, 0, 3),
    BoolField(k::kShowChannelsTags, true),
    BoolField(k::kShowTimeCompare, true),
    BoolField(k::kShowRateWithDelta, false),
    BoolField(k::kShowTimeET, false),
    BoolField(k::kShowTimeIntervals, true),
    BoolField(k::kShowShiftRpm, true),
    BoolField(k::kShowRpm121, true),
    BoolField(k::kShowCarTimeReaction, true),
    MeasureField(k::kD3_Channel, true),
    RangedField(k::kTIPODISEGNO, 0, 0, 2),
    IntField(k::kDimLinea, 3),
    IntField(k::kDimPunti, 3),
    IntField(k::kDimCerchi, 10),
    MeasureField(k::kMisurax, false),
    RangedField(k::kTipoBase, 0, 0, 1),
    RangedField(k::kNIntervalli, 10, 3, 50),
    IntField(k::kShowScaleAutomatically, 1),
};
// Catches a missing row or enumerator, but not two rows that have changed places.
static_assert(std::size(kTable) == kFieldCount);

} // namespace

CSalvaDatiMisTimeDist::CSalvaDatiMisTimeDist(CProfile* profile)
    : CSalvaDatiBase(profile, kTable, kDisposizione, kD3Channel) {}

// clang-format off
void CSalvaDatiMisTimeDist::SetDISPOSIZIONE(int v) { SetValueOr(kDisposizione, v, 2); }
int CSalvaDatiMisTimeDist::GetTIPOGRAFICO_INNER() { return Value(kTipograficoInner); }
// The fallback here is 0, unlike the 2 of SetDISPOSIZIONE, although both rows accept 0 to 2; each
// setter follows its own row's default.
void CSalvaDatiMisTimeDist::SetTIPOGRAFICO_INNER(int v) { SetValueOr(kTipograficoInner, v, 0); }
int CSalvaDatiMisTimeDist::GetSpessoreLinea() { return Value(kSpessoreLinea); }
// This row has no range, so the width goes to the base unchanged, whereas the frequency settings
// turn a negative width into 1.
void CSalvaDatiMisTimeDist::SetSpessoreLinea(int v) { SetValue(kSpessoreLinea, v); }
int CSalvaDatiMisTimeDist::GetTIPOCURSORE() { return Value(kTipocursore); }
// Falls back to 2, the default of this table; the cursor type of the frequency settings has the
// same range, 0 to 3, but falls back to 0.
void CSalvaDatiMisTimeDist::SetTIPOCURSORE(int v) { SetValueOr(kTipocursore, v, 2); }
bool CSalvaDatiMisTimeDist::GetShowChannelsTags() { return Flag(kShowChannelsTags); }
void CSalvaDatiMisTimeDist::SetShowChannelsTags(bool v) { SetFlag(kShowChannelsTags, v); }
bool CSalvaDatiMisTimeDist::GetShowTimeCompare() { return Flag(kShowTimeCompare); }
void CSalvaDatiMisTimeDist::SetShowTimeCompare(bool v) { SetFlag(kShowTimeCompare, v); }
bool CSalvaDatiMisTimeDist::GetShowTimeET() { return Flag(kShowTimeET); }
void CSalvaDatiMisTimeDist::SetShowTimeET(bool v) { SetFlag(kShowTimeET, v); }
bool CSalvaDatiMisTimeDist::GetShowTimeIntervals() { return Flag(kShowTimeIntervals); }
void CSalvaDatiMisTimeDist::SetShowTimeIntervals(bool v) { SetFlag(kShowTimeIntervals, v); }
bool CSalvaDatiMisTimeDist::GetShowShiftRpm() { return Flag(kShowShiftRpm); }
void CSalvaDatiMisTimeDist::SetShowShiftRpm(bool v) { SetFlag(kShowShiftRpm, v); }
bool CSalvaDatiMisTimeDist::GetShowRpm121() { return Flag(kShowRpm121); }
void CSalvaDatiMisTimeDist::SetShowRpm121(bool v) { SetFlag(kShowRpm121, v); }
bool CSalvaDatiMisTimeDist::GetShowCarTimeReaction() { return Flag(kShowCarTimeReaction); }
void CSalvaDatiMisTimeDist::SetShowCarTimeReaction(bool v) { SetFlag(kShowCarTimeReaction, v); }
bool CSalvaDatiMisTimeDist::GetShowRateWithDelta() { return Flag(kShowRateWithDelta); }
void CSalvaDatiMisTimeDist::SetShowRateWithDelta(bool v) { SetFlag(kShowRateWithDelta, v); }
// Refuses every option, whatever its number.
bool CSalvaDatiMisTimeDist::SupportsOption(int) { return false; }
int CSalvaDatiMisTimeDist::GetTIPODISEGNO() { return Value(kTipodisegno); }
void CSalvaDatiMisTimeDist::SetTIPODISEGNO(int v) { SetValueOr(kTipodisegno, v, 0); }
int CSalvaDatiMisTimeDist::GetDimLinea() { return Value(kDimLinea); }
// The three Dim sizes are independent unranged integers, with defaults 3, 3 and 10.
void CSalvaDatiMisTimeDist::SetDimLinea(int v) { SetValue(kDimLinea, v); }
int CSalvaDatiMisTimeDist::GetDimPunti() { return Value(kDimPunti); }
void CSalvaDatiMisTimeDist::SetDimPunti(int v) { SetValue(kDimPunti, v); }
int CSalvaDatiMisTimeDist::GetDimCerchi() { return Value(kDimCerchi); }
void CSalvaDatiMisTimeDist::SetDimCerchi(int v) { SetValue(kDimCerchi, v); }
// Reads the channel without a key list, unlike the getters of the dashboard and G-G settings,
// which pass one along with the index. This class has no key lists of its own.
IMisura* CSalvaDatiMisTimeDist::GetMisurax() { return KeptMeasure(kMisurax); }
void CSalvaDatiMisTimeDist::SetMisurax(IMisura* m) { SetMeasure(kMisurax, m); }
int CSalvaDatiMisTimeDist::GetTipoBase() { return Value(kTipoBase); }
void CSalvaDatiMisTimeDist::SetTipoBase(int v) { SetValueOr(kTipoBase, v, 0); }
int CSalvaDatiMisTimeDist::GetNIntervalli() { return Value(kNIntervalli); }
// With limits of 3 and 50, a value such as 60 lies outside the row's range, and the fallback
// passed for that case is the default 10.
void CSalvaDatiMisTimeDist::SetNIntervalli(int v) { SetValueOr(kNIntervalli, v, 10); }
// An integer row with default 1, not a switch, so it must be read and written with the integer
// helpers and not with Flag and SetFlag.
int CSalvaDatiMisTimeDist::GetShowScaleAutomatically() { return Value(kShowScaleAutomatically); }
void CSalvaDatiMisTimeDist::SetShowScaleAutomatically(int v) { SetValue(kShowScaleAutomatically, v); }
// clang-format on
