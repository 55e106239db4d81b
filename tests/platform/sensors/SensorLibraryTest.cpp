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

    for (int32_t specific : {1, 2, 5, 17, 19, 22, 47, 72, 73, 74, 95, 97, 98, 0}) {
        EXPECT_EQ(sensors::IsFunctionGenericType(specific), 0) << specific;
    }

    // Without a list to fill the answer is the same.
    int32_t f2 = 0, p2 = 0;
    sensors::GetExistingUniqueFunctionForSensor(17, f2, p2, nullptr);
    EXPECT_EQ(f2, function);
}

TEST(SensorLibrary, FirmwareStringDecodesTheSensorCodesTheTableOrTheDatabaseKnows) {
    struct Case {
        int32_t kind;
        bool inDatabase;
        int decoded;
        int32_t decodedValue; // -1: left as it was
    };
    const Case cases[] = {
        {1, false, 1, 19},   // a speed pick-up: its unique function
        {5, false, 1, 0},    // a thermocouple: known, no unique function
        {17, false, 1, 100}, // a potentiometer: the generic function
        {0, false, 1, 5},    // engine speed
        {555, false, 0, -1}, // nobody knows it
        {555, true, 1, 0},   // the database knows it
        {Sensors_Need_Data::kNoConversion, true, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Sensors_Need_Data record;
        record.conversionKind = c.kind;
        record.decodedValue = -1;
        std::vector<int32_t> asked;
        const auto database = [&](int32_t code) {
            asked.push_back(code);
            return c.inDatabase;
        };
        EXPECT_EQ(_SNSR_SetValuesByNewFirmwareString("\t02011", record, database), c.decoded);
        EXPECT_EQ(record.decodedValue, c.decodedValue);
        EXPECT_EQ(record.conversionKind, c.kind);
    }
    // Without a database only the table counts.
    Sensors_Need_Data unknown;
    unknown.conversionKind = 555;
    EXPECT_EQ(_SNSR_SetValuesByNewFirmwareString("", unknown, {}), 0);
}

TEST(SensorLibrary, DialogChoicesNeedMoreThanOneFunctionOrPosition) {
    const auto request = [](int32_t kind, bool decoded) {
        sensors::SSelectFunctionRequest r;
        Sensors_Need_Data sensor;
        sensor.conversionKind = kind;
        (decoded ? r.decodedSensors : r.sensors).push_back(sensor);
        return r;
    };
    EXPECT_NE(__SNSR_HasDialogChoices(1, request(17, true)), 0); // four functions allowed
    EXPECT_NE(__SNSR_HasDialogChoices(1, request(1, false)), 0); // speed or wheel speed
    EXPECT_EQ(__SNSR_HasDialogChoices(1, request(10, true)), 0); // one function, one position
    EXPECT_EQ(__SNSR_HasDialogChoices(1, request(555, true)), 0);
    EXPECT_EQ(__SNSR_HasDialogChoices(1, sensors::SSelectFunctionRequest{}), 0);
    // The decoded sensor is the one asked about.
    sensors::SSelectFunctionRequest both = request(10, true);
    both.sensors.push_back(request(17, false).sensors.front());
    EXPECT_EQ(__SNSR_HasDialogChoices(1, both), 0);
    // The table gives each known sensor its one position.
    EXPECT_EQ(sensors::GetAllowedPositionsForSensor(10), (std::vector<int32_t>{11}));
    EXPECT_TRUE(sensors::GetAllowedPositionsForSensor(555).empty());
}
