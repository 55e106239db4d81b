#pragma once
// The movie view (window kind 10): an onboard video in a movie window kept together with the
// document's cursor. While the movie plays the cursor of every shown segment follows it; while
// it is stopped, moving the cursor seeks the movie. The mapping rests on the movie position
// where the lap (the first shown segment) begins, which the user sets; nothing is stored. The
// document's animation plays and stops the movie through the view's movie playback.
//
// Thread: the user-interface thread.

#include "app/core/IDocumentView.h"
#include "charts/ui/CViewBase.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct CRuntimeClass;

namespace platform::media {
class MovieWindow;
}

class CView_Filmato : public CViewBase, public IMoviePlayback {
    Q_OBJECT
public:
    static constexpr const char* kClassName = "CView_Filmato";
    // Once, 100 ms after the initial update: the movie window laid over the view.
    static constexpr unsigned kLayoutTimer = 1;
    static constexpr unsigned kLayoutDelayMs = 100;
    // While the document's animation plays the movie: the lap loop and the cursor.
    static constexpr unsigned kFollowTimer = 2;
    static constexpr unsigned kFollowPeriodMs = 250;
    // From the initial update on: whether the movie moves.
    static constexpr unsigned kPlayingTimer = 3;
    static constexpr unsigned kPlayingPeriodMs = 200;
    static constexpr int kStepMs = 100;

    // The view's empty record of a loaded test: it has no per-test page.
    struct CProve : SProve {};

    // profile: the application's (not owned; may be none).
    explicit CView_Filmato(IProfile* profile, QWidget* parent = nullptr);
    ~CView_Filmato() override;

    [[nodiscard]] static const CRuntimeClass* RuntimeClass();

    // --- Commands ------------------------------------------------------------------------------
    // "Open File" with "Movie Files |*.*||"; true and the full path on OK.
    [[nodiscard]] bool ChooseMovieFile(std::string& path);
    void OnLoadMovie();
    void OnSetLapStart();
    void OnPlayMovie();
    void OnStepForward();
    void OnStepBackward();

    // --- The document's animation --------------------------------------------------------------
    // Non-zero when the movie started (none without a movie window).
    [[nodiscard]] int PlayMovie() override;
    void StopMovie() override;
    [[nodiscard]] IMoviePlayback* GetMoviePlayback() const override;

    // The movie to the cursor of the first shown segment (lap start + its offset in the visible
    // span, within the movie).
    void SeekMovieToCursor();
    // A position of the movie window: the cursor follows unless the view's own seek caused it.
    void OnMoviePosition(int positionMs, int cause);
    void OnTimer(unsigned id);

    // --- CViewBase -----------------------------------------------------------------------------
    void AddTestPages(const std::vector<ITestPagesHost*>& /*hosts*/) override {}
    void AddGeneralPages(std::vector<CDialogBasePreferences*>& /*pages*/) override {}
    [[nodiscard]] std::unique_ptr<SProve> CreateTestRecord(CTLX* test) override;
    void CreateGeneralSettings() override {}
    void LayoutChildren() override;
    void Recompute(int /*what*/) override {}
    void OnSettings() override {}
    void ReopenWindow() override;
    void ApplySettingsToTest(int /*code*/, SProve& /*record*/) override {}
    // The frame on screen, as large as the body allows, over a line with the file and the
    // positions.
    void PrintBody(CDC& dc, const CRect& body) override;

    // --- Framework and document ------------------------------------------------------------------
    void OnInitialUpdate() override;
    using CViewBase::OnUpdate;
    void OnUpdate(IDocumentView* sender, ViewHint hint, const HintPayload& payload) override;
    void OnActivateView(bool activate, CView* activateView, CView* deactiveView) override;
    void OnDraw(CDC* dc) override;

    // --- What tests read -------------------------------------------------------------------------
    [[nodiscard]] platform::media::MovieWindow* GetMovieWindow() const { return m_movie; }
    [[nodiscard]] int GetLength() const { return m_length; }
    [[nodiscard]] int GetLapStart() const { return m_lapStart; }
    [[nodiscard]] int GetSeekOffset() const { return m_seekOffset; }
    [[nodiscard]] bool IsPlaying() const { return m_playing; }

protected:
    int OnCreate(CCreateContext* context) override;
    void OnSize(UINT type, int cx, int cy) override;

private:
    void AddMovieCommands();
    void InstallMessageHandlers();
    // The file opened in the movie window (made on the first opening).
    void OpenMovie(const std::string& path);
    void PlaceMovieWindow();
    // V of the first shown segment (ms), 0 without one.
    [[nodiscard]] std::uint32_t VisibleSpan() const;
    void SetCursorFromPosition(std::int64_t positionMs);

    platform::media::MovieWindow* m_movie = nullptr; // a child, none until a file was chosen
    int m_length = 0;
    int m_seekOffset = 0;
    int m_lapStart = 0;
    bool m_playing = false;
    int m_lastPosition = 0;
    std::string m_path;
    bool m_followingMovie = false; // while the cursor is set from the movie's position
};
