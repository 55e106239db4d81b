#pragma once
// The texts of the HTTP download dialog (table "IDD_DLG_QZADOWNLOAD") and the figures it shows
// while a file comes in: sizes, time left, transfer rate and the caption's percentage. Kept
// apart from the dialog so that the figures can be checked without widgets.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

class CHttpDownloadTexts {
public:
    enum class Id {
        FileStatus = 0,
        ResolvingName,
        ResolvedName,
        Connecting,
        Connected,
        Redirecting,
        GettingFileInformation,
        RetrievingFile,
        AbortingTransfer,
        GenericError,
        FailConnectServer,
        InvalidServerResponse,
        InvalidHttpResponse,
        ErrorReadFile,
        FailFileOpen,
        Percentage,
        BytesPerSecond,
        KilobytesPerSecond,
        Bytes,
        Kilobytes,
        Megabytes,
        Of,
        Seconds,
        Minutes,
        MinutesAndSeconds,
        TimeLeft,
    };
    static constexpr std::size_t kCount = 26;
    static constexpr const char* kTable = "IDD_DLG_QZADOWNLOAD";

    // Fetched from the language library.
    CHttpDownloadTexts();

    [[nodiscard]] const std::string& Get(Id id) const {
        return m_texts[static_cast<std::size_t>(id)];
    }
    // "1023 Bytes", "1.0 KB", "1.00 MB".
    [[nodiscard]] std::string Size(std::uint64_t bytes) const;
    // "59 sec", "2 min", "2 min 5 sec".
    [[nodiscard]] std::string Time(std::uint64_t seconds) const;
    // bytesPerMs below 1: "<x 1024, no decimals> Bytes/Sec"; below 10 "%0.2f KB/Sec"; else
    // "%0.0f KB/Sec".
    [[nodiscard]] std::string Rate(double bytesPerMs) const;

private:
    std::array<std::string, kCount> m_texts;
};

// What the dialog updates after a piece was written; each field set only when it changes.
struct SDownloadProgressView {
    std::optional<std::string> caption;
    std::optional<int> barKilobytes;
    std::optional<std::string> rate;
    std::optional<std::string> timeLeft;
};

// Samples the transfer once a second, as the dialog shows it.
class CDownloadProgress {
public:
    static constexpr std::int64_t kSampleMs = 1000;

    // length -1: unknown (no percentage, bar or time left; the rate all the same).
    CDownloadProgress(const CHttpDownloadTexts& texts, std::string fileName, std::int64_t length,
                      std::int64_t startMs);
    // The bar's range in kilobytes, rounded to nearest; -1 when the length is unknown.
    [[nodiscard]] int BarRangeKilobytes() const;
    [[nodiscard]] SDownloadProgressView Update(std::uint64_t total, std::int64_t nowMs);

private:
    const CHttpDownloadTexts& m_texts;
    std::string m_fileName;
    std::int64_t m_length;
    std::int64_t m_startMs;
    std::int64_t m_lastSampleMs;
    std::uint64_t m_lastSampleBytes = 0;
    int m_lastPercent = 0;
};
