#include "platform/SystemLocale.h"

#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

namespace {

TEST(SystemLocale, LocaleIdFromPosixName) {
    const std::pair<const char*, int> cases[] = {
        {"de_DE.UTF-8", 1031}, {"it_IT", 1040},       {"de_CH.utf8", 2055},  {"it_CH.UTF-8", 2064},
        {"de_AT@euro", 3079},  {"de_LU.UTF-8", 4103}, {"de_LI.UTF-8", 5127}, {"en_US.UTF-8", 1033},
        {"fr_CH.UTF-8", 1033}, {"C", 1033},           {"POSIX", 1033},       {"", 1033},
        {"de", 1033},
    };
    for (const auto& [name, id] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(platform::LocaleIdFromPosixName(name), id);
    }
}

TEST(SystemLocale, SystemDefaultLocaleIdReadsTheEnvironment) {
    testsupport::ScopedEnvironment env;
    env.Unset("LC_ALL");
    env.Unset("LC_NUMERIC");
    env.Set("LANG", "it_CH.UTF-8");
    EXPECT_EQ(platform::SystemDefaultLocaleId(), 2064);
    env.Set("LC_NUMERIC", "de_AT.UTF-8");
    EXPECT_EQ(platform::SystemDefaultLocaleId(), 3079);
    env.Set("LC_ALL", "en_GB.UTF-8");
    EXPECT_EQ(platform::SystemDefaultLocaleId(), 1033);
    env.Unset("LC_ALL");
    env.Unset("LC_NUMERIC");
    env.Unset("LANG");
    EXPECT_EQ(platform::SystemDefaultLocaleId(), 1033);
}

} // namespace
