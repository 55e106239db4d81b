#pragma once
// Fixed-width binary records as files store them: packed, little-endian, fields often unaligned.
// A record is either its bytes in memory with one typed accessor per field (FixedRecord, bytes
// without an accessor carried unchanged), or a plain struct stored through one list of its
// members and their offsets (FixedLayout). Every offset is checked against the record's size at
// compile time. Texts are Windows-1252 in the record and UTF-8 through the text accessors.

#include "platform/TextEncoding.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace platform {

static_assert(std::endian::native == std::endian::little, "records are read in place");

// The value of type T stored at Off of an N-byte record (memcpy: fields are unaligned).
template <std::size_t Off, typename T, std::size_t N>
[[nodiscard]] T LoadAt(std::span<const std::uint8_t, N> bytes) {
    static_assert(std::is_trivially_copyable_v<T>);
    static_assert(Off + sizeof(T) <= N, "field outside the record");
    T v;
    std::memcpy(&v, bytes.data() + Off, sizeof(T));
    return v;
}

template <std::size_t Off, typename T, std::size_t N>
void StoreAt(std::span<std::uint8_t, N> bytes, const T& v) {
    static_assert(std::is_trivially_copyable_v<T>);
    static_assert(Off + sizeof(T) <= N, "field outside the record");
    std::memcpy(bytes.data() + Off, &v, sizeof(T));
}

// N bytes held as stored, with typed reads and writes at fixed offsets for the records built on
// it. The bytes are public so that readers fill a record in place.
template <std::size_t N> class FixedRecord {
public:
    static constexpr std::size_t kSize = N;

    std::array<std::uint8_t, N> bytes{};

    std::uint8_t* Data() { return bytes.data(); }
    const std::uint8_t* Data() const { return bytes.data(); }
    void Clear() { bytes.fill(0); }
    bool operator==(const FixedRecord&) const = default;

protected:
    template <std::size_t Off, typename T> T Field() const {
        return LoadAt<Off, T>(std::span<const std::uint8_t, N>(bytes));
    }
    template <std::size_t Off, typename T> void SetField(T v) {
        StoreAt<Off>(std::span<std::uint8_t, N>(bytes), v);
    }

    // Element i of an array of Count fields spaced Step bytes apart; 0 / ignored outside it.
    template <std::size_t Off, std::size_t Step, std::size_t Count, typename T>
    T Element(std::size_t i) const {
        static_assert(Count > 0 && Off + Step * (Count - 1) + sizeof(T) <= N);
        T v{};
        if (i < Count) {
            std::memcpy(&v, bytes.data() + Off + Step * i, sizeof(T));
        }
        return v;
    }
    template <std::size_t Off, std::size_t Step, std::size_t Count, typename T>
    void SetElement(std::size_t i, T v) {
        static_assert(Count > 0 && Off + Step * (Count - 1) + sizeof(T) <= N);
        if (i < Count) {
            std::memcpy(bytes.data() + Off + Step * i, &v, sizeof(T));
        }
    }
    // Field i of fields of one type at the listed offsets, unevenly spaced; 0 / ignored outside.
    template <typename T, std::size_t... Offs> T FieldOf(std::size_t i) const {
        static_assert(sizeof...(Offs) > 0 && ((Offs + sizeof(T) <= N) && ...));
        constexpr std::size_t kOffsets[] = {Offs...};
        T v{};
        if (i < sizeof...(Offs)) {
            std::memcpy(&v, bytes.data() + kOffsets[i], sizeof(T));
        }
        return v;
    }
    template <std::size_t... Offs, typename T> void SetFieldOf(std::size_t i, T v) {
        static_assert(sizeof...(Offs) > 0 && ((Offs + sizeof(T) <= N) && ...));
        constexpr std::size_t kOffsets[] = {Offs...};
        if (i < sizeof...(Offs)) {
            std::memcpy(bytes.data() + kOffsets[i], &v, sizeof(T));
        }
    }

    // A text read up to its first zero byte, never past the field.
    template <std::size_t Off, std::size_t Width> std::string Text() const {
        static_assert(Off + Width <= N);
        return FixedFieldToUtf8(reinterpret_cast<const char*>(bytes.data() + Off), Width);
    }
    // Zero-padded; with KeepTerminator at most Width - 1 bytes, so a zero byte always follows.
    template <std::size_t Off, std::size_t Width, bool KeepTerminator = true>
    void SetText(std::string_view utf8) {
        static_assert(Off + Width <= N);
        Utf8ToFixedField(utf8, reinterpret_cast<char*>(bytes.data() + Off), Width, KeepTerminator);
    }
    // Text i of Count texts of Width bytes spaced Step apart; empty / ignored outside them.
    template <std::size_t Off, std::size_t Step, std::size_t Count, std::size_t Width>
    std::string TextElement(std::size_t i) const {
        static_assert(Count > 0 && Off + Step * (Count - 1) + Width <= N);
        if (i >= Count) {
            return {};
        }
        return FixedFieldToUtf8(reinterpret_cast<const char*>(bytes.data() + Off + Step * i),
                                Width);
    }
    template <std::size_t Off, std::size_t Step, std::size_t Count, std::size_t Width>
    void SetTextElement(std::size_t i, std::string_view utf8) {
        static_assert(Count > 0 && Off + Step * (Count - 1) + Width <= N);
        if (i < Count) {
            Utf8ToFixedField(utf8, reinterpret_cast<char*>(bytes.data() + Off + Step * i), Width);
        }
    }

    // The bytes of a text field up to its first zero byte, unconverted.
    template <std::size_t Off, std::size_t Width> std::string RawText() const {
        static_assert(Off + Width <= N);
        const auto* begin = reinterpret_cast<const char*>(bytes.data() + Off);
        return std::string(begin, std::find(begin, begin + Width, '\0'));
    }
    // The whole field as stored, zero bytes included.
    template <std::size_t Off, std::size_t Width> std::string RawBytes() const {
        static_assert(Off + Width <= N);
        return std::string(reinterpret_cast<const char*>(bytes.data() + Off), Width);
    }
    // At most Width bytes copied unchanged, zero-padded.
    template <std::size_t Off, std::size_t Width> void SetRawBytes(std::string_view raw) {
        static_assert(Off + Width <= N);
        ClearBytes<Off, Width>();
        std::memcpy(bytes.data() + Off, raw.data(), std::min(raw.size(), Width));
    }
    template <std::size_t Off, std::size_t Width> void ClearBytes() {
        static_assert(Off + Width <= N);
        std::memset(bytes.data() + Off, 0, Width);
    }
};

// One member of a plain struct and the offset of the record it is stored at.
template <std::size_t Off, auto Member> struct FixedMember;

template <std::size_t Off, typename S, typename T, T S::*Member> struct FixedMember<Off, Member> {
    using Owner = S;
    using Value = T;
    static constexpr std::size_t kOffset = Off;
    static constexpr std::size_t kEnd = Off + sizeof(T);

    template <std::size_t N> static void Store(std::span<std::uint8_t, N> out, const S& s) {
        StoreAt<Off>(out, s.*Member);
    }
    template <std::size_t N> static void Load(std::span<const std::uint8_t, N> in, S& s) {
        s.*Member = LoadAt<Off, T>(in);
    }
};

namespace detail {

// True when the fields [begins[i], ends[i]) follow each other without overlapping, within n.
template <std::size_t K>
constexpr bool FieldsInOrder(std::size_t n, const std::array<std::size_t, K>& begins,
                             const std::array<std::size_t, K>& ends) {
    for (std::size_t i = 1; i < K; ++i) {
        if (ends[i - 1] > begins[i]) {
            return false;
        }
    }
    return K == 0 || ends[K - 1] <= n;
}

} // namespace detail

// A plain struct S stored as an N-byte record: its members listed once, with their offsets, in
// offset order without overlaps, for both directions. Bytes no member covers are stored as zero
// and skipped on loading.
template <typename S, std::size_t N, typename... Members> struct FixedLayout {
    static_assert((std::is_same_v<typename Members::Owner, S> && ...));
    static_assert(detail::FieldsInOrder<sizeof...(Members)>(N, {Members::kOffset...},
                                                            {Members::kEnd...}),
                  "members out of offset order, overlapping or past the record");

    using Bytes = std::array<std::uint8_t, N>;
    // True when the members cover every byte of the record.
    static constexpr bool kCoversEveryByte =
        (std::size_t{0} + ... + sizeof(typename Members::Value)) == N;

    [[nodiscard]] static Bytes Store(const S& s) {
        Bytes out{};
        const std::span<std::uint8_t, N> view(out);
        (Members::Store(view, s), ...);
        return out;
    }
    static void Load(std::span<const std::uint8_t, N> in, S& s) { (Members::Load(in, s), ...); }
};

} // namespace platform
