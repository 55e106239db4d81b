#pragma once
// Inside the layer only: turning a failed ODBC call into an OdbcError, and the fault seam.

#include "platform/odbc/OdbcError.h"

#include <sql.h>

#include <string>
#include <string_view>

namespace platform::odbc::detail {

// Fills error (when given) from the handle's first diagnostic record.
void FillError(OdbcError* error, SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle,
               const char* operation);
// "[a][b]text" into "[a][b]" and "text".
void SplitOrigin(std::string_view text, std::string& origin, std::string& message);
// Fills an error that the layer itself reports.
void FillOwnError(OdbcError* error, const char* operation, const char* sqlState,
                  std::string message);
// True (with the error filled) when the test hook makes this operation fail.
[[nodiscard]] bool InjectedFailure(const char* operation, OdbcError* error);

} // namespace platform::odbc::detail
