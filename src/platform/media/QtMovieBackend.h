#pragma once
// The movie backend over Qt Multimedia: a QMediaPlayer showing into a QVideoWidget, without
// sound output. Qt's GStreamer backend is chosen unless QT_MEDIA_BACKEND names another.
//
// Thread: the user-interface thread.

#include "platform/media/MovieBackend.h"

#include <QObject>

class QMediaPlayer;
class QVideoWidget;

namespace platform::media {

class QtMovieBackend : public QObject, public IMovieBackend {
    Q_OBJECT
public:
    QtMovieBackend();
    ~QtMovieBackend() override;

    void SetListener(IListener* listener) override { m_listener = listener; }
    [[nodiscard]] QWidget* CreateVideoWidget(QWidget* parent) override;
    [[nodiscard]] bool Open(const std::string& path) override;
    void Close() override;
    [[nodiscard]] int GetLengthMs() const override;
    [[nodiscard]] int GetPositionMs() const override;
    [[nodiscard]] bool IsPlaying() const override;
    void Play() override;
    void Pause() override;
    void SetPosition(int positionMs) override;
    [[nodiscard]] QImage GetCurrentFrame() const override;

private:
    IListener* m_listener = nullptr;
    QMediaPlayer* m_player;          // a child
    QVideoWidget* m_video = nullptr; // the picture's widget, a child of the movie window
    bool m_loaded = false;
};

} // namespace platform::media
