#pragma once
// The generic recordset of one table: it reads and writes the rows of the table through one
// bound row (a CStructRec whose members the derived class exchanges with the table's columns)
// and the table's column description. The rows answered by FirstRecord, NextRecord and
// CurrentRecord are the bound row, valid until the next move.

#include "gps/manager/db/CFieldRec.h"
#include "gps/manager/db/CRecordSetBase_RQB.h"
#include "gps/manager/db/CStructRec.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace NS_Db060203 {

class XMapStructRec;

class CRecGeneric : public CRecordSetBase_RQB {
public:
    CRecGeneric(CDatabase_RQB& database, platform::odbc::TableDescription description,
                std::string recordsetName, CStructRec* bound, const CFieldRec* fields);

    // Every row of the table into the map under its key; a second row of one key is left out.
    [[nodiscard]] virtual bool LoadAll(XMapStructRec& map);
    [[nodiscard]] virtual CStructRec* FirstRecord();
    [[nodiscard]] virtual CStructRec* NextRecord();
    [[nodiscard]] virtual CStructRec* CurrentRecord();
    // Edits the row of the record's key, or adds one; false for a missing or invalid record.
    [[nodiscard]] virtual bool WriteRecord(const CStructRec* record);
    // No row of the record's key is success.
    [[nodiscard]] virtual bool DeleteRecord(const CStructRec* record);
    [[nodiscard]] virtual int GetColumnCount() const;
    virtual void BuildSelect();
    [[nodiscard]] virtual bool OpenAll();
    [[nodiscard]] virtual bool OpenByKey(int key, std::string_view keyColumn);
    // A fresh row of the table's type, owned by the caller.
    [[nodiscard]] virtual std::unique_ptr<CStructRec> NewRecord() const = 0;
    virtual void CopyRecord(CStructRec& destination, const CStructRec& source) const;
    virtual void SetBoundRecord(CStructRec* record);
    virtual void SetFieldDescription(const CFieldRec* fields);

    // The SELECT text BuildSelect made.
    [[nodiscard]] const std::string& GetSelect() const { return m_select; }

    uint8_t m_showMessages = 1;

protected:
    // The current row of the table into the bound row, and the bound row into the edit buffer.
    virtual void ReadBound() = 0;
    virtual void WriteBound() = 0;

    CStructRec* m_bound;
    const CFieldRec* m_fields;

private:
    std::string m_select;
};

} // namespace NS_Db060203
