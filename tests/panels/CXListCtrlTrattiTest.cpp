/*
 * Checks the list that shows a caption, a row for each loaded test and a row for each of its shown
 * segments. Tests are put into the document with Shown, then RebuildAndDraw turns the model into
 * rows and paints them. Clicks on buttons and swatches are aimed at rectangles the list itself
 * reports, and the effect is read from doc.calls. The remaining tests look at the reuse of rows
 * and their records, the painted colours, the row height per display resolution, and a model that
 * changes without a rebuild.
 */
#include "panels/CXListCtrlTratti.h"

#include "PanelFixture.h"
#include "data/CTLXTratto.h"
#include "data/CTLXTrattoList.h"
#include "platform/gdi/SystemLook.h"
#include "platform/listview/ListCtrlTestSupport.h"
#include "platform/ui/WindowEnvironment.h"
#include "profile/ILayout.h"
#include "profile/IProfile.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using Kind = CXListCtrlTratti::RowKind;
using testsupport::SPanelTestSpec;

SPanelTestSpec Laps(const std::string& name, int count = 4) {
    SPanelTestSpec spec;
    spec.testName = name;
    for (int lap = 0; lap < count; ++lap) {
        // Each lap is a second longer than the one before: 60000, 61000, 62000 and 63000 for the
        // default four. Callers may therefore show laps 0 to 3.
        spec.lapsMs.push_back(60000 + 1000 * lap);
    }
    return spec;
}

// Replaces the window environment with a fixed resolution, so the row height does not depend on
// the machine running the test. The Ctrl key reads as up and no cursor is found.
class DpiEnvironment : public platform::IWindowEnvironment {
public:
    explicit DpiEnvironment(int dpi) : m_dpi(dpi) {}
    int GetDisplayDpi() const override { return m_dpi; }
    bool IsCtrlKeyDown() const override { return false; }
    std::optional<QCursor> LoadCursor(unsigned /*id*/) const override { return std::nullopt; }

private:
    int m_dpi;
};

class SegmentsListTest : public paneltest::PanelFixture {
protected:
    void SetUp() override {
        parent.resize(300, 300);
        list = new CXListCtrlTratti(0, &parent);
        list->setGeometry(0, 0, 260, 250);
        list->SetContext(&doc, &Profile(), Profile().GetCurrentLayout());
        paneltest::ShowWindow(parent);
    }

    // A test showing the laps, added through the model.
    CTLX* Shown(const std::string& name, const std::vector<int>& laps) {
        CTLX* test = AddTest(Laps(name));
        // While carryOut is set, ShowLap really changes the model and returns a segment. It is
        // switched off again so that later clicks are merely recorded, and the calls are cleared
        // so that a test sees just its own.
        doc.carryOut = true;
        for (const int lap : laps) {
            EXPECT_NE(doc.ShowLap(test, lap, Notify::No), nullptr);
        }
        doc.carryOut = false;
        doc.calls.clear();
        return test;
    }
    int RebuildAndDraw() {
        const int rows = list->Rebuild();
        // Paints at once instead of waiting for a paint event, so the drawing code has run before
        // a test reads rectangles or sends clicks.
        list->viewport()->repaint();
        paneltest::Settle();
        return rows;
    }
    std::vector<Kind> Kinds() const {
        std::vector<Kind> kinds;
        for (int row = 0; row < list->GetItemCount(); ++row) {
            kinds.push_back(list->GetRowKind(row));
        }
        return kinds;
    }
    std::vector<bool> Hides() const {
        std::vector<bool> hides;
        for (int row = 0; row < list->GetItemCount(); ++row) {
            hides.push_back(list->OffersHide(row));
        }
        return hides;
    }
    void ClickAt(CPoint client) {
        listtest::Click(*list, client);
        paneltest::Settle();
    }
    // Three pixels in from the top left corner, to stay clear of the edge.
    static CPoint Inside(const CRect& rect) { return CPoint(rect.left + 3, rect.top + 3); }

    QWidget parent;
    CXListCtrlTratti* list = nullptr;
};

TEST_F(SegmentsListTest, RowsForEveryLoadedTestAndItsShownSegments) {
    // Without a document or a loaded test the list is empty.
    CXListCtrlTratti alone;
    EXPECT_EQ(alone.Rebuild(), 0);
    EXPECT_EQ(list->Rebuild(), 0);
    EXPECT_EQ(list->GetItemCount(), 0);

    struct SCase {
        const char* what;
        std::vector<int> laps; // of a further test
        std::vector<Kind> kinds;
        std::vector<bool> hides;
    };
    // The cases build on each other: the first test stays loaded, so the second case lists both
    // tests, 1 + 2 + 3 = 6 rows. Hiding is offered for the two segments of the second test, but
    // not for the lone segment of the first.
    const std::vector<SCase> cases{
        {"one test, one lap",
         {0},
         {Kind::Caption, Kind::Test, Kind::Segment},
         {false, false, false}},
        {"and a test with two laps",
         {1, 2},
         {Kind::Caption, Kind::Test, Kind::Segment, Kind::Test, Kind::Segment, Kind::Segment},
         {false, false, false, false, true, true}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        Shown(c.what, c.laps);
        EXPECT_EQ(RebuildAndDraw(), static_cast<int>(c.kinds.size()));
        EXPECT_EQ(Kinds(), c.kinds);
        EXPECT_EQ(Hides(), c.hides);
        EXPECT_EQ(list->GetItemText(0, 0).toStdString(), "Tests Loaded: ");
        EXPECT_EQ(list->GetItemText(1, 0).toStdString(), "one test, one lap");
    }
    // The lone segment offers no "X": a click there calls nothing.
    ClickAt(Inside(list->GetButtonRect(2)));
    EXPECT_TRUE(doc.calls.empty());
}

TEST_F(SegmentsListTest, ClicksOnButtonsAndSwatchesBecomeDocumentCalls) {
    CTLX* single = Shown("Single", {0});
    CTLX* pair = Shown("Pair", {1, 3});
    ASSERT_EQ(RebuildAndDraw(), 6);
    // Rows are the caption, Single, its segment, Pair and its two segments. Row 5 is thus Pair's
    // segment at index 1, and row 2 is Single's one segment.
    const int secondId = pair->GetSegmentList()->GetAt(1)->GetId();
    const int singleId = single->GetSegmentList()->GetAt(0)->GetId();
    struct SCase {
        const char* what;
        CPoint at;
        std::vector<std::string> calls;
    };
    // Just the left edge is used: labels start two row heights in, to the right of the swatch.
    const CRect label(2 * list->GetItemHeight(), 0, list->GetClientRect().right, 0);
    const std::vector<SCase> cases{
        {"unload button", Inside(list->GetButtonRect(3)), {"UnloadTest Pair"}},
        {"hide button",
         Inside(list->GetButtonRect(5)),
         {"HideLap Pair " + std::to_string(secondId) + " 1"}},
        {"swatch",
         Inside(list->GetSwatchRect(2)),
         {"PickSegmentColor seg" + std::to_string(singleId)}},
        {"caption", CPoint(5, 3), {}},
        {"test name", CPoint(label.left + 20, list->GetButtonRect(3).top + 3), {}},
        {"segment label", CPoint(label.left + 20, list->GetButtonRect(5).top + 3), {}},
        {"below the rows", CPoint(5, list->GetButtonRect(5).bottom + 20), {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Since carryOut is off, a click changes no test and the rectangles computed above stay
        // valid for the next case.
        doc.calls.clear();
        ClickAt(c.at);
        EXPECT_EQ(doc.calls, c.calls);
    }
}

TEST_F(SegmentsListTest, RebuildingReusesRowsAndFreesTheRecordsOfTheSurplus) {
    CTLX* pair = Shown("Pair", {0, 1});
    Shown("Other", {2});
    ASSERT_EQ(RebuildAndDraw(), 6);
    EXPECT_EQ(list->GetLiveRowRecords(), 6);
    // Holding the removed test in gone keeps it alive while the old rows may still refer to it,
    // until the rebuild. Three of the six rows go: Pair and its two segments.
    std::unique_ptr<CTLX> gone = doc.TakeTest(pair);
    ASSERT_EQ(RebuildAndDraw(), 3);
    EXPECT_EQ(list->GetItemCount(), 3);
    EXPECT_EQ(list->GetLiveRowRecords(), 3);
    EXPECT_EQ(list->GetItemText(1, 0).toStdString(), "Other");
    // Dropping the context must free the records of the rows still in use as well.
    list->SetContext(nullptr, nullptr, nullptr);
    EXPECT_EQ(list->GetLiveRowRecords(), 0);
}

TEST_F(SegmentsListTest, CaptionTestRowAndSwatchShowTheirColours) {
    CTLX* pair = Shown("Pair", {0, 1});
    ILayout& layout = *Profile().GetCurrentLayout();
    const CTLXTratto* segment = pair->GetSegmentList()->GetAt(1);
    ASSERT_EQ(RebuildAndDraw(), 4);
    const QImage image = listtest::Render(*list);
    const auto at = [&](CPoint p) { return listtest::PixelAt(*list, image, p); };
    const int h = list->GetItemHeight();
    EXPECT_EQ(at(CPoint(2, 1)), RGB(0, 0, 150));
    EXPECT_EQ(at(CPoint(list->GetClientRect().right - 3, h - 2)), RGB(0, 0, 150));
    EXPECT_EQ(at(CPoint(h + 3, h + 2)), RGB(30, 30, 30));
    const CRect swatch = list->GetSwatchRect(3);
    // The swatch is a square one row height wide, in the second such square of its row. Row 3 is
    // the segment at index 1.
    EXPECT_EQ(swatch, CRect(h, 3 * h, 2 * h, 4 * h));
    EXPECT_EQ(at(swatch.CenterPoint()), layout.GetTrattoColour(segment->GetId()));
    // Just right of the swatch the window colour must show again, so the swatch does not spill
    // into the label.
    EXPECT_EQ(at(CPoint(2 * h + 2, 3 * h + 2)), GetSysColor(COLOR_WINDOW));
}

TEST_F(SegmentsListTest, RowHeightFollowsTheDisplayResolution) {
    struct SCase {
        int dpi;
        int height;
    };
    // The height is not scaled with the resolution: 96 gives 14, while both a higher and a lower
    // value give 20.
    for (const SCase& c : {SCase{96, 14}, SCase{120, 20}, SCase{72, 20}}) {
        SCOPED_TRACE(c.dpi);
        DpiEnvironment environment(c.dpi);
        // The environment is declared before the scope that installs it, so it outlives the
        // installation. The list is created afterwards and sees the new resolution from its
        // constructor on.
        const platform::ScopedWindowEnvironment scoped(environment);
        auto* own = new CXListCtrlTratti(0, &parent);
        own->setGeometry(0, 0, 200, 200);
        own->SetContext(&doc, &Profile(), nullptr);
        EXPECT_EQ(own->GetRowHeight(), c.height);
        // The document lasts across the cases, so a test is added in the first pass alone.
        if (doc.GetTestCount() == 0) {
            Shown("Height", {0});
        }
        (void)own->Rebuild();
        // A hidden widget is not painted, so the list has to be shown before the repaint.
        own->show();
        own->viewport()->repaint();
        paneltest::Settle();
        // The drawn caption row has the same height, and so has every row.
        EXPECT_EQ(own->GetRowHeight(), c.height);
        EXPECT_EQ(own->GetItemHeight(), c.height);
        // Deleted while its environment is still installed, and before the next case adds another
        // child to the parent.
        delete own;
    }
}

TEST_F(SegmentsListTest, ASegmentDroppedBehindTheListsBackIsNeverUsed) {
    CTLX* pair = Shown("Pair", {0, 1});
    ASSERT_EQ(RebuildAndDraw(), 4);
    // The rectangle is taken while the second segment still has row 3, since the click must land
    // where the stale row is drawn.
    const CRect swatch = list->GetSwatchRect(3);
    // The document drops the second segment without a hint that rebuilds the list.
    ASSERT_TRUE(pair->GetSegmentList()->RemoveById(pair->GetSegmentList()->GetAt(1)->GetId()));
    ClickAt(Inside(swatch));
    EXPECT_TRUE(doc.calls.empty());
    // The click rebuilt the list from what the document shows now.
    EXPECT_EQ(list->GetItemCount(), 3);
}

} // namespace
