/*
 * Answers what a sensor code may measure and where it may be mounted, from one table of rows keyed
 * by sensor code. The lookups scan kSensors from the top and keep no state between calls. Decoding
 * a record first checks that its conversion kind is known, in the table or through the caller's
 * lookup, then stores the table's function in the record. The dialog check picks the request's
 * sensor and counts the functions and positions its code permits. A row edited in the table
 * therefore changes decoding and dialog alike.
 */
#include "platform/sensors/SensorLibrary.h"

#include <algorithm>
#include <array>

namespace platform::sensors {

namespace {

// One table row. function is what the code implies by itself, 0 when the code leaves it open;
// allowed is what may be assigned. In the rows below a non-zero function is also the first allowed
// one, and a row may have function 0 with a single allowed function, as code 600 has.
struct SensorEntry {
    int32_t sensorCode;
    int32_t function;
    int32_t position;
    // Since 0 marks an unused place, function 0 cannot be offered as a choice, and a fifth
    // function needs a larger array.
    std::array<int32_t, 4> allowed; // unused places are 0
};

// Sensor codes are the logger's sensor types (see the raw conversions); GPS channels use the
// 3000 family and 600.
const SensorEntry kSensors[] = {
    // engine speed
    {0, kFunctionEngineSpeed, kPositionUnspecified, {kFunctionEngineSpeed}},
    {77, kFunctionEngineSpeed, kPositionUnspecified, {kFunctionEngineSpeed}},
    // speed pick-ups
    {1, kFunctionSpeed, kPositionUnspecified, {kFunctionSpeed, kFunctionWheelSpeed}},
    {93, kFunctionSpeed, kPositionUnspecified, {kFunctionSpeed, kFunctionWheelSpeed}},
    // temperatures: no unique function, the configuration decides
    {5,
     kFunctionNone,
     kPositionUnspecified,
     {kFunctionExhaustTemperature, kFunctionWaterTemperature, kFunctionOilTemperature,
      kFunctionGenericTemperature}},
    {45,
     kFunctionNone,
     kPositionUnspecified,
     {kFunctionWaterTemperature, kFunctionOilTemperature, kFunctionGenericTemperature}},
    {55,
     kFunctionNone,
     kPositionUnspecified,
     {kFunctionWaterTemperature, kFunctionOilTemperature, kFunctionGenericTemperature}},
    {59,
     kFunctionNone,
     kPositionUnspecified,
     {kFunctionWaterTemperature, kFunctionOilTemperature, kFunctionGenericTemperature}},
    {60,
     kFunctionNone,
     kPositionUnspecified,
     {kFunctionWaterTemperature, kFunctionOilTemperature, kFunctionGenericTemperature}},
    {61,
     kFunctionNone,
     kPositionUnspecified,
     {kFunctionWaterTemperature, kFunctionOilTemperature, kFunctionGenericTemperature}},
    {75,
     kFunctionNone,
     kPositionUnspecified,
     {kFunctionWaterTemperature, kFunctionOilTemperature, kFunctionGenericTemperature}},
    {81, kFunctionWaterTemperature, kPositionUnspecified, {kFunctionWaterTemperature}},
    {82, kFunctionWaterTemperature, kPositionUnspecified, {kFunctionWaterTemperature}},
    {83,
     kFunctionNone,
     kPositionUnspecified,
     {kFunctionWaterTemperature, kFunctionOilTemperature, kFunctionGenericTemperature}},
    {85,
     kFunctionNone,
     kPositionUnspecified,
     {kFunctionWaterTemperature, kFunctionOilTemperature, kFunctionGenericTemperature}},
    {88, kFunctionWaterTemperature, kPositionUnspecified, {kFunctionWaterTemperature}},
    {91,
     kFunctionNone,
     kPositionUnspecified,
     {kFunctionExhaustTemperature, kFunctionGenericTemperature}},
    {92,
     kFunctionNone,
     kPositionUnspecified,
     {kFunctionWaterTemperature, kFunctionOilTemperature, kFunctionGenericTemperature}},
    {95,
     kFunctionNone,
     kPositionUnspecified,
     {kFunctionWaterTemperature, kFunctionOilTemperature, kFunctionGenericTemperature}},
    {96,
     kFunctionNone,
     kPositionUnspecified,
     {kFunctionWaterTemperature, kFunctionOilTemperature, kFunctionGenericTemperature}},
    // accelerometers and gyro on the vehicle axis
    {10, kFunctionLateralAcceleration, kPositionVehicleAxis, {kFunctionLateralAcceleration}},
    {78, kFunctionLateralAcceleration, kPositionVehicleAxis, {kFunctionLateralAcceleration}},
    {198, kFunctionLateralAcceleration, kPositionVehicleAxis, {kFunctionLateralAcceleration}},
    {405, kFunctionLateralAcceleration, kPositionVehicleAxis, {kFunctionLateralAcceleration}},
    {11,
     kFunctionLongitudinalAcceleration,
     kPositionVehicleAxis,
     {kFunctionLongitudinalAcceleration}},
    {79,
     kFunctionLongitudinalAcceleration,
     kPositionVehicleAxis,
     {kFunctionLongitudinalAcceleration}},
    {42, kFunctionYawRate, kPositionVehicleAxis, {kFunctionYawRate}},
    // lambda and gear
    {12, kFunctionLambda, kPositionUnspecified, {kFunctionLambda}},
    {90, kFunctionGear, kPositionUnspecified, {kFunctionGear}},
    {99, kFunctionGear, kPositionUnspecified, {kFunctionGear}},
    {104, kFunctionGear, kPositionUnspecified, {kFunctionGear}},
    // potentiometers and voltage inputs: generic, the configuration says what they measure
    {17,
     kFunctionGenericAnalog,
     kPositionUnspecified,
     {kFunctionGenericAnalog, kFunctionSuspensionTravel, kFunctionThrottle,
      kFunctionSteeringAngle}},
    {18,
     kFunctionGenericAnalog,
     kPositionUnspecified,
     {kFunctionGenericAnalog, kFunctionSuspensionTravel, kFunctionThrottle,
      kFunctionSteeringAngle}},
    {46,
     kFunctionGenericAnalog,
     kPositionUnspecified,
     {kFunctionGenericAnalog, kFunctionSuspensionTravel, kFunctionThrottle,
      kFunctionSteeringAngle}},
    {72,
     kFunctionGenericAnalog,
     kPositionUnspecified,
     {kFunctionGenericAnalog, kFunctionSuspensionTravel, kFunctionThrottle,
      kFunctionSteeringAngle}},
    {68,
     kFunctionGenericAnalog,
     kPositionUnspecified,
     {kFunctionGenericAnalog, kFunctionBatteryVoltage, kFunctionThrottleEcu}},
    {76,
     kFunctionGenericAnalog,
     kPositionUnspecified,
     {kFunctionGenericAnalog, kFunctionBatteryVoltage, kFunctionThrottleEcu}},
    // pressures: generic
    {52,
     kFunctionGenericPressure,
     kPositionUnspecified,
     {kFunctionGenericPressure, kFunctionOilPressure, kFunctionBrakePressure}},
    {53,
     kFunctionGenericPressure,
     kPositionUnspecified,
     {kFunctionGenericPressure, kFunctionOilPressure, kFunctionBrakePressure}},
    {84,
     kFunctionGenericPressure,
     kPositionUnspecified,
     {kFunctionGenericPressure, kFunctionOilPressure, kFunctionBrakePressure}},
    {87,
     kFunctionGenericPressure,
     kPositionUnspecified,
     {kFunctionGenericPressure, kFunctionOilPressure, kFunctionBrakePressure}},
    {89,
     kFunctionGenericPressure,
     kPositionUnspecified,
     {kFunctionGenericPressure, kFunctionOilPressure, kFunctionBrakePressure}},
    {94,
     kFunctionGenericPressure,
     kPositionUnspecified,
     {kFunctionGenericPressure, kFunctionOilPressure, kFunctionBrakePressure}},
    {97,
     kFunctionGenericPressure,
     kPositionUnspecified,
     {kFunctionGenericPressure, kFunctionOilPressure, kFunctionBrakePressure}},
    // GPS channels
    {3001, kFunctionGpsSpeed, kPositionUnspecified, {kFunctionGpsSpeed, kFunctionSpeed}},
    {3003, kFunctionLateralAcceleration, kPositionVehicleAxis, {kFunctionLateralAcceleration}},
    {3004,
     kFunctionLongitudinalAcceleration,
     kPositionVehicleAxis,
     {kFunctionLongitudinalAcceleration}},
    {3005, kFunctionSlope, kPositionUnspecified, {kFunctionSlope}},
    {3006, kFunctionHeading, kPositionUnspecified, {kFunctionHeading}},
    {3007, kFunctionYawRate, kPositionVehicleAxis, {kFunctionYawRate}},
    {600, kFunctionNone, kPositionUnspecified, {kFunctionAltitude}},
};

// Codes 100, 101 and 102. The sensor table gives 100 and 102 as a sensor's own function, while 101
// appears there only among the allowed ones, because temperature rows without a fixed function
// carry 0.
const int32_t kGenericFunctions[] = {kFunctionGenericAnalog, kFunctionGenericTemperature,
                                     kFunctionGenericPressure};

} // namespace

// Scans for the first row with the code and copies its answers out. Code 77 gives function 5,
// position 0 and the list {5}; code 5 gives function 0, position 0 and {44, 9, 10, 101}, in table
// order. Function 0 alone thus does not mean the code is unknown; IsKnownSensorCode tells the two
// apart.
void GetExistingUniqueFunctionForSensor(int32_t sensorCode, int32_t& function, int32_t& position,
                                        std::vector<int32_t>* allowedFunctions) {
    // Outputs are reset before the search, so a code without a row leaves no values from an
    // earlier call behind.
    function = kFunctionNone;
    position = kPositionUnspecified;
    if (allowedFunctions) {
        allowedFunctions->clear();
    }
    for (const SensorEntry& e : kSensors) {
        if (e.sensorCode != sensorCode) {
            continue;
        }
        function = e.function;
        position = e.position;
        if (allowedFunctions) {
            for (int32_t f : e.allowed) {
                // Drops the padding: code 3001 holds {95, 19, 0, 0} and yields two functions,
                // which matters to __SNSR_HasDialogChoices, as it counts them.
                if (f != kFunctionNone) {
                    allowedFunctions->push_back(f);
                }
            }
        }
        return;
    }
}

bool IsKnownSensorCode(int32_t sensorCode) {
    return std::any_of(std::begin(kSensors), std::end(kSensors),
                       [sensorCode](const SensorEntry& e) { return e.sensorCode == sensorCode; });
}

std::vector<int32_t> GetAllowedPositionsForSensor(int32_t sensorCode) {
    for (const SensorEntry& e : kSensors) {
        if (e.sensorCode == sensorCode) {
            // One entry even when the position is 0 (unspecified), so an empty result means an
            // unknown code, not a missing position.
            return {e.position};
        }
    }
    return {};
}

// The pointer refers into the request's own vectors, so it holds only while the request lives and
// neither vector is changed.
const Sensors_Need_Data* RequestedSensor(const SSelectFunctionRequest& request) {
    if (!request.decodedSensors.empty()) {
        return &request.decodedSensors.front();
    }
    return request.sensors.empty() ? nullptr : &request.sensors.front();
}

int IsFunctionGenericType(int32_t function) {
    return std::find(std::begin(kGenericFunctions), std::end(kGenericFunctions), function) !=
                   std::end(kGenericFunctions)
               ? 1
               : 0;
}

} // namespace platform::sensors

// Works from record.conversionKind and writes nothing but decodedValue, and only once the code is
// accepted; function and position in the record keep what the caller had.
int _SNSR_SetValuesByNewFirmwareString(std::string_view /*unitCode*/, Sensors_Need_Data& record,
                                       const platform::sensors::SensorCodeLookup& knownElsewhere) {
    const int32_t code = record.conversionKind;
    // Tested first so that the no-conversion mark never reaches knownElsewhere. Code 0 passes on,
    // since it is a real table row for engine speed.
    if (code == Sensors_Need_Data::kNoConversion) {
        return 0;
    }
    const bool inTable = platform::sensors::IsKnownSensorCode(code);
    // knownElsewhere is asked only about codes the table lacks, and is first tested for being set,
    // because calling an empty std::function throws std::bad_function_call.
    if (!inTable && !(knownElsewhere && knownElsewhere(code))) {
        return 0;
    }
    int32_t function = 0;
    int32_t position = 0;
    // A code accepted only through knownElsewhere has no row, so function comes back 0 and the
    // call still returns 1: a caller must take success from the return value, not from a non-zero
    // decodedValue. The position is looked up but not kept.
    platform::sensors::GetExistingUniqueFunctionForSensor(code, function, position, nullptr);
    record.decodedValue = function;
    return 1;
}

// Resolves the request to one sensor, then judges its conversion kind; other sensors in the
// request have no influence.
int __SNSR_HasDialogChoices(int /*mode*/,
                            const platform::sensors::SSelectFunctionRequest& request) {
    const Sensors_Need_Data* sensor = platform::sensors::RequestedSensor(request);
    if (sensor == nullptr) {
        return 0;
    }
    int32_t function = 0;
    int32_t position = 0;
    std::vector<int32_t> functions;
    platform::sensors::GetExistingUniqueFunctionForSensor(sensor->conversionKind, function,
                                                          position, &functions);
    const std::size_t positions =
        platform::sensors::GetAllowedPositionsForSensor(sensor->conversionKind).size();
    // Code 17 has four functions and gives 1; code 42 has one function and one position and gives
    // 0. A code without a row yields two empty lists and also 0, even when decoding accepted it
    // through a lookup.
    return functions.size() > 1 || positions > 1 ? 1 : 0;
}
