#include "app/help/HttpDownloadTexts.h"

#include <gtest/gtest.h>

namespace {

TEST(CHttpDownloadTexts, SizesTimesAndRates) {
    const CHttpDownloadTexts texts;
    const std::pair<std::uint64_t, const char*> sizes[] = {
        {0, "0 Bytes"},         {1023, "1023 Bytes"}, {1024, "1.0 KB"},     {1536, "1.5 KB"},
        {1048575, "1024.0 KB"}, {1048576, "1.00 MB"}, {5242880, "5.00 MB"},
    };
    for (const auto& [bytes, shown] : sizes) {
        SCOPED_TRACE(bytes);
        EXPECT_EQ(texts.Size(bytes), shown);
    }
    const std::pair<std::uint64_t, const char*> times[] = {
        {0, "0 sec"}, {59, "59 sec"}, {60, "1 min"}, {120, "2 min"}, {125, "2 min 5 sec"},
    };
    for (const auto& [seconds, shown] : times) {
        SCOPED_TRACE(seconds);
        EXPECT_EQ(texts.Time(seconds), shown);
    }
    // Bytes per millisecond: below 1 shown times 1024 as bytes, then kilobytes with two
    // decimals below 10 and none from 10 on.
    const std::pair<double, const char*> rates[] = {
        {0.5, "512 Bytes/Sec"}, {0.999, "1023 Bytes/Sec"}, {1.0, "1.00 KB/Sec"},
        {2.345, "2.35 KB/Sec"}, {9.994, "9.99 KB/Sec"},    {10.0, "10 KB/Sec"},
        {123.4, "123 KB/Sec"},
    };
    for (const auto& [rate, shown] : rates) {
        SCOPED_TRACE(rate);
        EXPECT_EQ(texts.Rate(rate), shown);
    }
}

TEST(CDownloadProgress, KnownLengthGivesCaptionBarRateAndTimeLeft) {
    const CHttpDownloadTexts texts;
    CDownloadProgress progress(texts, "m.pdf", 10240, 1000);
    EXPECT_EQ(progress.BarRangeKilobytes(), 10);
    // Below one percent: nothing changes yet.
    SDownloadProgressView view = progress.Update(100, 1100);
    EXPECT_FALSE(view.caption);
    EXPECT_FALSE(view.rate);
    view = progress.Update(2560, 1500);
    EXPECT_EQ(view.caption, "25% of m.pdf Completed");
    EXPECT_EQ(view.barKilobytes, 2);
    EXPECT_FALSE(view.rate); // not a second since the start yet
    // 2.1 s after the start, 5120 bytes: 5120 bytes in 2100 ms since the last sample.
    view = progress.Update(5120, 3100);
    EXPECT_EQ(view.caption, "50% of m.pdf Completed");
    EXPECT_EQ(view.rate, "2.44 KB/Sec");
    // 2100 ms / 5120 bytes x 5120 bytes left = 2.1 s, truncated.
    EXPECT_EQ(view.timeLeft, "2 sec (5.0 KB of 10.0 KB copied)");
    // The same percentage again changes no caption.
    view = progress.Update(5130, 3200);
    EXPECT_FALSE(view.caption);
}

TEST(CDownloadProgress, UnknownLengthShowsOnlyTheRate) {
    const CHttpDownloadTexts texts;
    CDownloadProgress progress(texts, "m.pdf", -1, 0);
    EXPECT_EQ(progress.BarRangeKilobytes(), -1);
    const SDownloadProgressView view = progress.Update(800, 1600);
    EXPECT_FALSE(view.caption);
    EXPECT_FALSE(view.barKilobytes);
    EXPECT_FALSE(view.timeLeft);
    EXPECT_EQ(view.rate, "512 Bytes/Sec");
    // (length + 512) / 1024: rounded to the nearest kilobyte.
    EXPECT_EQ(CDownloadProgress(texts, "f", 1535, 0).BarRangeKilobytes(), 1);
    EXPECT_EQ(CDownloadProgress(texts, "f", 1536, 0).BarRangeKilobytes(), 2);
}

} // namespace
