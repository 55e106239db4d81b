#pragma once
// An ODBC failure as a value: no exception leaves the database layer.

#include <functional>
#include <string>
#include <string_view>

namespace platform::odbc {

struct OdbcError {
    int returnCode = 0;    // SQLRETURN of the failing call (-1 error, -2 invalid handle)
    int nativeCode = 0;    // the driver's own error number
    std::string message;   // the driver's text, without its bracketed origin prefixes
    std::string origin;    // those prefixes, "[unixODBC][Driver Manager]"; often empty
    std::string sqlState;  // five characters, "HY000"; empty when none was reported
    std::string operation; // the layer's call that failed ("SQLDriverConnect", ...)
};

// Test seam: when set, a layer call whose operation name the hook answers true for fails with
// SQLSTATE "HY000" and the message "Injected failure", as a driver error would.
void SetFaultHookForTests(std::function<bool(std::string_view operation)> hook);

// Sets the fault hook for its life and puts the one before back, so that a failed assertion
// cannot leave the fault armed for the tests that follow.
class ScopedOdbcFault {
public:
    explicit ScopedOdbcFault(std::function<bool(std::string_view operation)> hook);
    ~ScopedOdbcFault();
    ScopedOdbcFault(const ScopedOdbcFault&) = delete;
    ScopedOdbcFault& operator=(const ScopedOdbcFault&) = delete;

    // Puts the previous hook back now; the destructor then leaves the hook alone.
    void Restore();

private:
    std::function<bool(std::string_view operation)> m_previous;
    bool m_active = true;
};

} // namespace platform::odbc
