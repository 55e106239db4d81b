/*
 * Keeps four acceleration channels, a D3 channel, a line width and a cursor type as rows of one
 * table, and forwards each accessor to the base by row index. The constructor also rebuilds the
 * combined channel keys from two lists, each used twice.
 */
#include "profile/CSalvaDatiGG.h"

#include "profile/ProfileKeys.h"

#include <iterator>

namespace k = profile::keys::salva_dati_gg;

namespace {

enum Field {
    kD3GG,
    kAccLonGps,
    kAccLatGps,
    kAccLonIn,
    kAccLatIn,
    kSpessLinea,
    kTipoCurs,
    kFieldCount
};

// The rows run left to right and then down, in enum order: the line width is in the third line's
// right column and has index 5.
constexpr SSettingField kTable[] = {
    profile::MeasureField(k::kD3_GG, true),   profile::KeptMeasureField(k::kAccLonGps),
    profile::KeptMeasureField(k::kAccLatGps), profile::KeptMeasureField(k::kAccLonIn),
    profile::KeptMeasureField(k::kAccLatIn),  profile::IntField(k::kSpessLinea, 1),
    profile::IntField(k::kTipoCurs, 1),
};
static_assert(std::size(kTable) == kFieldCount);

} // namespace

// kD3GG is 0, the first row, so it is a real index and not an empty value; the missing chart type
// field is the one marked by -1.
CSalvaDatiGG::CSalvaDatiGG(CProfile* profile) : CSalvaDatiBase(profile, kTable, -1, kD3GG) {
    std::vector<SChiaveBase>& keys = ChannelKeys();
    keys.clear();
    // Naming each list twice is intended: one entry per acceleration field, in enum order from
    // kAccLonGps to kAccLatIn. Dropping the repeats would leave two keys instead of four.
    for (const auto* list :
         {&m_keysLongitudinal, &m_keysLateral, &m_keysLongitudinal, &m_keysLateral}) {
        AppendChannelKeys(keys, *list);
    }
}

// clang-format off
int CSalvaDatiGG::GetLineWidth() { return Value(kSpessLinea); }
void CSalvaDatiGG::SetLineWidth(int v) { SetValue(kSpessLinea, v); }
int CSalvaDatiGG::GetCursorType() { return Value(kTipoCurs); }
void CSalvaDatiGG::SetCursorType(int v) { SetValue(kTipoCurs, v); }
// The Gps and In variants of a direction share one key list, so a key added to m_keysLongitudinal
// affects both this getter and GetAccLonIn.
IMisura* CSalvaDatiGG::GetAccLonGps() { return ValidatedMeasure(kAccLonGps, m_keysLongitudinal); }
void CSalvaDatiGG::SetAccLonGps(IMisura* m) { SetMeasure(kAccLonGps, m); }
IMisura* CSalvaDatiGG::GetAccLatGps() { return ValidatedMeasure(kAccLatGps, m_keysLateral); }
void CSalvaDatiGG::SetAccLatGps(IMisura* m) { SetMeasure(kAccLatGps, m); }
IMisura* CSalvaDatiGG::GetAccLonIn() { return ValidatedMeasure(kAccLonIn, m_keysLongitudinal); }
void CSalvaDatiGG::SetAccLonIn(IMisura* m) { SetMeasure(kAccLonIn, m); }
IMisura* CSalvaDatiGG::GetAccLatIn() { return ValidatedMeasure(kAccLatIn, m_keysLateral); }
void CSalvaDatiGG::SetAccLatIn(IMisura* m) { SetMeasure(kAccLatIn, m); }
// clang-format on
