#pragma once
// Our stand-in for the logger maker's sensors library: which function and mounting position a
// sensor code implies, which functions it may be given, and which functions are generic.
// Driven by compiled-in tables.

#include "platform/sensors/SensorNames.h"

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace platform::sensors {

// Sensor function codes (the numbering the rest of the program relies on).
enum SensorFunction : int32_t {
    kFunctionNone = 0,
    kFunctionLateralAcceleration = 1,
    kFunctionLongitudinalAcceleration = 2,
    kFunctionVerticalAcceleration = 3,
    kFunctionEngineSpeed = 5,
    kFunctionThrottle = 6,
    kFunctionWaterTemperature = 9,
    kFunctionOilTemperature = 10,
    kFunctionLambda = 12,
    kFunctionSteeringAngle = 14,
    kFunctionBrakePressure = 15,
    kFunctionSuspensionTravel = 17,
    kFunctionSpeed = 19,
    kFunctionWheelSpeed = 20,
    kFunctionGear = 22,
    kFunctionOilPressure = 29,
    kFunctionBatteryVoltage = 30,
    kFunctionThrottleEcu = 36,
    kFunctionExhaustTemperature = 44,
    kFunctionYawRate = 47,
    kFunctionDerivedFirst = 70, // 70, 71 and 75 to 78: channels the program derives
    kFunctionDerivedSecond = 71,
    kFunctionSlope = 72,
    kFunctionHeading = 73,
    kFunctionAltitude = 74,
    kFunctionDerived75 = 75,
    kFunctionDerived76 = 76,
    kFunctionDerived77 = 77,
    kFunctionDerived78 = 78,
    kFunctionGpsSpeed = 95,       // the logger's own GPS speed
    kFunctionReferenceSpeed = 97, // the pace / reference speed channel
    kFunctionStepTime = 98,
    // Generic functions: the sensor measures something, the channel configuration says what.
    kFunctionGenericAnalog = 100,
    kFunctionGenericTemperature = 101,
    kFunctionGenericPressure = 102,
};

// Mounting positions.
enum SensorPosition : int32_t {
    kPositionAny = -1,
    kPositionUnspecified = 0,
    kPositionFrontSingle = 1,
    kPositionRearSingle = 2,
    kPositionFrontRight = 3,
    kPositionFrontLeft = 4,
    kPositionRearRight = 5,
    kPositionRearLeft = 6,
    kPositionVehicleAxis = 11,
};

// The sensor's unique function and position (function 0 when it has none) and, when
// allowedFunctions is given, the functions the sensor may be given (replacing its content).
// A code the library does not know gives function 0, position 0 and an empty list.
void GetExistingUniqueFunctionForSensor(int32_t sensorCode, int32_t& function, int32_t& position,
                                        std::vector<int32_t>* allowedFunctions);

// 1 when the function is a generic one, else 0.
[[nodiscard]] int IsFunctionGenericType(int32_t function);

// Whether the library's sensor table has the code.
[[nodiscard]] bool IsKnownSensorCode(int32_t sensorCode);
// The mounting positions the sensor may be given: the table gives each known sensor one;
// empty for a code it does not know.
[[nodiscard]] std::vector<int32_t> GetAllowedPositionsForSensor(int32_t sensorCode);

// Whether a sensor code is known elsewhere (the sensors database); may be empty.
using SensorCodeLookup = std::function<bool(int32_t)>;

// The sensor the request offers: its first decoded sensor, else its first other one; none for
// an empty request.
[[nodiscard]] const Sensors_Need_Data* RequestedSensor(const SSelectFunctionRequest& request);

} // namespace platform::sensors

// Decodes a channel's unit code field into the sensor record. Our library decodes by the
// record's conversion kind alone: 1 when it is a sensor code of the sensor table or one that
// knownElsewhere knows, with the record's decodedValue set to the sensor's unique function
// (0 when it has none); 0, with the record unchanged, otherwise.
[[nodiscard]] int
_SNSR_SetValuesByNewFirmwareString(std::string_view unitCode, Sensors_Need_Data& record,
                                   const platform::sensors::SensorCodeLookup& knownElsewhere);
// Non-zero when the requested sensor may be given more than one function or more than one
// position, so that the sensor dialog offers a choice; 0 without a sensor. mode is the
// callers' 1.
[[nodiscard]] int __SNSR_HasDialogChoices(int mode,
                                          const platform::sensors::SSelectFunctionRequest& request);
