// Typed fields of a fixed record at their offsets, little-endian, with everything else left as
// it was; arrays and lists of fields refusing indexes past them; texts converted or kept raw;
// a plain struct stored and loaded through its layout.

#include "platform/FixedRecord.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// 32 bytes: u16 at 1; 3 u16 spaced 3 apart at 4; u32 at 12 and 18; 2 texts of 4 bytes spaced 5
// apart at 22.
class SProbe : public platform::FixedRecord<32> {
public:
    std::uint16_t GetWord() const { return Field<1, std::uint16_t>(); }
    void SetWord(std::uint16_t v) { SetField<1>(v); }
    std::uint16_t GetItem(std::size_t i) const { return Element<4, 3, 3, std::uint16_t>(i); }
    void SetItem(std::size_t i, std::uint16_t v) { SetElement<4, 3, 3>(i, v); }
    std::uint32_t GetUneven(std::size_t i) const { return FieldOf<std::uint32_t, 12, 18>(i); }
    void SetUneven(std::size_t i, std::uint32_t v) { SetFieldOf<12, 18>(i, v); }
    std::string GetLabel(std::size_t i) const { return TextElement<22, 5, 2, 4>(i); }
    void SetLabel(std::size_t i, std::string_view v) { SetTextElement<22, 5, 2, 4>(i, v); }
    std::string GetFirstText() const { return Text<22, 4>(); }
    void SetFirstText(std::string_view v) { SetText<22, 4, false>(v); }
    std::string GetFirstRaw() const { return RawText<22, 4>(); }
    std::string GetFirstBytes() const { return RawBytes<22, 4>(); }
    void SetFirstBytes(std::string_view v) { SetRawBytes<22, 4>(v); }
    void ClearFirst() { ClearBytes<22, 4>(); }
};

// The record's bytes with the listed positions set, every other byte as base.
std::vector<std::uint8_t> Expected(std::uint8_t base,
                                   std::vector<std::pair<std::size_t, std::uint8_t>> set) {
    std::vector<std::uint8_t> out(SProbe::kSize, base);
    for (const auto& [at, value] : set) {
        out[at] = value;
    }
    return out;
}

std::vector<std::uint8_t> BytesOf(const SProbe& r) {
    return {r.bytes.begin(), r.bytes.end()};
}

SProbe Filled(std::uint8_t value) {
    SProbe r;
    r.bytes.fill(value);
    return r;
}

} // namespace

TEST(FixedRecord, WritesFieldsLittleEndianAtTheirOffsetsOnly) {
    struct Case {
        const char* name;
        void (*write)(SProbe&);
        std::vector<std::pair<std::size_t, std::uint8_t>> bytes;
    };
    const std::vector<Case> cases = {
        {"word", [](SProbe& r) { r.SetWord(0xA1B2); }, {{1, 0xB2}, {2, 0xA1}}},
        {"item 0", [](SProbe& r) { r.SetItem(0, 0x0102); }, {{4, 0x02}, {5, 0x01}}},
        {"item 2", [](SProbe& r) { r.SetItem(2, 0x0102); }, {{10, 0x02}, {11, 0x01}}},
        {"item past the array", [](SProbe& r) { r.SetItem(3, 0x0102); }, {}},
        {"uneven 0",
         [](SProbe& r) { r.SetUneven(0, 0xA1B2C3D4); },
         {{12, 0xD4}, {13, 0xC3}, {14, 0xB2}, {15, 0xA1}}},
        {"uneven 1",
         [](SProbe& r) { r.SetUneven(1, 0xA1B2C3D4); },
         {{18, 0xD4}, {19, 0xC3}, {20, 0xB2}, {21, 0xA1}}},
        {"uneven past the list", [](SProbe& r) { r.SetUneven(2, 0xA1B2C3D4); }, {}},
        // Three characters and the end byte; the fifth byte belongs to nobody.
        {"label 1 cut",
         [](SProbe& r) { r.SetLabel(1, "abcdef"); },
         {{27, 'a'}, {28, 'b'}, {29, 'c'}, {30, 0}}},
        {"label in Windows-1252",
         [](SProbe& r) { r.SetLabel(0, "5\u00B0"); },
         {{22, '5'}, {23, 0xB0}, {24, 0}, {25, 0}}},
        {"label past the list", [](SProbe& r) { r.SetLabel(2, "abc"); }, {}},
        {"text filling its field",
         [](SProbe& r) { r.SetFirstText("wxyz!"); },
         {{22, 'w'}, {23, 'x'}, {24, 'y'}, {25, 'z'}}},
        {"raw bytes padded",
         [](SProbe& r) { r.SetFirstBytes(std::string("\t\0\x7F", 3)); },
         {{22, 9}, {23, 0}, {24, 0x7F}, {25, 0}}},
        {"raw bytes cut",
         [](SProbe& r) { r.SetFirstBytes("ABCDEF"); },
         {{22, 'A'}, {23, 'B'}, {24, 'C'}, {25, 'D'}}},
        {"cleared", [](SProbe& r) { r.ClearFirst(); }, {{22, 0}, {23, 0}, {24, 0}, {25, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SProbe r = Filled(0xEE);
        c.write(r);
        EXPECT_EQ(BytesOf(r), Expected(0xEE, c.bytes));
    }
}

TEST(FixedRecord, ReadsFieldsFromTheirOffsetsAndNothingPastAnArray) {
    SProbe r = Filled(0xFF);
    r.bytes[1] = 0x34;
    r.bytes[2] = 0x12;
    r.bytes[7] = 0xCD;
    r.bytes[8] = 0xAB;
    r.bytes[18] = 0x78;
    r.bytes[19] = 0x56;
    r.bytes[20] = 0x34;
    r.bytes[21] = 0x12;
    EXPECT_EQ(r.GetWord(), 0x1234);
    EXPECT_EQ(r.GetItem(1), 0xABCD);
    EXPECT_EQ(r.GetUneven(1), 0x12345678U);
    // Past the array or list: 0, though the bytes there are not.
    EXPECT_EQ(r.GetItem(3), 0);
    EXPECT_EQ(r.GetUneven(2), 0U);
    EXPECT_EQ(r.GetLabel(2), "");
}

TEST(FixedRecord, TextsReadConvertedOrRawNeverPastTheirField) {
    SProbe r = Filled('#');
    const std::uint8_t first[] = {'5', 0xB0, 0, 'x'};
    std::copy(std::begin(first), std::end(first), r.bytes.begin() + 22);
    EXPECT_EQ(r.GetFirstText(), "5\u00B0");
    EXPECT_EQ(r.GetLabel(0), "5\u00B0");
    EXPECT_EQ(r.GetFirstRaw(), "5\xB0");
    EXPECT_EQ(r.GetFirstBytes(), std::string("5\xB0\0x", 4));
    // A full field without an end byte stops at the field's end, not at the next zero.
    EXPECT_EQ(r.GetLabel(1), "####");
    SProbe full = Filled('#');
    EXPECT_EQ(full.GetFirstRaw(), "####");
}

namespace {

struct SPlain {
    std::uint8_t a = 0;
    std::uint32_t b = 0;
    std::array<char, 2> c{};
    double d = 0.0;
};

template <std::size_t Off, auto Member> using At = platform::FixedMember<Off, Member>;

// b unaligned, one byte at 7 that no member covers.
using PlainLayout = platform::FixedLayout<SPlain, 16, At<0, &SPlain::a>, At<1, &SPlain::b>,
                                          At<5, &SPlain::c>, At<8, &SPlain::d>>;
using WholeLayout = platform::FixedLayout<SPlain, 15, At<0, &SPlain::a>, At<1, &SPlain::b>,
                                          At<5, &SPlain::c>, At<7, &SPlain::d>>;
static_assert(!PlainLayout::kCoversEveryByte && WholeLayout::kCoversEveryByte);

} // namespace

TEST(FixedLayout, StoresEachMemberAtItsOffsetAndLoadsItBack) {
    SPlain s;
    s.a = 0x11;
    s.b = 0x44332211;
    s.c = {'x', 'y'};
    s.d = 1.0; // 0x3FF0000000000000
    const PlainLayout::Bytes stored = PlainLayout::Store(s);
    const PlainLayout::Bytes want = {0x11, 0x11, 0x22, 0x33, 0x44, 'x', 'y',  0,
                                     0,    0,    0,    0,    0,    0,   0xF0, 0x3F};
    EXPECT_EQ(stored, want);

    PlainLayout::Bytes in = want;
    in[7] = 0x99; // not a member's: ignored
    SPlain back;
    PlainLayout::Load(in, back);
    EXPECT_EQ(back.a, s.a);
    EXPECT_EQ(back.b, s.b);
    EXPECT_EQ(back.c, s.c);
    EXPECT_EQ(back.d, s.d);
}
