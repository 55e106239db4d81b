/*
 * Exercises CXListCtrlMisure, a list with rows per measure and segment, by loading made-up tests
 * into a recording document and reading back rows, column widths, drawn shapes and document calls.
 * The fixture puts the list inside a parent window and binds it to the document, profile and
 * layout; a typical test then adds measures, adds a shown test, calls Rebuild and looks at the
 * result. Rebuild creates the columns and sets their widths again, so columns are opened after it
 * and cell positions are computed after that. Clicks are judged by the strings collected in
 * doc.calls, which has to be cleared between cases.
 */
#include "panels/CXListCtrlMisure.h"

#include "MeasuresFixture.h"
#include "data/CTLXMisura.h"
#include "platform/gdi/CRecordingDC.h"
#include "platform/gdi/SystemLook.h"
#include "platform/listview/ListCtrlTestSupport.h"
#include "platform/ui/WindowEnvironment.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using OwnScale = CXListCtrlMisure::OwnScale;
using paneltest::kUnit;
using MeasureRowKind = CXListCtrlMisure::RowKind;

// Reports a fixed Ctrl state, so a click can be made as if the key were held without touching a
// real keyboard. It is put in place through ScopedWindowEnvironment, which refers to it, so it
// must be declared first and destroyed last.
class KeyEnvironment : public platform::IWindowEnvironment {
public:
    explicit KeyEnvironment(bool ctrl) : m_ctrl(ctrl) {}
    int GetDisplayDpi() const override { return 96; }
    bool IsCtrlKeyDown() const override { return m_ctrl; }
    std::optional<QCursor> LoadCursor(unsigned /*id*/) const override { return std::nullopt; }

private:
    bool m_ctrl;
};

// The list with its tooltip request in reach.
class TipList : public CXListCtrlMisure {
public:
    using CXListCtrlMisure::CXListCtrlMisure;
    using CXListCtrlMisure::OnPaint;
    // Builds the tooltip notification by hand and passes it straight to the handler, so no hover
    // or timer is involved. An empty result stands for a refused request as well as for an empty
    // text.
    std::string TipAt(CPoint point) {
        TOOLTIPTEXT request;
        request.hdr = NMHDR{nullptr, 0, TTN_NEEDTEXT};
        request.pt = point;
        LRESULT result = 0;
        return OnToolTipNeedText(&request.hdr, &result) ? request.text.toStdString() : "";
    }
};

// Document, profile and layout come from the base fixture. Base parts are destroyed after the
// members declared here, so the window and the list inside it go before the data the list points
// at.
class MeasuresListTest : public paneltest::MeasuresFixture {
protected:
    void SetUp() override {
        parent.resize(480, 420);
        list = new TipList(0, &parent);
        list->setGeometry(0, 0, 460, 400);
        list->SetContext(&doc, &Profile(), layout);
        paneltest::ShowWindow(parent);
    }

    // Qt's repaint() paints at once, unlike update(), so the list has been drawn with the new rows
    // before the checks start.
    void RebuildAndDraw() {
        list->Rebuild();
        list->viewport()->repaint();
        paneltest::Settle();
    }
    // "caption text" for a caption row, "<measure>@seg<id>" for a channel row.
    std::vector<std::string> Rows() const {
        std::vector<std::string> rows;
        for (int row = 0; row < list->GetItemCount(); ++row) {
            // A null record is how a caption row is told from a channel row. Row indexes follow
            // the display order, so comparing the returned vector also checks the sorting.
            const CXListCtrlMisure::DATIRIGA* d = list->GetRowData(row);
            rows.push_back(d == nullptr ? list->GetCaption(row)
                                        : d->name + "@" + testsupport::NameOf(d->segment));
        }
        return rows;
    }
    // Gives the raw span per row. Within a measure's group the span counts the rows from this one
    // to the group's end: three rows of one measure read 3, 2, 1, and a caption reads 1.
    std::vector<int> Spans() const {
        std::vector<int> spans;
        for (int row = 0; row < list->GetItemCount(); ++row) {
            spans.push_back(list->GetSpan(row));
        }
        return spans;
    }
    // Must produce the same format as Rows(), since the two are compared as strings.
    static std::string At(const std::string& measure, const CTLXTratto* segment) {
        return measure + "@" + testsupport::NameOf(segment);
    }
    // Every column wide enough to be clicked and seen.
    void OpenAllColumns(int width = 20) {
        // Column 0 is left alone. Call this after Rebuild, which creates the columns and would
        // otherwise set the widths back, leaving some of them at zero and impossible to click.
        for (int c = 1; c < CXListCtrlMisure::kColumnCount; ++c) {
            (void)list->SetColumnWidth(c, c == CXListCtrlMisure::kNameColumn ? 60 : width);
        }
    }
    // The point depends on the present widths and scroll position, so a stored point is only good
    // until the columns change.
    CPoint Cell(int row, int column) const { return listtest::CellCentre(*list, row, column); }
    void ClickAt(CPoint client, Qt::MouseButton button = Qt::LeftButton) {
        listtest::Click(*list, client, {}, button);
        paneltest::Settle();
    }

    QWidget parent;
    TipList* list = nullptr;
};

// Rows are ordered by measure first, then by test, then by segment. With grouping by test switched
// on, the test comes first and gets a caption of its own.
TEST_F(MeasuresListTest, RowsForEveryMeasureAndShownSegmentWithTheChannel) {
    // Without a document or a loaded test the list is empty.
    CXListCtrlMisure alone;
    alone.Rebuild();
    EXPECT_EQ(alone.GetItemCount(), 0);
    list->Rebuild();
    EXPECT_EQ(list->GetItemCount(), 0);

    Measure("Rpm");
    Measure("Tps");
    CTLX* a = Shown("A", {"Rpm", "Tps"}, {0, 1});
    const CTLXTratto* a0 = SegmentOf(a, 0);
    const CTLXTratto* a1 = SegmentOf(a, 1);
    RebuildAndDraw();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Measures: ", At("Rpm", a0), At("Rpm", a1),
                                                At("Tps", a0), At("Tps", a1)}));
    // Caption 1, then "Rpm" over two segments gives 2, 1 and "Tps" gives 2, 1. The first row of a
    // group carries the full height that its merged cells cover.
    EXPECT_EQ(Spans(), (std::vector<int>{1, 2, 1, 2, 1}));
    EXPECT_FALSE(list->IsContinuation(1));
    EXPECT_TRUE(list->IsContinuation(2));
    EXPECT_EQ(list->GetFollowingRows(1), std::vector<int>{2});
    EXPECT_EQ(list->GetFollowingRows(2), std::vector<int>{});
    EXPECT_EQ(list->GetRowData(2)->indexInGroup, 1);
    EXPECT_EQ(list->GetItemText(1, CXListCtrlMisure::kNameColumn).toStdString(), "Rpm");

    // A second test without "Tps": its segment has a row for "Rpm" only.
    CTLX* b = Shown("B", {"Rpm"}, {2});
    const CTLXTratto* b0 = SegmentOf(b, 0);
    RebuildAndDraw();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Measures: ", At("Rpm", a0), At("Rpm", a1),
                                                At("Rpm", b0), At("Tps", a0), At("Tps", a1)}));
    // "Rpm" now has two segments in A and one in B, so its group counts down 3, 2, 1. The group
    // runs across tests, while "Tps" keeps 2, 1.
    EXPECT_EQ(Spans(), (std::vector<int>{1, 3, 2, 1, 2, 1}));
    EXPECT_EQ(list->GetFollowingRows(1), (std::vector<int>{2, 3}));
    EXPECT_EQ(list->GetFollowingRows(2), (std::vector<int>{3}));

    // Grouped by test: a caption with each test's name before its rows.
    Profile().SetShowMainMeasuresListGroupedByTLX(1);
    RebuildAndDraw();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Measures: ", "A", At("Rpm", a0), At("Rpm", a1),
                                                At("Tps", a0), At("Tps", a1), "B", At("Rpm", b0)}));
    EXPECT_EQ(list->GetRowKind(1), MeasureRowKind::Caption);
    EXPECT_EQ(list->GetRowKind(2), MeasureRowKind::Channel);
    // Captions own a record too: the heading, two test names and five channel rows make eight.
    EXPECT_EQ(list->GetLiveRowRecords(), 8);

    // Rebuilding with fewer rows reuses the rows and frees the surplus records.
    Profile().SetShowMainMeasuresListGroupedByTLX(0);
    // TakeTest hands the test over instead of destroying it. Holding it here keeps B's segments
    // alive while the list still has rows that point at them, until the rebuild drops those rows.
    std::unique_ptr<CTLX> gone = doc.TakeTest(b);
    RebuildAndDraw();
    EXPECT_EQ(list->GetItemCount(), 5);
    EXPECT_EQ(list->GetLiveRowRecords(), 5);
    // Taking the context away must release the records by itself; no Rebuild follows.
    list->SetContext(nullptr, nullptr, nullptr);
    EXPECT_EQ(list->GetLiveRowRecords(), 0);
}

TEST_F(MeasuresListTest, ALogger41TestKeepsItsSpeedAndFunctions95And97Out) {
    for (const char* name : {"Speed", "Gps95", "Gps97", "Rpm"}) {
        Measure(name);
    }
    // Both tests get the same measures and the same function numbers and differ in the logger
    // number, 0x41 against 0x22, so that is what decides. "Rpm", with function 5, stays in both;
    // the other three keep a row for the plain test only.
    CTLX* test = Shown("L41", {"Speed", "Gps95", "Gps97", "Rpm"}, {0}, 0x41, {19, 95, 97, 5});
    CTLX* plain = Shown("Plain", {"Speed", "Gps95", "Gps97", "Rpm"}, {1}, 0x22, {19, 95, 97, 5});
    RebuildAndDraw();
    const CTLXTratto* t0 = SegmentOf(test, 0);
    const CTLXTratto* p0 = SegmentOf(plain, 0);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Measures: ", At("Speed", p0), At("Gps95", p0),
                                                At("Gps97", p0), At("Rpm", t0), At("Rpm", p0)}));
}

TEST_F(MeasuresListTest, OwnScaleStatesFollowTheMeasureAndTheWindowsRoom) {
    IMisura* rpm = Measure("Rpm");
    Shown("A", {"Rpm"}, {0});
    struct SCase {
        bool shown;
        bool ownScale;
        bool room;
        OwnScale state;
    };
    // An own scale that is on stays On even without room, because room matters only for adding
    // one. Off means it could be switched on, which takes a shown measure and room. A hidden
    // measure is NotAvailable even if its own scale is set.
    const std::vector<SCase> cases{
        {true, true, true, OwnScale::On},
        {true, true, false, OwnScale::On},
        {true, false, true, OwnScale::Off},
        {true, false, false, OwnScale::NotAvailable},
        {false, true, true, OwnScale::NotAvailable},
        {false, false, true, OwnScale::NotAvailable},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.shown) + std::to_string(c.ownScale) + std::to_string(c.room));
        rpm->SetShown(graph, c.shown);
        rpm->SetOwnScaleOverlapped(graph, c.ownScale);
        rpm->SetOwnScaleMixed(graph, c.ownScale);
        OwnGraph().SetCanAddOwnScaleOverlapped(c.room);
        for (int position = 0; position < 6; ++position) {
            // Room in the mixed arrangement is kept per position. Only the measure's own position
            // gets the case's value and the others always have room, so a list that asked about
            // the wrong position would fail the case without room.
            OwnGraph().SetCanAddOwnScaleMixed(position != rpm->GetMixedPosition(graph) || c.room,
                                              position);
        }
        list->Rebuild();
        ASSERT_NE(list->GetRowData(1), nullptr);
        EXPECT_EQ(list->GetRowData(1)->ownScaleOverlapped, c.state);
        EXPECT_EQ(list->GetRowData(1)->ownScaleMixed, c.state);
        EXPECT_EQ(list->GetRowData(1)->shown, c.shown ? 1 : 0);
    }
}

TEST_F(MeasuresListTest, ColumnWidthsFollowTheWindowTypeArrangementAndSelection) {
    Measure("Rpm");
    Shown("A", {"Rpm"}, {0});
    // Both markers are negative so that they can't be mistaken for an expected width. They are
    // replaced by real numbers before the comparison.
    constexpr int U = -100;     // unchanged
    constexpr int A = -1;       // fitted to the names
    using W = std::vector<int>; // columns 1 to 20
    const auto flags = [](std::initializer_list<int> at15) {
        W w(12, 0);
        for (const int c : at15) {
            // The tail covers columns 9 to 20, so column c sits at index c - 9. flags({9, 13, 19,
            // 20}) sets entries 0, 4, 10 and 11 to 15 and leaves the rest at 0.
            w[static_cast<std::size_t>(c - 9)] = 15;
        }
        return w;
    };
    // Eight entries for columns 1 to 8 and twelve for columns 9 to 20 give the twenty that are
    // compared.
    const auto join = [](W head, const W& tail) {
        head.insert(head.end(), tail.begin(), tail.end());
        return head;
    };
    const W none(12, 0);
    struct SCase {
        int type;
        int arrangement; // -1: not set
        int selection;   // -1: not set
        W widths;
    };
    std::vector<SCase> cases;
    for (const int type : {0, 8, 11}) {
        cases.push_back({type, -1, -1, join({0, 0, 0, A, 15, 0, 42, 20}, none)});
    }
    // For these types arrangement 1 opens column 1, the overlapped own scale, and arrangement 2
    // opens columns 2 and 3, the mixed own scale and position. Type 4 does the same but hides the
    // value column.
    for (const int type : {1, 3}) {
        cases.push_back({type, 0, -1, join({0, 0, 0, A, 15, 60, 42, 20}, none)});
        cases.push_back({type, 1, -1, join({15, 0, 0, A, 15, 60, 42, 20}, none)});
        cases.push_back({type, 2, -1, join({0, 15, 15, A, 15, 60, 42, 20}, none)});
    }
    cases.push_back({4, 0, -1, join({0, 0, 0, A, 15, 0, 42, 20}, none)});
    cases.push_back({4, 1, -1, join({15, 0, 0, A, 15, 0, 42, 20}, none)});
    cases.push_back({4, 2, -1, join({0, 15, 15, A, 15, 0, 42, 20}, none)});
    // Type 2 breaks the pattern: arrangement 1 opens nothing extra and arrangement 2 opens the
    // mixed position but not the mixed own scale.
    cases.push_back({2, 0, -1, join({0, 0, 0, A, 15, 60, 42, 20}, none)});
    cases.push_back({2, 1, -1, join({0, 0, 0, A, 15, 60, 42, 20}, none)});
    cases.push_back({2, 2, -1, join({0, 0, 15, A, 15, 60, 42, 20}, none)});
    cases.push_back({5, -1, -1, join({0, 0, 0, A, 0, 60, 42, 20}, none)});
    for (const int type : {6, 7, 13, 14, 15}) {
        cases.push_back({type, -1, -1, join({0, 0, 0, A, 0, 0, 42, 20}, none)});
    }
    // For types 9 and 10 the selection decides the flag columns: 1 opens a set that differs
    // between the two types, while 0 and 2 keep them all closed.
    cases.push_back({9, -1, 0, join({0, 0, 0, A, 15, 60, 42, 20}, none)});
    cases.push_back({9, -1, 1, join({0, 0, 0, A, 15, 60, 42, 20}, flags({9, 13, 19, 20}))});
    cases.push_back({9, -1, 2, join({0, 0, 0, A, 15, 60, 42, 20}, none)});
    cases.push_back({10, -1, 0, join({0, 0, 0, A, 0, 0, 42, 20}, none)});
    cases.push_back(
        {10, -1, 1,
         join({0, 0, 0, A, 0, 0, 42, 20}, flags({9, 10, 11, 12, 13, 14, 15, 16, 17, 18}))});
    cases.push_back({10, -1, 2, join({0, 0, 0, A, 0, 0, 42, 20}, none)});
    cases.push_back({12, -1, -1, join({0, 0, 0, A, 15, 60, 42, 0}, none)});
    for (const int type : {17, 18}) {
        cases.push_back({type, -1, -1, join({0, 0, 0, A, 15, 60, 42, 20}, none)});
    }
    // For type 16 the rebuild must leave the name, unit and edit columns at whatever width they
    // had, and close the others.
    cases.push_back({16, -1, -1, join({0, 0, 0, U, 0, 0, U, U}, none)});

    for (const SCase& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + " arrangement " +
                     std::to_string(c.arrangement) + " selection " + std::to_string(c.selection));
        IFinestra* window = Profile().OpenWindow(c.type);
        ASSERT_NE(window, nullptr);
        layout->SetCurrentWindow(window);
        if (c.arrangement >= 0) {
            int value = c.arrangement;
            (void)window->SetArrangement(value);
        }
        if (c.selection >= 0) {
            window->GetSettings()->SetCmdCheckBoxSelection(c.selection);
        }
        // The first rebuild creates the columns, then all of them are set to 7, then the second
        // rebuild has to put its widths over that. No expected width is 7, so a column the rebuild
        // skipped shows up as 7.
        list->Rebuild(); // the columns exist from here on
        for (int col = 1; col < CXListCtrlMisure::kColumnCount; ++col) {
            (void)list->SetColumnWidth(col, 7);
        }
        list->Rebuild();
        W widths;
        for (int col = 1; col < CXListCtrlMisure::kColumnCount; ++col) {
            widths.push_back(list->GetColumnWidth(col));
        }
        W expected = c.widths;
        if (expected[3] == A) {
            // Fitted to the name: fitting again changes nothing, and it is not the old width.
            EXPECT_NE(widths[3], 7);
            (void)list->SetColumnWidth(CXListCtrlMisure::kNameColumn, LVSCW_AUTOSIZE);
            // The fitted width depends on the font, so it isn't written as a number. The rebuild's
            // own widths were read before this second fit, so the comparison really sets one
            // against the other.
            expected[3] = list->GetColumnWidth(CXListCtrlMisure::kNameColumn);
        }
        std::replace(expected.begin(), expected.end(), U, 7);
        EXPECT_EQ(widths, expected);
    }
}

// The unit column is as wide as its texts need in the list's font, so a unit is read whole.
TEST_F(MeasuresListTest, TheUnitColumnFitsItsTexts) {
    Measure("Rpm");
    Shown("A", {"Rpm"}, {0});
    list->Rebuild();
    ASSERT_NE(list->GetRowData(1), nullptr);
    const std::string unit = list->GetRowData(1)->unit;
    ASSERT_FALSE(unit.empty());
    // The column's own width where the text fits.
    EXPECT_EQ(list->GetColumnWidth(CXListCtrlMisure::kUnitColumn), 42);
    // A font in which the text no longer fits in it.
    QFont large = list->font();
    large.setPixelSize(40);
    list->setFont(large);
    list->Rebuild();
    const int needed = QFontMetrics(large).horizontalAdvance(QString::fromStdString(unit));
    // Makes sure the large font has pushed the text past 42; otherwise the next check could pass
    // without the column having grown.
    ASSERT_GT(needed, 42);
    // Strictly greater, because the cell needs some room beyond the bare text width.
    EXPECT_GT(list->GetColumnWidth(CXListCtrlMisure::kUnitColumn), needed);
}

TEST_F(MeasuresListTest, ClicksOnTheCellsBecomeDocumentCalls) {
    SetArrangement(2);
    // No decimals and a range of 0 to 10 make "Rpm" a state channel. "Tps" has one decimal, so its
    // state-changes cell must ignore clicks.
    IMisura* rpm = Measure("Rpm", kUnit, 0, 0.0F, 10.0F); // a state channel
    Measure("Tps", kUnit, 1);
    OwnGraph().SetCanAddOwnScaleOverlapped(true);
    for (int position = 0; position < 6; ++position) {
        OwnGraph().SetCanAddOwnScaleMixed(true, position);
    }
    CTLX* a = Shown("A", {"Rpm", "Tps"}, {0, 1});
    RebuildAndDraw();
    OpenAllColumns();
    // Row 0 is the caption, rows 1 and 2 are "Rpm" for the two laps and rows 3 and 4 are "Tps".
    // The cell positions below rely on this.
    ASSERT_EQ(list->GetItemCount(), 5);
    const std::string lap1 = testsupport::NameOf(SegmentOf(a, 1));
    struct SCase {
        const char* what;
        CPoint at;
        std::vector<std::string> calls;
        Qt::MouseButton button = Qt::LeftButton;
    };
    // Positions are computed here, once, while the columns are open. The value cell appears twice:
    // a left click on it does nothing, but a right click on a channel row opens the channel
    // editor.
    std::vector<SCase> cases{
        {"own scale overlapped", Cell(1, 1), {"ToggleMeasureScale Rpm win1 1"}},
        {"own scale mixed", Cell(1, 2), {"ToggleMeasureScale Rpm win1 1"}},
        {"mixed position", Cell(1, 3), {"StepMeasureMixedPosition Rpm win1 1"}},
        {"colour of the second lap", Cell(2, 5), {"PickChannelColor Rpm " + lap1 + " win1"}},
        {"edit button", Cell(2, 8), {"EditTestChannels Rpm win1 Rpm"}},
        {"right click", Cell(3, 6), {"EditTestChannels Tps win1 Tps"}, Qt::RightButton},
        {"value cell", Cell(1, 6), {}},
        {"unit cell", Cell(1, 7), {}},
        {"caption", Cell(0, 6), {}},
        {"below the rows", CPoint(40, 380), {}},
        {"state changes of a state channel", Cell(1, 19), {"SetShowStateChanges win1 1 Rpm"}},
        {"state changes of another channel", Cell(3, 19), {}},
    };
    // Listed in column order, so the click on column c must give entry c - 9: column 9 is
    // SetShowMin and column 18 is SetShowRange.
    const std::vector<std::string> setters{
        "SetShowMin",       "SetShowTimeOfMin", "SetShowDistOfMin",
        "SetShowAvg",       "SetShowMax",       "SetShowTimeOfMax",
        "SetShowDistOfMax", "SetShowIntegral",  "SetShowModuleIntegral",
        "SetShowRange"};
    for (int c = 9; c <= 18; ++c) {
        cases.push_back({"flag", Cell(3, c), {setters[c - 9] + " win1 1 Tps"}});
    }
    cases.push_back({"reference flag, on", Cell(3, 20), {"SetShowReference win1 0 Tps"}});
    // Set before the loop runs, so the reference flag is already on and the click asks for the
    // opposite, 0. The clicks on columns 9 to 18 ask for 1.
    Profile().FindMeasure("Tps")->SetMostraRif(graph, true);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        doc.calls.clear();
        ClickAt(c.at, c.button);
        EXPECT_EQ(doc.calls, c.calls);
    }
    // Ctrl steps the mixed position backward.
    {
        KeyEnvironment ctrl(true);
        // In force until the end of this block. The same cell gave a last argument of 1 without
        // Ctrl and gives 0 with it.
        const platform::ScopedWindowEnvironment scoped(ctrl);
        doc.calls.clear();
        ClickAt(Cell(1, 3));
        EXPECT_EQ(doc.calls, std::vector<std::string>{"StepMeasureMixedPosition Rpm win1 0"});
    }
    // A hidden measure's own scales and position, and an unavailable own scale, do nothing.
    rpm->SetShown(graph, false);
    OwnGraph().SetCanAddOwnScaleOverlapped(false);
    Profile().FindMeasure("Tps")->SetOwnScaleOverlapped(graph, false);
    // Row states are worked out in Rebuild, so the changes above count only from here on. The
    // widths are set again too, hence the second OpenAllColumns. Row 1 is then refused because
    // "Rpm" is hidden, and row 3 because "Tps" has no own scale and no room for one.
    list->Rebuild();
    OpenAllColumns();
    for (const CPoint at : {Cell(1, 1), Cell(1, 2), Cell(1, 3), Cell(3, 1)}) {
        doc.calls.clear();
        ClickAt(at);
        EXPECT_TRUE(doc.calls.empty());
    }
}

// The limit counts rows, not measures: two measures with an own scale over two laps already fill
// four rows, so the next gets none, while one measure over two laps fills two and leaves room. In
// the tiled arrangement a shown measure gets no own scale.
TEST_F(MeasuresListTest, ShowingAMeasureGivesAnOwnScaleWhileFewerThanFourRowsHoldOne) {
    struct SCase {
        const char* what;
        int arrangement;
        std::vector<int> laps;
        int withOwnScale; // measures shown with an own scale before the click
        bool given;
    };
    const std::vector<SCase> cases{
        {"one lap, four own scales", 1, {0}, 4, false},
        {"one lap, three own scales", 1, {0}, 3, true},
        {"two laps, two own scales", 1, {0, 1}, 2, false},
        {"two laps, one own scale", 1, {0, 1}, 1, true},
        {"mixed, two laps, one own scale", 2, {0, 1}, 1, true},
        {"tiled", 0, {0}, 0, false},
    };
    int run = 0;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        SetArrangement(c.arrangement);
        std::vector<std::string> names;
        // Runs one past withOwnScale on purpose: the extra, last measure is the hidden one that
        // gets clicked. For three own scales this makes M1_0 to M1_3 in the second run, and M1_3
        // is clicked.
        for (int m = 0; m <= c.withOwnScale; ++m) {
            names.push_back("M" + std::to_string(run) + "_" + std::to_string(m));
        }
        for (const std::string& name : names) {
            IMisura* measure = Measure(name);
            measure->SetOwnScaleOverlapped(graph, c.arrangement == 1);
            measure->SetOwnScaleMixed(graph, c.arrangement == 2);
        }
        IMisura* last = Profile().FindMeasure(names.back());
        last->SetShown(graph, false);
        last->SetOwnScaleOverlapped(graph, false);
        last->SetOwnScaleMixed(graph, false);
        // Only this run's test is loaded.
        while (doc.GetTestCount() > 0) {
            (void)doc.TakeTest(doc.GetTest(0));
        }
        Shown("T" + std::to_string(run), names, c.laps);
        list->Rebuild();
        OpenAllColumns();
        // Stops at the first row of the clicked measure; with two laps a second row of the same
        // name follows.
        int lastRow = -1;
        for (int row = 0; row < list->GetItemCount(); ++row) {
            if (list->GetRowData(row) != nullptr && list->GetRowData(row)->name == names.back()) {
                lastRow = row;
                break;
            }
        }
        ASSERT_GE(lastRow, 0);
        doc.calls.clear();
        ClickAt(Cell(lastRow, CXListCtrlMisure::kNameColumn));
        // The order matters: the measure is shown first and gets its scale afterwards.
        std::vector<std::string> expected{"SetMeasureShown " + names.back() + " win1 1"};
        if (c.given) {
            expected.push_back("ToggleMeasureScale " + names.back() + " win1 1");
        }
        EXPECT_EQ(doc.calls, expected);
        // Fetched after the click, since a record read earlier may have been freed by a rebuild in
        // between.
        const CXListCtrlMisure::DATIRIGA& d = *list->GetRowData(lastRow);
        const OwnScale state = c.arrangement == 2 ? d.ownScaleMixed : d.ownScaleOverlapped;
        EXPECT_EQ(state == OwnScale::On, c.given);
        ++run;
    }
}

// Shown again through the profile, with the list rebuilt at the document's hints as the
// Management bar rebuilds it: the measure keeps the own scale the list's rule gives it.
TEST_F(MeasuresListTest, AMeasureShownAgainThroughTheProfileKeepsItsOwnScale) {
    // Rebuilds the list from inside the document's notification, that is, while the list is still
    // handling the click that caused it. The click code therefore must not rely on a row record it
    // took before calling the document.
    class RebuildAtHints : public IDocumentView {
    public:
        explicit RebuildAtHints(CXListCtrlMisure& l) : list(l) {}
        void OnUpdate(IDocumentView*, ViewHint hint, const HintPayload&) override {
            if (hint != ViewHint::ChannelAttributesChanged &&
                hint != ViewHint::ChannelOwnScaleChanged) {
                return;
            }
            list.Rebuild();
            // The bar's other work at the hint takes the memory the old rows had.
            for (int i = 0; i < 64; ++i) {
                // Kept until this view is destroyed, so the memory stays occupied and a pointer to
                // an old row would read default values instead of the old contents.
                churn.push_back(std::make_unique<CXListCtrlMisure::DATIRIGA>());
            }
        }
        CXListCtrlMisure& list;
        std::vector<std::unique_ptr<CXListCtrlMisure::DATIRIGA>> churn;
    };
    for (const int arrangement : {1, 2}) {
        SCOPED_TRACE(arrangement);
        SetArrangement(arrangement);
        const std::string prefix = "A" + std::to_string(arrangement);
        IMisura* scaled = Measure(prefix + "Scaled");
        scaled->SetOwnScaleOverlapped(graph, arrangement == 1);
        scaled->SetOwnScaleMixed(graph, arrangement == 2);
        IMisura* again = Measure(prefix + "Again");
        while (doc.GetTestCount() > 0) {
            (void)doc.TakeTest(doc.GetTest(0));
        }
        Shown("T" + prefix, {scaled->GetName(), again->GetName()}, {0});
        // With a profile attached, the document's calls change the measures themselves, which is
        // what the IsShown checks after the clicks rely on. It is set back to null at the end of
        // the pass.
        doc.attributeProfile = &Profile();
        RebuildAtHints rebuilder(*list);
        doc.AddView(&rebuilder);
        list->Rebuild();
        OpenAllColumns();
        // Looked up by name before each use, because the rebuilds inside a click replace the rows.
        const auto rowOf = [this](const std::string& name) {
            for (int row = 0; row < list->GetItemCount(); ++row) {
                if (list->GetRowData(row) != nullptr && list->GetRowData(row)->name == name) {
                    return row;
                }
            }
            return -1;
        };
        // Hidden, then shown again from its name cell.
        ClickAt(Cell(rowOf(again->GetName()), CXListCtrlMisure::kNameColumn));
        ASSERT_FALSE(again->IsShown(graph));
        // One other measure over one lap holds an own scale, which is one row of the four allowed,
        // so the measure shown again is given its own.
        ClickAt(Cell(rowOf(again->GetName()), CXListCtrlMisure::kNameColumn));
        EXPECT_TRUE(again->IsShown(graph));
        EXPECT_TRUE(arrangement == 1 ? again->GetOwnScaleOverlapped(graph)
                                     : again->GetOwnScaleMixed(graph));
        const int row = rowOf(again->GetName());
        ASSERT_GE(row, 0);
        const CXListCtrlMisure::DATIRIGA& d = *list->GetRowData(row);
        EXPECT_EQ(arrangement == 1 ? d.ownScaleOverlapped : d.ownScaleMixed, OwnScale::On);
        // The view is local to this pass, so it has to leave the document before it is destroyed.
        doc.RemoveView(&rebuilder);
        doc.attributeProfile = nullptr;
    }
}

TEST_F(MeasuresListTest, HidingAMeasurePassesItsOwnScaleOnAndClearsTheReadout) {
    SetArrangement(1);
    IMisura* first = Measure("First");
    first->SetOwnScaleOverlapped(graph, true);
    Measure("Second");
    // Without room "Second" would start as NotAvailable instead of Off and could not take over the
    // scale.
    OwnGraph().SetCanAddOwnScaleOverlapped(true);
    CTLX* a = Shown("A", {"First", "Second"}, {0});
    list->Rebuild();
    OpenAllColumns();
    ASSERT_EQ(list->GetRowData(1)->name, "First");
    ASSERT_EQ(list->GetRowData(2)->ownScaleOverlapped, OwnScale::Off);
    // The channel belongs to the segment, not to the row, so this pointer stays good when rows are
    // rebuilt.
    CTLXMisura* channel = list->GetRowData(1)->channel;
    channel->SetSpectrumReadout(5.0F);
    ClickAt(Cell(1, CXListCtrlMisure::kNameColumn));
    EXPECT_EQ(doc.calls, (std::vector<std::string>{"SetMeasureShown First win1 0",
                                                   "ToggleMeasureScale Second win1 1"}));
    // Hiding the measure also resets the readout from 5 to 0, so no old value is left for when it
    // is shown again.
    EXPECT_EQ(channel->GetSpectrumReadout(), 0.0F);
    EXPECT_EQ(list->GetRowData(2)->ownScaleOverlapped, OwnScale::On);
    EXPECT_EQ(SegmentOf(a, 0)->GetMisura(0), channel);
}

TEST_F(MeasuresListTest, MergedCellsAreDrawnOnceOverTheGroupAndTheOthersPerRow) {
    IMisura* rpm = Measure("Rpm");
    Shown("A", {"Rpm"}, {0, 1});
    list->Rebuild();
    OpenAllColumns();
    const int h = list->GetItemHeight();
    const auto cell = [&](int row, int column) {
        CRect rect;
        list->GetSubItemRect(row, column, LVIR_BOUNDS, rect);
        return rect;
    };
    const auto textRects = [](const CRecordingDC& dc, const std::string& text) {
        std::vector<CRect> rects;
        for (const SDrawRecord& r : dc.RecordsOf(SDrawRecord::Op::DrawText)) {
            if (r.text == text) {
                rects.push_back(r.rect);
            }
        }
        return rects;
    };
    const auto fills = [](const CRecordingDC& dc, COLORREF colour) {
        std::vector<CRect> rects;
        for (const SDrawRecord& r : dc.RecordsOf(SDrawRecord::Op::FillRect)) {
            if (r.brush.lbColor == colour) {
                rects.push_back(r.rect);
            }
        }
        return rects;
    };
    {
        CRecordingDC dc(CSize(460, 400));
        list->DrawItems(&dc, list->GetClientRect());
        CRect name = cell(1, 4);
        // The merged cell starts at the group's first row and is two rows high. Comparing with a
        // vector of one rectangle also proves that the name is drawn once, not once per row.
        name.bottom = name.top + 2 * h;
        std::vector<CRect> expectedName{name};
        // The text inside the edge's margin.
        expectedName[0].DeflateRect(2, 0);
        EXPECT_EQ(textRects(dc, "Rpm"), expectedName);
        CRect unit = cell(1, 7);
        unit.bottom = unit.top + 2 * h;
        EXPECT_EQ(textRects(dc, list->GetRowData(1)->unit), std::vector<CRect>{unit});
        // The edit button is not merged: both rows of the group draw their own.
        EXPECT_EQ(textRects(dc, "..."), (std::vector<CRect>{cell(1, 8), cell(2, 8)}));
        for (const int row : {1, 2}) {
            const std::vector<CRect> values = textRects(dc, list->GetRowData(row)->valueText);
            // Searched for instead of compared as a whole, because two rows may show the same
            // value text and both rectangles would then be found.
            EXPECT_NE(std::find(values.begin(), values.end(), cell(row, 6)), values.end());
        }
        const std::vector<CRect> colours =
            fills(dc, rpm->GetColour(list->GetRowData(1)->segmentId));
        EXPECT_NE(std::find(colours.begin(), colours.end(), cell(1, 5)), colours.end());
        const std::vector<CRect> colours2 =
            fills(dc, rpm->GetColour(list->GetRowData(2)->segmentId));
        EXPECT_NE(std::find(colours2.begin(), colours2.end(), cell(2, 5)), colours2.end());
    }
    // Scrolled so that only the second row of the group shows: the merged cells over it alone.
    list->setGeometry(0, 0, 460, h + 4);
    paneltest::Settle();
    // Moves the caption and the group's first row out of view. The list is now little more than
    // one row high, so row 2 is at the top.
    ASSERT_TRUE(list->Scroll(CSize(0, 2 * h)));
    paneltest::Settle();
    ASSERT_EQ(list->GetTopIndex(), 2);
    CRecordingDC dc(CSize(460, 400));
    list->DrawItems(&dc, list->GetClientRect());
    // With the first row out of view the merged name shrinks to the visible row, so the text isn't
    // centred over a part that can't be seen.
    CRect name = cell(2, 4);
    name.DeflateRect(2, 0);
    EXPECT_EQ(textRects(dc, "Rpm"), std::vector<CRect>{name});
}

TEST_F(MeasuresListTest, FlagSymbolsValueAlarmsAndTheStateChangesCell) {
    IMisura* rpm = Measure("Rpm", kUnit, 0, 0.0F, 10.0F);
    Measure("Tps", kUnit, 1, 0.0F, 10.0F);
    Shown("A", {"Rpm", "Tps"}, {0});
    // Nineteen columns of 30 and the name column of 60 take 630 pixels, so the window is widened
    // to show them all at once.
    parent.resize(760, 420);
    list->setGeometry(0, 0, 740, 400);
    paneltest::Settle();
    list->SetItemHeight(30);
    list->Rebuild();
    OpenAllColumns(30);
    list->viewport()->repaint();
    paneltest::Settle();
    // The symbol area is the cell less 5 pixels on all sides. The rectangle must match the drawn
    // one exactly, as the disc check below compares for equality.
    const auto inner = [&](int row, int column) {
        CRect rect;
        list->GetSubItemRect(row, column, LVIR_BOUNDS, rect);
        rect.DeflateRect(5, 5);
        return rect;
    };
    {
        const QImage image = listtest::Render(*list);
        const auto at = [&](CPoint p) { return listtest::PixelAt(*list, image, p); };
        const COLORREF face = GetSysColor(COLOR_BTNFACE);
        // Symbol 1 (maximum): a triangle standing on the bottom edge.
        const CRect up = inner(1, 13);
        // Near the bottom edge the middle lies inside a standing triangle, while the upper corner
        // lies outside it and keeps the button face colour. The hanging triangle is probed the
        // other way round.
        EXPECT_EQ(at(CPoint(up.left + up.Width() / 2, up.bottom - 3)), RGB(200, 0, 0));
        EXPECT_EQ(at(CPoint(up.left + 1, up.top + 1)), face);
        // Symbol 2 (minimum): a triangle hanging from the top edge.
        const CRect down = inner(1, 9);
        EXPECT_EQ(at(CPoint(down.left + down.Width() / 2, down.top + 3)), RGB(207, 255, 255));
        EXPECT_EQ(at(CPoint(down.left + 1, down.bottom - 2)), face);
    }
    // The state-changes cell: a disc for the 0-decimal channel of range 10, none with a decimal.
    {
        CRecordingDC dc(CSize(900, 400));
        list->DrawItems(&dc, list->GetClientRect());
        std::vector<CRect> discs;
        for (const SDrawRecord& r : dc.RecordsOf(SDrawRecord::Op::Ellipse)) {
            discs.push_back(r.rect);
        }
        const auto drawn = [&](const CRect& rect) {
            return std::find(discs.begin(), discs.end(), rect) != discs.end();
        };
        EXPECT_TRUE(drawn(inner(1, 19)));
        // "Tps" has the same range of 10 as "Rpm", so its one decimal is what takes the disc away.
        EXPECT_FALSE(drawn(inner(2, 19)));
    }
    // The value cell is cyan below the minimum alarm only while that alarm is on.
    const float value = list->GetRowData(1)->value;
    (void)rpm->SetMinAlarm(kUnit, value + 1.0F);
    (void)rpm->SetMaxAlarm(kUnit, value + 2.0F);
    CRect valueCell;
    list->GetSubItemRect(1, CXListCtrlMisure::kValueColumn, LVIR_BOUNDS, valueCell);
    // Two pixels in from the corner, to hit the background and not the value text.
    const CPoint corner(valueCell.left + 2, valueCell.top + 2);
    struct SCase {
        bool minOn;
        bool maxOn;
        float maxAlarm;
        COLORREF back;
    };
    // The minimum alarm stays one above the value throughout, so it is always crossed and only its
    // switch decides. The last two cases put the maximum one below the value: red with the alarm
    // on, white with it off.
    for (const SCase& c : {SCase{true, false, value + 2.0F, RGB(0, 255, 255)},
                           SCase{false, false, value + 2.0F, RGB(255, 255, 255)},
                           SCase{false, true, value - 1.0F, RGB(255, 0, 0)},
                           SCase{false, false, value - 1.0F, RGB(255, 255, 255)}}) {
        SCOPED_TRACE(std::to_string(c.minOn) + std::to_string(c.maxOn));
        rpm->SetMinAlarmEnabled(c.minOn);
        rpm->SetMaxAlarmEnabled(c.maxOn);
        (void)rpm->SetMaxAlarm(kUnit, c.maxAlarm);
        // No Rebuild comes before this, so painting itself must pick up the changed alarm
        // settings.
        const QImage image = listtest::Render(*list);
        EXPECT_EQ(listtest::PixelAt(*list, image, corner), c.back);
    }
}

TEST_F(MeasuresListTest, TheNameColumnExplainsItsClick) {
    Measure("Rpm");
    Shown("A", {"Rpm"}, {0});
    list->Rebuild();
    OpenAllColumns();
    EXPECT_EQ(list->TipAt(Cell(1, CXListCtrlMisure::kNameColumn)),
              "Click to toggle visibility of this channel in the views");
    // The tip needs both the name column and a channel row: the value cell gives none, and neither
    // does the caption in the name column.
    EXPECT_EQ(list->TipAt(Cell(1, 6)), "");
    EXPECT_EQ(list->TipAt(Cell(0, CXListCtrlMisure::kNameColumn)), "");
}

TEST_F(MeasuresListTest, RefreshShowsTheNewValuesAndRebuildsWhenASegmentWentAway) {
    Measure("Rpm");
    CTLX* a = Shown("A", {"Rpm"}, {0, 1});
    RebuildAndDraw();
    CTLXTratto* first = SegmentOf(a, 0);
    const std::string before = list->GetRowData(1)->valueText;
    first->SetCursorFraction(0.9F);
    // Updates the existing rows in place; the new cursor position reaches the list only through
    // this call.
    list->RefreshValues();
    EXPECT_NE(list->GetRowData(1)->valueText, before);
    EXPECT_EQ(list->GetRowData(1)->valueText, first->GetMisura(0)->GetValueText());
    EXPECT_EQ(list->GetRowData(1)->value, first->GetMisura(0)->GetCurrentValue());

    // The document drops the second segment without a hint that rebuilds the list.
    const int secondId = SegmentOf(a, 1)->GetId();
    ASSERT_TRUE(a->GetSegmentList()->RemoveById(secondId));
    // The second row still refers to the removed segment. The refresh has to notice that and
    // rebuild instead of reading a value from it.
    list->RefreshValues();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Measures: ", At("Rpm", first)}));
    // A click on a row whose segment went away only rebuilds.
    CTLX* b = Shown("B", {"Rpm"}, {0, 1});
    list->Rebuild();
    OpenAllColumns();
    ASSERT_EQ(list->GetItemCount(), 4);
    // Row 3 is B's second segment, after the caption, A's remaining segment and B's first. The
    // point is taken while that row still exists.
    const CPoint colour = Cell(3, 5);
    ASSERT_TRUE(b->GetSegmentList()->RemoveById(SegmentOf(b, 1)->GetId()));
    ClickAt(colour);
    EXPECT_TRUE(doc.calls.empty());
    EXPECT_EQ(list->GetItemCount(), 3);
}

TEST_F(MeasuresListTest, JapanesePaintsInItsOwnFontAndAListOfItsOwnTakesSixteenPixels) {
    Measure("Rpm");
    Shown("A", {"Rpm"}, {0});
    list->Rebuild();
    // The order matters: 128 first and 0 after it also shows that the Japanese font is given up
    // again.
    for (const std::uint8_t characterSet : {std::uint8_t{128}, std::uint8_t{0}}) {
        SCOPED_TRACE(characterSet);
        list->SetCharacterSet(characterSet);
        CRecordingDC dc(CSize(460, 400));
        list->OnPaint(&dc);
        const std::vector<SDrawRecord> texts = dc.RecordsOf(SDrawRecord::Op::DrawText);
        ASSERT_FALSE(texts.empty());
        for (const SDrawRecord& text : texts) {
            EXPECT_EQ(text.font.lfCharSet == 128, characterSet == 128) << text.text;
            if (characterSet == 128) {
                // In GDI a negative height asks for the character height rather than the cell
                // height, so this is 15 pixels.
                EXPECT_EQ(text.font.lfHeight, -15);
            }
        }
    }
    CXListCtrlMisure own;
    // Creating without a parent must fail and still leave the object fit for the proper call that
    // follows.
    EXPECT_FALSE(own.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), nullptr, 1455));
    ASSERT_TRUE(own.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), &parent, 1455));
    EXPECT_EQ(GetDlgCtrlID(&own), 1455);
    LOGFONT font;
    ASSERT_TRUE(own.GetFont().GetLogFont(&font));
    EXPECT_EQ(font.lfHeight, -16);
    EXPECT_EQ(font.lfFaceName, "MS Shell Dlg 2");
    // A Qt parent deletes the children it still has, and this list lives on the stack, so it is
    // detached first.
    own.setParent(nullptr);
}

} // namespace
