#pragma once
// The keys of the per-test settings files: each view that keeps settings per test names its
// file beside the test with one of them (MakeSettingsPath).

#include <array>
#include <string_view>

namespace settings {

inline constexpr std::string_view kCarburationKey = "Carb";
inline constexpr std::string_view kGGKey = "GG";
inline constexpr std::string_view kEngineKey = "Engine";
inline constexpr std::string_view kTrackReportKey = "TrRep";
// Car suspension in advanced mode, one file per wheel.
inline constexpr std::string_view kFrontLeftKey = "FL";
inline constexpr std::string_view kFrontRightKey = "FR";
inline constexpr std::string_view kRearLeftKey = "RL";
inline constexpr std::string_view kRearRightKey = "RR";
// Bike suspension in advanced mode.
inline constexpr std::string_view kForkKey = "Fork";
inline constexpr std::string_view kShockKey = "Shock";
// Car or bike suspension in basic mode.
inline constexpr std::string_view kBasicSuspensionKey = "BASIC";

inline constexpr std::array<std::string_view, 11> kPerTestKeys = {
    kCarburationKey, kGGKey,         kEngineKey,          kTrackReportKey,
    kFrontLeftKey,   kFrontRightKey, kRearLeftKey,        kRearRightKey,
    kForkKey,        kShockKey,      kBasicSuspensionKey,
};

} // namespace settings
