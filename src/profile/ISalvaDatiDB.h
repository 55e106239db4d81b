#pragma once
// Settings of the tests database window (type 0).

#include "profile/ISalvaDati.h"

class ISalvaDatiDB : public virtual ISalvaDati {
public:
    [[nodiscard]] virtual int GetSeparatorPosition() = 0;
    virtual void SetSeparatorPosition(int position) = 0;
};
