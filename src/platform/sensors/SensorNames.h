#pragma once
// The sensors library's names of function and position codes, and the request its function
// dialog is asked with: a typed record holding what the program sets and reads of it.

#include <cstdint>
#include <string>
#include <vector>

// The English name of a function code ("None" for 0, "Function %d" for a code we do not know).
[[nodiscard]] std::string __SNSR_String_FNC_Name(int32_t function);
// The English name of a position code ("Position %d" for a code we do not know).
[[nodiscard]] std::string __SNSR_String_POS_Name(int32_t position);

// One sensor as the dialogs get it: its function and position and its conversion kind.
struct Sensors_Need_Data {
    static constexpr int32_t kNoConversion = 0xFFFF;
    int32_t function = 0;
    int32_t position = 0;
    int32_t conversionKind = kNoConversion;
    std::string label; // what the dialog shows of the sensor
    // Set by _SNSR_SetValuesByNewFirmwareString when it decodes; the caller keeps a copy of it
    // after a successful decoding.
    int32_t decodedValue = 0;
    int32_t decodedCopy = 0;
};

namespace platform::sensors {

// A function and position request: the current codes in, the chosen codes out.
struct SSelectFunctionRequest {
    int32_t conversionKind = Sensors_Need_Data::kNoConversion;
    int32_t currentFunction = 0;
    int32_t currentPosition = 0;
    int32_t chosenFunction = 0;
    int32_t chosenPosition = 0;
    // The sensors the dialogs offer: the library's decoded ones first, the others (and math
    // channels) in sensors.
    std::vector<Sensors_Need_Data> decodedSensors;
    std::vector<Sensors_Need_Data> sensors;
};

// Every function code the library names, ascending (0 first).
[[nodiscard]] const std::vector<int32_t>& NamedFunctionCodes();
// Every position code the library names, ascending (-1 first).
[[nodiscard]] const std::vector<int32_t>& NamedPositionCodes();

} // namespace platform::sensors
