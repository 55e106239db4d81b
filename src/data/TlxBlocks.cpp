#include "data/TlxBlocks.h"

#include "platform/NumberText.h"

namespace {

constexpr std::size_t kExtensionEntries = 234;
constexpr std::size_t kExtensionEntrySize = 20;
constexpr std::size_t kLapStatOffsets[TlxLapRecord::kStatCount] = {8, 12, 18, 22, 26, 30};
constexpr std::size_t kRunTextOffsets[TlxRunRecord::kTextCount] = {653, 803, 953, 1103};
constexpr std::size_t kRunTextWidth = 150;

template <typename T> T Load(const std::uint8_t* p) {
    T v;
    std::memcpy(&v, p, sizeof(T));
    return v;
}

template <typename T> void Store(std::uint8_t* p, T v) {
    std::memcpy(p, &v, sizeof(T));
}

} // namespace

std::string TlxFileHeader::FormatLoggerIdText() const {
    return platform::FormatC("%02x.%02x.%02x", GetLoggerIdFirst(), GetLoggerIdSecond(),
                             GetLoggerIdThird());
}

std::string TlxFileHeader::FormatFirmwareText() const {
    const std::uint32_t w = GetFirmwareWord();
    return platform::FormatC("%01x.%02x.%02x", (w >> 20) & 0xFFU, (w >> 12) & 0xFFU,
                             (w >> 4) & 0xFFU);
}

TlxHeaderExtension::SEntry TlxHeaderExtension::GetEntry(std::size_t i) const {
    SEntry e;
    if (i >= kEntryCount) {
        return e;
    }
    const std::uint8_t* p = Data() + kExtensionEntries + kExtensionEntrySize * i;
    e.a = Load<std::uint32_t>(p);
    e.b = Load<std::uint32_t>(p + 4);
    e.c = Load<std::uint16_t>(p + 8);
    e.d = Load<std::uint32_t>(p + 10);
    e.e = Load<std::uint32_t>(p + 14);
    e.f = Load<std::uint16_t>(p + 18);
    return e;
}

void TlxHeaderExtension::SetEntry(std::size_t i, const SEntry& e) {
    if (i >= kEntryCount) {
        return;
    }
    std::uint8_t* p = Data() + kExtensionEntries + kExtensionEntrySize * i;
    Store(p, e.a);
    Store(p + 4, e.b);
    Store(p + 8, e.c);
    Store(p + 10, e.d);
    Store(p + 14, e.e);
    Store(p + 18, e.f);
}

void TlxHeaderExtension::ClearEntries() {
    std::memset(Data() + kExtensionEntries, 0, kExtensionEntrySize * kEntryCount);
}

float TlxLapRecord::GetStat(std::size_t i) const {
    return i < kStatCount ? Load<float>(Data() + kLapStatOffsets[i]) : 0.0F;
}

void TlxLapRecord::SetStat(std::size_t i, float v) {
    if (i < kStatCount) {
        Store(Data() + kLapStatOffsets[i], v);
    }
}

std::string TlxRunRecord::GetText(std::size_t i) const {
    return i < kTextCount ? TextAt(kRunTextOffsets[i], kRunTextWidth) : std::string();
}

void TlxRunRecord::SetText(std::size_t i, std::string_view v) {
    if (i < kTextCount) {
        platform::Utf8ToFixedField(v, reinterpret_cast<char*>(Data() + kRunTextOffsets[i]),
                                   kRunTextWidth);
    }
}

std::uint16_t TlxOldChannelRecord::GetRateCode() const {
    const std::uint16_t old = GetOldRate();
    return static_cast<std::uint16_t>((old > 5 ? 1 : old) + 1);
}
