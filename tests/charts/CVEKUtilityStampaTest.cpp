// The printed page frame. Text geometry on a recording context whose texts measure 10 x 30
// units (MM_LOMETRIC at 254 dpi: one unit one pixel), pixels on raster printer pages at 254 dpi.
// Positions are worked out by hand from the header (100, -100, 1600, -600): title box
// (100, -100, 1300, -225), information area (100, -225, 1300, -600), map area
// (1300, -100, 1600, -600); text area left 100 + 1200 / 20 = 160, top -225 - 375 / 10 = -262;
// values at 360; row r at y = -262 - 30 r.

#include "charts/CVEKUtilityStampa.h"

#include "platform/gdi/CFixedPitchMeasurer.h"
#include "platform/gdi/CRasterPageDC.h"
#include "platform/gdi/CRecordingDC.h"
#include "support/TempDir.h"
#include "support/TempProgramFolder.h"
#include "support/TrackMapFile.h"
#include "trackmap/CVEKGestioneMappa.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

using Direction = CVEKUtilityStampa::Direction;
using FrameKind = CVEKUtilityStampa::FrameKind;

constexpr int kLeft = 160;
constexpr int kValue = 360;
constexpr int kLine = 30;
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGreen = RGB(0, 200, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

int Row(int r) {
    return -262 - kLine * r;
}

CVEKUtilityStampa::IPROVA Record(const std::string& name, const std::string& notes) {
    CVEKUtilityStampa::IPROVA t;
    t.texts = {"Mon, 05 Jan, 2009", name, "", "Imola", "F3", "Rossi", notes};
    return t;
}

std::string Repeat(const std::string& piece, int times) {
    std::string s;
    for (int i = 0; i < times; ++i) {
        s += piece;
    }
    return s;
}

// A recording page in 0.1 mm, y up, with the fixed text metric.
class RecordingPage {
public:
    RecordingPage() {
        dc.SetTextMeasurer(&m_measurer);
        dc.SetMapMode(MM_LOMETRIC);
    }
    std::vector<SDrawRecord> Texts() const { return dc.RecordsOf(SDrawRecord::Op::TextOut); }
    CRecordingDC dc{CSize(2000, 1500), 254};

private:
    gdi::CFixedPitchMeasurer m_measurer{10, kLine};
};

std::unique_ptr<CVEKUtilityStampa> MakePrint() {
    auto print = std::make_unique<CVEKUtilityStampa>(ANSI_CHARSET);
    print->m_headerRect = CRect(100, -100, 1600, -600);
    print->m_footerRect = CRect(100, -1100, 1600, -1400);
    return print;
}

// (x, y, text) of the lines printed, in order.
using SText = std::tuple<int, int, std::string>;

std::vector<SText> TextsOf(const std::vector<SDrawRecord>& records) {
    std::vector<SText> out;
    for (const SDrawRecord& r : records) {
        out.emplace_back(r.points.at(0).x, r.points.at(0).y, r.text);
    }
    return out;
}

TEST(CVEKUtilityStampa, HeaderLinesArePrintedByTheirWindow) {
    const std::string longNotes = Repeat("0123456789", 15); // 150 characters
    const std::string note1 = longNotes.substr(0, 68);
    const std::string note2 = longNotes.substr(68, 68);
    const std::string note3 = longNotes.substr(136);
    // The box of a test at rows from r on, its lines first..last of the eight.
    const auto box = [](const CVEKUtilityStampa::IPROVA& t, int r, int first, int last,
                        std::vector<SText>& out) {
        const char* labels[] = {"Name", "Date:", "Track:", "Vehicle:", "Driver:", "Note:"};
        const std::size_t values[] = {1, 0, 3, 4, 5};
        for (int k = first; k <= last; ++k, ++r) {
            if (k < 5) {
                out.emplace_back(kLeft, Row(r), labels[k]);
                out.emplace_back(kValue, Row(r), t.texts[values[k]]);
            } else if (k == 5) {
                out.emplace_back(kLeft, Row(r), labels[5]);
            }
        }
    };
    const CVEKUtilityStampa::IPROVA alpha = Record("Alpha", longNotes);
    const CVEKUtilityStampa::IPROVA beta = Record("Beta", "dry");
    struct Case {
        const char* name;
        std::vector<CVEKUtilityStampa::IPROVA> tests;
        int start, end;
        std::vector<SText> expected;
        int next;
        int headerBottom;
    };
    std::vector<Case> cases;
    {
        // Everything: lines 0 to 7 in rows 0 to 7, then a blank row, then lines 8 to 13.
        Case c{"all", {alpha, beta}, 0, 1000, {}, 16, Row(15)};
        box(alpha, 0, 0, 4, c.expected);
        c.expected.emplace_back(kLeft, Row(5), "Note:");
        c.expected.emplace_back(kValue, Row(5), note1);
        c.expected.emplace_back(kValue, Row(6), note2);
        c.expected.emplace_back(kValue, Row(7), note3);
        box(beta, 9, 0, 4, c.expected);
        c.expected.emplace_back(kLeft, Row(14), "Note:");
        c.expected.emplace_back(kValue, Row(14), "dry");
        cases.push_back(c);
    }
    {
        // The second box alone starts at the top.
        Case c{"second box", {alpha, beta}, 8, 14, {}, 16, Row(6)};
        box(beta, 0, 0, 4, c.expected);
        c.expected.emplace_back(kLeft, Row(5), "Note:");
        c.expected.emplace_back(kValue, Row(5), "dry");
        cases.push_back(c);
    }
    {
        // From line 3: the first row stays empty; the second box follows after a blank row.
        Case c{"from line 3", {alpha, beta}, 3, 10, {}, 16, Row(9)};
        box(alpha, 1, 3, 4, c.expected);
        c.expected.emplace_back(kLeft, Row(3), "Note:");
        c.expected.emplace_back(kValue, Row(3), note1);
        c.expected.emplace_back(kValue, Row(4), note2);
        c.expected.emplace_back(kValue, Row(5), note3);
        box(beta, 7, 0, 1, c.expected);
        cases.push_back(c);
    }
    // No line in the window: nothing but the title box; the number after the last line.
    cases.push_back({"none", {alpha, beta}, 100, 200, {}, 16, -600});
    {
        // Exactly 68 characters: no continuation line.
        const std::string notes = Repeat("abcd", 17);
        Case c{"68 characters", {Record("Gamma", notes)}, 0, 1000, {}, 8, Row(6)};
        box(Record("Gamma", notes), 0, 0, 5, c.expected);
        c.expected.emplace_back(kValue, Row(5), notes);
        cases.push_back(c);
    }
    {
        // 69: the 69th alone continues.
        const std::string notes = Repeat("abcd", 17) + "z";
        Case c{"69 characters", {Record("Gamma", notes)}, 5, 1000, {}, 8, Row(3)};
        c.expected.emplace_back(kLeft, Row(1), "Note:");
        c.expected.emplace_back(kValue, Row(1), notes.substr(0, 68));
        c.expected.emplace_back(kValue, Row(2), "z");
        cases.push_back(c);
    }
    {
        // Characters, not bytes: 150 two-byte letters after a tab, which prints blank; cut
        // after 204 characters.
        const std::string e = "\xC3\xA8";
        const std::string notes = "\t" + Repeat(e, 150) + "\n" + Repeat("x", 60);
        Case c{"multi-byte", {Record("Delta", notes)}, 5, 1000, {}, 8, Row(4)};
        c.expected.emplace_back(kLeft, Row(1), "Note:");
        c.expected.emplace_back(kValue, Row(1), " " + Repeat(e, 67));
        c.expected.emplace_back(kValue, Row(2), Repeat(e, 68));
        c.expected.emplace_back(kValue, Row(3), Repeat(e, 15) + " " + Repeat("x", 52));
        cases.push_back(c);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingPage page;
        auto print = MakePrint();
        for (const CVEKUtilityStampa::IPROVA& t : c.tests) {
            print->AddTestInfo(t);
        }
        EXPECT_EQ(print->DrawPageHeader(page.dc, 0, c.start, c.end, Direction::YUp), c.next);
        EXPECT_EQ(TextsOf(page.Texts()), c.expected);
        EXPECT_EQ(print->m_headerRect.bottom, c.headerBottom);
        // The title is drawn whatever the window.
        const std::vector<SDrawRecord> titles = page.dc.RecordsOf(SDrawRecord::Op::DrawText);
        ASSERT_EQ(titles.size(), 1U);
        EXPECT_EQ(titles[0].text, "Zentor Analysis - Data analysis");
        EXPECT_EQ(titles[0].rect, CRect(300, -100, 1300, -225));
    }
}

TEST(CVEKUtilityStampa, DataLinesInTheirColoursThenTheLegendInBlackOnItsBackground) {
    RecordingPage page;
    auto print = MakePrint();
    print->AddTestInfo(Record("Alpha", "dry"));
    print->m_dataLines = {" Alpha - lap 1 - Speed", " Alpha - lap 1 - Rpm"};
    print->m_dataColours = {kRed, kBlue};
    const CVEKUtilityStampa::SLegendEntry legend[] = {{kGreen, "slow"}, {kRed, "fast"}};
    print->m_legend = legend;
    print->m_legendCount = 2;
    print->m_legendBackColour = RGB(1, 2, 3);
    page.dc.SetTextColor(RGB(9, 9, 9));
    // Test lines 0 to 7, data 8 and 9, legend 10 and 11.
    EXPECT_EQ(print->DrawPageHeader(page.dc, 0, 0, 1000, Direction::YUp), 12);

    std::vector<std::tuple<int, int, std::string, COLORREF>> data;
    for (const SDrawRecord& r : page.Texts()) {
        if (r.points[0].y <= Row(6)) {
            data.emplace_back(r.points[0].x, r.points[0].y, r.text, r.textColour);
        }
    }
    // Right below the box's last row.
    const decltype(data) expectedData = {{kLeft, Row(6), "Data:", 0},
                                         {kValue, Row(6), " Alpha - lap 1 - Speed", kRed},
                                         {kValue, Row(7), " Alpha - lap 1 - Rpm", kBlue}};
    EXPECT_EQ(data, expectedData);
    for (const SDrawRecord& r : page.Texts()) {
        if (r.points[0].y > Row(6)) {
            EXPECT_EQ(r.textColour, 0U) << r.text;
        }
    }

    // The legend from the bottom of the row after the data: swatches 4 below each row's top,
    // texts from left + 80 to the information area's right.
    const std::vector<SDrawRecord> swatches = page.dc.RecordsOf(SDrawRecord::Op::FillRect);
    ASSERT_EQ(swatches.size(), 2U);
    EXPECT_EQ(swatches[0].rect, CRect(kLeft, Row(9) - 4, kLeft + 40, Row(10)));
    EXPECT_EQ(swatches[0].brush.lbColor, kGreen);
    EXPECT_EQ(swatches[1].rect, CRect(kLeft, Row(10) - 4, kLeft + 40, Row(11)));
    EXPECT_EQ(swatches[1].brush.lbColor, kRed);
    std::vector<SDrawRecord> texts = page.dc.RecordsOf(SDrawRecord::Op::DrawText);
    ASSERT_EQ(texts.size(), 3U); // the title, then the two entries
    EXPECT_EQ(texts[1].text, "slow");
    EXPECT_EQ(texts[1].rect, CRect(kLeft + 80, Row(9), 1300, Row(10)));
    EXPECT_EQ(texts[2].text, "fast");
    EXPECT_EQ(texts[2].rect, CRect(kLeft + 80, Row(10), 1300, Row(11)));
    for (const SDrawRecord* r : {&texts[1], &texts[2]}) {
        EXPECT_EQ(r->textColour, 0U);
        EXPECT_EQ(r->bkColour, RGB(1, 2, 3));
        EXPECT_EQ(r->bkMode, OPAQUE);
    }
    EXPECT_EQ(print->m_headerRect.bottom, Row(12));
    // The context as it was.
    EXPECT_EQ(page.dc.GetTextColor(), RGB(9, 9, 9));
}

TEST(CVEKUtilityStampa, OnAPixelPageEveryLineGoesDownThePage) {
    CRecordingDC dc(CSize(2000, 1500), 96);
    const gdi::CFixedPitchMeasurer measurer(10, kLine);
    dc.SetTextMeasurer(&measurer);
    auto print = MakePrint();
    print->m_headerRect = CRect(100, 100, 1600, 600);
    print->AddTestInfo(Record("Alpha", "dry"));
    print->m_dataLines = {"Speed"};
    print->m_dataColours = {kRed};
    const CVEKUtilityStampa::SLegendEntry legend[] = {{kGreen, "slow"}, {kRed, "fast"}};
    print->m_legend = legend;
    print->m_legendCount = 2;
    EXPECT_EQ(print->DrawPageHeader(dc, 0, 0, 1000, Direction::YDown), 11);
    // Rows at 262 + 30 r: the box in rows 0 to 5, the data in row 6, the legend in 8 and 9.
    const auto row = [](int r) { return 262 + kLine * r; };
    const std::vector<SDrawRecord> texts = dc.RecordsOf(SDrawRecord::Op::TextOut);
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front().points[0], CPoint(kLeft, row(0)));
    EXPECT_EQ(texts.back().points[0], CPoint(kValue, row(6)));
    const std::vector<SDrawRecord> swatches = dc.RecordsOf(SDrawRecord::Op::FillRect);
    ASSERT_EQ(swatches.size(), 2U);
    EXPECT_EQ(swatches[0].rect, CRect(kLeft, row(8) + 4, kLeft + 40, row(9)));
    EXPECT_EQ(swatches[1].rect, CRect(kLeft, row(9) + 4, kLeft + 40, row(10)));
    EXPECT_EQ(print->m_headerRect.bottom, row(11));
}

TEST(CVEKUtilityStampa, FrameKindsLeaveTheirEdgeOpen) {
    struct Case {
        FrameKind kind;
        bool top, bottom;
    };
    const Case cases[] = {{FrameKind::Closed, true, true},
                          {FrameKind::OpenBottom, true, false},
                          {FrameKind::OpenTop, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        CRasterPageDC dc(CSize(600, 400), 254);
        ASSERT_EQ(dc.StartDoc("Frame"), 1);
        ASSERT_EQ(dc.StartPage(), 1);
        dc.SetMapMode(MM_LOMETRIC);
        CVEKUtilityStampa print(ANSI_CHARSET);
        print.DrawFrame(dc, CRect(100, -100, 500, -300), c.kind);
        EXPECT_EQ(dc.EndPage(), 1);
        EXPECT_EQ(dc.EndDoc(), 1);
        const QImage& image = dc.Page();
        const auto at = [&image](int x, int y) {
            const QRgb p = image.pixel(x, y);
            return RGB(qRed(p), qGreen(p), qBlue(p));
        };
        // 5 pixels wide round each edge; white inside and outside.
        for (int d = -2; d <= 2; ++d) {
            EXPECT_EQ(at(300, 100 + d), c.top ? 0U : kWhite) << d;
            EXPECT_EQ(at(300, 300 + d), c.bottom ? 0U : kWhite) << d;
            EXPECT_EQ(at(100 + d, 200), 0U) << d;
            EXPECT_EQ(at(500 + d, 200), 0U) << d;
        }
        for (const auto& [x, y] : {std::pair{300, 94},
                                   {300, 106},
                                   {300, 294},
                                   {300, 306},
                                   std::pair{94, 200},
                                   {106, 200},
                                   {494, 200},
                                   {506, 200}}) {
            EXPECT_EQ(at(x, y), kWhite) << x << ", " << y;
        }
    }
}

TEST(CVEKUtilityStampa, PagesAreMappedInTenthsOfMillimetresAndChartsDrawnInDevicePixels) {
    // At 127 dpi a pixel is 0.2 mm: two units of the page mapping.
    CRasterPageDC dc(CSize(400, 600), 127);
    ASSERT_EQ(dc.StartDoc("Mapping"), 1);
    ASSERT_EQ(dc.StartPage(), 1);
    // A printable area given in pixels, as a view that prepared the context in pixels has it.
    (void)dc.SetMapMode(MM_TEXT);
    const CRect page = CVEKUtilityStampa::SetPageMapping(dc, CRect(0, 0, 400, 600));
    EXPECT_EQ(dc.GetMapMode(), MM_LOMETRIC);
    EXPECT_EQ(page, CRect(0, 0, 800, -1200));
    // The same area given in the page mapping lands on the same paper.
    EXPECT_EQ(CVEKUtilityStampa::SetPageMapping(dc, page), page);

    // A body 20 mm from the left and 30 mm down, 40 x 50 mm: in pixels y down, filled there.
    std::vector<CRect> given;
    CVEKUtilityStampa::DrawInDevicePixels(dc, CRect(200, -300, 600, -800),
                                          [&given](CDC& d, const CRect& pixels) {
                                              given.push_back(pixels);
                                              EXPECT_EQ(d.GetMapMode(), MM_TEXT);
                                              d.FillSolidRect(pixels, kBlue);
                                          });
    ASSERT_EQ(given.size(), 1U);
    EXPECT_EQ(given[0], CRect(100, 150, 300, 400));
    // The page mapping is back for the frames drawn after the chart.
    EXPECT_EQ(dc.GetMapMode(), MM_LOMETRIC);
    dc.FillSolidRect(CRect(700, -1100, 800, -1200), kRed);
    EXPECT_EQ(dc.EndPage(), 1);
    EXPECT_EQ(dc.EndDoc(), 1);
    const QImage& image = dc.Page();
    const auto at = [&image](int x, int y) {
        const QRgb p = image.pixel(x, y);
        return RGB(qRed(p), qGreen(p), qBlue(p));
    };
    EXPECT_EQ(at(100, 150), kBlue);
    EXPECT_EQ(at(299, 399), kBlue);
    EXPECT_EQ(at(99, 150), kWhite);
    EXPECT_EQ(at(300, 399), kWhite);
    EXPECT_EQ(at(200, 149), kWhite);
    EXPECT_EQ(at(200, 400), kWhite);
    EXPECT_EQ(at(375, 575), kRed);
}

// A 40 x 20 picture file.
void WritePicture(const std::string& path) {
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(0xFF336699u);
    ASSERT_TRUE(picture.save(QString::fromStdString(path), "PNG"));
}

TEST(CVEKUtilityStampa, LogosArePicturesOnlyWhereTheyCanBeDrawn) {
    testsupport::TempProgramFolder folder;
    WritePicture(folder.File("logo.png"));
    testsupport::WriteBytes(folder.File("broken.png"), "no picture at all");
    struct Case {
        const char* file;
        bool bitmaps;
        bool header, footer;
    };
    // The header's logo does not ask the device; the footer's needs bitmap transfers.
    const Case cases[] = {{"logo.png", true, true, true},
                          {"logo.png", false, true, false},
                          {"missing.png", true, false, false},
                          {"broken.png", true, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.file << (c.bitmaps ? " bitmaps" : " no bitmaps"));
        RecordingPage page;
        if (!c.bitmaps) {
            page.dc.SetDeviceCaps(RASTERCAPS, 0);
        }
        auto print = MakePrint();
        print->m_headerLogoName = c.file;
        print->m_footerLogoPath = folder.File(c.file);
        print->m_footerTeamName = "Scuderia";
        print->m_footerInfo = "Since 1990";
        (void)print->DrawPageHeader(page.dc, 0, 0, 1000, Direction::YUp);
        std::vector<SDrawRecord> pictures = page.dc.RecordsOf(SDrawRecord::Op::DrawIcon);
        // In the title box's left sixth inset by 5: 190 x 115 at (105, -105); twice as wide as
        // high, the picture is 190 x 95, centred.
        ASSERT_EQ(pictures.size(), c.header ? 1U : 0U);
        if (c.header) {
            EXPECT_EQ(pictures[0].rect, CRect(105, -115, 295, -210));
        }
        page.dc.Clear();

        print->DrawPageFooter(page.dc, Direction::YUp);
        pictures = page.dc.RecordsOf(SDrawRecord::Op::DrawIcon);
        // Footer 1500 x 300 from (100, -1100): margin 37, inset 3; the logo's box from
        // (137, -1103) to (600, -1397) is 463 x 294, the picture 463 x 231 in its middle:
        // top -1103 - 294 / 2 + 231 / 2 = -1135.
        ASSERT_EQ(pictures.size(), c.footer ? 1U : 0U);
        if (c.footer) {
            EXPECT_EQ(pictures[0].rect, CRect(137, -1135, 600, -1366));
        }
        // The texts in any case.
        const std::vector<SDrawRecord> texts = page.dc.RecordsOf(SDrawRecord::Op::DrawText);
        ASSERT_EQ(texts.size(), 2U);
        EXPECT_EQ(texts[0].text, "Scuderia");
        EXPECT_EQ(texts[1].text, "Since 1990");
    }
}

TEST(CVEKUtilityStampa, FooterTextsInTheTeamColoursAndTheirBoxes) {
    RecordingPage page;
    auto print = MakePrint();
    print->m_footerTeamName = "Scuderia";
    print->m_footerInfo = "Since 1990, racing in every class that has wheels";
    print->m_footerTextColour = RGB(10, 20, 30);
    print->m_footerBackColour = RGB(200, 210, 220);
    print->DrawPageFooter(page.dc, Direction::YUp);
    const std::vector<SDrawRecord> texts = page.dc.RecordsOf(SDrawRecord::Op::DrawText);
    ASSERT_EQ(texts.size(), 2U);
    // Third of the height 100: the name from (100 + 500 + 37, -1103) to (1563, -1197), the
    // information from (637, -1203) to (1563, -1397), wrapped as an edit control wraps.
    EXPECT_EQ(texts[0].rect, CRect(637, -1103, 1563, -1197));
    EXPECT_EQ(texts[0].flags & (DT_CENTER | DT_WORDBREAK), UINT{DT_CENTER});
    EXPECT_EQ(texts[1].rect, CRect(637, -1203, 1563, -1397));
    EXPECT_EQ(texts[1].flags & (DT_WORDBREAK | DT_EDITCONTROL), DT_WORDBREAK | DT_EDITCONTROL);
    for (const SDrawRecord& t : texts) {
        EXPECT_EQ(t.textColour, RGB(10, 20, 30));
        EXPECT_EQ(t.bkColour, RGB(200, 210, 220));
    }
    EXPECT_EQ(texts[0].font.lfHeight, 40);
    EXPECT_EQ(texts[0].font.lfWeight, FW_SEMIBOLD);
    EXPECT_EQ(texts[1].font.lfHeight, 20);
}

TEST(CVEKUtilityStampa, TheMapHeaderListsTheMapLinesUnderAFullWidthTitle) {
    RecordingPage page;
    auto print = MakePrint();
    print->m_mapHeaderLines = {"Map:  Imola", "Length:  0 meter", "File:  Imola"};
    print->DrawMapPageHeader(page.dc);
    // Information area (100, -225, 1600, -600): left 100 + 75, top -225 - 37.
    const std::vector<SText> expected = {
        {175, -262, "Map:  Imola"}, {175, -292, "Length:  0 meter"}, {175, -322, "File:  Imola"}};
    EXPECT_EQ(TextsOf(page.Texts()), expected);
    EXPECT_EQ(print->m_headerRect.bottom, -352);
    const std::vector<SDrawRecord> titles = page.dc.RecordsOf(SDrawRecord::Op::DrawText);
    ASSERT_EQ(titles.size(), 1U);
    EXPECT_EQ(titles[0].rect, CRect(350, -100, 1600, -225));
}

// A computed map 10000 x 5000: the rectangle's top straight, its right a corner of one kind,
// its bottom and left a corner of the other.
class PrintedMap : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::MapFile file;
        file.points = {
            {0.0F, 0.0F}, {10000.0F, 0.0F}, {10000.0F, 5000.0F}, {0.0F, 5000.0F}, {0.0F, 0.0F}};
        file.pointCount = 5;
        file.segments = {{0, 1, 0}, {1, 2, 1}, {2, 4, 2}};
        const std::string path = dir.File("Imola.mp");
        testsupport::WriteBytes(path, file.Bytes());
        ASSERT_EQ(map.ReadMapFile(path), 1);
    }
    testsupport::TempDir dir;
    CVEKGestioneMappa map{nullptr, nullptr, 0};
};

TEST_F(PrintedMap, TheOutlineLiesInTheInsetMapAreaInTheSectorColours) {
    CRasterPageDC dc(CSize(1700, 700), 254);
    ASSERT_EQ(dc.StartDoc("Map"), 1);
    ASSERT_EQ(dc.StartPage(), 1);
    dc.SetMapMode(MM_LOMETRIC);
    auto print = MakePrint();
    print->m_trackMap = &map;
    print->m_sectorColours = {kGreen, kRed, kBlue};
    (void)print->DrawPageHeader(dc, 0, 0, 1000, Direction::YUp);
    EXPECT_EQ(dc.EndPage(), 1);
    EXPECT_EQ(dc.EndDoc(), 1);
    const QImage& image = dc.Page();
    const auto at = [&image](int x, int y) {
        const QRgb p = image.pixel(x, y);
        return RGB(qRed(p), qGreen(p), qBlue(p));
    };
    // Map area x 1300..1600, y 100..600 down; inset by 20: 1320..1580 (260 wide) and 120..580.
    // Scale 260 / 10000 makes the map 260 x 130, centred: y 120 + 165 = 285 to 415.
    EXPECT_EQ(at(1450, 285), kGreen);
    EXPECT_EQ(at(1580, 350), kRed);
    EXPECT_EQ(at(1450, 415), kBlue);
    EXPECT_EQ(at(1320, 350), kBlue);
    EXPECT_EQ(at(1450, 350), kWhite);
    // Every pixel of a sector colour within the inset area and the pens' 4 units round it.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const COLORREF c = at(x, y);
            if (c == kGreen || c == kRed || c == kBlue) {
                ASSERT_TRUE(x >= 1318 && x <= 1582 && y >= 283 && y <= 417) << x << ", " << y;
            }
        }
    }
    // Framed: the map area's right edge.
    EXPECT_EQ(at(1600, 350), 0U);
}

TEST_F(PrintedMap, PartsWithoutContentDrawNothing) {
    {
        SCOPED_TRACE("a map that is not computed: no map, no frame round it");
        CVEKGestioneMappa none(nullptr, nullptr, 0);
        RecordingPage page;
        auto print = MakePrint();
        print->m_trackMap = &none;
        (void)print->DrawPageHeader(page.dc, 0, 0, 1000, Direction::YUp);
        for (const SDrawRecord& line : page.dc.RecordsOf(SDrawRecord::Op::Line)) {
            for (const CPoint& p : line.points) {
                EXPECT_LE(p.x, 1300);
            }
        }
        // The computed one is drawn and framed to the header's right edge.
        page.dc.Clear();
        print->m_trackMap = &map;
        (void)print->DrawPageHeader(page.dc, 0, 0, 1000, Direction::YUp);
        bool framed = false;
        for (const SDrawRecord& line : page.dc.RecordsOf(SDrawRecord::Op::Line)) {
            framed = framed || (line.points[0].x == 1600 && line.pen.lopnWidth.x == 5);
        }
        EXPECT_TRUE(framed);
    }
    {
        SCOPED_TRACE("a legend pointer without entries");
        RecordingPage page;
        auto print = MakePrint();
        print->AddTestInfo(Record("Alpha", "dry"));
        const CVEKUtilityStampa::SLegendEntry legend[] = {{kGreen, "slow"}};
        print->m_legend = legend;
        print->m_legendCount = 0;
        EXPECT_EQ(print->DrawPageHeader(page.dc, 0, 0, 1000, Direction::YUp), 8);
        EXPECT_TRUE(page.dc.RecordsOf(SDrawRecord::Op::FillRect).empty());
        EXPECT_EQ(page.dc.RecordsOf(SDrawRecord::Op::DrawText).size(), 1U); // the title
        EXPECT_EQ(print->m_headerRect.bottom, Row(6));
    }
}

} // namespace
