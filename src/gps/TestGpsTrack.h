#pragma once
// The one choice of where a test's processed GPS track comes from: its cache (<test>.gpk), read
// whole or through the file, else its raw recording (<test>.rrk), read whole or through the
// file, built and cached. The document's test load and the GPS track manager both load through
// it, so that the two cannot drift apart; what each does with the track afterwards is its own.

#include "gps/CGPSTrackDataMng.h"
#include "gps/SGpsResult.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace gps {

// Which road gave the track; None when there was nothing to load (or it ended early).
enum class TestTrackSource { None, CacheBuffer, CacheFile, RecordingBuffer, RecordingFile };

// What an existing but empty cache means: the document takes it as "no GPS for this test"; the
// GPS manager rebuilds it from the recording.
enum class EmptyCache { EndsLoad, UseRecording };

struct STestTrackRequest {
    std::uint16_t code = 1;
    // The test's run start times (ms), for the merge of a recording's runs.
    std::vector<std::uint32_t> runStartTimes;
    EmptyCache emptyCache = EmptyCache::UseRecording;
    // Called once the recording is about to be parsed (a progress window may start there); its
    // answer receives the parse's and the build's progress.
    std::function<GpsProgress()> startRecording;
};

struct STestTrackLoad {
    TestTrackSource source = TestTrackSource::None;
    // Done, or why the road taken failed. A cache the parser refuses gives way to the recording
    // and is reported only when that has nothing to offer; running out of memory ends at once.
    SGpsResult result;
    // The file last worked on, for messages and logs.
    std::string file;
    // The altitude offset of a build from the recording (0 otherwise).
    double altitudeOffset = 0.0;
    // A refused cache that the road went past (its reader's result), for the log.
    SGpsResult refusedCache;
};

// The path with the text after the last point of its file name replaced by extension (a name
// without a point gets one).
[[nodiscard]] std::string SideFilePath(const std::string& path, std::string_view extension);

// A cache that opens for reading and writing and is not empty is read whole (LoadGpkBuffer);
// one that is only readable is read through the file (LoadGpkFile). A cache that fails leaves
// no track under the code. Else the recording, read whole or (read-only) through the file, is
// built into the track and its cache is written atomically and only when the track has samples
// (a recording without any valid fix writes none). An empty path loads nothing.
[[nodiscard]] STestTrackLoad LoadTestGpsTrack(CGPSTrackDataMng& gps, const std::string& testPath,
                                              const STestTrackRequest& request);

} // namespace gps
