/*
 * Turns a session encoded as version 500 into one whose download bytes hold the same samples.
 * Channels become slots, and laps and splits become events placed by sample index. The resulting
 * description goes to WriteDownload, which gives both the bytes for the fixture and the truth of
 * what they decode to.
 */
#include "support/SessionDownload.h"

#include <algorithm>
#include <stdexcept>

namespace testsupport {

namespace {

// Samples per second for each rate code; since a cycle lasts one second, this is also a slot's
// samples per cycle.
constexpr int kHz[13] = {1, 2, 10, 20, 50, 100, 200, 500, 1000, 5, 0, 4, 8};

} // namespace

Session500 EncodeSession500(const SimulatedSession& simulation, const Session500Options& options) {
    return EncodeSession500(EncodeSession(simulation, 500), options);
}

Session500 EncodeSession500(Session session500, const Session500Options& options) {
    Session500 out;
    out.session = std::move(session500);
    TlxFixture& f = out.session.fixture;
    f.header.loggerKind = options.loggerKind;

    DownloadDescription d;
    d.modelCode = options.modelCode;
    d.longFormat = options.longFormat;
    d.loggerKind = options.loggerKind;
    d.cyclesPerBlock = options.cyclesPerBlock;
    const std::uint32_t durationMs = out.session.truth.durationMs;
    // Cycles are whole seconds, so a session of 1500 ms would lose its last half second in the
    // division below.
    if (durationMs % 1000 != 0) {
        throw std::logic_error("the session must last whole seconds");
    }
    d.cycles = static_cast<int>(durationMs / 1000);
    int spc = 0;
    for (std::size_t c = 0; c < f.channels.size(); ++c) {
        const FixtureChannel& ch = f.channels[c];
        DownloadSlot s;
        const bool extended = options.firstExtendedChannel >= 0 &&
                              static_cast<int>(c) >= options.firstExtendedChannel;
        // With firstExtendedChannel 5, channel 7 goes to slot 32 + 7 - 5 = 34, while channel 4
        // keeps slot 4.
        s.slot = extended ? 32 + static_cast<int>(c) - options.firstExtendedChannel
                          : static_cast<int>(c);
        s.category = static_cast<std::uint8_t>(ch.category);
        s.derivedKind = static_cast<std::uint8_t>(ch.derivedKind);
        s.rateCode = static_cast<std::uint8_t>(ch.rateCode);
        s.name = ch.name;
        s.unit = ch.unit;
        s.sensorCode = ch.sensorCode;
        s.params = ch.params;
        s.perCycle = kHz[ch.rateCode];
        s.samples = ch.raw;
        spc += s.perCycle;
        d.slots.push_back(std::move(s));
    }

    // Laps end at a beacon: a time record at that moment with the lap's time, run and number,
    // and one for each split on the way. The last lap ends with the recording.
    struct Timed {
        std::uint32_t atMs;
        DownloadEvent event;
    };
    std::vector<Timed> timed;
    for (std::size_t i = 0; i < f.laps.size(); ++i) {
        const FixtureLap& lap = f.laps[i];
        // A zero split ends the list. The event carries the time since the lap's start, while atMs
        // is on the session clock.
        for (std::size_t k = 0; k < lap.splits.size() && lap.splits[k] != 0; ++k) {
            DownloadEvent e;
            e.kind = DownloadEventKind::SplitTime;
            e.lapKind = 14;
            e.lapNumber = lap.number;
            e.splitSlot = static_cast<int>(k);
            e.timeMs = lap.splits[k];
            e.run = static_cast<std::uint8_t>(lap.run);
            timed.push_back({lap.start + lap.splits[k], e});
        }
        if (i + 1 == f.laps.size()) {
            break;
        }
        DownloadEvent e;
        e.kind = DownloadEventKind::LapTime;
        e.lapKind = lap.kind;
        e.lapNumber = lap.number;
        e.timeMs = lap.duration;
        e.run = static_cast<std::uint8_t>(lap.run);
        timed.push_back({lap.start + lap.duration, e});
        if (i + 1 < f.laps.size() && f.laps[i + 1].run != lap.run) {
            // A new run: the logger notes it in a housekeeping record.
            DownloadEvent note;
            note.kind = DownloadEventKind::SkipRecord;
            note.run = static_cast<std::uint8_t>(f.laps[i + 1].run);
            note.timeMs = lap.start + lap.duration;
            timed.push_back({lap.start + lap.duration, note});
        }
    }
    // Stable, because the note of a new run has the same moment as the lap time pushed before it
    // and must stay behind it.
    std::stable_sort(timed.begin(), timed.end(),
                     [](const Timed& a, const Timed& b) { return a.atMs < b.atMs; });
    for (Timed& t : timed) {
        // Needs spc summed over all slots, hence a pass of its own after the channel loop.
        t.event.beforeSample = SampleIndexAtMs(t.atMs, spc);
        d.events.push_back(t.event);
    }
    // The lap times the short format's header keeps.
    for (const FixtureLap& lap : f.laps) {
        d.shortLapTimes.push_back(lap.duration);
    }
    // Replaces the filler bytes that EncodeSession puts in a version 500 download.
    f.download = WriteDownload(d, &out.download);
    return out;
}

} // namespace testsupport
