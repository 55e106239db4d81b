#pragma once
// The state of splitting a test into laps by GPS: up to six GPS lines (line 0 is the lap line),
// the coordinate mode in which they are typed, the 80 crossing records of the last lap detection
// and what the GPS map dialogs share with the split-laps dialog. The GPS manager owns the
// program's splitter; a beacon source may own a private one.

#include "gps/manager/GpsCoordinates.h"
#include "gps/manager/SGpsLapCrossing.h"
#include "gps/manager/SGpsLine.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

inline constexpr int kGpsLineSlots = 6;

class CGPSLapSplitter {
public:
    // No lines in use, every record run 1 and otherwise zero, flags clear.
    CGPSLapSplitter(GpsCoordinateMode mode, std::string text0, std::string text1, std::string text2,
                    std::string text3);

    // Slots 0 to 5 (checked softly: another slot answers slot 5).
    [[nodiscard]] SGpsLine& GetLineSlot(int slot);
    [[nodiscard]] const SGpsLine& GetLineSlot(int slot) const;

    [[nodiscard]] int GetLineCount() const { return m_lineCount; }
    void SetLineCount(int count);
    [[nodiscard]] GpsCoordinateMode GetCoordinateMode() const { return m_coordinateMode; }
    void SetCoordinateMode(GpsCoordinateMode mode) { m_coordinateMode = mode; }
    // The construction texts 0 to 3 (the second is the current track name); empty otherwise.
    [[nodiscard]] const std::string& GetText(int i) const;

    [[nodiscard]] SGpsLapCrossings& GetRecords() { return *m_records; }
    [[nodiscard]] const SGpsLapCrossings& GetRecords() const { return *m_records; }
    [[nodiscard]] int GetRecordCount() const { return m_recordCount; }
    void SetRecordCount(int count) { m_recordCount = count; }
    [[nodiscard]] float GetRotation() const { return m_rotationDeg; }
    void SetRotation(float degrees) { m_rotationDeg = degrees; }
    [[nodiscard]] int GetLastSampleTime() const { return m_lastSampleMs; }
    void SetLastSampleTime(int ms) { m_lastSampleMs = ms; }
    // The splitter keeps its own copy; none (or empty) means one run.
    [[nodiscard]] const std::vector<std::uint32_t>& GetRunStartTimes() const {
        return m_runStartTimes;
    }
    void SetRunStartTimes(const std::vector<std::uint32_t>* startsMs);

    [[nodiscard]] bool GetFirstLineChanged() const { return m_firstLineChanged != 0; }
    void SetFirstLineChanged(bool changed) { m_firstLineChanged = changed ? 1 : 0; }
    [[nodiscard]] bool GetDefaultLines() const { return m_defaultLines != 0; }
    void SetDefaultLines(bool on) { m_defaultLines = on ? 1 : 0; }

    // Copies the line into the slot; line 0 moving raises the line-0-changed flag.
    void SetLine(int slot, const SGpsLine& line);
    // Replaces text 0, 1 or 2 of the slot. With convert the slot's three texts are read into its
    // numbers in the splitter's mode; each unreadable text becomes "0" and the result is false.
    [[nodiscard]] bool SetLineText(int which, int slot, const std::string& text,
                                   GpsUnitSystem units, bool convert);
    // Texts 0 and 1 as they are, then text 2 with the conversion, in the GPS manager's units.
    [[nodiscard]] bool SetLineTexts(const std::string& text0, const std::string& text1,
                                    const std::string& text2, int slot);
    // Line 0 at the point (kinds as SGpsLine::SetPoint).
    void SetFirstLine(int kind, double a, double b, double c);
    // A new last line; with six in use the seventh and later replace slot 5.
    void AddLine(int kind, double a, double b, double c);
    // Line 0's latitude, longitude and height: from its ECEF point in mode 0 (0, 0, 0 when that
    // fails), its shown values in modes 1 and 2; nothing is written in another mode.
    void GetReferencePoint(double& latDeg, double& lonDeg, double& heightM) const;

private:
    [[nodiscard]] static int CheckedSlot(int slot);

    std::array<SGpsLine, kGpsLineSlots> m_lines;
    int m_lineCount = 0;
    GpsCoordinateMode m_coordinateMode;
    std::array<std::string, 4> m_texts;
    std::unique_ptr<SGpsLapCrossings> m_records;
    int m_recordCount = 0;
    float m_rotationDeg = 0.0f;
    std::uint8_t m_firstLineChanged = 0;
    int m_lastSampleMs = 0;
    std::vector<std::uint32_t> m_runStartTimes;
    std::uint8_t m_defaultLines = 0;
};
