#pragma once
// The base of the objects the database layer keeps in its maps (rows, catalogue entries): the
// base library's object interface answered plainly, so that a map of the base library can hold
// them. The class name names the object in the answers.

#include "base/BaseObj_RQB.h"

#include <string_view>

namespace NS_Db060203 {

class CDbEntryObj : public BaseObj_RQB {
public:
    ~CDbEntryObj() override = default;
    IntObj_RQB GetTypeCode() const override;
    StringObj_RQB GetClassName() const override;
    IntObj_RQB GetClassId() const override;
    BufferObj_RQB ToBuffer() const override;
    StringObj_RQB ToString() const override;
    // Objects of this layer have no order among themselves.
    BoolObj_RQB IsGreater(const BaseObj_RQB& other) const override;
    BoolObj_RQB IsLess(const BaseObj_RQB& other) const override;
    void Clear() override {}

protected:
    CDbEntryObj() = default;
    CDbEntryObj(const CDbEntryObj&) = default;
    CDbEntryObj& operator=(const CDbEntryObj&) = default;
    [[nodiscard]] virtual std::string_view EntryClassName() const = 0;
};

} // namespace NS_Db060203
