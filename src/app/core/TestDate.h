#pragma once
// Test dates as the tests browser shows and sorts them: formatted with the C library in the
// running LC_TIME locale, day before month for most languages, and read back without sscanf.

#include <ctime>
#include <string>
#include <string_view>

namespace app {

// Language ids 1 to 9 but 5 write "%a, %d %b, %Y  %H:%M:%S"; every other id (0, 5, outside
// 1..9) "%a, %b %d, %Y  %H:%M:%S". Local time.
[[nodiscard]] bool IsDayBeforeMonthLanguage(int languageId);
[[nodiscard]] std::string FormatTestDate(std::time_t dateTime, int languageId);

// Reads the form of the language back as local time (daylight saving decided by the system).
// A text that does not give all seven fields, or a number too large for its field, gives the
// current time; a month word matching none of the locale's twelve "%b" names gives January.
// Words are cut at 100 characters. The month names are computed once per locale and time zone.
[[nodiscard]] std::time_t ParseTestDate(std::string_view text, int languageId);

} // namespace app
