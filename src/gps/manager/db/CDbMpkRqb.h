#pragma once
// The GPS track database: the tracks (GPS_MPK) and their lap split lines (GPS_LAP_SPLIT_LINES)
// of GPSManager_081211.mdb, upgraded in place at every opening and loaded whole into row maps
// that it owns. One program-wide instance (GetMpkDatabase); tests delete and build it again.

#include "gps/manager/db/CDbGeneric.h"
#include "gps/manager/db/GpsLapSplitLinesTab.h"
#include "gps/manager/db/GpsMpkTab.h"

#include <memory>
#include <string>
#include <string_view>

namespace NS_Db060203 {

// The upgrade's failure messages.
inline constexpr std::string_view kUpgradeDatabaseFailed = "Unable to update database";
inline constexpr std::string_view kUpgradeTracksFailed =
    "Unable to update table GPS_MPK in database";
inline constexpr std::string_view kUpgradeLinesFailed =
    "Unable to update table GPS_LAP_SPLIT_LINES in database";

class CDbMpkRqb : public CDbGeneric {
public:
    // On the current database folder (SetDbFolder); nothing is opened yet.
    CDbMpkRqb();
    explicit CDbMpkRqb(std::string folder);
    ~CDbMpkRqb() override;

    [[nodiscard]] bool CreateTables() override;
    [[nodiscard]] bool UpgradeSchema() override;
    // Sets the nation and configuration of every track whose name the fixed table knows.
    [[nodiscard]] virtual bool FillNationAndConfig();

    // The all-rows maps; null while the database did not open.
    [[nodiscard]] XMapStructRecGPS_MPKTab* GetAllTracks() const { return m_tracks.get(); }
    [[nodiscard]] XMapStructRecGPS_LapSplitLinesTab* GetAllLines() const { return m_lines.get(); }
    XMapStructRecGPS_MPKTab* GetAddedTracks() const { return m_addedTracks.get(); }
    XMapStructRecGPS_MPKTab* GetUpdatedTracks() const { return m_updatedTracks.get(); }
    XMapStructRecGPS_MPKTab* GetDeletedTracks() const { return m_deletedTracks.get(); }
    XMapStructRecGPS_LapSplitLinesTab* GetAddedLines() const { return m_addedLines.get(); }
    XMapStructRecGPS_LapSplitLinesTab* GetUpdatedLines() const { return m_updatedLines.get(); }
    XMapStructRecGPS_LapSplitLinesTab* GetDeletedLines() const { return m_deletedLines.get(); }

    // The largest key of the all-rows map + 1, never below the value stored before (0 for an
    // empty table); stored.
    [[nodiscard]] int ComputeNextTrackKey();
    [[nodiscard]] int ComputeNextLineKey();

    // A copy of the row into the pending map (an existing entry of the key takes the values);
    // ignored while the map does not exist.
    void QueueTrackAdded(const CStructRecGPS_MPKTab& row);
    void QueueTrackUpdated(const CStructRecGPS_MPKTab& row);
    void QueueTrackDeleted(const CStructRecGPS_MPKTab& row);
    void QueueLineAdded(const CStructRecGPS_LapSplitLinesTab& row);
    void QueueLineUpdated(const CStructRecGPS_LapSplitLinesTab& row);
    void QueueLineDeleted(const CStructRecGPS_LapSplitLinesTab& row);

private:
    // One step of the upgrade: its statements and extra work in one transaction; on failure
    // rolled back and its message shown.
    [[nodiscard]] bool RunUpgradeStep(std::span<const std::string> statements, bool fillNations,
                                      std::string_view failure);
    // The column names of a table as the catalogue has them.
    [[nodiscard]] bool ReadColumnNames(std::string_view table, std::vector<std::string>& names);

    std::unique_ptr<XMapStructRecGPS_MPKTab> m_tracks;
    std::unique_ptr<XMapStructRecGPS_MPKTab> m_addedTracks;
    std::unique_ptr<XMapStructRecGPS_MPKTab> m_updatedTracks;
    std::unique_ptr<XMapStructRecGPS_MPKTab> m_deletedTracks;
    std::unique_ptr<XMapStructRecGPS_LapSplitLinesTab> m_lines;
    std::unique_ptr<XMapStructRecGPS_LapSplitLinesTab> m_addedLines;
    std::unique_ptr<XMapStructRecGPS_LapSplitLinesTab> m_updatedLines;
    std::unique_ptr<XMapStructRecGPS_LapSplitLinesTab> m_deletedLines;
    int m_nextTrackKey = 0;
    int m_nextLineKey = 0;
};

// The folder followed by "/" when it lacks one, then "COMMON/DB/".
[[nodiscard]] std::string GetDbFolderPath(std::string_view folder);
// Chooses the database folder: the program folder's parent's COMMON/DB/ when that folder
// exists, otherwise the program folder's own. Stored whether it exists or not; never created.
void SetDbFolder(const std::string& programFolder);
[[nodiscard]] const std::string& GetDbFolder();

// Where the program-wide instance's messages go (the ui tier shows them).
void SetMpkDatabaseMessageSink(MessageSink sink);
// The instance, built and opened on first use; null when it could not be built.
[[nodiscard]] CDbMpkRqb* GetMpkDatabase();
// Deletes the instance, if any, and builds a new one.
[[nodiscard]] CDbMpkRqb* RecreateMpkDatabase();
// Deletes the instance (closing the connection) and forgets it.
void DeleteMpkDatabase();

// Where the delivered empty track database lies, below the delivered folder.
inline constexpr std::string_view kDeliveredTrackDatabase = "COMMON/DB/GPSManager_081211.mdb";
// Copies the delivered track database into the chosen database folder (GetDbFolder) when it is
// missing there: the folder is created when missing, and a file there is never replaced (a
// temporary name linked into place). False when the delivered file is missing or the copy
// fails.
[[nodiscard]] bool InstallDeliveredTrackDatabase();

} // namespace NS_Db060203
