/*
 * Turns failed ODBC calls into OdbcError values and holds the one fault hook, shared by the whole
 * process, that tests use to make calls fail. A caller asks InjectedFailure before the real driver
 * call and hands a real failure to FillError, which splits the driver's text through SplitOrigin.
 * A null error pointer only drops the details; the caller still learns of the failure from its own
 * return path.
 */
#include "platform/odbc/OdbcDiagnostics.h"

#include <sqlext.h>

#include <utility>

namespace platform::odbc {

namespace {
std::function<bool(std::string_view)>& FaultHook() {
    // Built on first use, so the order of static initialisation does not matter.
    static std::function<bool(std::string_view)> hook;
    return hook;
}
} // namespace

void SetFaultHookForTests(std::function<bool(std::string_view operation)> hook) {
    FaultHook() = std::move(hook);
}

ScopedOdbcFault::ScopedOdbcFault(std::function<bool(std::string_view operation)> hook)
    : m_previous(std::exchange(FaultHook(), std::move(hook))) {}

ScopedOdbcFault::~ScopedOdbcFault() {
    Restore();
}

void ScopedOdbcFault::Restore() {
    // The flag keeps the destructor, after an early Restore, from overwriting a hook set since.
    if (m_active) {
        m_active = false;
        FaultHook() = std::move(m_previous);
    }
}

namespace detail {

// Steps over one closed bracket pair per turn: for "[a][b]text" end goes 3, then 6. A '[' without
// its ']' stays in the message.
void SplitOrigin(std::string_view text, std::string& origin, std::string& message) {
    std::size_t end = 0;
    while (end < text.size() && text[end] == '[') {
        const std::size_t close = text.find(']', end);
        if (close == std::string_view::npos) {
            break;
        }
        end = close + 1;
    }
    origin.assign(text.substr(0, end));
    message.assign(text.substr(end));
}

void FillError(OdbcError* error, SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle,
               const char* operation) {
    if (!error) {
        return;
    }
    *error = OdbcError{};
    error->returnCode = rc;
    error->operation = operation;
    SQLCHAR state[6] = {};
    SQLINTEGER native = 0;
    SQLCHAR message[1024] = {};
    SQLSMALLINT length = 0;
    // Only record 1 is read. A text longer than the buffer arrives cut and still counts as
    // success; a null handle or no record gives a message such as "SQLFetch failed".
    if (handle && SQL_SUCCEEDED(SQLGetDiagRec(handleType, handle, 1, state, &native, message,
                                              static_cast<SQLSMALLINT>(sizeof message), &length))) {
        error->sqlState = reinterpret_cast<const char*>(state);
        error->nativeCode = native;
        SplitOrigin(reinterpret_cast<const char*>(message), error->origin, error->message);
    } else {
        error->message = std::string(operation) + " failed";
    }
}

void FillOwnError(OdbcError* error, const char* operation, const char* sqlState,
                  std::string message) {
    if (!error) {
        return;
    }
    *error = OdbcError{};
    error->returnCode = SQL_ERROR;
    error->operation = operation;
    error->sqlState = sqlState;
    error->message = std::move(message);
}

bool InjectedFailure(const char* operation, OdbcError* error) {
    auto& hook = FaultHook();
    if (!hook || !hook(operation)) {
        return false;
    }
    FillOwnError(error, operation, "HY000", "Injected failure");
    return true;
}

} // namespace detail
} // namespace platform::odbc
