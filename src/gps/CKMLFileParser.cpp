/*
 * Writes a track as a KML document and reads such a document back as latitudes and longitudes.
 * Writing cleans the file name, builds the element tree in memory and saves it behind a fixed
 * header; reading skips as many bytes as that header has, walks the elements in the order they
 * were written and takes the coordinate text apart. The two directions therefore depend on each
 * other: a change to the header, the element order or the number format on one side needs a
 * matching one on the other.
 */
#include "gps/CKMLFileParser.h"

#include "base/IMarkup.h"
#include "base/XFile_RQB.h"
#include "platform/NumberText.h"

#include <filesystem>
#include <memory>
#include <new>
#include <system_error>

namespace gps {
namespace {

// The string is built on first use, so it is ready even for a caller that runs during static
// initialisation.
std::string& WebAddressSetting() {
    static std::string address(kDefaultWebAddress);
    return address;
}

} // namespace

void SetWebAddress(std::string address) {
    WebAddressSetting() = std::move(address);
}

const std::string& WebAddress() {
    return WebAddressSetting();
}

std::string KmlLookAtText(double degrees) {
    // Values within a millionth of a degree of zero become a plain "0"; 48.5 becomes
    // "48.5000000000000".
    if (degrees >= -1e-6 && degrees <= 1e-6) {
        return "0";
    }
    return platform::FormatC("%.13f", degrees);
}

std::string KmlCoordinateText(const std::vector<KmlTrackPoint>& points) {
    std::string text = "\r\n";
    text.reserve(points.size() * 48 + 2);
    for (const KmlTrackPoint& point : points) {
        text += '\t';
        // Longitude comes first, as KML wants it. The altitude is written as zero with 13
        // decimals, and ParseKmlCoordinates looks for exactly that text to find where a point
        // ends.
        text += platform::FormatC("%.13f,%.13f,%.13f", point.longitude, point.latitude, 0.0);
        text += '\n';
    }
    return text;
}

} // namespace gps

namespace {

// Hands the object back through DeleteMarkup on every way out of a function, including a throw.
struct KmlMarkupDeleter {
    void operator()(IMarkup* markup) const { DeleteMarkup(markup); }
};
using KmlMarkup = std::unique_ptr<IMarkup, KmlMarkupDeleter>;

// The Placemark's elements in their order.
void BuildKmlDocument(IMarkup& xml, const std::string& description,
                      const std::vector<KmlTrackPoint>& points) {
    xml.AddElement("kml", nullptr);
    // The attribute goes to the element just added, so it must be set before that element is
    // entered.
    xml.SetAttribute("xmlns", std::string(gps::kKmlNamespace).c_str());
    xml.EnterElement();
    xml.AddElement("Placemark", nullptr);
    xml.EnterElement();
    xml.AddElement("name", "VEK GPS Data");
    xml.AddElement("description", description.c_str());
    xml.AddElement("LookAt", nullptr);
    xml.EnterElement();
    // The view is centred on the first point, so the list must not be empty; WriteKml checks that
    // before it calls.
    xml.AddElement("longitude", gps::KmlLookAtText(points.front().longitude).c_str());
    xml.AddElement("latitude", gps::KmlLookAtText(points.front().latitude).c_str());
    xml.AddElement("range", "4000.0");
    xml.AddElement("tilt", "0.0");
    xml.AddElement("heading", "0.0");
    xml.LeaveElement();
    xml.AddElement("visibility", "1");
    xml.AddElement("open", "1");
    xml.AddElement("Style", nullptr);
    xml.EnterElement();
    xml.AddElement("LineStyle", nullptr);
    xml.EnterElement();
    xml.AddElement("color", "ff00ffff");
    xml.AddElement("width", "1.5");
    xml.LeaveElement();
    xml.LeaveElement();
    xml.AddElement("LineString", nullptr);
    xml.SetAttribute("id", "khLineString553_copy0");
    xml.EnterElement();
    xml.AddElement("extrude", "0");
    xml.AddElement("tessellate", "1");
    xml.AddElement("altitudeMode", "clampToGround");
    xml.AddElement("coordinates", gps::KmlCoordinateText(points).c_str());
    // Leaves LineString, Placemark and kml in turn, to balance the three enters still open.
    xml.LeaveElement();
    xml.LeaveElement();
    xml.LeaveElement();
}

// The coordinate text's points: longitude, latitude, then the altitude, whose end is found
// after the latitude's comma (a coordinate like 40.0000000000000 holds the altitude's text).
void ParseKmlCoordinates(const std::string& text, std::vector<double>& latitudes,
                         std::vector<double>& longitudes, int& count, double& latitudeSum,
                         double& longitudeSum) {
    const std::size_t length = text.size();
    if (length < 2) {
        return;
    }
    std::size_t p = 0;
    do {
        // A missing comma ends the reading, and the points found so far are kept.
        const std::size_t c1 = text.find(',', p);
        if (c1 == std::string::npos) {
            return;
        }
        const std::size_t c2 = text.find(',', c1 + 1);
        if (c2 == std::string::npos) {
            return;
        }
        double longitude = 0.0;
        double latitude = 0.0;
        (void)platform::ScanDouble(std::string_view(text).substr(p, c1 - p), longitude);
        (void)platform::ScanDouble(std::string_view(text).substr(c1 + 1, c2 - c1 - 1), latitude);
        longitudes.push_back(longitude);
        latitudes.push_back(latitude);
        ++count;
        latitudeSum += latitude;
        longitudeSum += longitude;
        if (const std::size_t at = text.find("0.0000000000000", c2); at != std::string::npos) {
            // The zero altitude is 15 characters long, so p lands on the line break behind it and
            // the step at the loop's end moves to the next point. After the last written point p
            // equals the length and the loop stops.
            p = at + 15;
        } else if (const std::size_t at3 = text.find("0.0", c2); at3 != std::string::npos) {
            p = at3 + 3;
        } else if (const std::size_t atBlank = text.find("0 ", c2); atBlank != std::string::npos) {
            // Here p stays on the zero itself, and the step at the loop's end brings it to the
            // blank.
            p = atBlank;
        } else {
            return;
        }
        ++p;
    } while (p + 1 < length);
}

} // namespace

SGpsResult CKMLFileParser::WriteKml(std::string& error, bool& written) {
    written = false;
    // No points gives the same result value as a successful write, so the caller must look at
    // written and the error text to tell them apart.
    if (m_points == nullptr || m_points->empty()) {
        error = std::string(gps::kNoGpsDataText);
        return {};
    }
    try {
        // Only the part behind the last slash is cleaned, so the folder's separators survive.
        // "C:/out/run1.kml" gives the folder "C:/out/" and a description that starts with "run1".
        const std::size_t slash = m_path.find_last_of("/\\");
        const std::string folder = slash == std::string::npos ? "" : m_path.substr(0, slash + 1);
        std::string name = slash == std::string::npos ? m_path : m_path.substr(slash + 1);
        (void)XFile_RQB::ReplaceInvalidFileNameChars(name, '_');
        // The name may now differ from the one asked for, and this is the path that is saved to.
        m_writtenPath = folder + name;
        const std::size_t dot = name.find_last_of('.');
        const std::string description =
            (dot == std::string::npos ? name : name.substr(0, dot)) + " " + gps::WebAddress();

        KmlMarkup xml(CreateMarkup());
        if (!xml) {
            return SGpsResult::OutOfMemory();
        }
        BuildKmlDocument(*xml, description, *m_points);
        std::error_code ec;
        // Testing the folder first reports a missing one as an open error rather than a write
        // error. A bare file name has no folder to test, and the error code argument keeps the
        // test from throwing.
        if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
            throw CParserException(ParserError::OpenKml);
        }
        if (!xml->SaveFileWithHeader(m_writtenPath.c_str(), std::string(gps::kKmlHeader))) {
            throw CParserException(ParserError::WriteKml);
        }
        written = true;
        return {};
    } catch (const CParserException& e) {
        error = e.GetMessage();
        return SGpsResult::ParserFailure(static_cast<ParserError>(e.GetCode()));
    } catch (const std::bad_alloc&) {
        return SGpsResult::OutOfMemory();
    }
}

bool CKMLFileParser::ReadKml(const std::string& path, std::vector<double>& latitudes,
                             std::vector<double>& longitudes, int& count, double& meanLatitude,
                             double& meanLongitude) {
    // The lists and means are reset before anything can fail, while count is assigned only when
    // the document could be walked.
    latitudes.clear();
    longitudes.clear();
    meanLatitude = 0.0;
    meanLongitude = 0.0;
    try {
        KmlMarkup xml(CreateMarkup());
        if (!xml) {
            return false;
        }
        (void)xml->LoadFileSkipping(path.c_str(), static_cast<int>(gps::kKmlHeader.size()));
        xml->ResetPosition();
        // Each step moves the position in the document, so the order of the tests matters. LookAt
        // is entered and left without reading it, as the means come from the track's points.
        if (!xml->FindElement("kml") || !xml->EnterElement() || !xml->FindElement("Placemark") ||
            !xml->EnterElement() || !xml->FindElement("LookAt") || !xml->EnterElement() ||
            !xml->LeaveElement() || !xml->FindElement("visibility") || !xml->FindElement("open") ||
            !xml->FindElement("Style") || !xml->FindElement("LineString") || !xml->EnterElement()) {
            return false;
        }
        int extrude = 0;
        int tessellate = 0;
        std::string altitudeMode;
        std::string coordinates;
        xml->GetChildValue(extrude, "extrude", 0);
        xml->GetChildValue(tessellate, "tessellate", 0);
        xml->GetChildValue(altitudeMode, "altitudeMode", "");
        xml->GetChildValue(coordinates, "coordinates", "");
        int read = 0;
        double latitudeSum = 0.0;
        double longitudeSum = 0.0;
        ParseKmlCoordinates(coordinates, latitudes, longitudes, read, latitudeSum, longitudeSum);
        count = read;
        // A document without points still counts as read, with count 0 and both means 0. Latitudes
        // of 48 and 50 give a mean of 49.
        if (read > 0) {
            meanLatitude = latitudeSum / read;
            meanLongitude = longitudeSum / read;
        }
        return true;
    } catch (const std::bad_alloc&) {
        // Memory can run out between the two appends of a point, so both lists are emptied to keep
        // their lengths equal.
        latitudes.clear();
        longitudes.clear();
        return false;
    }
}
