// The movie window over the fake backend: what it asks of the backend for each of its calls,
// the clamping of seeks and steps, the owner's notifications with their causes, the play bar,
// and the files it refuses.

#include "platform/media/MovieWindow.h"

#include "support/MessageLog.h"
#include "support/TempDir.h"
#include "support/media/FakeMovieBackend.h"

#include <QPushButton>
#include <QSlider>
#include <QWidget>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

using platform::media::MovieWindow;
using platform::media::PositionCause;
using testsupport::FakeMovieBackend;
using testsupport::MessageLog;

// Drives the window through a fake backend. The tests play the media's part through state
// (loading, advancing, finishing) and read from state.calls what the window asked for.
class MovieWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        owner.resize(320, 240);
        window = new MovieWindow(&owner, &owner, std::make_unique<FakeMovieBackend>(state));
        window->setGeometry(0, 0, 320, 240);
        avi = dir.File("clip.avi");
        // The explicit length of 16 is needed because the header contains zero bytes, at the first
        // of which a plain literal would end.
        Write(avi, std::string("RIFF\x10\0\0\0AVI LIST", 16));
    }
    static void Write(const std::string& path, const std::string& bytes) {
        // Binary mode writes the bytes unchanged, and the unnamed stream closes the file before
        // the call returns.
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // Opened and loaded with a movie of the length.
    void Load(int lengthMs) {
        // The length is set first because the window learns it when state.Load() reports the media
        // as loaded.
        state.lengthMs = lengthMs;
        ASSERT_TRUE(window->Open(avi));
        state.Load();
        // Forgets the calls made while opening, so a test compares its own calls alone.
        state.calls.clear();
    }

    testsupport::TempDir dir;
    std::string avi;
    // Declared before owner and so destroyed after it, since the backend inside the window works
    // on this state.
    FakeMovieBackend::SState state;
    QWidget owner;
    MovieWindow* window = nullptr;
};

} // namespace

TEST_F(MovieWindowTest, TheLengthIsZeroUntilTheMediaAreLoadedAndTheOwnerIsTold) {
    MessageLog log(&owner, {MovieWindow::LengthMessage()});
    state.lengthMs = 4000;
    ASSERT_TRUE(window->Open(avi));
    // Open has succeeded, but until the backend reports the load there is neither a length nor a
    // message.
    EXPECT_EQ(window->GetLength(), 0);
    EXPECT_TRUE(log.Entries().empty());
    state.Load();
    EXPECT_EQ(window->GetLength(), 4000);
    ASSERT_EQ(log.Entries().size(), 1U);
    EXPECT_EQ(log.Entries()[0].lParam, 4000);
    EXPECT_TRUE(window->GetSlider()->isEnabled());
    // Positions run from 0 to length - 1, so the slider ends at 3999 for 4000 ms.
    EXPECT_EQ(window->GetSlider()->maximum(), 3999);
}

TEST_F(MovieWindowTest, FilesThatAreNoMovieAreRefusedWithoutAsking) {
    const std::string text = dir.File("notes.txt");
    Write(text, "lap 1 was fine\n");
    const struct {
        const char* name;
        std::string path;
    } kCases[] = {
        {"a text file", text},
        {"a missing file", dir.File("gone.avi")},
        {"a folder", dir.Path()},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so the empty list proves that neither this Open nor the Seek
        // after it reached the backend.
        state.calls.clear();
        EXPECT_FALSE(window->Open(c.path));
        EXPECT_EQ(window->GetLength(), 0);
        EXPECT_TRUE(state.calls.empty()) << "the backend was not asked";
        window->Seek(100);
        EXPECT_TRUE(state.calls.empty()) << "no seek without media";
    }
}

TEST_F(MovieWindowTest, KnownContainersAreRecognised) {
    // The zero bytes in the samples need explicit lengths. AVI and WAVE both start with RIFF, so
    // the type after the size decides. The MP4 literal is split because the f of "ftyp" is a hex
    // digit and would otherwise become part of the \x18 escape.
    const struct {
        const char* name;
        std::string bytes;
        bool movie;
    } kCases[] = {
        {"AVI", std::string("RIFF\0\0\0\0AVI ", 12), true},
        {"WAVE is no movie", std::string("RIFF\0\0\0\0WAVE", 12), false},
        {"MP4",
         std::string("\0\0\0\x18"
                     "ftypisom",
                     12),
         true},
        {"Matroska", "\x1A\x45\xDF\xA3\x01", true},
        {"MPEG program stream", std::string("\0\0\x01\xBA\x44", 5), true},
        {"a lone G", "G is for garage", false},
        {"empty", "", false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        // Each case writes over the same file, whose neutral extension gives no hint, so the
        // content has to decide.
        const std::string path = dir.File("probe.bin");
        Write(path, c.bytes);
        EXPECT_EQ(platform::media::LooksLikeMovieFile(path), c.movie);
    }
}

TEST_F(MovieWindowTest, SeeksAndStepsStayInsideTheMovie) {
    Load(4000);
    // The cases share one window and build on each other: the step forward starts at the 0 left by
    // the clamped seek and reaches 100, and 100 - 300 is then held at 0.
    const struct {
        const char* name;
        std::function<void()> run;
        int position;
    } kCases[] = {
        {"seek inside", [&] { window->Seek(1020); }, 1020},
        {"seek past the end", [&] { window->Seek(9000); }, 3999},
        {"seek before the start", [&] { window->Seek(-50); }, 0},
        {"step forward", [&] { window->Step(100); }, 100},
        {"step back past the start", [&] { window->Step(-300); }, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        c.run();
        EXPECT_EQ(window->GetPosition(), c.position);
    }
}

TEST_F(MovieWindowTest, StopPausesAndTheSeekStopsFirst) {
    Load(4000);
    window->Play();
    // Moves the fake playback on by 500 ms, so that there is a position for stop to keep.
    state.Advance(500);
    window->Stop();
    EXPECT_EQ(window->GetPosition(), 500) << "stop keeps the position";
    EXPECT_EQ(state.calls, (std::vector<std::string>{"Play", "Pause"}));
    state.calls.clear();
    window->Play();
    window->Seek(2000);
    // The pause must come before the new position, and the movie stays stopped after the seek
    // instead of playing on.
    EXPECT_EQ(state.calls, (std::vector<std::string>{"Play", "Pause", "SetPosition 2000"}));
    EXPECT_FALSE(window->IsPlaying());
}

TEST_F(MovieWindowTest, EveryPositionChangeReachesTheOwnerWithItsCause) {
    Load(4000);
    // Created after loading, so the log holds only the changes made below.
    MessageLog log(&owner, {MovieWindow::PositionMessage()});
    window->Seek(1000);
    window->Step(-100);
    // The playback goes on from where the step ended: 1000 - 100 + 40 = 940.
    state.Advance(40);
    // Setting the slider's value stands for the user's drag and must be reported with the slider's
    // cause, though it ends in a change of position like a seek.
    window->GetSlider()->setValue(2500);
    window->Seek(2500); // where it is: Qt reports nothing
    const std::vector<std::pair<PositionCause, int>> expected = {
        {PositionCause::Seek, 1000},
        {PositionCause::Step, 900},
        {PositionCause::Playback, 940},
        {PositionCause::Slider, 2500},
    };
    // Five actions give four messages, as the last seek changes nothing. The size is asserted
    // first because the loop indexes the log by the expected entries.
    ASSERT_EQ(log.Entries().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(log.Entries()[i].wParam, static_cast<WPARAM>(expected[i].first));
        EXPECT_EQ(log.Entries()[i].lParam, expected[i].second);
    }
}

TEST_F(MovieWindowTest, ThePlayButtonPlaysAndStops) {
    Load(4000);
    // The same button starts and stops, and its text names what the next click will do.
    window->GetPlayButton()->click();
    EXPECT_TRUE(window->IsPlaying());
    EXPECT_EQ(window->GetPlayButton()->text().toStdString(), "Stop");
    window->GetPlayButton()->click();
    EXPECT_FALSE(window->IsPlaying());
    EXPECT_EQ(state.calls, (std::vector<std::string>{"Play", "Pause"}));
    // At the movie's end the button offers to play again.
    window->GetPlayButton()->click();
    // The movie ends by itself here, without a click, and the button's text must follow that too.
    state.Finish();
    EXPECT_EQ(window->GetPlayButton()->text().toStdString(), "Play");
}

TEST_F(MovieWindowTest, CloseForgetsTheMovie) {
    Load(4000);
    // Moves away from 0 first; otherwise the position after Close would prove nothing.
    window->Seek(1200);
    window->Close();
    EXPECT_FALSE(window->IsOpen());
    EXPECT_EQ(window->GetLength(), 0);
    EXPECT_EQ(window->GetPosition(), 0);
}
