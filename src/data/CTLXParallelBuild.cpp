// The work of opening a test that several threads share: reading the raw block in pieces, and
// building the acquired channels and the derived channels of the run list. Each acquired channel
// reads only its own raw samples (and the cold-junction channel's raw ones), each run-list
// channel only the acquired shaft speed, and each writes only its own float samples and timing
// entry, so the order in which they are built changes no bit.

#include "data/CTLX.h"

#include "data/OpenThreads.h"
#include "platform/WorkerTeam.h"

#include <algorithm>
#include <cstdint>
#include <cstddef>
#include <functional>

namespace {

// Below this the raw block is read in one piece: threads would cost more than they save.
constexpr std::size_t kPiecesFromBytes = std::size_t{2} << 20;
constexpr std::size_t kSmallestPieceBytes = std::size_t{1} << 20;

} // namespace

bool CTLX::ReadRawBlockInPieces(data::CTlxByteSource& source, std::uint64_t at) {
    const std::size_t bytes = m_rawBlock.size() * sizeof(std::uint16_t);
    const unsigned threads = data::OpenThreadCount();
    if (threads <= 1 || bytes < kPiecesFromBytes || at > source.Size() ||
        bytes > source.Size() - at) {
        return false;
    }
    // A few pieces a thread, so that a thread slowed by the others' page faults is helped.
    const std::size_t piece =
        std::max(kSmallestPieceBytes, (bytes / (4 * threads) + 4095) & ~std::size_t{4095});
    const std::size_t pieces = (bytes + piece - 1) / piece;
    auto* block = reinterpret_cast<std::uint8_t*>(m_rawBlock.data());
    return platform::RunOnWorkers(pieces, threads, [&](std::size_t i) {
        const std::size_t from = i * piece;
        const std::size_t n = std::min(piece, bytes - from);
        return source.ReadAt(at + from, block + from, n);
    });
}

void CTLX::BuildAcquiredChannels(int acquired, int rawCopy) {
    const unsigned threads =
        std::min(data::OpenThreadCount(), static_cast<unsigned>(std::max(acquired, 0)));
    if (threads <= 1) {
        for (int n = 0; n < acquired; ++n) {
            (void)BuildChannelSamples(n, rawCopy);
        }
        return;
    }
    // The speed reference also rebuilds the distance table and the lap distances (and runs the
    // distance hook): the test's own state, so the opening thread builds that channel.
    const int ref = GetSpeedReferenceChannel();
    const bool refAcquired = ref >= 0 && ref < acquired;
    std::function<bool()> first;
    if (refAcquired) {
        first = [this, ref, rawCopy] {
            (void)BuildChannelSamples(ref, rawCopy);
            return true;
        };
    }
    // The conversion's own result is not a failure of the open; running out of memory is, and it
    // reaches Open as an exception or a noted failure, as on one thread.
    (void)platform::RunOnWorkers(
        static_cast<std::size_t>(acquired), threads,
        [this, ref, refAcquired, rawCopy](std::size_t i) {
            const int n = static_cast<int>(i);
            if (!refAcquired || n != ref) {
                (void)BuildChannelSamples(n, rawCopy);
            }
            return true;
        },
        first);
}

bool CTLX::IsRunListDerived(int n) const {
    if (n < AcquiredInTable() || !IsChannel(n) || n == GetSpeedReferenceChannel()) {
        return false;
    }
    const std::int16_t kind = m_channels[static_cast<std::size_t>(n)].GetDerivedKind();
    return kind == 1 || kind == 4 || kind == 5;
}

void CTLX::BuildDerivedChannels() {
    const int channels = std::min(GetChannelCount(), TableChannels());
    const unsigned threads = data::OpenThreadCount();
    // A math channel may read any channel built before it, and the speed reference rebuilds the
    // distances: those are built alone, in index order; the run-list channels between two of
    // them side by side.
    for (int n = AcquiredInTable(); n < channels;) {
        int end = n;
        while (threads > 1 && end < channels && IsRunListDerived(end)) {
            ++end;
        }
        if (end - n < 2) {
            (void)BuildChannelSamples(n, 0); // a channel that cannot be built keeps zero samples
            ++n;
            continue;
        }
        const int from = n;
        // As on one thread, running out of memory reaches the caller as an exception or a noted
        // failure; a channel that cannot be built is none.
        (void)platform::RunOnWorkers(static_cast<std::size_t>(end - from),
                                     std::min(threads, static_cast<unsigned>(end - from)),
                                     [this, from](std::size_t i) {
                                         (void)BuildChannelSamples(from + static_cast<int>(i), 0);
                                         return true;
                                     });
        n = end;
    }
}
