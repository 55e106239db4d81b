// The math-channel set names.

#include "channels/ChannelsConstants.h"

#include "support/ConstantGroups.h"

#include <gtest/gtest.h>

TEST(ChannelsConstants, MathSetTextsAreTheStoredOnes) {
    const testsupport::ConstantGroup groups[] = {{"math sets", channels::kMathSetTexts, 3}};
    testsupport::ExpectGroups(groups);
    EXPECT_EQ(channels::kMathSetDefault, "VEK_QZMATH_2.AMC");
    EXPECT_EQ(channels::kMathSetFactory, "VEK_QZMATH_DEF.AMC");
    // The doubled backslash is one character in the stored text: the folder name starts with a
    // separator and does not end with one.
    EXPECT_EQ(channels::kMathSetFolder, "\\MATHCHANNELS");
}
