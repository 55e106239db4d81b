// The sensors library's names of function and position codes.

#include "platform/sensors/SensorNames.h"

#include "platform/sensors/SensorLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace {

using namespace platform::sensors;

// A code outside the name tables still gets a usable text: "Function " or "Position " followed by
// its number, as codes 4 and 255 and position 7 show. Position -1 is no such case, it has a name
// of its own.
TEST(SensorNames, KnownCodesHaveNamesOfTheirOwnAndOthersTheirNumber) {
    const std::pair<int32_t, const char*> functions[] = {
        {0, "None"},
        {1, "Lateral acceleration"},
        {2, "Longitudinal acceleration"},
        {5, "Engine speed"},
        {17, "Suspension travel"},
        {19, "Speed"},
        {22, "Gear"},
        {47, "Yaw rate"},
        {72, "Slope"},
        {73, "Heading"},
        {74, "Altitude"},
        {95, "GPS speed"},
        {97, "Reference speed"},
        {98, "Step time"},
        {100, "Generic analog"},
        {4, "Function 4"},
        {255, "Function 255"},
    };
    for (const auto& [code, name] : functions) {
        SCOPED_TRACE(code);
        EXPECT_EQ(__SNSR_String_FNC_Name(code), name);
    }
    const std::pair<int32_t, const char*> positions[] = {
        {-1, "Any position"}, {0, "Unspecified"}, {1, "Front"},         {2, "Rear"},
        {3, "Front right"},   {6, "Rear left"},   {11, "Vehicle axis"}, {7, "Position 7"},
    };
    for (const auto& [code, name] : positions) {
        SCOPED_TRACE(code);
        EXPECT_EQ(__SNSR_String_POS_Name(code), name);
    }
}

TEST(SensorNames, EveryNamedCodeHasADistinctName) {
    std::set<std::string> names;
    for (const int32_t code : NamedFunctionCodes()) {
        const std::string name = __SNSR_String_FNC_Name(code);
        // rfind with start 0 can match only at the beginning, so npos means the name did not fall
        // back to the numbered form. A listed code without a name would fail here.
        EXPECT_EQ(name.rfind("Function ", 0), std::string::npos) << code;
        // insert reports false in second when the name was already in the set, which is how a
        // duplicate shows.
        EXPECT_TRUE(names.insert(name).second) << name;
    }
    for (const int32_t code : {70, 71, 75, 76, 77, 78, 101, 102}) {
        // The iterators come from separate calls, so they must all belong to one and the same
        // sequence for the search to be valid.
        EXPECT_NE(std::find(NamedFunctionCodes().begin(), NamedFunctionCodes().end(), code),
                  NamedFunctionCodes().end())
            << code;
    }
    // Names need to be distinct only within their own kind, so the function names are dropped
    // before the positions are collected.
    names.clear();
    for (const int32_t code : NamedPositionCodes()) {
        EXPECT_TRUE(names.insert(__SNSR_String_POS_Name(code)).second) << code;
    }
}

} // namespace
