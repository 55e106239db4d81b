#pragma once
// Track shapes as KML 2.1: the writer of a point list (one placemark with one line string) and
// the reader of such a file. Exceptions of the writing stay inside; the caller gets an
// SGpsResult with the parser's code.

#include "gps/GpsTrackOutputs.h"
#include "gps/SGpsResult.h"

#include <string>
#include <string_view>
#include <vector>

namespace gps {

inline constexpr std::string_view kKmlNamespace = "http://earth.google.com/kml/2.1";
inline constexpr std::string_view kKmlHeader = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>";
inline constexpr std::string_view kNoGpsDataText = "No GPS data to write.";

// The maker's web address that ends the KML description and the GPX creator text; start-up
// sets it from the application's settings.
inline constexpr std::string_view kDefaultWebAddress = "https://www.example.com/";
void SetWebAddress(std::string address);
[[nodiscard]] const std::string& WebAddress();

// A LookAt coordinate: "%.13f", or "0" within 1e-6 of zero (both ends included).
[[nodiscard]] std::string KmlLookAtText(double degrees);
// The coordinate text of the points: CR LF, then per point a tab, longitude, latitude and a
// zero altitude in "%.13f" separated by commas, and a line feed.
[[nodiscard]] std::string KmlCoordinateText(const std::vector<KmlTrackPoint>& points);

} // namespace gps

class CKMLFileParser {
public:
    // The points are not owned and must outlive the writing.
    CKMLFileParser(std::string path, const std::vector<KmlTrackPoint>* points)
        : m_path(std::move(path)), m_points(points) {}
    virtual ~CKMLFileParser() = default;

    // Writes the points under the path whose file name is cleaned of invalid characters ("_").
    // No list or an empty one: written false and error "No GPS data to write.". An output that
    // cannot be created gives OpenKml; a failed write, flush or rename WriteKml, and an existing
    // file stays as it was.
    [[nodiscard]] SGpsResult WriteKml(std::string& error, bool& written);
    // The path actually written (after cleaning); empty before WriteKml.
    [[nodiscard]] const std::string& WrittenPath() const { return m_writtenPath; }

    // Reads the shape of a .kml file (the caller makes sure that it exists): the points in file
    // order and their mean. False when the document lacks one of the elements it walks.
    [[nodiscard]] static bool ReadKml(const std::string& path, std::vector<double>& latitudes,
                                      std::vector<double>& longitudes, int& count,
                                      double& meanLatitude, double& meanLongitude);

private:
    std::string m_path;
    const std::vector<KmlTrackPoint>* m_points;
    std::string m_writtenPath;
};
