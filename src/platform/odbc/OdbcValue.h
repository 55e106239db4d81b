#pragma once
// One database value as the layer hands it over, with the typed reads the recordsets use.
// NULL and values that do not read as the asked type give 0 or an empty text.

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>

namespace platform::odbc {

// A date and time as the database keeps it, without a time zone.
struct OdbcTimestamp {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    friend bool operator==(const OdbcTimestamp&, const OdbcTimestamp&) = default;
};

// float binds a single (32-bit) column, so that the stored value is the float itself.
using OdbcValue = std::variant<std::monostate, int64_t, double, std::string, OdbcTimestamp, float>;

[[nodiscard]] inline bool IsNull(const OdbcValue& v) {
    return std::holds_alternative<std::monostate>(v);
}

// Integers wrap to the asked width, as a driver binding a narrower column does; reals are
// truncated toward zero (saturated at the 64-bit range, NaN gives 0); texts must hold one
// whole number (after blanks), else 0.
[[nodiscard]] int64_t AsInt64(const OdbcValue& v);
int32_t AsInt32(const OdbcValue& v);
uint8_t AsUInt8(const OdbcValue& v);
[[nodiscard]] double AsDouble(const OdbcValue& v);
float AsFloat(const OdbcValue& v);
// Yes/no columns: any non-zero number is true.
[[nodiscard]] bool AsBool(const OdbcValue& v);
// A timestamp; any other value gives a zero timestamp (all fields 0).
[[nodiscard]] OdbcTimestamp AsTimestamp(const OdbcValue& v);
// UTF-8 text cut to at most maxBytes bytes without splitting a character; numbers are written
// in the C locale.
[[nodiscard]] std::string AsText(const OdbcValue& v, std::size_t maxBytes = 255);

} // namespace platform::odbc
