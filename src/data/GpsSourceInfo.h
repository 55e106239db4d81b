#pragma once
// What the processed GPS track of a test tells the test when its GPS channels are added: the GPS
// sample rate, the number of samples of every GPS channel array and a value the test keeps.

#include <cstdint>

struct GpsSourceInfo {
    std::uint16_t rateHz = 0;         // one of the sampling rates of the logger channels
    std::uint32_t sampleCount = 0;    // M: values per GPS channel array
    std::uint32_t extensionValue = 0; // kept in the test's header extension
};
