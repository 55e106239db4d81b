#pragma once
// Texts of the test data model: the pieces of segment and lap names, the distance-step time
// channel, and the speed channel with its unit texts.

#include <array>
#include <string_view>

namespace data {

// Pieces of segment and lap names. The two slashes are separate constants of one text: one
// joins run and lap, the other lap and split.
inline constexpr std::string_view kNameEmpty = "";
inline constexpr std::string_view kNameOpenBracket = " [ ";
inline constexpr std::string_view kNameCloseBracket = " ] ";
inline constexpr std::string_view kNameColon = " :  ";
inline constexpr std::string_view kNameRunLapSlash = "/";
inline constexpr std::string_view kNameLapSplitSlash = "/";
inline constexpr std::string_view kNameDash = " - ";
inline constexpr std::string_view kNameRun = "run";
inline constexpr std::string_view kNameLap = "lap";
inline constexpr std::string_view kNameSplit = "split";
inline constexpr std::array<std::string_view, 10> kNamePieces{
    kNameEmpty,         kNameOpenBracket, kNameCloseBracket, kNameColon, kNameRunLapSlash,
    kNameLapSplitSlash, kNameDash,        kNameRun,          kNameLap,   kNameSplit};

inline constexpr std::string_view kStepTimeChannel = "Step_Time";

// The speed channel and the speed unit texts.
inline constexpr std::string_view kSpeedChannel = "Speed";
inline constexpr std::string_view kUnitMetresPerMinute = "m/min";
inline constexpr std::string_view kUnitMetresPerSecond = "m/s";
inline constexpr std::string_view kUnitKilometresPerHour = "km/h";
inline constexpr std::string_view kUnitMilesPerHour = "mph";
inline constexpr std::string_view kUnitMinutesPerKilometre = "min/km";
inline constexpr std::array<std::string_view, 6> kSpeedTexts{
    kSpeedChannel,          kUnitMetresPerMinute, kUnitMetresPerSecond,
    kUnitKilometresPerHour, kUnitMilesPerHour,    kUnitMinutesPerKilometre};

} // namespace data
