// Any text as a test date of the tests browser, the first byte choosing the language: the
// parser answers a time, and a time it answers reads back from its own date text to the same
// second; never a crash, a hang or a read out of bounds. Dates are UTC in the C locale, where
// every local time exists once.

#include "app/core/TestDate.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 1) {
        return 0;
    }
    // 0 to 10: both forms, and ids on either side of the day-first range.
    const int language = data[0] % 11;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::time_t parsed = app::ParseTestDate(text, language);
    std::tm local{};
    if (localtime_r(&parsed, &local) == nullptr) {
        return 0;
    }
    // The parser reads unsigned years up to about INT_MAX / 2; "%Y" writes others it cannot.
    const long long year = 1900LL + local.tm_year;
    if (year < 0 || year > 1900LL + INT_MAX / 2) {
        return 0;
    }
    const std::string formatted = app::FormatTestDate(parsed, language);
    if (formatted.empty() || app::ParseTestDate(formatted, language) != parsed) {
        __builtin_trap();
    }
    return 0;
}
