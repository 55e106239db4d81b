// Any bytes as a processed GPS cache: the reader fills the track or raises its structure error,
// never a crash or a read beyond the data; whatever it read stays usable (lookups and ranges).

#include "gps/CGPSFile.h"
#include "gps/CGPSTrackData.h"
#include "gps/CParserException.h"
#include "gps/CVEKStreamBuffer.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    CVEKStreamBuffer buffer(0, false);
    if (size != 0) {
        (void)buffer.Append(data, static_cast<std::uint32_t>(size));
    }
    CGPSTrackData track(1);
    bool complete = true;
    try {
        CGPSFile(std::string(), &track).ReadFromBuffer(buffer);
    } catch (const CParserException& e) {
        complete = false;
        if (e.GetCode() != static_cast<int>(ParserError::GpsStructure)) {
            __builtin_trap();
        }
    }
    if (track.samples.size() * SGpsSample::kStoredSize > size) {
        __builtin_trap();
    }
    if (complete && (track.samples.size() != track.header.sampleCount ||
                     (track.fullRange == nullptr) != track.samples.empty())) {
        __builtin_trap();
    }
    // Times are not checked by the reader: the lookups must cope with any order.
    volatile std::uint32_t sink = 0;
    for (std::uint32_t t : {0U, 1000U, 0x7FFFFFFFU, 0xFFFFFFFFU}) {
        sink = track.FindSampleIndex(t);
        sink = track.FindFirstIndexAtOrAfter(t);
        sink = track.FindLastIndexAtOrBefore(t);
        SGpsSample s;
        track.GetSampleAtTime(t, s);
    }
    SGpsRangeRequest request;
    request.startMs = 500;
    request.lengthMs = 100000;
    if (CGPSTrackRange* r = track.AddRange(request)) {
        double f = 0;
        sink = r->FindNearestSample(1, 2, 3, f);
        (void)r->SetCursor(r->GetLastIndex(), 0.5, 0, 0, 0);
        sink = r->MoveToCursor();
    }
    (void)sink;
    return 0;
}
