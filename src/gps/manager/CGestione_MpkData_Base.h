#pragma once
// The track cache: every track of the GPS track database with its lap split lines, edited in
// memory through flags and written back in one save. One program-wide instance, built on first
// use (GetMpkDataCache) and deleted at exit or between tests (DeleteMpkDataCache).

#include "gps/manager/CGPS_MpkData.h"
#include "gps/manager/XMapMpkData.h"

#include <memory>
#include <string>
#include <string_view>

// The texts of a failed save, by the failing write step.
inline constexpr std::string_view kSaveAddFailed = "Error adding record in db";
inline constexpr std::string_view kSaveUpdateFailed = "Error updating record in db";
inline constexpr std::string_view kSaveFirstDeletionFailed =
    "Error deleting record in db in first passage";
inline constexpr std::string_view kSaveSecondDeletionFailed =
    "Error deleting record in db in second passage";
inline constexpr std::string_view kSaveFailed = "Error saving record in db";

class CGestione_MpkData_Base {
public:
    CGestione_MpkData_Base() = default;
    virtual ~CGestione_MpkData_Base();
    CGestione_MpkData_Base(const CGestione_MpkData_Base&) = delete;
    CGestione_MpkData_Base& operator=(const CGestione_MpkData_Base&) = delete;

    // The program-wide cache, built on first use: the track database is built again
    // (NS_Db060203::RecreateMpkDatabase), its next keys taken and every track loaded with its
    // lines. A database that did not open gives an empty cache. Null only when out of memory.
    [[nodiscard]] static CGestione_MpkData_Base* GetMpkDataCache();
    static void DeleteMpkDataCache();

    // Takes the record (null is ignored); a key already held keeps its record and the given one
    // is deleted. The next free track key rises above the key; the held record becomes current.
    void AddRecord(std::unique_ptr<CGPS_MpkData> record);
    // Deletes the held record; false for null or a record not held.
    bool RemoveRecord(const CGPS_MpkData* record);
    void DeleteAllRecords();
    // The visit in key order; null past the last. The answer becomes the current record.
    CGPS_MpkData* GetFirst();
    CGPS_MpkData* GetNext();
    [[nodiscard]] CGPS_MpkData* GetCurrent() const { return m_current; }
    [[nodiscard]] XMapMpkData& GetRecords() { return m_records; }
    [[nodiscard]] int GetNextTrackKey() const { return m_nextTrackKey; }
    [[nodiscard]] int GetNextLineKey() const { return m_nextLineKey; }

    // Writes what the flags say into the track database: deleted lines and tracks leave the
    // cache, every flag staged is cleared (a failed save is not retried by saving again; the
    // cache keeps the edited values). error is empty on success, else the failing step's text.
    [[nodiscard]] bool SaveToDatabase(std::string& error);

    // Every track whose nation (configuration) is the name, ignoring letter case, gets
    // "_Unknown" and the changed flag; nothing is written before the next save.
    void ReplaceNationInTracks(std::string_view name);
    void ReplaceConfigInTracks(std::string_view name);

private:
    // The records and their lines from the database just built again.
    void Load();
    // The line visit of one record: deleted lines staged and removed, added and changed ones
    // staged.
    void StageLines(CGPS_MpkData& record);

    XMapMpkData m_records;
    CGPS_MpkData* m_current = nullptr;
    int m_nextTrackKey = 0;
    int m_nextLineKey = 0;
};
