#pragma once
// The system's default locale as a Windows locale id, for the few choices that the program
// presets by country (German- and Italian-speaking countries write decimal commas).

#include <string>

namespace platform {

inline constexpr int kLocaleIdEnglishUs = 1033;

// The locale id of a POSIX locale name such as "de_CH.UTF-8" or "it_IT@euro": de_DE 1031,
// it_IT 1040, de_CH 2055, it_CH 2064, de_AT 3079, de_LU 4103, de_LI 5127, otherwise 1033.
[[nodiscard]] int LocaleIdFromPosixName(const std::string& name);

// The locale id of the environment's locale: LC_ALL, else LC_NUMERIC, else LANG (the process
// locale itself is kept at "C" for numbers).
[[nodiscard]] int SystemDefaultLocaleId();

} // namespace platform
