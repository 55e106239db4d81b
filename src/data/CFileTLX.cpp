/*
 * Passes the vehicle-type setting through to the filter base unchanged.
 */
#include "data/CFileTLX.h"

CFileTLX::CFileTLX(CVehicleTypeSetting* vehicleType) : CFiltri(vehicleType) {}

CFileTLX::~CFileTLX() = default;
