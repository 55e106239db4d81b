// The print header the document fills before a view prints: page areas by the page's integer
// arithmetic (checked by hand), the layout's print colours, the team texts, the printed tests,
// the data lines and the map lines.

#include "app/CAnalyzerDoc.h"

#include "charts/CVEKUtilityStampa.h"
#include "channels/CUnitPreferences.h"
#include "data/CTLX.h"
#include "data/CTLXTratto.h"
#include "data/CTLXTrattoList.h"
#include "data/PlotState.h"
#include "profile/IFinestra.h"
#include "profile/ILayout.h"
#include "profile/IMisura.h"
#include "profile/IProfile.h"
#include "profile/ISalvaDati.h"
#include "platform/ProgramFolder.h"
#include "support/HandBuiltTest.h"
#include "support/TempDir.h"
#include "support/TrackMapFile.h"
#include "trackmap/CVEKGestioneMappa.h"
#include "support/app/DocumentHarness.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// A view that shows one test (and every channel of it).
class OneTestView : public IDocumentView {
public:
    explicit OneTestView(const CTLX* shown) : m_shown(shown) {}
    void OnUpdate(IDocumentView*, ViewHint hint, const HintPayload&) override {
        hints.push_back(static_cast<int>(hint));
    }
    // Compares pointers and ignores the channel. A view built with null therefore matches no
    // loaded test.
    bool IsTestShown(const CTLX* test, const IMisura*, bool*) const override {
        return test == m_shown;
    }
    std::vector<int> hints;

private:
    const CTLX* m_shown;
};

// texts[1] of a record is the test's name. The date is in texts[0] and the track in texts[3].
std::vector<std::string> Names(const CVEKUtilityStampa& print) {
    std::vector<std::string> names;
    for (const CVEKUtilityStampa::IPROVA& record : print.m_testInfos) {
        names.push_back(record.texts[1]);
    }
    return names;
}

class DocPrint : public ::testing::Test {
protected:
    void SetUp() override { doc = &h.MakeDocument(); }
    void TearDown() override { h.DestroyDocument(); }
    testsupport::DocumentHarness h;
    CAnalyzerDoc* doc = nullptr;
};

TEST_F(DocPrint, PageAreasFollowTheIntegerRulesAlsoOnAYUpPage) {
    struct Case {
        CRect page, header, body, footer;
    };
    // 7500 x 6000: inner 125..7400 and 80..5900, H 5820, header 5820/8 = 727, footer 5820/7 =
    // 831. Upside down the divisions truncate toward zero: -5820/8 = -727, -5820/7 = -831.
    const Case cases[] = {
        {CRect(0, 0, 7500, 6000), CRect(125, 80, 7400, 807), CRect(125, 807, 7400, 5069),
         CRect(125, 5069, 7400, 5900)},
        {CRect(0, 0, 7500, -6000), CRect(125, -80, 7400, -807), CRect(125, -807, 7400, -5069),
         CRect(125, -5069, 7400, -5900)},
        // 7559 x 6074 from (10, 20): 7559/60 = 125, 7559/75 = 100, 6074/75 = 80, 6074/60 = 101;
        // inner 135..7469 and 100..5993, H 5893: 736 and 841.
        {CRect(10, 20, 7569, 6094), CRect(135, 100, 7469, 836), CRect(135, 836, 7469, 5152),
         CRect(135, 5152, 7469, 5993)},
    };
    // The footer is measured up from the inner bottom and the body takes what is left: in the
    // first case 80 + 727 = 807 and 5900 - 831 = 5069. In the third it is 100 + 736 = 836 and 5993
    // - 841 = 5152, so the three areas meet without a gap.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.page.bottom));
        // Test, window and view may all be null; the areas depend on the page alone.
        const CVEKUtilityStampa& print = doc->PreparePrintHeader(c.page, nullptr, nullptr, nullptr);
        EXPECT_EQ(print.m_headerRect, c.header);
        EXPECT_EQ(print.m_bodyRect, c.body);
        EXPECT_EQ(print.m_footerRect, c.footer);
    }
}

TEST_F(DocPrint, ColoursTeamLogoAndMapLinesComeFromTheLayoutTheTeamPageAndTheUnits) {
    ILayout* layout = h.app.GetProfile()->GetCurrentLayout();
    // Five different values, so that a colour ending up in the wrong place shows in the
    // comparisons.
    layout->SetColoreMappaDrittoP(0x000001);
    layout->SetColoreMappaCurva1P(0x000002);
    layout->SetColoreMappaCurva2P(0x000003);
    layout->SetColoreSfondoP(0x000004);
    layout->SetColoreGrigliaP(0x000005);
    h.app.team = {"Scuderia", "Since 1990", "/logos/team.png"};
    const CVEKUtilityStampa& print =
        doc->PreparePrintHeader(CRect(0, 0, 7500, 6000), nullptr, nullptr, nullptr);
    // The map's colours go to the sectors, the background to the legend and to the footer's
    // background, the grid to the footer's text (and is kept as it is).
    EXPECT_EQ(print.m_sectorColours, (std::array<COLORREF, 3>{0x000001, 0x000002, 0x000003}));
    EXPECT_EQ(print.m_legendBackColour, 0x000004U);
    EXPECT_EQ(print.m_footerBackColour, 0x000004U);
    EXPECT_EQ(print.m_footerTextColour, 0x000005U);
    EXPECT_EQ(print.m_gridColour, 0x000005U);
    EXPECT_EQ(print.m_footerTeamName, "Scuderia");
    EXPECT_EQ(print.m_footerInfo, "Since 1990");
    EXPECT_EQ(print.m_footerLogoPath, "/logos/team.png");
    EXPECT_EQ(print.m_headerLogoName, "logo_600_dpi.jpg");
    EXPECT_EQ(print.m_trackMap, &doc->GetMapManager());
    ASSERT_EQ(print.m_mapHeaderLines.size(), 5U);
    // rfind with position 0 tests only the start of the line; the text after the label is left
    // open.
    EXPECT_EQ(print.m_mapHeaderLines[0].rfind("Map:  ", 0), 0U);
    EXPECT_EQ(print.m_mapHeaderLines[1], "Length:  0 meter");
    EXPECT_EQ(print.m_mapHeaderLines[2].rfind("File:  ", 0), 0U);
    EXPECT_EQ(print.m_mapHeaderLines[3], "Created on:  ");
    EXPECT_EQ(print.m_mapHeaderLines[4], "[lap / laptime]:  ");

    h.app.GetUnitPreferences()->SetImperial(1);
    // Changing the units does not touch lines already made. They have to be filled again, and the
    // count of five below shows that they are replaced and not appended.
    doc->FillPrintTestInfo(doc->GetPrintHelper(), nullptr, nullptr, nullptr);
    EXPECT_EQ(doc->GetPrintHelper().m_mapHeaderLines[1], "Length:  0 feet");
    EXPECT_EQ(doc->GetPrintHelper().m_mapHeaderLines.size(), 5U);
}

TEST_F(DocPrint, TheMapLinesShowTheLoadedMapsLengthCreationAndLap) {
    (void)h.LoadTest("Alpha", "a.tlx");
    testsupport::MapFile file;
    // Nearly all points lie at the origin, so the length of 1234 cannot come from the coordinates:
    // it follows the number of points, one for a metre.
    file.points.assign(1234, {0.0F, 0.0F});
    file.points[600] = {10000.0F, 3000.0F};
    file.pointCount = 1234;
    file.segments = {{0, 600, 0}, {600, 1232, 1}};
    file.testName = "Qualifying";
    file.lapLabel = "L7 - 01.02.345";
    // The folder has to exist before the file is written, and LoadTrackMap then finds the map
    // there by its bare name.
    std::filesystem::create_directories(platform::ProgramFolder() + "/TRACKS");
    testsupport::WriteBytes(platform::ProgramFolder() + "/TRACKS/Ring.mp", file.Bytes());
    ASSERT_EQ(doc->LoadTrackMap("Ring.mp"), 1);
    const CRect page(0, 0, 7500, 6000);
    // Taken as a copy, because later fills write into the same helper.
    const std::vector<std::string> metric =
        doc->PreparePrintHeader(page, nullptr, nullptr, nullptr).m_mapHeaderLines;
    EXPECT_EQ(metric, (std::vector<std::string>{"Map:  Ring.mp", "Length:  1234 meter",
                                                "File:  Ring", "Created on:  Qualifying",
                                                "[lap / laptime]:  L7 - 01.02.345"}));
    // 1234 m are 4048.6 feet: the whole feet.
    h.app.GetUnitPreferences()->SetImperial(1);
    doc->FillPrintTestInfo(doc->GetPrintHelper(), nullptr, nullptr, nullptr);
    EXPECT_EQ(doc->GetPrintHelper().m_mapHeaderLines[1], "Length:  4048 feet");

    // Without a map the length is 0 and the texts are empty, whatever the record still holds.
    doc->GetMapManager().ClearMap();
    doc->FillPrintTestInfo(doc->GetPrintHelper(), nullptr, nullptr, nullptr);
    EXPECT_EQ(doc->GetPrintHelper().m_mapHeaderLines[1], "Length:  0 feet");
    EXPECT_EQ(doc->GetPrintHelper().m_mapHeaderLines[3], "Created on:  ");
    EXPECT_EQ(doc->GetPrintHelper().m_mapHeaderLines[4], "[lap / laptime]:  ");
}

TEST_F(DocPrint, TheTestListIsTheGivenTestOrTheLoadedTestsTheViewShows) {
    CTLX* a = h.LoadTest("Alpha", "a.tlx");
    CTLX* b = h.LoadTest("Beta", "b.tlx");
    const CRect page(0, 0, 7500, 6000);
    // A given test is printed alone, even though two are loaded and no view restricts the list.
    EXPECT_EQ(Names(doc->PreparePrintHeader(page, a, nullptr, nullptr)),
              (std::vector<std::string>{"Alpha"}));
    // This reference points into the document's print helper, so it is read before the next
    // PreparePrintHeader call fills the list again.
    const CVEKUtilityStampa::IPROVA& record = doc->GetPrintHelper().m_testInfos[0];
    EXPECT_EQ(record.texts[0], a->GetHeader().GetDateText());
    EXPECT_EQ(record.texts[2], "");
    EXPECT_EQ(record.texts[3], a->GetTestInfo().GetTrack());
    // Without a given test the loaded ones are listed in the order they were loaded; without a
    // view nothing is filtered out.
    EXPECT_EQ(Names(doc->PreparePrintHeader(page, nullptr, nullptr, nullptr)),
              (std::vector<std::string>{"Alpha", "Beta"}));
    OneTestView recording(b);
    EXPECT_EQ(Names(doc->PreparePrintHeader(page, nullptr, nullptr, &recording)),
              (std::vector<std::string>{"Beta"}));
    // A view of the base answers that it shows nothing.
    OneTestView none(nullptr);
    EXPECT_TRUE(doc->PreparePrintHeader(page, nullptr, nullptr, &none).m_testInfos.empty());
}

TEST_F(DocPrint, TheDataLinesNameEveryShownChannelOfEveryShownSegmentInItsColour) {
    testsupport::HandTest t;
    t.testName = "Imola";
    testsupport::HandChannel level;
    level.name = "Level";
    level.samples.assign(1000, 1.0F);
    t.channels = {level};
    // Two laps of 50000 ms each, matching the two segments below, which start at 0 and 50000.
    t.laps = {{50000, 1, 1}, {50000, 2, 1}};
    t.runs = {{1}};
    auto test = std::make_unique<CTLX>(nullptr, nullptr, nullptr, nullptr, 0);
    ASSERT_TRUE(testsupport::FillTest(*test, t));
    // Declared after the test it refers to, so it is destroyed first.
    CTLXTrattoList list(*test, nullptr);
    CTLXTratto* first = list.Add(0, 50000, 0.0F, 0.0F, 1.0F, true);
    CTLXTratto* second = list.Add(50000, 50000, 0.0F, 0.0F, 1.0F, true);
    doc->GetPlotState().ShownSegments = {first, second};

    IProfile* profile = h.app.GetProfile();
    // The profile gets a measure for a channel the test has and one for a channel it lacks. Both
    // are shown in the window, but only the first can produce lines.
    for (const char* name : {"Level", "Absent"}) {
        profile->AddMeasure(name, SChiaveBase{2, 0}, 0.0F, 5.0F, 1, false, 0.0F, false, 0.0F, "V",
                            false);
    }
    IMisura* levelMeasure = profile->FindMeasure("Level");
    IFinestra* window = profile->OpenWindow(1);
    ASSERT_NE(window, nullptr);
    (void)doc->SetMeasureShown(levelMeasure, window, true);
    (void)doc->SetMeasureShown(profile->FindMeasure("Absent"), window, true);
    OneTestView view(test.get());
    doc->AddView(&view);
    // The colour is kept for the combination of channel, segment and window, which is why the two
    // segments can differ.
    doc->SetChannelColorForSegment(levelMeasure, first, 0x00AA0000, window);
    doc->SetChannelColorForSegment(levelMeasure, second, 0x0000BB00, window);
    // The view is registered before the colours are set, so the empty log shows that setting them
    // this way sends no hint.
    EXPECT_TRUE(view.hints.empty());

    const CVEKUtilityStampa& print =
        doc->PreparePrintHeader(CRect(0, 0, 7500, 6000), test.get(), window, &view);
    // One line for each segment, in the order shown, and none for "Absent".
    EXPECT_EQ(print.m_dataLines,
              (std::vector<std::string>{" Imola - " + first->GetLongLabel() + " - Level",
                                        " Imola - " + second->GetLongLabel() + " - Level"}));
    // Colours and lines run in parallel: the colour at an index belongs to the line at that index.
    EXPECT_EQ(print.m_dataColours, (std::vector<COLORREF>{0x00AA0000, 0x0000BB00}));
    // View, list and test are locals that die before TearDown, so the document must drop its
    // pointers to the view and the segments here.
    doc->RemoveView(&view);
    doc->GetPlotState().ShownSegments.clear();
}

} // namespace
