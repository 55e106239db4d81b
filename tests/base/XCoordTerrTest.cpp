/*
 * Checks degree, minute and second texts by running a table of angles through one formatter object
 * and comparing both the returned text and the one the object keeps.
 */
#include "base/XCoordTerr_RQB.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(XCoordTerr_RQB, FormatsDegreesMinutesSeconds) {
    struct Case {
        double degrees;
        // Kind 0 ends in N or S and kind 1 in an east or west letter, chosen by the sign; kind 2
        // has no letter.
        int kind;
        // Zero writes west as O instead of W, as the two -7.25 rows show; east stays E.
        int westIsW;
        const char* text;
    };
    // The degree sign is U+00B0, two bytes in UTF-8.
    const Case cases[] = {
        {45.5, 0, 1, "45\xC2\xB0 30' 0.00\" N"},
        {-7.25, 1, 0, "7\xC2\xB0 15' 0.00\" O"},
        {-7.25, 1, 1, "7\xC2\xB0 15' 0.00\" W"},
        {7.25, 1, 0, "7\xC2\xB0 15' 0.00\" E"},
        {-33.875, 0, 0, "33\xC2\xB0 52' 30.00\" S"},
        {0.5, 0, 1, "0\xC2\xB0 30' 0.00\" N"},
        {10.9999999, 0, 1, "11\xC2\xB0 00' 0.00\" N"}, // seconds carry into the degrees
        {12.0 + 30.0 / 60 + 59.9999 / 3600, 0, 1, "12\xC2\xB0 31' 0.00\" N"}, // into minutes
        {12.0 + 30.0 / 60 + 59.997 / 3600, 0, 1, "12\xC2\xB0 31' 0.00\" N"},  // never 60.00
        {12.0 + 30.0 / 60 + 59.99 / 3600, 0, 1, "12\xC2\xB0 30' 59.99\" N"},
        {1.0 + 2.0 / 60 + 3.5 / 3600, 0, 1, "1\xC2\xB0 02' 3.50\" N"},
        {-45.5, 2, 1, "-45\xC2\xB0 -30' 0.00\" "}, // no letter: the parts keep the sign
        {-1.0 - 0.5 / 60, 2, 1, "-1\xC2\xB0 00' -30.00\" "},
    };
    XCoordTerr_RQB coord;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(coord.FormatDms(c.degrees, c.kind, c.westIsW), c.text);
        EXPECT_EQ(coord.GetText(), c.text);
    }
    // NaN cannot be split into parts, so the text is empty.
    EXPECT_EQ(coord.FormatDms(std::nan(""), 0, 1), "");
}
