#pragma once
// The in-memory value of one row: the derived rows hold the column values as typed members;
// the first column is the record key, a 32-bit integer. A row whose valid flag is 0 is never
// written.

#include "gps/manager/db/CDbEntryObj.h"

#include <cstdint>

namespace NS_Db060203 {

class CStructRec : public CDbEntryObj {
public:
    ~CStructRec() override = default;
    virtual void Reserved() {}
    // Copies the column values of another row of the same type; a row of another type is
    // ignored.
    virtual void CopyFrom(const CStructRec& other) = 0;
    // The row's calendar time (seconds since 1970); 0 for rows without one.
    [[nodiscard]] virtual int64_t CalendarTime() const { return 0; }

    [[nodiscard]] virtual int32_t Key() const = 0;

    int m_valid = 1;

protected:
    CStructRec() = default;
    CStructRec(const CStructRec&) = default;
    CStructRec& operator=(const CStructRec&) = default;
};

} // namespace NS_Db060203
