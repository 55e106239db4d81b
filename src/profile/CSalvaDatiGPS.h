#pragma once
// 3D GPS window settings: "D3_Channel", always used for colouring.

#include "profile/CSalvaDatiBase.h"
#include "profile/ISalvaDatiGPS.h"

class CSalvaDatiGPS : public CSalvaDatiBase, public ISalvaDatiGPS {
public:
    explicit CSalvaDatiGPS(CProfile* profile);

    bool SupportsColourChannel() override { return true; }
    bool IsColourChannelUsed() override { return true; }
    bool SupportsOption(int) override { return true; }
};
