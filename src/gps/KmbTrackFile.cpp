/*
 * Reads a track outline file into latitude and longitude lists and turns failures into an error
 * text and a false result. One internal reader does the file work for both public functions: it
 * checks name, size and checksum before it touches the lists, so a refused file leaves them and
 * the count as they were. One public function hands on the raw integers, appended to what the
 * lists already hold. The other empties its lists first, then converts to degrees and averages.
 * Both catch exceptions, such as a failed allocation.
 */
#include "gps/KmbTrackFile.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Folds only A to Z, so the locale plays no part: "a.KMB" passes, and so does a path that is just
// ".kmb".
bool EndsWithKmb(const std::string& path) {
    if (path.size() < 4) {
        return false;
    }
    const char* tail = path.c_str() + path.size() - 4;
    static constexpr char kSuffix[] = ".kmb";
    for (int i = 0; i < 4; ++i) {
        const char c = tail[i];
        const char lower = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower != kSuffix[i]) {
            return false;
        }
    }
    return true;
}

bool ReadPoints(const std::string& path, std::string& error, std::vector<std::int32_t>& latitudes,
                std::vector<std::int32_t>& longitudes, int& count) {
    if (!EndsWithKmb(path)) {
        error = "Unexpected 'kmb' file '" + path + "' for track: cannot read it.";
        return false;
    }
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        error = "opening file " + path;
        return false;
    }
    if (::fseeko(file.get(), 0, SEEK_END) != 0) {
        error = "seeking size of file " + path;
        return false;
    }
    const std::int64_t size = ::ftello(file.get());
    if (size < 0) {
        error = "seeking size of file " + path;
        return false;
    }
    // Checked before the buffer is allocated, so the file's size can't demand more than the limit,
    // and the whole file divides into 4-byte words.
    if (size % 4 != 0 || size > gps::kKmbMaxFileSize) {
        error = "unexpected size " + std::to_string(size) + " of file " + path;
        return false;
    }
    // No header, so nothing that could be a point: nothing is read.
    if (size < static_cast<std::int64_t>(gps::kKmbHeaderSize)) {
        error = "no point found for kmb file '" + path + "'";
        return false;
    }
    // Read as words (the size is a multiple of 4), left uninitialised until read.
    const std::size_t wordCount = static_cast<std::size_t>(size) / 4;
    const std::unique_ptr<std::int32_t[]> words(new std::int32_t[wordCount]);
    // The size query left the position at the end, so it must go back to the start; a short read
    // counts as a failure.
    if (::fseeko(file.get(), 0, SEEK_SET) != 0 ||
        std::fread(words.get(), 4, wordCount, file.get()) != wordCount) {
        error = "\n Reading error from " + path + " \n";
        return false;
    }
    file.reset();
    gps::SKmbHeader header;
    std::memcpy(header.Data(), words.get(), gps::SKmbHeader::kSize);
    std::uint32_t sum = 0; // wraps as the writer's 32-bit sum does
    // Word 4 is byte 16, which keeps the stored checksum out of its own sum. Unsigned addition
    // wraps without undefined behaviour: the words -1 and 3 give 2.
    for (std::size_t w = 4; w < wordCount; ++w) {
        sum += static_cast<std::uint32_t>(words[w]);
    }
    if (static_cast<std::int32_t>(sum) != header.Checksum()) {
        error = "Wrong checksum on file " + path;
        return false;
    }
    // 272 bytes give (272 - 256) / 8 = 2 points. 260 bytes give 0 and are refused below; with 268
    // the last 4 bytes count in the checksum but form no point.
    const std::size_t points = (wordCount * 4 - gps::kKmbHeaderSize) / 8;
    if (points == 0) {
        error = "no point found for kmb file '" + path + "'";
        return false;
    }
    const std::size_t first = latitudes.size();
    latitudes.resize(first + points);
    longitudes.resize(longitudes.size() + points);
    std::int32_t* lat = latitudes.data() + first;
    // Found from the list's own end, so the two lists may differ in length on entry.
    std::int32_t* lon = longitudes.data() + (longitudes.size() - points);
    const std::int32_t* pointWords = words.get() + gps::kKmbHeaderSize / 4;
    for (std::size_t i = 0; i < points; ++i) {
        lat[i] = pointWords[2 * i];
        lon[i] = pointWords[2 * i + 1];
    }
    count = static_cast<int>(points);
    return true;
}

} // namespace

bool KmbReadPoints(const std::string& path, std::string& error,
                   std::vector<std::int32_t>& latitudes, std::vector<std::int32_t>& longitudes,
                   int& count) {
    try {
        return ReadPoints(path, error, latitudes, longitudes, count);
    } catch (const std::exception&) {
        error = "error loading bin file '" + path + "' for track ";
        return false;
    }
}

bool KmbLoadTrack(const std::string& path, std::vector<double>& latitudes,
                  std::vector<double>& longitudes, int& count, std::string& error,
                  double& meanLatitude, double& meanLongitude) {
    latitudes.clear();
    longitudes.clear();
    try {
        std::vector<std::int32_t> rawLatitudes;
        std::vector<std::int32_t> rawLongitudes;
        // On failure the caller's lists stay empty and the mean point isn't written.
        if (!ReadPoints(path, error, rawLatitudes, rawLongitudes, count)) {
            return false;
        }
        latitudes.reserve(rawLatitudes.size());
        longitudes.reserve(rawLongitudes.size());
        double latitudeSum = 0.0;
        double longitudeSum = 0.0;
        for (int i = 0; i < count; ++i) {
            // Dividing by a double keeps the fraction: 481234567 becomes 48.1234567 degrees.
            const double latitude = rawLatitudes[static_cast<std::size_t>(i)] / 1e7;
            const double longitude = rawLongitudes[static_cast<std::size_t>(i)] / 1e7;
            latitudes.push_back(latitude);
            longitudes.push_back(longitude);
            latitudeSum += latitude;
            longitudeSum += longitude;
        }
        // A successful read has at least one point, so count isn't zero here.
        meanLatitude = latitudeSum / count;
        meanLongitude = longitudeSum / count;
        return true;
    } catch (const std::exception&) {
        // An exception can strike with the lists partly filled; clearing them keeps a failed load
        // from showing half an outline.
        latitudes.clear();
        longitudes.clear();
        error = "error loading bin file '" + path + "' for track ";
        return false;
    }
}
