#pragma once
// Converts a telemetry dump of the racing simulator ("telemetry_dump.nkt") into a version-600
// test file; the test's own tables serve as the import's tables. It is never opened or drawn as
// a test: the written file is opened through the normal opener.
//
// Input layout (little-endian; texts NUL-terminated single-byte characters):
//
// | Offset | Size | Meaning                                                                  |
// |--------|------|--------------------------------------------------------------------------|
// | 0      | 1480 | header: +132 driver name, +260 car name, +324 track name, +452 u32 N     |
// |        |      | (channels, the lap channel included); nothing else is read               |
// | 1480   | ...  | N times: a 1068-byte descriptor (+0 name, 19 characters used; +32 u32    |
// |        |      | unit code; +36 rate in Hz, the low 16 bits of a 32-bit field; +40 u32    |
// |        |      | count), then count f32 samples                                           |
//
// The first channel carries the lap number (a new value starts a new lap); it makes the laps and
// is not imported. Unit codes: 0 "m", 1 degree Celsius, 2 "g", 3 "rad/s", 4 "", 5 "m/s".

#include "data/CTLX.h"

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

class CTLXImporter : public CTLX {
public:
    // The arguments of the test's constructor; none of the pointers is owned.
    CTLXImporter(CVehicleTypeSetting* vehicleType, IProfile* profile, CUnitsManager* unitsManager,
                 CMatematica* math, std::int32_t slotNumber);
    ~CTLXImporter() override;

    // Converts the input into the output (replaced atomically; an existing file stays as it was
    // on any failure). errorFlag: 0, or 1 when the input or the output cannot be opened or the
    // input is refused (the result is then false) and when a channel is dropped for a sampling
    // rate without a rate code (the result stays true). GetImportErrorCode gives the code of
    // the test's error table for the message: 20 cannot open or truncated, 21 empty, 22 fewer
    // than two channels, 23 a lap channel of fewer than two samples, 25 a lap channel at 0 Hz or
    // below or whose first sample is -1.0 (the warning of a dropped channel too), 19 counts or
    // times beyond the test file's fields or no memory, 11 the output cannot be written.
    [[nodiscard]] bool Convert(const std::string& inputPath, const std::string& outputPath,
                               const std::string& testName, int& errorFlag,
                               CVehicleTypeSetting* vehicleTypeSetting);
    int GetImportErrorCode() const { return m_importError; }

    // The proposed test name: 29 underscores with the first five characters of the driver at
    // 0, of the car at 6 and of the track at 12, then the local time as "%02d%02d%02d_%02d%02d%02d"
    // (year % 100, month, day, hour, minute, second) at 18. False when the file cannot be opened
    // or is shorter than its header.
    [[nodiscard]] bool SuggestTestName(const std::string& inputPath, std::string& text) const;

    // 2272 + 1056 x channels + 288 x laps + 4128 x runs + 96 x 'CC' records + raw data size.
    std::uint64_t ComputeStoredLength() const;

    // The clock of the conversion (tests fix it); the current time by default.
    void SetConversionTime(std::time_t when) { m_fixedTime = when; }

private:
    bool Refuse(int code, int& errorFlag);
    std::time_t Now() const;

    int m_importError = 0;
    std::time_t m_fixedTime = static_cast<std::time_t>(-1);
};

// The sensor function and position of an imported channel by its exact name ("SPEED" 19/0,
// "G_LAT" 1/11, "G_LON" 2/11, "ROTY" and "YAWRATE" 47/11, "EN_RPMS" and "RPM" 5/0); false and
// 0, 0 for any other name.
bool GetImportChannelFunctionPosition(std::int32_t& function, std::int32_t& position,
                                      std::string_view channelName);
