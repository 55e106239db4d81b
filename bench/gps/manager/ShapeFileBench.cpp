// Track-shape files of 100,000 points: writing KML against a plain loop that formats the same
// coordinate text and writes it in one atomic write; reading that file back; reading the points
// of a KMB file against a plain read of the file.
// Targets (CPU time): WriteKml at most 150 ms and 3 x the plain write; ReadKml at most 200 ms;
// KmbReadPoints at most 10 ms and 3 x the plain read.

#include "gps/CKMLFileParser.h"
#include "gps/KmbTrackFile.h"
#include "platform/FileIo.h"
#include "platform/NumberText.h"
#include "support/BenchReport.h"
#include "support/TempDir.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Times the KML writer, the KML reader and the KMB point reader on one shared track. The fixture
// makes the points and both input files once; the readers work on those files, while the two write
// benchmarks use file names of their own in the same folder and so leave the inputs alone. A
// failing call ends its benchmark with an error. The targets at the end find the benchmarks by
// name, so a renamed function must be renamed there too.
constexpr int kPoints = 100000;

// dir is declared first because the initialisers of kml and kmb call it, and members are
// initialised in the order of their declaration.
struct SFixture {
    testsupport::TempDir dir;
    std::vector<KmlTrackPoint> points;
    std::string kml = dir.File("track.kml");
    std::string kmb = dir.File("track.kmb");

    SFixture() {
        points.reserve(kPoints);
        for (int i = 0; i < kPoints; ++i) {
            points.push_back({45.0 + i * 1e-6, 9.0 - i * 1.3e-6, 100.0});
        }
        std::string error;
        bool written = false;
        CKMLFileParser writer(kml, &points);
        (void)writer.WriteKml(error, written);
        // 256 bytes come before the points, then 8 bytes a point, latitude first: point 1 has its
        // latitude at 264 and its longitude at 268. That makes 800,256 bytes, the size
        // BM_PlainFileRead checks for.
        std::string bytes(256 + 8 * kPoints, '\0');
        std::uint32_t sum = 0;
        for (int i = 0; i < kPoints; ++i) {
            // Degrees times 1e7, cut to a whole number: 45 becomes 450,000,000, and an int32 has
            // room up to about 214 degrees.
            const auto lat = static_cast<std::int32_t>(points[i].latitude * 1e7);
            const auto lon = static_cast<std::int32_t>(points[i].longitude * 1e7);
            std::memcpy(&bytes[256 + 8 * i], &lat, 4);
            std::memcpy(&bytes[260 + 8 * i], &lon, 4);
            // The sum wraps, so it must be unsigned: a point adds about 540,000,000, which passes
            // 2^32 at the eighth point, and overflow of a signed type would be undefined.
            sum += static_cast<std::uint32_t>(lat) + static_cast<std::uint32_t>(lon);
        }
        std::memcpy(&bytes[0], &sum, 4);
        std::ofstream(kmb, std::ios::binary) << bytes;
    }
};

SFixture& Fixture() {
    // Built at the first call and kept for the run. The benchmarks call this before their loops,
    // so the building is not timed.
    static SFixture fixture;
    return fixture;
}

void BM_WriteKml(benchmark::State& state) {
    SFixture& f = Fixture();
    const std::string path = f.dir.File("written.kml");
    for (auto _ : state) {
        CKMLFileParser writer(path, &f.points);
        std::string error;
        bool written = false;
        if (!writer.WriteKml(error, written).Succeeded() || !written) {
            state.SkipWithError("write failed");
            return;
        }
    }
}
BENCHMARK(BM_WriteKml)->Unit(benchmark::kMillisecond);

// The reference: the coordinate text formatted as the writer formats it, one atomic write.
void BM_PlainCoordinateWrite(benchmark::State& state) {
    SFixture& f = Fixture();
    const std::string path = f.dir.File("plain.txt");
    for (auto _ : state) {
        std::string text = "\r\n";
        // A row takes 50 characters here (a tab, 15 for the longitude, 16 for the latitude, 15 for
        // the zero, two commas and the line end), so 56 a point keeps the string from growing
        // while it is filled.
        text.reserve(f.points.size() * 56 + 2);
        for (const KmlTrackPoint& p : f.points) {
            text += '\t';
            text += platform::FormatC("%.13f", p.longitude);
            text += ',';
            text += platform::FormatC("%.13f", p.latitude);
            text += ',';
            text += platform::FormatC("%.13f", 0.0);
            text += '\n';
        }
        platform::AtomicFileWriter writer;
        if (!writer.Open(path) || !writer.Write(text) || !writer.Commit()) {
            state.SkipWithError("write failed");
            return;
        }
    }
}
BENCHMARK(BM_PlainCoordinateWrite)->Unit(benchmark::kMillisecond);

void BM_ReadKml(benchmark::State& state) {
    SFixture& f = Fixture();
    int count = 0;
    for (auto _ : state) {
        std::vector<double> latitudes;
        std::vector<double> longitudes;
        double meanLatitude = 0;
        double meanLongitude = 0;
        if (!CKMLFileParser::ReadKml(f.kml, latitudes, longitudes, count, meanLatitude,
                                     meanLongitude)) {
            state.SkipWithError("read failed");
            return;
        }
    }
    state.counters["points"] = count;
}
BENCHMARK(BM_ReadKml)->Unit(benchmark::kMillisecond);

void BM_KmbReadPoints(benchmark::State& state) {
    SFixture& f = Fixture();
    int count = 0;
    for (auto _ : state) {
        std::vector<std::int32_t> latitudes;
        std::vector<std::int32_t> longitudes;
        std::string error;
        if (!KmbReadPoints(f.kmb, error, latitudes, longitudes, count)) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    state.counters["points"] = count;
}
BENCHMARK(BM_KmbReadPoints)->Unit(benchmark::kMillisecond);

// The reference: the file read whole into memory.
void BM_PlainFileRead(benchmark::State& state) {
    SFixture& f = Fixture();
    for (auto _ : state) {
        std::FILE* file = std::fopen(f.kmb.c_str(), "rb");
        std::vector<unsigned char> bytes(256 + 8 * kPoints);
        const std::size_t read = std::fread(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        benchmark::DoNotOptimize(bytes.data());
        if (read != bytes.size()) {
            state.SkipWithError("read failed");
            return;
        }
    }
}
BENCHMARK(BM_PlainFileRead)->Unit(benchmark::kMillisecond);

// The empty reference name and the factor 0.0 leave ReadKml with a time limit alone. The && stops
// at the first call that returns false, and the targets after it are then not added.
const bool kTargets =
    benchsupport::AddTimeTarget({"BM_WriteKml", "BM_PlainCoordinateWrite", 3.0, 150.0}) &&
    benchsupport::AddTimeTarget({"BM_ReadKml", "", 0.0, 200.0}) &&
    benchsupport::AddTimeTarget({"BM_KmbReadPoints", "BM_PlainFileRead", 3.0, 10.0});

} // namespace
