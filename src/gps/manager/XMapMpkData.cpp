/*
 * Casts the map's entries back to track records, so that they are deleted as their real type.
 */
#include "gps/manager/XMapMpkData.h"

#include "gps/manager/CGPS_MpkData.h"

// Must run here: a base destructor can no longer reach this class's DeleteItemObject.
XMapMpkData::~XMapMpkData() {
    DeleteAll();
}

void XMapMpkData::DeleteItemObject(Pair& pair) {
    delete RecordOf(pair);
    pair.object = nullptr;
}

CGPS_MpkData* XMapMpkData::RecordOf(const Pair& pair) {
    return static_cast<CGPS_MpkData*>(pair.object);
}
