#pragma once
// The modal dialog that downloads one file over HTTP into a local file while it shows the
// status, the file, a progress bar, the time left and the rate, with Cancel. The transfer runs
// on a thread of its own and reports to the dialog through queued calls; the file goes to a
// temporary file beside the target, which it replaces only when complete, so a failed or
// cancelled download leaves the target as it was.

#include "app/help/HttpDownloadTexts.h"
#include "platform/FileIo.h"
#include "platform/gdi/UiThreadCall.h"
#include "platform/gdi/WindowMessages.h"
#include "platform/net/HttpClient.h"

#include <QDialog>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

class CHttpDownloadDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 124;
    static constexpr int kAnimationId = 1000;
    static constexpr int kStatusId = 1001;
    static constexpr int kFileStatusId = 1002;
    static constexpr int kProgressId = 1003;
    static constexpr int kTimeLeftId = 1004;
    static constexpr int kRateId = 1005;
    static constexpr int kCancelId = 2;
    static constexpr UINT kStartTimerId = 1;
    static constexpr UINT kStartDelayMs = 300;
    // wParam 0: success, 1: an error.
    static constexpr UINT kFinishedMessage = WM_APP + 1;
    // 282 x 147 dialog units.
    static constexpr int kWidthUnits = 282;
    static constexpr int kHeightUnits = 147;

    CHttpDownloadDlg(std::string address, std::string localFile, QWidget* parent = nullptr);
    // Stops a running transfer and waits for it.
    ~CHttpDownloadDlg() override;

    // The start checks, then the modal dialog: Accepted when the file was downloaded.
    int DoModal();
    // The start checks and the start timer; false when the dialog ends at once with Cancel.
    [[nodiscard]] bool OnInitDialog();
    void SetTimeouts(const net::Timeouts& timeouts) { m_timeouts = timeouts; }

    [[nodiscard]] const std::string& ErrorText() const { return m_errorText; }
    [[nodiscard]] const std::string& Address() const { return m_address; }
    [[nodiscard]] bool IsTransferring() const { return m_transferring; }

    // Cancel: while transferring, aborts (the dialog ends when the transfer stopped).
    void reject() override;
    // The program closes: the dialog ends with Cancel now; a running transfer is told to stop
    // and deletes its partial file, and the destructor waits for it.
    void EndAtOnce();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildControls();
    [[nodiscard]] bool ParseAddress();
    void OnTimer(UINT id);
    void Download();
    void RunTransfer();
    [[nodiscard]] bool FetchWithRetries(std::string& error);
    [[nodiscard]] net::HttpRequest MakeRequest(std::optional<net::HttpCredentials> server,
                                               std::optional<net::HttpCredentials> proxy);
    [[nodiscard]] std::optional<net::HttpCredentials> AskCredentials(long status);
    void OnResponse(long status, std::int64_t length);
    void OnPiece(std::uint64_t total, std::int64_t nowMs);
    void ShowPhase(net::HttpPhase phase, const std::string& info);
    void Finish(int code, const std::string& error);
    void OnTransferFinished(WPARAM code);
    void SetAnimation(bool playing);
    void PostToDialog(std::function<void()> call);

    std::string m_address;
    std::string m_localFile;
    std::string m_fileName;
    std::string m_server;
    CHttpDownloadTexts m_texts;
    std::string m_errorText;
    net::Timeouts m_timeouts;

    QLabel* m_animation = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_fileStatus = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_timeLeft = nullptr;
    QLabel* m_rate = nullptr;
    QPushButton* m_cancel = nullptr;
    QTimer* m_animationTimer = nullptr;
    int m_animationFrame = 0;

    platform::AtomicFileWriter m_writer;
    std::unique_ptr<CDownloadProgress> m_progressModel;
    std::int64_t m_startMs = 0;
    std::uint64_t m_total = 0;
    int m_writeErrno = 0;
    gdi::CUiThreadCall m_uiCall;
    std::thread m_transfer;
    std::atomic<bool> m_abort{false};
    bool m_transferring = false;
    bool m_safeToClose = false;
};
