#pragma once
// Lap-time texts: minutes, seconds and milliseconds ("01.23.456"), with hours in front for
// times of an hour or more ("01.02.03.004").

#include <cstdint>
#include <string>

void FormatLapTime(std::string& text, std::uint32_t ms);
std::string LapTimeToString(std::uint32_t ms);
