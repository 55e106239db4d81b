#include "profile/CSalvaDatiMisXY.h"

#include "profile/ProfileKeys.h"

#include <iterator>

namespace k = profile::keys::salva_dati_mis_xy;

namespace {

enum Field {
    kDisposizione,
    kTipocursore,
    kTipodisegno,
    kDimLinea,
    kDimPunti,
    kDimCerchi,
    kMisurax,
    kD3Channel,
    kFieldCount
};

constexpr SSettingField kTable[] = {
    profile::RangedField(k::kDISPOSIZIONE, 2, 0, 2),
    profile::RangedField(k::kTIPOCURSORE, 1, 0, 3),
    profile::RangedField(k::kTIPODISEGNO, 0, 0, 2),
    profile::IntField(k::kDimLinea, 3),
    profile::IntField(k::kDimPunti, 3),
    profile::IntField(k::kDimCerchi, 10),
    profile::MeasureField(k::kMisurax, true),
    profile::MeasureField(k::kD3_Channel, true),
};
static_assert(std::size(kTable) == kFieldCount);

} // namespace

CSalvaDatiMisXY::CSalvaDatiMisXY(CProfile* profile)
    : CSalvaDatiBase(profile, kTable, kDisposizione, kD3Channel) {}

// clang-format off
void CSalvaDatiMisXY::SetDISPOSIZIONE(int v) { SetValueOr(kDisposizione, v, 2); }
int CSalvaDatiMisXY::GetCursorType() { return Value(kTipocursore); }
void CSalvaDatiMisXY::SetCursorType(int v) { SetValueOr(kTipocursore, v, 1); }
int CSalvaDatiMisXY::GetDrawType() { return Value(kTipodisegno); }
void CSalvaDatiMisXY::SetDrawType(int v) { SetValueOr(kTipodisegno, v, 0); }
int CSalvaDatiMisXY::GetLineWidth() { return Value(kDimLinea); }
void CSalvaDatiMisXY::SetLineWidth(int v) { SetValue(kDimLinea, v); }
int CSalvaDatiMisXY::GetDotSize() { return Value(kDimPunti); }
void CSalvaDatiMisXY::SetDotSize(int v) { SetValue(kDimPunti, v); }
int CSalvaDatiMisXY::GetCircleSize() { return Value(kDimCerchi); }
void CSalvaDatiMisXY::SetCircleSize(int v) { SetValue(kDimCerchi, v); }
IMisura* CSalvaDatiMisXY::GetXMeasure() { return KeptMeasure(kMisurax); }
void CSalvaDatiMisXY::SetXMeasure(IMisura* m) { SetMeasure(kMisurax, m); }
bool CSalvaDatiMisXY::SupportsOption(int) { return false; }
// clang-format on
