#include "app/help/ui/CHttpDownloadDlg.h"

#include "base/CVEKGestioneUtility.h"
#include "platform/TextFill.h"
#include "platform/gdi/WindowTimers.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/ui/UiServices.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <cerrno>
#include <vector>

namespace {

using Id = CHttpDownloadTexts::Id;

std::string WithNumber(const CHttpDownloadTexts& texts, Id id, long number) {
    return platform::FillPlaceholders(texts.Get(id), {std::to_string(number)});
}

// The part of the object after its last "/" (else "\"); short objects are taken whole.
std::string FileNameOf(const std::string& object) {
    if (object.size() < 2) {
        return object;
    }
    std::size_t at = object.find_last_of('/');
    if (at == std::string::npos) {
        at = object.find_last_of('\\');
    }
    return at == std::string::npos ? object : object.substr(at + 1);
}

QLabel* Label(QWidget* parent, int id) {
    auto* label = new QLabel(parent);
    SetDlgCtrlID(label, id);
    return label;
}

// The animation's frames: a dot that runs along a short line.
constexpr const char* kAnimationFrames[] = {"●○○○○", "○●○○○", "○○●○○", "○○○●○", "○○○○●"};

} // namespace

CHttpDownloadDlg::CHttpDownloadDlg(std::string address, std::string localFile, QWidget* parent)
    : QDialog(parent), m_address(std::move(address)), m_localFile(std::move(localFile)) {
    SetDlgCtrlID(this, kDialogId);
    setWindowTitle(QString::fromStdString(
        lang::Text("http File Download", CHttpDownloadTexts::kTable, "CAPTION")));
    BuildControls();
    SetMessageHandler(this, WM_TIMER, [this](const CWindowMessageEvent& m) -> LRESULT {
        OnTimer(static_cast<UINT>(m.wParam));
        return 0;
    });
    SetMessageHandler(this, kFinishedMessage, [this](const CWindowMessageEvent& m) -> LRESULT {
        OnTransferFinished(m.wParam);
        return 0;
    });
}

CHttpDownloadDlg::~CHttpDownloadDlg() {
    m_abort = true;
    m_uiCall.Cancel();
    if (m_transfer.joinable()) {
        m_transfer.join();
    }
    RemoveMessageHandler(this, WM_TIMER);
    RemoveMessageHandler(this, kFinishedMessage);
}

void CHttpDownloadDlg::BuildControls() {
    auto* layout = new QVBoxLayout(this);
    m_animation = Label(this, kAnimationId);
    m_animation->setAlignment(Qt::AlignCenter);
    m_status = Label(this, kStatusId);
    m_fileStatus = Label(this, kFileStatusId);
    m_fileStatus->setWordWrap(true);
    m_fileStatus->setMinimumHeight(2 * fontMetrics().height());
    m_progress = new QProgressBar(this);
    SetDlgCtrlID(m_progress, kProgressId);
    // Empty until the length is known; without one it stays empty.
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);
    m_timeLeft = Label(this, kTimeLeftId);
    m_rate = Label(this, kRateId);
    auto* figures = new QGridLayout;
    figures->addWidget(new QLabel(tr("Estimated time left:"), this), 0, 0);
    figures->addWidget(m_timeLeft, 0, 1);
    figures->addWidget(new QLabel(tr("Transfer rate:"), this), 1, 0);
    figures->addWidget(m_rate, 1, 1);
    figures->setColumnStretch(1, 1);
    m_cancel = new QPushButton(
        QString::fromStdString(lang::Text("Cancel", CHttpDownloadTexts::kTable, "IDCANCEL")), this);
    SetDlgCtrlID(m_cancel, kCancelId);
    connect(m_cancel, &QPushButton::clicked, this, &CHttpDownloadDlg::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    layout->addWidget(m_animation);
    layout->addWidget(m_status);
    layout->addWidget(m_fileStatus);
    layout->addWidget(m_progress);
    layout->addLayout(figures);
    layout->addStretch(1);
    layout->addLayout(buttons);
    const QFontMetrics metrics(font());
    setFixedSize(kWidthUnits * metrics.averageCharWidth() / 4, kHeightUnits * metrics.height() / 8);
    m_animationTimer = new QTimer(this);
    m_animationTimer->setInterval(150);
    connect(m_animationTimer, &QTimer::timeout, this, [this] {
        m_animationFrame = (m_animationFrame + 1) % static_cast<int>(std::size(kAnimationFrames));
        m_animation->setText(QString::fromUtf8(kAnimationFrames[m_animationFrame]));
    });
    m_animation->setText(QString::fromUtf8(kAnimationFrames[0]));
}

int CHttpDownloadDlg::DoModal() {
    if (!OnInitDialog()) {
        return QDialog::Rejected;
    }
    return exec();
}

bool CHttpDownloadDlg::ParseAddress() {
    // "http://" goes in front of an address without a scheme only, so that "ftp://h/x" is not
    // read as the host "ftp".
    std::vector<std::string> candidates{m_address};
    if (m_address.find("://") == std::string::npos) {
        candidates.push_back("http://" + m_address);
    }
    for (const std::string& candidate : candidates) {
        const QUrl url(QString::fromStdString(candidate), QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        if (url.isValid() && (scheme == "http" || scheme == "https") && !url.host().isEmpty()) {
            m_address = candidate;
            m_server = url.host().toStdString();
            m_fileName = FileNameOf(url.path().toStdString());
            return true;
        }
    }
    return false;
}

bool CHttpDownloadDlg::OnInitDialog() {
    if (!ParseAddress()) {
        return false;
    }
    std::string folder = m_localFile;
    if (!CVEKGestioneUtility::CreateDirectoryPath(folder, "", nullptr)) {
        return false;
    }
    if (!m_writer.Open(m_localFile)) {
        const int number = errno;
        (void)platform::UiServices().ShowMessage(
            this, WithNumber(m_texts, Id::FailFileOpen, number), "", platform::MessageIcon::Warning,
            platform::MessageButtons::Ok);
        return false;
    }
    m_fileStatus->setText(QString::fromStdString(platform::FillPlaceholders(
        m_texts.Get(Id::FileStatus), {m_fileName, m_server, m_localFile})));
    SetTimer(this, kStartTimerId, kStartDelayMs);
    return true;
}

void CHttpDownloadDlg::OnTimer(UINT id) {
    if (id != kStartTimerId) {
        return;
    }
    KillTimer(this, kStartTimerId);
    Download();
}

void CHttpDownloadDlg::Download() {
    if (m_transferring || m_safeToClose) {
        return;
    }
    m_transferring = true;
    m_transfer = std::thread([this] { RunTransfer(); });
}

void CHttpDownloadDlg::PostToDialog(std::function<void()> call) {
    QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
}

void CHttpDownloadDlg::SetAnimation(bool playing) {
    if (playing) {
        m_animationTimer->start();
    } else {
        m_animationTimer->stop();
    }
}
