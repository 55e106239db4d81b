// The movie view over the recording document and the fake movie backend: one test whose shown
// segment lasts 90000 ms zoomed to 0.25 .. 0.75 (a visible span of 45000 ms, fractions exact in
// binary) with the cursor at 0.5, and the lap starting 12000 ms into the movie. The seek of the
// cursor, the cursor of the movie's positions, the timers, the commands and the hints.

#include "vehicle/ui/CView_Filmato.h"

#include "app/CAnalyzerDoc.h"
#include "app/ITestsBrowserLink.h"
#include "app/SWindowKindSlot.h"
#include "app/core/CommandIds.h"
#include "controls/CXTabCtrl.h"
#include "support/charts/ViewBaseFixture.h"
#include "data/CTLX.h"
#include "data/CTLXTratto.h"
#include "data/CTLXTrattoList.h"
#include "platform/gdi/WindowTimers.h"
#include "platform/media/MovieWindow.h"
#include "platform/ui/CCreateContext.h"
#include "platform/ui/CommandRouting.h"
#include "profile/IProfile.h"
#include "support/FakeUiServices.h"
#include "support/TempDir.h"
#include "support/app/LapsTest.h"
#include "support/charts/RecordingViewDocument.h"
#include "support/media/FakeMovieBackend.h"

#include <QApplication>
#include <QMdiArea>
#include <QPointer>
#include <QProcess>
#include <QPushButton>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace movieviewtest {

using testsupport::FakeMovieBackend;
using testsupport::RecordingMainFrame;
using testsupport::RecordingViewDocument;
using testsupport::TestFrame;

// Plays the movie view against a fake backend whose state the test holds, so that loading,
// playback and seeks happen on request and leave a log of calls. The first fixture puts the view
// on a document that records what it is told, which shows the cursor moves in one direction and
// the seeks in the other. The second uses the application's own document with a recording browser
// in order to follow the animation, which runs either on the movie or on the browser's timer.
// Positions are in milliseconds: a cursor fraction is a movie position less this lap start,
// divided by the visible duration.
constexpr int kLapStart = 12000;

// Owns one view at a time, and each view's fake backend reads and writes the shared state in
// movie. Tests steer the movie through that state, and compare its calls with those the document
// recorded.
class MovieView : public ::testing::Test {
protected:
    void SetUp() override {
        doc = std::make_unique<RecordingViewDocument>(h.app.GetProfile());
        testsupport::SLapsTest spec;
        spec.lapsMs = {90000};
        std::unique_ptr<CTLX> made = testsupport::MakeLapsTest(h, 1, "movie.tlx", spec);
        made->GetSegmentList()->Add(0, 90000, 0.5F, 0.25F, 0.75F, true);
        test = doc->AddTest(std::move(made));
        ASSERT_EQ(doc->GetSegmentCount(), 1);
        // 90000 x (0.75 - 0.25) = 45000. The expected positions and fractions below are built on
        // this span.
        ASSERT_EQ(doc->GetSegment(0)->GetVisibleDuration(), 45000U);
        // A file that starts as an AVI does: the window opens it.
        movieFile = dir.File("lap.avi");
        // The length is given because the text contains zero bytes; without it the string would
        // end after the fifth character. The count is four groups of four: RIFF, the size, "AVI "
        // and LIST.
        const std::string riff("RIFF\x10\0\0\0AVI LIST", 16);
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before a view opens the file.
        std::ofstream(movieFile, std::ios::binary) << riff;
        mainFrame = std::make_unique<RecordingMainFrame>();
        mainFrame->resize(900, 700);
        mainFrame->show();
    }
    void TearDown() override {
        // The main frame takes the view with it, and the view works on the document, so the
        // document goes second.
        mainFrame.reset();
        doc.reset();
    }

    // The view in a frame; the file chooser answers the movie file unless cancelled.
    CView_Filmato& OpenView(bool cancel = false) {
        // The answer is queued before the view opens, as the chooser is asked during the opening.
        // With an empty queue the chooser counts as cancelled.
        if (!cancel) {
            ui.fileAnswers.push_back({movieFile});
        }
        IFinestra* window = h.app.GetProfile()->OpenWindow(15);
        // One movie view at a time: they would share the fake's state.
        delete frame;
        frame = new TestFrame(window);
        CCreateContext context;
        context.m_pCurrentDoc = doc.get();
        context.m_pNewViewClass = CView_Filmato::RuntimeClass();
        auto* made = dynamic_cast<CView_Filmato*>(
            CView_Filmato::RuntimeClass()->CreateView(frame, &context));
        if (made == nullptr) {
            throw std::runtime_error("the view refused its creation");
        }
        frame->setWidget(made);
        mainFrame->Mdi()->addSubWindow(frame);
        frame->show();
        QApplication::processEvents();
        // Adds the frame's border to the wanted size, so that the view itself measures 640 by 400.
        frame->resize(QSize(640, 400) + (frame->size() - made->size()));
        QApplication::processEvents();
        // After this the file has been chosen and the backend told to open it, but nothing is
        // loaded: the length stays 0 until the test calls movie.Load.
        made->OnInitialUpdate();
        QApplication::processEvents();
        view = made;
        return *made;
    }
    // The view with a loaded movie of the length, the lap start set at kLapStart.
    CView_Filmato& OpenLoaded(int lengthMs) {
        // The length has to be in place before Load, which is when the view learns it.
        movie.lengthMs = lengthMs;
        OpenView();
        movie.Load();
        // Where the lap starts in the movie, found by the user (no report of it).
        movie.positionMs = kLapStart;
        view->OnSetLapStart();
        EXPECT_EQ(view->GetLapStart(), kLapStart);
        // Clears what the opening and the lap start have logged, so that a test sees only the
        // calls it causes itself.
        doc->calls.clear();
        movie.calls.clear();
        return *view;
    }
    std::vector<std::string> CursorCalls() const { return doc->CallsOf("SetCursorFraction"); }

    testsupport::DocumentHarness h;
    testsupport::FakeUiServices ui;
    testsupport::TempDir dir;
    std::string movieFile;
    // Lives in the fixture and not in the backend, so it outlasts the views. It is declared ahead
    // of the factory and the main frame, and so is destroyed after them.
    FakeMovieBackend::SState movie;
    platform::media::ScopedMovieBackendFactory backend{
        [this] { return std::make_unique<FakeMovieBackend>(movie); }};
    std::unique_ptr<RecordingViewDocument> doc;
    CTLX* test = nullptr;
    std::unique_ptr<RecordingMainFrame> mainFrame;
    CView_Filmato* view = nullptr;
    // The MDI area may delete the frame first. The QPointer is null then, and the delete in
    // OpenView does nothing.
    QPointer<TestFrame> frame;
};

TEST_F(MovieView, TheChooserAsksForAnExistingMovieFile) {
    OpenView();
    ASSERT_EQ(ui.fileRequests.size(), 1U);
    const platform::SFileChooserRequest& r = ui.fileRequests.front();
    EXPECT_TRUE(r.open);
    EXPECT_EQ(r.title, "Open File");
    EXPECT_EQ(r.filter, "Movie Files |*.*||");
    EXPECT_TRUE(r.mustExist);
    EXPECT_TRUE(r.pathMustExist);
    EXPECT_EQ(movie.calls, std::vector<std::string>{"Open " + movieFile});
    // Loading goes on after the opening: the length comes once the media are loaded.
    EXPECT_EQ(view->GetLength(), 0);
    movie.lengthMs = 60000;
    movie.Load();
    EXPECT_EQ(view->GetLength(), 60000);
    EXPECT_TRUE(platform::IsTimerSet(view, CView_Filmato::kLayoutTimer));
    EXPECT_TRUE(platform::IsTimerSet(view, CView_Filmato::kPlayingTimer));
}

TEST_F(MovieView, TheCursorSeeksInsideTheMovie) {
    const struct {
        const char* name;
        int length;
        int target;
    } kCases[] = {
        // 12000 + trunc(45000 x 0.5).
        {"a long movie", 60000, 34500},
        // The offset fits, but lap start + offset is past the end: the last millisecond.
        {"a short movie", 25000, 24999},
    };
    // Half of the 45000 ms span is 22500, so the wanted position is 12000 + 22500 = 34500. A movie
    // of 60000 ms holds it; one of 25000 ms does not, and the seek stops at 25000 - 1 = 24999.
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        OpenLoaded(c.length);
        view->SeekMovieToCursor();
        EXPECT_EQ(movie.positionMs, c.target);
        // The offset stays 22500 in both cases, so the limit at the movie's end applies to the
        // position and not to the remembered offset.
        EXPECT_EQ(view->GetSeekOffset(), 22500);
        // The answer to the view's own seek leaves the cursor alone.
        EXPECT_TRUE(CursorCalls().empty());
    }
}

TEST_F(MovieView, WithoutLoadedMediaThereIsNoSeek) {
    movie.lengthMs = 60000;
    OpenView(); // never loaded: a file that cannot be played
    view->SeekMovieToCursor();
    // The length is filled in, but Load has not been called, so the seek leaves both the position
    // and the log untouched.
    EXPECT_EQ(movie.positionMs, 0);
    EXPECT_EQ(movie.calls, std::vector<std::string>{"Open " + movieFile});
}

TEST_F(MovieView, MoviePositionsMoveTheCursorWithinTheVisibleSpan) {
    OpenLoaded(60000);
    const struct {
        int position;
        const char* fraction;
    } kCases[] = {
        {20000, "SetCursorFraction 0.177778"}, // 8000 of 45000
        {8000, "SetCursorFraction 0"},         // before the lap start
        {60000 - 1, "SetCursorFraction 1"},    // past lap start + 45000
        {34500, "SetCursorFraction 0.5"},
    };
    // Position 20000 lies 8000 ms after the lap start, and 8000 / 45000 = 0.177778. Positions
    // outside 12000 to 57000 are held at 0 or 1.
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.position);
        doc->calls.clear();
        // MoveTo reports the new position to the view as playback does, unlike assigning
        // positionMs, which tells no one.
        movie.MoveTo(c.position); // playback
        EXPECT_EQ(CursorCalls(), std::vector<std::string>{c.fraction});
    }
    // A step moves the cursor too, and the cursor's hint does not seek back.
    doc->calls.clear();
    movie.calls.clear();
    // The last case left the movie at 34500, and one step adds 100 ms.
    view->OnStepForward();
    EXPECT_EQ(movie.positionMs, 34600);
    EXPECT_EQ(CursorCalls().size(), 1U);
    // A view that answered its own cursor move with a seek would add a second SetPosition here.
    EXPECT_EQ(movie.calls, std::vector<std::string>{"SetPosition 34600"});
}

TEST_F(MovieView, AVisibleSpanOfZeroLeavesTheCursorAlone) {
    OpenLoaded(60000);
    // With both ends at 0.5 the visible duration is 0, and no fraction can be formed from it
    // because that would divide by zero.
    doc->GetSegment(0)->ZoomToFractions(0.5F, 0.5F, true);
    ASSERT_EQ(doc->GetSegment(0)->GetVisibleDuration(), 0U);
    movie.MoveTo(20000);
    movie.playing = true;
    ASSERT_EQ(view->PlayMovie(), 1);
    // The follow timer is the second way from the movie to the cursor, after the reported
    // position, so both are tried with the empty span.
    ASSERT_TRUE(platform::FireTimerForTests(view, CView_Filmato::kFollowTimer));
    EXPECT_TRUE(CursorCalls().empty());
}

TEST_F(MovieView, HintOneSeeksOnlyWhileStopped) {
    OpenLoaded(60000);
    doc->SendViewHint(nullptr, ViewHint::CursorMoved);
    EXPECT_EQ(movie.positionMs, 34500);
    movie.calls.clear();
    view->OnPlayMovie(); // playing
    EXPECT_TRUE(view->IsPlaying());
    // Moves the cursor away from the movie's position, so a seek would have something to do. The
    // log still holds just "Play", since seeking on the hint would disturb the playback that is
    // itself moving the cursor.
    doc->GetSegment(0)->SetCursorFraction(0.25F);
    doc->SendViewHint(nullptr, ViewHint::CursorMoved);
    EXPECT_EQ(movie.calls, std::vector<std::string>{"Play"});
    // The same command starts and stops: the first call plays and the second pauses.
    view->OnPlayMovie();
    EXPECT_FALSE(view->IsPlaying());
    EXPECT_EQ(movie.calls, (std::vector<std::string>{"Play", "Pause"}));
}

TEST_F(MovieView, TheFollowTimerLoopsTheLap) {
    OpenLoaded(60000);
    ASSERT_EQ(view->PlayMovie(), 1);
    EXPECT_TRUE(platform::IsTimerSet(view, CView_Filmato::kFollowTimer));
    // Past lap start + 45000: back to the lap start, playing on; the cursor at the end.
    movie.MoveTo(kLapStart + 45100);
    doc->calls.clear();
    movie.calls.clear();
    ASSERT_TRUE(platform::FireTimerForTests(view, CView_Filmato::kFollowTimer));
    // The lap ends at 12000 + 45000 = 57000 and the movie stands at 57100. The timer pauses,
    // returns to the lap start and plays again, in this order.
    EXPECT_EQ(movie.calls, (std::vector<std::string>{"Pause", "SetPosition 12000", "Play"}));
    // The position past the end counts as fraction 1, and the jump back does not move the cursor
    // to 0 in the same tick.
    EXPECT_EQ(doc->CallsOf("SetCursorFraction").back(), "SetCursorFraction 1");
    EXPECT_TRUE(platform::IsTimerSet(view, CView_Filmato::kFollowTimer));
    view->StopMovie();
    EXPECT_FALSE(platform::IsTimerSet(view, CView_Filmato::kFollowTimer));
    EXPECT_FALSE(view->IsPlaying());
}

TEST_F(MovieView, ThePlayingFlagFollowsTheMovement) {
    OpenLoaded(60000);
    ASSERT_TRUE(platform::FireTimerForTests(view, CView_Filmato::kPlayingTimer));
    // The first tick takes note of the position. The second finds it 200 ms further on and sets
    // the flag, and the third finds no change and clears it, so the flag works without a play
    // command from the view.
    movie.Advance(200);
    ASSERT_TRUE(platform::FireTimerForTests(view, CView_Filmato::kPlayingTimer));
    EXPECT_TRUE(view->IsPlaying());
    ASSERT_TRUE(platform::FireTimerForTests(view, CView_Filmato::kPlayingTimer));
    EXPECT_FALSE(view->IsPlaying());
}

TEST_F(MovieView, WithoutAMoviePlayingAnswersNoAndCommandsDoNothing) {
    OpenView(true);
    EXPECT_EQ(view->GetMovieWindow(), nullptr);
    // The answer 0 tells the caller that no movie plays; the document's animation test below falls
    // back on its timer in this case.
    EXPECT_EQ(view->PlayMovie(), 0);
    view->OnSetLapStart();
    view->OnStepForward();
    view->SeekMovieToCursor();
    EXPECT_TRUE(movie.calls.empty());
    EXPECT_FALSE(platform::IsTimerSet(view, CView_Filmato::kPlayingTimer));
}

TEST_F(MovieView, CommandUpdatesFollowThePlayingFlag) {
    OpenLoaded(60000);
    const auto state = [this](unsigned id) {
        // Builds a fresh state for the command and lets the view's own handler fill it in. A
        // command the view does not handle fails here, with its id in the message.
        platform::CCmdUI ui(id);
        EXPECT_TRUE(view->RunUpdate(id, ui)) << id;
        return ui.State();
    };
    EXPECT_FALSE(state(cmd::kSettings).enabled);
    EXPECT_FALSE(state(cmd::kPlayMovie).checked);
    EXPECT_TRUE(state(cmd::kStepForwardMovie).enabled);
    view->OnPlayMovie();
    EXPECT_TRUE(state(cmd::kPlayMovie).checked);
    // The commands that set or step the position are disabled while the movie plays.
    for (const unsigned id :
         {cmd::kSetStartOfLapInMovie, cmd::kStepForwardMovie, cmd::kStepBackwardMovie}) {
        EXPECT_FALSE(state(id).enabled) << id;
    }
}

TEST_F(MovieView, TheMovieCoversTheViewAndActivationShowsTheMovieToolbar) {
    OpenLoaded(60000);
    ASSERT_NE(view->GetMovieWindow(), nullptr);
    // Either the control was never created or it is hidden; both leave the view's area to the
    // movie.
    EXPECT_FALSE(view->GetTabControl() != nullptr && view->GetTabControl()->isVisible());
    EXPECT_FALSE(view->GetSettingsButton() != nullptr && view->GetSettingsButton()->isVisible());
    // The layout timer is fired by hand instead of being waited for. It ends itself after one run,
    // and the movie window then fills the view's rectangle.
    ASSERT_TRUE(platform::FireTimerForTests(view, CView_Filmato::kLayoutTimer));
    EXPECT_FALSE(platform::IsTimerSet(view, CView_Filmato::kLayoutTimer)) << "once";
    EXPECT_EQ(view->GetMovieWindow()->geometry(), view->rect());
    mainFrame->calls.clear();
    view->OnActivateView(true, view, nullptr);
    view->OnActivateView(false, nullptr, view);
    std::vector<std::string> toolbars;
    for (const std::string& call : mainFrame->calls) {
        // Searching backwards from position 0 can only match at the start, so this keeps the calls
        // that begin with the name.
        if (call.rfind("SetViewToolbar", 0) == 0) {
            toolbars.push_back(call);
        }
    }
    EXPECT_EQ(toolbars, (std::vector<std::string>{"SetViewToolbar 397 1", "SetViewToolbar 397 0"}));
}

TEST_F(MovieView, HintSixteenWithoutTestsClosesTheView) {
    OpenLoaded(60000);
    const int none = 0;
    const int one = 1;
    doc->SendViewHint(nullptr, ViewHint::TestUnloaded, &one);
    EXPECT_TRUE(doc->viewsToClose.empty());
    doc->SendViewHint(nullptr, ViewHint::TestUnloaded, &none);
    // This document only notes which view should close, so the view still exists and its pointer
    // can be compared.
    ASSERT_EQ(doc->viewsToClose.size(), 1U);
    EXPECT_EQ(doc->viewsToClose.front(), view);
}

} // namespace movieviewtest

// --- The document's animation with the movie window open -------------------------------------

namespace movieanimationtest {

using testsupport::FakeMovieBackend;

// Stands in for the browser window, whose timer the document uses for its animation. It writes
// each request down as text and starts nothing, so no tick ever arrives during a test.
class TimerBrowser : public ITestsBrowserLink {
public:
    void SelectTab(int) override {}
    int GetSelectedTab() const override { return 0; }
    std::string GetSelectionFilter() const override { return {}; }
    void SetBrowserTimer(int id, int ms) override {
        calls.push_back("Set " + std::to_string(id) + " " + std::to_string(ms));
    }
    void KillBrowserTimer(int id) override { calls.push_back("Kill " + std::to_string(id)); }
    std::vector<std::string> calls;
};

// Joins the movie view to the application's document, which decides on ToggleAnimation whether the
// movie or the browser's timer moves the cursor. The document finds the movie window through its
// slot of open frames.
class MovieAnimation : public ::testing::Test {
protected:
    void SetUp() override {
        doc = &h.MakeDocument();
        h.app.testsBrowser = &browser;
        testsupport::SLapsTest spec;
        spec.lapsMs = {60000};
        CTLX* test = testsupport::LoadLapsTest(h, "anim.tlx", spec);
        ASSERT_NE(doc->ShowLap(test, 0, Notify::No), nullptr);
        movieFile = dir.File("lap.avi");
        const std::string riff("RIFF\x10\0\0\0AVI LIST", 16);
        std::ofstream(movieFile, std::ios::binary) << riff;
        mainFrame = std::make_unique<testsupport::RecordingMainFrame>();
        mainFrame->resize(900, 700);
        mainFrame->show();
    }
    void TearDown() override {
        mainFrame.reset();
        // The browser is a member declared after the harness and is destroyed before it, so the
        // application must let go of the pointer here.
        h.app.testsBrowser = nullptr;
        h.DestroyDocument();
    }
    // The movie window open in the document's movie frames; with a file, a movie of 30 s.
    CView_Filmato& OpenMovieWindow(bool withFile) {
        // Without a queued answer the chooser is cancelled, and the view opens without a movie.
        if (withFile) {
            ui.fileAnswers.push_back({movieFile});
        }
        frame = new testsupport::TestFrame(h.app.GetProfile()->OpenWindow(15));
        CCreateContext context;
        context.m_pCurrentDoc = doc;
        context.m_pNewViewClass = CView_Filmato::RuntimeClass();
        auto* made = dynamic_cast<CView_Filmato*>(
            CView_Filmato::RuntimeClass()->CreateView(frame, &context));
        if (made == nullptr) {
            throw std::runtime_error("the view refused its creation");
        }
        frame->setWidget(made);
        mainFrame->Mdi()->addSubWindow(frame);
        frame->show();
        QApplication::processEvents();
        made->OnInitialUpdate();
        movie.lengthMs = 30000;
        movie.Load();
        // Registers the frame by hand where the document looks for movie windows. The slot keeps a
        // plain pointer, so a test that deletes the frame has to clear the slot first.
        doc->GetWindowKindSlot(WindowKind::Movie).openFrames.push_back(frame);
        return *made;
    }

    testsupport::DocumentHarness h;
    testsupport::FakeUiServices ui;
    testsupport::TempDir dir;
    TimerBrowser browser;
    FakeMovieBackend::SState movie;
    platform::media::ScopedMovieBackendFactory backend{
        [this] { return std::make_unique<FakeMovieBackend>(movie); }};
    CAnalyzerDoc* doc = nullptr;
    std::string movieFile;
    std::unique_ptr<testsupport::RecordingMainFrame> mainFrame;
    QPointer<testsupport::TestFrame> frame;
};

TEST_F(MovieAnimation, WithAMovieTheAnimationPlaysItWithoutTheTimer) {
    CView_Filmato& view = OpenMovieWindow(true);
    movie.calls.clear();
    doc->ToggleAnimation();
    EXPECT_TRUE(doc->IsAnimationRunning());
    // The document starts the movie through the view, which sets its own follow timer. A second
    // timer in the browser would move the same cursor twice, so none is set.
    EXPECT_EQ(movie.calls, std::vector<std::string>{"Play"});
    EXPECT_TRUE(platform::IsTimerSet(&view, CView_Filmato::kFollowTimer));
    EXPECT_TRUE(browser.calls.empty()) << "timer 4660 does not run";
    doc->ToggleAnimation();
    EXPECT_FALSE(doc->IsAnimationRunning());
    EXPECT_EQ(movie.calls, (std::vector<std::string>{"Play", "Pause"}));
    EXPECT_FALSE(platform::IsTimerSet(&view, CView_Filmato::kFollowTimer));
    // Stopping kills the browser's timer whether or not it was started, which is why a Kill
    // appears without a Set before it.
    EXPECT_EQ(browser.calls, std::vector<std::string>{"Kill 4660"});
}

TEST_F(MovieAnimation, WithoutAMovieTheDocumentAnimatesWithItsTimer) {
    OpenMovieWindow(false);
    doc->ToggleAnimation();
    EXPECT_TRUE(doc->IsAnimationRunning());
    EXPECT_TRUE(movie.calls.empty());
    // Timer 4660 is set to fire every 100 ms, and it takes the place of the movie because the view
    // answers that it cannot play.
    EXPECT_EQ(browser.calls, std::vector<std::string>{"Set 4660 100"});
    EXPECT_EQ(mainFrame->Mdi()->activeSubWindow(), frame.data()) << "the movie frame activated";
    doc->ToggleAnimation();
    EXPECT_FALSE(doc->IsAnimationRunning());
    EXPECT_EQ(browser.calls.back(), "Kill 4660");
}

TEST_F(MovieAnimation, TheMovieWindowClosedWhilePlayingLeavesNoTimer) {
    OpenMovieWindow(true);
    doc->ToggleAnimation();
    ASSERT_TRUE(doc->IsAnimationRunning());
    // The slot is cleared before the frame is deleted, so that the document does not follow a
    // dangling pointer when the animation is toggled.
    doc->GetWindowKindSlot(WindowKind::Movie).openFrames.clear();
    delete frame.data();
    QApplication::processEvents();
    doc->ToggleAnimation();
    EXPECT_FALSE(doc->IsAnimationRunning());
    // With the movie window gone the animation still counts as running and can be stopped; the log
    // shows that no timer was set in the meantime.
    EXPECT_EQ(browser.calls, std::vector<std::string>{"Kill 4660"});
}

bool IsMagenta(QRgb p) {
    // Wide limits instead of an exact match, because an image may change its colours a little on
    // its way through the page.
    return qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) > 200;
}

TEST_F(MovieAnimation, ThePrintedPageShowsTheFrameOnScreenInsideTheBody) {
    CView_Filmato* view = &OpenMovieWindow(true);
    // A single strong colour that can be told from the rest of the page, on an image of 64 by 48,
    // so that the shape can be checked as 4:3.
    movie.frame = QImage(64, 48, QImage::Format_RGB32);
    movie.frame.fill(QColor(255, 0, 255));
    const std::string pdf = dir.File("movie.pdf");
    ASSERT_TRUE(view->PrintToPdf(pdf));
    QProcess render;
    // Smoothing is switched off for text and for vector shapes, so the thin frame lines stay dark
    // enough to be recognised by row.
    render.start("pdftoppm",
                 {"-r", "100", "-aa", "no", "-aaVector", "no", "-png", "-singlefile",
                  QString::fromStdString(pdf), QString::fromStdString(dir.File("movie"))});
    ASSERT_TRUE(render.waitForFinished(60000) && render.exitCode() == 0)
        << "pdftoppm (poppler-utils): " << render.readAllStandardError().toStdString();
    const QImage page =
        QImage(QString::fromStdString(dir.File("movie.png"))).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(page.isNull());
    // The page frame's rows; the body between the second and the next to last.
    std::vector<int> frames;
    for (int y = 0; y < page.height(); ++y) {
        int dark = 0;
        for (int x = 0; x < page.width(); ++x) {
            dark += qGray(page.pixel(x, y)) < 110 ? 1 : 0;
        }
        // A frame line is a row with more than 80 percent dark pixels. The row directly below one
        // already noted is skipped, so a line two rows thick counts once: after row 100, row 101
        // is passed over.
        if (dark > page.width() * 80 / 100 && (frames.empty() || y > frames.back() + 1)) {
            frames.push_back(y);
        }
    }
    // Guards the indices below. With lines at rows 10, 150, 900 and 1000 the body lies between 150
    // and 900.
    ASSERT_GE(frames.size(), 3U);
    const int bodyTop = frames[1];
    const int bodyBottom = frames[frames.size() - 2];
    int inside = 0;
    int outside = 0;
    // The limits start at the opposite edges, so the first magenta pixel sets all four.
    int left = page.width();
    int right = 0;
    int top = page.height();
    int bottom = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            if (!IsMagenta(page.pixel(x, y))) {
                continue;
            }
            const bool in = y > bodyTop && y < bodyBottom;
            inside += in ? 1 : 0;
            outside += in ? 0 : 1;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    EXPECT_EQ(outside, 0);
    // An assertion, because the bounding box used for the shape has no meaning unless pixels were
    // found.
    ASSERT_GT(inside, 10000) << "the frame, large";
    // The frame keeps its 4:3 shape.
    EXPECT_NEAR(static_cast<double>(right - left + 1) / (bottom - top + 1), 4.0 / 3.0, 0.05);
}

} // namespace movieanimationtest
