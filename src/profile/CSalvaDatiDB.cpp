#include "profile/CSalvaDatiDB.h"

#include "profile/ProfileKeys.h"

namespace {

constexpr SSettingField kTable[] = {
    profile::IntField(profile::keys::salva_dati_db::kSeparatorPosition, 0)};

} // namespace

CSalvaDatiDB::CSalvaDatiDB() : CSalvaDatiBase(nullptr, kTable, -1, -1) {}

int CSalvaDatiDB::GetSeparatorPosition() {
    return Value(0);
}

void CSalvaDatiDB::SetSeparatorPosition(int position) {
    SetValue(0, position);
}
