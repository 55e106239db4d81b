// The track-map view over the document harness with a test of two equal laps (100 m a second)
// and a square map of 40 points: the corner numbers by window size, the cursor crosses as they
// follow the cursor, clicks and keys, the context menu, the hints that close the view, and the
// printed page as a reader sees it rendered from the PDF.

#include "trackmap/ui/CView_Mappa.h"

#include "app/CAnalyzerDoc.h"
#include "app/core/CommandIds.h"
#include "support/charts/ViewBaseFixture.h"
#include "data/CTLX.h"
#include "data/CTLXTratto.h"
#include "platform/gdi/CImageDC.h"
#include "platform/gdi/CRecordingDC.h"
#include "platform/gdi/SystemLook.h"
#include "platform/ui/CCreateContext.h"
#include "platform/ui/CPopupMenu.h"
#include "profile/IFinestra.h"
#include "profile/ILayout.h"
#include "profile/IProfile.h"
#include "support/TempDir.h"
#include "support/TrackMapFile.h"
#include "support/app/LapsTest.h"
#include "trackmap/CVEKGestioneMappa.h"

#include <QApplication>
#include <QImage>
#include <QPointer>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace mapviewtest {

using testsupport::RecordingMainFrame;
using testsupport::TestFrame;

constexpr COLORREF kBackground = RGB(255, 255, 255);
constexpr COLORREF kStraight = RGB(0, 170, 0);
constexpr COLORREF kCorner1 = RGB(210, 0, 0);
constexpr COLORREF kCorner2 = RGB(0, 0, 210);
constexpr COLORREF kMarks = RGB(0, 0, 0);

class MapView : public ::testing::Test {
protected:
    void SetUp() override {
        doc = &h.MakeDocument();
        std::filesystem::create_directories(h.folder.Path() + "/TRACKS");
        testsupport::WriteBytes(h.folder.Path() + "/TRACKS/Square.mp",
                                testsupport::SquareMap().Bytes());
        testsupport::SLapsTest spec;
        spec.lapsMs = {60000, 60000};
        test = testsupport::LoadLapsTest(h, "laps.tlx", spec);
        ASSERT_NE(doc->ShowLap(test, 0, Notify::No), nullptr);
        ASSERT_NE(doc->ShowLap(test, 1, Notify::No), nullptr);
        ASSERT_EQ(doc->LoadTrackMap("Square.mp"), 1);
        ILayout* layout = h.app.GetProfile()->GetCurrentLayout();
        layout->SetColoreMappaSfondoV(kBackground);
        layout->SetColoreMappaDrittoV(kStraight);
        layout->SetColoreMappaCurva1V(kCorner1);
        layout->SetColoreMappaCurva2V(kCorner2);
        layout->SetColoreBeaconV(kMarks);
    }
    void TearDown() override {
        mainFrame.reset();
        h.DestroyDocument();
    }

    // The view in its frame with a client area of size.
    CView_Mappa& OpenView(QSize size) {
        mainFrame = std::make_unique<RecordingMainFrame>();
        mainFrame->resize(size.width() + 300, size.height() + 300);
        mainFrame->show();
        IFinestra* window = h.app.GetProfile()->OpenWindow(16);
        auto* frame = new TestFrame(window);
        CCreateContext context;
        context.m_pCurrentDoc = doc;
        context.m_pNewViewClass = CView_Mappa::RuntimeClass();
        auto* made =
            dynamic_cast<CView_Mappa*>(CView_Mappa::RuntimeClass()->CreateView(frame, &context));
        if (made == nullptr) {
            throw std::runtime_error("the view refused its creation");
        }
        frame->setWidget(made);
        mainFrame->Mdi()->addSubWindow(frame);
        frame->show();
        QApplication::processEvents();
        frame->resize(size + (frame->size() - made->size()));
        QApplication::processEvents();
        made->OnInitialUpdate();
        QApplication::processEvents();
        view = made;
        return *made;
    }
    // The view drawn into an image as it paints.
    QImage Render() {
        QImage image(view->width(), view->height(), QImage::Format_RGB32);
        image.fill(Qt::black);
        CImageDC dc(image);
        view->OnPrepareDC(&dc);
        view->OnDraw(&dc);
        return image;
    }
    // A fitted map point in the view's pixels.
    CPoint DeviceOf(int index) {
        QImage probe(1, 1, QImage::Format_RGB32);
        probe.setDotsPerMeterX(static_cast<int>(std::lround(view->logicalDpiX() / 0.0254)));
        probe.setDotsPerMeterY(static_cast<int>(std::lround(view->logicalDpiY() / 0.0254)));
        CImageDC dc(probe);
        view->OnPrepareDC(&dc);
        CPoint p = view->GetFittedMap().points.at(static_cast<std::size_t>(index));
        dc.LPtoDP(&p);
        return p;
    }
    [[nodiscard]] float CursorOf(int segment) const {
        return doc->GetSegment(segment)->GetCursorDistanceFromLapStart();
    }

    testsupport::DocumentHarness h;
    CAnalyzerDoc* doc = nullptr;
    CTLX* test = nullptr;
    std::unique_ptr<RecordingMainFrame> mainFrame;
    CView_Mappa* view = nullptr;
};

TEST_F(MapView, CornerNumbersShowOnlyInAWindowLargerThanAThirdOfTheScreenBothWays) {
    const int w3 = GetSystemMetrics(SM_CXSCREEN) / 3;
    const int h3 = GetSystemMetrics(SM_CYSCREEN) / 3;
    ASSERT_GT(w3, 100);
    ASSERT_GT(h3, 100);
    const struct {
        const char* name;
        QSize size;
        bool big;
    } kCases[] = {
        {"narrow", QSize(w3, h3 + 40), false},
        {"low", QSize(w3 + 40, h3), false},
        {"large", QSize(w3 + 1, h3 + 1), true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        CView_Mappa& v = OpenView(c.size);
        EXPECT_EQ(v.IsBigWindow(), c.big);
        CRecordingDC dc(CSize(c.size.width(), c.size.height()));
        v.OnPrepareDC(&dc);
        v.OnDraw(&dc);
        std::vector<std::string> texts;
        for (const SDrawRecord& r : dc.RecordsOf(SDrawRecord::Op::TextOut)) {
            texts.push_back(r.text);
        }
        const std::vector<std::string> numbers =
            c.big ? std::vector<std::string>{"1", "2"} : std::vector<std::string>{};
        EXPECT_EQ(texts, numbers);
        // In 0.1 mm, y up, the whole client area.
        const CRect r = v.GetDrawingRect();
        EXPECT_EQ(r.left, 0);
        EXPECT_EQ(r.top, 0);
        EXPECT_NEAR(r.right, c.size.width() * 254.0 / v.logicalDpiX(), 1.0);
        EXPECT_NEAR(r.bottom, -c.size.height() * 254.0 / v.logicalDpiY(), 1.0);
    }
}

TEST_F(MapView, OneCrossPerMapPointOfTheShownLapsAndTheMapsLengthOnItsStart) {
    OpenView(QSize(400, 400));
    const struct {
        const char* name;
        float metres;
        int index;
    } kCases[] = {
        {"inside the map", 12.5F, 12},
        {"the start", 0.0F, 0},
        // The cursor goes as far as the map is long: that is the map's first point again.
        {"one map length", 40.0F, 0},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        doc->SetCursorAtDistance(c.metres);
        ASSERT_NEAR(CursorOf(0), c.metres, 0.05F);
        ASSERT_NEAR(CursorOf(1), c.metres, 0.05F);
        (void)Render();
        // Both laps on one point: one cross.
        EXPECT_EQ(view->GetCrossIndexes(), std::vector<int>{c.index});
    }
}

TEST_F(MapView, AMovedCursorLeavesTheMapAsItWasWhereTheOldCrossStood) {
    OpenView(QSize(400, 400));
    // The laps' cursors moved without the document's hint, which would draw into the window.
    const auto moveTo = [this](float metres) {
        for (int s = 0; s < doc->GetSegmentCount(); ++s) {
            doc->GetSegment(s)->SetCursorPosition(metres);
        }
    };
    moveTo(30.5F);
    const QImage atThirty = Render();
    moveTo(12.5F);
    QImage image(view->width(), view->height(), QImage::Format_RGB32);
    image.fill(Qt::black);
    CImageDC dc(image);
    view->OnPrepareDC(&dc);
    view->OnDraw(&dc); // the cross at 12
    const QImage atTwelve = image.copy();
    EXPECT_NE(atTwelve, atThirty);
    const CPoint cross = DeviceOf(12);
    EXPECT_NE(atTwelve.pixel(cross.x + 3, cross.y), atThirty.pixel(cross.x + 3, cross.y));
    moveTo(30.5F);
    view->DrawCursorCrosses(dc);
    EXPECT_EQ(view->GetCrossIndexes(), std::vector<int>{30});
    EXPECT_EQ(image, atThirty) << "the old cross is gone, pixel for pixel";
}

TEST_F(MapView, TheCursorHintRedrawsOnlyTheCrosses) {
    OpenView(QSize(400, 400));
    view->repaint();
    QApplication::processEvents();
    const int paints = view->GetPaintCount();
    const int runs = view->GetCrossRunCount();
    const int invalidations = view->GetInvalidationCount();
    doc->SetCursorAtDistance(20.5F); // broadcasts the cursor's move
    QApplication::processEvents();
    EXPECT_EQ(view->GetPaintCount(), paints);
    EXPECT_EQ(view->GetCrossRunCount(), runs + 1);
    EXPECT_EQ(view->GetInvalidationCount(), invalidations);
    EXPECT_EQ(view->GetCrossIndexes(), std::vector<int>{20});
    doc->SendViewHint(nullptr, ViewHint::SettingsApplied);
    EXPECT_EQ(view->GetInvalidationCount(), invalidations + 1);
}

TEST_F(MapView, AClickOnTheMapPutsTheCursorAtThatPointInTheUsersUnit) {
    OpenView(QSize(400, 400));
    (void)Render();
    CUnitPreferences& units = *h.app.GetUnitPreferences();
    const struct {
        const char* name;
        float unitsPerMetre;
        int index;
    } kCases[] = {{"metres", 1.0F, 17}, {"feet", 3.28084F, 25}};
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        units.m_lengthUnitsPerMetre = c.unitsPerMetre;
        units.m_metresPerLengthUnit = 1.0F / c.unitsPerMetre;
        // The map's length in the unit, as the document gives it when the map loads.
        ASSERT_EQ(doc->LoadTrackMap("Square.mp"), 1);
        (void)Render();
        const CPoint p = DeviceOf(c.index);
        // A pixel off the point: the nearest point is still the one.
        QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(p.x + 1, p.y));
        QApplication::processEvents();
        EXPECT_NEAR(CursorOf(0), c.index * c.unitsPerMetre, 0.05F);
        EXPECT_NEAR(CursorOf(1), c.index * c.unitsPerMetre, 0.05F);
        // And the cross follows, one point per metre.
        EXPECT_EQ(view->GetCrossIndexes(), std::vector<int>{c.index});
    }
    // Outside the map's rectangle nothing moves.
    const float before = CursorOf(0);
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(-20, -20));
    EXPECT_EQ(CursorOf(0), before);
}

TEST_F(MapView, TheNavigationKeysMoveTheCursorAndTheCrossFollows) {
    OpenView(QSize(400, 400));
    doc->SetCursorAtDistance(20.5F);
    (void)Render();
    const float before = CursorOf(0);
    QTest::keyClick(view, Qt::Key_PageDown);
    QApplication::processEvents();
    EXPECT_GT(CursorOf(0), before);
    QTest::keyClick(view, Qt::Key_PageUp);
    QTest::keyClick(view, Qt::Key_PageUp);
    QApplication::processEvents();
    EXPECT_LT(CursorOf(0), before);
    // The cross is where the cursor now is.
    const int index = static_cast<int>(std::floor(CursorOf(0) + 0.001F)) % 40;
    EXPECT_EQ(view->GetCrossIndexes(), std::vector<int>{index});
}

TEST_F(MapView, TheContextMenuOffersNewModifyAndPrint) {
    OpenView(QSize(400, 400));
    std::vector<std::vector<SMenuItem>> shown;
    const CPopupMenu::ScopedAnswerHook hook([&](const CPopupMenu& menu) {
        shown.push_back(menu.GetItems());
        return 0;
    });
    QTest::mouseClick(view, Qt::RightButton, {}, QPoint(50, 50));
    ASSERT_EQ(shown.size(), 1U);
    const std::vector<SMenuItem> expected = {
        {static_cast<int>(cmd::kNewMap), "&New \tShift+F4", false, false},
        {static_cast<int>(cmd::kMapManager), "&Modify \tShift+F2", false, false},
        {static_cast<int>(cmd::kPrint), "&Print \tShift+F12", false, false},
    };
    EXPECT_EQ(shown.front(), expected);
}

TEST_F(MapView, TheViewClosesWhenTheMapOrTheTestsNoLongerAllowIt) {
    testsupport::SLapsTest without;
    without.lapsMs = {60000};
    without.distanceTable = false;
    const std::unique_ptr<CTLX> noDistance =
        testsupport::MakeLapsTest(h, doc->GetFreeTestId(), "nodistance.tlx", without);
    const int none = 0;
    const int one = 1;
    const struct {
        const char* name;
        std::function<void()> send;
        bool closes;
    } kCases[] = {
        {"a test with a distance table",
         [&] { doc->SendViewHint(nullptr, ViewHint::TestLoaded, test); }, false},
        {"one test left", [&] { doc->SendViewHint(nullptr, ViewHint::TestUnloaded, &one); }, false},
        {"a test without distance table",
         [&] { doc->SendViewHint(nullptr, ViewHint::TestLoaded, noDistance.get()); }, true},
        {"no test left", [&] { doc->SendViewHint(nullptr, ViewHint::TestUnloaded, &none); }, true},
        {"the map gone", [&] { doc->UnloadTrackMap(); }, true},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        if (!doc->GetMapManager().IsValid()) {
            ASSERT_EQ(doc->LoadTrackMap("Square.mp"), 1);
        }
        const QPointer<CView_Mappa> open = &OpenView(QSize(300, 300));
        c.send();
        QApplication::processEvents();
        // The document closed the view's frame after the broadcast.
        const bool closed = open.isNull() || !open->parentWidget()->isVisible();
        EXPECT_EQ(closed, c.closes);
    }
}

// --- The printed page -------------------------------------------------------------------------

std::vector<int> RowsAcross(const QImage& page) {
    std::vector<int> rows;
    int previous = -10;
    for (int y = 0; y < page.height(); ++y) {
        int dark = 0;
        for (int x = 0; x < page.width(); ++x) {
            dark += qGray(page.pixel(x, y)) < 110 ? 1 : 0;
        }
        if (dark > page.width() * 85 / 100) {
            if (y > previous + 1) {
                rows.push_back(y);
            }
            previous = y;
        }
    }
    return rows;
}

bool IsColour(QRgb p, COLORREF c) {
    return std::abs(qRed(p) - GetRValue(c)) < 40 && std::abs(qGreen(p) - GetGValue(c)) < 40 &&
           std::abs(qBlue(p) - GetBValue(c)) < 40;
}

TEST_F(MapView, ThePrintedPageHoldsTheMapWithItsNumbersInsideTheFramedBody) {
    OpenView(QSize(250, 250)); // small: the screen shows no numbers, paper always does
    doc->SetCursorAtDistance(12.5F);
    (void)Render();
    const testsupport::TempDir dir;
    const std::string pdf = dir.File("map.pdf");
    ASSERT_TRUE(view->PrintToPdf(pdf));
    // At 254 dots per inch one pixel is one 0.1 mm unit of the page.
    QProcess render;
    render.start("pdftoppm",
                 {"-r", "254", "-aa", "no", "-aaVector", "no", "-png", "-singlefile",
                  QString::fromStdString(pdf), QString::fromStdString(dir.File("map"))});
    ASSERT_TRUE(render.waitForFinished(60000) && render.exitCode() == 0)
        << "pdftoppm (poppler-utils): " << render.readAllStandardError().toStdString();
    const QImage page =
        QImage(QString::fromStdString(dir.File("map.png"))).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(page.isNull());
    // The frames: the header's top, the header meeting the body, the body meeting the footer
    // (its bottom and the footer's top may print as one line) and the footer's bottom.
    const std::vector<int> across = RowsAcross(page);
    ASSERT_GE(across.size(), 4U);
    const int bodyTop = across[1];
    const int footerTop = across[across.size() - 2];
    int straight = 0;
    int outside = 0;
    int top = page.height();
    int bottom = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            if (IsColour(page.pixel(x, y), kStraight)) {
                ++straight;
                outside += y <= bodyTop || y >= footerTop ? 1 : 0;
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    EXPECT_GT(straight, 1000) << "the straights in their colour";
    EXPECT_EQ(outside, 0) << "the map outside the body";
    // The body's map less its tenth on each side: the drawing is square in the body's width.
    EXPECT_GT(top, bodyTop + (footerTop - bodyTop) / 20);
    EXPECT_LT(bottom, footerTop - (footerTop - bodyTop) / 20);
    // The corner numbers on paper: black text in label boxes between the straights' rows.
    int black = 0;
    for (int y = top; y <= bottom; ++y) {
        for (int x = 0; x < page.width(); ++x) {
            black += qGray(page.pixel(x, y)) < 60 ? 1 : 0;
        }
    }
    EXPECT_GT(black, 200) << "no corner numbers";
    // No cursor cross: nothing of the cross's grey.
    int grey = 0;
    for (int y = bodyTop + 5; y < footerTop - 5; ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QRgb p = page.pixel(x, y);
            grey += qRed(p) == 0x20 && qGreen(p) == 0x20 && qBlue(p) == 0x20 ? 1 : 0;
        }
    }
    EXPECT_EQ(grey, 0);
}

} // namespace mapviewtest
