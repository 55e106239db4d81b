/*
 * Plays one movie through a QMediaPlayer and hands what the player reports to a single listener.
 * Opening only sets the source; the length follows later through the signals connected in the
 * constructor, and m_loaded decides whether the player's duration or 0 is given out. The player's
 * 64-bit times are narrowed to int on their way to the listener and the getters. A frame can be
 * had only after the video widget has been created, since it is read from that widget's sink.
 */
#include "platform/media/QtMovieBackend.h"

#include <QMediaPlayer>
#include <QUrl>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>

#include <algorithm>
#include <limits>

namespace platform::media {

namespace {

// Before the first player: Qt takes the backend from the environment once.
void ChooseMediaBackend() {
    // The static's initializer runs on the first call only, and a value already in the environment
    // wins.
    static const bool chosen = [] {
        if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND")) {
            qputenv("QT_MEDIA_BACKEND", "gstreamer");
        }
        return true;
    }();
    (void)chosen;
}

// Clamped rather than cast alone: -5 gives 0, and 3000000000 gives 2147483647 instead of wrapping
// to a negative time.
int Milliseconds(qint64 value) {
    return static_cast<int>(std::clamp<qint64>(value, 0, std::numeric_limits<int>::max()));
}

} // namespace

// The comma operator makes the backend choice run before the player is constructed.
QtMovieBackend::QtMovieBackend() : m_player((ChooseMediaBackend(), new QMediaPlayer(this))) {
    connect(m_player, &QMediaPlayer::durationChanged, this, [this](qint64 duration) {
        // A duration of 0 is not passed on here; the listener hears 0 only for invalid media.
        if (duration > 0 && m_listener != nullptr) {
            m_loaded = true;
            m_listener->OnLengthKnown(Milliseconds(duration));
        }
    });
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this,
            [this](QMediaPlayer::MediaStatus status) {
                if (status == QMediaPlayer::LoadedMedia && m_player->duration() > 0) {
                    m_loaded = true;
                }
                if (status == QMediaPlayer::InvalidMedia && m_listener != nullptr) {
                    m_loaded = false;
                    m_listener->OnLengthKnown(0);
                }
            });
    connect(m_player, &QMediaPlayer::playbackStateChanged, this,
            [this](QMediaPlayer::PlaybackState state) {
                if (m_listener != nullptr) {
                    m_listener->OnPlayingChanged(state == QMediaPlayer::PlayingState);
                }
            });
    connect(m_player, &QMediaPlayer::positionChanged, this, [this](qint64 position) {
        if (m_listener != nullptr) {
            m_listener->OnPositionChanged(Milliseconds(position));
        }
    });
}

QtMovieBackend::~QtMovieBackend() {
    // Cleared first, because stop() can emit signals and the lambdas would still call the
    // listener.
    m_listener = nullptr;
    m_player->stop();
}

QWidget* QtMovieBackend::CreateVideoWidget(QWidget* parent) {
    m_video = new QVideoWidget(parent);
    m_player->setVideoOutput(m_video);
    return m_video;
}

bool QtMovieBackend::Open(const std::string& path) {
    m_loaded = false;
    m_player->setSource(QUrl::fromLocalFile(QString::fromStdString(path)));
    // True means only that loading has begun; media that cannot be played are reported later as
    // length 0.
    return true;
}

void QtMovieBackend::Close() {
    m_loaded = false;
    m_player->stop();
    m_player->setSource(QUrl());
}

int QtMovieBackend::GetLengthMs() const {
    return m_loaded ? Milliseconds(m_player->duration()) : 0;
}

int QtMovieBackend::GetPositionMs() const {
    return Milliseconds(m_player->position());
}

bool QtMovieBackend::IsPlaying() const {
    return m_player->playbackState() == QMediaPlayer::PlayingState;
}

void QtMovieBackend::Play() {
    m_player->play();
}

void QtMovieBackend::Pause() {
    m_player->pause();
}

void QtMovieBackend::SetPosition(int positionMs) {
    m_player->setPosition(positionMs);
}

QImage QtMovieBackend::GetCurrentFrame() const {
    if (m_video == nullptr || m_video->videoSink() == nullptr) {
        return {};
    }
    return m_video->videoSink()->videoFrame().toImage();
}

} // namespace platform::media
