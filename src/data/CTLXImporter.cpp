#include "data/CTLXImporter.h"

#include "channels/CVehicleTypeSetting.h"
#include "channels/SampleRates.h"
#include "data/TlxByteSource.h"
#include "data/TlxFormat.h"
#include "data/TlxErrors.h"
#include "platform/FileIo.h"
#include "platform/TextEncoding.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

using data::Code;
using data::TlxError;

namespace {

constexpr std::size_t kHeaderBytes = 1480;
constexpr std::size_t kDriverAt = 132;
constexpr std::size_t kCarAt = 260;
constexpr std::size_t kTrackAt = 324;
constexpr std::size_t kChannelCountAt = 452;
constexpr std::size_t kDescriptorBytes = 1068;
constexpr std::size_t kUnitAt = 32;
constexpr std::size_t kRateAt = 36;
constexpr std::size_t kCountAt = 40;
constexpr std::size_t kNameChars = 19;

// The input file, read at checked offsets.
using Input = data::CTlxFileSource;

uint32_t LeU32(const uint8_t* p) {
    uint32_t v = 0;
    std::memcpy(&v, p, 4);
    return v;
}

// A single-byte text of a field, up to its zero byte.
std::string FieldText(const uint8_t* p, std::size_t width) {
    std::size_t n = 0;
    while (n < width && p[n] != 0) {
        ++n;
    }
    return {reinterpret_cast<const char*>(p), n};
}

// A UTF-8 text cut to at most n characters of the single-byte code page, back in UTF-8.
std::string CutChars(std::string_view utf8, std::size_t n) {
    std::string bytes = platform::Utf8ToCp1252(utf8);
    bytes.resize(std::min(bytes.size(), n));
    return platform::Cp1252ToUtf8(bytes);
}

// The low 16 bits of a value taken toward zero, through a 64-bit integer: NaN gives 0 and
// values beyond the 64-bit range are held at its ends, so no conversion is undefined.
uint16_t Low16(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    int64_t whole = 0;
    if (!(value < 9223372036854775808.0)) {
        whole = std::numeric_limits<int64_t>::max();
    } else if (value < -9223372036854775808.0) {
        whole = std::numeric_limits<int64_t>::min();
    } else {
        whole = static_cast<int64_t>(value);
    }
    return static_cast<uint16_t>(static_cast<uint64_t>(whole) & 0xFFFF);
}

void PutU16(uint8_t* p, uint16_t v) {
    std::memcpy(p, &v, 2);
}
void PutI32(uint8_t* p, int32_t v) {
    std::memcpy(p, &v, 4);
}
void PutF32(uint8_t* p, float v) {
    std::memcpy(p, &v, 4);
}
void PutU64(uint8_t* p, uint64_t v) {
    std::memcpy(p, &v, 8);
}

struct SDescriptor {
    std::string name; // single-byte characters, 19 at most
    uint32_t unitCode = 0;
    int16_t rate = 0;
    uint32_t count = 0;
    uint64_t samplesAt = 0;
};

enum class Conversion { Speed, Acceleration, YawRate, Rpm, Other };

} // namespace

bool GetImportChannelFunctionPosition(std::int32_t& function, std::int32_t& position,
                                      std::string_view channelName) {
    struct Row {
        const char* name;
        std::int32_t function;
        std::int32_t position;
    };
    static constexpr Row kRows[] = {{"SPEED", 19, 0}, {"G_LAT", 1, 11},    {"G_LON", 2, 11},
                                    {"ROTY", 47, 11}, {"YAWRATE", 47, 11}, {"EN_RPMS", 5, 0},
                                    {"RPM", 5, 0}};
    for (const Row& row : kRows) {
        if (channelName == row.name) {
            function = row.function;
            position = row.position;
            return true;
        }
    }
    function = 0;
    position = 0;
    return false;
}

CTLXImporter::CTLXImporter(CVehicleTypeSetting* vehicleType, IProfile* profile,
                           CUnitsManager* unitsManager, CMatematica* math, std::int32_t slotNumber)
    : CTLX(vehicleType, profile, unitsManager, math, slotNumber) {}

CTLXImporter::~CTLXImporter() {
    FreeData();
}

std::time_t CTLXImporter::Now() const {
    return m_fixedTime != static_cast<std::time_t>(-1) ? m_fixedTime : std::time(nullptr);
}

bool CTLXImporter::Refuse(int code, int& errorFlag) {
    m_importError = code;
    errorFlag = 1;
    FreeData();
    return false;
}

std::uint64_t CTLXImporter::ComputeStoredLength() const {
    const TlxFileHeader& h = GetHeader();
    const TlxHeaderExtension& e = GetExtension();
    return uint64_t{h.GetRawDataSize()} + uint64_t{e.GetRunCount()} * 4128 +
           static_cast<uint64_t>(std::max<int>(h.GetLapCount(), 0)) * 288 +
           uint64_t{e.GetCcCount()} * 96 +
           static_cast<uint64_t>(std::max<int>(h.GetChannelCount(), 0)) * 1056 + 2272;
}

bool CTLXImporter::SuggestTestName(const std::string& inputPath, std::string& text) const {
    Input in;
    uint8_t header[kHeaderBytes];
    if (!in.Open(inputPath) || !in.ReadAt(0, header, sizeof header)) {
        return false;
    }
    char name[64] = {};
    std::memset(name, '_', 29);
    const std::string parts[3] = {FieldText(header + kDriverAt, kCarAt - kDriverAt),
                                  FieldText(header + kCarAt, kTrackAt - kCarAt),
                                  FieldText(header + kTrackAt, kChannelCountAt - kTrackAt)};
    for (int i = 0; i < 3; ++i) {
        std::memcpy(name + 6 * i, parts[i].data(), std::min<std::size_t>(parts[i].size(), 5));
    }
    const std::time_t now = Now();
    std::tm local{};
    localtime_r(&now, &local);
    std::snprintf(name + 18, sizeof name - 18, "%02d%02d%02d_%02d%02d%02d", local.tm_year % 100,
                  local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    text = platform::Cp1252ToUtf8(name);
    return true;
}

bool CTLXImporter::Convert(const std::string& inputPath, const std::string& outputPath,
                           const std::string& testName, int& errorFlag,
                           CVehicleTypeSetting* vehicleTypeSetting) {
    errorFlag = 0;
    m_importError = 0;
    FreeData();
    Input in;
    if (!in.Open(inputPath)) {
        return Refuse(Code(TlxError::ImportCannotOpen), errorFlag);
    }
    const std::time_t now = Now();
    if (in.Size() == 0) {
        return Refuse(Code(TlxError::ImportEmpty), errorFlag);
    }
    uint8_t header[kHeaderBytes];
    if (!in.ReadAt(0, header, sizeof header)) {
        return Refuse(Code(TlxError::ImportCannotOpen), errorFlag);
    }
    const uint32_t n = LeU32(header + kChannelCountAt);
    if (n < 2) {
        return Refuse(Code(TlxError::ImportTooFewChannels), errorFlag);
    }

    try {
        // Every descriptor and its samples must lie in the file before anything is allocated.
        std::vector<SDescriptor> descriptors;
        uint64_t at = kHeaderBytes;
        for (uint32_t j = 0; j < n; ++j) {
            uint8_t d[kDescriptorBytes];
            if (!in.ReadAt(at, d, sizeof d)) {
                return Refuse(Code(TlxError::ImportCannotOpen), errorFlag);
            }
            SDescriptor desc;
            desc.name = FieldText(d, kNameChars);
            desc.unitCode = LeU32(d + kUnitAt);
            desc.rate = static_cast<int16_t>(LeU32(d + kRateAt) & 0xFFFF);
            desc.count = LeU32(d + kCountAt);
            desc.samplesAt = at + kDescriptorBytes;
            if (uint64_t{desc.count} * 4 > in.Size() - desc.samplesAt) {
                return Refuse(Code(TlxError::ImportCannotOpen), errorFlag);
            }
            at = desc.samplesAt + uint64_t{desc.count} * 4;
            descriptors.push_back(std::move(desc));
        }
        if (n - 1 > static_cast<uint32_t>(std::numeric_limits<int16_t>::max())) {
            return Refuse(Code(TlxError::ImportGeneric), errorFlag);
        }

        // Laps from the lap channel: a new value starts a new lap.
        const SDescriptor& lapChannel = descriptors[0];
        if (lapChannel.count < 2) {
            return Refuse(Code(TlxError::ImportTooFewSamples), errorFlag);
        }
        // A rate of 0 Hz or below has no period; a first sample of -1.0 would be counted as no
        // change by the lap count and as a lap by the lap times.
        if (lapChannel.rate <= 0) {
            return Refuse(Code(TlxError::ImportFrequency), errorFlag);
        }
        std::vector<float> lapValues(lapChannel.count);
        if (!in.ReadAt(lapChannel.samplesAt, lapValues.data(), 4 * lapValues.size())) {
            return Refuse(Code(TlxError::ImportCannotOpen), errorFlag);
        }
        if (lapValues[0] == -1.0F) {
            return Refuse(Code(TlxError::ImportFrequency), errorFlag);
        }
        const auto period = static_cast<int16_t>(1000 / lapChannel.rate);
        struct SLap {
            uint64_t start;
            uint64_t duration;
        };
        std::vector<SLap> laps;
        uint64_t start = 0;
        float previous = lapValues[0];
        for (uint32_t k = 0; k + 1 < lapChannel.count; ++k) {
            const float v = lapValues[k + 1];
            if (v != previous) {
                previous = v;
                const uint64_t end = uint64_t{static_cast<uint16_t>(period)} * k;
                laps.push_back({start, end - start});
                start = end;
            }
        }
        const uint64_t lastEnd = uint64_t{static_cast<uint16_t>(period)} * (lapChannel.count - 2);
        laps.push_back({start, lastEnd >= start ? lastEnd - start : 0});
        if (laps.size() > static_cast<std::size_t>(std::numeric_limits<int16_t>::max()) ||
            lastEnd > std::numeric_limits<uint32_t>::max()) {
            return Refuse(Code(TlxError::ImportGeneric), errorFlag);
        }

        // The channels: those whose rate has a rate code are kept.
        struct SKept {
            std::size_t descriptor;
            int16_t rateCode;
        };
        std::vector<SKept> kept;
        uint64_t durationMs = 0;
        uint64_t samples = 0;
        for (std::size_t j = 1; j < descriptors.size(); ++j) {
            int16_t code = -1;
            // 0 Hz has the code of channels without a fixed rate, which has no period either.
            if (!FindRateCode(descriptors[j].rate, code) || code == 10 ||
                descriptors[j].rate <= 0) {
                errorFlag = 1;
                m_importError = Code(TlxError::ImportFrequency);
                continue;
            }
            const int16_t pj = static_cast<int16_t>(1000 / descriptors[j].rate);
            durationMs =
                std::max(durationMs, uint64_t{static_cast<uint16_t>(pj)} * descriptors[j].count);
            samples += descriptors[j].count;
            kept.push_back({j, code});
        }
        if (durationMs > std::numeric_limits<uint32_t>::max() ||
            samples * 4 > std::numeric_limits<uint32_t>::max()) {
            return Refuse(Code(TlxError::ImportGeneric), errorFlag);
        }

        // Header and extension.
        TlxFileHeader& h = GetHeader();
        TlxHeaderExtension& e = GetExtension();
        h.Clear();
        e.Clear();
        GetTestInfo().Clear();
        GetLoggerInfo().Clear();
        std::tm local{};
        localtime_r(&now, &local);
        char date[40];
        std::snprintf(date, sizeof date, "%02d-%02d-%02d %02d:%02d:%02d", local.tm_mday,
                      local.tm_mon + 1, local.tm_year % 100, local.tm_hour, local.tm_min,
                      local.tm_sec);
        h.SetSignature(TlxFileHeader::kSignature);
        h.SetVersion(600);
        h.SetFileName(CutChars(testName, 35) + ".tlx");
        h.SetDateText(date);
        h.SetChannelCount(static_cast<int16_t>(kept.size()));
        h.SetAcquiredCount(static_cast<int16_t>(kept.size()));
        h.SetDerivedCount(0);
        h.SetLapCount(static_cast<int16_t>(laps.size()));
        h.SetSpeedReference(-1);
        h.SetLoggerKind(0xFF);
        h.SetBestLapRun(1);
        h.SetDurationMs(static_cast<uint32_t>(durationMs));
        h.SetFloatDataSize(static_cast<uint32_t>(4 * samples));
        h.SetRawDataSize(static_cast<uint32_t>(2 * samples));
        e.SetRunCount(1);
        e.SetCcCount(0);
        e.SetVersionBefore600(600);
        e.SetBestOfficialRun(1);
        const uint64_t stored = ComputeStoredLength();
        if (stored > std::numeric_limits<uint32_t>::max()) {
            return Refuse(Code(TlxError::ImportGeneric), errorFlag);
        }
        h.SetStoredLength(static_cast<uint32_t>(stored));
        if (!AllocateTables(true, true, stored)) {
            return Refuse(Code(TlxError::ImportGeneric), errorFlag);
        }

        // Lap records, and the best lap: the shortest (a later one only when strictly shorter).
        uint32_t best = std::numeric_limits<uint32_t>::max();
        std::size_t bestIndex = 0;
        for (std::size_t i = 0; i < laps.size(); ++i) {
            TlxLapRecord& lap = GetLapRecords()[i];
            const auto duration = static_cast<uint32_t>(laps[i].duration);
            lap.SetStartMs(static_cast<uint32_t>(laps[i].start));
            lap.SetDurationMs(duration);
            lap.SetLapNumber(static_cast<int16_t>(i + 1));
            lap.SetLengthSamples(0);
            lap.SetKind(1);
            lap.SetRunNumber(1);
            lap.SetEnabled(1);
            lap.SetFlag114(i == 0 ? 1 : 0);
            lap.SetOfficialMs(duration);
            GetLapExtras()[i].SetWord100(1);
            if (duration < best) {
                best = duration;
                bestIndex = i;
            }
        }
        h.SetBestLapNumber(static_cast<int16_t>(bestIndex + 1));
        h.SetBestLapMs(best);
        e.SetBestOfficialLapNumber(static_cast<int16_t>(bestIndex + 1));
        e.SetBestOfficialMs(best);

        // Channel records, then the samples, converted by name.
        for (std::size_t c = 0; c < kept.size(); ++c) {
            const SDescriptor& d = descriptors[kept[c].descriptor];
            TlxChannelRecord& r = GetChannelRecords()[c];
            r.SetName(platform::Cp1252ToUtf8(d.name));
            static const char* const kUnits[6] = {"m",
                                                  "\xB0"
                                                  "C",
                                                  "g",
                                                  "rad/s",
                                                  "",
                                                  "m/s"};
            r.SetUnitField(d.unitCode < 6 ? kUnits[d.unitCode] : "");
            r.SetWord30(1);
            r.SetSource(3);
            r.SetWord42(0);
            r.SetFilterWord(0);
            r.SetSensorCode(999);
            r.SetCategory(8);
            r.SetRateCode(static_cast<uint16_t>(kept[c].rateCode));
            r.SetSampleCount(d.count);
            r.SetGain(1.0F);
            r.SetOffset(0.0F);
            r.SetDerivedMarker(1);
            r.SetGpsKind(0xFF);
            r.SetOrigin(0xFE); // the imported-channel mark
            r.SetDerivedKind(0);
            r.SetTimingValid(kept[c].descriptor == 1 ? 1 : 0);
        }
        RepointSampleBuffers(true, true);
        for (std::size_t c = 0; c < kept.size(); ++c) {
            const SDescriptor& d = descriptors[kept[c].descriptor];
            TlxChannelRecord& r = GetChannelRecords()[c];
            TlxChannelExtra& x = GetChannelExtras()[c];
            const std::span<float> values = GetChannelSamples(static_cast<int>(c));
            const std::span<uint16_t> raw = GetChannelRawSamples(static_cast<int>(c));
            if (values.size() != d.count || raw.size() != d.count ||
                !in.ReadAt(d.samplesAt, values.data(), 4 * values.size())) {
                return Refuse(Code(TlxError::ImportCannotOpen), errorFlag);
            }
            float low = 1e30F;
            float high = -1e30F;
            for (const float v : values) {
                low = std::min(low, v);
                high = std::max(high, v);
            }
            r.SetRangeLow(low);
            r.SetRangeHigh(high);
            Conversion kind = Conversion::Other;
            if (d.name == "SPEED") {
                kind = Conversion::Speed;
            } else if (d.name == "G_LAT" || d.name == "G_LON") {
                kind = Conversion::Acceleration;
            } else if (d.name == "ROTY" || d.name == "YAWRATE") {
                kind = Conversion::YawRate;
            } else if (d.name == "EN_RPMS" || d.name == "RPM") {
                kind = Conversion::Rpm;
            }
            switch (kind) {
            case Conversion::Speed:
                r.SetSensorCode(1);
                r.SetParam(0, 1600.0F);
                r.SetParam(1, 4.0F);
                r.SetRangeLow(0.0F);
                r.SetRangeHigh(320.0F);
                x.SetSensorFunction(19);
                x.SetSensorPosition(0);
                for (std::size_t k = 0; k < values.size(); ++k) {
                    raw[k] = Low16(36.0 * values[k]);
                }
                break;
            case Conversion::Acceleration:
                r.SetSensorCode(d.name == "G_LAT" ? 10 : 78);
                r.SetParam(0, 2048.0F);
                r.SetRangeLow(-5.0F);
                r.SetRangeHigh(5.0F);
                x.SetSensorFunction(d.name == "G_LAT" ? 1 : 2);
                x.SetSensorPosition(11);
                for (std::size_t k = 0; k < values.size(); ++k) {
                    values[k] = std::clamp(values[k], -4.68F, 4.68F);
                    raw[k] = Low16(2048.0 + std::trunc(437.0 * values[k]));
                }
                break;
            case Conversion::YawRate:
                r.SetName("YAWRATE");
                r.SetSensorCode(42);
                r.SetParam(0, 2048.0F);
                r.SetRangeLow(-90.0F);
                r.SetRangeHigh(90.0F);
                x.SetSensorFunction(47);
                x.SetSensorPosition(11);
                for (std::size_t k = 0; k < values.size(); ++k) {
                    values[k] = std::clamp(values[k] * 63.66194F, -89.0F, 89.0F);
                    raw[k] = Low16(2048.0 + std::trunc(23.00559 * values[k]));
                }
                break;
            case Conversion::Rpm:
                r.SetName("RPM");
                r.SetSensorCode(0);
                r.SetRangeLow(0.0F);
                r.SetRangeHigh(10000.0F);
                x.SetSensorFunction(5);
                x.SetSensorPosition(0);
                for (std::size_t k = 0; k < values.size(); ++k) {
                    raw[k] = Low16(values[k]);
                }
                break;
            case Conversion::Other:
                r.SetParam(0, low);
                r.SetParam(1, high);
                if (low == high) {
                    std::fill(raw.begin(), raw.end(), uint16_t{0});
                } else {
                    const double span = static_cast<double>(high) - low;
                    for (std::size_t k = 0; k < values.size(); ++k) {
                        raw[k] = Low16((static_cast<double>(values[k]) - low) * 65535.0 / span);
                    }
                }
                break;
            }
        }
        // The speed reference: the first kept channel with sensor code 1.
        for (std::size_t c = 0; c < kept.size(); ++c) {
            if (GetChannelRecords()[c].GetSensorCode() == 1) {
                h.SetSpeedReference(static_cast<int16_t>(c));
                break;
            }
        }

        TlxTestInfo& info = GetTestInfo();
        auto fileText = [&](std::size_t from, std::size_t to) {
            std::string t = FieldText(header + from, to - from);
            t.resize(std::min<std::size_t>(t.size(), 39));
            return platform::Cp1252ToUtf8(t);
        };
        info.SetVehicle(fileText(kCarAt, kTrackAt));
        info.SetTrack(fileText(kTrackAt, kChannelCountAt));
        info.SetDriver(fileText(kDriverAt, kCarAt));
        info.SetTestName(CutChars(testName, 39));

        TlxRunRecord& run = GetRunRecords()[0];
        run.SetRunNumber(1);
        run.SetTeethA(10);
        run.SetTeethB(100);
        run.SetWheelCircumferenceMm(1000.0F);
        uint8_t* rr = run.Data();
        rr[14] = 1;
        PutU16(rr + 15,
               static_cast<uint16_t>(vehicleTypeSetting ? vehicleTypeSetting->GetType() : 0));
        PutU16(rr + 17,
               static_cast<uint16_t>(vehicleTypeSetting ? vehicleTypeSetting->GetVariant() : 0));
        PutU64(rr + 557, static_cast<uint64_t>(now));
        PutF32(rr + 593, 200.0F);
        PutI32(rr + 649, 0);
    } catch (const std::bad_alloc&) {
        return Refuse(Code(TlxError::ImportGeneric), errorFlag);
    }

    // The records, then the raw samples of every kept channel; the target is replaced only
    // when everything was written.
    platform::AtomicFileWriter out;
    if (!out.Open(outputPath)) {
        return Refuse(Code(TlxError::ErrorWriting), errorFlag);
    }
    bool ok = true;
    auto record = [&](TlxTag tag, std::span<const uint8_t> first, std::span<const uint8_t> second) {
        const TlxRecordHeader rh = data::MakeRecordHeader(tag, first, second);
        ok = ok && out.Write(rh.Data(), TlxRecordHeader::kSize) &&
             out.Write(first.data(), first.size()) && out.Write(second.data(), second.size());
    };
    record(TlxTag::TL, data::BytesOf(GetHeader()), data::BytesOf(GetExtension()));
    record(TlxTag::PP, data::BytesOf(GetTestInfo()), {});
    record(TlxTag::II, data::BytesOf(GetLoggerInfo()), {});
    for (std::size_t c = 0; c < GetChannelRecords().size(); ++c) {
        record(TlxTag::MM, data::BytesOf(GetChannelRecords()[c]),
               data::BytesOf(GetChannelExtras()[c]));
    }
    for (std::size_t i = 0; i < GetLapRecords().size(); ++i) {
        record(TlxTag::GG, data::BytesOf(GetLapRecords()[i]), data::BytesOf(GetLapExtras()[i]));
    }
    record(TlxTag::RR, data::BytesOf(GetRunRecords()[0]), {});
    const RawBlock& rawBlock = GetRawBlock();
    ok = ok && out.Write(rawBlock.data(), 2 * rawBlock.size());
    if (!ok || !out.Commit(true)) {
        out.Abort();
        return Refuse(Code(TlxError::ErrorWriting), errorFlag);
    }
    return true;
}
