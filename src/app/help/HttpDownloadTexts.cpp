#include "app/help/HttpDownloadTexts.h"

#include "platform/PrintfFormat.h"
#include "platform/TextFill.h"
#include "platform/lang/LanguageLibrary.h"

namespace {

struct DefaultText {
    const char* key;
    const char* text;
};

// In the order of CHttpDownloadTexts::Id.
constexpr DefaultText kDefaults[] = {
    {"MSG_FILESTATUS", "%s from %s ---> %s"},
    {"MSG_RESOLVING_NAME", "Resolving name: %s"},
    {"MSG_RESOLVED_NAME", "Resolved name to %s"},
    {"MSG_CONNECTING", "Connecting to %s"},
    {"MSG_CONNECTED", "Connected to %s"},
    {"MSG_REDIRECTING", "Redirecting to %s"},
    {"MSG_GETTING_FILE_INFORMATION", "Getting file information"},
    {"MSG_RETRIEVING_FILE", "Retrieving the file"},
    {"MSG_ABORTING_TRANSFER", "Aborting transfer"},
    {"MSG_GENERIC_ERROR", "An error occurred while attempting to download the file, Error: %d"},
    {"MSG_FAIL_CONNECT_SERVER", "An error occurred connecting to the server, Error: %d"},
    {"MSG_INVALID_SERVER_RESPONSE", "Failed to receive a valid response from the server"},
    {"MSG_INVALID_HTTP_RESPONSE", "Failed to receive a valid HTTP response from the server"},
    {"MSG_ERROR_READFILE", "An error occurred while downloading the file, Error: %d"},
    {"MSG_FAIL_FILE_OPEN", "An error occured while opening the file to be downloaded, Error: %d"},
    {"MSG_PERCENTAGE", "%s%% of %s Completed"},
    {"MSG_BYTESPERSECOND", "%s Bytes/Sec"},
    {"MSG_KILOBYTESPERSECOND", "%s KB/Sec"},
    {"MSG_BYTES", "%s Bytes"},
    {"MSG_KILOBYTES", "%s KB"},
    {"MSG_MEGABYTES", "%s MB"},
    {"MSG_OF", "%s of %s"},
    {"MSG_SECONDS", "%s sec"},
    {"MSG_MINUTES", "%s min"},
    {"MSG_MINUTES_AND_SECONDS", "%s min %s sec"},
    {"MSG_TIMELEFT", "%s (%s copied)"},
};
static_assert(std::size(kDefaults) == CHttpDownloadTexts::kCount);

using Id = CHttpDownloadTexts::Id;

} // namespace

CHttpDownloadTexts::CHttpDownloadTexts() {
    for (std::size_t i = 0; i < kCount; ++i) {
        m_texts[i] = lang::ExpandNewlines(lang::Text(kDefaults[i].text, kTable, kDefaults[i].key));
    }
}

std::string CHttpDownloadTexts::Size(std::uint64_t bytes) const {
    if (bytes < 1024) {
        return platform::FillPlaceholders(Get(Id::Bytes), {std::to_string(bytes)});
    }
    if (bytes < 1048576) {
        const double kb = static_cast<double>(bytes) / 1024.0;
        return platform::FillPlaceholders(Get(Id::Kilobytes),
                                          {platform::FormatDouble("%0.1f", kb, "%0.1f")});
    }
    const double mb = static_cast<double>(bytes) / 1048576.0;
    return platform::FillPlaceholders(Get(Id::Megabytes),
                                      {platform::FormatDouble("%0.2f", mb, "%0.2f")});
}

std::string CHttpDownloadTexts::Time(std::uint64_t seconds) const {
    if (seconds < 60) {
        return platform::FillPlaceholders(Get(Id::Seconds), {std::to_string(seconds)});
    }
    const std::uint64_t minutes = seconds / 60;
    const std::uint64_t rest = seconds % 60;
    if (rest == 0) {
        return platform::FillPlaceholders(Get(Id::Minutes), {std::to_string(minutes)});
    }
    return platform::FillPlaceholders(Get(Id::MinutesAndSeconds),
                                      {std::to_string(minutes), std::to_string(rest)});
}

std::string CHttpDownloadTexts::Rate(double bytesPerMs) const {
    if (bytesPerMs < 1.0) {
        return platform::FillPlaceholders(
            Get(Id::BytesPerSecond),
            {platform::FormatDouble("%0.0f", bytesPerMs * 1024.0, "%0.0f")});
    }
    const char* format = bytesPerMs < 10.0 ? "%0.2f" : "%0.0f";
    return platform::FillPlaceholders(Get(Id::KilobytesPerSecond),
                                      {platform::FormatDouble(format, bytesPerMs, format)});
}

CDownloadProgress::CDownloadProgress(const CHttpDownloadTexts& texts, std::string fileName,
                                     std::int64_t length, std::int64_t startMs)
    : m_texts(texts), m_fileName(std::move(fileName)), m_length(length), m_startMs(startMs),
      m_lastSampleMs(startMs) {}

int CDownloadProgress::BarRangeKilobytes() const {
    return m_length < 0 ? -1 : static_cast<int>((m_length + 512) / 1024);
}

SDownloadProgressView CDownloadProgress::Update(std::uint64_t total, std::int64_t nowMs) {
    SDownloadProgressView view;
    const bool known = m_length > 0;
    if (known) {
        const int percent = static_cast<int>(total * 100 / static_cast<std::uint64_t>(m_length));
        if (percent != m_lastPercent) {
            view.caption = platform::FillPlaceholders(m_texts.Get(Id::Percentage),
                                                      {std::to_string(percent), m_fileName});
            view.barKilobytes = static_cast<int>(total / 1024);
            m_lastPercent = percent;
        }
    }
    const std::int64_t sinceSample = nowMs - m_lastSampleMs;
    if (sinceSample <= kSampleMs) {
        return view;
    }
    const double rate =
        static_cast<double>(total - m_lastSampleBytes) / static_cast<double>(sinceSample);
    view.rate = m_texts.Rate(rate);
    m_lastSampleMs = nowMs;
    m_lastSampleBytes = total;
    if (known && total > 0) {
        const double elapsed = static_cast<double>(nowMs - m_startMs);
        const double left = static_cast<double>(static_cast<std::uint64_t>(m_length) > total
                                                    ? static_cast<std::uint64_t>(m_length) - total
                                                    : 0);
        const auto seconds =
            static_cast<std::uint64_t>(elapsed / static_cast<double>(total) * left / 1000.0);
        const std::string copied = platform::FillPlaceholders(
            m_texts.Get(Id::Of),
            {m_texts.Size(total), m_texts.Size(static_cast<std::uint64_t>(m_length))});
        view.timeLeft =
            platform::FillPlaceholders(m_texts.Get(Id::TimeLeft), {m_texts.Time(seconds), copied});
    }
    return view;
}
