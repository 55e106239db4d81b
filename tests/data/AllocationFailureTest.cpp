// Running out of memory: for every allocation of a small open, save, import and download
// decode, a run in which exactly that allocation fails gives an error code of its table (never
// a crash or a leak under the sanitizers) and leaves the test, the files and the decoder as a
// refusal leaves them.

#include "TlxTestFiles.h"

#include "channels/CVehicleTypeSetting.h"
#include "data/CTLXImporter.h"
#include "data/CTLXvers500.h"
#include "data/GpsChannelArrays.h"
#include "data/GpsSourceInfo.h"
#include "data/TlxErrors.h"
#include "data/TlxFormat.h"
#include "support/AllocationFault.h"
#include "support/DownloadWriter.h"
#include "support/NktWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

using data::Code;
using data::TlxError;
using testsupport::SweepAllocationFailures;
using tlxtest::Folder;
using tlxtest::SmallFixture;

namespace {

using Decoder = CTLX::CTLXvers500;

// A code of the test's table other than success.
bool IsTableError(int code) {
    // Both bounds are exclusive: Ok is refused, and so is the count itself, which lies one past
    // the last code.
    return code > Code(TlxError::Ok) && code < data::kTlxErrorCount;
}

// Collects names only, so a changed file has to be caught by comparing its bytes. The set makes
// the result independent of the order in which the directory is walked, and a leftover temporary
// file shows up as an extra name.
std::set<std::string> FilesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// What an opened test holds, byte for byte.
std::string Contents(const CTLX& t) {
    // Everything is strung together in one fixed order, so a single string comparison covers the
    // header, the extension, both record tables, both sample blocks and the modified state.
    std::string s;
    auto add = [&s](std::span<const std::uint8_t> b) { s.append(b.begin(), b.end()); };
    add(data::BytesOf(t.GetHeader()));
    add(data::BytesOf(t.GetExtension()));
    for (const TlxChannelRecord& r : t.GetChannelRecords()) {
        add(data::BytesOf(r));
    }
    for (const TlxLapRecord& r : t.GetLapRecords()) {
        add(data::BytesOf(r));
    }
    const auto& raw = t.GetRawBlock();
    // The block's size counts elements while append wants bytes, hence the factor 2 here and 4 for
    // the floats below.
    s.append(reinterpret_cast<const char*>(raw.data()), 2 * raw.size());
    const auto& floats = t.GetFloatBlock();
    s.append(reinterpret_cast<const char*>(floats.data()), 4 * floats.size());
    // Included so that a failed operation that only touches the modified state still counts as a
    // change.
    s += std::to_string(t.GetModified());
    return s;
}

testsupport::DownloadSlot Slot(int slot, std::uint8_t category, int perCycle, int cycles) {
    testsupport::DownloadSlot s;
    s.slot = slot;
    s.category = category;
    s.rateCode = 2;
    s.name = "S" + std::to_string(slot);
    s.unit = "km/h";
    s.perCycle = perCycle;
    // The values depend on both slot and position, so samples put in the wrong place are noticed:
    // slot 7 at k = 2 gives 917 + 34 = 951. The modulo keeps each value below 32768.
    for (int k = 0; k < perCycle * cycles; ++k) {
        s.samples.push_back(static_cast<std::uint16_t>((slot * 131 + k * 17) % 0x8000));
    }
    return s;
}

// Two channels, two laps and a bad block.
std::string SmallDownload() {
    testsupport::DownloadDescription d;
    // Eight cycles at two per block make four blocks, one of which is listed as bad below.
    d.cycles = 8;
    d.cyclesPerBlock = 2;
    d.slots = {Slot(0, 4, 10, d.cycles), Slot(7, 3, 5, d.cycles)};
    testsupport::DownloadEvent lap;
    lap.kind = testsupport::DownloadEventKind::LapTime;
    // A cycle holds 10 + 5 = 15 samples over the two slots, so the lap event falls at sample 45,
    // on the border after three whole cycles.
    lap.beforeSample = 15 * 3;
    lap.lapKind = 1;
    lap.lapNumber = 1;
    lap.timeMs = 3000;
    d.events = {lap};
    d.badSumBlocks = {2};
    return testsupport::WriteDownload(d);
}

} // namespace

TEST(AllocationFailure, OpenGivesACodeAndLeavesNothingLoaded) {
    for (const std::uint16_t v :
         {std::uint16_t{600}, std::uint16_t{550}, std::uint16_t{451}, std::uint16_t{320}}) {
        SCOPED_TRACE(v);
        Folder folder;
        const testsupport::TlxImage image = testsupport::WriteTlx(SmallFixture(v));
        const std::string path = folder.Write("t.tlx", image);
        const std::string copy = folder.Dir().File("t.bak");
        int error = -1;
        // Opened before the sweep, with no failure injected, to give the contents that a complete
        // opening must reach.
        std::unique_ptr<CTLX> reference = folder.NewTest();
        ASSERT_EQ(reference->Open(path, 1, 0, 0, error), 1) << error;
        // Old versions are converted on disk by their opening: every run starts afresh.
        auto freshFile = [&] {
            // Rewriting the image undoes a conversion on disk, and the backup is removed with it.
            // Removing a file that does not exist is not an error, so this also works when no
            // backup was made.
            folder.Write("t.tlx", image);
            std::filesystem::remove(copy);
        };
        std::unique_ptr<CTLX> t;
        int result = -1;
        // The three callables are the preparation of a run, the operation under test and the
        // checks after a failed run. The last run gets through without a failure, which is why
        // result is expected to be 1 after the sweep.
        const std::uint64_t count = SweepAllocationFailures(
            [&] {
                freshFile();
                // A new object for each run, so that no run profits from memory or state an
                // earlier one left behind.
                t = folder.NewTest();
            },
            [&] { result = t->Open(path, 1, 0, 0, error); },
            [&] {
                EXPECT_EQ(result, 0);
                EXPECT_TRUE(IsTableError(error)) << error;
                EXPECT_EQ(t->GetSamplesLoadedWord(), 0);
                EXPECT_TRUE(t->GetChannelRecords().empty());
                EXPECT_TRUE(t->GetLapRecords().empty());
                // Nothing is left half built: the same object opens the file again in full.
                freshFile();
                // An ASSERT inside a lambda leaves only the lambda: the sweep itself goes on to
                // the next allocation.
                ASSERT_EQ(t->Open(path, 1, 0, 0, error), 1) << error;
                EXPECT_TRUE(Contents(*t) == Contents(*reference));
            });
        // With a count of zero the checks above would never have run, and the test would pass
        // without having tried anything.
        EXPECT_GT(count, 0U);
        ASSERT_EQ(result, 1) << error;
        EXPECT_TRUE(Contents(*t) == Contents(*reference));
    }
}

TEST(AllocationFailure, SaveGivesACodeAndChangesNeitherTheFileNorTheTest) {
    for (const std::uint16_t v : {std::uint16_t{600}, std::uint16_t{451}}) {
        SCOPED_TRACE(v);
        Folder folder;
        const testsupport::TlxImage image = testsupport::WriteTlx(SmallFixture(v));
        const std::string path = folder.Write("t.tlx", image);
        int error = -1;
        // The bytes a clean save writes, from a test of its own.
        std::string saved;
        {
            std::unique_ptr<CTLX> clean = folder.NewTest();
            ASSERT_EQ(clean->Open(path, 1, 0, 0, error), 1) << error;
            ASSERT_EQ(clean->SaveWithBackup(error, -1), 1) << error;
            saved = testsupport::ReadBytes(path);
            // Puts the original bytes back, so the test opened next starts from the same file as
            // the clean one did.
            folder.Write("t.tlx", image);
        }
        std::unique_ptr<CTLX> t = folder.NewTest();
        ASSERT_EQ(t->Open(path, 1, 0, 0, error), 1) << error;
        const std::string before = Contents(*t);
        // Listed after the opening, so files that the opening itself may create are not blamed on
        // the save.
        const std::set<std::string> files = FilesIn(folder.Dir().Path());
        int result = -1;
        // The preparation is empty on purpose: the same loaded test is saved in every run, so
        // damage done by one failed save stays and is seen by the checks that follow.
        const std::uint64_t count =
            SweepAllocationFailures([] {}, [&] { result = t->SaveWithBackup(error, -1); },
                                    [&] {
                                        EXPECT_EQ(result, 0);
                                        EXPECT_TRUE(IsTableError(error)) << error;
                                        EXPECT_TRUE(testsupport::ReadBytes(path) == image.bytes);
                                        EXPECT_EQ(FilesIn(folder.Dir().Path()), files);
                                        EXPECT_TRUE(Contents(*t) == before);
                                    });
        EXPECT_GT(count, 0U);
        ASSERT_EQ(result, 1) << error;
        // The save that finally succeeds comes after a series of failed ones, yet must write
        // exactly what a clean save writes.
        EXPECT_TRUE(testsupport::ReadBytes(path) == saved);
    }
}

TEST(AllocationFailure, ImportGivesACodeAndWritesNothing) {
    testsupport::TempDir dir;
    testsupport::NktFile f;
    f.driver = "Al";
    f.car = "Formula";
    f.track = "Monza";
    auto channel = [](const char* name, std::vector<float> samples) {
        testsupport::NktChannel c;
        c.name = name;
        c.unitCode = 4;
        c.rateField = 10;
        c.samples = std::move(samples);
        return c;
    };
    f.channels = {channel("LAP", {1, 1, 2, 2, 3}), channel("SPEED", {10, 20, 30, 40, 50}),
                  channel("G_LAT", {0.5F, -0.5F, 1, 2, 0}), channel("OIL", {80, 81, 82, 83, 84})};
    const std::string input = dir.File("telemetry_dump.nkt");
    const std::string output = dir.File("out.tlx");
    testsupport::WriteBytes(input, testsupport::WriteNkt(f));
    CVehicleTypeSetting vehicle{CVehicleTypeSetting::kCar, 1};
    CTLXImporter importer{nullptr, nullptr, nullptr, nullptr, 0};
    // Fixed, so that the outputs compared byte for byte at the end do not depend on the clock.
    importer.SetConversionTime(86400 * 365);
    int flag = -1;
    ASSERT_TRUE(importer.Convert(input, output, "Monza", flag, &vehicle));
    const std::string written = testsupport::ReadBytes(output);
    // Removed before the folder is listed, so that the expected set lacks the output and a partly
    // written one counts as a difference.
    std::filesystem::remove(output);
    const std::set<std::string> files = FilesIn(dir.Path());
    bool ok = false;
    const std::uint64_t count = SweepAllocationFailures(
        [] {}, [&] { ok = importer.Convert(input, output, "Monza", flag, &vehicle); },
        [&] {
            EXPECT_FALSE(ok);
            EXPECT_EQ(flag, 1);
            EXPECT_TRUE(IsTableError(importer.GetImportErrorCode()))
                << importer.GetImportErrorCode();
            EXPECT_EQ(FilesIn(dir.Path()), files);
        });
    EXPECT_GT(count, 0U);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(testsupport::ReadBytes(output) == written);
}

TEST(AllocationFailure, DownloadDecodeGivesTheMemoryCode) {
    const std::string download = SmallDownload();
    // The span only views the string's buffer, so download has to stay alive and unchanged for as
    // long as an input reads from it.
    const std::span<const std::uint8_t> bytes(
        reinterpret_cast<const std::uint8_t*>(download.data()), download.size());
    Decoder decoder;
    decoder.SetConversionTime(86400);
    int error = -1;
    {
        Decoder::MemoryInput input(bytes);
        ASSERT_TRUE(decoder.Convert(input, 2, error)) << error;
    }
    // A copy, not a reference: the failed runs below empty the decoder's own samples.
    const std::vector<std::uint16_t> samples = decoder.GetSamples();
    const std::size_t laps = decoder.GetLaps().size();
    ASSERT_FALSE(samples.empty());
    // One input serves all runs and is not rewound here, so the comparison after the sweep also
    // shows that a conversion starts again from the beginning of the data.
    Decoder::MemoryInput input(bytes);
    bool ok = false;
    const std::uint64_t count =
        SweepAllocationFailures([] {}, [&] { ok = decoder.Convert(input, 2, error); },
                                [&] {
                                    EXPECT_FALSE(ok);
                                    // Stricter than the other tests: one particular code is
                                    // required, not just some error of the table.
                                    EXPECT_EQ(error, Decoder::kErrorMemory);
                                    EXPECT_TRUE(decoder.GetSamples().empty());
                                });
    EXPECT_GT(count, 0U);
    ASSERT_TRUE(ok) << error;
    EXPECT_EQ(decoder.GetSamples(), samples);
    EXPECT_EQ(decoder.GetLaps().size(), laps);
}

TEST(AllocationFailure, GpsChannelsAreAddedWholeOrNotAtAll) {
    Folder folder;
    const testsupport::TlxImage image = testsupport::WriteTlx(SmallFixture(600));
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(image.bytes.data());
    std::unique_ptr<CTLX> t = folder.NewTest();
    int error = -1;
    ASSERT_EQ(
        t->OpenFromMemory({bytes, image.bytes.size()}, folder.Dir().File("t.tlx"), 1, 0, 0, error),
        1)
        << error;
    const std::string before = Contents(*t);
    GpsSourceInfo source;
    source.sampleCount = 300;
    source.rateHz = 10;
    GpsChannelArrays full;
    for (int kind = 0; kind < kGpsChannelKindCount; ++kind) {
        // Each kind gets its own constant, 1.5 for kind 3 for instance. The 300 samples at 10 Hz
        // cover 30 seconds.
        full[kind].assign(300, 0.5F * static_cast<float>(kind));
    }
    GpsChannelArrays arrays;
    bool added = false;
    // The arrays are filled again before every run, so a run in which the call has used them up or
    // changed them does not affect the next.
    const std::uint64_t count = SweepAllocationFailures(
        [&] { arrays = full; },
        [&] { added = t->AddGpsChannels(source, arrays, GpsChannelMode::All); },
        [&] {
            EXPECT_FALSE(added);
            EXPECT_TRUE(Contents(*t) == before);
        });
    EXPECT_GT(count, 0U);
    ASSERT_TRUE(added);
    EXPECT_GT(t->GetChannelCount(), 3);
}
