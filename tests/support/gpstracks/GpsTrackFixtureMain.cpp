// gps_track_fixture <program folder> <description file>
// gps_track_fixture <program folder> --circuit
//
// Writes <program folder>/COMMON/DB/GPSManager_081211.mdb with the described tracks and lap
// split lines, and each track's shape file into <program folder>/COMMON/tracks. The
// description has one record a line ('#' starts a comment):
//   track <key> <name> <none|kmb|kmb-wrong|kml>   the shape: none, KMB with a right or a wrong
//                                                 checksum, or KML through the program's writer
//   line <key> <track key> <index> <latitude> <longitude> <height>
//   point <latitude> <longitude>                  a shape point of the last track
// Lines are stored in ECEF centimetres (WGS84) and as latitude, longitude and height.
// --circuit writes the test generator's kart circuit (the drive that the kart test's .rrk
// records) as track 1 "Circuit": its finish line, the centreline's first point, as line 0 and
// its first lap's centreline as a KML shape.

#include "gps/CKMLFileParser.h"
#include "support/GpsTrackDb.h"
#include "support/GpsTrajectory.h"
#include "support/SensorsDb.h"
#include "support/SessionGenerator.h"

#include <GeographicLib/Geocentric.hpp>
#include <GeographicLib/LocalCartesian.hpp>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct STrack {
    int key = 0;
    std::string name;
    std::string shape;
    std::vector<KmlTrackPoint> points;
};

std::string Quoted(const std::string& text) {
    std::string out = "'";
    for (const char c : text) {
        out += c;
        if (c == '\'') {
            out += '\'';
        }
    }
    return out + "'";
}

std::string Number(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.10f", value);
    return text;
}

// WGS84 geodetic to earth-centred coordinates, metres.
void ToEcef(double latDeg, double lonDeg, double height, double& x, double& y, double& z) {
    constexpr double kA = 6378137.0;
    constexpr double kF = 1.0 / 298.257223563;
    constexpr double kE2 = kF * (2.0 - kF);
    const double lat = latDeg * M_PI / 180.0;
    const double lon = lonDeg * M_PI / 180.0;
    const double n = kA / std::sqrt(1.0 - kE2 * std::sin(lat) * std::sin(lat));
    x = (n + height) * std::cos(lat) * std::cos(lon);
    y = (n + height) * std::cos(lat) * std::sin(lon);
    z = (n * (1.0 - kE2) + height) * std::sin(lat);
}

std::string KmbBytes(const std::vector<KmlTrackPoint>& points, bool rightChecksum) {
    std::string bytes(256 + 8 * points.size(), '\0');
    for (std::size_t i = 0; i < points.size(); ++i) {
        const auto lat = static_cast<std::int32_t>(std::lround(points[i].latitude * 1e7));
        const auto lon = static_cast<std::int32_t>(std::lround(points[i].longitude * 1e7));
        std::memcpy(&bytes[256 + 8 * i], &lat, 4);
        std::memcpy(&bytes[260 + 8 * i], &lon, 4);
    }
    std::uint32_t sum = 0;
    for (std::size_t offset = 16; offset + 4 <= bytes.size(); offset += 4) {
        std::uint32_t word = 0;
        std::memcpy(&word, &bytes[offset], 4);
        sum += word;
    }
    if (!rightChecksum) {
        sum += 1;
    }
    std::memcpy(&bytes[0], &sum, 4);
    return bytes;
}

void WriteShape(const std::string& folder, const STrack& track) {
    if (track.shape == "none") {
        return;
    }
    if (track.shape == "kml") {
        CKMLFileParser writer(folder + "/" + track.name + ".kml", &track.points);
        std::string error;
        bool written = false;
        if (!writer.WriteKml(error, written).Succeeded() || !written) {
            throw std::runtime_error("cannot write the KML of " + track.name + ": " + error);
        }
        return;
    }
    std::ofstream out(folder + "/" + track.name + ".kmb", std::ios::binary);
    out << KmbBytes(track.points, track.shape == "kmb");
    if (!out) {
        throw std::runtime_error("cannot write the KMB of " + track.name);
    }
}

// The kart circuit as a description: one lap of the centreline, from the finish line round to
// where the drive comes back within 2 m of it.
std::string CircuitDescription() {
    testsupport::SessionOptions session;
    session.vehicle = testsupport::SessionVehicle::Kart;
    session.gpsChannels = false;
    testsupport::GpsPathOptions path;
    path.kind = testsupport::GpsPathKind::Circuit;
    path.circuit = testsupport::SimulateSession(session);
    path.hz = 10;
    path.durationS = 300;
    const testsupport::GpsTrajectory drive = testsupport::SynthesiseGps(path);
    double lat0 = 0;
    double lon0 = 0;
    double h0 = 0;
    GeographicLib::Geocentric::WGS84().Reverse(drive.originEcef[0], drive.originEcef[1],
                                               drive.originEcef[2], lat0, lon0, h0);
    const GeographicLib::LocalCartesian plane(lat0, lon0, h0);
    std::ostringstream out;
    out.precision(12);
    out << "track 1 Circuit kml\n";
    out << "line 10 1 0 " << lat0 << ' ' << lon0 << ' ' << h0 << '\n';
    // The drive leaves from the pit box, after the finish line: the lap begins at the line.
    bool onLap = false;
    double lapStartM = 0;
    out << "point " << lat0 << ' ' << lon0 << '\n';
    for (const testsupport::GpsTruth& at : drive.truth) {
        const bool atFinish = std::hypot(at.east, at.north) < 2.0;
        if (!onLap) {
            onLap = atFinish;
            lapStartM = at.distance;
            continue;
        }
        if (at.distance - lapStartM > 100.0 && atFinish) {
            break;
        }
        double lat = 0;
        double lon = 0;
        double h = 0;
        plane.Reverse(at.east, at.north, at.up, lat, lon, h);
        out << "point " << lat << ' ' << lon << '\n';
    }
    return out.str();
}

void Run(const std::string& program, const std::string& descriptionPath) {
    std::istringstream circuit;
    std::ifstream file;
    if (descriptionPath == "--circuit") {
        circuit.str(CircuitDescription());
    } else {
        file.open(descriptionPath);
        if (!file) {
            throw std::runtime_error("cannot read " + descriptionPath);
        }
    }
    std::istream& description =
        descriptionPath == "--circuit" ? static_cast<std::istream&>(circuit) : file;
    testsupport::GpsTrackDbSpec spec;
    std::vector<STrack> tracks;
    std::string text;
    while (std::getline(description, text)) {
        std::istringstream line(text);
        std::string kind;
        if (!(line >> kind) || kind[0] == '#') {
            continue;
        }
        if (kind == "track") {
            STrack track;
            if (!(line >> track.key >> track.name >> track.shape)) {
                throw std::runtime_error("bad track: " + text);
            }
            const std::string file =
                track.shape == "none" ? "" : track.name + (track.shape == "kml" ? ".kml" : ".kmb");
            spec.tracks.push_back({{"UL_MPK_Key", std::to_string(track.key)},
                                   {"SZ_MPK_Name", Quoted(track.name)},
                                   {"SZ_KML_FILE_NAME", Quoted(file)}});
            tracks.push_back(track);
        } else if (kind == "line") {
            int key = 0;
            int trackKey = 0;
            int index = 0;
            double lat = 0;
            double lon = 0;
            double height = 0;
            if (!(line >> key >> trackKey >> index >> lat >> lon >> height)) {
                throw std::runtime_error("bad line: " + text);
            }
            double x = 0;
            double y = 0;
            double z = 0;
            ToEcef(lat, lon, height, x, y, z);
            spec.lines.push_back({{"UL_LINES_Key", std::to_string(key)},
                                  {"UL_MPK_Key", std::to_string(trackKey)},
                                  {"L_LINE_INDEX", std::to_string(index)},
                                  {"L_POS_X", std::to_string(std::lround(x * 100.0))},
                                  {"L_POS_Y", std::to_string(std::lround(y * 100.0))},
                                  {"L_POS_Z", std::to_string(std::lround(z * 100.0))},
                                  {"L_POS_X_LLH", Number(lat)},
                                  {"L_POS_Y_LLH", Number(lon)},
                                  {"L_POS_Z_LLH", Number(height)}});
        } else if (kind == "point") {
            KmlTrackPoint point;
            if (tracks.empty() || !(line >> point.latitude >> point.longitude)) {
                throw std::runtime_error("bad point: " + text);
            }
            tracks.back().points.push_back(point);
        } else {
            throw std::runtime_error("unknown record: " + text);
        }
    }
    const std::string databases = program + "/COMMON/DB";
    const std::string shapes = program + "/COMMON/tracks";
    std::filesystem::create_directories(databases);
    std::filesystem::create_directories(shapes);
    testsupport::BuildGpsTrackDatabase(databases, spec);
    for (const STrack& track : tracks) {
        WriteShape(shapes, track);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr,
                     "usage: gps_track_fixture <program folder> <description file | --circuit>\n");
        return 2;
    }
    try {
        Run(argv[1], argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "gps_track_fixture: %s\n", e.what());
        return 1;
    }
    return 0;
}
