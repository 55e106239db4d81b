#pragma once
// What plays a movie for the movie window: a media player with a picture widget, positions and
// length in milliseconds, reporting to one listener. The Qt Multimedia backend is the program's;
// tests hand the window a fake of their own through ScopedMovieBackendFactory.
//
// Thread: the user-interface thread.

#include <QImage>

#include <functional>
#include <memory>
#include <string>

class QWidget;

namespace platform::media {

class IMovieBackend {
public:
    class IListener {
    public:
        virtual ~IListener() = default;
        // The media are loaded and their length is known (0 for media that cannot be played).
        virtual void OnLengthKnown(int lengthMs) = 0;
        // The position changed, by playback or by SetPosition (a move to the same position
        // reports nothing).
        virtual void OnPositionChanged(int positionMs) = 0;
        // Playback started or stopped, by a call or by itself (at the movie's end).
        virtual void OnPlayingChanged(bool playing) = 0;
    };

    virtual ~IMovieBackend() = default;
    // The listener (not owned; none stops the reports).
    virtual void SetListener(IListener* listener) = 0;
    // The picture, a new child of parent (owned by it).
    [[nodiscard]] virtual QWidget* CreateVideoWidget(QWidget* parent) = 0;
    // Starts loading the file; the length follows through the listener. False when the backend
    // refuses the file at once.
    [[nodiscard]] virtual bool Open(const std::string& path) = 0;
    virtual void Close() = 0;
    // 0 until the media are loaded.
    [[nodiscard]] virtual int GetLengthMs() const = 0;
    [[nodiscard]] virtual int GetPositionMs() const = 0;
    [[nodiscard]] virtual bool IsPlaying() const = 0;
    virtual void Play() = 0;
    // Stops where it is: the position stays.
    virtual void Pause() = 0;
    virtual void SetPosition(int positionMs) = 0;
    // The frame on screen now; a null image before the first.
    [[nodiscard]] virtual QImage GetCurrentFrame() const = 0;
};

using MovieBackendFactory = std::function<std::unique_ptr<IMovieBackend>()>;

// The backend a new movie window takes: the factory's while a ScopedMovieBackendFactory lives,
// else Qt Multimedia's.
[[nodiscard]] std::unique_ptr<IMovieBackend> MakeMovieBackend();

// For tests: new movie windows take their backend from the factory while this lives.
class ScopedMovieBackendFactory {
public:
    explicit ScopedMovieBackendFactory(MovieBackendFactory factory);
    ~ScopedMovieBackendFactory();
    ScopedMovieBackendFactory(const ScopedMovieBackendFactory&) = delete;
    ScopedMovieBackendFactory& operator=(const ScopedMovieBackendFactory&) = delete;

private:
    MovieBackendFactory m_previous;
};

} // namespace platform::media
