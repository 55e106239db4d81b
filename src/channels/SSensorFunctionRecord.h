#pragma once
// What the sensor-function search knows of one logged channel: the function and position it
// found, where it found them, and the functions the sensor may be given.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct SSensorFunctionRecord {
    int32_t function = -1;
    int32_t position = -1;
    int32_t reserved = -1;   // not read by the search
    int32_t sourceKind = -1; // 1 logger table, 2 expansion table, 3 ECU table
    int32_t loggerCode = -1;
    int16_t channelNumber = -1;
    std::string channelName;
    int32_t sensorCode = -1;
    int32_t ecuOrder = -1;
    int32_t programmingCode = -1;
    // The sensors library's allowed functions; absent for a negative sensor code.
    std::optional<std::vector<int32_t>> functionList;
};
