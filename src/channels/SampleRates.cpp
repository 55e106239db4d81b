/*
 * Bounds-checked lookups in the header's constant tables: a rate code indexes its table directly,
 * while a frequency or sensor code is searched for from the first row on.
 */
#include "channels/SampleRates.h"

#include <iterator>

bool GetRateFrequency(uint16_t rateCode, int16_t& frequency) {
    // The parameter is unsigned, so a caller's -1 arrives as 65535 and fails this one test too.
    if (rateCode >= std::size(kSampleRates)) {
        frequency = 0;
        return false;
    }
    frequency = kSampleRates[rateCode].frequencyHz;
    return true;
}

bool GetRatePeriod(uint16_t rateCode, int16_t& period) {
    if (rateCode >= std::size(kSampleRates)) {
        period = 32000;
        return false;
    }
    period = kSampleRates[rateCode].periodMs;
    return true;
}

bool FindRateCode(int16_t frequency, int16_t& code) {
    for (std::size_t i = 0; i < std::size(kSampleRates); ++i) {
        if (kSampleRates[i].frequencyHz == frequency) {
            code = static_cast<int16_t>(i);
            return true;
        }
    }
    code = -1;
    return false;
}

bool FindSensorChannelCategory(int16_t sensorCode, int16_t& category) {
    for (const SSensorChannelCategory& row : kSensorChannelCategories) {
        if (row.sensorCode == sensorCode) {
            category = row.category;
            return true;
        }
    }
    return false;
}
