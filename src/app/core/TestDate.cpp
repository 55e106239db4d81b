#include "app/core/TestDate.h"

#include <array>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <unordered_map>

namespace app {
namespace {

constexpr std::size_t kMaxWord = 100;

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The seven fields of a date text.
struct SDateFields {
    std::string_view dayName;
    std::string_view monthWord;
    unsigned day = 0;
    unsigned year = 0;
    unsigned hour = 0;
    unsigned minute = 0;
    unsigned second = 0;
};

// Reads a text the way sscanf reads it with a pattern of "%s" (at most 100 characters), "%u"
// (digits after optional blanks; a value beyond 32 bits fails), blanks (any run, also none) and
// literal characters. Answers the number of fields read before the first mismatch.
class CDateScanner {
public:
    explicit CDateScanner(std::string_view text) : m_text(text) {}

    bool Word(std::string_view& word) {
        SkipSpaces();
        const std::size_t start = m_pos;
        while (m_pos < m_text.size() && !IsSpace(m_text[m_pos]) && m_pos - start < kMaxWord) {
            ++m_pos;
        }
        word = m_text.substr(start, m_pos - start);
        return Count(!word.empty());
    }

    bool Number(unsigned& value) {
        SkipSpaces();
        if (m_pos < m_text.size() && m_text[m_pos] == '+') {
            ++m_pos;
        }
        std::uint64_t v = 0;
        const std::size_t start = m_pos;
        while (m_pos < m_text.size() && m_text[m_pos] >= '0' && m_text[m_pos] <= '9') {
            v = v * 10 + static_cast<unsigned>(m_text[m_pos] - '0');
            if (v > std::numeric_limits<unsigned>::max()) {
                return Count(false);
            }
            ++m_pos;
        }
        value = static_cast<unsigned>(v);
        return Count(m_pos > start);
    }

    bool Literal(char c) {
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        m_failed = true;
        return false;
    }

    [[nodiscard]] int Fields() const { return m_fields; }

private:
    void SkipSpaces() {
        while (m_pos < m_text.size() && IsSpace(m_text[m_pos])) {
            ++m_pos;
        }
    }
    bool Count(bool ok) {
        if (ok && !m_failed) {
            ++m_fields;
            return true;
        }
        m_failed = true;
        return false;
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
    int m_fields = 0;
    bool m_failed = false;
};

// "%s %u %s %u  %u:%u:%u"
int ScanDayFirst(std::string_view text, SDateFields& f) {
    CDateScanner s(text);
    (void)(s.Word(f.dayName) && s.Number(f.day) && s.Word(f.monthWord) && s.Number(f.year) &&
           s.Number(f.hour) && s.Literal(':') && s.Number(f.minute) && s.Literal(':') &&
           s.Number(f.second));
    return s.Fields();
}

// "%s %s %u, %u  %u:%u:%u"
int ScanMonthFirst(std::string_view text, SDateFields& f) {
    CDateScanner s(text);
    (void)(s.Word(f.dayName) && s.Word(f.monthWord) && s.Number(f.day) && s.Literal(',') &&
           s.Number(f.year) && s.Number(f.hour) && s.Literal(':') && s.Number(f.minute) &&
           s.Literal(':') && s.Number(f.second));
    return s.Fields();
}

// What depends on the locale and the time zone, worked out once for each: the twelve "%b"
// names, and the start of the local hours already met (the tests list parses the same dates
// again and again while it sorts, and every mktime asks the system for its zone).
struct SDateCache {
    std::string localeName;
    std::optional<std::string> timeZone;
    std::array<std::string, 12> monthNames;

    // Local hour (year, month, day, hour) to its start; emptied when it grows past the limit.
    std::unordered_map<std::int64_t, std::time_t> hours;
    static constexpr std::size_t kMaxHours = 8192;
};

std::optional<std::string> CurrentTimeZone() {
    const char* tz = std::getenv("TZ");
    return tz != nullptr ? std::optional<std::string>(tz) : std::nullopt;
}

void FillMonthNames(SDateCache& cache) {
    for (int m = 0; m < 12; ++m) {
        std::tm t{};
        t.tm_year = 2004 - 1900;
        t.tm_mon = m;
        t.tm_mday = 11;
        t.tm_hour = 11;
        t.tm_isdst = -1;
        std::mktime(&t);
        char buffer[128] = {};
        const std::size_t n = std::strftime(buffer, sizeof buffer, "%b", &t);
        cache.monthNames[static_cast<std::size_t>(m)].assign(buffer, n);
    }
}

SDateCache& Cache() {
    thread_local SDateCache cache;
    const char* locale = std::setlocale(LC_TIME, nullptr);
    const std::string_view localeName = locale != nullptr ? locale : "";
    std::optional<std::string> tz = CurrentTimeZone();
    if (cache.monthNames[0].empty() || cache.localeName != localeName || cache.timeZone != tz) {
        cache.localeName.assign(localeName);
        cache.timeZone = std::move(tz);
        cache.hours.clear();
        FillMonthNames(cache);
    }
    return cache;
}

// The first month whose name has the same first three characters (strncmp), else January.
int MonthIndex(const SDateCache& cache, std::string_view word) {
    const std::string_view w = word.substr(0, 3);
    for (int m = 0; m < 12; ++m) {
        const std::string_view name = cache.monthNames[static_cast<std::size_t>(m)];
        if (!name.empty() && name.substr(0, 3) == w) {
            return m;
        }
    }
    return 0;
}

std::time_t LocalTime(SDateCache& cache, const SDateFields& f, int month) {
    std::tm t{};
    t.tm_year = static_cast<int>(f.year) - 1900;
    t.tm_mon = month;
    t.tm_mday = static_cast<int>(f.day);
    t.tm_hour = static_cast<int>(f.hour);
    t.tm_isdst = -1;
    // Within an hour local time runs evenly, so the start of the hour serves every minute of
    // it; values the system would carry into the next field go to it whole.
    const bool plain = f.day >= 1 && f.day <= 31 && f.hour < 24 && f.minute < 60 && f.second < 60 &&
                       f.year >= 1900 && f.year <= 9999;
    if (!plain) {
        t.tm_min = static_cast<int>(f.minute);
        t.tm_sec = static_cast<int>(f.second);
        return std::mktime(&t);
    }
    const std::int64_t key = ((std::int64_t{f.year} * 12 + month) * 32 + f.day) * 24 + f.hour;
    auto it = cache.hours.find(key);
    if (it == cache.hours.end()) {
        const std::time_t start = std::mktime(&t);
        if (start == static_cast<std::time_t>(-1)) {
            return start;
        }
        if (cache.hours.size() >= SDateCache::kMaxHours) {
            cache.hours.clear();
        }
        it = cache.hours.emplace(key, start).first;
    }
    return it->second + static_cast<std::time_t>(f.minute) * 60 + f.second;
}

} // namespace

bool IsDayBeforeMonthLanguage(int languageId) {
    return languageId >= 1 && languageId <= 9 && languageId != 5;
}

std::string FormatTestDate(std::time_t dateTime, int languageId) {
    const char* format = IsDayBeforeMonthLanguage(languageId) ? "%a, %d %b, %Y  %H:%M:%S"
                                                              : "%a, %b %d, %Y  %H:%M:%S";
    std::tm local{};
    if (localtime_r(&dateTime, &local) == nullptr) {
        return {};
    }
    char buffer[256] = {};
    const std::size_t n = std::strftime(buffer, sizeof buffer, format, &local);
    return std::string(buffer, n);
}

std::time_t ParseTestDate(std::string_view text, int languageId) {
    SDateFields f;
    const int fields =
        IsDayBeforeMonthLanguage(languageId) ? ScanDayFirst(text, f) : ScanMonthFirst(text, f);
    if (fields < 7 || f.year > 1900u + static_cast<unsigned>(std::numeric_limits<int>::max() / 2)) {
        return std::time(nullptr);
    }
    SDateCache& cache = Cache();
    const std::time_t result = LocalTime(cache, f, MonthIndex(cache, f.monthWord));
    return result == static_cast<std::time_t>(-1) ? std::time(nullptr) : result;
}

} // namespace app
