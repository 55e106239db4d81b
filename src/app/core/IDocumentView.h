#pragma once
// What the document knows of a view, of its parent frame and of a movie player. The ui tier
// implements them; tests record with them.

#include "app/core/ViewHint.h"

#include <string>
#include <vector>

class CTLX;
class IAnalysisFrame;
class IFinestra;
class IMisura;
class IMoviePlayback;

// The two panel views the main frame keeps in its docked bars; every other view is an
// analysis view in a frame of its own (or the tests browser).
enum class DocumentPanel : int { None = 0, Management = 1, TestHistory = 2 };

// The views the panels tell apart among the document's views.
enum class ViewFamily : int { Other = 0, GpsView = 1, TrackReport = 2 };

class IDocumentView {
public:
    virtual ~IDocumentView() = default;
    // One hint of the document; sender is the view that caused it, or none.
    virtual void OnUpdate(IDocumentView* sender, ViewHint hint, const HintPayload& payload) = 0;
    // Once, when its frame first shows with the document open; by default a plain redraw.
    virtual void OnInitialUpdate() { OnUpdate(nullptr, ViewHint::Redraw, {}); }
    // The frame the view lives in; none for the panel views (not owned).
    [[nodiscard]] virtual IAnalysisFrame* GetAnalysisFrame() const { return nullptr; }
    [[nodiscard]] virtual DocumentPanel GetPanel() const { return DocumentPanel::None; }
    [[nodiscard]] virtual ViewFamily GetViewFamily() const { return ViewFamily::Other; }
    // Whether the view is being activated for the first time since it was created.
    [[nodiscard]] virtual bool IsFirstActivation() const { return false; }
    // The view's movie playback, none for every view but the movie view (not owned).
    [[nodiscard]] virtual IMoviePlayback* GetMoviePlayback() const { return nullptr; }
    // Whether the view shows the test, and with a measure whether the test has its channel;
    // showsNothing (when given) is set when the view shows no test at all. The analysis views
    // answer, every other view shows none.
    [[nodiscard]] virtual bool IsTestShown(const CTLX* /*test*/, const IMisura* /*measure*/,
                                           bool* /*showsNothing*/) const {
        return false;
    }
};

class IAnalysisFrame {
public:
    virtual ~IAnalysisFrame() = default;
    // WM_CLOSE: the frame may be destroyed when this returns.
    virtual void Close() = 0;
    // WM_CHILDACTIVATE.
    virtual void Activate() = 0;
    // SW_RESTORE.
    virtual void Restore() = 0;
    // The main frame's active child.
    [[nodiscard]] virtual bool IsActive() const = 0;
    // The floating frame of the track map.
    [[nodiscard]] virtual bool IsTrackMapFrame() const = 0;

    // The layout window the frame was made for (not owned); none once it is destroyed.
    [[nodiscard]] virtual IFinestra* GetLayoutWindow() const { return nullptr; }
    [[nodiscard]] virtual std::string GetTitle() const { return {}; }
    virtual void SetTitle(const std::string& /*title*/) {}
    // The icon resource shown as the frame's big icon.
    virtual void SetBigIcon(int /*iconId*/) {}
    // The document's list of the frames of the frame's kind; the frame leaves it when it is
    // closed (not owned; none: no list).
    virtual void SetFrameList(std::vector<IAnalysisFrame*>* /*list*/) {}
    // Shows the frame and sends its view the initial update.
    virtual void ShowWithInitialUpdate() {}
};

class IMoviePlayback {
public:
    virtual ~IMoviePlayback() = default;
    // Non-zero when the movie started playing.
    [[nodiscard]] virtual int PlayMovie() = 0;
    virtual void StopMovie() = 0;
};
