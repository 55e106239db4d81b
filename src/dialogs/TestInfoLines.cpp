/*
 * Builds the text lines that describe a test: its recorder, its laps and distances, and its names,
 * notes and file. Three helpers append to one list in a fixed order, taking each wording from the
 * language lookup and filling its conversions with values read from the test. The figures that
 * need work, such as the weekday, run count, track length and lowest GPS rate, come from separate
 * functions that report when they have no answer, and the line concerned is then left out or, for
 * the date, falls back to the raw text. The test is only read.
 */
#include "dialogs/TestInfoLines.h"

#include "channels/SampleRates.h"
#include "data/CTLX.h"
#include "data/LapTimeText.h"
#include "platform/NumberText.h"
#include "platform/PrintfFormat.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace dialogs {

namespace {

constexpr const char* kTable = "IDD_DIALOG_TLX_INFO";
constexpr const char* kAppTable = "APP_MESSAGES";
constexpr const char* kMsgTable = "MSG_TABLE";

// The default text and the language key under which its translation is looked up.
struct SName {
    const char* text;
    const char* key;
};

// Sunday comes first because WeekdayOf() numbers the days from Sunday as 0.
constexpr std::array<SName, 7> kDayNames = {{
    {"Sunday", "MSGAPP_DOMENICA"},
    {"Monday", "MSGAPP_LUNEDI"},
    {"Tuesday", "MSGAPP_MARTEDI"},
    {"Wednesday", "MSGAPP_MERCOLEDI"},
    {"Thursday", "MSGAPP_GIOVEDI"},
    {"Friday", "MSGAPP_VENERDI"},
    {"Saturday", "MSGAPP_SABATO"},
}};

constexpr std::array<SName, 12> kMonthNames = {{
    {"January", "MSGAPP_GENNAIO"},
    {"February", "MSGAPP_FEBBRAIO"},
    {"March", "MSGAPP_MARZO"},
    {"April", "MSGAPP_APRILE"},
    {"May", "MSGAPP_MAGGIO"},
    {"June", "MSGAPP_GIUGNO"},
    {"July", "MSGAPP_LUGLIO"},
    {"August", "MSGAPP_AGOSTO"},
    {"September", "MSGAPP_SETTEMBRE"},
    {"October", "MSGAPP_OTTOBRE"},
    {"November", "MSGAPP_NOVEMBRE"},
    {"December", "MSGAPP_DICEMBRE"},
}};

// One argument of a language text: a number or a text.
struct SArg {
    // Integers travel as double too, which holds every 32-bit value exactly.
    double number = 0.0;
    // Not owned: the string must live until FillText returns. A temporary created in the same call
    // expression does.
    const std::string* text = nullptr;
};

// The conversions of a language text filled in order, numbers in the "C" locale; a conversion
// that does not fit its argument, or one without an argument, is left out.
std::string FillText(std::string_view format, std::initializer_list<SArg> args) {
    std::string out;
    auto next = args.begin();
    std::size_t i = 0;
    while (i < format.size()) {
        if (format[i] != '%') {
            out += format[i++];
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%') {
            out += '%';
            i += 2;
            continue;
        }
        // Skips flags, width and precision, so the next character is taken as the conversion:
        // "%.1f" ends at 'f'. Length letters are not skipped, so "%ld" would end at 'l' and leave
        // the 'd' as plain text.
        std::size_t end = i + 1;
        while (end < format.size() &&
               std::string_view("-+ #0123456789.").find(format[end]) != std::string_view::npos) {
            ++end;
        }
        // A conversion cut off by the end of the text is dropped together with its '%'.
        if (end >= format.size()) {
            break;
        }
        const std::string_view spec = format.substr(i, end - i + 1);
        i = end + 1;
        // With the arguments used up, the conversion vanishes but the text after it is still
        // copied.
        if (next == args.end()) {
            continue;
        }
        // The argument is used up even if its conversion yields nothing, so later conversions keep
        // their own arguments.
        const SArg arg = *next++;
        // Any width or precision on a text conversion is ignored and the whole string is added.
        if (spec.back() == 's') {
            out += arg.text != nullptr ? *arg.text : std::string();
        } else if (const auto parsed = platform::ParseNumberFormat(spec)) {
            out += platform::FormatNumber(*parsed, arg.number);
        }
    }
    return out;
}

SArg Num(double v) {
    return SArg{v, nullptr};
}
SArg Str(const std::string& s) {
    return SArg{0.0, &s};
}

// The header's lap count is limited to the records present, so loops up to this count can index
// the lap records directly.
int LapCount(const CTLX& test) {
    return std::clamp<int>(test.GetHeader().GetLapCount(), 0,
                           static_cast<int>(test.GetLapRecords().size()));
}

// Guards every use of the reference channel's index: it must lie within both the channel count and
// the records.
bool HasReferenceSpeed(const CTLX& test) {
    const int ref = test.GetSpeedReferenceChannel();
    return ref >= 0 && ref < test.GetChannelCount() &&
           ref < static_cast<int>(test.GetChannelRecords().size());
}

// The lap must be a valid record index; it is not checked here. The distance is taken at the lap's
// full duration, so it is the length of the whole lap.
double LapDistance(const CTLX& test, int lap) {
    return test.GetLapDistanceAtTimeUnscaled(
        lap, test.GetLapRecords()[static_cast<std::size_t>(lap)].GetDurationMs());
}

// The date text's fields as "%d-%d-%d %d:%d" reads them; the count read.
int ScanDateFields(const std::string& text, std::array<std::int32_t, 5>& fields) {
    constexpr std::array<char, 4> kSeparators = {'-', '-', ' ', ':'};
    std::size_t pos = 0;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            const char sep = kSeparators[i - 1];
            // A space in the pattern demands no character, so nothing is consumed here and the
            // number scan starts at the current position.
            if (sep != ' ') {
                // On a mismatch the fields read so far stay filled: "31/12" stops at the slash and
                // returns 1.
                if (pos >= text.size() || text[pos] != sep) {
                    return static_cast<int>(i);
                }
                ++pos;
            }
        }
        std::size_t used = 0;
        if (!platform::ScanInt(std::string_view(text).substr(pos), fields[i], &used)) {
            return static_cast<int>(i);
        }
        pos += used;
    }
    return static_cast<int>(fields.size());
}

std::string NameOf(const LanguageTextLookup& lookup, const SName* name) {
    return name != nullptr ? lookup(name->text, kMsgTable, name->key) : std::string();
}

} // namespace

std::optional<SDownloadDate> ReadDownloadDate(const CTLX& test) {
    std::array<std::int32_t, 5> fields{};
    // The fields themselves decide: the parsed values are limited to their ranges, so a month
    // of 13 would come back as December.
    if (ScanDateFields(test.GetHeader().GetDateText(), fields) < 5 || fields[1] < 1 ||
        fields[1] > 12 || fields[0] < 1 || fields[0] > 31) {
        return std::nullopt;
    }
    SDownloadDate date;
    int second = 0;
    test.ParseTestDate(date.year, date.month, date.day, date.hour, date.minute, second);
    return date;
}

// Returns 0 for Sunday to 6 for Saturday. For 2000-03-01, era is 5 and both yoe and doy are 0, so
// days is 5 * 146097 - 719468 = 11017; 11017 % 7 is 6, and (6 + 11) % 7 gives 3, Wednesday.
int WeekdayOf(int year, int month, int day) {
    // Days from the civil date (March-based years), 1970-01-01 being a Thursday.
    const int y = year - (month <= 2 ? 1 : 0);
    // Division truncates towards zero, so negative years are shifted by 399 to round down and keep
    // yoe within 0 to 399.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    // March becomes month 0 and February month 11, which puts the leap day at the very end of the
    // year, where it shifts no other month.
    const int mp = (month + 9) % 12;
    // The fraction gives the days before each March-based month: 0 for March, 31 for April, 61 for
    // May.
    const int doy = (153 * mp + 2) / 5 + day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const long long days = static_cast<long long>(era) * 146097 + doe - 719468;
    // The remainder can be as low as -6 for dates before 1970. Adding 11, which is 4 for Thursday
    // plus a full week, keeps the sum positive.
    return static_cast<int>(((days % 7) + 11) % 7);
}

std::string FormatDownloadDate(const CTLX& test, const STestInfoTexts& texts) {
    const std::optional<SDownloadDate> date = ReadDownloadDate(test);
    if (!date) {
        // A date that cannot be read is shown just as the header stores it.
        return test.GetHeader().GetDateText();
    }
    const std::string dayName =
        NameOf(texts.lookup,
               &kDayNames[static_cast<std::size_t>(WeekdayOf(date->year, date->month, date->day))]);
    const std::string monthName =
        NameOf(texts.lookup, &kMonthNames[static_cast<std::size_t>(date->month - 1)]);
    // The year is part of this piece because it follows day and month in both orders below.
    const std::string time =
        platform::FormatC("%d %02d:%02d", date->year, date->hour, date->minute);
    const int id = texts.languageId;
    // These languages put the day before the month, as in "Wednesday 1 March 2000 08:05"; all
    // others get "Wednesday March 01 2000 08:05".
    if ((id >= 1 && id <= 4) || (id >= 6 && id <= 9)) {
        return platform::FormatC("%s %d %s %s", dayName.c_str(), date->day, monthName.c_str(),
                                 time.c_str());
    }
    return platform::FormatC("%s %s %02d %s", dayName.c_str(), monthName.c_str(), date->day,
                             time.c_str());
}

// Counts the span from the lowest to the highest run number, not the distinct ones: laps of runs 1
// and 4 alone give 4. Laps with run number 0 are ignored, and with no others there is no result.
std::optional<int> CountRuns(const CTLX& test) {
    int low = 255;
    int high = 1;
    bool found = false;
    const int laps = LapCount(test);
    for (int i = 0; i < laps; ++i) {
        const int run = test.GetLapRecords()[static_cast<std::size_t>(i)].GetRunNumber();
        if (run == 0) {
            continue;
        }
        if (run < low) {
            low = run;
            found = true;
        }
        // Not an else branch: the first lap usually has to set both ends. With run 3 alone, low
        // and high both become 3 and the count is 1.
        if (run > high) {
            high = run;
            found = true;
        }
    }
    const int count = high - low + 1;
    if (!found || count == 0) {
        return std::nullopt;
    }
    return count;
}

// Averages the lap distances in a way that sheds outliers such as partial laps. Laps of 1000,
// 1020, 980 and 400 average 850; the range 637.5 to 1062.5 drops the 400, giving 1000, and a
// second pass around 1000 keeps the same three.
std::optional<double> ComputeTrackLength(const CTLX& test) {
    const int laps = LapCount(test);
    if (laps == 0) {
        return std::nullopt;
    }
    std::vector<double> d;
    d.reserve(static_cast<std::size_t>(laps));
    for (int i = 0; i < laps; ++i) {
        d.push_back(LapDistance(test, i));
    }
    auto meanWithin = [&d](double centre, int& kept) {
        double sum = 0.0;
        kept = 0;
        for (const double v : d) {
            // Both bounds are strict, so a centre of 0 keeps no lap at all.
            if (v > 0.75 * centre && v < 1.25 * centre) {
                sum += v;
                ++kept;
            }
        }
        return kept > 0 ? sum / kept : 0.0;
    };
    double all = 0.0;
    for (const double v : d) {
        all += v;
    }
    int kept = 0;
    const double first = meanWithin(all / laps, kept);
    // Repeats the selection around the cleaner mean, as outliers may have pulled the first centre
    // aside. It overwrites kept, so the check below concerns this pass; if the first pass kept
    // nothing, its 0 makes this one empty too.
    const double second = meanWithin(first, kept);
    if (kept == 0 || second == 0.0) {
        return std::nullopt;
    }
    return second;
}

// Returns 0 when no GPS channel has a known positive rate; with channels at 10 and 5 Hz it returns
// 5.
int MinGpsFrequency(const CTLX& test) {
    int lowest = 0;
    const auto& records = test.GetChannelRecords();
    const int count = std::min<int>(test.GetChannelCount(), static_cast<int>(records.size()));
    for (int i = 0; i < count; ++i) {
        const TlxChannelRecord& r = records[static_cast<std::size_t>(i)];
        std::int16_t f = 0;
        if (r.GetSource() == TlxChannelRecord::kSourceGps && GetRateFrequency(r.GetRateCode(), f) &&
            f > 0 && (lowest == 0 || f < lowest)) {
            lowest = f;
        }
    }
    return lowest;
}

namespace {

void AddRecorderLines(const CTLX& test, const STestInfoTexts& texts,
                      std::vector<std::string>& lines) {
    const auto& t = texts.lookup;
    lines.push_back(t("Downloaded on", kAppTable, "ID_MSGAPP_DOWNLOADEDON") + ":   " +
                    FormatDownloadDate(test, texts));
    lines.push_back(t("Software release:", kAppTable, "ID_MSGAPP_SOFTWARERELEASE") + " " +
                    test.GetFirmwareText());
    lines.push_back(t("Firmware release:", kAppTable, "ID_MSGAPP_FIRMWARERELEASE") + " " +
                    test.GetLoggerIdText());
    lines.push_back(FillText(t("ID number: %u", kAppTable, "ID_MSGAPP_ZORA3ID"),
                             {Num(test.GetLoggerIdNumber())}));
    lines.push_back(
        FillText(t("Channels sampled by the logger: %d", kAppTable, "ID_MSGAPP_CHANNELSSAMPLED"),
                 {Num(test.GetHeader().GetAcquiredCount())}));
    lines.push_back(
        FillText(t("Math channels attached: %d", kAppTable, "ID_MSGAPP_MATHCHANNELSATTACHED"),
                 {Num(test.GetHeader().GetDerivedCount())}));
}

void AddLapLines(const CTLX& test, const STestInfoTexts& texts, std::vector<std::string>& lines) {
    const auto& t = texts.lookup;
    if (const auto runs = CountRuns(test)) {
        lines.push_back(
            FillText(t("Total number of run in test:  %d", kTable, "MSG_TOTALNRUN"), {Num(*runs)}));
    }
    const int laps = LapCount(test);
    lines.push_back(
        FillText(t("Total number of lap in test:  %d", kTable, "MSG_TOTALNLAP"), {Num(laps)}));
    // The duration is capped before narrowing to 32 bits; otherwise a longer one would wrap round
    // to a small value.
    const std::string length = LapTimeToString(static_cast<std::uint32_t>(
        std::min<std::uint64_t>(test.GetLongestChannelDuration(), 0xFFFFFFFFU)));
    lines.push_back(FillText(t("Test length:  %s", kTable, "MSG_TESTLENGTH"), {Str(length)}));
    // The distance and channel lines need a valid reference speed channel, and the check also
    // covers the record index used below.
    if (HasReferenceSpeed(test)) {
        // The total is where the last lap starts plus its own length: a start at 4000 and a lap of
        // 1000 give 5000.0. Without laps, last is -1 and must not be used, so the total is 0.
        const int last = laps - 1;
        const double total =
            laps > 0 ? test.GetLapStartDistance(last) + LapDistance(test, last) : 0.0;
        lines.push_back(FillText(t("Total distance in test:  %.1f %s", kTable, "MSG_TOTALDIST"),
                                 {Num(total), Str(texts.lengthUnit)}));
        const std::string name =
            test.GetChannelRecords()[static_cast<std::size_t>(test.GetSpeedReferenceChannel())]
                .GetName();
        lines.push_back(FillText(
            t("Channel used to compute distance: %s", kAppTable, "ID_MSGAPP_CHANNEL4DISTANCE"),
            {Str(name)}));
    }
}

void AddTestTextLines(const CTLX& test, const STestInfoTexts& texts,
                      std::vector<std::string>& lines) {
    const auto& t = texts.lookup;
    const TlxTestInfo& info = test.GetTestInfo();
    lines.push_back(FillText(t("Test vehicle name: %s", kAppTable, "ID_MSGAPP_TESTVEHICLENAME"),
                             {Str(info.GetVehicle())}));
    lines.push_back(
        FillText(t("Test driver: %s", kAppTable, "ID_MSGAPP_TESTDRIVER"), {Str(info.GetDriver())}));
    lines.push_back(
        FillText(t("Test track: %s", kAppTable, "ID_MSGAPP_TESTTRACK"), {Str(info.GetTrack())}));
    // Without a reference speed, or when no lap distance survives the averaging, the track length
    // line is left out.
    if (HasReferenceSpeed(test)) {
        if (const auto length = ComputeTrackLength(test)) {
            lines.push_back(FillText(t("Computed track length:  %.1f %s", kTable, "MSG_COMPLENGTH"),
                                     {Num(*length), Str(texts.lengthUnit)}));
        }
    }
    lines.push_back(FillText(t("Test name: %s", kAppTable, "ID_MSGAPP_TESTCOMMENT"),
                             {Str(info.GetTestName())}));
    lines.push_back(
        FillText(t("Test notes: %s", kAppTable, "ID_MSGAPP_TESTNOTES"), {Str(info.GetNotes())}));
    const std::string label = t("Test file full path:", kMsgTable, "MSGAPP_TESTFILEFULLPATH");
    lines.push_back(label + " " + test.GetFolderPath() + test.GetFileName());
    const int gps = MinGpsFrequency(test);
    // Needs both the test's GPS flag and a rate that was found, so "0 Hz" is never shown.
    if (test.GetGpsValid() != 0 && gps != 0) {
        lines.push_back(t("Min GPS Frequency", kAppTable, "ID_MSGAPP_TESTMINFREQGPS") +
                        platform::FormatC(": %d Hz", gps));
    }
}

} // namespace

// The order of these calls is the order of the lines. Between 14 and 19 lines result, since the
// run count, total distance, distance channel, track length and GPS rate are optional, so a line
// cannot be found by a fixed index.
std::vector<std::string> BuildTestInfoLines(const CTLX& test, const STestInfoTexts& texts) {
    std::vector<std::string> lines;
    AddRecorderLines(test, texts, lines);
    AddLapLines(test, texts, lines);
    AddTestTextLines(test, texts, lines);
    return lines;
}

} // namespace dialogs
