// Saving tests: round trips to the same bytes in every layout the program writes, the saves
// made while old files open, header-only saves, sizes and sums, and saves that fail half way.

#include "TlxTestFiles.h"

#include "data/TlxFiles.h"
#include "data/TlxErrors.h"
#include "platform/FileIo.h"
#include "support/DownloadWriter.h"
#include "support/SessionGenerator.h"
#include "support/WriterChild.h"

#include <gtest/gtest.h>

#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

using data::Code;
using data::TlxError;
using namespace testsupport;
using tlxtest::Folder;
using tlxtest::SmallFixture;

namespace {

// The folder's names without the copy that a first opening makes.
std::vector<std::string> NamesBesideTheFirstCopy(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        if (e.path().extension() != ".bak") {
            names.push_back(e.path().filename().string());
        }
    }
    // A directory iterator gives names in no fixed order, so they are sorted before they are
    // compared with an expected list. A name beginning "run 20" comes before "run.tlx", because a
    // space sorts below a dot.
    std::sort(names.begin(), names.end());
    return names;
}

// Keeps every name, the .bak copies included. The failure tests take this list after opening and
// again after the failed save, so a temporary file or backup left behind shows up as a difference.
std::vector<std::string> FolderNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) {
        names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// A version-500 test whose download holds two 10 Hz channels of 30 s in three laps; more
// channel records may follow that the download does not hold.
TlxFixture Version500(int extraChannels, int laps) {
    DownloadDescription d;
    d.modelCode = 100;
    d.longFormat = true;
    d.loggerKind = 2;
    // 30 cycles of 10 samples each give the 300 samples that each slot receives below, which is 30
    // s at 10 Hz. Changing the cycles, the samples per cycle or the loop over k means changing the
    // others with it.
    d.cycles = 30;
    d.cyclesPerBlock = 2;
    for (int slot = 0; slot < 2; ++slot) {
        DownloadSlot s;
        s.slot = slot;
        s.category = slot == 1 ? 3 : 4;
        s.rateCode = 2;
        s.sensorCode = static_cast<std::int16_t>(slot == 1 ? 1 : 0);
        s.name = slot == 1 ? "WheelSpd" : "RPM";
        s.perCycle = 10;
        // The values run from 400 to 1099. Since 13 and 700 share no factor, the 300 samples of a
        // slot are all different, and slot 1 runs 5 ahead of slot 0 (400 against 405 at k = 0). A
        // shifted sample or a swapped channel therefore cannot go unnoticed in a comparison.
        for (int k = 0; k < 300; ++k) {
            s.samples.push_back(static_cast<std::uint16_t>(400 + (k * 13 + slot * 5) % 700));
        }
        d.slots.push_back(s);
    }
    // A lap ends where an event stands, and the last lap ends with the data, so there is one event
    // fewer than laps. The position counts samples of both slots together, 2 x 300 = 600: three
    // laps put events before samples 200 and 400, each with a time of 10000 ms, and eight laps put
    // the first before sample 75 with 3750 ms.
    for (int i = 1; i < laps; ++i) {
        DownloadEvent e;
        e.beforeSample = static_cast<std::uint64_t>(i) * 600 / static_cast<std::uint64_t>(laps);
        e.timeMs = 30000 / static_cast<std::uint32_t>(laps);
        e.lapNumber = i;
        d.events.push_back(e);
    }
    DownloadTruth truth;
    TlxFixture f = SmallFixture(550);
    f.header.version = 500;
    f.download = WriteDownload(d, &truth);
    f.channels.resize(2);
    for (int c = 0; c < 2; ++c) {
        // The expected raw samples come from what the download writer reports, not from the slots
        // filled above, so that the fixture's channels agree with the bytes in the download. A
        // later test compares the decoded channel 1 with exactly this list.
        f.channels[static_cast<std::size_t>(c)].raw =
            truth.channels[static_cast<std::size_t>(c)].samples;
    }
    // These channels copy the first one and differ in name, source and samples. Their 300 raw
    // values are zero because opening gives zeros for a channel the download does not hold; any
    // other value here would describe a test that opening cannot produce.
    for (int i = 0; i < extraChannels; ++i) {
        FixtureChannel g = f.channels[0];
        g.name = "GPS " + std::to_string(i);
        g.source = 4;
        g.raw.assign(300, 0);
        f.channels.push_back(g);
    }
    // The laps share the 30000 ms equally in whole milliseconds, so the lap count should divide
    // 30000. Three laps last 10000 ms and eight last 3750 ms, but seven would last 4285 ms and add
    // up to only 29995.
    f.laps.resize(static_cast<std::size_t>(laps));
    for (int i = 0; i < laps; ++i) {
        f.laps[static_cast<std::size_t>(i)].number = static_cast<std::int16_t>(i + 1);
        f.laps[static_cast<std::size_t>(i)].duration = 30000 / static_cast<std::uint32_t>(laps);
        f.laps[static_cast<std::size_t>(i)].splits = {};
    }
    // Comes last, once the channels, their samples and the laps have their final number. A later
    // change to those lists would need another call.
    FillDerivedFields(f);
    return f;
}

// Version 550 whose records end exactly on a 64 KB boundary: 2 channels with samples, 58
// derived ones, 8 laps (256 x (8 + 4 x 60 + 8) = 65536).
TlxFixture Version550OnTheBoundary() {
    TlxFixture f = SmallFixture(550);
    for (int i = 0; i < 58; ++i) {
        FixtureChannel m;
        m.name = "Math " + std::to_string(i);
        m.derived = true;
        m.source = 0;
        m.rateCode = 2;
        m.marker656 = 1;
        m.origin = 0xFF;
        m.formula = "RPM*2";
        m.category = 4; // sensor code 0, as opening leaves it
        f.channels.push_back(m);
    }
    f.laps.resize(8);
    for (std::size_t i = 0; i < 8; ++i) {
        f.laps[i].number = static_cast<std::int16_t>(i + 1);
        // Eight laps of 3750 ms make up the same 30000 ms as the three laps of the version-500
        // fixture.
        f.laps[i].duration = 3750;
    }
    FillDerivedFields(f);
    return f;
}

// Opens, saves with the version kept, and returns the saved bytes.
std::string RoundTrip(Folder& folder, const TlxImage& image, int& error) {
    const std::string path = folder.Write("t.tlx", image);
    std::unique_ptr<CTLX> t = folder.NewTest();
    // Starts at a value that is not success. The callers require 0 afterwards, so that 0 has to
    // come from the opening or the save itself and cannot be left over from the caller's own
    // variable.
    error = -1;
    if (t->Open(path, 1, 0, 0, error) != 1) {
        return {};
    }
    // The second argument is the version to write: -1 keeps the present one, whereas the
    // conversion test passes 600. A failure here or at the opening returns an empty string, which
    // can never equal an image.
    if (t->SaveWithBackup(error, -1) != 1) {
        return {};
    }
    return ReadBytes(path);
}

} // namespace

// Each case is written by the fixture writer, opened, saved unchanged and compared with the
// original bytes. This makes the writer an independent statement of the layout: a field the
// program drops, reorders or recomputes differently shows up as a changed byte.
TEST(TlxSave, RoundTripsGiveTheSameBytes) {
    struct Case {
        std::string what;
        TlxFixture fixture;
    };
    std::vector<Case> cases = {
        {"small 600", SmallFixture(600)},
        {"small 451", SmallFixture(451)},
        {"small 550", SmallFixture(550)},
        {"small 500", Version500(0, 3)},
        {"500 with channels the download does not hold", Version500(3, 3)},
        {"550 records ending on a block boundary", Version550OnTheBoundary()},
        {"500 records ending on a block boundary", Version500(58, 8)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a folder of its own, so a .bak copy or a save backup from an earlier case
        // cannot affect the check at the end.
        Folder folder;
        const TlxImage img = WriteTlx(c.fixture);
        int error = 0;
        const std::string saved = RoundTrip(folder, img, error);
        ASSERT_EQ(error, 0);
        // The sizes are compared first because they give a short, readable message. The contents
        // are then compared inside EXPECT_TRUE, which prints only true or false, where EXPECT_EQ
        // would print both binary files in full.
        ASSERT_EQ(saved.size(), img.bytes.size());
        EXPECT_TRUE(saved == img.bytes);
        EXPECT_FALSE(std::filesystem::exists(folder.Dir().File(data::kSaveBackupName)));
    }
}

TEST(TlxSave, SessionRoundTripsGiveTheSameBytes) {
    struct Case {
        SessionVehicle vehicle;
        std::uint16_t version;
    };
    const Case cases[] = {{SessionVehicle::Car, 600},
                          {SessionVehicle::Car, 451},
                          {SessionVehicle::Car, 550},
                          {SessionVehicle::Kart, 600}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        SessionOptions o;
        o.vehicle = c.vehicle;
        Folder folder;
        TlxFixture fixture = GenerateSession(o, c.version).fixture;
        // The kart's logger model would add its calculated channels at opening.
        fixture.loggerModel = 100;
        const TlxImage img = WriteTlx(fixture);
        int error = 0;
        const std::string saved = RoundTrip(folder, img, error);
        ASSERT_EQ(error, 0);
        EXPECT_TRUE(saved == img.bytes);
    }
}

TEST(TlxSave, DownloadOfVersion500MovesToTheFirstBlockAboveTheRecords) {
    // 2 channels of the download and 58 others make 60, with 8 laps: the same counts as in the
    // version-550 boundary fixture, so the records end exactly on 65536 here too.
    const TlxFixture f = Version500(58, 8);
    const TlxImage img = WriteTlx(f);
    Folder folder;
    const std::string path = folder.Write("t.tlx", img);
    std::unique_ptr<CTLX> t = folder.NewTest();
    int error = 0;
    ASSERT_EQ(t->Open(path, 1, 0, 0, error), 1) << error;
    // The download's channels decoded; the others, which it does not hold, are zero.
    EXPECT_EQ(std::vector<std::uint16_t>(t->GetChannelRawSamples(1).begin(),
                                         t->GetChannelRawSamples(1).end()),
              f.channels[1].raw);
    // Begins at 2 because channels 0 and 1 are the two that the download holds.
    for (int n = 2; n < t->GetChannelCount(); ++n) {
        for (const std::uint16_t r : t->GetChannelRawSamples(n)) {
            ASSERT_EQ(r, 0);
        }
    }
    ASSERT_EQ(t->SaveWithBackup(error, -1), 1);
    const std::string saved = ReadBytes(path);
    // In version 500 the four bytes at 150 hold the position of the download. It must lie in a
    // block strictly above the records: with records ending at 65536 exactly, the download goes to
    // 2 x 65536 = 131072 and not to 65536 itself.
    EXPECT_EQ(ReadLeU32(saved, 150), 131072U); // records end on 65536: the next block
    EXPECT_EQ(saved.substr(131072), f.download);
}

TEST(TlxSave, NotesOfAHundredAndNinetyNineCharactersAreSavedWhole) {
    // 199 characters and the end byte: the bytes the fixture writer lays out for them, and the
    // notes read back whole; a longer text keeps its first 199. Old versions are saved as 451.
    std::string notes;
    // 205 letters, of which the one at index 100 then becomes a two-byte degree sign: 205
    // characters in 206 bytes. The first 199 characters therefore take 200 bytes in memory, which
    // is why the kept text is cut at 200.
    for (int i = 0; i < 205; ++i) {
        notes.push_back(static_cast<char>('a' + i % 26));
    }
    notes.replace(100, 1, "\xC2\xB0");             // one Windows-1252 byte in the file
    const std::string kept = notes.substr(0, 200); // the degree sign is two bytes here
    for (const std::uint16_t v :
         {std::uint16_t{320}, std::uint16_t{451}, std::uint16_t{550}, std::uint16_t{600}}) {
        for (const int loadSamples : {1, 0}) {
            SCOPED_TRACE(testing::Message() << v << (loadSamples == 0 ? " header only" : ""));
            Folder folder;
            const std::string path = folder.Write("t.tlx", WriteTlx(SmallFixture(v)));
            std::unique_ptr<CTLX> t = folder.NewTest();
            int error = 0;
            ASSERT_EQ(t->Open(path, loadSamples, 0, 0, error), 1) << error;
            t->GetTestInfo().SetNotes(notes);
            ASSERT_EQ(t->SaveWithBackup(error, -1), 1) << error;
            std::unique_ptr<CTLX> again = folder.NewTest();
            ASSERT_EQ(again->Open(path, 1, 0, 0, error), 1) << error;
            EXPECT_EQ(again->GetTestInfo().GetNotes(), kept);
            // A version-320 test is saved as 451, so an image written by the fixture writer for
            // version 320 would not be the expected file. For that version only the notes read
            // back are compared.
            if (v != 320) {
                TlxFixture expected = SmallFixture(v);
                // Builds the notes as the file stores them: 100 letters, the single byte B0 in
                // place of the two-byte degree sign at 100 and 101, then the 98 bytes from 102 on.
                // That makes 199 bytes, leaving room for the end byte.
                expected.info.notes = kept.substr(0, 100) + "\xB0" + kept.substr(102);
                EXPECT_TRUE(ReadBytes(path) == WriteTlx(expected).bytes);
            }
        }
    }
}

TEST(TlxSave, OldVersionsBecomeVersion451OnDiskAtTheirFirstOpening) {
    for (const std::uint16_t v : {std::uint16_t{100}, std::uint16_t{200}, std::uint16_t{320}}) {
        SCOPED_TRACE(v);
        Folder folder;
        SessionOptions kart;
        kart.vehicle = SessionVehicle::Kart;
        const TlxImage img = WriteTlx(GenerateSession(kart, v).fixture);
        const std::string path = folder.Write("old.tlx", img);
        std::unique_ptr<CTLX> first = folder.NewTest();
        int error = 0;
        ASSERT_EQ(first->Open(path, 1, 0, 0, error), 1) << error;
        // No save has been called: the opening alone has rewritten the file as version 451 and put
        // the original bytes into old.bak. The stored length at 84 must already be that of the new
        // file.
        const std::string onDisk = ReadBytes(path);
        EXPECT_EQ(ReadLeU16(onDisk, 2), 451);
        EXPECT_EQ(ReadLeU32(onDisk, 84), onDisk.size());
        EXPECT_EQ(ReadBytes(folder.Dir().File("old.bak")), img.bytes);
        std::unique_ptr<CTLX> again = folder.NewTest();
        ASSERT_EQ(again->Open(path, 1, 0, 0, error), 1) << error;
        EXPECT_EQ(again->GetHeader().GetVersion(), 451);
        // The counts must agree before the loop uses one test's channel numbers on the other. The
        // samples are compared for exact equality, so the rewriting must lose nothing that the
        // first opening had in memory.
        ASSERT_EQ(again->GetChannelCount(), first->GetChannelCount());
        for (int n = 0; n < first->GetChannelCount(); ++n) {
            const std::span<const float> a = first->GetChannelSamples(n);
            const std::span<const float> b = again->GetChannelSamples(n);
            ASSERT_EQ(a.size(), b.size());
            EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin()));
        }
        // The second opening finds a version-451 file. If it made its copy again, old.bak would
        // hold the converted file and the original bytes would be lost.
        EXPECT_EQ(ReadBytes(folder.Dir().File("old.bak")), img.bytes);
    }
}

TEST(TlxSave, OldValuesBeyondSixteenBitsSaturate) {
    TlxFixture f = SmallFixture(320);
    f.channels[0].values[0] = 1e9F; // code 0: raw = value
    f.channels[0].values[1] = -1e9F;
    Folder folder;
    const std::string path = folder.Write("old.tlx", WriteTlx(f));
    std::unique_ptr<CTLX> t = folder.NewTest();
    int error = 0;
    ASSERT_EQ(t->Open(path, 1, 0, 0, error), 1);
    // The two limits belong to different readings of the 16 bits. Too large a value stops at the
    // unsigned maximum, 65535, while too small a one stops at the signed minimum, -32768, which is
    // stored as 0x8000. A plain cast would wrap or be undefined instead.
    EXPECT_EQ(t->GetChannelRawSamples(0)[0], 65535);
    EXPECT_EQ(t->GetChannelRawSamples(0)[1], 0x8000); // -32768
}

TEST(TlxSave, UnusableDerivedRecordsOfVersion400AreDroppedAndSaved) {
    TlxFixture f = SmallFixture(451);
    FixtureChannel m;
    m.name = "Old math";
    m.derived = true;
    m.rateCode = 5;
    m.marker656 = 7; // not 1: the program cannot use it
    // Two unusable records stand one after the other, so a removal that steps over the entry
    // following a dropped one would leave one behind. The 3 + 2 = 5 channels must come down to 3.
    f.channels.push_back(m);
    f.channels.push_back(m);
    FillDerivedFields(f);
    Folder folder;
    const std::string path = folder.Write("t.tlx", WriteTlx(f));
    std::unique_ptr<CTLX> t = folder.NewTest();
    int error = 0;
    ASSERT_EQ(t->Open(path, 1, 0, 0, error), 1) << error;
    EXPECT_EQ(t->GetChannelCount(), 3);
    EXPECT_EQ(t->GetHeader().GetDerivedCount(), 0);
    const std::string onDisk = ReadBytes(path);
    // The file on disk has already shrunk, through the opening alone. Its size is a 510-byte
    // start, 668 bytes for each of 3 channels and 134 for each of 3 laps, so 2916 bytes come
    // before the raw samples. The count at 96 must match the channels that remain.
    EXPECT_EQ(onDisk.size(), 510U + 668 * 3 + 134 * 3 + t->GetHeader().GetRawDataSize());
    EXPECT_EQ(ReadLeU16(onDisk, 96), 3);
    std::unique_ptr<CTLX> again = folder.NewTest();
    ASSERT_EQ(again->Open(path, 1, 0, 0, error), 1) << error;
    EXPECT_TRUE(std::equal(again->GetChannelSamples(1).begin(), again->GetChannelSamples(1).end(),
                           t->GetChannelSamples(1).begin()));
}

TEST(TlxSave, SizesAndRecordSumsOfTheWrittenLayouts) {
    TlxFixture f = SmallFixture(600);
    f.channels.resize(2);
    FillDerivedFields(f);
    Folder folder;
    const std::string path = folder.Write("t.tlx", WriteTlx(f));
    std::unique_ptr<CTLX> t = folder.NewTest();
    int error = 0;
    ASSERT_EQ(t->Open(path, 1, 0, 0, error), 1);
    ASSERT_EQ(t->SaveWithBackup(error, -1), 1);
    const std::string saved = ReadBytes(path);
    const std::uint32_t raw = t->GetHeader().GetRawDataSize();
    // The first 2272 bytes are the TL, PP and II records: 1056 + 1056 + 160, each with a 32-byte
    // record header. Two channels, three laps and the last record bring the part before the
    // samples to 2272 + 2112 + 864 + 4128 = 9376 bytes.
    EXPECT_EQ(saved.size(), 2272U + 2 * 1056 + 3 * 288 + 4128 + raw);
    // Walk the records: every header's sum is its body's byte sum.
    const std::size_t bodies[] = {150 + 874, 1024, 128, 1024, 1024, 256, 256, 256, 4096};
    const std::uint16_t tags[] = {kTagTL, kTagPP, kTagII, kTagMM, kTagMM,
                                  kTagGG, kTagGG, kTagGG, kTagRR};
    // Each step moves on by the 32-byte record header and the body, so one wrong length makes the
    // next tag fail. The sum at offset 4 covers the body only. After nine records the position is
    // 9376, and what is left must be exactly the raw samples.
    std::size_t at = 0;
    for (std::size_t i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ReadLeU16(saved, at), tags[i]);
        EXPECT_EQ(ReadLeU16(saved, at + 2), 600);
        EXPECT_EQ(ReadLeU32(saved, at + 4), FixtureByteSum(saved, at + 32, bodies[i]));
        at += 32 + bodies[i];
    }
    EXPECT_EQ(saved.size() - at, raw);

    TlxFixture p = SmallFixture(451);
    const std::string plainPath = folder.Write("p.tlx", WriteTlx(p));
    std::unique_ptr<CTLX> plain = folder.NewTest();
    ASSERT_EQ(plain->Open(plainPath, 1, 0, 0, error), 1);
    ASSERT_EQ(plain->SaveWithBackup(error, -1), 1);
    EXPECT_EQ(ReadBytes(plainPath).size(),
              510U + 668 * 3 + 134 * 3 + plain->GetHeader().GetRawDataSize());
}

TEST(TlxSave, ConversionToVersion600KeepsTheSamples) {
    Folder folder;
    const std::string path = folder.Write("t.tlx", WriteTlx(SmallFixture(451)));
    std::unique_ptr<CTLX> t = folder.NewTest();
    int error = 0;
    ASSERT_EQ(t->Open(path, 1, 0, 0, error), 1);
    // Passing 600 converts the test while saving it. The version it came from is then kept in the
    // extension of the test in memory, and a fresh opening must find version 600 with samples
    // equal to those still held by the first test.
    ASSERT_EQ(t->SaveWithBackup(error, 600), 1);
    EXPECT_EQ(t->GetExtension().GetVersionBefore600(), 451);
    std::unique_ptr<CTLX> again = folder.NewTest();
    ASSERT_EQ(again->Open(path, 1, 0, 0, error), 1) << error;
    EXPECT_EQ(again->GetHeader().GetVersion(), 600);
    EXPECT_EQ(again->GetExtension().GetRunCount(), 1);
    EXPECT_EQ(again->GetModified(), 0); // the stored length was right
    for (int n = 0; n < 3; ++n) {
        EXPECT_TRUE(std::equal(again->GetChannelSamples(n).begin(),
                               again->GetChannelSamples(n).end(), t->GetChannelSamples(n).begin()));
    }
}

TEST(TlxSave, HeaderOnlyTestsWriteOnlyTheirHeaderBlocks) {
    for (const std::uint16_t v :
         {std::uint16_t{320}, std::uint16_t{451}, std::uint16_t{550}, std::uint16_t{600}}) {
        SCOPED_TRACE(v);
        Folder folder;
        const TlxImage img = WriteTlx(SmallFixture(v));
        const std::string path = folder.Write("t.tlx", img);
        std::unique_ptr<CTLX> t = folder.NewTest();
        int error = 0;
        // With 0 as its second argument the opening loads no samples, so the save has none to
        // write. Comparing the whole file, not just its header, proves that the sample bytes
        // already on disk survive. A version-320 file also keeps its own layout here.
        ASSERT_EQ(t->Open(path, 0, 1, 0, error), 1) << error;
        t->GetTestInfo().SetNotes("new notes");
        ASSERT_EQ(t->SaveWithBackup(error, -1), 1);
        TlxFixture changed = SmallFixture(v);
        changed.info.notes = "new notes";
        EXPECT_TRUE(ReadBytes(path) == WriteTlx(changed).bytes);
    }
}

TEST(TlxSave, FailedSavesLeaveTheTestAsItWas) {
    struct Case {
        std::uint16_t version;
        int loadSamples;
    };
    const Case cases[] = {{600, 1}, {451, 1}, {550, 1}, {500, 1}, {600, 0}, {451, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        SCOPED_TRACE(c.loadSamples);
        Folder folder;
        // Version 500 carries its samples in a download, which only the Version500 fixture
        // provides.
        const TlxImage img =
            c.version == 500 ? WriteTlx(Version500(0, 3)) : WriteTlx(SmallFixture(c.version));
        const std::string path = folder.Write("t.tlx", img);
        std::unique_ptr<CTLX> t = folder.NewTest();
        int error = 0;
        ASSERT_EQ(t->Open(path, c.loadSamples, 0, 0, error), 1) << error;
        // Listed after the opening, because a first opening itself adds a .bak copy. Listing
        // earlier would blame that file on the failed save.
        const std::vector<std::string> before = FolderNames(folder.Dir().Path());
        // Only writes to the test's own path fail; writes to other names still go through. So
        // whatever the save put beside the file before the failure must have been removed again,
        // which the comparison of the names checks.
        platform::ScopedWriteFault writeFault([&](const std::string& p) { return p == path; });
        EXPECT_EQ(t->SaveWithBackup(error, -1), 0);
        writeFault.Restore();
        EXPECT_EQ(error, Code(TlxError::ErrorWriting));
        EXPECT_TRUE(ReadBytes(path) == img.bytes);
        EXPECT_EQ(FolderNames(folder.Dir().Path()), before);
    }
}

TEST(TlxSave, AFolderThatIsAFileGivesCodeEleven) {
    Folder folder;
    const std::string path = folder.Write("t.tlx", WriteTlx(SmallFixture(600)));
    std::unique_ptr<CTLX> t = folder.NewTest();
    int error = 0;
    ASSERT_EQ(t->Open(path, 1, 0, 0, error), 1);
    folder.Write("plain", std::string("x"));
    // The path now leads through a regular file as if it were a folder, so the system refuses it
    // whoever runs the tests. Removing write permission would not do, since that does not hold
    // back the root user.
    t->SetFilePath(folder.Dir().File("plain") + "/t.tlx");
    EXPECT_EQ(t->SaveWithBackup(error, -1), 0);
    EXPECT_EQ(error, Code(TlxError::ErrorWriting));
}

TEST(TlxSave, ASuccessfulSaveLeavesNoBackup) {
    Folder folder;
    const std::string path = folder.Write("t.tlx", WriteTlx(SmallFixture(451)));
    // A backup is already present under the name the save uses. It must neither make the save fail
    // nor remain afterwards.
    folder.Write(data::kSaveBackupName, std::string("stale"));
    std::unique_ptr<CTLX> t = folder.NewTest();
    int error = 0;
    ASSERT_EQ(t->Open(path, 1, 0, 0, error), 1);
    ASSERT_EQ(t->SaveWithBackup(error, -1), 1);
    EXPECT_FALSE(std::filesystem::exists(folder.Dir().File(data::kSaveBackupName)));
}

TEST(TlxSave, SavedFilesCarryTheirOwnLength) {
    // A stored length left behind in memory, and a version-500 download that does not begin at
    // its block: both files still read back after the save.
    for (const std::uint16_t v : {std::uint16_t{451}, std::uint16_t{550}, std::uint16_t{600}}) {
        SCOPED_TRACE(v);
        Folder folder;
        const std::string path = folder.Write("t.tlx", WriteTlx(SmallFixture(v)));
        std::unique_ptr<CTLX> t = folder.NewTest();
        int error = 0;
        ASSERT_EQ(t->Open(path, 1, 0, 0, error), 1);
        // Puts a wrong length into memory only. The save has to store the length of the file it
        // writes, not this number.
        t->GetHeader().SetStoredLength(12345);
        ASSERT_EQ(t->SaveWithBackup(error, -1), 1);
        // The length lies 84 bytes into the header, but the header does not always begin at byte
        // 0: in version 600 a 32-byte record header comes first. The position is therefore taken
        // from a fixture image of the same version.
        EXPECT_EQ(ReadLeU32(ReadBytes(path), HeaderOffset(WriteTlx(SmallFixture(v))) + 84),
                  ReadBytes(path).size());
        std::unique_ptr<CTLX> again = folder.NewTest();
        EXPECT_EQ(again->Open(path, 1, 0, 0, error), 1) << error;
    }
    TlxFixture f = Version500(0, 3);
    TlxImage img = WriteTlx(f);
    const std::size_t at = ReadLeU32(img.bytes, 150);
    // 70000 is not a multiple of 65536, so the download no longer begins on a block. Its position
    // at 150 and the file length at 84 have to be patched after the insertion, or the image would
    // contradict itself.
    img.bytes.insert(at, std::string(70000, '\0')); // the download 70000 bytes further on
    PatchU32(img, 150, static_cast<std::uint32_t>(at + 70000), false);
    PatchU32(img, 84, static_cast<std::uint32_t>(img.bytes.size()), false);
    Folder folder;
    const std::string path = folder.Write("t.tlx", img);
    std::unique_ptr<CTLX> t = folder.NewTest();
    int error = 0;
    ASSERT_EQ(t->Open(path, 1, 0, 0, error), 1) << error;
    ASSERT_EQ(t->SaveWithBackup(error, -1), 1);
    const std::string saved = ReadBytes(path);
    // The save works out the position anew and closes the gap: the download is back at its first
    // place. As the rest of the file must equal it, nothing may follow it either.
    EXPECT_EQ(saved.substr(at), f.download);
    std::unique_ptr<CTLX> again = folder.NewTest();
    EXPECT_EQ(again->Open(path, 1, 0, 0, error), 1) << error;
}

TEST(TlxSave, AFailedSaveNamesTheFileAndTheSystemsReason) {
    // Every layout written, in full and header only, failing at each step of the atomic write:
    // the file stays byte for byte, no temporary file is left, and the message names the file
    // and the reason.
    using platform::WriteStage;
    const struct {
        WriteStage stage;
        const char* reason;
    } stages[] = {{WriteStage::Create, "No space left on device"},
                  {WriteStage::Write, "No space left on device"},
                  {WriteStage::Flush, "Input/output error"},
                  {WriteStage::Rename, "Input/output error"}};
    for (const std::uint16_t version :
         {std::uint16_t{600}, std::uint16_t{451}, std::uint16_t{550}, std::uint16_t{500}}) {
        for (const int loadSamples : {1, 0}) {
            for (const auto& c : stages) {
                SCOPED_TRACE(testing::Message() << version << " stage " << static_cast<int>(c.stage)
                                                << (loadSamples == 0 ? " header only" : ""));
                Folder folder;
                const TlxImage img =
                    version == 500 ? WriteTlx(Version500(0, 3)) : WriteTlx(SmallFixture(version));
                const std::string path = folder.Write("t.tlx", img);
                std::unique_ptr<CTLX> t = folder.NewTest();
                int error = 0;
                ASSERT_EQ(t->Open(path, loadSamples, 0, 0, error), 1) << error;
                const std::vector<std::string> before = FolderNames(folder.Dir().Path());
                {
                    // The fault lives only inside this block, so the save further down runs
                    // without it. It strikes one stage of the write to this path, and the earlier
                    // stages really happen, which leaves a temporary file to clean up in the later
                    // cases.
                    platform::ScopedWriteStageFault fault([&](const std::string& p, WriteStage s) {
                        return p == path && s == c.stage;
                    });
                    EXPECT_EQ(t->SaveWithBackup(error, -1), 0);
                }
                EXPECT_EQ(error, Code(TlxError::ErrorWriting));
                EXPECT_EQ(t->GetWriteFailure().Describe(), path + ": " + c.reason);
                EXPECT_EQ(t->ErrorMessageText(error, "Error writing file."),
                          "Error writing file.\n" + path + ": " + c.reason);
                EXPECT_TRUE(ReadBytes(path) == img.bytes);
                EXPECT_EQ(FolderNames(folder.Dir().Path()), before);
                // Only a failed write adds the line; a save that goes through clears it.
                EXPECT_EQ(
                    t->ErrorMessageText(Code(TlxError::ModifyingLaps), "Error modifying laps."),
                    "Error modifying laps.");
                // The same object saves again without being reopened, so the failure must have
                // left its contents usable. Success also clears the recorded failure, after which
                // even the writing error code gives the bare message.
                ASSERT_EQ(t->SaveWithBackup(error, -1), 1);
                EXPECT_FALSE(t->GetWriteFailure().Failed());
                EXPECT_EQ(t->ErrorMessageText(Code(TlxError::ErrorWriting), "Error writing file."),
                          "Error writing file.");
                EXPECT_TRUE(ReadBytes(path) == img.bytes);
            }
        }
    }
    // Failures of the file system itself: a folder that is a file, and a version-550 test whose
    // file (from which it copies its trailing data) has gone.
    Folder folder;
    std::unique_ptr<CTLX> t = folder.NewTest();
    int error = 0;
    ASSERT_EQ(t->Open(folder.Write("t.tlx", WriteTlx(SmallFixture(600))), 1, 0, 0, error), 1);
    folder.Write("plain", std::string("x"));
    t->SetFilePath(folder.Dir().File("plain") + "/t.tlx");
    ASSERT_EQ(t->SaveWithBackup(error, -1), 0);
    EXPECT_EQ(t->ErrorMessageText(error, "Error writing file."),
              "Error writing file.\n" + folder.Dir().File("plain") + "/t.tlx: Not a directory");
    const std::string old = folder.Write("old.tlx", WriteTlx(SmallFixture(550)));
    std::unique_ptr<CTLX> gone = folder.NewTest();
    ASSERT_EQ(gone->Open(old, 1, 0, 0, error), 1);
    // The file is removed after the opening, so the save finds nothing to copy the trailing data
    // from. The message must give the reason for that failed read, not a general writing error.
    std::filesystem::remove(old);
    ASSERT_EQ(gone->SaveWithBackup(error, -1), 0);
    EXPECT_EQ(gone->ErrorMessageText(error, "Error writing file."),
              "Error writing file.\n" + old + ": No such file or directory");
}

TEST(TlxSave, ASaveRemovesWhatAKilledSaveLeftAndKeepsALiveWritersFile) {
    Folder folder;
    const TlxImage img = WriteTlx(SmallFixture(600));
    const std::string path = folder.Write("t.tlx", img);
    const std::string other = folder.Write("other.tlx", img);
    // Saves killed half-way, of this test and of another in its folder, and a save of a third
    // still writing in another process.
    testsupport::WriterChild killed(path);
    testsupport::WriterChild killedOther(other);
    testsupport::WriterChild alive(folder.Dir().File("third.tlx"));
    ASSERT_TRUE(killed.Started()) << killed.Output();
    ASSERT_TRUE(killedOther.Started()) << killedOther.Output();
    ASSERT_TRUE(alive.Started()) << alive.Output();
    killed.Kill();
    killedOther.Kill();
    const std::vector<std::string> left = testsupport::TemporaryFilesIn(folder.Dir().Path());
    // Each of the three writers has left one temporary file. This is checked first, because
    // without the leftovers the comparison after the save would prove nothing.
    ASSERT_EQ(left.size(), 3U);
    std::vector<std::string> aliveOnly;
    for (const std::string& name : left) {
        // A temporary file is named after its target, with a dot in front and .tmp behind.
        // Searching backwards from position 0 and finding 0 means that the name starts with this
        // text.
        if (name.rfind(".third.tlx.tmp", 0) == 0) {
            aliveOnly.push_back(name);
        }
    }
    ASSERT_EQ(aliveOnly.size(), 1U);

    std::unique_ptr<CTLX> t = folder.NewTest();
    int error = 0;
    ASSERT_EQ(t->Open(path, 1, 0, 0, error), 1) << error;
    ASSERT_EQ(t->SaveWithBackup(error, -1), 1) << error;
    // The save clears up for its whole folder: the leftover of other.tlx goes as well, although
    // only t.tlx is saved. The file of the process still running has to stay, or that process
    // would lose its write.
    EXPECT_EQ(testsupport::TemporaryFilesIn(folder.Dir().Path()), aliveOnly);
    EXPECT_TRUE(ReadBytes(path) == img.bytes);
    EXPECT_TRUE(ReadBytes(other) == img.bytes);
}

TEST(TlxSave, AFileChangedSinceItOpenedIsKeptUnderADatedNameOrOverwrittenAsTheUserSays) {
    using Answer = CTLX::ChangedFileAnswer;
    enum class Change { None, Replaced, RewrittenInPlace, Deleted, CutInPlace };
    struct Case {
        const char* what;
        Change change;
        bool asks;       // a question is put, naming the file
        Answer answer;   // what the user answers
        bool noAnswerer; // nobody to ask: the other file is kept
        bool keeps;      // the other file's bytes stay under a dated name
    };
    // A question is put only where there is another complete file to lose. A deleted file and one
    // cut to 100 bytes are simply written again, without a question or a dated copy. In the row
    // with nobody to ask, the answer is never used and the other file is kept.
    const Case cases[] = {
        {"unchanged", Change::None, false, Answer::Overwrite, false, false},
        {"replaced, kept", Change::Replaced, true, Answer::KeepOther, false, true},
        {"replaced, overwritten", Change::Replaced, true, Answer::Overwrite, false, false},
        {"replaced, nobody asked", Change::Replaced, false, Answer::Overwrite, true, true},
        {"rewritten in place", Change::RewrittenInPlace, true, Answer::KeepOther, false, true},
        {"deleted", Change::Deleted, false, Answer::KeepOther, false, false},
        {"cut in place", Change::CutInPlace, false, Answer::KeepOther, false, false},
    };
    const TlxImage img = WriteTlx(SmallFixture(600));
    const std::string other = "the logger's download copied over it";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Folder folder;
        const std::string path = folder.Write("run.tlx", img);
        std::unique_ptr<CTLX> t = folder.NewTest();
        int error = 0;
        ASSERT_EQ(t->Open(path, 1, 0, 0, error), 1) << error;
        std::vector<std::string> asked;
        if (!c.noAnswerer) {
            t->SetChangedFileQuestion([&](const std::string& p) {
                asked.push_back(p);
                return c.answer;
            });
        }
        switch (c.change) {
        case Change::None:
            break;
        case Change::Replaced: // another program's atomic save: a new file in its place
            folder.Write("incoming", other);
            // The rename puts a different file under the same name, unlike the next case, where
            // the file stays the same and only its contents change.
            std::filesystem::rename(folder.Dir().File("incoming"), path);
            break;
        case Change::RewrittenInPlace: {
            std::string bytes = ReadBytes(path);
            bytes[bytes.size() - 1] ^= 0x5A;
            WriteBytes(path, bytes); // same file, same size, a later modification
            // The access time is left alone and the modification time is set 5 s ahead. Without
            // this, a rewrite within the clock step of the opening could carry the same time, and
            // with the size unchanged nothing would tell the two apart.
            struct timespec later[2] = {{0, UTIME_OMIT}, {0, 0}};
            ::clock_gettime(CLOCK_REALTIME, &later[1]);
            later[1].tv_sec += 5;
            ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), later, 0), 0);
            break;
        }
        case Change::Deleted:
            std::filesystem::remove(path);
            break;
        case Change::CutInPlace:
            std::filesystem::resize_file(path, 100);
            break;
        }
        // Taken after the change and before the save: these are the other program's bytes, which
        // the dated copy must hold in the cases that keep it.
        const std::string before = ReadBytes(path);
        ASSERT_EQ(t->SaveWithBackup(error, -1), 1) << error;
        EXPECT_EQ(asked, c.asks ? std::vector<std::string>{path} : std::vector<std::string>{});
        EXPECT_TRUE(ReadBytes(path) == img.bytes);
        const std::vector<std::string> names = NamesBesideTheFirstCopy(folder.Dir().Path());
        if (c.keeps) {
            ASSERT_EQ(names.size(), 2U);
            const std::string& kept = names[0] == "run.tlx" ? names[1] : names[0];
            EXPECT_EQ(folder.Dir().File(kept), t->GetKeptChangedFile());
            // "run 2026-05-04 10-20-30.tlx"
            EXPECT_EQ(kept.size(), std::string("run 2026-05-04 10-20-30.tlx").size()) << kept;
            EXPECT_EQ(kept.rfind("run 20", 0), 0U) << kept;
            EXPECT_EQ(ReadBytes(folder.Dir().File(kept)), before);
        } else {
            EXPECT_EQ(names, std::vector<std::string>{"run.tlx"});
            EXPECT_EQ(t->GetKeptChangedFile(), "");
        }
        // The saved file is the one known now: the next save asks nothing.
        asked.clear();
        // The first save must also record the state of the file it has just written. Otherwise the
        // program would take its own save for a foreign change, ask again or add a second dated
        // copy.
        ASSERT_EQ(t->SaveWithBackup(error, -1), 1);
        EXPECT_TRUE(asked.empty());
        EXPECT_EQ(NamesBesideTheFirstCopy(folder.Dir().Path()).size(), names.size());
    }
}

TEST(TlxSave, ATestOpenedThroughALinkIsSavedIntoTheFileTheLinkLeadsTo) {
    Folder folder;
    const TlxImage img = WriteTlx(SmallFixture(600));
    std::filesystem::create_directory(folder.Dir().File("store"));
    const std::string real = folder.Write("store/run.tlx", img);
    const std::string link = folder.Dir().File("run.tlx");
    // The link's target is relative, so it is resolved from the folder the link lies in and not
    // from the working directory.
    std::filesystem::create_symlink("store/run.tlx", link);
    std::unique_ptr<CTLX> t = folder.NewTest();
    int error = 0;
    ASSERT_EQ(t->Open(link, 1, 0, 0, error), 1) << error;
    // Replaced behind the program's back: the other file is kept beside the real one.
    WriteBytes(folder.Dir().File("store/incoming"), "other");
    std::filesystem::rename(folder.Dir().File("store/incoming"), real);
    ASSERT_EQ(t->SaveWithBackup(error, -1), 1) << error;
    // An atomic save ends by renaming a new file over the path. Done on the link's own path, that
    // would replace the link by a plain file and leave the real one old, so the save has to follow
    // the link first.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_TRUE(ReadBytes(real) == img.bytes);
    ASSERT_FALSE(t->GetKeptChangedFile().empty());
    EXPECT_EQ(std::filesystem::path(t->GetKeptChangedFile()).parent_path(),
              std::filesystem::path(real).parent_path());
    EXPECT_EQ(ReadBytes(t->GetKeptChangedFile()), "other");
    // The listing does not go down into store, so the link's folder must show only these two
    // names: the dated copy and the saved file both belong beside the real file.
    EXPECT_EQ(NamesBesideTheFirstCopy(folder.Dir().Path()),
              (std::vector<std::string>{"run.tlx", "store"}));
}
