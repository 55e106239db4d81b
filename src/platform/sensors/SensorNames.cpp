/*
 * Gives names to function and position codes from two fixed tables and lists the codes those
 * tables hold. Both uses read the same rows, so adding a row makes a code both named and listed. A
 * code without a row still gets a text, built from its number, while the lists leave it out. The
 * lists are built on first use and shared afterwards.
 */
#include "platform/sensors/SensorNames.h"

#include "platform/NumberText.h"
#include "platform/sensors/SensorLibrary.h"

#include <algorithm>
#include <utility>

namespace {

using namespace platform::sensors;

struct SCodeName {
    int32_t code;
    const char* name;
};

// A code must have one row only: FindName stops at the first match, while Codes would list a
// repeated code twice.
constexpr SCodeName kFunctionNames[] = {
    {kFunctionNone, "None"},
    {kFunctionLateralAcceleration, "Lateral acceleration"},
    {kFunctionLongitudinalAcceleration, "Longitudinal acceleration"},
    {kFunctionVerticalAcceleration, "Vertical acceleration"},
    {kFunctionEngineSpeed, "Engine speed"},
    {kFunctionThrottle, "Throttle position"},
    {kFunctionWaterTemperature, "Water temperature"},
    {kFunctionOilTemperature, "Oil temperature"},
    {kFunctionLambda, "Lambda"},
    {kFunctionSteeringAngle, "Steering angle"},
    {kFunctionBrakePressure, "Brake pressure"},
    {kFunctionSuspensionTravel, "Suspension travel"},
    {kFunctionSpeed, "Speed"},
    {kFunctionWheelSpeed, "Wheel speed"},
    {kFunctionGear, "Gear"},
    {kFunctionOilPressure, "Oil pressure"},
    {kFunctionBatteryVoltage, "Battery voltage"},
    {kFunctionThrottleEcu, "Throttle position (ECU)"},
    {kFunctionExhaustTemperature, "Exhaust temperature"},
    {kFunctionYawRate, "Yaw rate"},
    {kFunctionDerivedFirst, "Derived (CVT ratio)"},
    {kFunctionDerivedSecond, "Derived (drive)"},
    {kFunctionSlope, "Slope"},
    {kFunctionHeading, "Heading"},
    {kFunctionAltitude, "Altitude"},
    {kFunctionDerived75, "Derived 75"},
    {kFunctionDerived76, "Derived 76"},
    {kFunctionDerived77, "Derived 77"},
    {kFunctionDerived78, "Derived 78"},
    {kFunctionGpsSpeed, "GPS speed"},
    {kFunctionReferenceSpeed, "Reference speed"},
    {kFunctionStepTime, "Step time"},
    {kFunctionGenericAnalog, "Generic analog"},
    {kFunctionGenericTemperature, "Generic temperature"},
    {kFunctionGenericPressure, "Generic pressure"},
};

constexpr SCodeName kPositionNames[] = {
    {kPositionAny, "Any position"},         {kPositionUnspecified, "Unspecified"},
    {kPositionFrontSingle, "Front"},        {kPositionRearSingle, "Rear"},
    {kPositionFrontRight, "Front right"},   {kPositionFrontLeft, "Front left"},
    {kPositionRearRight, "Rear right"},     {kPositionRearLeft, "Rear left"},
    {kPositionVehicleAxis, "Vehicle axis"},
};

// Returns nullptr for a code without a row, which the callers turn into a numbered text. Taking
// the array by reference lets one template serve both tables, whatever their lengths.
template <std::size_t N> const char* FindName(const SCodeName (&table)[N], int32_t code) {
    const auto* it = std::find_if(std::begin(table), std::end(table),
                                  [code](const SCodeName& e) { return e.code == code; });
    return it == std::end(table) ? nullptr : it->name;
}

template <std::size_t N> std::vector<int32_t> Codes(const SCodeName (&table)[N]) {
    std::vector<int32_t> codes;
    for (const SCodeName& e : table) {
        codes.push_back(e.code);
    }
    // Makes the ascending order the callers are promised independent of the order of the table
    // rows.
    std::sort(codes.begin(), codes.end());
    return codes;
}

} // namespace

std::string __SNSR_String_FNC_Name(int32_t function) {
    const char* name = FindName(kFunctionNames, function);
    // Code 5 gives "Engine speed"; code 4 has no row and gives "Function 4".
    return name != nullptr ? std::string(name) : platform::FormatC("Function %d", function);
}

std::string __SNSR_String_POS_Name(int32_t position) {
    const char* name = FindName(kPositionNames, position);
    // Codes -1 and 0 are real rows here; 7 has none and gives "Position 7".
    return name != nullptr ? std::string(name) : platform::FormatC("Position %d", position);
}

namespace platform::sensors {

const std::vector<int32_t>& NamedFunctionCodes() {
    // A function-local static is filled on the first call, once even with several threads, and the
    // returned reference stays valid for later calls.
    static const std::vector<int32_t> codes = Codes(kFunctionNames);
    return codes;
}

const std::vector<int32_t>& NamedPositionCodes() {
    static const std::vector<int32_t> codes = Codes(kPositionNames);
    return codes;
}

} // namespace platform::sensors
