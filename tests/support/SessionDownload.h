#pragma once
// The synthetic session as a version-500 test whose download really holds its samples: every
// logger channel becomes a slot (in channel order), the sequence is one second of samples, and
// the laps and splits the logger cut become time records at the moments they happened.

#include "support/DownloadWriter.h"
#include "support/SessionGenerator.h"

#include <cstdint>

namespace testsupport {

struct Session500Options {
    std::uint32_t modelCode = 100; // picks the layout set
    bool longFormat = true;
    std::uint8_t loggerKind = 2; // the header's logger kind byte
    // Kind 7 in set 7: the channels from this index on go to extended slots (-1: none).
    int firstExtendedChannel = -1;
    int cyclesPerBlock = 4;
};

struct Session500 {
    Session session;        // the version-500 fixture, its download included, and the truth
    DownloadTruth download; // what the download decodes to
};

Session500 EncodeSession500(const SimulatedSession& simulation, const Session500Options& options);
// The same from the session already encoded as version 500 (EncodeSession(simulation, 500)).
Session500 EncodeSession500(Session session500, const Session500Options& options);

} // namespace testsupport
