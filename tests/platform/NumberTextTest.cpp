#include "platform/NumberText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>

using namespace platform;

namespace {

// Switches the process to a locale with a decimal comma for one test.
class GermanLocale {
public:
    GermanLocale() { m_active = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr; }
    ~GermanLocale() { std::setlocale(LC_ALL, "C"); }
    bool Active() const { return m_active; }

private:
    bool m_active = false;
};

} // namespace

TEST(NumberText, FormatsWithADotUnderAGermanLocale) {
    GermanLocale german;
    ASSERT_TRUE(german.Active()) << "de_DE.UTF-8 missing: run scripts/bootstrap";
    char check[32];
    std::snprintf(check, sizeof check, "%.2f", 8.25);
    EXPECT_STREQ(check, "8,25"); // the locale is really active
    EXPECT_EQ(FormatC("%.2f", 8.25), "8.25");
    EXPECT_EQ(FormatC("%f", -273.16f), "-273.160004");
    double v = 0;
    EXPECT_TRUE(ParseDouble("8.25", v));
    EXPECT_DOUBLE_EQ(v, 8.25);
}

TEST(NumberText, FormatHandlesLongOutput) {
    const std::string s = FormatC("%0300d", 7);
    EXPECT_EQ(s.size(), 300u);
    EXPECT_EQ(s.back(), '7');
}

TEST(NumberText, ScanIntReadsTheLeadingNumber) {
    struct Case {
        const char* text;
        bool ok;
        int32_t value;
        std::size_t used;
    };
    const Case cases[] = {
        {"12abc", true, 12, 2},
        {"  -7", true, -7, 4},
        {"+3", true, 3, 2},
        {"abc", false, 0, 0},
        {"-", false, 0, 0},
        {"", false, 0, 0},
        {"4294967297", true, 1, 10}, // wraps modulo 2^32
        {"2147483648", true, INT32_MIN, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        int32_t v = 0;
        std::size_t used = 0;
        EXPECT_EQ(ScanInt(c.text, v, &used), c.ok);
        if (c.ok) {
            EXPECT_EQ(v, c.value);
            EXPECT_EQ(used, c.used);
        }
    }
}

TEST(NumberText, ScanHexAndDouble) {
    uint32_t h = 0;
    EXPECT_TRUE(ScanHex("FF", h));
    EXPECT_EQ(h, 0xFFu);
    EXPECT_TRUE(ScanHex("0x000000ff", h));
    EXPECT_EQ(h, 0xFFu);
    EXPECT_FALSE(ScanHex("zz", h));
    double d = 0;
    std::size_t used = 0;
    EXPECT_TRUE(ScanDouble(" 1.5e2,3", d, &used));
    EXPECT_DOUBLE_EQ(d, 150.0);
    EXPECT_EQ(used, 6u);
    EXPECT_FALSE(ScanDouble("x1", d));
    int32_t i = 0;
    EXPECT_FALSE(ParseInt("12abc", i));
    EXPECT_TRUE(ParseInt(" 12 ", i));
    EXPECT_EQ(i, 12);
}
