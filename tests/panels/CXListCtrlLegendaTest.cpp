/*
 * Checks two colour legends by their rows, rendered pixels, recorded drawing and reactions to
 * clicks. The first lists the bands of the colour channel of the current window: a test sets up a
 * measure, its channel and the layout, then refills the list and repaints it before reading
 * swatches. Its clicks lead to a call on the recording document. The second is a plain band list
 * filled by its owner, whose clicks ask a faked colour picker and post the answer to the parent
 * window. Expected gradient colours are computed here independently and compared with a small
 * tolerance.
 */
#include "panels/CXListCtrlLegenda.h"
#include "panels/CXListCtrlLegenda3D.h"

#include "MeasuresFixture.h"
#include "platform/gdi/CRecordingDC.h"
#include "platform/gdi/RegisteredMessages.h"
#include "platform/listview/ListCtrlTestSupport.h"
#include "platform/ui/WindowEnvironment.h"
#include "profile/ICanale3D.h"
#include "profile/ISalvaDatiTrackReport.h"
#include "support/FakeUiServices.h"

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using LegendRowKind = CXListCtrlLegenda::RowKind;

// Lets a test choose the resolution from which the legend derives its row height.
class LegendDpi : public platform::IWindowEnvironment {
public:
    explicit LegendDpi(int dpi) : m_dpi(dpi) {}
    int GetDisplayDpi() const override { return m_dpi; }
    bool IsCtrlKeyDown() const override { return false; }
    std::optional<QCursor> LoadCursor(unsigned /*id*/) const override { return std::nullopt; }

private:
    int m_dpi;
};

// The hue scale between low (blue) and high (red), by the HSV rule, as the legend must show it.
COLORREF Hue(float value, float low, float high) {
    double hue = 0.0;
    // The two limits are handled first, so the division below is reached only when low < high. A
    // range of zero width therefore gives blue or red and no division by zero.
    if (value < low) {
        hue = 240.0;
    } else if (value >= high) {
        hue = 0.0;
    } else {
        // Falls evenly from 240 to 0. In a range of 0 to 100, the value 50 gives hue 120, sector 2
        // with f = 0, which is pure green; 25 gives 180, sector 3, which is cyan.
        hue = 240.0 - (value - low) * 240.0 / (high - low);
    }
    // The hue lies between 0 and 240, so the sector is 0 to 4. Hue 240 itself gives sector 4 with
    // f = 0, pure blue.
    const int sector = static_cast<int>(std::floor(hue / 60.0));
    const double f = hue / 60.0 - sector;
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
    switch (sector) {
    case 0:
        r = 1, g = f, b = 0;
        break;
    case 1:
        r = 1 - f, g = 1, b = 0;
        break;
    case 2:
        r = 0, g = 1, b = f;
        break;
    case 3:
        r = 0, g = 1 - f, b = 1;
        break;
    case 4:
        r = f, g = 0, b = 1;
        break;
    default:
        r = 1, g = 0, b = 1 - f;
        break;
    }
    // Cuts off the fraction instead of rounding: 0.5 becomes 127.
    const auto byte = [](double c) { return static_cast<int>(c * 255.0); };
    return RGB(byte(r), byte(g), byte(b));
}

// Each channel near the other, for the single-precision steps of the gradient.
bool Near(COLORREF a, COLORREF b) {
    const auto close = [](int x, int y) { return std::abs(x - y) <= 2; };
    return close(GetRValue(a), GetRValue(b)) && close(GetGValue(a), GetGValue(b)) &&
           close(GetBValue(a), GetBValue(b));
}

class LegendTest : public paneltest::MeasuresFixture {
protected:
    void SetUp() override {
        parent.resize(320, 400);
        // Built without document, profile or layout, which SetContext supplies afterwards and
        // before the first Refill. The parent widget owns the legend and deletes it.
        legend = new CXListCtrlLegenda(nullptr, nullptr, nullptr, &parent);
        legend->setGeometry(0, 0, 300, 380);
        legend->SetContext(&doc, &Profile(), layout);
        paneltest::ShowWindow(parent);
    }

    // The measure colouring the window's track, with its bands.
    ICanale3D& Colouring(IFinestra* window, bool continuous, int bands = 5) {
        // Reuses the measure if it exists, because tests call this again for other windows or
        // after loading a test that has it.
        IMisura* measure = Profile().FindMeasure("Rpm");
        if (measure == nullptr) {
            measure = Measure("Rpm");
        }
        window->GetSettings()->Set3DChannel(measure);
        // The channel is looked up by measure and window together, so the same measure is set up
        // separately for the window in question.
        ICanale3D& channel = *measure->GetCanale3D(window);
        (void)channel.SetMin(0.0F);
        (void)channel.SetMax(100.0F);
        channel.SetContinuous(continuous);
        // A continuous channel keeps its own band count, which the gradient test reads back
        // instead of assuming one.
        if (!continuous) {
            (void)channel.SetBandCount(bands);
        }
        return channel;
    }
    // Tests that read swatch rectangles or pixels go through here, so that a paint has taken place
    // after the refill. Returns the number of bands, without the header row.
    int RefillAndDraw() {
        const int bands = legend->Refill();
        legend->viewport()->repaint();
        paneltest::Settle();
        return bands;
    }
    // The rectangle is in client coordinates, so rows scrolled out at the top have negative
    // positions.
    CRect RowRect(int row) const {
        CRect rect;
        legend->GetItemRect(row, &rect, LVIR_BOUNDS);
        return rect;
    }
    void ClickAt(CPoint client) {
        listtest::Click(*legend, client);
        paneltest::Settle();
    }

    QWidget parent;
    CXListCtrlLegenda* legend = nullptr;
};

TEST_F(LegendTest, AHeaderAndTheBandsOfTheCurrentWindowsColourChannelHighestFirst) {
    // No test loaded: no rows.
    layout->SetCurrentWindow(gps);
    // The window is current and has its colour channel, which leaves the lack of a loaded test as
    // the reason for the empty list.
    Colouring(gps, false);
    EXPECT_EQ(legend->Refill(), 0);
    EXPECT_EQ(legend->GetItemCount(), 0);

    Shown("A", {"Rpm"}, {0});
    ICanale3D& channel = Colouring(gps, false, 5);
    ASSERT_EQ(RefillAndDraw(), 5);
    ASSERT_EQ(legend->GetItemCount(), 6);
    EXPECT_EQ(legend->GetRowKind(0), LegendRowKind::Header);
    EXPECT_EQ(legend->GetHeaderText(0), "Color Channel: Rpm");
    for (int row = 1; row <= 5; ++row) {
        SCOPED_TRACE(row);
        // The header takes row 0 and the highest band comes next: with 5 bands, row 1 is band 4
        // and row 5 is band 0.
        const int band = 5 - row;
        const CXListCtrlLegenda::SBandEntry* entry = legend->GetBandEntry(row);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->bandIndex, band);
        EXPECT_EQ(entry->text, channel.GetBandLabel(band));
        EXPECT_EQ(legend->GetSpan(row), 1);
    }

    // Another window current: no rows.
    layout->SetCurrentWindow(graph);
    EXPECT_EQ(legend->Refill(), 0);
    EXPECT_EQ(legend->GetItemCount(), 0);

    // The track report, with its colour channel off and on.
    layout->SetCurrentWindow(report);
    Colouring(report, false, 4);
    // The same window and channel are refilled with the flag off and then on, so the flag alone
    // decides between no rows and 4 bands plus a header.
    report->GetSettingsTrackReport()->SetUsaMisuraPerColore(false);
    EXPECT_EQ(legend->Refill(), 0);
    EXPECT_EQ(legend->GetItemCount(), 0);
    report->GetSettingsTrackReport()->SetUsaMisuraPerColore(true);
    EXPECT_EQ(legend->Refill(), 4);
    EXPECT_EQ(legend->GetItemCount(), 5);
    // The track report hides columns 1 to 3; 5 to 8 keep their widths.
    for (int c = 1; c <= 3; ++c) {
        EXPECT_EQ(legend->GetColumnWidth(c), 0);
    }
    EXPECT_EQ(legend->GetColumnWidth(5), 15);
    EXPECT_EQ(legend->GetColumnWidth(8), 20);
}

TEST_F(LegendTest, BandedSwatchesShowTheBandColours) {
    Shown("A", {"Rpm"}, {0});
    layout->SetCurrentWindow(gps);
    ICanale3D& channel = Colouring(gps, false, 3);
    (void)channel.SetBandColour(1, RGB(10, 200, 30));
    ASSERT_EQ(RefillAndDraw(), 3);
    const QImage image = listtest::Render(*legend);
    for (int row = 1; row <= 3; ++row) {
        SCOPED_TRACE(row);
        const CXListCtrlLegenda::SBandEntry& entry = *legend->GetBandEntry(row);
        const int h = RowRect(row).Height();
        // The swatch starts at the row's left edge and is twice as wide as the row is high.
        EXPECT_EQ(entry.swatch, CRect(RowRect(row).left, RowRect(row).top,
                                      RowRect(row).left + 2 * h, RowRect(row).bottom));
        EXPECT_EQ(listtest::PixelAt(*legend, image, entry.swatch.CenterPoint()),
                  channel.GetBandColour(entry.bandIndex));
        // The text on white beside it.
        EXPECT_EQ(listtest::PixelAt(*legend, image, CPoint(3 * h + 1, RowRect(row).top + 1)),
                  RGB(255, 255, 255));
    }
    // A COLORREF holds blue in its high byte, so this header background is a dark blue of 150.
    EXPECT_EQ(listtest::PixelAt(*legend, image, CPoint(2, 2)), COLORREF{0x960000});
}

TEST_F(LegendTest, AContinuousChannelIsOneGradientAlsoAfterScrolling) {
    Shown("A", {"Rpm"}, {0});
    layout->SetCurrentWindow(gps);
    ICanale3D& channel = Colouring(gps, true);
    const int n = channel.GetBandCount();
    ASSERT_EQ(RefillAndDraw(), n);
    // The first band row carries one swatch over all n rows and the rows below it are covered. The
    // last row has nothing beneath it, hence a span of 1.
    EXPECT_EQ(legend->GetSpan(1), n);
    EXPECT_TRUE(legend->IsCovered(2));
    EXPECT_EQ(legend->GetSpan(n), 1);

    // Every line inside the raised edge has the hue of its value: from the minimum at the
    // bottom line up to the top of the row's own band.
    const auto checkSwatch = [&](int firstRow) {
        const QImage image = listtest::Render(*legend);
        const int band = legend->GetBandEntry(firstRow)->bandIndex;
        const CRect top = RowRect(firstRow);
        const int h = top.Height();
        const int bottom = RowRect(n).bottom;
        const float lo = channel.GetMin();
        // The upper edge of the band in firstRow. Row 1 holds band n - 1, which gives the
        // channel's maximum; row 3 holds band n - 3, which gives (n - 2) / n of the range.
        const float hi =
            lo + (channel.GetMax() - lo) * static_cast<float>(band + 1) / static_cast<float>(n);
        // The change in value per pixel line, spread over the full height down to the last row,
        // even where that lies outside the visible area.
        const float step = (hi - lo) / static_cast<float>(bottom - top.top);
        int checked = 0;
        // Two lines at either end are left out for the raised edge.
        for (int y = top.top + 2; y < bottom - 2; ++y) {
            // After scrolling, the last rows may lie below the client area, where the image has no
            // pixels to compare.
            if (y < 0 || y >= legend->GetClientRect().bottom) {
                continue;
            }
            // Counts lines upwards from 0 at the bottom, as the gradient starts with the minimum
            // there.
            const int j = bottom - 1 - y;
            const COLORREF want =
                Hue(lo + static_cast<float>(j) * step, channel.GetMin(), channel.GetMax());
            const COLORREF got = listtest::PixelAt(*legend, image, CPoint(h, y));
            EXPECT_TRUE(Near(got, want)) << "line " << y << ": " << got << " for " << want;
            ++checked;
        }
        // Guards against a pass in which nearly all lines were skipped: more than one row's height
        // must really have been compared.
        EXPECT_GT(checked, h);
    };
    {
        SCOPED_TRACE("whole");
        checkSwatch(1);
        // Blue at the bottom, red at the top.
        const QImage image = listtest::Render(*legend);
        const int h = RowRect(n).Height();
        const COLORREF bottom = listtest::PixelAt(*legend, image, CPoint(h, RowRect(n).bottom - 3));
        const COLORREF top = listtest::PixelAt(*legend, image, CPoint(h, RowRect(1).top + 2));
        EXPECT_EQ(GetBValue(bottom), 255);
        EXPECT_EQ(GetRValue(bottom), 0);
        EXPECT_EQ(GetRValue(top), 255);
        EXPECT_EQ(GetBValue(top), 0);
    }
    {
        SCOPED_TRACE("scrolled");
        // Five rows high, so the list has to scroll and the swatch is larger than the view.
        legend->setGeometry(0, 0, 300, 5 * RowRect(1).Height());
        paneltest::Settle();
        ASSERT_TRUE(legend->Scroll(CSize(0, 3 * RowRect(1).Height())));
        paneltest::Settle();
        // Rows 0 to 2, header included, have gone out at the top, so the visible part of the
        // gradient begins with row 3.
        ASSERT_EQ(legend->GetTopIndex(), 3);
        checkSwatch(3);
    }
}

TEST_F(LegendTest, AClickOnASwatchOpensTheColourEditorOfTheWindow) {
    Shown("A", {"Rpm"}, {0});
    layout->SetCurrentWindow(gps);
    Colouring(gps, false, 3);
    ASSERT_EQ(RefillAndDraw(), 3);
    // Copied after the paint; row 2 is a middle band, clear of the header.
    const CRect swatch = legend->GetBandEntry(2)->swatch;
    ClickAt(swatch.CenterPoint());
    EXPECT_EQ(doc.calls, std::vector<std::string>{"EditChannelColors win5"});
    doc.calls.clear();
    // Beside the swatch, on the header: nothing; and no row is ever selected.
    ClickAt(CPoint(swatch.right + 3 * swatch.Height(), swatch.CenterPoint().y));
    ClickAt(CPoint(5, 5));
    EXPECT_TRUE(doc.calls.empty());
    EXPECT_EQ(legend->GetSelectedCount(), 0);
    // With the track report current: nothing.
    layout->SetCurrentWindow(report);
    Colouring(report, false, 3);
    // The flag is on so that the legend does have swatches to click. The report being the current
    // window is then the one thing that keeps the editor from opening.
    report->GetSettingsTrackReport()->SetUsaMisuraPerColore(true);
    ASSERT_EQ(RefillAndDraw(), 3);
    ClickAt(legend->GetBandEntry(2)->swatch.CenterPoint());
    EXPECT_TRUE(doc.calls.empty());
}

// The legend with its paint in reach.
class PaintedLegend : public CXListCtrlLegenda {
public:
    using CXListCtrlLegenda::CXListCtrlLegenda;
    using CXListCtrlLegenda::OnPaint;
};

TEST_F(LegendTest, JapanesePaintsInItsOwnFont) {
    Shown("A", {"Rpm"}, {0});
    layout->SetCurrentWindow(gps);
    Colouring(gps, false, 3);
    // Lives on the stack with a parent that outlives it. Being destroyed first, it leaves the
    // parent's list of children before the parent would delete it.
    PaintedLegend own(&doc, &Profile(), layout, &parent);
    own.setGeometry(0, 0, 200, 200);
    ASSERT_EQ(own.Refill(), 3);
    // 128 is the Win32 character set for Japanese (Shift-JIS). Going back to 0 on the same object
    // shows that the special font is dropped again.
    for (const std::uint8_t characterSet : {std::uint8_t{128}, std::uint8_t{0}}) {
        SCOPED_TRACE(characterSet);
        own.SetCharacterSet(characterSet);
        CRecordingDC dc(CSize(200, 200));
        own.OnPaint(&dc);
        const std::vector<SDrawRecord> texts = dc.RecordsOf(SDrawRecord::Op::DrawText);
        ASSERT_FALSE(texts.empty());
        for (const SDrawRecord& text : texts) {
            EXPECT_EQ(text.font.lfCharSet == 128, characterSet == 128) << text.text;
        }
    }
}

TEST_F(LegendTest, RowHeightFollowsTheDisplayResolution) {
    Shown("A", {"Rpm"}, {0});
    layout->SetCurrentWindow(gps);
    Colouring(gps, false, 3);
    struct SCase {
        int dpi;
        int height;
    };
    // 96 dpi gives the low rows; the resolutions tried above and below it both give 20.
    for (const SCase& c : {SCase{96, 14}, SCase{120, 20}, SCase{72, 20}}) {
        SCOPED_TRACE(c.dpi);
        LegendDpi environment(c.dpi);
        // Installed before the legend is constructed, because the height is checked straight
        // after.
        const platform::ScopedWindowEnvironment scoped(environment);
        auto* own = new CXListCtrlLegenda(&doc, &Profile(), layout, &parent);
        own->setGeometry(0, 0, 200, 200);
        EXPECT_EQ(own->GetRowHeight(), c.height);
        (void)own->Refill();
        own->show();
        own->viewport()->repaint();
        paneltest::Settle();
        // Checked again because filling and painting the list must not change the height.
        EXPECT_EQ(own->GetRowHeight(), c.height);
        // Deleted by hand while the chosen resolution still applies; otherwise the parent would
        // keep it until the test ends.
        delete own;
    }
}

// --- The band list ---------------------------------------------------------------------------------

class BandListTest : public ::testing::Test {
protected:
    void SetUp() override {
        parent.resize(200, 200);
        list = new CXListCtrlLegenda3D(&parent);
        list->setGeometry(0, 0, 180, 180);
        list->InitColumns();
        for (int band = 0; band < 3; ++band) {
            auto row = std::make_unique<Legend3DRow>();
            row->text = "band " + std::to_string(band);
            // The red part is 0, 10 or 20, so a colour read back tells which band it came from.
            // Band 1 is the one marked as unused.
            row->colour = RGB(10 * band, 100, 200);
            row->used = band != 1;
            row->bandIndex = band;
            // Each row goes on top, so the highest band comes first.
            ASSERT_EQ(list->InsertRow(0, std::move(row)), 0);
        }
        paneltest::ShowWindow(parent);
    }
    void ClickSwatch(int row) {
        listtest::Click(*list,
                        listtest::CellCentre(*list, row, CXListCtrlLegenda3D::kSwatchColumn));
        paneltest::Settle();
    }

    // Stands in for the colour picker: it notes the colour the picker was opened with and gives
    // back the prepared answer, or a cancel when there is none.
    testsupport::FakeUiServices ui;
    testsupport::RecordingParentWindow parent{{gdi::kMsgLegend3DColourChanged}};
    CXListCtrlLegenda3D* list = nullptr;
};

TEST_F(BandListTest, ColumnsTextThenSwatchAndHidden) {
    // SetUp has already created the columns, so a repeated call must leave their count at 2.
    list->InitColumns(); // once only
    ASSERT_EQ(list->GetColumnCount(), 2);
    EXPECT_EQ(list->GetColumnWidth(0), 100);
    EXPECT_EQ(list->GetColumnWidth(1), 15);
    EXPECT_EQ(list->GetColumnFormat(0) & LVCFMT_JUSTIFYMASK, LVCFMT_LEFT);
    list->HideColumns(true);
    EXPECT_EQ(list->GetColumnWidth(0), 0);
    EXPECT_EQ(list->GetColumnWidth(1), 0);
    // Hiding sets the widths to 0, so the list has to bring back 100 and 15 itself when shown
    // again.
    list->HideColumns(false);
    EXPECT_EQ(list->GetColumnWidth(0), 100);
    EXPECT_EQ(list->GetColumnWidth(1), 15);
    EXPECT_EQ(list->GetRow(0)->bandIndex, 2);
    list->DeleteAllRows();
    EXPECT_EQ(list->GetItemCount(), 0);
}

TEST_F(BandListTest, APickedColourIsStoredAndPostedWithTheBandIndex) {
    // Registering the same name gives the same number throughout the session, so this matches the
    // message that the list posts.
    const UINT changed = RegisterWindowMessage(gdi::kMsgLegend3DColourChanged);
    // Cancelled: nothing changes, nothing is posted.
    ClickSwatch(0);
    // The picker starts from the row's present colour: the top row is band 2, with red 10 * 2 =
    // 20.
    EXPECT_EQ(ui.colourInitials, std::vector<uint32_t>{RGB(20, 100, 200)});
    EXPECT_EQ(list->GetRow(0)->colour, RGB(20, 100, 200));
    EXPECT_TRUE(parent.Log().Of(changed).empty());
    // Answered: stored and posted (band index, colour).
    ui.colourAnswer = RGB(1, 2, 3);
    ClickSwatch(1);
    EXPECT_EQ(list->GetRow(1)->colour, RGB(1, 2, 3));
    const auto posted = parent.Log().Of(changed);
    ASSERT_EQ(posted.size(), 1U);
    EXPECT_EQ(posted[0].wParam, 1U);
    EXPECT_EQ(posted[0].lParam, static_cast<LPARAM>(RGB(1, 2, 3)));
    const QImage image = listtest::Render(*list);
    EXPECT_EQ(listtest::PixelAt(*list, image,
                                listtest::CellCentre(*list, 1, CXListCtrlLegenda3D::kSwatchColumn)),
              RGB(1, 2, 3));
    // A click on the text opens nothing.
    listtest::Click(*list, listtest::CellCentre(*list, 2, CXListCtrlLegenda3D::kTextColumn));
    paneltest::Settle();
    // Still two entries, from the two swatch clicks, so the click on the text did not open the
    // picker.
    EXPECT_EQ(ui.colourInitials, (std::vector<uint32_t>{RGB(20, 100, 200), RGB(10, 100, 200)}));
}

TEST_F(BandListTest, AnUnusedBandsTextIsRed) {
    CRecordingDC dc(CSize(200, 200));
    list->DrawItems(&dc, list->GetClientRect());
    std::vector<std::pair<std::string, COLORREF>> texts;
    for (const SDrawRecord& r : dc.RecordsOf(SDrawRecord::Op::DrawText)) {
        texts.emplace_back(r.text, r.textColour);
    }
    // The records follow the rows from the top down. In a COLORREF red is the low byte, so
    // 0x0000FF is pure red.
    EXPECT_EQ(texts, (std::vector<std::pair<std::string, COLORREF>>{{"band 2", RGB(0, 0, 0)},
                                                                    {"band 1", COLORREF{0x0000FF}},
                                                                    {"band 0", RGB(0, 0, 0)}}));
}

TEST(LegendFonts, ListsOfTheirOwnTakeTheirFonts) {
    QWidget parent;
    struct SCase {
        const char* what;
        // The two lists are created and asked for their fonts through functions, so one loop can
        // serve both types.
        std::function<bool(QWidget*)> create;
        std::function<CFont()> font;
        int height;
    };
    CXListCtrlLegenda legend;
    CXListCtrlLegenda3D bands;
    const std::vector<SCase> cases{
        {"legend",
         [&](QWidget* p) { return legend.Create(WS_CHILD, CRect(0, 0, 90, 90), p, 1457); },
         [&] { return legend.GetFont(); }, -16},
        {"band list",
         [&](QWidget* p) { return bands.Create(WS_CHILD, CRect(0, 0, 90, 90), p, 1002); },
         [&] { return bands.GetFont(); }, -14},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Creation without a parent must fail and leave the object usable, since the next line
        // creates the same one.
        EXPECT_FALSE(c.create(nullptr));
        ASSERT_TRUE(c.create(&parent));
        LOGFONT font;
        ASSERT_TRUE(c.font().GetLogFont(&font));
        // A negative height in a LOGFONT asks for the character height, without the internal
        // leading that a positive cell height includes.
        EXPECT_EQ(font.lfHeight, c.height);
        EXPECT_EQ(font.lfFaceName, "MS Shell Dlg 2");
        EXPECT_EQ(font.lfCharSet, ANSI_CHARSET);
    }
    // Both lists are on the stack, so they are taken out of the parent's ownership before the test
    // ends.
    legend.setParent(nullptr);
    bands.setParent(nullptr);
}

} // namespace
