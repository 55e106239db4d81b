#pragma once
// Lap replay window settings: "D3_Channel".

#include "profile/CSalvaDatiBase.h"
#include "profile/ISalvaDatiLapReplay.h"

class CSalvaDatiLapReplay : public CSalvaDatiBase, public ISalvaDatiLapReplay {
public:
    explicit CSalvaDatiLapReplay(CProfile* profile);
};
