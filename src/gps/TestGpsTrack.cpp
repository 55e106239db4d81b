#include "gps/TestGpsTrack.h"

#include "gps/CGPSTrackDataMap.h"
#include "gps/CVEKStreamBuffer.h"
#include "platform/FileAccess.h"
#include "platform/FileIo.h"
#include "platform/FreedMemory.h"

#include <limits>
#include <memory>

namespace gps {

namespace {

// The builder's arguments for a test's track.
constexpr int kAveragedHeading = 1;
constexpr float kReferenceSpeed = 10.0F;
constexpr float kMinimumSpeed = 2.0F;

// The whole file in a stream buffer; false when it cannot be read or passes the buffer's size.
bool ReadIntoBuffer(const std::string& path, CVEKStreamBuffer& buffer) {
    std::string bytes;
    if (!platform::ReadWholeFile(path, bytes) || bytes.empty() ||
        bytes.size() >= std::numeric_limits<std::uint32_t>::max()) {
        return false;
    }
    const auto size = static_cast<std::uint32_t>(bytes.size());
    return buffer.Append(bytes.data(), size) == size;
}

enum class CacheState { Loaded, Empty, Missing, Refused };

CacheState LoadCache(CGPSTrackDataMng& gps, const std::string& gpk, std::uint16_t code,
                     STestTrackLoad& load) {
    std::uint64_t size = 0;
    const platform::ExistingFileAccess access = platform::ProbeExistingFile(gpk, size);
    if (access == platform::ExistingFileAccess::None) {
        return CacheState::Missing;
    }
    if (size == 0) {
        return CacheState::Empty;
    }
    SGpsResult result;
    if (access == platform::ExistingFileAccess::ReadWrite) {
        load.source = TestTrackSource::CacheBuffer;
        CVEKStreamBuffer buffer(0);
        if (!ReadIntoBuffer(gpk, buffer)) {
            return CacheState::Refused;
        }
        result = gps.LoadGpkBuffer(buffer, code);
    } else {
        load.source = TestTrackSource::CacheFile;
        result = gps.LoadGpkFile(gpk, code);
    }
    load.result = result;
    if (!result.Succeeded()) {
        if (gps.trackMap) {
            gps.trackMap->Remove(code);
        }
        return CacheState::Refused;
    }
    return CacheState::Loaded;
}

// The raw runs from the recording; false when there is none to parse (missing, empty or
// unreadable).
bool ParseRecording(CGPSTrackDataMng& gps, const STestTrackRequest& request, STestTrackLoad& load,
                    GpsProgress& progress) {
    std::uint64_t size = 0;
    const platform::ExistingFileAccess access = platform::ProbeExistingFile(load.file, size);
    if (access == platform::ExistingFileAccess::None || size == 0) {
        return false;
    }
    if (access == platform::ExistingFileAccess::ReadWrite) {
        auto raw = std::make_unique<CVEKStreamBuffer>(0);
        if (!ReadIntoBuffer(load.file, *raw)) {
            return false;
        }
        load.source = TestTrackSource::RecordingBuffer;
        progress = request.startRecording ? request.startRecording() : GpsProgress{};
        load.result = gps.ParseRrkBuffer(*raw, progress);
    } else {
        load.source = TestTrackSource::RecordingFile;
        progress = request.startRecording ? request.startRecording() : GpsProgress{};
        load.result = gps.ParseRrkFile(load.file, progress);
    }
    return true;
}

// Also a read-only recording's track is cached, written whole or not at all; the cache goes
// from the track into its temporary file a piece at a time, never held whole in memory. A
// cache that cannot be written leaves the old one as it was, and the track serves this session.
void BuildAndCache(CGPSTrackDataMng& gps, const std::string& testPath,
                   const STestTrackRequest& request, const GpsProgress& progress,
                   STestTrackLoad& load) {
    load.result =
        gps.BuildTrackWithoutCache(request.code, request.runStartTimes, load.altitudeOffset,
                                   kAveragedHeading, kReferenceSpeed, kMinimumSpeed, progress);
    // The build's working records are gone: their room goes back before the cache and the
    // channels take theirs.
    platform::ReturnFreedMemory();
    if (load.result.Succeeded() && gps.HasSamples(request.code)) {
        (void)gps.WriteGpkFile(request.code, SideFilePath(testPath, "gpk"));
    }
}

} // namespace

std::string SideFilePath(const std::string& path, std::string_view extension) {
    std::string side = path;
    const std::size_t slash = side.find_last_of("/\\");
    const std::size_t dot = side.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        side += '.';
    } else {
        side.resize(dot + 1);
    }
    side += extension;
    return side;
}

STestTrackLoad LoadTestGpsTrack(CGPSTrackDataMng& gps, const std::string& testPath,
                                const STestTrackRequest& request) {
    STestTrackLoad load;
    if (testPath.empty()) {
        return load;
    }
    load.file = SideFilePath(testPath, "gpk");
    switch (LoadCache(gps, load.file, request.code, load)) {
    case CacheState::Loaded:
        return load;
    case CacheState::Empty:
        if (request.emptyCache == EmptyCache::EndsLoad) {
            return load;
        }
        break;
    case CacheState::Refused:
        // The cache is not to blame for a failed allocation: it stays as it is.
        if (load.result.status == GpsStatus::OutOfMemory) {
            return load;
        }
        load.refusedCache = load.result;
        break;
    case CacheState::Missing:
        break;
    }
    load.source = TestTrackSource::None;
    load.result = {};
    load.file = SideFilePath(testPath, "rrk");
    GpsProgress progress;
    if (!ParseRecording(gps, request, load, progress)) {
        load.source = TestTrackSource::None;
        return load;
    }
    if (!load.result.Succeeded()) {
        return load;
    }
    // The recording's bytes are gone: their room goes back to the system before the build.
    platform::ReturnFreedMemory();
    BuildAndCache(gps, testPath, request, progress, load);
    return load;
}

} // namespace gps
