#pragma once
// Tests database window settings: the separator position.

#include "profile/CSalvaDatiBase.h"
#include "profile/ISalvaDatiDB.h"

class CSalvaDatiDB : public CSalvaDatiBase, public ISalvaDatiDB {
public:
    CSalvaDatiDB();

    int GetSeparatorPosition() override;
    void SetSeparatorPosition(int position) override;
};
