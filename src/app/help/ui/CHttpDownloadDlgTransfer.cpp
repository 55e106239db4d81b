// The download dialog's transfer (its own thread) and what the dialog shows of it.

#include "app/help/ui/CHttpDownloadDlg.h"

#include "platform/TextFill.h"
#include "platform/gdi/WindowTimers.h"
#include "platform/ui/UiServices.h"

#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <cerrno>
#include <chrono>

namespace {

using Id = CHttpDownloadTexts::Id;

std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string WithNumber(const CHttpDownloadTexts& texts, Id id, long number) {
    return platform::FillPlaceholders(texts.Get(id), {std::to_string(number)});
}

} // namespace

void CHttpDownloadDlg::RunTransfer() {
    // Each step checks the abort flag first; an abort ends without a message.
    if (m_abort) {
        m_writer.Abort();
        Finish(0, {});
        return;
    }
    PostToDialog([this] { SetAnimation(true); });
    std::string error;
    const bool fetched = FetchWithRetries(error);
    if (m_abort || !fetched) {
        m_writer.Abort();
        Finish(m_abort ? 0 : 1, error);
        return;
    }
    if (!m_writer.Commit()) {
        const int number = errno != 0 ? errno : ENOSPC;
        Finish(1, WithNumber(m_texts, Id::ErrorReadFile, number));
        return;
    }
    Finish(0, {});
}

net::HttpRequest CHttpDownloadDlg::MakeRequest(std::optional<net::HttpCredentials> server,
                                               std::optional<net::HttpCredentials> proxy) {
    net::HttpRequest request;
    request.address = m_address;
    request.serverCredentials = std::move(server);
    request.proxyCredentials = std::move(proxy);
    request.timeouts = m_timeouts;
    request.onPhase = [this](net::HttpPhase phase, const std::string& info) {
        PostToDialog([this, phase, info] { ShowPhase(phase, info); });
    };
    request.onResponse = [this](long status, std::int64_t length) {
        if (status == 200) {
            const std::int64_t now = NowMs();
            PostToDialog([this, length, now] {
                m_startMs = now;
                OnResponse(200, length);
            });
        }
    };
    request.onBody = [this, total = std::uint64_t{0}](const char* data, std::size_t size) mutable {
        if (!m_writer.Write(data, size)) {
            m_writeErrno = errno != 0 ? errno : EIO;
            return false;
        }
        total += size;
        const std::int64_t now = NowMs();
        PostToDialog([this, total, now] { OnPiece(total, now); });
        return true;
    };
    request.shouldAbort = [this] { return m_abort.load(); };
    return request;
}

bool CHttpDownloadDlg::FetchWithRetries(std::string& error) {
    std::optional<net::HttpCredentials> server;
    std::optional<net::HttpCredentials> proxy;
    for (;;) {
        const net::HttpResult result = net::HttpGet(MakeRequest(server, proxy));
        if (m_abort) {
            return false;
        }
        if (result.error.Failed()) {
            if (m_writeErrno != 0) {
                error = WithNumber(m_texts, Id::ErrorReadFile, m_writeErrno);
            } else if (result.status == 0) {
                error = WithNumber(m_texts, Id::FailConnectServer, result.error.code);
            } else {
                error = WithNumber(m_texts, Id::ErrorReadFile, result.error.code);
            }
            return false;
        }
        if (result.status == 200) {
            return true;
        }
        if (result.status == 401 || result.status == 407) {
            std::optional<net::HttpCredentials> typed = AskCredentials(result.status);
            if (typed && !m_abort) {
                (result.status == 401 ? server : proxy) = std::move(typed);
                continue;
            }
        }
        error = WithNumber(m_texts, Id::InvalidHttpResponse, result.status);
        return false;
    }
}

std::optional<net::HttpCredentials> CHttpDownloadDlg::AskCredentials(long status) {
    std::optional<platform::SCredentials> typed;
    const std::string prompt =
        (status == 407 ? "The proxy asks for a user name and password to reach "
                       : "The server asks for a user name and password: ") +
        m_server;
    const bool asked = m_uiCall.CallBlocking([&] {
        typed = platform::UiServices().AskCredentials(this, windowTitle().toStdString(), prompt);
    });
    if (!asked || !typed) {
        return std::nullopt;
    }
    return net::HttpCredentials{typed->user, typed->password};
}

void CHttpDownloadDlg::Finish(int code, const std::string& error) {
    PostToDialog([this, code, error] {
        m_errorText = error;
        (void)PostMessage(this, kFinishedMessage, static_cast<WPARAM>(code));
    });
}

void CHttpDownloadDlg::ShowPhase(net::HttpPhase phase, const std::string& info) {
    Id id = Id::ResolvingName;
    switch (phase) {
    case net::HttpPhase::Resolving:
        id = Id::ResolvingName;
        break;
    case net::HttpPhase::Resolved:
        id = Id::ResolvedName;
        break;
    case net::HttpPhase::Connecting:
        id = Id::Connecting;
        break;
    case net::HttpPhase::Connected:
        id = Id::Connected;
        break;
    case net::HttpPhase::Redirecting:
        id = Id::Redirecting;
        break;
    }
    if (!m_abort) {
        m_status->setText(
            QString::fromStdString(platform::FillPlaceholders(m_texts.Get(id), {info})));
    }
}

void CHttpDownloadDlg::OnResponse(long, std::int64_t length) {
    m_status->setText(QString::fromStdString(m_texts.Get(Id::GettingFileInformation)));
    m_progressModel = std::make_unique<CDownloadProgress>(m_texts, m_fileName, length, m_startMs);
    const int range = m_progressModel->BarRangeKilobytes();
    if (range >= 0) {
        m_progress->setRange(0, range);
        m_progress->setValue(0);
    }
    m_status->setText(QString::fromStdString(m_texts.Get(Id::RetrievingFile)));
}

void CHttpDownloadDlg::OnPiece(std::uint64_t total, std::int64_t nowMs) {
    if (!m_progressModel || m_abort) {
        return;
    }
    m_total = total;
    const SDownloadProgressView view = m_progressModel->Update(total, nowMs);
    if (view.caption) {
        setWindowTitle(QString::fromStdString(*view.caption));
    }
    if (view.barKilobytes) {
        m_progress->setValue(*view.barKilobytes);
    }
    if (view.rate) {
        m_rate->setText(QString::fromStdString(*view.rate));
    }
    if (view.timeLeft) {
        m_timeLeft->setText(QString::fromStdString(*view.timeLeft));
    }
}

void CHttpDownloadDlg::OnTransferFinished(WPARAM code) {
    m_safeToClose = true;
    m_transferring = false;
    SetAnimation(false);
    if (m_transfer.joinable()) {
        m_transfer.join();
    }
    if (m_abort) {
        QDialog::reject();
        return;
    }
    if (code == 0) {
        accept();
        return;
    }
    (void)platform::UiServices().ShowMessage(this, m_errorText, "", platform::MessageIcon::Warning,
                                             platform::MessageButtons::Ok);
    QDialog::reject();
}

void CHttpDownloadDlg::reject() {
    if (m_transferring && !m_safeToClose) {
        m_abort = true;
        m_cancel->setEnabled(false);
        m_status->setText(QString::fromStdString(m_texts.Get(Id::AbortingTransfer)));
        return;
    }
    KillTimer(this, kStartTimerId);
    m_abort = true;
    // No transfer thread runs: the temporary file goes now.
    if (!m_transferring) {
        m_writer.Abort();
    }
    QDialog::reject();
}

void CHttpDownloadDlg::EndAtOnce() {
    KillTimer(this, kStartTimerId);
    m_abort = true;
    if (!m_transferring) {
        m_writer.Abort();
    }
    QDialog::done(QDialog::Rejected);
}

void CHttpDownloadDlg::closeEvent(QCloseEvent* event) {
    if (m_transferring && !m_safeToClose) {
        event->ignore();
        reject();
        return;
    }
    QDialog::closeEvent(event);
}
