#pragma once
// The tracks of the track cache by track key; the map owns its records and deletes them in
// DeleteAll and at its end.

#include "base/XMap_RQB.h"

class CGPS_MpkData;

class XMapMpkData : public XMap_RQB {
public:
    XMapMpkData() = default;
    ~XMapMpkData() override;
    void DeleteItemObject(Pair& pair) override;
    // The record of an entry (null for none).
    [[nodiscard]] static CGPS_MpkData* RecordOf(const Pair& pair);
};
