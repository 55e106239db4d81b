// The movie view: the movie window, its commands, the cursor and the movie kept together, the
// document's animation and the three timers.

#include "vehicle/ui/CView_Filmato.h"

#include "app/core/CommandIds.h"
#include "app/core/IAnalysisViewDocument.h"
#include "charts/ui/IViewMainFrame.h"
#include "controls/CXTabCtrl.h"
#include "data/CTLXTratto.h"
#include "platform/NumberText.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/WindowMessages.h"
#include "platform/gdi/WindowTimers.h"
#include "platform/media/MovieWindow.h"
#include "platform/ui/CClientDC.h"
#include "platform/ui/CCreateContext.h"
#include "platform/ui/UiServices.h"

#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace {

// Keeps a movie and the document's cursor in step, in both directions. A cursor hint makes
// SeekMovieToCursor move the movie; position messages and the follow timer make
// SetCursorFromPosition move the cursor. Both count from m_lapStart, the movie position that
// stands for the left edge of the first segment's visible part. Three things keep the directions
// from driving each other in a loop: m_playing, m_followingMovie and the Seek cause of a position
// message. m_movie is null until a file is first opened, so the methods test it.
QWidget* CreateMovieView(QWidget* frame, CCreateContext* context) {
    auto* view = new CView_Filmato(CViewBase::ProfileOf(context));
    if (!view->Create(frame, AFX_IDW_PANE_FIRST, context)) {
        delete view;
        return nullptr;
    }
    return view;
}

// Ties the class name to the function that creates the view; RuntimeClass returns the address of
// this one object.
const CRuntimeClass kMovieRuntimeClass{CView_Filmato::kClassName, &CreateMovieView};

} // namespace

CView_Filmato::CView_Filmato(IProfile* profile, QWidget* parent)
    : CViewBase(false, true, profile, parent) {
    // The commands exist before any movie does, so each handler copes with a null m_movie.
    AddMovieCommands();
}

CView_Filmato::~CView_Filmato() {
    (void)::KillTimer(this, kLayoutTimer);
    (void)::KillTimer(this, kFollowTimer);
    (void)::KillTimer(this, kPlayingTimer);
    // Closed here, while the view that receives its position and length messages is still whole.
    if (m_movie != nullptr) {
        m_movie->Close();
    }
}

const CRuntimeClass* CView_Filmato::RuntimeClass() {
    return &kMovieRuntimeClass;
}

std::unique_ptr<CViewBase::SProve> CView_Filmato::CreateTestRecord(CTLX* /*test*/) {
    return std::make_unique<CProve>();
}

IMoviePlayback* CView_Filmato::GetMoviePlayback() const {
    // The view is itself the playback interface. The cast lets a const lookup hand out an object
    // that can start and stop the movie.
    return const_cast<CView_Filmato*>(this);
}

// --- Creation and layout -------------------------------------------------------------------------

int CView_Filmato::OnCreate(CCreateContext* context) {
    // The handlers and the layout come only after the base has succeeded; its -1 is passed on as
    // the failure.
    if (CViewBase::OnCreate(context) == -1) {
        return -1;
    }
    InstallMessageHandlers();
    LayoutChildren();
    return 0;
}

void CView_Filmato::AddMovieCommands() {
    AddCommand(cmd::kLoadMovie, [this] { OnLoadMovie(); });
    AddCommand(cmd::kSetStartOfLapInMovie, [this] { OnSetLapStart(); });
    AddCommand(cmd::kPlayMovie, [this] { OnPlayMovie(); });
    AddCommand(cmd::kStepForwardMovie, [this] { OnStepForward(); });
    AddCommand(cmd::kStepBackwardMovie, [this] { OnStepBackward(); });
    AddUpdate(cmd::kPlayMovie, [this](platform::CCmdUI& ui) { ui.SetCheck(m_playing); });
    // The lap start and the single steps refer to a movie standing still, so they are greyed while
    // it plays.
    const auto whileStopped = [this](platform::CCmdUI& ui) { ui.Enable(!m_playing); };
    AddUpdate(cmd::kSetStartOfLapInMovie, whileStopped);
    AddUpdate(cmd::kStepForwardMovie, whileStopped);
    AddUpdate(cmd::kStepBackwardMovie, whileStopped);
    // The Settings command is greyed for good, in keeping with the button that LayoutChildren
    // hides.
    AddUpdate(cmd::kSettings, [](platform::CCmdUI& ui) { ui.Enable(false); });
}

void CView_Filmato::InstallMessageHandlers() {
    SetMessageHandler(this, WM_TIMER, [this](const CWindowMessageEvent& message) {
        // wParam carries the timer's id; one handler serves the three timers.
        OnTimer(static_cast<unsigned>(message.wParam));
        return LRESULT{0};
    });
    SetMessageHandler(this, platform::media::MovieWindow::PositionMessage(),
                      [this](const CWindowMessageEvent& message) {
                          // The position travels in lParam and its cause in wParam, the reverse of
                          // OnMoviePosition's reading order in the message.
                          OnMoviePosition(static_cast<int>(message.lParam),
                                          static_cast<int>(message.wParam));
                          return LRESULT{0};
                      });
    SetMessageHandler(this, platform::media::MovieWindow::LengthMessage(),
                      [this](const CWindowMessageEvent& message) {
                          // Loading ends after the opening: the length comes now.
                          m_length = static_cast<int>(message.lParam);
                          return LRESULT{0};
                      });
}

// Hides the base's tab strip and Settings button, either of which may not exist, and gives the
// whole area to the movie.
void CView_Filmato::LayoutChildren() {
    if (m_tabs != nullptr) {
        m_tabs->hide();
    }
    if (m_settingsButton.button != nullptr) {
        m_settingsButton.button->hide();
    }
    PlaceMovieWindow();
}

// Does nothing before the first movie is opened, so resizing and layout may call it at any time.
void CView_Filmato::PlaceMovieWindow() {
    if (m_movie != nullptr) {
        m_movie->setGeometry(0, 0, width(), height());
        m_movie->update();
    }
}

void CView_Filmato::OnSize(UINT type, int cx, int cy) {
    CViewBase::OnSize(type, cx, cy);
    PlaceMovieWindow();
}

// Nothing to paint: the movie window covers the whole client area.
void CView_Filmato::OnDraw(CDC* /*dc*/) {}

void CView_Filmato::PrintBody(CDC& dc, const CRect& body) {
    // y is up on paper: the caption takes the bottom line, the frame the rest.
    constexpr int kLine = 50; // 5 mm
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    const std::string name = std::filesystem::path(m_path).filename().string();
    const int position = m_movie != nullptr ? m_movie->GetPosition() : 0;
    // The caption starts one line above the body's bottom edge, since y grows upwards here.
    dc.TextOut(body.left + kLine / 2, body.bottom + kLine,
               name + "    " + platform::FormatC("%d ms", position) + "    lap start " +
                   platform::FormatC("%d ms", m_lapStart));
    dc.SetBkMode(oldMode);
    const QImage frame = m_movie != nullptr ? m_movie->GetCurrentFrame() : QImage();
    // Without a frame the page keeps just the caption.
    if (frame.isNull() || frame.width() <= 0 || frame.height() <= 0) {
        return;
    }
    // Half a line is left free at each side, and two lines at the bottom for the caption.
    const int width = body.right - body.left - kLine;
    const int height = body.top - body.bottom - 2 * kLine;
    if (width <= 0 || height <= 0) {
        return;
    }
    // As large as fits, keeping the frame's shape, centred.
    const double scale = std::min(static_cast<double>(width) / frame.width(),
                                  static_cast<double>(height) / frame.height());
    // A body 1330 wide and 2100 high leaves 1280 by 2000. A frame of 640 by 480 then has scale 2,
    // the smaller of 2 and 4.17, and prints 1280 by 960.
    const int w = static_cast<int>(frame.width() * scale);
    const int h = static_cast<int>(frame.height() * scale);
    const int left = body.left + (body.right - body.left - w) / 2;
    // In the same example the top is 100 + (2000 + 960) / 2 = 1580 above the body's bottom and the
    // lower edge 620, centred above the caption. The lower edge is top - h because y is up.
    const int top = body.bottom + 2 * kLine + (height + h) / 2;
    (void)dc.DrawImage(CRect(left, top, left + w, top - h), frame);
}

// --- Opening -------------------------------------------------------------------------------------

bool CView_Filmato::ChooseMovieFile(std::string& path) {
    platform::SFileChooserRequest request;
    request.open = true;
    request.title = "Open File";
    request.filter = "Movie Files |*.*||";
    request.defaultExtension = "*";
    request.initialName = "*.*";
    request.mustExist = true;
    request.pathMustExist = true;
    const std::vector<std::string> chosen = platform::UiServices().ChooseFiles(this, request);
    // An empty list means that nothing was chosen; path is then left as it was.
    if (chosen.empty()) {
        return false;
    }
    path = chosen.front();
    return true;
}

void CView_Filmato::OpenMovie(const std::string& path) {
    // The window is made once, at the first opening; later movies are loaded into the same one.
    if (m_movie == nullptr) {
        m_movie = new platform::media::MovieWindow(this, this);
        PlaceMovieWindow();
        m_movie->show();
    }
    // A file that cannot be played shows nothing: the length stays 0.
    (void)m_movie->Open(path);
    m_path = path;
    // May still be 0 while the movie loads; the length message then brings the real value. Until
    // it is above 0, SeekMovieToCursor does nothing.
    m_length = m_movie->GetLength();
    // Both belong to the previous movie: a new one starts its lap at 0 until the user marks
    // another place.
    m_lapStart = 0;
    m_lastPosition = 0;
}

void CView_Filmato::OnInitialUpdate() {
    CViewBase::OnInitialUpdate();
    LayoutChildren();
    // The new window keeps the focus, so that the main window's activation (from the floating
    // map window, say) comes back to it and not to the window active before.
    setFocusPolicy(Qt::StrongFocus);
    setFocus();
    std::string path;
    // Cancelling leaves the view without a movie window and with neither timer started.
    if (!ChooseMovieFile(path)) {
        return;
    }
    // The timers follow the opening: the layout timer fires once to place the movie window again,
    // the playing timer goes on for the life of the view.
    OpenMovie(path);
    (void)::SetTimer(this, kLayoutTimer, kLayoutDelayMs);
    (void)::SetTimer(this, kPlayingTimer, kPlayingPeriodMs);
}

void CView_Filmato::OnLoadMovie() {
    std::string path;
    if (!ChooseMovieFile(path) || m_movie == nullptr) {
        return;
    }
    // This also sets the lap start back to 0, so it has to be marked again for the new movie.
    OpenMovie(path);
    ::Invalidate(this, true);
}

// --- Commands ------------------------------------------------------------------------------------

void CView_Filmato::OnSetLapStart() {
    if (m_movie != nullptr) {
        // From here on cursor fraction 0 means this position. With a start of 5000 and a visible
        // span of 45000, fraction 0.5 means 27500.
        m_lapStart = m_movie->GetPosition();
    }
}

// Unlike PlayMovie, it starts no follow timer and so no lap loop; here the cursor moves when
// position messages arrive.
void CView_Filmato::OnPlayMovie() {
    if (m_movie != nullptr) {
        if (m_playing) {
            m_movie->Stop();
        } else {
            m_movie->Play();
        }
    }
    // Gives the menu its new state at once; the playing timer later replaces the flag with what
    // the movie's position shows.
    m_playing = !m_playing;
}

void CView_Filmato::OnStepForward() {
    if (m_movie != nullptr) {
        m_movie->Step(kStepMs);
    }
}

void CView_Filmato::OnStepBackward() {
    if (m_movie != nullptr) {
        m_movie->Step(-kStepMs);
    }
}

// Returns 0 without a movie and 1 once started. The follow timer set here moves the cursor and
// loops the lap.
int CView_Filmato::PlayMovie() {
    if (m_movie == nullptr) {
        return 0;
    }
    m_movie->Play();
    (void)::SetTimer(this, kFollowTimer, kFollowPeriodMs);
    // Set without waiting for the playing timer, since OnUpdate would turn a cursor move into a
    // seek while the flag is false.
    m_playing = true;
    return 1;
}

void CView_Filmato::StopMovie() {
    if (m_movie != nullptr) {
        m_movie->Stop();
    }
    (void)::KillTimer(this, kFollowTimer);
    // From now on a cursor move seeks the movie again.
    m_playing = false;
}

// --- Cursor and movie ----------------------------------------------------------------------------

std::uint32_t CView_Filmato::VisibleSpan() const {
    const IAnalysisViewDocument* document = GetViewDocument();
    const CTLXTratto* segment =
        document != nullptr && document->GetSegmentCount() > 0 ? document->GetSegment(0) : nullptr;
    // 0 stands for no document, no segment or an empty one; callers must test it before dividing.
    return segment != nullptr ? segment->GetVisibleDuration() : 0;
}

void CView_Filmato::SeekMovieToCursor() {
    const IAnalysisViewDocument* document = GetViewDocument();
    const CTLXTratto* segment =
        document != nullptr && document->GetSegmentCount() > 0 ? document->GetSegment(0) : nullptr;
    // Nothing loaded, nothing to seek.
    if (m_movie == nullptr || segment == nullptr || m_length <= 0) {
        return;
    }
    // Only the visible part counts: a duration of 90000 zoomed from 0.25 to 0.75 gives 45000. The
    // zoom's start is not added, because the lap start stands for the visible left edge.
    const double span = std::trunc(static_cast<double>(segment->GetDuration()) *
                                   (static_cast<double>(segment->GetZoomEnd()) -
                                    static_cast<double>(segment->GetZoomStart())));
    const auto offset =
        static_cast<std::int64_t>(std::trunc(span * static_cast<double>(segment->GetCursor())));
    // Limited while still 64 bits wide, so that it fits an int. With the cursor at 0.5 of 45000
    // the offset is 22500.
    m_seekOffset = static_cast<int>(std::min<std::int64_t>(offset, m_length - 1));
    // The target itself stays inside the movie: the media framework refuses a seek past it.
    const std::int64_t target =
        std::clamp<std::int64_t>(std::int64_t{m_lapStart} + m_seekOffset, 0, m_length - 1);
    // A lap start of 5000 gives 27500. With a start of 50000 in a movie 60000 long, the sum of
    // 72500 is cut to 59999.
    m_movie->Seek(static_cast<int>(target));
}

void CView_Filmato::SetCursorFromPosition(std::int64_t positionMs) {
    const std::uint32_t span = VisibleSpan();
    IAnalysisViewDocument* document = GetViewDocument();
    // A span of 0 has no place for the cursor.
    if (span == 0 || document == nullptr) {
        return;
    }
    // A position before the lap start puts the cursor at 0, one past the span at 1. With start
    // 5000 and span 45000, position 27500 gives 22500 / 45000 = 0.5.
    const std::int64_t q =
        std::clamp<std::int64_t>(positionMs, m_lapStart, std::int64_t{m_lapStart} + span);
    // The movie is where the cursor goes: the cursor's hint must not seek it again, which
    // rounding could walk back by a millisecond each time.
    m_followingMovie = true;
    document->SetCursorFraction(
        static_cast<float>(static_cast<double>(q - m_lapStart) / static_cast<double>(span)));
    // The flag covers just the hints that reach OnUpdate before SetCursorFraction returns; left
    // set, it would stop the cursor from ever seeking the movie.
    m_followingMovie = false;
}

void CView_Filmato::OnMoviePosition(int positionMs, int cause) {
    // The answer to the view's own seek: the cursor is already there, and moving it would seek
    // again.
    if (cause == static_cast<int>(platform::media::PositionCause::Seek)) {
        return;
    }
    SetCursorFromPosition(positionMs);
}

void CView_Filmato::OnTimer(unsigned id) {
    switch (id) {
    // Fires once: it stops itself and places the movie window again.
    case kLayoutTimer:
        (void)::KillTimer(this, kLayoutTimer);
        PlaceMovieWindow();
        return;
    // Stopped on entry and set again at the end, so the period counts from the end of the work.
    // Returning early without a movie ends the following.
    case kFollowTimer: {
        (void)::KillTimer(this, kFollowTimer);
        if (m_movie == nullptr) {
            return;
        }
        const int position = m_movie->GetPosition();
        const std::uint32_t span = VisibleSpan();
        // Compared as signed 64 bits, since a position before the lap start makes the difference
        // negative. With start 5000 and span 45000 the loop comes once the position passes 50000.
        if (span > 0 && std::int64_t{position} - m_lapStart > std::int64_t{span}) {
            // The lap loops.
            m_movie->Seek(m_lapStart);
            m_movie->Play();
        }
        // Uses the position read before the loop's seek, so on that tick the cursor stands at the
        // end of the span; the next tick shows it back near the start.
        SetCursorFromPosition(position);
        (void)::SetTimer(this, kFollowTimer, kFollowPeriodMs);
        return;
    }
    case kPlayingTimer: {
        const int position = m_movie != nullptr ? m_movie->GetPosition() : 0;
        // Playing is judged by movement between two ticks: 400 then 800 is playing, 800 then 800
        // is not. A movie that stops by itself thus clears the flag too.
        m_playing = position != m_lastPosition;
        m_lastPosition = position;
        return;
    }
    default:
        return;
    }
}

// --- Document and activation ---------------------------------------------------------------------

void CView_Filmato::OnUpdate(IDocumentView* sender, ViewHint hint, const HintPayload& payload) {
    CViewBase::OnUpdate(sender, hint, payload);
    switch (hint) {
    case ViewHint::CursorMoved:
        // While the movie plays or is itself moving the cursor, the cursor's hint must not seek
        // it.
        if (!m_playing && !m_followingMovie) {
            SeekMovieToCursor();
        }
        return;
    case ViewHint::TestLoaded:
        UpdateTestTabs();
        return;
    case ViewHint::TestUnloaded: {
        const int* left = PayloadOf<int>(payload);
        IAnalysisViewDocument* document = GetViewDocument();
        // The payload is the number of tests left. At 0 the view hands itself to the document for
        // closing and is not destroyed inside the hint; a payload of another kind just refreshes
        // the tabs.
        if (left != nullptr && *left == 0 && document != nullptr) {
            document->AddViewToClose(this);
        } else {
            UpdateTestTabs();
        }
        return;
    }
    default:
        return;
    }
}

void CView_Filmato::OnActivateView(bool activate, CView* activateView, CView* deactiveView) {
    // The movie toolbar comes and goes with the view's activation; a view outside such a main
    // frame has none to switch.
    if (charts::IViewMainFrame* frame = charts::FindViewMainFrame(this)) {
        frame->SetViewToolbar(charts::ViewToolbar::Movie, activate);
    }
    CViewBase::OnActivateView(activate, activateView, deactiveView);
}

void CView_Filmato::ReopenWindow() {
    ReopenWindowOfKind(cmd::kMovie, WindowKind::Movie);
}
