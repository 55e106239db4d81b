#pragma once
// One lap split line of a track in the track cache: a copy of its database row and the three
// flags that tell the next save what to write.

#include "gps/manager/db/GpsLapSplitLinesTab.h"

class CGPS_LapSplitLinesData {
public:
    explicit CGPS_LapSplitLinesData(const NS_Db060203::CStructRecGPS_LapSplitLinesTab& row)
        : m_row(row) {}
    virtual ~CGPS_LapSplitLinesData() = default;
    CGPS_LapSplitLinesData(const CGPS_LapSplitLinesData&) = delete;
    CGPS_LapSplitLinesData& operator=(const CGPS_LapSplitLinesData&) = delete;

    [[nodiscard]] int GetKey() const { return m_row.key; }
    [[nodiscard]] const NS_Db060203::CStructRecGPS_LapSplitLinesTab& GetRow() const {
        return m_row;
    }
    void SetData(const NS_Db060203::CStructRecGPS_LapSplitLinesTab& row) { m_row = row; }

    void SetChanged(int flag) { m_changed = flag; }
    void SetAdded(int flag) { m_added = flag; }
    void SetDeleted(int flag) { m_deleted = flag; }
    [[nodiscard]] int IsChanged() const { return m_changed; }
    [[nodiscard]] int IsAdded() const { return m_added; }
    [[nodiscard]] int IsDeleted() const { return m_deleted; }
    void ClearFlags() { m_changed = m_added = m_deleted = 0; }

private:
    NS_Db060203::CStructRecGPS_LapSplitLinesTab m_row;
    int m_changed = 0;
    int m_added = 0;
    int m_deleted = 0;
};
