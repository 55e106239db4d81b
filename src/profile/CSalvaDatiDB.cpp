/*
 * Stores one integer, a separator position with default 0, through the base's indexed table.
 */
#include "profile/CSalvaDatiDB.h"

#include "profile/ProfileKeys.h"

#include <iterator>

namespace {

enum Field { kSeparatorPosition, kFieldCount };

constexpr SSettingField kTable[] = {
    profile::IntField(profile::keys::salva_dati_db::kSeparatorPosition, 0)};
static_assert(std::size(kTable) == kFieldCount);

} // namespace

// Takes no profile and passes a null one, since the table has no measurement channel.
CSalvaDatiDB::CSalvaDatiDB() : CSalvaDatiBase(nullptr, kTable, -1, -1) {}

int CSalvaDatiDB::GetSeparatorPosition() {
    return Value(kSeparatorPosition);
}

void CSalvaDatiDB::SetSeparatorPosition(int position) {
    SetValue(kSeparatorPosition, position);
}
