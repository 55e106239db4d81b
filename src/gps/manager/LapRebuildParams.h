#pragma once
// The new laps of a test from the lap splitter's crossing records: one item per passage at the
// lap line, with its duration, run, lap in run and the lap kind that the test's own laps give it.

#include "gps/manager/SGpsLapCrossing.h"
#include "gps/manager/SLapRebuildParam.h"
#include "platform/UserMessage.h"

#include <cstdint>

class CTLX;

// Lap kind bytes of the new laps.
inline constexpr std::uint8_t kRebuiltLapKindCrossing = 12;
inline constexpr std::uint8_t kRebuiltLapKindFirstOfRun = 8;
inline constexpr std::uint8_t kRebuiltLapKindUnknown = 255;

// Walks records from the front up to the first empty one; a record at the time of the one before
// it gives no item. test gives the kinds of the run and data ends (its laps must be loaded); with
// no test every kind is 255. False, with items empty and message set (already in the user's
// language), when a record is earlier than the one before it (the message names its index) or
// when no item results.
[[nodiscard]] bool BuildLapRebuildParams(const SGpsLapCrossings& records, const CTLX* test,
                                         CArray_ParamToRebuildAllTlxp& items,
                                         platform::UserMessage& message);
