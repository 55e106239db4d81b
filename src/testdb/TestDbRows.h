#pragma once
// The rows of the tests database as they travel between the tables and the rest of the
// program. Code -1 means none. Times are 64-bit seconds since 1970, in local time when stored.

#include <cstdint>
#include <string>

// One row of TAB_PROVE. A new row has every code and count at -1, empty texts, the imported
// flag 0 and both dates at the current time.
struct STestRow {
    STestRow();

    int32_t code = -1;
    std::string testName;
    std::string fileName; // with its extension
    std::string folder;   // with its trailing separator: folder + fileName is the path
    int64_t fileTime = 0;
    int32_t imported = 0;
    int32_t testTypeCode = -1;
    int32_t vehicleCode = -1;
    int32_t driverCode = -1;
    int32_t championshipCode = -1;
    int32_t trackCode = -1;
    std::string comment;
    int64_t testTime = 0;
    int32_t lapCount = -1;
    int32_t bestLap = -1; // run number * 1000000 + lap number
    int32_t bestTime = -1;
    std::string mapName;

    // The whole-row copy.
    void Assign(const STestRow& other) { *this = other; }
};

// The rows of the four lookup tables: a code and a name.
struct SLookupRow {
    int32_t code = -1;
    std::string name;
};
struct SVehicleRow : SLookupRow {};
struct SDriverRow : SLookupRow {};
struct SChampionshipRow : SLookupRow {};
struct STrackRow : SLookupRow {};

struct STestTypeRow {
    int32_t code = -1;
    int32_t displayOrder = -1;
    std::string name;
};

// One row of TAB_RUN as it is exchanged; the spare columns other than the three texts are not
// part of it. A new row has its three codes at -1, every value 0, empty texts and the current
// time.
struct SRunRow {
    SRunRow();

    int32_t runCode = -1;
    int32_t testCode = -1;
    int32_t runNumber = -1;
    std::string runName;
    std::string runNote;
    int32_t runTypeCode = 0;
    int32_t driveNumber = 0;
    int32_t drivenNumber = 0;
    float wheelCirc = 0;
    int32_t wheelPulseNumber = 0;
    int64_t dateTime = 0;
    float vehicleWeight = 0;
    int32_t lightCondition = 0;
    int32_t weatherCondition = 0;
    int32_t windDirection = 0;
    float windSpeed = 0;
    float tempAir = 0;
    float humidity = 0;
    float pressure = 0;
    float correctedAir = 0;
    float correctedAltitude = 0;
    float ratioAirDensity = 0;
    float dewPoint = 0;
    std::string weatherNote;
    float ballast = 0;
    float tempAsphalt = 0;
    std::string spareText026;
    std::string spareText027;
    std::string spareText028;
};
