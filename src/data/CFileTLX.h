#pragma once
// The file side of the test object, between its filter base and the test itself.

#include "data/CFiltri.h"

class CFileTLX : public CFiltri {
public:
    explicit CFileTLX(CVehicleTypeSetting* vehicleType);
    ~CFileTLX() override;
};
