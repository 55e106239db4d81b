#pragma once
// Texts of the math engine: the math-channel set files and their folder below the program
// folder (a leading backslash, as stored).

#include <array>
#include <string_view>

namespace channels {

inline constexpr std::string_view kMathSetDefault = "VEK_QZMATH_2.AMC";
inline constexpr std::string_view kMathSetFactory = "VEK_QZMATH_DEF.AMC";
inline constexpr std::string_view kMathSetFolder = "\\MATHCHANNELS";
inline constexpr std::array<std::string_view, 3> kMathSetTexts{kMathSetDefault, kMathSetFactory,
                                                               kMathSetFolder};

} // namespace channels
