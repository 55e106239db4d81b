// The float writer: "%f" where it is exact, the shortest exact text otherwise; both read back.

#include "profile/ProfileFloat.h"

#include "base/IMarkup.h"

#include <gtest/gtest.h>

#include <clocale>
#include <memory>

// Each value is formatted on its own and then written to a fresh document and read back. For
// 6.48e-06 "%f" would give 0.000006, a different float, so the exponent form is needed.
TEST(ProfileFloat, WritesFixedTextWhenExactElseTheShortestExactText) {
    const struct {
        float value;
        const char* text; // null: any text that reads back exactly, but not "%f"
    } cases[] = {
        {298.0f, "298.000000"}, {0.62f, "0.620000"},  {-1.5f, "-1.500000"},
        {0.0f, "0.000000"},     {6.48e-06f, nullptr}, {1e-07f, nullptr},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.value);
        const std::string text = profile::FormatFloat(tc.value);
        if (tc.text != nullptr) {
            EXPECT_EQ(text, tc.text);
        } else {
            // "%f" prints no 'e' for a finite number, so finding one proves the other form was
            // chosen.
            EXPECT_NE(text.find('e'), std::string::npos) << text;
        }
        std::unique_ptr<IMarkup> doc(CreateMarkup());
        ASSERT_TRUE(profile::WriteFloat(*doc, "V", tc.value));
        doc->ResetPosition();
        // The default 99 is no row's value, so a failed read cannot pass for a round trip.
        EXPECT_EQ(profile::ReadFloat(*doc, "V", 99.0f), tc.value);
    }
}

TEST(ProfileFloat, ReadsBothFormsAndGivesTheDefaultForBadText) {
    const struct {
        const char* xml;
        float want;
    } cases[] = {
        {"<V>0.000006</V>", 0.000006f},
        {"<V>6.48e-06</V>", 6.48e-06f},
        {"<V> 2.5</V>", 2.5f},
        {"<V>abc</V>", 7.0f},
        {"<V/>", 7.0f},
        {"<X>1</X>", 7.0f},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.xml);
        std::unique_ptr<IMarkup> doc(CreateMarkupFromText(tc.xml));
        // Bad text, an empty element and a missing one must all give 7, which no readable row
        // holds.
        EXPECT_EQ(profile::ReadFloat(*doc, "V", 7.0f), tc.want);
    }
}

TEST(ProfileFloat, TextDoesNotFollowTheUserLocale) {
    // A null locale only queries. The result is copied because later setlocale calls may overwrite
    // it.
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    const std::string saved = old != nullptr ? old : "C";
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) {
        GTEST_SKIP() << "de_DE.UTF-8 not installed";
    }
    EXPECT_EQ(profile::FormatFloat(8.25f), "8.250000");
    std::unique_ptr<IMarkup> doc(CreateMarkupFromText("<V>8.25</V>"));
    EXPECT_EQ(profile::ReadFloat(*doc, "V", 0.0f), 8.25f);
    // The locale is process-wide, so later tests need it restored.
    std::setlocale(LC_NUMERIC, saved.c_str());
}
