/*
 * Gives the database layer's objects the fixed answers that the base library's object interface
 * asks for. A derived class supplies just its name, which serves as both class name and text.
 */
#include "gps/manager/db/CDbEntryObj.h"

#include "base/BoolObj_RQB.h"
#include "base/BufferObj_RQB.h"
#include "base/IntObj_RQB.h"
#include "base/StringObj_RQB.h"

namespace NS_Db060203 {

namespace {
// A type code of this layer's own, apart from the base library's value objects.
constexpr int32_t kDbEntryTypeCode = 0x6203;
} // namespace

IntObj_RQB CDbEntryObj::GetTypeCode() const {
    return IntObj_RQB(kDbEntryTypeCode);
}

StringObj_RQB CDbEntryObj::GetClassName() const {
    return StringObj_RQB(EntryClassName());
}

// The class id is the one of the base library's value objects; the type code is what sets these
// objects apart.
IntObj_RQB CDbEntryObj::GetClassId() const {
    return IntObj_RQB(base::kValueObjClassId);
}

BufferObj_RQB CDbEntryObj::ToBuffer() const {
    return BufferObj_RQB();
}

StringObj_RQB CDbEntryObj::ToString() const {
    return StringObj_RQB(EntryClassName());
}

// With IsGreater and IsLess both false, code that sorts by them sees two objects as equal, so they
// must be found by their map key.
BoolObj_RQB CDbEntryObj::IsGreater(const BaseObj_RQB&) const {
    return BoolObj_RQB(false);
}

BoolObj_RQB CDbEntryObj::IsLess(const BaseObj_RQB&) const {
    return BoolObj_RQB(false);
}

} // namespace NS_Db060203
