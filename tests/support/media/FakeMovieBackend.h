#pragma once
// A movie backend for tests: a movie of a chosen length that "loads" when the test says so,
// plays only when the test advances it, and reports positions as Qt's player does (synchronously
// inside SetPosition, nothing for a move to the same position). Every call is recorded.

#include "platform/media/MovieBackend.h"

#include <QWidget>

#include <string>
#include <vector>

namespace testsupport {

class FakeMovieBackend : public platform::media::IMovieBackend {
public:
    // The state the test reads and drives; shared with the test through a pointer, since the
    // window owns the backend.
    struct SState {
        int lengthMs = 0;       // what the media turn out to be once Load() runs
        bool openAnswer = true; // what Open answers
        bool loaded = false;
        bool playing = false;
        int positionMs = 0;
        IListener* listener = nullptr;
        QImage frame; // what GetCurrentFrame shows
        std::vector<std::string> calls;

        // The media finish loading: the length becomes known.
        void Load() {
            loaded = true;
            if (listener != nullptr) {
                listener->OnLengthKnown(lengthMs);
            }
        }
        // Playback ended by itself (the movie's end).
        void Finish() {
            playing = false;
            if (listener != nullptr) {
                listener->OnPlayingChanged(false);
            }
        }
        // Playback moved the position on by ms.
        void Advance(int ms) { MoveTo(positionMs + ms); }
        void MoveTo(int ms) {
            if (ms == positionMs) {
                return;
            }
            positionMs = ms;
            if (listener != nullptr) {
                listener->OnPositionChanged(ms);
            }
        }
    };

    explicit FakeMovieBackend(SState& state) : m_state(state) {}
    ~FakeMovieBackend() override { m_state.listener = nullptr; }

    void SetListener(IListener* listener) override { m_state.listener = listener; }
    QWidget* CreateVideoWidget(QWidget* parent) override { return new QWidget(parent); }
    bool Open(const std::string& path) override {
        m_state.calls.push_back("Open " + path);
        m_state.loaded = false;
        m_state.positionMs = 0;
        return m_state.openAnswer;
    }
    void Close() override {
        m_state.calls.emplace_back("Close");
        m_state.loaded = false;
        m_state.playing = false;
    }
    int GetLengthMs() const override { return m_state.loaded ? m_state.lengthMs : 0; }
    int GetPositionMs() const override { return m_state.positionMs; }
    bool IsPlaying() const override { return m_state.playing; }
    void Play() override {
        m_state.calls.emplace_back("Play");
        m_state.playing = true;
    }
    void Pause() override {
        m_state.calls.emplace_back("Pause");
        m_state.playing = false;
    }
    void SetPosition(int positionMs) override {
        m_state.calls.push_back("SetPosition " + std::to_string(positionMs));
        m_state.MoveTo(positionMs);
    }

    QImage GetCurrentFrame() const override { return m_state.frame; }

private:
    SState& m_state;
};

} // namespace testsupport
