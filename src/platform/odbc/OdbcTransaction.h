#pragma once
// One transaction on a connection as an object: rolled back when it goes out of scope without
// a successful Commit, so that no way out of a multi-statement change leaves it half done.

#include "platform/odbc/OdbcConnection.h"
#include "platform/odbc/OdbcError.h"

namespace platform::odbc {

class OdbcTransaction {
public:
    // The connection must outlive the guard. Nothing starts until Begin.
    explicit OdbcTransaction(OdbcConnection& connection) : m_connection(&connection) {}
    ~OdbcTransaction();
    OdbcTransaction(const OdbcTransaction&) = delete;
    OdbcTransaction& operator=(const OdbcTransaction&) = delete;

    [[nodiscard]] bool Begin(OdbcError* error = nullptr);
    // Ends the transaction keeping its changes; a failed commit is rolled back at once.
    [[nodiscard]] bool Commit(OdbcError* error = nullptr);
    // Undoes the changes now; the destructor then has nothing left to do.
    void Rollback();
    [[nodiscard]] bool IsActive() const { return m_active; }

private:
    OdbcConnection* m_connection;
    bool m_active = false;
};

} // namespace platform::odbc
