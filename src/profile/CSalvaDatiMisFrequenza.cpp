/*
 * Keeps chart type, cursor type and line width as three table rows reached by index. The setters
 * replace unsuitable numbers with a default instead of reporting an error.
 */
#include "profile/CSalvaDatiMisFrequenza.h"

#include "profile/ProfileKeys.h"

#include <iterator>

namespace k = profile::keys::salva_dati_mis_frequenza;

namespace {

enum Field { kTipoGrafico, kTipoCursore, kSpessoreLinea, kFieldCount };

constexpr SSettingField kTable[] = {
    profile::RangedField(k::kTipoGrafico, 2, 0, 2),
    profile::RangedField(k::kTipoCursore, 0, 0, 3),
    profile::IntField(k::kSpessoreLinea, 1),
};
static_assert(std::size(kTable) == kFieldCount);

} // namespace

CSalvaDatiMisFrequenza::CSalvaDatiMisFrequenza(CProfile* profile)
    : CSalvaDatiBase(profile, kTable, kTipoGrafico, -1) {}

void CSalvaDatiMisFrequenza::SetTipoGrafico(int value) {
    // The fallback 2 repeats the default in the table's row, so the two have to change together.
    SetValueOr(kTipoGrafico, value, 2);
}

int CSalvaDatiMisFrequenza::GetLineWidth() {
    return Value(kSpessoreLinea);
}

void CSalvaDatiMisFrequenza::SetLineWidth(int value) {
    // Only negative widths are replaced: -3 is stored as 1, while 0 and 4 are stored as given.
    SetValue(kSpessoreLinea, value < 0 ? 1 : value);
}

int CSalvaDatiMisFrequenza::GetCursorType() {
    return Value(kTipoCursore);
}

void CSalvaDatiMisFrequenza::SetCursorType(int value) {
    SetValueOr(kTipoCursore, value, 0);
}
