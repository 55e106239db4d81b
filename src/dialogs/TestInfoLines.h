#pragma once
// The lines of the test information window, built from a test without any widget: what the
// logger recorded, the laps, runs and distances, and the test's texts and path.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CTLX;

namespace dialogs {

// (default text, table, key) -> the text in the current language.
using LanguageTextLookup =
    std::function<std::string(std::string_view, std::string_view, std::string_view)>;

struct STestInfoTexts {
    LanguageTextLookup lookup;
    int languageId = 0;
    std::string lengthUnit = "m";
};

// The header's download date as day, month and year of a calendar date; none when the date
// text does not read as "day-month-year hour:minute" or is no calendar date.
struct SDownloadDate {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
};
[[nodiscard]] std::optional<SDownloadDate> ReadDownloadDate(const CTLX& test);

// 0 = Sunday, for a date of the proleptic Gregorian calendar.
[[nodiscard]] int WeekdayOf(int year, int month, int day);

// The date text after "Downloaded on:   ": weekday, day, month name, year and time in the
// order of the language; the header's own text when it does not read as a date.
[[nodiscard]] std::string FormatDownloadDate(const CTLX& test, const STestInfoTexts& texts);

// Highest minus lowest run number of the laps (run 0 ignored) plus one; none when no lap has a
// run number.
[[nodiscard]] std::optional<int> CountRuns(const CTLX& test);

// The mean lap distance over the laps near the mean, twice narrowed; none when no lap remains.
[[nodiscard]] std::optional<double> ComputeTrackLength(const CTLX& test);

// The lowest rate of the test's GPS channels in Hz; 0 without GPS channels.
[[nodiscard]] int MinGpsFrequency(const CTLX& test);

// Every line, in order, of the test information window.
[[nodiscard]] std::vector<std::string> BuildTestInfoLines(const CTLX& test,
                                                          const STestInfoTexts& texts);

} // namespace dialogs
