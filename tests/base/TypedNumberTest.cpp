// Numbers typed into pages and dialogs: decimal, finite and within their type, read and
// written the same under any locale.

#include "base/TypedNumber.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <optional>
#include <string>

namespace {

// The two columns are independent because each reader stops at a different place: "1e400"
// overflows a double, but the integer reader stops at the e and returns 1.
struct STypedCase {
    const char* text;
    std::optional<double> real; // "%f"; none: unreadable
    std::optional<int> integer; // "%d"; none: unreadable
};

// Expected values by hand from the rule: blanks, sign, decimal digits, the rest ignored.
constexpr STypedCase kCases[] = {
    {"12.5abc", 12.5, 12},
    {" 3", 3.0, 3},
    {" -3", -3.0, -3},
    {"1e3", 1000.0, 1},
    {"0x1A", 0.0, 0},
    {"abc", std::nullopt, std::nullopt},
    {"", std::nullopt, std::nullopt},
    {"-", std::nullopt, std::nullopt},
    {"nan", std::nullopt, std::nullopt},
    {"inf", std::nullopt, std::nullopt},
    {"-infinity", std::nullopt, std::nullopt},
    {"1e400", std::nullopt, 1},
    {"99999999999", 99999999999.0, std::nullopt},
    {"-2147483648", -2147483648.0, -2147483647 - 1},
    {"2147483648", 2147483648.0, std::nullopt},
    {"5.", 5.0, 5},
    {".5", 0.5, std::nullopt},
    {"-0", 0.0, 0},
    {"+7", 7.0, 7},
    {"  -2.25e1x", -22.5, -2},
    {"1e", 1.0, 1},
    {"12,5", 12.0, 12},
    {"\t8.25\n", 8.25, 8},
};

// Shared by the plain and the German test, so both locales must give the same results.
void ExpectTable() {
    for (const STypedCase& c : kCases) {
        // The added quotes make blanks and the empty string visible in a failure message.
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        // No row yields -99, so finding it afterwards proves that a failed read leaves the output
        // untouched.
        double real = -99.0;
        EXPECT_EQ(base::ReadTypedDouble(c.text, real), c.real.has_value());
        EXPECT_EQ(real, c.real.value_or(-99.0));
        int integer = -99;
        EXPECT_EQ(base::ReadTypedInt(c.text, integer), c.integer.has_value());
        EXPECT_EQ(integer, c.integer.value_or(-99));
    }
}

// Holds the German locale for one scope. The destructor puts "C" back even when a failed ASSERT
// returns early from the test, which a reset on the last line would not do.
class GermanNumbers {
public:
    GermanNumbers() { m_active = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr; }
    ~GermanNumbers() { std::setlocale(LC_ALL, "C"); }
    [[nodiscard]] bool Active() const { return m_active; }

private:
    bool m_active = false;
};

TEST(TypedNumber, ReadsDecimalFiniteNumbersWithinTheirType) {
    ExpectTable();
}

TEST(TypedNumber, ReadsAndFormatsWithAPointUnderAGermanLocale) {
    GermanNumbers german;
    ASSERT_TRUE(german.Active()) << "de_DE.UTF-8 missing: run scripts/bootstrap";
    ExpectTable();
    EXPECT_EQ(base::FormatTypedDouble(8.125, 2), "8.12");
    // The double nearest to 0.0005 lies slightly above it, so this is no tie and the magnitude
    // rounds up to 0.001.
    EXPECT_EQ(base::FormatTypedDouble(-0.0005, 3), "-0.001");
    EXPECT_EQ(base::FormatTypedDouble(1.5, 6), "1.500000");
    EXPECT_EQ(base::FormatTypedInt(-42), "-42");
}

// The largest float is about 3.4028e38: 1e39 is a fine double but is refused here, and value keeps
// its 2.0, while 3.4e38 still fits.
TEST(TypedNumber, AFloatMustFitAFloat) {
    float value = 2.0F;
    EXPECT_FALSE(base::ReadTypedFloat("1e39", value));
    EXPECT_FALSE(base::ReadTypedFloat("-1e39", value));
    EXPECT_EQ(value, 2.0F);
    EXPECT_TRUE(base::ReadTypedFloat("3.4e38", value));
    EXPECT_FLOAT_EQ(value, 3.4e38F);
    EXPECT_TRUE(base::ReadTypedFloat("0.1", value));
    // Exact equality is meant: the result must be the very float that the literal 0.1F gives.
    EXPECT_EQ(value, 0.1F);
}

} // namespace
