#pragma once
// The track table GPS_MPK: its row, column description, recordset and row map. The row's
// members follow the columns (GpsManagerConstants.h, kTrackColumns) in order; the four 16-bit
// columns and the two lap counts are exchanged as 16-bit numbers and held in 32-bit integers.

#include "gps/manager/db/CFieldRec.h"
#include "gps/manager/db/CRecGeneric.h"
#include "gps/manager/db/CStructRec.h"
#include "gps/manager/db/XMapStructRec.h"

#include <cstdint>
#include <memory>
#include <string>

namespace NS_Db060203 {

class CStructRecGPS_MPKTab : public CStructRec {
public:
    CStructRecGPS_MPKTab() = default;
    CStructRecGPS_MPKTab(const CStructRecGPS_MPKTab& other) = default;
    CStructRecGPS_MPKTab& operator=(const CStructRecGPS_MPKTab& other) = default;

    void CopyFrom(const CStructRec& other) override;
    [[nodiscard]] int32_t Key() const override { return key; }
    // The track's calendar time from its GPS week and milliseconds, each part brought into its
    // range (month 1..12, day 1..31, hour, minute, second), as local seconds since 1970 with
    // daylight saving left to the C library.
    [[nodiscard]] int64_t GetTime() const;

    int32_t key = 0;
    int32_t id = -1;
    int32_t vekId = -1;
    int32_t flags = 0;
    int32_t gpsMsInWeek = 0;
    int32_t gpsWeekNr = 0;
    int32_t gpsLapLines = 0;
    int32_t gpsCentralina = 0;
    int32_t gpsIdLogger = 0;
    int32_t firmVersion = 0;
    std::string name;
    std::string variant;
    int32_t metres = 0;
    int32_t refX = 0;
    int32_t refY = 0;
    int32_t refZ = 0;
    std::string town;
    std::string file;
    std::string trackFile;
    int32_t chosenLap = 0;
    int32_t lapCount = 0;
    std::string kmlFileName;
    float rotationAngle = 0.0f;
    double refXLlh = 0.0;
    double refYLlh = 0.0;
    double refZLlh = 0.0;
    std::string nation;
    std::string config;

private:
    std::string_view EntryClassName() const override { return "CStructRecGPS_MPKTab"; }
};

class CFieldRecGPS_MPKTab : public CFieldRec {
public:
    CFieldRecGPS_MPKTab();
};

class CRecGPS_MPKTab : public CRecGeneric {
public:
    explicit CRecGPS_MPKTab(CDatabase_RQB& database);
    [[nodiscard]] std::unique_ptr<CStructRec> NewRecord() const override;

protected:
    void ReadBound() override;
    void WriteBound() override;

private:
    CStructRecGPS_MPKTab m_row;
    CFieldRecGPS_MPKTab m_description;
};

class XMapStructRecGPS_MPKTab : public XMapStructRec {
public:
    ~XMapStructRecGPS_MPKTab() override { DeleteAll(); }
    void DeleteItemObject(Pair& pair) override;
    [[nodiscard]] CStructRecGPS_MPKTab* FindTrack(int key) const {
        return static_cast<CStructRecGPS_MPKTab*>(Find(key));
    }
};

} // namespace NS_Db060203
