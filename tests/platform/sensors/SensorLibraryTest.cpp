#include "platform/sensors/SensorLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace sensors = platform::sensors;

TEST(SensorLibrary, SensorCodesGiveTheFunctionsTheProgramReliesOn) {
    struct Case {
        int32_t sensorCode;
        int32_t function;
        int32_t position;
    };
    const Case cases[] = {
        {0, 5, 0},     {77, 5, 0},    {1, 19, 0},    {93, 19, 0},   {10, 1, 11},   {405, 1, 11},
        {11, 2, 11},   {79, 2, 11},   {42, 47, 11},  {90, 22, 0},   {99, 22, 0},   {104, 22, 0},
        {3001, 95, 0}, {3003, 1, 11}, {3004, 2, 11}, {3005, 72, 0}, {3006, 73, 0}, {3007, 47, 11},
        {5, 0, 0},     {17, 100, 0},  {52, 102, 0},  {12345, 0, 0}, {-1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sensorCode);
        int32_t function = -7, position = -7;
        std::vector<int32_t> allowed = {999};
        sensors::GetExistingUniqueFunctionForSensor(c.sensorCode, function, position, &allowed);
        EXPECT_EQ(function, c.function);
        EXPECT_EQ(position, c.position);
        EXPECT_EQ(std::count(allowed.begin(), allowed.end(), 999), 0) << "list replaced";
        if (function != 0) { // a sensor may always keep its own function
            EXPECT_NE(std::find(allowed.begin(), allowed.end(), function), allowed.end());
        }
    }
}

TEST(SensorLibrary, GenericFunctionsLeaveTheChoiceToTheConfiguration) {
    int32_t function = 0, position = 0;
    std::vector<int32_t> allowed;
    sensors::GetExistingUniqueFunctionForSensor(17, function, position, &allowed);
    EXPECT_EQ(sensors::IsFunctionGenericType(function), 1);
    // A potentiometer may become a suspension travel or a throttle, never an engine speed.
    EXPECT_NE(std::find(allowed.begin(), allowed.end(), 17), allowed.end());
    EXPECT_NE(std::find(allowed.begin(), allowed.end(), 6), allowed.end());
    EXPECT_EQ(std::find(allowed.begin(), allowed.end(), 5), allowed.end());

    for (int32_t specific : {1, 2, 5, 17, 19, 22, 47, 72, 73, 74, 95, 97, 98, 0})
        EXPECT_EQ(sensors::IsFunctionGenericType(specific), 0) << specific;

    // Without a list to fill the answer is the same.
    int32_t f2 = 0, p2 = 0;
    sensors::GetExistingUniqueFunctionForSensor(17, f2, p2, nullptr);
    EXPECT_EQ(f2, function);
}
