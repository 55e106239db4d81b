/*
 * Keeps the track records and their lap split lines in memory, loaded from the database when the
 * cache is first requested, and writes edits back. Edits only set flags on records and lines;
 * SaveToDatabase walks the cache, queues the flagged rows, drops deleted objects and then has the
 * database write the queues. The visits with GetFirst and GetNext share one position and one
 * current record, so they must not be nested.
 */
#include "gps/manager/CGestione_MpkData_Base.h"

#include "gps/manager/db/CDbMpkRqb.h"
#include "gps/manager/db/GpsManagerConstants.h"
#include "platform/LetterCase1252.h"

#include <map>
#include <new>
#include <utility>
#include <vector>

namespace db = NS_Db060203;

namespace {

// The single owner of the cache, shared by GetMpkDataCache and DeleteMpkDataCache.
std::unique_ptr<CGestione_MpkData_Base>& Instance() {
    static std::unique_ptr<CGestione_MpkData_Base> instance;
    return instance;
}

enum class Stage { Added, Updated, Deleted };

void StageLine(db::CDbMpkRqb* database, CGPS_LapSplitLinesData& line, Stage stage) {
    if (database != nullptr) {
        switch (stage) {
        case Stage::Added:
            database->QueueLineAdded(line.GetRow());
            break;
        case Stage::Updated:
            database->QueueLineUpdated(line.GetRow());
            break;
        case Stage::Deleted:
            database->QueueLineDeleted(line.GetRow());
            break;
        }
    }
    // The flags are cleared as soon as the row is staged, with or without a database.
    line.ClearFlags();
}

// A track goes with every one of its lines, whatever their own flags, lines first.
void StageTrack(db::CDbMpkRqb* database, CGPS_MpkData& record, Stage stage) {
    // This visit uses the record's own line cursor, so it must not run inside another visit of the
    // same record's lines.
    for (CGPS_LapSplitLinesData* line = record.FirstLine(); line != nullptr;
         line = record.NextLine()) {
        StageLine(database, *line, stage);
    }
    if (database != nullptr) {
        switch (stage) {
        case Stage::Added:
            database->QueueTrackAdded(record.GetRow());
            break;
        case Stage::Updated:
            database->QueueTrackUpdated(record.GetRow());
            break;
        case Stage::Deleted:
            database->QueueTrackDeleted(record.GetRow());
            break;
        }
    }
    record.ClearFlags();
}

std::string_view SaveErrorText(int step) {
    switch (static_cast<db::SaveStep>(step)) {
    case db::SaveStep::Addition:
        return kSaveAddFailed;
    case db::SaveStep::Update:
        return kSaveUpdateFailed;
    case db::SaveStep::FirstDeletion:
        return kSaveFirstDeletionFailed;
    case db::SaveStep::SecondDeletion:
        return kSaveSecondDeletionFailed;
    }
    // A step value outside the four known ones gets the general text.
    return kSaveFailed;
}

} // namespace

CGestione_MpkData_Base::~CGestione_MpkData_Base() = default;

CGestione_MpkData_Base* CGestione_MpkData_Base::GetMpkDataCache() {
    std::unique_ptr<CGestione_MpkData_Base>& instance = Instance();
    if (instance) {
        return instance.get();
    }
    try {
        auto cache = std::make_unique<CGestione_MpkData_Base>();
        cache->Load();
        // The cache is published only once Load has finished. If memory runs out during loading,
        // the partly filled cache is destroyed, the caller gets null and the next call starts
        // afresh.
        instance = std::move(cache);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return instance.get();
}

void CGestione_MpkData_Base::DeleteMpkDataCache() {
    Instance().reset();
}

void CGestione_MpkData_Base::Load() {
    db::CDbMpkRqb* database = db::RecreateMpkDatabase();
    // Without a database the cache stays empty but is still usable.
    if (database == nullptr) {
        return;
    }
    m_nextTrackKey = database->ComputeNextTrackKey();
    m_nextLineKey = database->ComputeNextLineKey();
    db::XMapStructRecGPS_MPKTab* tracks = database->GetAllTracks();
    db::XMapStructRecGPS_LapSplitLinesTab* lines = database->GetAllLines();
    if (tracks == nullptr || lines == nullptr) {
        return;
    }
    // One pass over the lines, grouped by track; within a track the record keeps them by key,
    // so the result is that of scanning the whole table for each track.
    std::map<int, std::vector<const db::CStructRecGPS_LapSplitLinesTab*>> linesOfTrack;
    lines->ForEach([&](db::CStructRec& row) {
        const auto& line = static_cast<const db::CStructRecGPS_LapSplitLinesTab&>(row);
        // Stores pointers to the table's rows, not copies, so the table must stay unchanged until
        // the tracks below have taken their lines. A line whose trackKey matches no track is not
        // picked up.
        linesOfTrack[line.trackKey].push_back(&line);
    });
    tracks->ForEach([&](db::CStructRec& row) {
        auto record =
            std::make_unique<CGPS_MpkData>(static_cast<const db::CStructRecGPS_MPKTab&>(row));
        record->ClearLines();
        if (const auto found = linesOfTrack.find(record->GetKey()); found != linesOfTrack.end()) {
            for (const db::CStructRecGPS_LapSplitLinesTab* line : found->second) {
                record->AddLine(std::make_unique<CGPS_LapSplitLinesData>(*line));
            }
        }
        AddRecord(std::move(record));
    });
}

void CGestione_MpkData_Base::AddRecord(std::unique_ptr<CGPS_MpkData> record) {
    if (!record) {
        return;
    }
    const int key = record->GetKey();
    XMap_RQB::Pair held;
    // The record already held wins: it becomes the current one, and the one passed in is deleted
    // when this method returns. This is the reverse of CGPS_MpkData::AddLine, where the newcomer
    // replaces the old.
    if (m_records.Lookup(key, held)) {
        m_current = XMapMpkData::RecordOf(held);
    } else {
        // The map stores plain pointers, so ownership is given up here and RemoveRecord deletes
        // the object itself.
        m_current = record.release();
        m_records.SetAt(key, m_current);
    }
    // Keeps the next key above every key added. With 5 as the next key, adding 9 raises it to 10,
    // while adding 3 leaves it at 5.
    if (m_nextTrackKey <= key) {
        m_nextTrackKey = key + 1;
    }
}

bool CGestione_MpkData_Base::RemoveRecord(const CGPS_MpkData* record) {
    if (record == nullptr) {
        return false;
    }
    XMap_RQB::Pair held;
    // The map must hold this very object; another record with the same key is left alone.
    if (!m_records.Lookup(record->GetKey(), held) || held.object != record) {
        return false;
    }
    // Taken out of the map and out of m_current before the delete, so neither keeps a pointer to
    // freed memory.
    m_records.Remove(record->GetKey());
    if (m_current == record) {
        m_current = nullptr;
    }
    delete record;
    return true;
}

void CGestione_MpkData_Base::DeleteAllRecords() {
    m_records.DeleteAll();
    m_current = nullptr;
}

CGPS_MpkData* CGestione_MpkData_Base::GetFirst() {
    m_current = XMapMpkData::RecordOf(m_records.MoveFirst());
    return m_current;
}

CGPS_MpkData* CGestione_MpkData_Base::GetNext() {
    m_current = XMapMpkData::RecordOf(m_records.MoveNext());
    return m_current;
}

void CGestione_MpkData_Base::StageLines(CGPS_MpkData& record) {
    db::CDbMpkRqb* database = db::GetMpkDatabase();
    CGPS_LapSplitLinesData* line = record.FirstLine();
    while (line != nullptr) {
        // Deleted outranks added, and added outranks changed, so a new line edited before its
        // first save is queued here as an addition.
        if (line->IsDeleted() != 0) {
            StageLine(database, *line, Stage::Deleted);
            // The cursor steps off the line before it goes; from the first line the visit
            // starts again.
            const bool steppedBack = record.StepBackLine();
            (void)record.RemoveLine(line);
            line = steppedBack ? record.NextLine() : record.FirstLine();
            continue;
        }
        if (line->IsAdded() != 0) {
            StageLine(database, *line, Stage::Added);
        } else if (line->IsChanged() != 0) {
            StageLine(database, *line, Stage::Updated);
        }
        line = record.NextLine();
    }
}

bool CGestione_MpkData_Base::SaveToDatabase(std::string& error) {
    db::CDbMpkRqb* database = db::GetMpkDatabase();
    CGPS_MpkData* record = GetFirst();
    while (record != nullptr) {
        // Lines are staged for every track, since a line can change while its track's own flags
        // stay clear.
        StageLines(*record);
        if (record->IsDeleted() != 0) {
            // Staging reads the row and the lines out of the record, so it has to come before the
            // record is deleted.
            StageTrack(database, *record, Stage::Deleted);
            (void)RemoveRecord(record);
            // The removal leaves no current record, so the visit starts over. Records already
            // passed have clear flags and are not queued a second time.
            record = GetFirst();
            continue;
        }
        if (record->IsAdded() != 0) {
            StageTrack(database, *record, Stage::Added);
        } else if (record->IsChanged() != 0) {
            StageTrack(database, *record, Stage::Updated);
        }
        record = GetNext();
    }
    // Without a database the save counts as a success: flags are cleared and deleted records are
    // gone, but the result lives only in memory.
    if (database == nullptr) {
        error.clear();
        return true;
    }
    int step = 0;
    const bool saved = database->SavePendingChecked(step);
    // The step reported by the database chooses the text; after a successful save the error is
    // emptied.
    error = saved ? std::string() : std::string(SaveErrorText(step));
    database->FreePending();
    return saved;
}

void CGestione_MpkData_Base::ReplaceNationInTracks(std::string_view name) {
    for (CGPS_MpkData* record = GetFirst(); record != nullptr; record = GetNext()) {
        // Works on a copy because GetRow gives read-only access; SetData then puts the whole row
        // back. The key is unchanged, so the record keeps its place in the map during the visit.
        db::CStructRecGPS_MPKTab row = record->GetRow();
        if (platform::EqualsIgnoringCase1252(row.nation, name)) {
            row.nation = std::string(gps::manager::kUnknownName);
            record->SetData(row);
            // Only marks the record; the new value reaches the database with the next
            // SaveToDatabase.
            record->SetChanged(1);
        }
    }
}

void CGestione_MpkData_Base::ReplaceConfigInTracks(std::string_view name) {
    // This visit moves the shared current record and leaves it null at the end, so a caller must
    // fetch its record again afterwards.
    for (CGPS_MpkData* record = GetFirst(); record != nullptr; record = GetNext()) {
        db::CStructRecGPS_MPKTab row = record->GetRow();
        if (platform::EqualsIgnoringCase1252(row.config, name)) {
            row.config = std::string(gps::manager::kUnknownName);
            record->SetData(row);
            record->SetChanged(1);
        }
    }
}
