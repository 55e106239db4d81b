/*
 * Writes a list of track points as a GPX document with one track and one segment, each point
 * stamped in local time with its zone offset. WriteGpxFile builds the whole document in memory,
 * then checks the target folder and saves. Point times are milliseconds added to a start given in
 * seconds since the epoch, which LocalTimeToSeconds can produce from a calendar time. Outcomes,
 * running out of memory included, are returned as an SGpsResult.
 */
#include "gps/GpxFileWriter.h"

#include "base/IMarkup.h"
#include "gps/CParserException.h"
#include "gps/CKMLFileParser.h"
#include "platform/NumberText.h"

#include <ctime>
#include <filesystem>
#include <memory>
#include <new>
#include <system_error>

namespace {

// The broken-down local time of a moment and its zone offset in seconds east of UTC.
bool GpxLocalTime(std::int64_t seconds, std::tm& out) {
    const auto t = static_cast<std::time_t>(seconds);
    // localtime_r fills the caller's own structure, so no static buffer is shared between threads.
    // It returns null when the year does not fit.
    return localtime_r(&t, &out) != nullptr;
}

std::string GpxTimeTextOfLocal(const std::tm& local, std::uint32_t milliseconds) {
    // The sign is printed apart from the magnitude because -30 minutes divided by 60 is 0 and
    // would lose it. An offset of -12600 s gives -210 minutes and prints as -03:30.
    const long offsetMinutes = local.tm_gmtoff / 60;
    const long magnitude = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
    return platform::FormatC("%d-%02d-%02dT%02d:%02d:%02d.%03u%c%02ld:%02ld", local.tm_year + 1900,
                             local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min,
                             local.tm_sec, milliseconds, offsetMinutes < 0 ? '-' : '+',
                             magnitude / 60, magnitude % 60);
}

// Hands the object back through DeleteMarkup, the counterpart of CreateMarkup, also when building
// the document throws.
struct GpxMarkupDeleter {
    void operator()(IMarkup* markup) const { DeleteMarkup(markup); }
};
using GpxMarkup = std::unique_ptr<IMarkup, GpxMarkupDeleter>;

void AddGpxPoint(IMarkup& xml, const GpxTrackPoint& point, const std::string& time) {
    xml.AddElement("trkpt", nullptr);
    xml.SetAttribute("lat", platform::FormatC("%.13f", point.latitude).c_str());
    xml.SetAttribute("lon", platform::FormatC("%.13f", point.longitude).c_str());
    xml.EnterElement();
    // The elevation is already above the geoid, as the point list gives it.
    xml.AddElement("ele", platform::FormatC("%.13f", point.elevation).c_str());
    xml.AddElement("time", time.c_str());
    // GpxFixText returns a string_view, which has no c_str; the temporary string lives until the
    // call ends.
    xml.AddElement("fix", std::string(gps::GpxFixText(point.fix)).c_str());
    xml.AddElement("sat", platform::FormatC("%d", point.satellites).c_str());
    xml.LeaveElement();
}

void BuildGpxDocument(IMarkup& xml, const std::string& creator,
                      const std::vector<GpxTrackPoint>& points, std::int64_t startSeconds,
                      bool onePointPerSecond) {
    xml.AddElement("gpx", nullptr);
    xml.SetAttribute("version", "1.0");
    xml.SetAttribute("encoding", "UTF-8");
    xml.SetAttribute("creator", creator.c_str());
    xml.SetAttribute("xmlns:xsi", std::string(gps::kSchemaInstanceNamespace).c_str());
    xml.SetAttribute("xmlns", std::string(gps::kGpxNamespace).c_str());
    xml.SetAttribute("xsi:schemaLocation", std::string(gps::kGpxSchemaLocations).c_str());
    xml.EnterElement();
    xml.AddElement("trk", nullptr);
    xml.EnterElement();
    xml.AddElement("trkseg", nullptr);
    xml.EnterElement();
    // A separate flag is needed because 0 is itself a possible second, so lastSecond alone can't
    // say that nothing was written yet.
    bool anyWritten = false;
    std::int64_t lastSecond = 0;
    for (const GpxTrackPoint& point : points) {
        // Whole seconds decide, so a gap of exactly a minute still writes its first point.
        const std::int64_t second = startSeconds + point.time / 1000;
        // With a start of 100, points at 200, 700 and 1100 ms fall in seconds 100, 100 and 101, so
        // the second one is dropped. The comparison is with the last point written, so a point
        // skipped for its time doesn't block the next.
        if (onePointPerSecond && anyWritten && second == lastSecond) {
            continue;
        }
        std::tm local{};
        if (!GpxLocalTime(second, local)) {
            continue;
        }
        AddGpxPoint(xml, point, GpxTimeTextOfLocal(local, point.time % 1000));
        anyWritten = true;
        lastSecond = second;
    }
    // One leave for each enter above: trkseg, trk and gpx.
    xml.LeaveElement();
    xml.LeaveElement();
    xml.LeaveElement();
}

} // namespace

namespace gps {

// Takes the file name without folder and last extension, so "/data/run.1.gpx" gives "run.1" before
// the web address. Both slash kinds count as separators.
std::string GpxCreatorText(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (const std::size_t dot = name.find_last_of('.'); dot != std::string::npos) {
        name.resize(dot);
    }
    return name + " " + WebAddress();
}

// Formats one moment as the point times are formatted; the result is empty if the local time can't
// be determined.
std::string GpxTimeText(std::int64_t startSeconds, std::uint32_t timeMs) {
    std::tm local{};
    if (!GpxLocalTime(startSeconds + timeMs / 1000, local)) {
        return {};
    }
    return GpxTimeTextOfLocal(local, timeMs % 1000);
}

std::string_view GpxFixText(std::uint8_t fix) {
    switch (fix) {
    case 2:
        return "2d";
    case 3:
        return "3d";
    default:
        return "none";
    }
}

// Takes the month as 1 to 12 and the full year. mktime normalises fields out of range, so second
// 60 becomes the next minute, and returns -1 for a time it can't represent.
std::int64_t LocalTimeToSeconds(int year, int month, int day, int hour, int minute, int second) {
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // A negative value makes mktime work out whether daylight saving applies on that date; 0 would
    // treat the time as standard time.
    local.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&local));
}

} // namespace gps

SGpsResult WriteGpxFile(const std::string& path, const std::vector<GpxTrackPoint>& points,
                        std::int64_t startSeconds, bool onePointPerSecond) {
    try {
        GpxMarkup xml(CreateMarkup());
        if (!xml) {
            return SGpsResult::OutOfMemory();
        }
        BuildGpxDocument(*xml, gps::GpxCreatorText(path), points, startSeconds, onePointPerSecond);
        const std::size_t slash = path.find_last_of('/');
        // A bare file name leaves the folder empty and skips the directory check, so it is saved
        // relative to the current directory. With the error code, a failed lookup counts as no
        // directory instead of throwing.
        const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
        std::error_code ec;
        if (path.empty() || (!folder.empty() && !std::filesystem::is_directory(folder, ec))) {
            return SGpsResult::ParserFailure(ParserError::OpenKml);
        }
        if (!xml->SaveFile(path.c_str())) {
            return SGpsResult::ParserFailure(ParserError::WriteKml);
        }
        return {};
    } catch (const std::bad_alloc&) {
        // Covers allocations throughout building and saving; other exception types pass on to the
        // caller.
        return SGpsResult::OutOfMemory();
    }
}
