/*
 * Holds one track's lap split lines in key order with a cursor for visiting them, and gives the
 * track the identity and comparison methods of its base class. Adding, removing and clearing lines
 * also move the cursor where needed, so that it rests on a held line or on the end, which lets a
 * visit continue after a removal.
 */
#include "gps/manager/CGPS_MpkData.h"

#include "base/BoolObj_RQB.h"
#include "base/BufferObj_RQB.h"
#include "base/IntObj_RQB.h"
#include "base/StringObj_RQB.h"

#include <cstdint>
#include <cstring>

CGPS_MpkData::~CGPS_MpkData() = default;

IntObj_RQB CGPS_MpkData::GetTypeCode() const {
    return kTypeCode;
}

IntObj_RQB CGPS_MpkData::GetVersion() const {
    return kVersion;
}

StringObj_RQB CGPS_MpkData::GetClassName() const {
    return "CGPS_MpkData";
}

IntObj_RQB CGPS_MpkData::GetClassId() const {
    return kClassId;
}

BufferObj_RQB CGPS_MpkData::ToBuffer() const {
    const int32_t key = m_row.key;
    return BufferObj_RQB(&key, IntObj_RQB(static_cast<int32_t>(sizeof key)));
}

StringObj_RQB CGPS_MpkData::ToString() const {
    return GetClassName();
}

BoolObj_RQB CGPS_MpkData::IsGreater(const BaseObj_RQB& other) const {
    // The type code is checked before the cast, since only then is the other object known to have
    // a key. Two objects of different types are therefore neither greater nor less.
    if (other.GetTypeCode().GetValue() != kTypeCode) {
        return BoolObj_RQB(false);
    }
    return BoolObj_RQB(static_cast<const CGPS_MpkData&>(other).GetKey() < GetKey());
}

BoolObj_RQB CGPS_MpkData::IsLess(const BaseObj_RQB& other) const {
    if (other.GetTypeCode().GetValue() != kTypeCode) {
        return BoolObj_RQB(false);
    }
    return BoolObj_RQB(GetKey() < static_cast<const CGPS_MpkData&>(other).GetKey());
}

void CGPS_MpkData::AddLine(std::unique_ptr<CGPS_LapSplitLinesData> line) {
    if (!line) {
        return;
    }
    // The key is read before the move below empties the pointer.
    const int key = line->GetKey();
    auto [at, inserted] = m_lines.try_emplace(key);
    at->second = std::move(line); // a replaced line is deleted here
    (void)inserted;
    m_cursor = at;
}

bool CGPS_MpkData::RemoveLine(const CGPS_LapSplitLinesData* line) {
    if (line == nullptr) {
        return false;
    }
    const auto at = m_lines.find(line->GetKey());
    // A different object that merely has the same key is not removed.
    if (at == m_lines.end() || at->second.get() != line) {
        return false;
    }
    const bool underCursor = at == m_cursor;
    const auto after = m_lines.erase(at);
    if (underCursor) {
        m_cursor = after;
    }
    return true;
}

void CGPS_MpkData::ClearLines() {
    m_lines.clear();
    m_cursor = m_lines.end();
}

CGPS_LapSplitLinesData* CGPS_MpkData::FirstLine() {
    m_cursor = m_lines.begin();
    return m_cursor == m_lines.end() ? nullptr : m_cursor->second.get();
}

CGPS_LapSplitLinesData* CGPS_MpkData::NextLine() {
    // Stepping past the end is undefined for a map iterator, so repeated calls there keep
    // returning null.
    if (m_cursor == m_lines.end()) {
        return nullptr;
    }
    ++m_cursor;
    return m_cursor == m_lines.end() ? nullptr : m_cursor->second.get();
}

bool CGPS_MpkData::StepBackLine() {
    // From the end position one step back reaches the last line; in an empty map begin equals end,
    // so the answer is false.
    if (m_cursor == m_lines.begin()) {
        return false;
    }
    --m_cursor;
    return true;
}
