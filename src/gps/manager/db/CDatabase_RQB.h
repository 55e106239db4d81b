#pragma once
// A database connection with its table catalogue: one entry per catalogue table, each with its
// columns (name, type name, ODBC data type). Messages for the user go to the owner's callback;
// this layer shows nothing itself. Destroying it closes the connection and frees the catalogue.

#include "base/XMap_RQB.h"
#include "gps/manager/db/CDbEntryObj.h"
#include "platform/UserMessage.h"
#include "platform/odbc/OdbcConnection.h"

#include <functional>
#include <string>
#include <string_view>

namespace NS_Db060203 {

using MessageSink = std::function<void(const platform::UserMessage& message)>;

// One column of a catalogue table.
class CColumnEntry : public CDbEntryObj {
public:
    std::string name;
    std::string typeName;
    int dataType = 0;

private:
    std::string_view EntryClassName() const override { return "CColumnEntry"; }
};

// Owns its column entries.
class XMapColonne : public XMap_RQB {
public:
    ~XMapColonne() override { DeleteAll(); }
    void DeleteItemObject(Pair& pair) override;
};

// One catalogue table and its columns (filled only when the columns were asked for).
class CTableEntry : public CDbEntryObj {
public:
    std::string name;
    XMapColonne columns;

private:
    std::string_view EntryClassName() const override { return "CTableEntry"; }
};

// Owns its table entries.
class XMapTabelle : public XMap_RQB {
public:
    ~XMapTabelle() override { DeleteAll(); }
    void DeleteItemObject(Pair& pair) override;
};

class CDatabase_RQB {
public:
    CDatabase_RQB() = default;
    virtual ~CDatabase_RQB();
    CDatabase_RQB(const CDatabase_RQB&) = delete;
    CDatabase_RQB& operator=(const CDatabase_RQB&) = delete;

    [[nodiscard]] bool IsOpen() const { return m_connection.IsOpen(); }
    virtual void Close();
    platform::odbc::OdbcConnection& Connection() { return m_connection; }

    XMapTabelle& TableCatalog() { return m_tables; }
    // The catalogue entry of a table by name (ASCII letter case ignored), null when absent.
    [[nodiscard]] CTableEntry* FindCatalogTable(std::string_view name);

    // The name the messages give the database: its file name without the extension.
    [[nodiscard]] virtual std::string DatabaseName() const { return {}; }

    // Where the messages for the user go; none: they are dropped.
    void SetMessageSink(MessageSink sink) { m_sink = std::move(sink); }
    // An error message (stop icon) with its text as it stands.
    void Report(const std::string& text) const;

    // The last error of the connection's own calls (connect, catalogue, upgrade).
    const platform::odbc::OdbcError& LastError() const { return m_lastError; }

protected:
    platform::odbc::OdbcConnection m_connection;
    platform::odbc::OdbcError m_lastError;
    XMapTabelle m_tables;

private:
    MessageSink m_sink;
};

} // namespace NS_Db060203
