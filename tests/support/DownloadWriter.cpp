#include "support/DownloadWriter.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <stdexcept>

namespace testsupport {

namespace {

// Offsets of the download, transcribed from the format's tables.
constexpr std::size_t kSlotCategories = 0;
constexpr std::size_t kSlotDerived = 24;
constexpr std::size_t kSlotRates = 48;
constexpr std::size_t kFormatWord = 192;
constexpr std::size_t kSequence = 200;
constexpr std::size_t kDescriptions = 6144;
constexpr std::size_t kExtDescriptions = 2208;
constexpr std::size_t kExtSlotTable = 7696;
constexpr std::size_t kShortLapTimes = 8192;
constexpr std::size_t kLoggerInfo = 32768;
constexpr std::size_t kLongStart = 65536;
constexpr std::size_t kShortStart = 24576;
constexpr std::size_t kEntryBytes = 60;

int SetOf(std::uint32_t model) {
    switch (model) {
    case 22:
    case 23:
    case 44:
        return 9;
    case 24:
    case 25:
    case 41:
    case 43:
    case 46:
    case 10001:
    case 10002:
        return 10;
    case 37:
    case 38:
    case 42:
    case 49:
    case 50:
        return 7;
    default:
        return 3; // 3, and 4, 6, -1 which lie where 3 does
    }
}

void PutU16(std::string& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>(v >> 8);
}

void PutU32(std::string& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        b[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    }
}

void PutText(std::string& b, std::size_t at, const std::string& text, std::size_t width) {
    std::memcpy(&b[at], text.data(), std::min(text.size(), width));
}

bool Reserved(std::uint16_t v) {
    const unsigned hi = v >> 8;
    return hi == 0x90 || hi == 0xD0 || hi == 0xD1 || hi == 0xD2 || v == 0xFFFF;
}

// The byte stream with its running sum and the bookkeeping of the decode it must give.
class Stream {
public:
    std::string bytes;
    std::size_t used = 0;
    unsigned sum = 0;

    void Pair(std::uint8_t b0, std::uint8_t b1, bool counted = true) {
        if (used + 2 > bytes.size()) {
            bytes.resize(bytes.size() * 2 + 4096);
        }
        bytes[used] = static_cast<char>(b0);
        bytes[used + 1] = static_cast<char>(b1);
        used += 2;
        if (counted) {
            sum += static_cast<unsigned>(b0) + b1;
        }
    }
};

struct LapState {
    DownloadTruthLap lap;
    std::uint64_t samples = 0;
    bool reused = false;
};

} // namespace

std::uint64_t SampleIndexAtMs(std::uint32_t ms, int samplesPerCycle) {
    const auto spc = static_cast<std::uint64_t>(samplesPerCycle);
    return ms / 1000 * spc + (ms % 1000) * spc / 1000;
}

std::string WriteDownload(const DownloadDescription& d, DownloadTruth* truthOut) {
    const int set = SetOf(d.modelCode);
    const bool ext7 = set == 7;
    const std::size_t sequenceBytes = ext7 ? 2000 : 5000;
    std::size_t examined = 4000;
    if (d.loggerKind == 5 || d.loggerKind == 9 || d.loggerKind == 10) {
        examined = 500;
    } else if (d.loggerKind == 7) {
        examined = 1000;
    }

    // Slots, standard ones then extended ones (the order of the channels).
    std::vector<const DownloadSlot*> slots;
    for (const DownloadSlot& s : d.slots) {
        if (s.slot >= 32) {
            if (s.slot >= 96 || !ext7 || d.loggerKind != 7) {
                throw std::invalid_argument("extended slot without layout set 7 and kind 7");
            }
        } else if (s.slot < 0 || s.slot >= 24) {
            throw std::invalid_argument("slot number");
        }
        if (s.category == 0 || s.perCycle < 0) {
            throw std::invalid_argument("slot category or samples per cycle");
        }
        slots.push_back(&s);
    }
    std::sort(slots.begin(), slots.end(),
              [](const DownloadSlot* a, const DownloadSlot* b) { return a->slot < b->slot; });

    // One cycle: every slot's entries spread over the cycle, earliest first.
    struct Entry {
        int num; // k of k / perCycle
        int den;
        int index; // into slots
    };
    std::vector<Entry> order;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        for (int k = 0; k < slots[i]->perCycle; ++k) {
            order.push_back({k, slots[i]->perCycle, static_cast<int>(i)});
        }
    }
    std::stable_sort(order.begin(), order.end(), [](const Entry& a, const Entry& b) {
        return static_cast<long long>(a.num) * b.den < static_cast<long long>(b.num) * a.den;
    });
    std::vector<int> cycle; // slot index per sample
    std::vector<std::uint8_t> entries;
    for (const Entry& e : order) {
        cycle.push_back(e.index);
        entries.push_back(
            static_cast<std::uint8_t>(slots[static_cast<std::size_t>(e.index)]->slot));
    }
    std::vector<std::pair<int, std::uint8_t>> strays = d.strayEntries;
    std::sort(strays.begin(), strays.end());
    for (auto it = strays.rbegin(); it != strays.rend(); ++it) {
        const auto at = std::min<std::size_t>(static_cast<std::size_t>(it->first), entries.size());
        entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(at), it->second);
    }
    if (entries.size() > examined && !(examined == 4000 && entries.size() <= 5000)) {
        throw std::invalid_argument("the cycle is longer than the logger kind examines");
    }
    if (cycle.empty()) {
        throw std::invalid_argument("no sample in the cycle");
    }
    const int spc = static_cast<int>(cycle.size());

    // The header area.
    const std::size_t dataStart = d.longFormat ? kLongStart : kShortStart;
    std::string out(dataStart, '\0');
    for (const DownloadSlot* s : slots) {
        if (s->slot < 24) {
            const auto i = static_cast<std::size_t>(s->slot);
            out[kSlotCategories + i] = static_cast<char>(s->category);
            out[kSlotDerived + i] = static_cast<char>(s->derivedKind);
            out[kSlotRates + i] = static_cast<char>(s->rateCode);
        } else {
            const auto k = static_cast<std::size_t>(s->slot - 32);
            out[kExtSlotTable + k] = static_cast<char>(s->category);
            out[kExtSlotTable + 64 + k] = static_cast<char>(s->derivedKind);
            out[kExtSlotTable + 128 + k] = static_cast<char>(s->rateCode);
        }
        const std::size_t entry =
            s->slot < 24 ? kDescriptions + kEntryBytes * static_cast<std::size_t>(s->slot)
                         : kExtDescriptions + kEntryBytes * static_cast<std::size_t>(s->slot - 32);
        PutText(out, entry, s->name, 20);
        PutText(out, entry + 20, s->unit, 10);
        PutU16(out, entry + 30, static_cast<std::uint16_t>(s->sensorCode));
        for (std::size_t p = 0; p < 5; ++p) {
            std::uint32_t bits = 0;
            std::memcpy(&bits, &s->params[p], 4);
            PutU32(out, entry + 32 + 4 * p, bits);
        }
    }
    const std::uint32_t formatWord = d.longFormat ? 0x00400000U : 0x00010000U;
    for (int i = 0; i < 4; ++i) {
        out[kFormatWord + static_cast<std::size_t>(i)] =
            static_cast<char>((formatWord >> (24 - 8 * i)) & 0xFF);
    }
    // The sequence, padded with entries that name no slot.
    static constexpr std::uint8_t kPads[] = {255, 24, 250, 31, 253, 27};
    for (std::size_t i = 0; i < sequenceBytes; ++i) {
        out[kSequence + i] = static_cast<char>(i < entries.size() ? entries[i] : kPads[i % 6]);
    }
    if (!d.longFormat) {
        for (std::size_t i = 0; i < d.shortLapTimes.size() && i < 255; ++i) {
            PutU32(out, kShortLapTimes + 4 * i, d.shortLapTimes[i]);
        }
    } else {
        PutU32(out, kLoggerInfo + 4, d.modelCode);
        out[kLoggerInfo + 8] = 0x25; // some identification bytes besides the model code
        out[kLoggerInfo + 9] = 0x07;
    }

    // The stream.
    Stream st;
    std::size_t totalSamples = 0;
    for (const DownloadSlot* s : slots) {
        totalSamples += s->samples.size();
    }
    st.bytes.resize(2 * totalSamples + 65536);
    std::vector<std::size_t> taken(slots.size(), 0);
    std::vector<std::vector<std::uint16_t>> values(slots.size());
    for (std::size_t i = 0; i < slots.size(); ++i) {
        values[i].reserve(slots[i]->samples.size());
    }
    // Per slot, the blocks its samples fall in: (block, index of its first sample there).
    std::vector<std::vector<std::pair<int, std::size_t>>> blocks(slots.size());
    std::set<int> badBlocks;
    const std::set<int> badSums(d.badSumBlocks.begin(), d.badSumBlocks.end());
    int block = 0;
    int position = 0;
    std::vector<DownloadTruthLap> laps;
    LapState cur;
    cur.lap.number = 1;
    cur.lap.run = 1;
    int badSoFar = 0;
    auto markBad = [&](int b) {
        if (badBlocks.insert(b).second) {
            ++badSoFar;
        }
    };
    auto boundary = [&](bool bad) {
        if (bad || position != 0) {
            markBad(block);
        }
        ++block;
        position = 0;
    };
    auto closeLap = [&](std::uint8_t kind, bool last) {
        DownloadTruthLap& l = cur.lap;
        l.sampleCount = static_cast<std::uint32_t>(cur.samples);
        l.badBlocks = badSoFar;
        l.kind = kind > 15 ? 10 : kind;
        const double t = (static_cast<double>(cur.samples) - 1.5) / spc * 1000.0;
        const double diff = static_cast<double>(l.durationMs) - t;
        if (last || diff > 500.0 || diff < -500.0) {
            l.durationMs = t > 0.0 ? static_cast<std::uint32_t>(t) : 0;
            l.flags = static_cast<std::uint16_t>(l.flags | 0x8000);
        }
        if (last) {
            laps.push_back(l);
            return;
        }
        const int run = l.run;
        if (laps.size() + 1 < 1024) {
            laps.push_back(l);
            cur = {};
            cur.lap.number = static_cast<int>(laps.size()) + 1;
        } else {
            // The table is full: its last entry is taken by every further lap.
            cur = {};
            cur.reused = true;
            cur.lap.number = 1024;
        }
        cur.lap.run = run;
    };
    auto emitSample = [&](std::uint16_t v, bool asFill) {
        const int s = cycle[static_cast<std::size_t>(position)];
        if (asFill) {
            st.Pair(0xFF, 0xFF, false); // read back as (0, 0): nothing to the sum
            v = 0;
        } else {
            if (Reserved(v)) {
                throw std::invalid_argument("sample with a reserved high byte");
            }
            st.Pair(static_cast<std::uint8_t>(v & 0xFF), static_cast<std::uint8_t>(v >> 8));
        }
        auto& runs = blocks[static_cast<std::size_t>(s)];
        auto& vals = values[static_cast<std::size_t>(s)];
        if (runs.empty() || runs.back().first != block) {
            runs.emplace_back(block, vals.size());
        }
        vals.push_back(v);
        ++cur.samples;
        if (++position == spc) {
            position = 0;
        }
    };
    auto nextValue = [&](int s) {
        const auto i = static_cast<std::size_t>(s);
        if (taken[i] >= slots[i]->samples.size()) {
            throw std::invalid_argument("a slot has too few samples");
        }
        return slots[i]->samples[taken[i]++];
    };
    auto timeRecord = [&](const DownloadEvent& e, std::uint16_t word) {
        st.Pair(e.lapKind, 0xD2);
        st.Pair(static_cast<std::uint8_t>(word & 0xFF), static_cast<std::uint8_t>(word >> 8));
        st.Pair(static_cast<std::uint8_t>(e.timeMs & 0xFF),
                static_cast<std::uint8_t>((e.timeMs >> 8) & 0xFF));
        st.Pair(static_cast<std::uint8_t>((e.timeMs >> 16) & 0xFF),
                static_cast<std::uint8_t>(e.timeMs >> 24));
        st.Pair(static_cast<std::uint8_t>(e.flags & 0xFF), static_cast<std::uint8_t>(e.flags >> 8));
        const auto check = static_cast<std::uint8_t>((st.sum & 0xFF) + (e.badCheckPair ? 1 : 0));
        st.Pair(check, e.run, false);
        st.sum = 0;
        if (e.badCheckPair) {
            markBad(block);
        }
    };
    std::uint64_t emitted = 0;
    std::size_t nextEvent = 0;
    int cycles = 0; // cycles written, a cut one included
    auto cycleDone = [&] {
        ++cycles;
        if (d.cyclesPerBlock > 0 && cycles % d.cyclesPerBlock == 0) {
            const bool wrong = badSums.count(block) > 0;
            st.Pair(static_cast<std::uint8_t>((st.sum & 0xFF) + (wrong ? 1 : 0)), 0xD0, false);
            st.sum = 0;
            boundary(wrong);
        }
    };
    auto afterSample = [&] {
        ++emitted;
        if (position == 0) {
            cycleDone();
        }
    };
    auto runEvents = [&](bool all) {
        while (nextEvent < d.events.size() &&
               (all || d.events[nextEvent].beforeSample <= emitted)) {
            const DownloadEvent& e = d.events[nextEvent++];
            switch (e.kind) {
            case DownloadEventKind::LapMarker:
                st.Pair(e.lapKind, 0x90);
                closeLap(e.lapKind, false);
                break;
            case DownloadEventKind::ZeroMarker: {
                st.Pair(0, 0x90);
                const bool cut = position != 0;
                boundary(false);
                if (cut) {
                    cycleDone(); // the rest of the cycle is never written
                }
                break;
            }
            case DownloadEventKind::SkipRecord:
                st.Pair(0x11, 0xD1);
                st.Pair(0x22, 0x33);
                st.Pair(static_cast<std::uint8_t>(e.timeMs & 0xFF), 0x44);
                st.Pair(0x55, static_cast<std::uint8_t>(e.run));
                break;
            case DownloadEventKind::FillAsSamples:
                for (int k = 0; k < e.count; ++k) {
                    nextValue(cycle[static_cast<std::size_t>(position)]);
                    emitSample(0, true);
                    afterSample();
                }
                break;
            case DownloadEventKind::LapTime: {
                const int number = e.lapNumber & 0x0FFF;
                const auto word =
                    static_cast<std::uint16_t>(e.wordOverride >= 0 ? e.wordOverride : number);
                timeRecord(e, word);
                const int n = word & 0x0FFF;
                if (n >= 1 && n <= 1024) {
                    cur.lap.number = n;
                    cur.lap.durationMs = e.timeMs;
                    cur.lap.flags = static_cast<std::uint16_t>(cur.lap.flags | e.flags);
                    cur.lap.run = e.run;
                    closeLap(e.lapKind, false);
                }
                break;
            }
            case DownloadEventKind::SplitTime: {
                const int nibble = e.splitSlot + 1;
                const auto word = static_cast<std::uint16_t>(
                    e.wordOverride >= 0 ? e.wordOverride : (nibble << 12) | (e.lapNumber & 0x0FFF));
                timeRecord(e, word);
                const int n = word & 0x0FFF;
                const int selector = word > 0xAFFF ? 0 : (word >> 12) - 1;
                if (n >= 1 && n <= 1024 && selector >= 0) {
                    cur.lap.splitMs[static_cast<std::size_t>(selector)] = e.timeMs;
                }
                break;
            }
            }
        }
    };

    if (!d.longFormat) {
        // The stream opens with housekeeping records up to the logger information at 32768;
        // one more lies on it and carries the model code at 32772.
        for (int r = 0; r < 1025; ++r) {
            st.Pair(0, 0xD1);
            st.Pair(0, 0);
            const std::uint32_t code = r == 1024 ? d.modelCode : 0;
            st.Pair(static_cast<std::uint8_t>(code & 0xFF),
                    static_cast<std::uint8_t>((code >> 8) & 0xFF));
            st.Pair(static_cast<std::uint8_t>((code >> 16) & 0xFF),
                    static_cast<std::uint8_t>(code >> 24));
        }
    }
    if (d.zeroMarkerFirst) {
        st.Pair(0, 0x90);
        boundary(false);
    }
    while (cycles < d.cycles) {
        runEvents(false);
        if (cycles >= d.cycles) {
            break;
        }
        emitSample(nextValue(cycle[static_cast<std::size_t>(position)]), false);
        afterSample();
    }
    runEvents(true);
    // The samples after the last lap end form a last lap of kind 10.
    if (cur.samples > 0 || laps.empty() || cur.reused) {
        closeLap(10, true);
    }

    out.append(st.bytes, 0, st.used);
    const std::uint64_t dataEnd = out.size();
    if (d.endWithFill) {
        std::size_t n = 256;
        while ((out.size() + 2 * n) % 65536 != 0) {
            ++n;
        }
        out.append(2 * n, '\xFF');
    }

    if (truthOut != nullptr) {
        DownloadTruth& t = *truthOut;
        t = {};
        t.samplesPerCycle = spc;
        t.dataStart = dataStart;
        t.dataEnd = dataEnd;
        t.badBlocks.assign(badBlocks.begin(), badBlocks.end());
        for (std::size_t i = 0; i < slots.size(); ++i) {
            if (slots[i]->rateCode == 10) {
                continue;
            }
            DownloadTruthChannel ch;
            ch.slot = slots[i]->slot;
            ch.name = slots[i]->name.substr(0, 20);
            ch.samples = std::move(values[i]);
            const auto& runs = blocks[i];
            for (std::size_t r = 0; r < runs.size(); ++r) {
                if (badBlocks.count(runs[r].first) > 0) {
                    const std::size_t end =
                        r + 1 < runs.size() ? runs[r + 1].second : ch.samples.size();
                    std::fill(ch.samples.begin() + static_cast<std::ptrdiff_t>(runs[r].second),
                              ch.samples.begin() + static_cast<std::ptrdiff_t>(end), 0);
                }
            }
            t.channels.push_back(std::move(ch));
        }
        t.laps = laps;
        for (std::size_t i = 0; i < t.laps.size(); ++i) {
            t.kind3Laps += t.laps[i].kind == 3 ? 1 : 0;
            t.kind4Laps += t.laps[i].kind == 4 ? 1 : 0;
        }
        for (int pass = 0; pass < 2 && t.bestLap < 0; ++pass) {
            for (std::size_t i = 0; i < t.laps.size(); ++i) {
                if ((pass == 0 && t.laps[i].kind != 1)) {
                    continue;
                }
                if (t.bestLap < 0 ||
                    t.laps[i].durationMs < t.laps[static_cast<std::size_t>(t.bestLap)].durationMs) {
                    t.bestLap = static_cast<int>(i);
                }
            }
        }
    }
    return out;
}

} // namespace testsupport
