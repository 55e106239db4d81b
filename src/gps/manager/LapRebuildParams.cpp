/*
 * Turns crossing records into lap items in one pass from front to back. The time between a record
 * and the last accepted one becomes the duration, while a cursor over the test's own laps, which
 * moves forward and never back, supplies the kind. The records must therefore come in ascending
 * order of run as well as time. The call ends either with at least one item and true, or with no
 * items, a message and false.
 */
#include "gps/manager/LapRebuildParams.h"

#include "data/CTLX.h"
#include "platform/lang/LanguageLibrary.h"

#include <algorithm>
#include <cstddef>
#include <span>

namespace {

constexpr const char* kRebuildTable = "IDD_DLG_GPSMANAGER_SPLITTER_DLGS";

// The lap kinds of the new laps, walking the test's laps by run alongside the records.
class CLapKindCursor {
public:
    explicit CLapKindCursor(const CTLX* test) {
        int count = 0;
        if (test != nullptr && test->GetLapCountIfLoaded(count)) {
            const std::vector<TlxLapRecord>& laps = test->GetLapRecords();
            // The reported count is bounded by the vector's size and a negative one becomes 0, so
            // the span stays within the records. It views the test's own vector: the test must
            // outlive the cursor and keep its laps unchanged.
            m_laps = std::span(laps).first(
                std::min(laps.size(), static_cast<std::size_t>(std::max(count, 0))));
            m_hasTest = true;
        }
    }

    [[nodiscard]] std::uint8_t KindOf(const SGpsLapCrossing& record) {
        if (!m_hasTest) {
            return kRebuiltLapKindUnknown;
        }
        const int run = record.run;
        // Skips laps of earlier runs. If no lap of this run or a later one is left, the cursor
        // stops at the end and a run or data end gets kind 255.
        while (m_cursor < m_laps.size() && m_laps[m_cursor].GetRunNumber() < run) {
            ++m_cursor;
        }
        switch (record.kind) {
        case GpsLapCrossingKind::Crossing:
            return kRebuiltLapKindCrossing;
        case GpsLapCrossingKind::FirstOfRun:
            // The cursor never passes the lap count.
            m_cursor = std::min(m_cursor + 1, m_laps.size());
            return kRebuiltLapKindFirstOfRun;
        case GpsLapCrossingKind::RunEnd:
        case GpsLapCrossingKind::DataEnd:
            // Advances while the next lap still belongs to this run. With lap runs 1, 1, 1, 2 the
            // first crossing of run 1 moves the cursor from 0 to 1, and the run end moves it to 2,
            // whose kind is returned.
            while (m_cursor + 1 < m_laps.size() && m_laps[m_cursor + 1].GetRunNumber() <= run) {
                ++m_cursor;
            }
            return m_cursor < m_laps.size() ? m_laps[m_cursor].GetKind() : kRebuiltLapKindUnknown;
        }
        return kRebuiltLapKindUnknown;
    }

private:
    std::span<const TlxLapRecord> m_laps;
    std::size_t m_cursor = 0;
    bool m_hasTest = false;
};

platform::UserMessage RebuildFailure(std::string text) {
    platform::UserMessage message;
    message.text = std::move(text);
    message.icon = platform::MessageIcon::Warning;
    return message;
}

} // namespace

bool BuildLapRebuildParams(const SGpsLapCrossings& records, const CTLX* test,
                           CArray_ParamToRebuildAllTlxp& items, platform::UserMessage& message) {
    items.clear();
    CLapKindCursor kinds(test);
    // Starting at 0 gives the first item its record's full time. Records at 61000, 61000 and
    // 125500 ms give two items, of 61000 and 64500 ms.
    std::uint32_t previousMs = 0;
    for (std::size_t i = 0; i < records.size() && !records[i].IsEmpty(); ++i) {
        const SGpsLapCrossing& record = records[i];
        if (record.timeMs < previousMs) {
            items.clear();
            // Translated here, so that the index goes into the user's text.
            message =
                RebuildFailure(lang::Text("Sorry, irrecuperable GPS data. Impossible to execute "
                                          "operation. Error in Master Clock for lap n\xC2\xB0%d",
                                          kRebuildTable, "MSG_ERROR_MASTERCLOCK_TIME_LAP"));
            if (const std::size_t at = message.text.find("%d"); at != std::string::npos) {
                message.text.replace(at, 2, std::to_string(i));
            }
            return false;
        }
        // A repeated time would make a lap of zero length. The record is dropped before KindOf, so
        // it does not move the cursor either.
        if (record.timeMs == previousMs) {
            continue;
        }
        SLapRebuildParam item;
        item.durationMs = record.timeMs - previousMs;
        item.run = static_cast<std::int16_t>(record.run);
        item.lapInRun = static_cast<std::int16_t>(record.lapInRun);
        item.kind = kinds.KindOf(record);
        items.push_back(item);
        previousMs = record.timeMs;
    }
    // Reached when the first record is already empty, or when the records read all have time 0.
    if (items.empty()) {
        message = RebuildFailure({});
        message.key = "MSG_ERROR_NO_LAP_MANAGED";
        message.table = kRebuildTable;
        message.text = "NO Laps managed. Pleaase, make a different choice";
        return false;
    }
    return true;
}
