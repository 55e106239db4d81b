#pragma once
// Settings of the 3D GPS window (type 5): the colouring channel.

#include "profile/ISalvaDati.h"

class ISalvaDatiGPS : public virtual ISalvaDati {
public:
    // Always true.
    [[nodiscard]] virtual bool SupportsOption(int option) = 0;
};
