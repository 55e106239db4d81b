// The version file: fixtures built here from the byte layout (opening magic, twelve numbers,
// checksum, three 2048-byte texts, closing magic), read back, damaged and rewritten.

#include "app/CVersioni.h"

#include "platform/FileIo.h"
#include "platform/ProgramFolder.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

namespace {

// A version file as plain values before encoding. The defaults already encode to a well-formed
// file, so a test spoils exactly one thing by changing one member.
struct SFixture {
    // major, minor, build, then a, b, c of the three components.
    std::array<int32_t, 12> numbers{};
    // These are raw file bytes, one per character, not UTF-8.
    std::array<std::string, 3> texts;
    // Added to the correct sum when the file is encoded, so any value other than 0 that is not a
    // multiple of 2^32 gives a wrong checksum.
    int64_t checksumDelta = 0;
    uint32_t opening = 0xAABBCCDDu;
    uint32_t closing = 0xEEFF1122u;
};

// Appends the lowest byte first whatever the host's byte order: 0xAABBCCDD becomes DD CC BB AA.
void PutU32(std::string& bytes, uint32_t value) {
    bytes += static_cast<char>(value & 0xFF);
    bytes += static_cast<char>((value >> 8) & 0xFF);
    bytes += static_cast<char>((value >> 16) & 0xFF);
    bytes += static_cast<char>((value >> 24) & 0xFF);
}

// Encodes a fixture into 6204 bytes: opening magic at 0, numbers at 4, checksum at 52, texts at
// 56, 2104 and 4152, closing magic at 6200. The tests that cut the file or look at single bytes
// rely on these offsets.
std::string Bytes(const SFixture& f) {
    std::string bytes;
    PutU32(bytes, f.opening);
    uint64_t sum = 0;
    for (const int32_t n : f.numbers) {
        PutU32(bytes, static_cast<uint32_t>(n));
        // The cast to 32 bits comes before the widening, so -1 adds 4294967295. Twelve such values
        // fit easily in 64 bits.
        sum += static_cast<uint32_t>(n);
    }
    // A delta of -1 wraps to 2^64 - 1, but 2^64 is a multiple of 2^32, so the remainder is still
    // the sum less one.
    PutU32(bytes,
           static_cast<uint32_t>((sum + static_cast<uint64_t>(f.checksumDelta)) % 4294967296ull));
    for (const std::string& text : f.texts) {
        // A longer text is cut and a shorter one padded with zeros. A text of exactly 2048 bytes
        // fills the field and leaves no closing zero.
        std::string field = text.substr(0, 2048);
        field.resize(2048, '\0');
        bytes += field;
    }
    PutU32(bytes, f.closing);
    return bytes;
}

class VersionFile : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    // Initialised from dir, so dir must stay declared above it. The path is only a name at first;
    // no file exists until a test writes one.
    std::string path = dir.File("VEKsftwv.dll");
};

SFixture Sample() {
    SFixture f;
    f.numbers = {3, 41, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    // The second text is split because a hex escape takes in every hex digit that follows: "\xB0C"
    // would be read as a single escape and not as a degree sign and a C.
    f.texts = {"Logger firmware",
               "Caf\xE9 "
               "\xB0"
               "C",
               ""};
    return f;
}

} // namespace

TEST_F(VersionFile, FixtureReadsWithEveryValueAndItsText) {
    struct Case {
        int32_t major, minor, build;
        const char* text;
    };
    // Minor and build are padded to at least two digits and major is not: 10, 5, 123 gives
    // 10.05.123, and a longer build is not cut.
    const Case cases[] = {{3, 41, 0, "3.41.00"}, {10, 5, 123, "10.05.123"}, {0, 0, 0, "0.00.00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SFixture f = Sample();
        f.numbers[0] = c.major;
        f.numbers[1] = c.minor;
        f.numbers[2] = c.build;
        testsupport::WriteBytes(path, Bytes(f));
        CVersioni version(path);
        ASSERT_TRUE(version.Read());
        EXPECT_EQ(version.GetVersionText(), c.text);
        // Starting at -1 makes a value that GetVersion left unset visible, even in the row of
        // zeros.
        int32_t major = -1, minor = -1, build = -1;
        version.GetVersion(major, minor, build);
        EXPECT_EQ(major, c.major);
        EXPECT_EQ(minor, c.minor);
        EXPECT_EQ(build, c.build);
        // Component i starts at index 3 + 3 * i of the numbers, so A of component 1 is index 6,
        // value 4, and C of component 2 is index 11, value 9.
        EXPECT_EQ(version.GetComponent1().GetA(), 4);
        EXPECT_EQ(version.GetComponent2().GetC(), 9);
        EXPECT_EQ(version.GetComponent0().GetText(), "Logger firmware");
        // The file's single bytes E9 and B0 come back as the characters U+00E9 and U+00B0.
        EXPECT_EQ(version.GetComponent1().GetText(), "Caf\u00E9 \u00B0C");
        EXPECT_EQ(version.GetComponent2().GetText(), "");
    }
}

TEST_F(VersionFile, ChecksumOneOffFailsWithTheNumbersLoaded) {
    for (const int64_t delta : {1, -1}) {
        SCOPED_TRACE(delta);
        SFixture f = Sample();
        f.checksumDelta = delta;
        testsupport::WriteBytes(path, Bytes(f));
        CVersioni version(path);
        EXPECT_FALSE(version.Read());
        EXPECT_EQ(version.GetVersionText(), "3.41.00");
        EXPECT_EQ(version.GetComponent2().GetC(), 9);
        // The checksum is tested between the numbers and the texts, so a mismatch keeps the
        // numbers but leaves the texts empty.
        EXPECT_EQ(version.GetComponent0().GetText(), "");
    }
}

TEST_F(VersionFile, ShortFileFailsAfterWhatItHolds) {
    const std::string whole = Bytes(Sample());
    {
        // One byte short of 6204, so just the closing magic is incomplete and the texts before it
        // are already loaded.
        testsupport::WriteBytes(path, whole.substr(0, 6203));
        CVersioni version(path);
        EXPECT_FALSE(version.Read());
        EXPECT_EQ(version.GetVersionText(), "3.41.00");
        EXPECT_EQ(version.GetComponent1().GetText(), "Caf\u00E9 \u00B0C");
    }
    {
        // Cut inside the numbers: those before the cut stay, the rest stay 0.
        testsupport::WriteBytes(path, whole.substr(0, 10));
        CVersioni version(path);
        EXPECT_FALSE(version.Read());
        // Ten bytes hold the opening magic, the major number and half of the minor. The half
        // number is not used, so minor reads as 0.
        EXPECT_EQ(version.GetVersionText(), "3.00.00");
    }
}

TEST_F(VersionFile, MissingFolderOrWrongMagicGivesFalse) {
    CVersioni missing(path);
    EXPECT_FALSE(missing.Read());
    EXPECT_EQ(missing.GetVersionText(), "0.00.00");

    // A folder with the file's name must make Read return false. It is removed again below so that
    // the next fixture can be written under the same path.
    std::filesystem::create_directory(path);
    CVersioni folder(path);
    EXPECT_FALSE(folder.Read());
    std::filesystem::remove(path);

    SFixture opening = Sample();
    opening.opening = 0xAABBCCDEu;
    testsupport::WriteBytes(path, Bytes(opening));
    CVersioni badOpening(path);
    EXPECT_FALSE(badOpening.Read());
    // A wrong opening magic stops the read before the first number, unlike the wrong closing magic
    // below, which is met after everything has been loaded.
    EXPECT_EQ(badOpening.GetVersionText(), "0.00.00");

    SFixture closing = Sample();
    closing.closing = 0;
    testsupport::WriteBytes(path, Bytes(closing));
    CVersioni badClosing(path);
    EXPECT_FALSE(badClosing.Read());
    EXPECT_EQ(badClosing.GetComponent0().GetText(), "Logger firmware");
}

TEST_F(VersionFile, NegativeNumbersWrapTheChecksum) {
    SFixture f;
    f.numbers = {-1, -1, INT32_MIN, INT32_MIN, -7, 0, 0, 0, 0, 0, 0, 5};
    const std::string bytes = Bytes(f);
    // -1 - 1 - 2^31 - 2^31 - 7 + 5 = -4 - 2^32, which is 0xFFFFFFFC modulo 2^32.
    EXPECT_EQ(static_cast<unsigned char>(bytes[52]), 0xFC);
    // The checksum follows the 4-byte magic and twelve 4-byte numbers, so it starts at byte 52 and
    // is stored as FC FF FF FF. This checks the fixture encoder before CVersioni is judged by it.
    EXPECT_EQ(bytes.substr(53, 3), std::string("\xFF\xFF\xFF"));
    testsupport::WriteBytes(path, bytes);
    CVersioni version(path);
    EXPECT_TRUE(version.Read());
    EXPECT_EQ(version.GetBuild(), INT32_MIN);
    EXPECT_EQ(version.Checksum(), 0xFFFFFFFCu);
}

TEST_F(VersionFile, TextWithoutZeroEndsAtByte2047) {
    SFixture f = Sample();
    f.texts[0] = std::string(2048, 'x');
    testsupport::WriteBytes(path, Bytes(f));
    CVersioni version(path);
    ASSERT_TRUE(version.Read());
    // The last byte of a field is not taken as text, so a full field of 2048 loses one character.
    EXPECT_EQ(version.GetComponent0().GetText(), std::string(2047, 'x'));
}

TEST_F(VersionFile, WriteGivesTheLayoutByteForByte) {
    CVersioni version(path);
    version.SetMajor(3);
    version.SetMinor(41);
    version.SetBuild(0);
    const int32_t abc[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    IVersione* components[3] = {&version.GetComponent0(), &version.GetComponent1(),
                                &version.GetComponent2()};
    for (int i = 0; i < 3; ++i) {
        // With i = 1 the indexes are 3, 4 and 5, which gives component 1 the values 4, 5 and 6, as
        // in Sample().
        components[i]->SetA(abc[3 * i]);
        components[i]->SetB(abc[3 * i + 1]);
        components[i]->SetC(abc[3 * i + 2]);
    }
    version.GetComponent0().SetText("Logger firmware");
    version.GetComponent1().SetText("Caf\u00E9 \u00B0C");
    ASSERT_TRUE(version.Write());
    // Equal bytes mean that Write also supplied both magics, the checksum and the zero padding.
    // The third text was never set and matches the empty one in Sample().
    EXPECT_EQ(testsupport::ReadBytes(path), Bytes(Sample()));

    CVersioni again(path);
    ASSERT_TRUE(again.Read());
    EXPECT_EQ(again.GetVersionText(), "3.41.00");
    EXPECT_EQ(again.GetComponent1().GetB(), 5);
    EXPECT_EQ(again.GetComponent1().GetText(), "Caf\u00E9 \u00B0C");
}

TEST_F(VersionFile, SetTextKeeps2047BytesOfTheFileForm) {
    CVersione component;
    // The reported limit of 2038 is lower than what SetText keeps; the next lines show that the
    // cut comes at 2047.
    EXPECT_EQ(component.GetTextLimit(), 2038);
    component.SetText(std::string(3000, 'y'));
    EXPECT_EQ(component.GetText(), std::string(2047, 'y'));
    // Two UTF-8 bytes, one byte in the file: 2047 of them fit.
    component.SetText(std::string(2100, 'a') + "\u00B0");
    // The degree sign stands after 2100 letters, so the cut removes it and 2047 one-byte letters
    // remain.
    EXPECT_EQ(component.GetText().size(), 2047u);
    std::string degrees;
    for (int i = 0; i < 2100; ++i) {
        degrees += "\u00B0";
    }
    component.SetText(degrees);
    // The limit counts bytes in the file, not UTF-8 bytes: 2047 of the 2100 signs stay, which is
    // 4094 bytes in memory.
    EXPECT_EQ(component.GetText().size(), 2 * 2047u);
}

TEST_F(VersionFile, FailedWriteLeavesTheOldFile) {
    const std::string old = Bytes(Sample());
    testsupport::WriteBytes(path, old);
    CVersioni version(path);
    // Makes the new content differ from the old file, so a write that got through would show in
    // the comparison.
    version.SetMajor(9);
    {
        // The block ends the fault before the next case, whose write must fail because of its path
        // alone.
        platform::ScopedWriteFault fault([](const std::string&) { return true; });
        EXPECT_FALSE(version.Write());
    }
    EXPECT_EQ(testsupport::ReadBytes(path), old);

    testsupport::WriteBytes(dir.File("plain"), "a file, not a folder");
    CVersioni intoFile(dir.File("plain") + "/VEKsftwv.dll");
    EXPECT_FALSE(intoFile.Write());
    EXPECT_EQ(testsupport::ReadBytes(dir.File("plain")), "a file, not a folder");
}

TEST(VersionInfo, CreatedBesideTheExecutable) {
    const std::unique_ptr<IVersioni> version = CreateVersionInfo();
    ASSERT_NE(version, nullptr);
    // The cast is unchecked and relies on CreateVersionInfo returning a CVersioni.
    EXPECT_EQ(static_cast<CVersioni&>(*version).GetPath(),
              platform::ExecutableFolder() + "/VEKsftwv.dll");
}
