#pragma once
// One track of the track cache: a copy of its database row, its lap split lines (owned, by line
// key) with a line cursor, and the three flags that tell the next save what to write.

#include "base/BaseObj_RQB.h"
#include "gps/manager/CGPS_LapSplitLinesData.h"
#include "gps/manager/db/GpsMpkTab.h"

#include <map>
#include <memory>
#include <string>

class CGPS_MpkData : public BaseObj_RQB {
public:
    static constexpr int kTypeCode = 12;
    static constexpr int kVersion = 1;
    static constexpr int kClassId = 0x81002;

    explicit CGPS_MpkData(const NS_Db060203::CStructRecGPS_MPKTab& row) : m_row(row) {}
    ~CGPS_MpkData() override;
    CGPS_MpkData(const CGPS_MpkData&) = delete;
    CGPS_MpkData& operator=(const CGPS_MpkData&) = delete;

    IntObj_RQB GetTypeCode() const override;
    IntObj_RQB GetVersion() const override;
    StringObj_RQB GetClassName() const override;
    IntObj_RQB GetClassId() const override;
    BufferObj_RQB ToBuffer() const override; // the key's 4 bytes
    StringObj_RQB ToString() const override; // the class name
    // False against an object of another type code.
    BoolObj_RQB IsGreater(const BaseObj_RQB& other) const override;
    BoolObj_RQB IsLess(const BaseObj_RQB& other) const override;
    void Clear() override {}

    [[nodiscard]] int GetKey() const { return m_row.key; }
    [[nodiscard]] const NS_Db060203::CStructRecGPS_MPKTab& GetRow() const { return m_row; }
    void SetData(const NS_Db060203::CStructRecGPS_MPKTab& row) { m_row = row; }
    [[nodiscard]] const std::string& GetTrackName() const { return m_row.name; }
    [[nodiscard]] const std::string& GetTrackFile() const { return m_row.trackFile; }
    [[nodiscard]] const std::string& GetShapeFileName() const { return m_row.kmlFileName; }

    void SetChanged(int flag) { m_changed = flag; }
    void SetAdded(int flag) { m_added = flag; }
    void SetDeleted(int flag) { m_deleted = flag; }
    [[nodiscard]] int IsChanged() const { return m_changed; }
    [[nodiscard]] int IsAdded() const { return m_added; }
    [[nodiscard]] int IsDeleted() const { return m_deleted; }
    void ClearFlags() { m_changed = m_added = m_deleted = 0; }

    // Takes the line (null is ignored); a line of the same key is deleted and replaced. The line
    // becomes the current one.
    void AddLine(std::unique_ptr<CGPS_LapSplitLinesData> line);
    // Deletes the line under the line's key; false for null or a line not held. The cursor
    // stays valid: standing on the removed line, it moves to the line after it.
    bool RemoveLine(const CGPS_LapSplitLinesData* line);
    void ClearLines();
    [[nodiscard]] int GetLineCount() const { return static_cast<int>(m_lines.size()); }

    // The line visit: null past the last line.
    CGPS_LapSplitLinesData* FirstLine();
    CGPS_LapSplitLinesData* NextLine();
    // One step back; false when the cursor stands on the first line (or there is none).
    bool StepBackLine();

private:
    using Lines = std::map<int, std::unique_ptr<CGPS_LapSplitLinesData>>;

    NS_Db060203::CStructRecGPS_MPKTab m_row;
    Lines m_lines;
    // The line the cursor stands on; end before the first visit or past the last line.
    Lines::iterator m_cursor = m_lines.end();
    int m_changed = 0;
    int m_added = 0;
    int m_deleted = 0;
};
