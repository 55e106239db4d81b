// The split-times view as a user sees it over a recording document with a track map loaded:
// every timed lap's split times summing to its lap time, the marks in the list's colours, the
// value bars of a "histo" click, the graph mode stored in the settings, the hints that close the
// view, the graph's bars on screen and the printed page.

#include "LapTimesFixture.h"

#include "app/CAnalyzerDoc.h"
#include "app/core/CommandIds.h"
#include "controls/CXListCtrl.h"
#include "controls/CXTabCtrl.h"
#include "data/CTLX.h"
#include "data/CTLXTratto.h"
#include "data/CTLXTrattoList.h"
#include "platform/ProgramFolder.h"
#include "platform/ui/CCreateContext.h"
#include "platform/ui/CommandRouting.h"
#include "profile/IFinestra.h"
#include "profile/ILayout.h"
#include "profile/IProfile.h"
#include "profile/ISalvaDatiSplitMappa.h"
#include "support/TempDir.h"
#include "support/TrackMapFile.h"
#include "trackmap/CVEKGestioneMappa.h"
#include "trackmap/splits/ui/CView_SplitMappa.h"
#include "trackmap/splits/ui/CWnd_Graph_Intertempi.h"

#include <QApplication>
#include <QImage>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace splitmaptest {
using namespace lapstest;
namespace {

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

class SplitTimesView : public ::testing::Test {
protected:
    SplitTimesView() {
        testsupport::MapFile map;
        map.points.assign(400, {0.0F, 0.0F});
        map.pointCount = 400;
        // A straight, a corner + and a corner - of 150, 100 and 149 points.
        map.segments = {{0, 150, 0}, {150, 250, 1}, {250, 399, 2}};
        std::filesystem::create_directories(platform::ProgramFolder() + "/TRACKS");
        testsupport::WriteBytes(platform::ProgramFolder() + "/TRACKS/Ring.mp", map.Bytes());
        if (t.doc->GetMapManager().LoadMap("Ring.mp") != 1) {
            throw std::runtime_error("the map did not load");
        }
    }

    // shown: the laps shown as segments of the document.
    CTLX* Load(const std::string& name, const std::vector<SLap>& laps,
               const std::vector<int>& shown = {}) {
        std::unique_ptr<CTLX> made = t.MakeTest(name, laps);
        for (const int lap : shown) {
            CTLXTratto* segment = made->GetSegmentList()->Add(0, 1000, 0.0F, 0.0F, 0.0F, false);
            (void)segment->SetLap(lap, false);
        }
        CTLX* test = t.doc->AddTest(std::move(made));
        (void)test->BuildDistanceTable();
        test->SetMapSplits("Ring", 400.0F, std::vector<float>{150.0F, 100.0F, 149.0F});
        t.doc->SendViewHint(nullptr, ViewHint::TestLoaded, test);
        QApplication::processEvents();
        return test;
    }

    // window: the layout window to open the view in, else a new one.
    CView_SplitMappa& Open(int width = 1000, int height = 700, CDocument* over = nullptr,
                           IFinestra* window = nullptr) {
        delete t.frame;
        t.window = window != nullptr ? window : t.h.app.GetProfile()->OpenWindow(7);
        t.frame = new testsupport::TestFrame(t.window);
        CCreateContext context;
        context.m_pCurrentDoc = over != nullptr ? over : t.doc.get();
        context.m_pNewViewClass = CView_SplitMappa::RuntimeClass();
        auto* made = dynamic_cast<CView_SplitMappa*>(
            CView_SplitMappa::RuntimeClass()->CreateView(t.frame, &context));
        if (made == nullptr) {
            throw std::runtime_error("the view refused its creation");
        }
        t.frame->setWidget(made);
        t.mainFrame->Mdi()->addSubWindow(t.frame);
        t.frame->show();
        QApplication::processEvents();
        t.frame->resize(QSize(width, height) + (t.frame->size() - made->size()));
        QApplication::processEvents();
        made->OnInitialUpdate();
        QApplication::processEvents();
        view = made;
        return *made;
    }

    CXListCtrl& List() { return *view->GetList(); }
    std::string Cell(int row, int column) {
        return List().GetDisplayText(row, column).toStdString();
    }
    const SXListCell& Record(int row, int column) {
        const SXListCell* cell = List().GetCell(row, column);
        if (cell == nullptr) {
            throw std::runtime_error("no cell");
        }
        return *cell;
    }
    ILayout& Layout() { return *t.h.app.GetProfile()->GetCurrentLayout(); }

    LapTimesHarness t;
    CView_SplitMappa* view = nullptr;
};

double Seconds(const std::string& text) {
    return std::strtod(text.c_str(), nullptr);
}

// "MM.SS.mmm" in ms.
double LapTimeMs(const std::string& text) {
    return std::stoi(text.substr(0, 2)) * 60000.0 + std::stoi(text.substr(3, 2)) * 1000.0 +
           std::stoi(text.substr(6, 3));
}

TEST_F(SplitTimesView, EveryTimedLapsSplitsSumToItsLapTimeAndTheBestSplitsAreMarked) {
    Load("Alpha", {{80000, {}}, {79000, {}}, {82000, {}}});
    Open();
    ASSERT_GE(List().GetItemCount(), 6);
    ASSERT_EQ(List().GetColumnCount(), 6);
    double bestSum = 0.0;
    for (int row = 3; row < 6; ++row) {
        SCOPED_TRACE(row);
        double sum = 0.0;
        for (int c = 2; c < 5; ++c) {
            ASSERT_FALSE(Cell(row, c).empty());
            sum += Seconds(Cell(row, c)) * 1000.0;
        }
        EXPECT_NEAR(sum, LapTimeMs(Cell(row, 5)), 3.0); // three cells rounded to 0.5 ms each
    }
    const std::vector<CMapSplitTable::SBestSplitAll>& best = view->GetBestSplitsAll();
    ASSERT_EQ(best.size(), 3U);
    for (const auto& b : best) {
        bestSum += b.timeMs;
    }
    EXPECT_LE(bestSum, 79000.0 + 1.0);
    EXPECT_EQ(Cell(4, 0), "Alpha (best)");
    EXPECT_EQ(Cell(4, 1), "run 1 lap 2");

    // Marks to colours: segment numbers on the map colours, corners bold, the best lap and the
    // best splits in their settings' colours, the title bold on white.
    struct SCase {
        int row;
        int column;
        COLORREF text;
        COLORREF back;
        bool bold;
    };
    const CView_SplitMappa::SSettings& s = view->GetSettings();
    const std::vector<SCase> cases{
        {0, 2, kBlack, Layout().GetColoreMappaDrittoV(), false},
        {0, 3, kBlack, Layout().GetColoreMappaCurva1V(), true},
        {0, 4, kWhite, Layout().GetColoreMappaCurva2V(), true},
        {2, 0, kBlack, kWhite, true},
        {4, 0, s.bestLapColor, kWhite, s.bestLapBold},
        // Lap 2's first split is also inside the best rolling lap.
        {4, 2, s.bestSplitColor, s.bestDoneColor, s.bestSplitBold},
        {6, 2, s.statColor, kWhite, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column));
        EXPECT_EQ(Record(c.row, c.column).textColour, c.text);
        EXPECT_EQ(Record(c.row, c.column).backColour, c.back);
        EXPECT_EQ(Record(c.row, c.column).bold, c.bold);
    }
    EXPECT_EQ(Cell(1, 2), "histo");
    EXPECT_EQ(Cell(2, 0), "Absolute split times");
    if (const char* out = std::getenv("SPLITMAP_TABLE")) {
        QImage image(view->size(), QImage::Format_RGB32);
        view->render(&image);
        image.save(out);
    }
}

TEST_F(SplitTimesView, AHistoCellTurnsItsColumnIntoBarsAndBack) {
    Load("Alpha", {{80000, {}}, {79000, {}}, {82000, {}}});
    Open();
    const std::string before = Cell(3, 2);
    ASSERT_EQ(List().SetCheckbox(1, 2, 1), true);
    view->OnListClick(1, 2);
    const SXListCell& bar = Record(3, 2);
    EXPECT_TRUE(bar.progress);
    view->OnListClick(1, 2); // the check box still reads checked: nothing changes
    ASSERT_EQ(List().SetCheckbox(1, 2, 0), true);
    view->OnListClick(1, 2);
    EXPECT_FALSE(Record(3, 2).progress);
    EXPECT_EQ(Cell(3, 2), before);
    EXPECT_EQ(Cell(6, 2).substr(Cell(6, 2).size() - 4), " [s]");
}

TEST_F(SplitTimesView, StoredGraphModeOpensTheGraphAndTheMapGoingClosesTheView) {
    Load("Alpha", {{80000, {}}, {79000, {}}});
    IFinestra* window = t.h.app.GetProfile()->OpenWindow(7);
    window->GetSettingsSplitMappa()->SetNumGraf(1);
    Open(1000, 700, nullptr, window);
    EXPECT_EQ(view->GetDisplayMode(), CView_SplitMappa::SplitDisplayMode::Graph);
    EXPECT_TRUE(view->GetGraph()->isVisible());
    EXPECT_FALSE(List().isVisible());
    // "Data export" only in table mode; the mode's command carries the check mark.
    const auto state = [this](unsigned id) {
        platform::CCmdUI ui(id);
        EXPECT_TRUE(view->RunUpdate(id, ui));
        return ui.State();
    };
    EXPECT_FALSE(state(cmd::kExportToExcel).enabled);
    EXPECT_TRUE(state(cmd::kSplitGraphic).checked);
    EXPECT_FALSE(state(cmd::kSplitTable).checked);
    ASSERT_TRUE(view->RunCommand(cmd::kSplitTable)); // as the toolbar button sends it
    EXPECT_TRUE(state(cmd::kExportToExcel).enabled);
    EXPECT_TRUE(state(cmd::kSplitTable).checked);
    EXPECT_TRUE(List().isVisible());
    view->OnTable();
    EXPECT_EQ(t.window->GetSettingsSplitMappa()->GetNumGraf(), 0);

    t.doc->GetMapManager().ClearMap();
    view->OnUpdate(nullptr, ViewHint::TrackMapChanged, {});
    ASSERT_EQ(t.doc->viewsToClose.size(), 1U);
    EXPECT_EQ(t.doc->viewsToClose[0], static_cast<IDocumentView*>(view));
}

TEST_F(SplitTimesView, ATestLoadedWithoutItsDistanceTableClosesTheView) {
    Load("Alpha", {{80000, {}}, {79000, {}}});
    Open();
    // A test with its distance table keeps the view.
    Load("Beta", {{78000, {}}, {81000, {}}});
    ASSERT_TRUE(t.doc->viewsToClose.empty());
    ASSERT_GT(List().GetItemCount(), 0);

    // A test whose distance could not be worked out (no speed channel to integrate).
    std::unique_ptr<CTLX> made = t.MakeTest("Gamma", {{77000, {}}, {80000, {}}});
    made->EditDistanceTable().clear();
    ASSERT_FALSE(made->HasDistanceTable());
    CTLX* test = t.doc->AddTest(std::move(made));
    t.doc->SendViewHint(nullptr, ViewHint::TestLoaded, test);
    QApplication::processEvents();
    ASSERT_EQ(t.doc->viewsToClose.size(), 1U);
    EXPECT_EQ(t.doc->viewsToClose[0], static_cast<IDocumentView*>(view));
    // Nothing stays on show until the frame goes.
    EXPECT_EQ(List().GetItemCount(), 0);
    EXPECT_TRUE(view->GetGraph()->Laps().empty());
}

TEST_F(SplitTimesView, ASecondTestAddsTheCompareTab) {
    Load("Alpha", {{80000, {}}, {79000, {}}});
    Open();
    EXPECT_EQ(view->GetTabControl()->GetItemCount(), 1);
    Load("Beta", {{78000, {}}, {81000, {}}});
    ASSERT_EQ(view->GetTabControl()->GetItemCount(), 3);
    EXPECT_EQ(testsupport::TabTexts(*view)[0], "Test compare");
    (void)view->GetTabControl()->SetCurSel(0);
    view->RefreshAll();
    EXPECT_EQ(Cell(4, 0), "Alpha (best)");
    EXPECT_EQ(Cell(5, 0), "");
    EXPECT_EQ(Cell(6, 0), "Beta (best)");
    // Beta's 78 s lap is the fastest in every segment: the best splits over the tests.
    for (const auto& best : view->GetBestSplitsAll()) {
        EXPECT_EQ(best.test, 1);
    }
    for (int c = 2; c < 5; ++c) {
        EXPECT_EQ(Record(6, c).textColour, view->GetSettings().bestSplitColor);
        EXPECT_EQ(Record(4, c).textColour, kBlack);
    }
}

// The bars in the shown laps' colours on screen and on the printed page.
int CountColour(const QImage& image, COLORREF colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            count += std::abs(qRed(p) - GetRValue(colour)) < 12 &&
                             std::abs(qGreen(p) - GetGValue(colour)) < 12 &&
                             std::abs(qBlue(p) - GetBValue(colour)) < 12
                         ? 1
                         : 0;
        }
    }
    return count;
}

TEST_F(SplitTimesView, TheGraphShowsTheShownLapsOnScreenAndOnThePrintedPage) {
    // The workspace document: the map's parts given to the test as it loads the map, the page
    // header and frame of its print helper. It takes the recording document's place.
    t.doc.reset();
    CAnalyzerDoc& doc = t.h.MakeDocument();
    std::unique_ptr<CTLX> made = t.MakeTest("Alpha", {{80000, {}}, {79000, {}}, {82000, {}}});
    (void)made->BuildDistanceTable();
    CTLX* test = doc.AppendLoadedTest(std::move(made));
    ASSERT_NE(doc.ShowLap(test, 0, Notify::No), nullptr);
    ASSERT_NE(doc.ShowLap(test, 1, Notify::No), nullptr);
    ASSERT_EQ(doc.LoadTrackMap("Ring.mp"), 1);
    Open(900, 600, &doc);
    view->OnGraphic();
    QApplication::processEvents();
    CWnd_Graph_Intertempi& graph = *view->GetGraph();
    ASSERT_EQ(graph.Laps().size(), 2U);
    EXPECT_EQ(graph.Laps()[1].lapNumber, 2);
    const COLORREF lapColour = graph.Laps()[1].colour;
    QImage screen(view->size(), QImage::Format_RGB32);
    view->render(&screen);
    if (const char* out = std::getenv("SPLITMAP_SCREENSHOT")) {
        screen.save(out);
    }
    EXPECT_GT(CountColour(screen, lapColour), 500);

    testsupport::TempDir folder;
    const std::string pdf = folder.File("splits.pdf");
    ASSERT_TRUE(view->PrintToPdf(pdf));
    QProcess render;
    render.start("pdftoppm", {"-r", "60", "-png", "-singlefile", QString::fromStdString(pdf),
                              QString::fromStdString(folder.File("page"))});
    ASSERT_TRUE(render.waitForFinished(60000)) << "pdftoppm (poppler-utils) is needed";
    ASSERT_EQ(render.exitCode(), 0) << render.readAllStandardError().toStdString();
    const QImage page(QString::fromStdString(folder.File("page.png")));
    ASSERT_FALSE(page.isNull());
    if (const char* out = std::getenv("SPLITMAP_PRINT")) {
        page.save(out);
    }
    EXPECT_GT(CountColour(page, lapColour), 2000);
    // The closing of the view leaves the document before it goes.
    delete t.frame;
    t.frame = nullptr;
}

TEST_F(SplitTimesView, ThePrintedGraphsLegendNamesEachShownLap) {
    t.doc.reset();
    CAnalyzerDoc& doc = t.h.MakeDocument();
    std::unique_ptr<CTLX> made = t.MakeTest("Kart", {{80000, {}}, {79000, {}}, {82500, {}}});
    (void)made->BuildDistanceTable();
    CTLX* test = doc.AppendLoadedTest(std::move(made));
    ASSERT_NE(doc.ShowLap(test, 0, Notify::No), nullptr);
    ASSERT_NE(doc.ShowLap(test, 2, Notify::No), nullptr);
    ASSERT_EQ(doc.LoadTrackMap("Ring.mp"), 1);
    Open(900, 600, &doc);
    view->OnGraphic();
    QApplication::processEvents();

    testsupport::TempDir folder;
    const std::string pdf = folder.File("legend.pdf");
    ASSERT_TRUE(view->PrintToPdf(pdf));
    // The page's text as poppler reads it, in reading order.
    QProcess text;
    text.start("pdftotext", {"-layout", QString::fromStdString(pdf), "-"});
    ASSERT_TRUE(text.waitForFinished(60000)) << "pdftotext (poppler-utils) is needed";
    ASSERT_EQ(text.exitCode(), 0) << text.readAllStandardError().toStdString();
    const QString page = QString::fromUtf8(text.readAllStandardOutput()).simplified();
    // One legend row per shown lap, in the order they are shown, with its official time.
    const qsizetype first = page.indexOf("Test Kart lap 1 - 01.20.000");
    const qsizetype third = page.indexOf("Test Kart lap 3 - 01.22.500");
    EXPECT_GE(first, 0) << page.toStdString();
    EXPECT_GT(third, first) << page.toStdString();
    EXPECT_LT(page.indexOf("Test Kart lap 2"), 0) << page.toStdString();
    delete t.frame;
    t.frame = nullptr;
}

} // namespace
} // namespace splitmaptest
