/*
 * Keeps one flag for whether a transaction is open, which decides whether Commit, Rollback and the
 * destructor touch the connection at all.
 */
#include "platform/odbc/OdbcTransaction.h"

namespace platform::odbc {

OdbcTransaction::~OdbcTransaction() {
    Rollback();
}

bool OdbcTransaction::Begin(OdbcError* error) {
    if (m_active) {
        return true;
    }
    m_active = m_connection->BeginTransaction(error);
    return m_active;
}

bool OdbcTransaction::Commit(OdbcError* error) {
    if (!m_active) {
        return false;
    }
    if (m_connection->Commit(error)) {
        m_active = false;
        return true;
    }
    Rollback();
    return false;
}

void OdbcTransaction::Rollback() {
    if (!m_active) {
        return;
    }
    // Cleared before the connection is called, so the destructor after an explicit Rollback finds
    // nothing open.
    m_active = false;
    if (m_connection->IsOpen()) {
        (void)m_connection->Rollback(nullptr);
    }
}

} // namespace platform::odbc
