#pragma once
// Sampling-rate codes of the logger channels with their frequency and period, and the channel
// category of a sensor code that the oldest test files need.

#include <cstdint>

struct SSampleRate {
    int16_t frequencyHz;
    int16_t periodMs;
};

// Indexed by rate code; code 10 is a channel without a fixed rate.
inline constexpr SSampleRate kSampleRates[13] = {
    {1, 1000}, {2, 500},  {10, 100}, {20, 50},   {50, 20}, {100, 10}, {200, 5},
    {500, 2},  {1000, 1}, {5, 200},  {0, 32000}, {4, 250}, {8, 125},
};

// False and frequency 0 for a code outside 0..12 (the code is taken as unsigned 16-bit).
[[nodiscard]] bool GetRateFrequency(uint16_t rateCode, int16_t& frequency);
// False and period 32000 for a code outside 0..12.
[[nodiscard]] bool GetRatePeriod(uint16_t rateCode, int16_t& period);
// The first code with that frequency; false and code -1 when none. Frequency 0 gives code 10.
[[nodiscard]] bool FindRateCode(int16_t frequency, int16_t& code);

struct SSensorChannelCategory {
    int16_t group; // read by nothing
    int16_t sensorCode;
    int16_t category; // 3 marks a speed channel
};

inline constexpr SSensorChannelCategory kSensorChannelCategories[51] = {
    {0, 0, 4},   {14, 1, 3},   {4, 10, 1},  {17, 78, 1}, {5, 11, 1},  {18, 79, 1}, {6, 42, 1},
    {3, 5, 2},   {2, 30, 1},   {2, 7, 1},   {2, 8, 1},   {2, 38, 3},  {2, 58, 1},  {2, 12, 1},
    {11, 45, 1}, {2, 18, 1},   {2, 46, 1},  {2, 17, 1},  {2, 55, 1},  {2, 59, 1},  {2, 60, 1},
    {2, 61, 1},  {2, 89, 6},   {2, 52, 6},  {2, 53, 6},  {13, 68, 1}, {14, 67, 5}, {15, 70, 1},
    {16, 73, 6}, {16, 74, 6},  {16, 72, 6}, {11, 75, 1}, {13, 76, 1}, {14, 77, 7}, {2, 81, 1},
    {2, 82, 1},  {2, 88, 1},   {2, 83, 1},  {2, 84, 1},  {2, 85, 1},  {2, 87, 1},  {2, 90, 1},
    {2, 91, 1},  {2, 95, 1},   {2, 96, 1},  {2, 92, 1},  {14, 93, 3}, {2, 94, 1},  {2, 97, 1},
    {19, 86, 1}, {2, 1000, 1},
};

// The category of the sensor code's row; false (category untouched) when the code has none.
[[nodiscard]] bool FindSensorChannelCategory(int16_t sensorCode, int16_t& category);
