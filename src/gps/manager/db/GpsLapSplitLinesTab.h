/*
 * Keeps a split line as typed members and ties it to its table and to a map searched by key. The
 * recordset owns one row and one column description and gives its base class pointers to both, so
 * they live exactly as long as the recordset. Rows held by the map are separate objects that
 * DeleteItemObject frees.
 */
#pragma once
// The lap split-line table GPS_LAP_SPLIT_LINES: its row, column description, recordset and row
// map, the members in the order of kLineColumns.

#include "gps/manager/db/CFieldRec.h"
#include "gps/manager/db/CRecGeneric.h"
#include "gps/manager/db/CStructRec.h"
#include "gps/manager/db/XMapStructRec.h"

#include <cstdint>
#include <memory>

namespace NS_Db060203 {

class CStructRecGPS_LapSplitLinesTab : public CStructRec {
public:
    CStructRecGPS_LapSplitLinesTab() = default;
    CStructRecGPS_LapSplitLinesTab(const CStructRecGPS_LapSplitLinesTab& other) = default;
    CStructRecGPS_LapSplitLinesTab&
    operator=(const CStructRecGPS_LapSplitLinesTab& other) = default;

    void CopyFrom(const CStructRec& other) override;
    [[nodiscard]] int32_t Key() const override { return key; }

    int32_t key = 0;
    // Exchanged with UL_MPK_Key, the column that is also the first one of GPS_MPK, so it names the
    // track the line belongs to.
    int32_t trackKey = 0;
    int32_t lineIndex = 0;
    int32_t posX = 0; // ECEF, centimetres
    int32_t posY = 0;
    int32_t posZ = 0;
    double posXLlh = 0.0; // latitude, longitude and height
    double posYLlh = 0.0;
    double posZLlh = 0.0;

private:
    std::string_view EntryClassName() const override { return "CStructRecGPS_LapSplitLinesTab"; }
};

class CFieldRecGPS_LapSplitLinesTab : public CFieldRec {
public:
    CFieldRecGPS_LapSplitLinesTab();
};

class CRecGPS_LapSplitLinesTab : public CRecGeneric {
public:
    explicit CRecGPS_LapSplitLinesTab(CDatabase_RQB& database);
    [[nodiscard]] std::unique_ptr<CStructRec> NewRecord() const override;

protected:
    void ReadBound() override;
    void WriteBound() override;

private:
    // The base class works on this member through a pointer; as recordsets cannot be copied, that
    // pointer cannot end up referring to another recordset's row.
    CStructRecGPS_LapSplitLinesTab m_row;
    CFieldRecGPS_LapSplitLinesTab m_description;
};

class XMapStructRecGPS_LapSplitLinesTab : public XMapStructRec {
public:
    // DeleteAll has to be called here: once the base destructor runs, a virtual call no longer
    // reaches this class's DeleteItemObject.
    ~XMapStructRecGPS_LapSplitLinesTab() override { DeleteAll(); }
    void DeleteItemObject(Pair& pair) override;
    // The cast is unchecked, so the map must hold rows of this type only. A null from Find stays
    // null.
    [[nodiscard]] CStructRecGPS_LapSplitLinesTab* FindLine(int key) const {
        return static_cast<CStructRecGPS_LapSplitLinesTab*>(Find(key));
    }
};

} // namespace NS_Db060203
