#pragma once
// The movie window: a child window showing a movie with a small play bar under it (a play/stop
// button and a position slider), which tells its owner of every position change and of the
// length once the media are loaded. It stands in for the platform's video window; its calls map
// onto the backend (Qt Multimedia's QMediaPlayer with a QVideoWidget) as follows:
//
//   open (MCIWNDM_OPEN)            Open: starts loading; the length is 0 until the media are
//                                  loaded, then LengthMessage() tells the owner (no blocking).
//                                  A missing file or one of no known movie container: false.
//   time format "ms"               every position and length is in milliseconds already.
//   length (MCIWNDM_GETLENGTH)     GetLength: QMediaPlayer::duration() once loaded, else 0.
//   position (MCIWNDM_GETPOSITION) GetPosition: QMediaPlayer::position().
//   play (MCI_PLAY)                Play: QMediaPlayer::play().
//   stop (MCI_STOP)                Stop: QMediaPlayer::pause(), since its stop() rewinds.
//   seek (MCI_SEEK)                Seek: pause, then setPosition clamped to 0 .. length - 1.
//   step (MCI_STEP)                Step: setPosition(position + step), clamped the same way.
//   close (WM_CLOSE)               Close: the source is dropped, length and position are 0.
//   MCIWNDM_NOTIFYPOS              PositionMessage() to the owner, from positionChanged (which
//                                  Qt sends synchronously inside setPosition; a seek to the same
//                                  position sends none), with the cause in wParam.
//
// Nothing is ever shown as a message: a file that cannot be played leaves the length at 0.
//
// Thread: the user-interface thread.

#include "platform/gdi/WindowMessages.h"
#include "platform/media/MovieBackend.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <string>

class QPushButton;
class QSlider;

namespace platform::media {

// Why the position changed (wParam of PositionMessage()).
enum class PositionCause : int {
    Playback = 0,
    Seek = 1,   // Seek called by the owner
    Step = 2,   // Step called by the owner
    Slider = 3, // the user moved the play bar's slider
};

class MovieWindow : public QWidget, private IMovieBackend::IListener {
    Q_OBJECT
public:
    static constexpr int kPlayBarHeight = 22;

    // owner: told of positions and the length (may be none); backend: none takes
    // MakeMovieBackend().
    MovieWindow(QObject* owner, QWidget* parent, std::unique_ptr<IMovieBackend> backend = nullptr);
    ~MovieWindow() override;

    // lParam: the new position (ms); wParam: its PositionCause.
    [[nodiscard]] static UINT PositionMessage();
    // lParam: the length (ms), 0 for media that cannot be played.
    [[nodiscard]] static UINT LengthMessage();

    [[nodiscard]] bool Open(const std::string& path);
    void Close();
    [[nodiscard]] bool IsOpen() const { return m_open; }
    [[nodiscard]] int GetLength() const;
    [[nodiscard]] int GetPosition() const;
    [[nodiscard]] bool IsPlaying() const;
    void Play();
    // The position stays.
    void Stop();
    // Stops and moves to positionMs, clamped to 0 .. length - 1; nothing without media.
    void Seek(int positionMs);
    // Moves by stepMs (negative: back), clamped as Seek.
    void Step(int stepMs);
    // The frame on screen now; a null image before the first.
    [[nodiscard]] QImage GetCurrentFrame() const { return m_backend->GetCurrentFrame(); }

    [[nodiscard]] IMovieBackend& GetBackend() const { return *m_backend; }
    [[nodiscard]] QPushButton* GetPlayButton() const { return m_playButton; }
    [[nodiscard]] QSlider* GetSlider() const { return m_slider; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnLengthKnown(int lengthMs) override;
    void OnPositionChanged(int positionMs) override;
    void OnPlayingChanged(bool playing) override;
    void MoveTo(int positionMs, PositionCause cause);
    void Tell(UINT message, WPARAM wParam, LPARAM lParam);
    void UpdatePlayBar();

    QPointer<QObject> m_owner;
    std::unique_ptr<IMovieBackend> m_backend;
    QWidget* m_video = nullptr;
    QPushButton* m_playButton = nullptr;
    QSlider* m_slider = nullptr;
    PositionCause m_cause = PositionCause::Playback;
    bool m_open = false;
    bool m_updatingSlider = false;
};

// Whether the file begins as a movie container the backends read (AVI, QuickTime/MP4, Matroska
// or WebM, MPEG program or transport stream, ASF/WMV, FLV, Ogg).
[[nodiscard]] bool LooksLikeMovieFile(const std::string& path);

} // namespace platform::media
