// The test object filled from fixture descriptions: names, dates, searches, the speed-reference
// rules, durations and the table maintenance with its guards against counts that cannot be.

#include "data/CTLX.h"

#include "channels/CUnitPreferences.h"
#include "channels/CUnitsManager.h"
#include "support/TlxFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using testsupport::FixtureChannel;
using testsupport::FixtureLap;
using testsupport::TlxFixture;
using testsupport::TlxImage;

namespace {

// Puts the blocks of a version-600 image into the test the way a reader lays them out: header
// blocks, tables from the counts, records, raw samples; float samples are the raw values.
bool Load600(CTLX& t, const TlxImage& img) {
    // Everything below is addressed from the start of the image. records holds one entry per
    // record in file order, and bodyOffset is the position of the record's contents.
    const auto* b = reinterpret_cast<const std::uint8_t*>(img.bytes.data());
    const auto& r = img.records;
    // The 1024-byte body of record 0 is split into the file header (150 bytes) and its extension
    // (874). Both must be in place before AllocateTables, which takes the channel and lap counts
    // from the header and the run count from the extension.
    std::memcpy(t.GetHeader().Data(), b + r[0].bodyOffset, 150);
    std::memcpy(t.GetExtension().Data(), b + r[0].bodyOffset + 150, 874);
    std::memcpy(t.GetTestInfo().Data(), b + r[1].bodyOffset, 1024);
    std::memcpy(t.GetLoggerInfo().Data(), b + r[2].bodyOffset, 128);
    // The first allocation works with the counts as stored. It only has to provide channel
    // records, because FixCountsAndSizes needs their rates and sample counts.
    if (!t.AllocateTables(true, true, img.bytes.size())) {
        return false;
    }
    // Records 0 to 2 are the header, test info and logger info copied above, so the first channel
    // record is number 3.
    std::size_t rec = 3;
    for (auto i = 0U; i < t.GetChannelRecords().size(); ++i, ++rec) {
        // A channel body is 1024 bytes as well: 668 for the record and the remaining 356 for the
        // extra part, which is kept in a parallel table under the same index.
        std::memcpy(t.GetChannelRecords()[i].Data(), b + r[rec].bodyOffset, 668);
        std::memcpy(t.GetChannelExtras()[i].Data(), b + r[rec].bodyOffset + 668, 356);
    }
    // The repair may change the sizes in the header, so the tables are allocated a second time to
    // match them before anything else is filled in.
    if (!t.FixCountsAndSizes(img.bytes.size()) || !t.AllocateTables(true, true, img.bytes.size())) {
        return false;
    }
    // Copying the channels again brings back the stored values, including wrong ones such as a
    // derived sample count of 5. That is why FixCountsAndSizes has to run once more after this
    // loop.
    rec = 3;
    for (auto i = 0U; i < t.GetChannelRecords().size(); ++i, ++rec) {
        std::memcpy(t.GetChannelRecords()[i].Data(), b + r[rec].bodyOffset, 668);
        std::memcpy(t.GetChannelExtras()[i].Data(), b + r[rec].bodyOffset + 668, 356);
    }
    if (!t.FixCountsAndSizes(img.bytes.size())) {
        return false;
    }
    // rec is not reset here: it goes on from the last channel record to the laps and then to the
    // runs, so these loops must keep the order of the file.
    for (auto i = 0U; i < t.GetLapRecords().size(); ++i, ++rec) {
        std::memcpy(t.GetLapRecords()[i].Data(), b + r[rec].bodyOffset, 134);
        std::memcpy(t.GetLapExtras()[i].Data(), b + r[rec].bodyOffset + 134, 122);
    }
    for (auto i = 0U; i < t.GetRunRecords().size(); ++i, ++rec) {
        std::memcpy(t.GetRunRecords()[i].Data(), b + r[rec].bodyOffset, 4096);
    }
    RawBlock& raw = t.GetRawBlock();
    // The block counts 16-bit samples, hence twice its size in bytes. The size comes from the
    // repaired header, not from the size that was stored.
    std::memcpy(raw.data(), b + img.sampleOffset, 2 * raw.size());
    // The per-channel views used in the next loop depend on this call, so it has to come after the
    // last change to tables and sample counts.
    t.RepointSampleBuffers(true, true);
    for (int n = 0; n < t.GetChannelCount(); ++n) {
        const std::span<float> f = t.GetChannelSamples(n);
        const std::span<std::uint16_t> s = t.GetChannelRawSamples(n);
        // The shorter view sets the end, so a channel whose two views differ in length is filled
        // only as far as both reach.
        for (std::size_t k = 0; k < s.size() && k < f.size(); ++k) {
            // No scaling is applied: a raw 100 becomes 100.0F, which lets the tests predict float
            // values directly.
            f[k] = s[k];
        }
    }
    // These last two steps set the state that a fresh CTLX lacks: ConstructedEmpty expects no
    // firmware texts and a loaded word of 0.
    t.BuildFirmwareTexts();
    t.SetSamplesLoadedWord(1);
    return true;
}

// rate is a code, not a frequency. In these tests code 0 stands for 1 Hz, 2 for 10 Hz, 4 for 50
// Hz, 5 for 100 Hz and 8 for 1000 Hz, while 10 has no fixed rate.
FixtureChannel Channel(const std::string& name, std::int16_t code, std::uint16_t category,
                       std::uint16_t rate, std::size_t samples) {
    FixtureChannel ch;
    ch.name = name;
    ch.sensorCode = code;
    ch.category = category;
    ch.rateCode = rate;
    // Each raw sample is 100. Derived channels are built with samples = 0, because they have no
    // raw data of their own.
    ch.raw.assign(samples, 100);
    return ch;
}

// The common starting point of the tests: one RPM channel and two speed channels, of which only
// the last is a GPS speed. Category 3 is what makes a channel count as a speed channel.
TlxFixture Basic() {
    TlxFixture f;
    f.header.version = 600;
    f.header.fileName = "basic.tlx";
    f.header.dateText = "5-3-07 14:2:9";
    f.info.testName = "Basic";
    f.channels.push_back(Channel("RPM", 0, 4, 5, 6500));      // 100 Hz, 65 s
    f.channels.push_back(Channel("Speed", 1, 3, 4, 3000));    // 50 Hz, 60 s
    f.channels.push_back(Channel("GPS Speed", 1, 3, 2, 600)); // 10 Hz
    // Function 95 at position 0 is what IsGpsSpeedExtra looks for. Channel 1 has the same sensor
    // code and category, so this field is what tells the two speeds apart.
    f.channels[2].function = 95;
    f.laps.resize(2);
    // The laps add up to 65000 ms, the same as the 6500 RPM samples at 10 ms each.
    f.laps[0].duration = 30000;
    f.laps[1].duration = 35000;
    f.runs.resize(1);
    // This runs last because it works on the finished lists. Tests that change the channels
    // afterwards call it again, unless they want the stored values to disagree.
    testsupport::FillDerivedFields(f);
    return f;
}

// A test object in slot 3 with none of its four collaborators, which is enough wherever no unit
// texts are compared.
struct Fixture {
    CTLX test{nullptr, nullptr, nullptr, nullptr, 3};
};

} // namespace

TEST(CTLX, ConstructedEmpty) {
    CTLX t(nullptr, nullptr, nullptr, nullptr, 7);
    EXPECT_EQ(t.GetSlotNumber(), 7);
    EXPECT_EQ(t.GetChannelCount(), 0);
    EXPECT_FALSE(t.HasChannels());
    EXPECT_EQ(t.GetChannelList(), nullptr);
    EXPECT_EQ(t.GetLapList(), nullptr);
    EXPECT_EQ(t.GetRunList(), nullptr);
    EXPECT_EQ(t.GetSegmentList(), nullptr);
    EXPECT_EQ(t.GetProfile(), nullptr);
    EXPECT_TRUE(t.GetApplyFilters());
    EXPECT_FALSE(t.HasMapSplits());
    EXPECT_FALSE(t.HasFirmwareTexts());
    EXPECT_EQ(t.GetSamplesLoadedWord(), 0);
    // laps starts at 0 so that the -1 below proves the output is written even when the call
    // returns false.
    int laps = 0;
    EXPECT_FALSE(t.GetLapCountIfLoaded(laps));
    EXPECT_EQ(laps, -1);
    // Asking for a channel that does not exist yields an empty span, so callers can loop over the
    // result without checking the index first.
    EXPECT_TRUE(t.GetChannelSamples(0).empty());
    EXPECT_EQ(t.GetExtensionValue(), 0U);
    EXPECT_EQ(t.GetReferenceTrackLength(), 0.0F);
}

TEST(CTLX, NamesAndPaths) {
    CTLX t(nullptr, nullptr, nullptr, nullptr, 0);
    t.SetFilePath("/data/Karts/Session 3.tlx");
    // The folder path keeps its trailing separator, so folder path plus file name gives the full
    // path, while GetFolderName returns the bare last folder.
    EXPECT_EQ(t.GetFolderPath(), "/data/Karts/");
    EXPECT_EQ(t.GetFileName(), "Session 3.tlx");
    EXPECT_EQ(t.GetFullPath(), "/data/Karts/Session 3.tlx");
    EXPECT_EQ(t.GetFolderName(), "Karts");
    // Paths with backslashes are split in the same way, and the folder path keeps the separator it
    // came with.
    t.SetFilePath("C:\\Tests\\old.tlx");
    EXPECT_EQ(t.GetFolderPath(), "C:\\Tests\\");
    EXPECT_EQ(t.GetFolderName(), "Tests");
    // The cases below expect the folder Karts, so the path is set back after the backslash check.
    t.SetFilePath("/data/Karts/x.tlx");

    struct Case {
        std::string stored; // UTF-8 through the field
        std::string max39;
    };
    // Forty characters fill the name field completely and leave no room for a terminator.
    const std::string forty(40, 'N');
    const Case cases[] = {
        {forty, std::string(39, 'N')},
        {std::string(39, 'N'), std::string(39, 'N')},
        {"Sprint", "Sprint"},
        // 40 characters whose last is a Windows-1252 byte: cut by characters, not bytes.
        {std::string(39, 'a') + "\xC3\xA9", std::string(39, 'a')},
        {std::string(38, 'a') + "\xC3\xA9"
                                "b",
         std::string(38, 'a') + "\xC3\xA9"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // The name goes in as UTF-8 but takes one byte per character in the field. 39 letters plus
        // an accented one are 41 bytes of UTF-8 and still fit into 40.
        t.GetTestInfo().SetTestName(c.stored);
        EXPECT_EQ(t.GetTestName(), c.stored);
        // The limit counts characters: 38 letters, an accented one and a b lose only the b, and
        // the two UTF-8 bytes of the accented letter stay together.
        EXPECT_EQ(t.GetTestNameMax39(), c.max39);
        // The folder name has no separator, so one is added between the two parts; the folder path
        // in the next check already ends with one.
        EXPECT_EQ(t.GetFolderNameAndTestName(), "Karts/" + c.stored);
        EXPECT_EQ(t.GetFolderPathAndTestName(), "/data/Karts/" + c.stored);
    }
    // A stored 40-byte name without terminator is read within its field.
    std::memset(t.GetTestInfo().Data() + 120, 'Z', 40);
    // These 40 bytes follow the name field directly. If the read looked for a terminator beyond
    // the field, q characters would appear after the Z's.
    std::memset(t.GetTestInfo().Data() + 160, 'q', 40);
    EXPECT_EQ(t.GetTestName(), std::string(40, 'Z'));
}

TEST(CTLX, ParsesTheTestDate) {
    struct Case {
        // The text is day-month-year followed by the time, whereas the expected value lists the
        // year first.
        const char* text;
        CTLX::STestDateTime expected;
    };
    // Two-digit years below 90 belong to 2000 and from 90 on to 1900, so 89 gives 2089 and 90
    // gives 1990. Values above a limit are cut to it (day 40 to 31, hour 25 to 24, minute 61 to
    // 60) and negative ones become 0. Reading stops at the first separator that does not fit:
    // 5/3/07 yields only the day, and the missing year counts as 2000.
    const Case cases[] = {
        {"5-3-07 14:2:9", {2007, 3, 5, 14, 2, 9}},
        {"05-03-07 14:02:09", {2007, 3, 5, 14, 2, 9}},
        {"31-12-95 23:59:59", {1995, 12, 31, 23, 59, 59}},
        {"1-1-89 0:0:0", {2089, 1, 1, 0, 0, 0}},
        {"1-1-90 0:0:0", {1990, 1, 1, 0, 0, 0}},
        {"5-3-2009 10:00:00", {2100, 3, 5, 10, 0, 0}}, // four digits + 1900, then the limit
        {"40-13-07 25:61:75", {2007, 12, 31, 24, 60, 60}},
        {"-4--2-07 -1:5:5", {2007, 0, 0, 0, 5, 5}},
        {"5-3", {2000, 3, 5, 0, 0, 0}}, // what is not read stays 0
        {"5/3/07", {2000, 0, 5, 0, 0, 0}},
        {"", {2000, 0, 0, 0, 0, 0}},
        {"5-3-07   14:2:9", {2007, 3, 5, 14, 2, 9}},
        {"5-3-07 99999999999:2:9", {2007, 3, 5, 24, 2, 9}},
    };
    CTLX t(nullptr, nullptr, nullptr, nullptr, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The same object serves all cases, so a date left over from the previous text would show
        // up as a failure.
        t.GetHeader().SetDateText(c.text);
        EXPECT_EQ(t.GetTestTime(), c.expected);
    }
}

TEST(CTLX, AnswersTheAccessorsOfALoadedFixture) {
    TlxFixture f = Basic();
    // The three bytes are written as two hexadecimal digits each, joined by dots, which gives
    // 22.10.05 further down.
    f.header.loggerIdFirst = 0x22;
    f.header.loggerIdSecond = 0x10;
    f.header.loggerIdThird = 0x05;
    // The firmware text takes the hexadecimal digits of this word: 3, then 01, then 20, giving
    // 3.01.20. The last digit is not shown.
    f.header.firmwareWord = 0x00301200;
    f.extension.gpsValue = 77;
    f.channels[1].unitChanged = 1;
    f.channels[0].unit = "\t02071";
    Fixture fx;
    CTLX& t = fx.test;
    ASSERT_TRUE(Load600(t, WriteTlx(f)));
    EXPECT_EQ(t.GetChannelCount(), 3);
    EXPECT_TRUE(t.HasChannels());
    EXPECT_EQ(t.GetFirmwareText(), "3.01.20");
    EXPECT_EQ(t.GetLoggerIdText(), "22.10.05");
    EXPECT_TRUE(t.HasFirmwareTexts());
    EXPECT_FALSE(t.IsLoggerCode41());
    EXPECT_EQ(t.GetExtensionValue(), 77U);
    int laps = 0;
    EXPECT_TRUE(t.GetLapCountIfLoaded(laps));
    EXPECT_EQ(laps, 2);
    EXPECT_EQ(t.GetTestTime(), (CTLX::STestDateTime{2007, 3, 5, 14, 2, 9}));
    // Samples: each channel's run of the float block; nothing for a channel that is not there.
    EXPECT_EQ(t.GetChannelSamples(0).size(), 6500U);
    EXPECT_EQ(t.GetChannelSamples(2).size(), 600U);
    // The channels lie one behind the other in a single float block, so channel 2 starts after the
    // 6500 samples of channel 0 and the 3000 of channel 1.
    EXPECT_EQ(t.GetChannelSamples(2).data() - t.GetChannelSamples(0).data(), 6500 + 3000);
    EXPECT_EQ(t.GetChannelSamples(1)[0], 100.0F);
    // One index below the range, the first one past the three channels and one far outside: each
    // query answers empty or false instead of reaching into the tables.
    for (const int bad : {-1, 3, 1000}) {
        EXPECT_TRUE(t.GetChannelSamples(bad).empty());
        EXPECT_FALSE(t.IsUnitChanged(bad));
        EXPECT_FALSE(t.IsRampFilteredChannel(bad));
        EXPECT_FALSE(t.IsSpeedChannelMoving(bad));
        EXPECT_FALSE(t.IsPaceUnitChannel(bad, 97));
    }
    EXPECT_TRUE(t.IsUnitChanged(1));
    EXPECT_FALSE(t.IsUnitChanged(0));
    // Filling the blocks leaves the test unmodified; only the SetUnitChanged call that follows
    // raises the mark.
    EXPECT_EQ(t.GetModified(), 0);
    t.SetUnitChanged(0);
    EXPECT_TRUE(t.IsUnitChanged(0));
    EXPECT_EQ(t.GetModified(), 1);
    EXPECT_TRUE(t.IsRampFilteredChannel(1));
    EXPECT_FALSE(t.IsRampFilteredChannel(0));
    // The answer depends on the channel and on the second argument together: channel 0 matches 97
    // but not 96, and channel 1 does not match 97.
    EXPECT_TRUE(t.IsPaceUnitChannel(0, 97));
    EXPECT_FALSE(t.IsPaceUnitChannel(0, 96));
    EXPECT_FALSE(t.IsPaceUnitChannel(1, 97));
    // Logger identification number only from file version 452 on.
    t.GetHeader().SetLoggerIdNumber(123456);
    EXPECT_EQ(t.GetLoggerIdNumber(), 123456U);
    // The version decides only whether the number is reported. The stored value survives, as going
    // back to 452 shows.
    t.GetHeader().SetVersion(451);
    EXPECT_EQ(t.GetLoggerIdNumber(), 0U);
    t.GetHeader().SetVersion(452);
    EXPECT_EQ(t.GetLoggerIdNumber(), 123456U);
}

TEST(CTLX, SearchesChannels) {
    TlxFixture f = Basic();
    f.channels.clear();
    // The position in this list is the channel index that the cases below expect: 42 is channel 0,
    // 3007 is channel 2, 3003 is channel 7.
    const std::int16_t codes[] = {42, 10, 3007, 405, 198, 43, 44, 3003, 45, 75};
    for (std::size_t i = 0; i < std::size(codes); ++i) {
        // Only channels 3 and 7 get category 3, so they are the only ones the speed search may
        // find, whatever the other sensor codes are.
        f.channels.push_back(Channel("ch" + std::to_string(i), codes[i],
                                     static_cast<std::uint16_t>(i == 3 || i == 7 ? 3 : 1), 5, 10));
    }
    f.channels[1].name = "Speed";
    testsupport::FillDerivedFields(f);
    Fixture fx;
    CTLX& t = fx.test;
    ASSERT_TRUE(Load600(t, WriteTlx(f)));
    struct Case {
        const char* what;
        // The searches share one signature, so a pointer to the member function lets a single
        // table drive them all.
        std::int16_t (CTLX::*find)(int) const;
        // The search begins after this index, and -1 therefore includes channel 0. From 0, the
        // search for 42 or 3007 skips channel 0 itself and finds channel 2.
        int start;
        int expected;
    };
    const Case cases[] = {
        {"42/3007", &CTLX::FindNextChannelType42or3007, -1, 0},
        {"42/3007", &CTLX::FindNextChannelType42or3007, 0, 2},
        {"42/3007", &CTLX::FindNextChannelType42or3007, 2, -1},
        {"10/405/3003", &CTLX::FindNextChannelType10or405or3003, -1, 1},
        {"10/405/3003", &CTLX::FindNextChannelType10or405or3003, 1, 3},
        {"10/405/3003", &CTLX::FindNextChannelType10or405or3003, 3, 7},
        {"10/405/3003", &CTLX::FindNextChannelType10or405or3003, 7, -1},
        {"198", &CTLX::FindNextChannelType198, -1, 4},
        {"198", &CTLX::FindNextChannelType198, 4, -1},
        {"43", &CTLX::FindNextChannelType43, 0, 5},
        {"44", &CTLX::FindNextChannelType44, 0, 6},
        {"44", &CTLX::FindNextChannelType44, 6, -1},
        {"speed", &CTLX::FindNextSpeedCapableChannel, -1, 3},
        {"speed", &CTLX::FindNextSpeedCapableChannel, 3, 7},
        {"speed", &CTLX::FindNextSpeedCapableChannel, 7, -1},
        // From the last channel, or past it, at once -1.
        {"speed", &CTLX::FindNextSpeedCapableChannel, 9, -1},
        {"42/3007", &CTLX::FindNextChannelType42or3007, 50, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " from " + std::to_string(c.start));
        const std::int16_t got = (t.*c.find)(c.start);
        EXPECT_EQ(got, c.expected);
        if (c.expected == -1) {
            // Callers that keep the result in an unsigned 16-bit field see "not found" as 0xFFFF.
            EXPECT_EQ(static_cast<std::uint16_t>(got), 0xFFFF);
        }
    }
    EXPECT_EQ(t.FindChannelByName("Speed"), 1);
    // Names are compared with their case and in full: neither speed nor the beginning ch matches a
    // channel.
    EXPECT_EQ(t.FindChannelByName("speed"), -1);
    EXPECT_EQ(t.FindChannelByName("ch9"), 9);
    EXPECT_EQ(t.FindChannelByName("ch"), -1);
    // Channel 8 is the one with sensor code 45.
    EXPECT_EQ(t.FindColdJunctionChannel(), 8);
    EXPECT_EQ(t.GetSpeedReferenceOrFirstSpeedCapable(), 3); // the stored -1 is not valid
    // The third argument limits the search to the first records. With 3, channels 0 to 2 are
    // looked at, so ch2 is in use and ch3 is not. Function -5 matches none of them, which leaves
    // the name to decide.
    EXPECT_TRUE(
        CTLX::IsNameOrFunctionUsed("ch2", -5, 3, t.GetChannelRecords(), t.GetChannelExtras()));
    EXPECT_FALSE(
        CTLX::IsNameOrFunctionUsed("ch3", -5, 3, t.GetChannelRecords(), t.GetChannelExtras()));
    // Now the function decides: channel 2 carries 33, so a count of 3 reaches it and a count of 2
    // does not.
    t.GetChannelExtras()[2].SetSensorFunction(33);
    EXPECT_TRUE(
        CTLX::IsNameOrFunctionUsed("none", 33, 3, t.GetChannelRecords(), t.GetChannelExtras()));
    EXPECT_FALSE(
        CTLX::IsNameOrFunctionUsed("none", 33, 2, t.GetChannelRecords(), t.GetChannelExtras()));
    // A count larger than the tables is harmless: with empty tables there is nothing to look at
    // and the answer is false.
    EXPECT_FALSE(CTLX::IsNameOrFunctionUsed("ch0", 0, 500, {}, {}));
    // Acceleration codes 10, 78, 79: ch1 (10) is the only one until another appears.
    EXPECT_FALSE(t.HasTwoAccelerationChannels());
    // Channel 6 had code 44 before. With 79 there are two acceleration channels, and the swap
    // exchanges their codes and leaves the channels in place.
    t.GetChannelRecords()[6].SetSensorCode(79);
    EXPECT_TRUE(t.HasTwoAccelerationChannels());
    t.SwapAccelerationChannelTypes();
    EXPECT_EQ(t.GetChannelRecords()[1].GetSensorCode(), 79);
    EXPECT_EQ(t.GetChannelRecords()[6].GetSensorCode(), 10);
}

TEST(CTLX, PicksTheSpeedReferenceByTheLoggerRules) {
    struct Case {
        const char* what;
        std::uint8_t idFirst;
        // The speed reference as stored in the file header; -1 means none. It matters only when
        // keep is set and the channel qualifies.
        std::int16_t stored;
        bool keep;
        int expected;
    };
    // Channels: 0 RPM, 1 Speed (category 3), 2 GPS Speed (category 3, function 95 position 0).
    const Case cases[] = {
        {"41 logger takes the logger's GPS speed", 0x41, -1, false, 2},
        {"other loggers take the first speed channel", 0x22, -1, false, 1},
        {"41 logger keeps a GPS speed reference", 0x41, 2, true, 2},
        {"41 logger replaces a plain speed reference", 0x41, 1, true, 2},
        {"other loggers keep a speed reference", 0x22, 2, true, 2},
        {"not kept without keep", 0x22, 2, false, 1},
        {"a non-speed reference is not kept", 0x22, 0, true, 1},
        {"a reference outside the channels is not kept", 0x41, 9, true, 2},
    };
    // With keep, a 41 logger holds on to its reference only if that is a GPS speed, so a stored 1
    // becomes 2. Other loggers keep any speed channel, so a stored 2 stays although 1 comes first.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TlxFixture f = Basic();
        f.header.loggerIdFirst = c.idFirst;
        f.header.speedReference = c.stored;
        f.channels[2].position = 0;
        Fixture fx;
        ASSERT_TRUE(Load600(fx.test, WriteTlx(f)));
        // The first identification byte alone makes a logger a 41 logger in these cases.
        EXPECT_EQ(fx.test.IsLoggerCode41(), c.idFirst == 0x41);
        EXPECT_TRUE(fx.test.PickSpeedReference(c.keep));
        EXPECT_EQ(fx.test.GetSpeedReferenceChannel(), c.expected);
    }
    // A 41 logger without a GPS speed takes the last speed channel; no speed channel: none.
    TlxFixture f = Basic();
    f.header.loggerIdFirst = 0x41;
    // With function 19 channel 2 is no longer a GPS speed, but its category still makes it a speed
    // channel. The extra channel behind it shows that the last speed channel is meant, not the
    // last channel.
    f.channels[2].function = 19;
    f.channels.push_back(Channel("Other", 30, 1, 5, 10));
    Fixture fx;
    ASSERT_TRUE(Load600(fx.test, WriteTlx(f)));
    EXPECT_TRUE(fx.test.PickSpeedReference(false));
    EXPECT_EQ(fx.test.GetSpeedReferenceChannel(), 2);
    // Without category 3 no speed channel is left. The call then returns false and clears the
    // reference to -1 instead of leaving the old one standing.
    for (auto& r : fx.test.GetChannelRecords()) {
        r.SetCategory(1);
    }
    EXPECT_FALSE(fx.test.PickSpeedReference(false));
    EXPECT_EQ(fx.test.GetSpeedReferenceChannel(), -1);
}

TEST(CTLX, SetsTheSpeedReferenceAndRestoresItWhenTheDistanceTableFails) {
    Fixture fx;
    CTLX& t = fx.test;
    ASSERT_TRUE(Load600(t, WriteTlx(Basic())));
    std::vector<int> builtWith;
    CTLX::SHooks hooks;
    // The hook is called with the new reference already set, so recording the reference shows both
    // which channel was tried and in what order.
    hooks.buildDistanceTable = [&](CTLX& x) {
        builtWith.push_back(x.GetSpeedReferenceChannel());
        return x.GetSpeedReferenceChannel() != 2; // channel 2 cannot give distances
    };
    t.SetHooks(hooks);
    ASSERT_TRUE(t.PickSpeedReference(false));
    EXPECT_EQ(t.GetSpeedReferenceChannel(), 1);
    EXPECT_TRUE(t.SetSpeedReferenceChannel(1)); // already: nothing rebuilt
    // Neither PickSpeedReference nor setting the channel that is already the reference builds the
    // distance table.
    EXPECT_TRUE(builtWith.empty());
    EXPECT_FALSE(t.SetSpeedReferenceChannel(0)); // not a speed channel
    EXPECT_FALSE(t.SetSpeedReferenceChannel(3)); // not a channel
    EXPECT_FALSE(t.SetSpeedReferenceChannel(-5));
    // The refused calls return before anything is changed, so the test does not count as modified.
    EXPECT_EQ(t.GetModified(), 0);
    // Fails: the previous reference comes back and its table is rebuilt, whose result counts.
    EXPECT_TRUE(t.SetSpeedReferenceChannel(2));
    // The call returned true although channel 2 was not taken, because the rebuild for channel 1
    // succeeded. A caller who needs to know which channel is in use must read the reference
    // afterwards.
    EXPECT_EQ(t.GetSpeedReferenceChannel(), 1);
    EXPECT_EQ(builtWith, (std::vector<int>{2, 1}));
    EXPECT_EQ(t.GetModified(), 0);
    hooks.buildDistanceTable = [](CTLX&) { return true; };
    t.SetHooks(hooks);
    EXPECT_TRUE(t.SetSpeedReferenceChannel(2));
    EXPECT_EQ(t.GetSpeedReferenceChannel(), 2);
    // Only a change of reference that lasts marks the test as modified; the attempt that was
    // rolled back did not.
    EXPECT_EQ(t.GetModified(), 1);
}

TEST(CTLX, SpeedChannelMovesOnlyOverAHundredMetres) {
    Fixture fx;
    CTLX& t = fx.test;
    ASSERT_TRUE(Load600(t, WriteTlx(Basic())));
    // The factor turns stored speed values into metres per second: 3.6 km/h times 1 / 3.6 is 1
    // m/s.
    t.SetSpeedFactor(1.0F / 3.6F); // km/h
    // Channel 1 at 50 Hz: 3000 samples of v km/h; the reference (channel 1, 50 Hz) divides.
    std::span<float> s = t.GetChannelSamples(1);
    EXPECT_FALSE(t.IsSpeedChannelMoving(1)); // no speed reference yet (stored -1)
    ASSERT_TRUE(t.SetSpeedReferenceChannel(1));
    // This writes through the span into the float samples of the test itself, so each fill changes
    // what the next query measures.
    auto fill = [&](float v) {
        for (float& x : s) {
            x = v;
        }
    };
    fill(2.0F); // 2 km/h for 60 s: 33.3 m
    EXPECT_FALSE(t.IsSpeedChannelMoving(1));
    // Over 60 s the limit of 100 m corresponds to 6.0 km/h, so 6.1 lies just above it.
    fill(6.1F); // 101.7 m
    EXPECT_TRUE(t.IsSpeedChannelMoving(1));
    // If the sign were ignored, 50 km/h over 60 s would be 833 m and the channel would count as
    // moving.
    fill(-50.0F); // negative samples count as 0.001 / f
    EXPECT_FALSE(t.IsSpeedChannelMoving(1));
    EXPECT_FALSE(t.IsSpeedChannelMoving(0)); // not a speed channel
    // Without a speed factor nothing can be measured.
    fill(100.0F);
    // With the factor of before, 100 km/h for 60 s would be 1667 m, so the false result comes from
    // the missing factor alone.
    t.SetSpeedFactor(0.0F);
    EXPECT_FALSE(t.IsSpeedChannelMoving(1));
}

TEST(CTLX, FunctionAndPositionTables) {
    struct Case {
        // Selects the table: true asks for the GPS kinds 0 to 7, false for the calculated kinds 1
        // to 5. The same kind number means different things in the two.
        bool gps;
        int kind;
        bool ok;
        std::int32_t function;
        std::int32_t position;
    };
    const Case cases[] = {
        {false, 0, false, 0, 0}, {false, 1, true, 19, 0}, {false, 2, true, 70, 0},
        {false, 3, true, 71, 0}, {false, 4, true, 2, 11}, {false, 5, true, 19, 0},
        {false, 6, false, 0, 0}, {true, -1, false, 0, 0}, {true, 0, true, 19, 0},
        {true, 1, true, 0, 0},   {true, 2, true, 1, 11},  {true, 3, true, 2, 11},
        {true, 4, true, 72, 0},  {true, 5, true, 73, 0},  {true, 6, true, 47, 11},
        {true, 7, true, 74, 0},  {true, 8, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.gps) + "/" + std::to_string(c.kind));
        // The start value -9 occurs in no row, so it shows that both outputs are written in every
        // case, with 0 and 0 for an unknown kind.
        std::int32_t fn = -9;
        std::int32_t pos = -9;
        const bool ok = c.gps ? CTLX::GetGpsChannelFunctionPosition(c.kind, fn, pos)
                              : CTLX::GetCalcChannelFunctionPosition(c.kind, fn, pos);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(fn, c.function);
        EXPECT_EQ(pos, c.position);
    }
    TlxChannelExtra e;
    // The position of a fresh extra counts as 0, so setting the function is enough here. Position
    // 1 then rules the same function out.
    e.SetSensorFunction(95);
    EXPECT_TRUE(CTLX::IsGpsSpeedExtra(e));
    e.SetSensorPosition(1);
    EXPECT_FALSE(CTLX::IsGpsSpeedExtra(e));
}

TEST(CTLX, Durations) {
    Fixture fx;
    CTLX& t = fx.test;
    TlxFixture f = Basic();
    // Such a channel makes the two calculations differ: its 32000 ms per sample dominate the
    // longest duration, yet it is left out when samples are counted for a rate.
    f.channels[1].rateCode = 10; // no fixed rate: 32000 ms, 0 Hz
    ASSERT_TRUE(Load600(t, WriteTlx(f)));
    // 6500 x 10 ms against 3000 x 32000 ms against 600 x 100 ms.
    EXPECT_EQ(t.GetLongestChannelDuration(), 96'000'000U);
    // 10 Hz spans 6500 samples at 100 Hz in 650; the 0-Hz channel does not count.
    EXPECT_EQ(t.GetSampleCountForRate(10), 650U);
    // The longest channel with a rate lasts 6500 / 100 = 65 s, and 65 s at 1000 Hz are 65000
    // samples.
    EXPECT_EQ(t.GetSampleCountForRate(1000), 65000U);
    EXPECT_EQ(t.GetSampleCountForRate(3), 195U); // 3 x 6500 / 100 = 195; 3 x 600 / 10 = 180
    EXPECT_EQ(t.GetSampleCountForRate(0), 0U);
    // Five more samples make 65.05 s, chosen to fall on a half: the sample count at 10 Hz is
    // rounded up to 651, while the tenths of a second below are cut to 650.
    t.GetChannelRecords()[0].SetSampleCount(6505);
    EXPECT_EQ(t.GetSampleCountForRate(10), 651U); // 650.5 to the nearest
    CTLX::SDurationInfo info;
    t.GetDurationInfo(info);
    EXPECT_EQ(info.kind, 10);
    EXPECT_EQ(info.longestTenths, 650U); // 6505 x 10 / 100 truncated
    EXPECT_EQ(info.extensionValue, 0);

    CTLX empty(nullptr, nullptr, nullptr, nullptr, 0);
    // Without channels both calculations give 0, and there is no rate to divide by.
    EXPECT_EQ(empty.GetLongestChannelDuration(), 0U);
    EXPECT_EQ(empty.GetSampleCountForRate(10), 0U);
}

TEST(CTLX, StoredLengthForEveryVersion) {
    struct Case {
        std::uint16_t version;
        std::uint64_t expected;
    };
    // 2 channels, 3 laps, 1 run, no 'CC', 1000 raw bytes, 500 bytes of logger data.
    const Case cases[] = {
        {600, 2272 + 2112 + 864 + 4128 + 1000}, {550, 3 * 65536 + 500},         {500, 65536 + 500},
        {451, 510 + 1336 + 402 + 1000},         {400, 510 + 1336 + 402 + 1000},
    };
    // From 600 on each record counts with 32 bytes more than its body: 1056 per channel, 288 per
    // lap, 4128 per run. Versions 550 and 500 use fixed areas plus the logger data, not the raw
    // size. Versions 451 and 400 add 510 bytes, 668 per channel, 134 per lap and the raw data.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        CTLX t(nullptr, nullptr, nullptr, nullptr, 0);
        // Only counts and sizes are set and no table is allocated, so the length must come from
        // the header fields alone.
        t.GetHeader().SetVersion(c.version);
        t.GetHeader().SetChannelCount(2);
        t.GetHeader().SetLapCount(3);
        t.GetHeader().SetRawDataSize(1000);
        t.GetExtension().SetRunCount(1);
        t.SetLoggerDataSize(500);
        EXPECT_EQ(t.ComputeStoredLength(), c.expected);
    }
}

TEST(CTLX, AllocatesOnlyWhatTheFileCanHold) {
    struct Case {
        const char* what;
        std::int16_t channels, acquired, derived, laps;
        std::uint16_t runs;
        std::uint32_t raw, floats;
        // The file size is the yardstick for the stored counts. 10376 is exactly 9376 + 1000, and
        // 9375 is one byte too few for the records. The cases with impossible counts use 1 MiB, so
        // that room for a few records is not what decides them.
        std::uint64_t fileSize;
        bool ok;
    };
    // 600: 2272 + 1056 x 2 + 288 x 3 + 4128 = 9376 bytes of records before the samples.
    const Case cases[] = {
        {"fits", 2, 2, 0, 3, 1, 1000, 2000, 10376, true},
        {"records beyond the file", 2, 2, 0, 3, 1, 1000, 2000, 9375, false},
        {"raw block beyond the file", 2, 2, 0, 3, 1, 20000, 2000, 10376, false},
        {"floats far beyond the file", 2, 2, 0, 3, 1, 1000, 4000000, 10376, false},
        {"floats a few times the file", 2, 2, 0, 3, 1, 1000, 300000, 10376, true},
        {"negative channel count", -2, 0, 0, 3, 1, 0, 0, 1 << 20, false},
        {"negative lap count", 2, 2, 0, -1, 1, 0, 0, 1 << 20, false},
        {"negative acquired count", 2, -1, 0, 3, 1, 0, 0, 1 << 20, false},
        {"acquired above channels", 2, 3, 0, 3, 1, 0, 0, 1 << 20, false},
        {"derived above channels", 2, 2, 3, 3, 1, 0, 0, 1 << 20, false},
        {"huge counts", 32767, 32767, 0, 32767, 65535, 0, 0, 1 << 20, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTLX t(nullptr, nullptr, nullptr, nullptr, 0);
        TlxFileHeader& h = t.GetHeader();
        h.SetVersion(600);
        h.SetChannelCount(c.channels);
        h.SetAcquiredCount(c.acquired);
        h.SetDerivedCount(c.derived);
        h.SetLapCount(c.laps);
        h.SetRawDataSize(c.raw);
        // Floats are not part of the file, so they may exceed its size to a degree: 300000 bytes,
        // about 29 times the file, pass, and 4000000, about 385 times, do not.
        h.SetFloatDataSize(c.floats);
        t.GetExtension().SetRunCount(c.runs);
        EXPECT_EQ(t.AllocateTables(true, true, c.fileSize), c.ok);
        if (c.ok) {
            EXPECT_EQ(t.GetChannelRecords().size(), 2U);
            EXPECT_EQ(t.GetChannelExtras().size(), 2U);
            EXPECT_EQ(t.GetLapRecords().size(), 3U);
            EXPECT_EQ(t.GetRunRecords().size(), 1U);
            EXPECT_EQ(t.GetTimingTable().size(), 2U);
            EXPECT_EQ(t.GetTimingTable()[1].unitClass, 2);
            // A shortest lap of -1 means that none has been determined yet; 0 would name the first
            // lap.
            EXPECT_EQ(t.GetRunStatsTable()[0].shortestLap, -1);
            // Header sizes are in bytes and block sizes in samples: 2 bytes for a raw sample and 4
            // for a float.
            EXPECT_EQ(t.GetRawBlock().size(), c.raw / 2);
            EXPECT_EQ(t.GetFloatBlock().size(), c.floats / 4);
        } else {
            // A refusal leaves no part of the tables behind, so a caller does not find channel
            // records without their sample blocks.
            EXPECT_TRUE(t.GetChannelRecords().empty());
            EXPECT_TRUE(t.GetRawBlock().empty());
            EXPECT_TRUE(t.GetFloatBlock().empty());
        }
    }
    // Odd sizes: the raw block drops its last byte, the float block its remainder by 4.
    CTLX t(nullptr, nullptr, nullptr, nullptr, 0);
    t.GetHeader().SetVersion(451);
    t.GetHeader().SetRawDataSize(7);
    t.GetHeader().SetFloatDataSize(11);
    // The flags choose the raw and the float block separately. 7 raw bytes give 3 samples, and the
    // float block stays empty because it was not asked for.
    ASSERT_TRUE(t.AllocateTables(true, false, 1000));
    EXPECT_EQ(t.GetRawBlock().size(), 3U);
    EXPECT_TRUE(t.GetFloatBlock().empty());
    // A block that is not requested is emptied even if it existed before. 11 bytes hold 2 floats,
    // with 3 bytes left over.
    ASSERT_TRUE(t.AllocateTables(false, true, 1000));
    EXPECT_TRUE(t.GetRawBlock().empty());
    EXPECT_EQ(t.GetFloatBlock().size(), 2U);
    t.BuildFirmwareTexts();
    t.SetSamplesLoadedWord(1);
    // Freeing resets the firmware texts and the loaded word along with the blocks, so the object
    // does not claim samples it no longer has.
    t.FreeData();
    EXPECT_TRUE(t.GetFloatBlock().empty());
    EXPECT_FALSE(t.HasFirmwareTexts());
    EXPECT_EQ(t.GetSamplesLoadedWord(), 0);
}

TEST(CTLX, FixesCountsAndSizes) {
    // Two acquired channels (100 Hz x 6500, 50 Hz x 3000) and one math channel at 10 Hz.
    TlxFixture f = Basic();
    // The GPS speed is removed so that the math channel takes index 2, behind the two acquired
    // channels.
    f.channels.pop_back();
    FixtureChannel math = Channel("Math", 0, 1, 2, 0);
    math.derived = true;
    math.source = 0;
    math.sampleCount = 5; // wrong: recomputed
    f.channels.push_back(math);
    // These wrong values are set after Basic has filled the derived fields, so they reach the
    // image as they are and Load600 has to cope with them.
    f.header.derivedCount = 0;  // wrong: recomputed
    f.header.rawDataSize = 100; // too small: raised
    f.header.floatDataSize = 4;
    const TlxImage img = WriteTlx(f);
    Fixture fx;
    CTLX& t = fx.test;
    ASSERT_TRUE(Load600(t, img));
    const TlxFileHeader& h = t.GetHeader();
    EXPECT_EQ(h.GetDerivedCount(), 1);
    // Only the acquired channels have raw samples, so the math channel adds nothing here.
    EXPECT_EQ(h.GetRawDataSize(), 2U * (6500 + 3000));
    // The count follows from the source channel: 6500 samples at 100 Hz last 65 s, which is 650
    // samples at 10 Hz.
    EXPECT_EQ(t.GetChannelRecords()[2].GetSampleCount(), 650U);
    EXPECT_EQ(h.GetDurationMs(), 65000U);
    // max((100 + 50 + 10) / 150 x 19000 x 2, 4 x (6500 + 3000 + 650)) = max(40533, 40600).
    EXPECT_EQ(h.GetFloatDataSize(), 40600U);
    EXPECT_EQ(t.GetChannelSamples(2).size(), 650U);

    struct Bad {
        const char* what;
        // Each entry damages one thing in a test that loaded correctly, so a refusal can be traced
        // to that change.
        std::function<void(CTLX&)> spoil;
    };
    const Bad bads[] = {
        {"negative channel count", [](CTLX& x) { x.GetHeader().SetChannelCount(-1); }},
        {"acquired above channels", [](CTLX& x) { x.GetHeader().SetAcquiredCount(4); }},
        {"more channels than records", [](CTLX& x) { x.GetHeader().SetChannelCount(4); }},
        {"samples beyond the file",
         [](CTLX& x) { x.GetChannelRecords()[0].SetSampleCount(100000000); }},
        {"0 Hz acquired channel under a derived one",
         [](CTLX& x) { x.GetChannelRecords()[1].SetRateCode(10); }},
        {"acquired rate outside the table",
         [](CTLX& x) { x.GetChannelRecords()[0].SetRateCode(13); }},
        {"only 0 Hz acquired channels",
         [](CTLX& x) {
             // Neither code 10 nor 99 gives a rate, and a channel count of 2 removes the math
             // channel, so no channel is left that could define a duration.
             x.GetChannelRecords()[0].SetRateCode(10);
             x.GetChannelRecords()[1].SetRateCode(99);
             x.GetHeader().SetChannelCount(2);
         }},
        {"derived channel far too fast",
         [](CTLX& x) {
             x.GetChannelRecords()[0].SetRateCode(0); // 6500 s at 1 Hz
             // 1000 Hz over 6500 s would be 6.5 million samples, or 26 MB of floats, far more than
             // this small file justifies.
             x.GetChannelRecords()[2].SetRateCode(8); // 1000 Hz over 6500 s
         }},
    };
    for (const Bad& b : bads) {
        SCOPED_TRACE(b.what);
        Fixture bx;
        // A new object is loaded for each case, because the damage and a repair broken off halfway
        // would carry over to the next one.
        ASSERT_TRUE(Load600(bx.test, img));
        b.spoil(bx.test);
        EXPECT_FALSE(bx.test.FixCountsAndSizes(img.bytes.size()));
    }

    // Plain layout: the raw size follows the stored length; samples beyond it fail.
    CTLX p(nullptr, nullptr, nullptr, nullptr, 0);
    TlxFileHeader& ph = p.GetHeader();
    ph.SetVersion(451);
    ph.SetChannelCount(1);
    ph.SetAcquiredCount(1);
    ph.SetLapCount(2);
    // Header 510, one channel record of 668 and two laps of 134 each, which leaves 400 bytes for
    // the samples.
    ph.SetStoredLength(510 + 668 + 268 + 400);
    ph.SetRawDataSize(999);
    ASSERT_TRUE(p.AllocateTables(false, false, 510 + 668 + 268 + 400));
    // The record can be set only now, because AllocateTables creates it. Code 5 is 100 Hz.
    p.GetChannelRecords()[0].SetRateCode(5);
    p.GetChannelRecords()[0].SetSampleCount(200);
    EXPECT_TRUE(p.FixCountsAndSizes(1846));
    // The stored 999 is ignored: 1846 minus the 1446 bytes of records is 400. That is just enough
    // for 200 samples, which need 800 bytes as floats and last 2000 ms.
    EXPECT_EQ(ph.GetRawDataSize(), 400U);
    EXPECT_EQ(ph.GetFloatDataSize(), 800U);
    EXPECT_EQ(ph.GetDurationMs(), 2000U);
    // One more sample needs 402 bytes where only 400 are left.
    p.GetChannelRecords()[0].SetSampleCount(201);
    EXPECT_FALSE(p.FixCountsAndSizes(1846));
    ph.SetStoredLength(100); // shorter than the records
    EXPECT_FALSE(p.FixCountsAndSizes(1846));
}

TEST(CTLX, DropsCalculatedChannels) {
    TlxFixture f = Basic();
    FixtureChannel math = Channel("MathSpeed", 0, 3, 2, 0);
    math.derived = true;
    math.source = 0;
    f.channels.push_back(math);
    // The reference points at the math channel, which has category 3 and so is a valid speed
    // channel until it is dropped.
    f.header.speedReference = 3;
    testsupport::FillDerivedFields(f);
    Fixture fx;
    CTLX& t = fx.test;
    ASSERT_TRUE(Load600(t, WriteTlx(f)));
    ASSERT_EQ(t.GetChannelCount(), 4);
    int distanceBuilds = 0;
    int collectionRebuilds = 0;
    CTLX::SHooks hooks;
    hooks.buildDistanceTable = [&](CTLX&) {
        ++distanceBuilds;
        return true;
    };
    // The hook must run after the tables and counts have been reduced; lists rebuilt from the old
    // state would still contain the dropped channel.
    hooks.channelTablesChanged = [&](CTLX& x) {
        ++collectionRebuilds;
        EXPECT_EQ(x.GetChannelCount(), 3); // the lists see the new tables
    };
    t.SetHooks(hooks);
    t.DropCalculatedChannels();
    const TlxFileHeader& h = t.GetHeader();
    EXPECT_EQ(h.GetChannelCount(), 3);
    EXPECT_EQ(h.GetDerivedCount(), 0);
    // Only channels with raw data remain, and each 2-byte sample becomes a 4-byte float, hence the
    // factor of two.
    EXPECT_EQ(h.GetFloatDataSize(), 2 * h.GetRawDataSize());
    EXPECT_EQ(h.GetSpeedReference(), 1); // the first speed channel
    // The old reference went away with its channel, so distances have to be built once for the new
    // one.
    EXPECT_EQ(distanceBuilds, 1);
    EXPECT_EQ(collectionRebuilds, 1);
    EXPECT_EQ(t.GetModified(), 1);
    EXPECT_EQ(t.GetChannelRecords().size(), 3U);
    EXPECT_EQ(h.GetStoredLength(), 2272U + 3 * 1056 + 2 * 288 + 4128 + h.GetRawDataSize());
    // A reference that still exists stays, and the distance table is left alone.
    t.DropCalculatedChannels();
    EXPECT_EQ(h.GetSpeedReference(), 1);
    EXPECT_EQ(distanceBuilds, 1);
    // The second call found nothing left to drop, but it still reports the tables as changed.
    EXPECT_EQ(collectionRebuilds, 2);
}

TEST(CTLX, RepointsSampleBuffersInChannelOrder) {
    Fixture fx;
    CTLX& t = fx.test;
    ASSERT_TRUE(Load600(t, WriteTlx(Basic())));
    // Channel 0 occupies the first 6500 positions, so this index belongs to channel 1. The marked
    // value shows where the view of that channel begins.
    t.GetRawBlock()[6500] = 4242; // first sample of channel 1
    EXPECT_EQ(t.GetChannelRawSamples(1)[0], 4242);
    EXPECT_EQ(t.GetChannelRawSamples(2).size(), 600U);
    EXPECT_TRUE(t.GetChannelRawSamples(3).empty());
    // A channel that grows moves the later ones along the blocks.
    t.GetChannelRecords()[0].SetSampleCount(6400);
    // Channel 1 now starts 100 positions earlier, at 6400, so the marked sample appears at index
    // 100. The data itself is not moved.
    t.RepointSampleBuffers(true, false);
    EXPECT_EQ(t.GetChannelRawSamples(1)[100], 4242);
    // Only the raw views were renewed, so the float views still start where the old count had put
    // them.
    EXPECT_EQ(t.GetChannelSamples(1).data() - t.GetChannelSamples(0).data(), 6500);
    t.RepointSampleBuffers(false, true);
    EXPECT_EQ(t.GetChannelSamples(1).data() - t.GetChannelSamples(0).data(), 6400);
    // Counts that run past the block end give what is there, never more.
    t.GetChannelRecords()[2].SetSampleCount(100000);
    // Channel 2 starts at 6400 + 3000 = 9400. Its new count takes effect without another
    // RepointSampleBuffers: the start comes from the last repointing, the length from the present
    // count, limited by the end of the block.
    EXPECT_EQ(t.GetChannelRawSamples(2).size(), t.GetRawBlock().size() - 9400);
    EXPECT_EQ(t.GetChannelSamples(2).size(), t.GetFloatBlock().size() - 9400);
}

TEST(CTLX, UnitTextsFormatsAndDistancesComeFromTheUnitsManager) {
    CUnitPreferences prefs;
    CUnitsManager units;
    units.Init(nullptr, &prefs);
    TlxFixture f = Basic();
    f.channels.clear();
    struct Case {
        std::int16_t code;
        // The text stored in the channel record, which is not necessarily the text shown: code 10
        // is stored with x and shown as g.
        const char* unit;
        const char* metric;
        const char* imperial;
        const char* format;
    };
    const Case cases[] = {
        {0, "rpm", "rpm", "rpm", "%.0f"},
        {1, "km/h", "km/h", "mph", "%.1f"},
        {10, "x", "g", "g", "%.3f"},
        {999, "volt", "volt", "volt", "%.2f"},
        {92, "C",
         "\xC2\xB0"
         "C",
         "\xC2\xB0"
         "C",
         "%.0f"},
    };
    for (const Case& c : cases) {
        FixtureChannel ch = Channel("c", c.code, 1, 5, 10);
        ch.unit = c.unit;
        f.channels.push_back(ch);
    }
    testsupport::FillDerivedFields(f);
    // The units manager is the third collaborator; the other three are not needed for texts and
    // formats.
    CTLX t(nullptr, nullptr, &units, nullptr, 0);
    ASSERT_TRUE(Load600(t, WriteTlx(f)));
    for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].code);
        // A known sensor code determines the text, and for code 999 the stored volt is passed
        // through.
        EXPECT_EQ(t.GetChannelUnitText(i), cases[i].metric);
        EXPECT_EQ(t.GetChannelValueFormat(i), cases[i].format);
    }
    // Five channels end at index 4, so 5 and -1 both lie outside and give an empty text.
    EXPECT_EQ(t.GetChannelUnitText(5), "");
    EXPECT_EQ(t.GetChannelValueFormat(-1), "");
    EXPECT_EQ(t.FormatDistanceText(2.46F), "2.5");
    // The preference takes effect on the next query, without reloading the test or telling the
    // units manager. For this distance only the decimals change: 2.46 is shown as 2.5 before and
    // as 2 after.
    prefs.SetImperial(1);
    EXPECT_EQ(t.GetChannelUnitText(1), "mph");
    EXPECT_EQ(t.FormatDistanceText(2.46F), "2");
    // A 10-byte coded descriptor is read whole and its decimals give the format.
    t.GetChannelRecords()[3].SetUnitField("\t02052");
    EXPECT_EQ(t.GetChannelValueFormat(3), "%.2f");
    t.GetChannelRecords()[3].SetUnitField("\t02054");
    // Channel 3 already had two decimals by default, so the step from 2 to 4 in the last digit is
    // what proves that the descriptor is read to its end.
    EXPECT_EQ(t.GetChannelValueFormat(3), "%.4f");

    // Without a units manager distances are still formatted, with the one decimal of the metric
    // setting.
    CTLX bare(nullptr, nullptr, nullptr, nullptr, 0);
    EXPECT_EQ(bare.FormatDistanceText(2.46F), "2.5");
}
