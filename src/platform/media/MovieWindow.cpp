/*
 * Plays a movie through a backend, with a button and a slider below the picture, and tells an
 * owner object of length and position by registered messages. Moves by slider, Seek and Step meet
 * in MoveTo, which notes their cause; the backend's report then comes back through
 * OnPositionChanged, which sets the slider and passes the cause on. m_updatingSlider marks the
 * window's own slider changes, so that they do not start another move. While m_open is false,
 * length and position read as 0 and the controls are disabled.
 */
#include "platform/media/MovieWindow.h"

#include <QPushButton>
#include <QSlider>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace platform::media {

namespace {

constexpr int kButtonWidth = 48;

// Container signatures: bytes at an offset.
struct SSignature {
    std::size_t offset;
    std::string_view bytes;
};

// The entry that starts with zero bytes states its length, because a string_view made from a plain
// literal ends at the first zero.
constexpr std::array<SSignature, 10> kSignatures = {{
    {8, "AVI "},
    {4, "ftyp"},
    {4, "moov"},
    {4, "mdat"},
    {0, "\x1A\x45\xDF\xA3"},
    {0, std::string_view("\x00\x00\x01\xBA", 4)},
    {0, "\x30\x26\xB2\x75\x8E\x66\xCF\x11"},
    {0, "FLV"},
    {0, "OggS"},
    {0, "\x47"},
}};

} // namespace

// Judges by content, not by file name. A path that is no regular file, or one that cannot be read,
// gives false without throwing.
bool LooksLikeMovieFile(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::array<char, 16> head{};
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    const auto got = static_cast<std::size_t>(in.gcount());
    const std::string_view bytes(head.data(), got);
    for (const SSignature& s : kSignatures) {
        // The bytes actually read bound the comparison: a file of 10 bytes cannot match a
        // signature of 4 bytes at offset 8.
        if (s.offset + s.bytes.size() <= got && bytes.substr(s.offset, s.bytes.size()) == s.bytes) {
            // A transport stream's sync byte alone says little: the next packet must carry it too.
            if (s.bytes == "\x47") {
                std::array<char, 1> next{};
                in.seekg(188);
                in.read(next.data(), 1);
                if (in.gcount() != 1 || next[0] != '\x47') {
                    continue;
                }
            }
            return true;
        }
    }
    return false;
}

// A null backend means the one MakeMovieBackend chooses.
MovieWindow::MovieWindow(QObject* owner, QWidget* parent, std::unique_ptr<IMovieBackend> backend)
    : QWidget(parent), m_owner(owner),
      m_backend(backend != nullptr ? std::move(backend) : MakeMovieBackend()) {
    m_backend->SetListener(this);
    m_video = m_backend->CreateVideoWidget(this);
    m_playButton = new QPushButton(QStringLiteral("Play"), this);
    connect(m_playButton, &QPushButton::clicked, this, [this] {
        if (IsPlaying()) {
            Stop();
        } else {
            Play();
        }
    });
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setRange(0, 0);
    connect(m_slider, &QSlider::valueChanged, this, [this](int value) {
        if (!m_updatingSlider) {
            MoveTo(value, PositionCause::Slider);
        }
    });
    UpdatePlayBar();
}

MovieWindow::~MovieWindow() {
    // The members are destroyed after this body, so the backend is detached first and cannot
    // report to a window that is being taken apart.
    m_backend->SetListener(nullptr);
}

UINT MovieWindow::PositionMessage() {
    static const UINT message = RegisterWindowMessage("MCIWNDM_NOTIFYPOS");
    return message;
}

UINT MovieWindow::LengthMessage() {
    static const UINT message = RegisterWindowMessage("MCIWNDM_NOTIFYMEDIA");
    return message;
}

// The previous movie is closed first, so a refused file leaves the window empty. After success the
// controls may still be disabled, until OnLengthKnown brings a length above 0.
bool MovieWindow::Open(const std::string& path) {
    Close();
    if (!LooksLikeMovieFile(path) || !m_backend->Open(path)) {
        return false;
    }
    m_open = true;
    UpdatePlayBar();
    return true;
}

void MovieWindow::Close() {
    if (m_open) {
        m_backend->Close();
    }
    m_open = false;
    UpdatePlayBar();
}

int MovieWindow::GetLength() const {
    return m_open ? m_backend->GetLengthMs() : 0;
}

int MovieWindow::GetPosition() const {
    return m_open ? m_backend->GetPositionMs() : 0;
}

bool MovieWindow::IsPlaying() const {
    return m_open && m_backend->IsPlaying();
}

void MovieWindow::Play() {
    if (m_open) {
        m_backend->Play();
    }
    UpdatePlayBar();
}

void MovieWindow::Stop() {
    if (m_open) {
        m_backend->Pause();
    }
    UpdatePlayBar();
}

// Pauses before moving, unlike Step, which leaves playback as it is.
void MovieWindow::Seek(int positionMs) {
    if (GetLength() <= 0) {
        return;
    }
    m_backend->Pause();
    MoveTo(positionMs, PositionCause::Seek);
    UpdatePlayBar();
}

void MovieWindow::Step(int stepMs) {
    if (GetLength() <= 0) {
        return;
    }
    MoveTo(GetPosition() + stepMs, PositionCause::Step);
}

void MovieWindow::MoveTo(int positionMs, PositionCause cause) {
    const int length = GetLength();
    if (length <= 0) {
        return;
    }
    // The last position is length - 1: with a length of 5000, a step of 200 from 4900 asks for
    // 5100 and lands on 4999. The check above also keeps the upper bound from falling below 0,
    // which clamp does not allow.
    const int target = std::clamp(positionMs, 0, length - 1);
    // The backend reports the move from inside SetPosition: it carries this cause.
    m_cause = cause;
    m_backend->SetPosition(target);
    // Reset at once, so that later reports from normal playback do not carry this move's cause.
    m_cause = PositionCause::Playback;
}

void MovieWindow::OnLengthKnown(int lengthMs) {
    UpdatePlayBar();
    Tell(LengthMessage(), 0, lengthMs);
}

void MovieWindow::OnPositionChanged(int positionMs) {
    m_updatingSlider = true;
    // setValue emits valueChanged before it returns, so the flag only has to be set around the
    // call.
    m_slider->setValue(positionMs);
    m_updatingSlider = false;
    Tell(PositionMessage(), static_cast<WPARAM>(m_cause), positionMs);
}

void MovieWindow::OnPlayingChanged(bool /*playing*/) {
    UpdatePlayBar();
}

void MovieWindow::Tell(UINT message, WPARAM wParam, LPARAM lParam) {
    if (m_owner != nullptr) {
        (void)SendMessage(m_owner, message, wParam, lParam);
    }
}

void MovieWindow::UpdatePlayBar() {
    // Covers setRange as well, which can change the value when the range shrinks.
    m_updatingSlider = true;
    m_slider->setRange(0, std::max(0, GetLength() - 1));
    m_slider->setValue(GetPosition());
    m_updatingSlider = false;
    m_slider->setEnabled(GetLength() > 0);
    m_playButton->setEnabled(GetLength() > 0);
    m_playButton->setText(IsPlaying() ? QStringLiteral("Stop") : QStringLiteral("Play"));
}

void MovieWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // In a low window the bar keeps its height first and the picture gets what is left, down to
    // nothing.
    const int bar = std::min(kPlayBarHeight, height());
    const int videoHeight = height() - bar;
    if (m_video != nullptr) {
        m_video->setGeometry(0, 0, width(), videoHeight);
    }
    m_playButton->setGeometry(0, videoHeight, std::min(kButtonWidth, width()), bar);
    // With a width of 200 the slider gets 152; with 30 the button takes all 30 and the slider's
    // width is held at 0.
    m_slider->setGeometry(kButtonWidth, videoHeight, std::max(0, width() - kButtonWidth), bar);
}

} // namespace platform::media
