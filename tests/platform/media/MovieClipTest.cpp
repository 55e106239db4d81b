// The movie window over Qt Multimedia against a real clip: a 64 x 48 AVI of 100 JPEG frames at
// 25 frames a second (40 ms each, 4000 ms in all) written by the test, each frame showing its
// number as bar codes, so that the frame on screen tells where the movie stands.

#include "platform/media/MovieWindow.h"

#include "support/MessageLog.h"
#include "support/TempDir.h"
#include "support/media/MjpegAvi.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using platform::media::MovieWindow;
using testsupport::MessageLog;

constexpr int kFrames = 100;
constexpr int kFps = 25;
// 1000 / 25 divides evenly, so frame n starts at exactly n * 40 ms. A rate that leaves a remainder
// would shift the expected frames.
constexpr int kFrameMs = 1000 / kFps;
constexpr int kLengthMs = kFrames * kFrameMs;
// The longest wait for loading and decoding, not a fixed delay: each wait ends as soon as its
// condition holds.
constexpr int kWaitMs = 10000;

// Writes the clip anew for each test and opens it on request. The tests then compare the time the
// window reports with the frame number read from its picture.
class MovieClip : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<QImage> frames;
        for (int i = 0; i < kFrames; ++i) {
            frames.push_back(testsupport::BarCodeFrame(i, 64, 48));
        }
        clip = dir.File("clip.avi");
        ASSERT_TRUE(testsupport::WriteMjpegAvi(clip, frames, kFps));
        owner.resize(320, 260);
        window = new MovieWindow(&owner, &owner);
        window->setGeometry(0, 0, 320, 260);
        owner.show();
    }
    // Opened, loaded and on its first frame.
    void OpenClip() {
        ASSERT_TRUE(window->Open(clip));
        // Open returns before the length is known, so a length above 0 is the sign that the media
        // are loaded.
        ASSERT_TRUE(QTest::qWaitFor([this] { return window->GetLength() > 0; }, kWaitMs))
            << "the clip did not load (GStreamer's AVI and JPEG plugins?)";
    }
    // The frame number on screen once it shows expected, else the last one read.
    int FrameShown(int expected) {
        // Stays -1 if no picture was read at all.
        int shown = -1;
        (void)QTest::qWaitFor(
            [&] {
                // The frame arrives some time after a seek, so the picture is read again until it
                // matches or the time is up. Returning the last number lets a failed check show
                // which frame was there.
                shown = testsupport::ReadBarCode(window->GetCurrentFrame());
                return shown == expected;
            },
            kWaitMs);
        return shown;
    }

    // Declared first and so destroyed last, after the widgets that may still have the clip open.
    testsupport::TempDir dir;
    std::string clip;
    QWidget owner;
    MovieWindow* window = nullptr;
};

} // namespace

TEST_F(MovieClip, TheClipOpensWithItsLength) {
    // Must listen before the clip is opened, since the message comes while it loads.
    MessageLog log(&owner, {MovieWindow::LengthMessage()});
    OpenClip();
    EXPECT_EQ(window->GetLength(), kLengthMs);
    ASSERT_FALSE(log.Entries().empty());
    EXPECT_EQ(log.Entries().back().lParam, kLengthMs);
}

TEST_F(MovieClip, ASeekWhileStoppedShowsTheFrameOnScreenAtThatTime) {
    OpenClip();
    // The frame is the time divided by 40, rounded down: 1999 / 40 = 49.975 gives 49, while 3960
    // and 40 fall exactly on the starts of 99 and 1. The last cases also seek backwards.
    const struct {
        int timeMs;
        int frame;
    } kCases[] = {{1020, 25}, {1999, 49}, {3333, 83}, {3960, 99}, {40, 1}, {0, 0}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.timeMs);
        window->Seek(c.timeMs);
        // The position is the time asked for, at once, and not rounded to the start of a frame.
        EXPECT_EQ(window->GetPosition(), c.timeMs);
        EXPECT_EQ(FrameShown(c.frame), c.frame);
    }
}

TEST_F(MovieClip, ASeekPastTheEndShowsTheLastFrame) {
    OpenClip();
    // Starting from frame 25 makes the jump visible, and waiting for it keeps the two seeks apart.
    window->Seek(1000);
    (void)FrameShown(25);
    window->Seek(kLengthMs + 5000);
    // The last position is 3999, which still belongs to frame 99; 4000 would be past it.
    EXPECT_EQ(window->GetPosition(), kLengthMs - 1);
    EXPECT_EQ(FrameShown(kFrames - 1), kFrames - 1);
}

TEST_F(MovieClip, StepsLandOnTheMatchingFrame) {
    OpenClip();
    window->Seek(1020);
    ASSERT_EQ(FrameShown(25), 25);
    // 1020 + 100 = 1120, and 1120 / 40 = 28. The step back must return to the exact time, not just
    // to the same frame.
    window->Step(100);
    EXPECT_EQ(window->GetPosition(), 1120);
    EXPECT_EQ(FrameShown(28), 28);
    window->Step(-100);
    EXPECT_EQ(window->GetPosition(), 1020);
    EXPECT_EQ(FrameShown(25), 25);
}

TEST_F(MovieClip, PlayingReportsThePositionOftenAndStopKeepsIt) {
    OpenClip();
    MessageLog log(&owner, {MovieWindow::PositionMessage()});
    window->Play();
    // Waits until the movie really moves, so that the start-up time does not lower the measured
    // rate.
    ASSERT_TRUE(QTest::qWaitFor([this] { return window->GetPosition() > 0; }, kWaitMs));
    const std::size_t before = log.Entries().size();
    QElapsedTimer clock;
    clock.start();
    QTest::qWait(1000);
    // The wait can take longer than asked, so the rate is taken from the time that really passed.
    const double seconds = static_cast<double>(clock.elapsed()) / 1000.0;
    const auto reports = static_cast<double>(log.Entries().size() - before);
    EXPECT_GE(reports / seconds, 5.0) << reports << " reports in " << seconds << " s";
    window->Stop();
    // Gives reports already on their way time to arrive before the position is noted.
    QTest::qWait(100);
    const int stopped = window->GetPosition();
    EXPECT_GT(stopped, 0);
    EXPECT_LT(stopped, kLengthMs);
    QTest::qWait(400);
    EXPECT_EQ(window->GetPosition(), stopped) << "the movie moved on after stop";
}

TEST_F(MovieClip, AFileThatIsNoMovieGivesFalseAndNoLength) {
    const std::string text = dir.File("notes.txt");
    // The unnamed stream closes at the end of the statement, so the text is on disk before Open
    // reads it.
    std::ofstream(text) << "lap 1: 1'02.500\n";
    EXPECT_FALSE(window->Open(text));
    // Leaves time for a late load to show itself before the length is checked.
    QTest::qWait(200);
    EXPECT_EQ(window->GetLength(), 0);
}
