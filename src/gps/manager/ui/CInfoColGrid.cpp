/*
 * Gives a column info its identity, its text and byte forms and an order by column index, and lets
 * the map free the infos it holds. The map stores plain object pointers, and InfoOf turns them
 * back into column infos.
 */
#include "gps/manager/ui/CInfoColGrid.h"

#include "base/BoolObj_RQB.h"
#include "base/BufferObj_RQB.h"
#include "base/IntObj_RQB.h"
#include "base/StringObj_RQB.h"

#include <cstdint>

CInfoColGrid::~CInfoColGrid() = default;

IntObj_RQB CInfoColGrid::GetTypeCode() const {
    return kTypeCode;
}

IntObj_RQB CInfoColGrid::GetVersion() const {
    return kVersion;
}

StringObj_RQB CInfoColGrid::GetClassName() const {
    return "CInfoColGrid";
}

IntObj_RQB CInfoColGrid::GetClassId() const {
    return kClassId;
}

BufferObj_RQB CInfoColGrid::ToBuffer() const {
    const std::int32_t column = m_column;
    return BufferObj_RQB(&column, IntObj_RQB(static_cast<std::int32_t>(sizeof column)));
}

StringObj_RQB CInfoColGrid::ToString() const {
    return StringObj_RQB(m_header);
}

BoolObj_RQB CInfoColGrid::IsGreater(const BaseObj_RQB& other) const {
    // The type code is checked before the cast, which would otherwise read a foreign object as a
    // column info.
    if (other.GetTypeCode().GetValue() != kTypeCode) {
        return BoolObj_RQB(false);
    }
    return BoolObj_RQB(static_cast<const CInfoColGrid&>(other).m_column < m_column);
}

BoolObj_RQB CInfoColGrid::IsLess(const BaseObj_RQB& other) const {
    if (other.GetTypeCode().GetValue() != kTypeCode) {
        return BoolObj_RQB(false);
    }
    return BoolObj_RQB(m_column < static_cast<const CInfoColGrid&>(other).m_column);
}

XMapInfoColGrid::~XMapInfoColGrid() {
    // Emptied here because once the base destructor runs, virtual calls no longer reach this
    // class's DeleteItemObject.
    DeleteAll();
}

void XMapInfoColGrid::DeleteItemObject(Pair& pair) {
    // Deleting null is harmless, so an entry without an info passes.
    delete InfoOf(pair);
    pair.object = nullptr;
}

CInfoColGrid* XMapInfoColGrid::InfoOf(const Pair& pair) {
    return static_cast<CInfoColGrid*>(pair.object);
}
