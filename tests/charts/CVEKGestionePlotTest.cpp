// The page splitters (sizes worked out by hand, integer divisions truncating toward zero also on
// pages whose y grows upwards) and the upright-page test on image devices of chosen sizes.

#include "charts/CVEKGestionePlot.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/CImageDC.h"

#include <QImage>

#include <gtest/gtest.h>

namespace {

struct SSplit {
    CRect header, body, footer, title, wholeTitle, logo, info, wholeInfo;
};

SSplit SplitAll(const CRect& source) {
    SSplit s;
    SplitRectHeader(source, s.header);
    SplitRectBody(source, s.body);
    SplitRectFooter(source, s.footer);
    SplitHeaderTitle(source, s.title, false);
    SplitHeaderTitle(source, s.wholeTitle, true);
    SplitHeaderLogo(source, s.logo);
    SplitHeaderInfo(source, s.info, false);
    SplitHeaderInfo(source, s.wholeInfo, true);
    return s;
}

TEST(CVEKGestionePlot, SplittersDivideByEighthsSeventhsQuartersAndFifths) {
    struct Case {
        CRect source;
        SSplit expected;
    };
    const Case cases[] = {
        // h 560: 70 and 80; h / 4 = 140, w / 5 = 160.
        {CRect(0, 0, 800, 560),
         {CRect(0, 0, 800, 70), CRect(0, 70, 800, 480), CRect(0, 480, 800, 560),
          CRect(0, 0, 640, 140), CRect(0, 0, 800, 140), CRect(640, 0, 800, 560),
          CRect(0, 140, 640, 560), CRect(0, 140, 800, 560)}},
        // h 100, w 500: title (0, 0, 400, 25), whole width (0, 0, 500, 25).
        {CRect(0, 0, 500, 100),
         {CRect(0, 0, 500, 12), CRect(0, 12, 500, 86), CRect(0, 86, 500, 100), CRect(0, 0, 400, 25),
          CRect(0, 0, 500, 25), CRect(400, 0, 500, 100), CRect(0, 25, 400, 100),
          CRect(0, 25, 500, 100)}},
        // Offset source, h 117, w 513: 14, 16, 29 and 102 with the remainders dropped.
        {CRect(10, 20, 523, 137),
         {CRect(10, 20, 523, 34), CRect(10, 34, 523, 121), CRect(10, 121, 523, 137),
          CRect(10, 20, 421, 49), CRect(10, 20, 523, 49), CRect(421, 20, 523, 137),
          CRect(10, 49, 421, 137), CRect(10, 49, 523, 137)}},
        // y up, h -117: -14, -16 and -29 (toward zero, where flooring would give -15, -17, -30).
        {CRect(0, 0, 513, -117),
         {CRect(0, 0, 513, -14), CRect(0, -14, 513, -101), CRect(0, -101, 513, -117),
          CRect(0, 0, 411, -29), CRect(0, 0, 513, -29), CRect(411, 0, 513, -117),
          CRect(0, -29, 411, -117), CRect(0, -29, 513, -117)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.source.right << " x " << c.source.bottom);
        const SSplit s = SplitAll(c.source);
        EXPECT_EQ(s.header, c.expected.header);
        EXPECT_EQ(s.body, c.expected.body);
        EXPECT_EQ(s.footer, c.expected.footer);
        EXPECT_EQ(s.title, c.expected.title);
        EXPECT_EQ(s.wholeTitle, c.expected.wholeTitle);
        EXPECT_EQ(s.logo, c.expected.logo);
        EXPECT_EQ(s.info, c.expected.info);
        EXPECT_EQ(s.wholeInfo, c.expected.wholeInfo);
    }
}

TEST(CVEKGestionePlot, APageIsUprightUnlessWiderThanHighOrWithoutADevice) {
    struct Case {
        int width, height;
        bool portrait;
    };
    const Case cases[] = {{120, 120, true}, {100, 141, true}, {141, 100, false}, {121, 120, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        QImage page(c.width, c.height, QImage::Format_RGB32);
        CImageDC dc(page);
        EXPECT_EQ(IsPortraitPrinter(&dc), c.portrait);
    }
    EXPECT_TRUE(IsPortraitPrinter(nullptr));
    const CDC detached;
    EXPECT_TRUE(IsPortraitPrinter(&detached));
}

} // namespace
