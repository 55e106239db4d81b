// The tests other programs hand over: the files a second instance queues (timer 20) and the
// logger-setup program's list of tests to open (ViewHint::ApplicationActivated).

#include "testdb/ui/CView_DB.h"

#include "app/core/CHandOverFileList.h"
#include "app/core/HandOverFiles.h"
#include "base/CVEKGestioneUtility.h"
#include "platform/ProgramFolder.h"
#include "platform/gdi/WindowTimers.h"
#include "profile/IProfile.h"

#include <algorithm>
#include <ctime>

namespace {

constexpr int kArrivingPeriodMs = 250;
constexpr int kIdlePeriodMs = 700;
// From this many files on a batch loads only its newest test, unless the user wants them all.
constexpr std::size_t kLargeBatch = 5;

// 1 January 2000, 00:00:00 local time: a test must be later to be the batch's newest.
std::int64_t ReferenceDate() {
    std::tm t{};
    t.tm_year = 100;
    t.tm_mon = 0;
    t.tm_mday = 1;
    t.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&t));
}

// A listed test with its registered date (0 when it has none).
struct FileData {
    std::int64_t date = 0;
    std::string path;
};

bool IsUsablePath(const std::string& path) {
    return !path.empty() && CVEKGestioneUtility::FileExists(path);
}

} // namespace

void CView_DB::ApplyLoadAllNewOption() {
    const bool all = m_profile != nullptr && m_profile->GetLoadAllNewTlxDoubleClicked() != 0;
    m_newTestLoadMode = all ? NewTestLoadMode::All : NewTestLoadMode::NewestOnly;
}

void CView_DB::StartHandOverTimer(int periodMs) {
    m_handOverPeriodMs = periodMs;
    SetTimer(this, static_cast<UINT>(BrowserTimer::HandOver), static_cast<UINT>(periodMs));
}

void CView_DB::OnHandOverTimer() {
    KillTimer(this, static_cast<UINT>(BrowserTimer::HandOver));
    const int arrived = m_handOver.takeQueuedFiles
                            ? m_handOver.takeQueuedFiles(m_queuedFiles)
                            : app::TakeQueuedFiles(platform::ProgramFolder(), m_queuedFiles, false);
    if (arrived > 0) {
        // More may follow: the batch waits for a tick that brings nothing new.
        StartHandOverTimer(kArrivingPeriodMs);
        return;
    }
    if (!m_queuedFiles.empty()) {
        const std::vector<std::string> batch = std::move(m_queuedFiles);
        m_queuedFiles.clear();
        LoadHandOverBatch(batch);
    }
    StartHandOverTimer(kIdlePeriodMs);
}

void CView_DB::LoadHandOverBatch(const std::vector<std::string>& batch) {
    const NewTestLoadMode mode =
        batch.size() >= kLargeBatch ? m_newTestLoadMode : NewTestLoadMode::All;
    std::int64_t newest = ReferenceDate();
    std::string chosen;
    for (const std::string& path : batch) {
        if (!IsUsablePath(path)) {
            continue;
        }
        std::int64_t date = 0;
        const bool registeredNow = m_handOver.registerTest && m_handOver.registerTest(path, &date);
        if (mode == NewTestLoadMode::All) {
            (void)LoadTestOnce(path);
        } else if (registeredNow && date > newest) {
            // A test registered before reports no date and is never the batch's newest.
            newest = date;
            chosen = path;
        }
    }
    FillTestList();
    if (!chosen.empty()) {
        (void)LoadTestOnce(chosen);
    }
}

void CView_DB::VerificaFileToOpen(int maximumCount) {
    const CHandOverFileList lists;
    const int count = lists.GetOpenCount();
    std::vector<std::string> kept;
    for (int n = 1; n <= count; ++n) {
        std::string path;
        if (lists.GetOpenFile(n, path) && IsUsablePath(path) &&
            std::find(kept.begin(), kept.end(), path) == kept.end()) {
            kept.push_back(path);
        }
    }
    // Every listed test reaches the database before the list goes, loaded or not, so that
    // neither the count limit nor a failing load loses a downloaded test.
    if (m_handOver.registerTest) {
        for (const std::string& path : kept) {
            (void)m_handOver.registerTest(path, nullptr); // false when registered before
        }
    }
    (void)lists.DeleteOpenList();
    LoadListedTests(kept, maximumCount);
    if (count >= 1) {
        FillTestList();
        update();
    }
}

void CView_DB::LoadListedTests(const std::vector<std::string>& kept, int maximumCount) {
    if (m_newTestLoadMode == NewTestLoadMode::All) {
        for (const std::string& path : kept) {
            (void)LoadTestOnce(path);
        }
        return;
    }
    std::vector<FileData> files;
    for (const std::string& path : kept) {
        if (static_cast<int>(files.size()) >= maximumCount) {
            break;
        }
        FileData file{0, path};
        if (!m_handOver.registeredDate || m_handOver.registeredDate(path, file.date) != 1) {
            file.date = 0;
        }
        // Newest first; an entry goes after every entry of the same date.
        const auto at = std::find_if(files.begin(), files.end(),
                                     [&](const FileData& f) { return f.date < file.date; });
        files.insert(at, std::move(file));
    }
    for (const FileData& file : files) {
        (void)LoadTestOnce(file.path);
    }
}
