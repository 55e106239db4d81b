#include "app/core/TestDate.h"

#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

// LC_TIME "C" and a fixed time zone for one test; both put back afterwards.
class TestDates : public ::testing::Test {
protected:
    void SetUp() override {
        const char* old = std::setlocale(LC_TIME, nullptr);
        m_oldLocale = old != nullptr ? old : "C";
        std::setlocale(LC_TIME, "C");
        UseZone("Europe/Rome");
    }
    void TearDown() override {
        std::setlocale(LC_TIME, m_oldLocale.c_str());
        m_env.reset();
        ::tzset();
    }
    void UseZone(const std::string& zone) {
        m_env = std::make_unique<testsupport::ScopedEnvironment>();
        m_env->Set("TZ", zone);
        ::tzset();
    }
    static std::time_t Local(int year, int month, int day, int hour, int minute, int second) {
        std::tm t{};
        t.tm_year = year - 1900;
        t.tm_mon = month - 1;
        t.tm_mday = day;
        t.tm_hour = hour;
        t.tm_min = minute;
        t.tm_sec = second;
        t.tm_isdst = -1;
        return std::mktime(&t);
    }
    static void ExpectNow(std::time_t parsed) {
        EXPECT_LE(std::llabs(static_cast<long long>(parsed - std::time(nullptr))), 2);
    }

private:
    std::string m_oldLocale;
    std::unique_ptr<testsupport::ScopedEnvironment> m_env;
};

} // namespace

TEST_F(TestDates, TheLanguageChoosesTheOrderAndEachTextReadsBack) {
    // Monday 5 January 2009, 10:11:12 in Rome is 09:11:12 UTC.
    const std::time_t monday = 1231146672;
    ASSERT_EQ(Local(2009, 1, 5, 10, 11, 12), monday);
    const std::string monthFirst = "Mon, Jan 05, 2009  10:11:12";
    const std::string dayFirst = "Mon, 05 Jan, 2009  10:11:12";
    const std::vector<std::pair<int, std::string>> cases = {
        {0, monthFirst}, {1, dayFirst}, {2, dayFirst},    {4, dayFirst},    {5, monthFirst},
        {6, dayFirst},   {9, dayFirst}, {10, monthFirst}, {-1, monthFirst}, {99, monthFirst},
    };
    for (const auto& [language, text] : cases) {
        SCOPED_TRACE(language);
        EXPECT_EQ(app::FormatTestDate(monday, language), text);
        EXPECT_EQ(app::ParseTestDate(text, language), monday);
    }
}

TEST_F(TestDates, ASummerDateKeepsItsDaylightSavingTime) {
    // 15 July 2009, 14:30 in Rome (summer time, UTC+2) is 12:30 UTC.
    const std::time_t summer = 1247661000;
    for (const int language : {0, 1}) {
        SCOPED_TRACE(language);
        const std::string text = app::FormatTestDate(summer, language);
        EXPECT_NE(text.find("14:30:00"), std::string::npos) << text;
        EXPECT_EQ(app::ParseTestDate(text, language), summer);
    }
    // The same text read in another zone is another instant: the zone is not cached stale.
    const std::string text = app::FormatTestDate(summer, 0);
    UseZone("UTC");
    EXPECT_EQ(app::ParseTestDate(text, 0), summer + 2 * 3600);
}

TEST_F(TestDates, AnUnknownMonthWordGivesJanuary) {
    const std::time_t january = Local(2009, 1, 5, 10, 11, 12);
    const std::vector<std::pair<std::string, std::time_t>> cases = {
        {"Mon, Foo 05, 2009  10:11:12", january},
        {"Mon, Ja 05, 2009  10:11:12", january},
        {"Mon, Marzo 05, 2009  10:11:12", Local(2009, 3, 5, 10, 11, 12)},
        {"Mon, Dec 05, 2009  10:11:12", Local(2009, 12, 5, 10, 11, 12)},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(app::ParseTestDate(text, 0), expected);
    }
    EXPECT_EQ(app::ParseTestDate("Mon, 05 Foo, 2009  10:11:12", 1), january);
}

TEST_F(TestDates, TextsWithoutAllSevenFieldsGiveTheCurrentTime) {
    const std::vector<std::pair<std::string, int>> cases = {
        {"", 0},
        {"garbage", 0},
        {"Mon, Jan 05, 2009", 0},
        {"Mon, 05 Jan, 2009", 1},
        {"Mon, Jan 05 2009  10:11:12", 0},         // no comma after the day
        {"Mon, Jan 05, 2009  10-11-12", 0},        // no colons
        {"Mon, 05 Jan, 2009  10:11:12", 0},        // the other language's order
        {"Mon, Jan 05, 99999999999  10:11:12", 0}, // beyond 32 bits
        {"Mon, Jan 05, 2009  10:11:-12", 0},
        {std::string(10000, 'x'), 0},
        {std::string(10000, '7'), 1},
        {"Mon, " + std::string(10000, 'J') + " 05, 2009  10:11:12", 0},
    };
    for (const auto& [text, language] : cases) {
        SCOPED_TRACE(text.substr(0, 40));
        ExpectNow(app::ParseTestDate(text, language));
    }
}

TEST_F(TestDates, OutOfRangeFieldsNeverCrash) {
    // Within 32 bits the system carries the excess into the next field, as it always did.
    EXPECT_EQ(app::ParseTestDate("Mon, Jan 32, 2009  10:11:12", 0), Local(2009, 2, 1, 10, 11, 12));
    EXPECT_EQ(app::ParseTestDate("Mon, Jan 05, 2009  10:70:12", 0), Local(2009, 1, 5, 11, 10, 12));
    const std::time_t huge = app::ParseTestDate("Mon, Jan 4294967295, 2009  4294967295:0:0", 0);
    (void)huge;
}

TEST_F(TestDates, TheMonthNamesFollowTheLocale) {
    if (std::setlocale(LC_TIME, "de_DE.UTF-8") == nullptr) {
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    }
    const std::time_t march = Local(2009, 3, 5, 10, 11, 12);
    const std::string german = app::FormatTestDate(march, 1);
    EXPECT_EQ(german, "Do, 05 M\xC3\xA4r, 2009  10:11:12");
    EXPECT_EQ(app::ParseTestDate(german, 1), march);

    std::setlocale(LC_TIME, "C");
    EXPECT_EQ(app::ParseTestDate("Thu, 05 Mar, 2009  10:11:12", 1), march);
    // The German month is no month of the C locale.
    EXPECT_EQ(app::ParseTestDate(german, 1), Local(2009, 1, 5, 10, 11, 12));
}
