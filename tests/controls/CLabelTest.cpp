// Labels: links through the shell (web and mail only), the notification instead, gradient bands,
// blinking, the font setters; the logo and the picture static.

#include "controls/CLabel.h"
#include "controls/CLogo.h"
#include "controls/CStaticPicture.h"
#include "controls/ILogoBarArea.h"

#include "ShownPixels.h"
#include "platform/gdi/CImageDC.h"
#include "platform/gdi/SystemLook.h"
#include "platform/gdi/WindowTimers.h"
#include "platform/ui/MainWindow.h"
#include "support/FakeShell.h"
#include "support/TempDir.h"

#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using controltest::Settle;
using controltest::Shown;

constexpr COLORREF kBlack = RGB(0, 0, 0);

// A dialog holding one label over a static control with id 1004.
class LabelTest : public ::testing::Test {
protected:
    // The plain static exists first so that SubclassDlgItem finds a control with id 1004 to
    // replace. CRect(10, 10, 310, 60) makes it 300 x 50, the area over which the pixel tests
    // count. A failed ASSERT here keeps the test body from running with a label that is not in
    // place.
    void SetUp() override {
        dialog.resize(400, 120);
        auto* control = new CStatic(&dialog);
        control->Create("www.example.com", WS_CHILD | WS_VISIBLE | SS_CENTER,
                        CRect(10, 10, 310, 60), &dialog, 1004);
        label = new CLabel(&dialog);
        ASSERT_TRUE(label->SubclassDlgItem(1004, &dialog));
        dialog.show();
        Settle();
    }
    void Click() {
        QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(20, 20));
        Settle();
    }

    // Members are destroyed in reverse order, so the shell goes first and the dialog last. The
    // label is created with the dialog as its parent, so the dialog deletes it and the tests must
    // not.
    QWidget dialog;
    CLabel* label = nullptr;
    testsupport::FakeShell shell;
};

TEST_F(LabelTest, TakesTheStaticControlsPlace) {
    EXPECT_EQ(GetDlgItem(&dialog, 1004), label);
    EXPECT_EQ(label->geometry(), QRect(10, 10, 300, 50));
    EXPECT_EQ(label->GetWindowText(), "www.example.com");
    EXPECT_EQ(label->GetStyle() & SS_TYPEMASK, SS_CENTER);
    // findChildren also matches subclasses, so the one static found is the label itself. The
    // replaced control left alive beside it would make the count 2.
    EXPECT_EQ(dialog.findChildren<CStatic*>().size(), 1);
}

TEST_F(LabelTest, LinksOpenOnlyWebAndMailAddresses) {
    struct SCase {
        const char* text;
        const char* target;
        bool mail;
        std::vector<std::string> opened;
    };
    const std::vector<SCase> cases = {
        {"https://example.com/a b", "", false, {"https://example.com/a b"}},
        {"Our site", "https://example.com", false, {"https://example.com"}},
        {"www.example.com", "", false, {"http://www.example.com"}},
        {"support@example.com",
         "https://ignored.example.com",
         true,
         {"mailto:support@example.com"}},
        {"Open", "/usr/bin/xterm", false, {}},
        {"Open", "file:///etc/passwd", false, {}},
        {"Open", "javascript:alert(1)", false, {}},
        {"Open", "http://example.com\n--help", false, {}},
        {"--help", "", false, {}},
    };
    // One label serves all rows, so each pass clears the record and sets text, target and link
    // kind again. After the mail row, SetWebLink has to turn the label back into a web link.
    for (const SCase& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.target);
        shell.opened.clear();
        label->SetLabelText(c.text).SetLinkTarget(c.target);
        if (c.mail) {
            label->SetMailLink(true, false);
        } else {
            label->SetWebLink(true, false);
        }
        Click();
        // Comparing the whole list checks two things at once: a refused link leaves it empty, and
        // an accepted one is opened exactly once per click.
        EXPECT_EQ(shell.opened, c.opened);
    }
}

TEST_F(LabelTest, ShellFailureIsNotReported) {
    // The fake still records the attempt when it is told to fail, so the single entry shows that
    // the link was handed over once and not tried again.
    shell.startSucceeds = false;
    label->SetWebLink(true, false);
    Click();
    EXPECT_EQ(shell.opened, std::vector<std::string>{"http://www.example.com"});
}

TEST_F(LabelTest, WithoutLinkOrNotifyStyleNothingHappens) {
    Click();
    // Switching the link on and off again must also take SS_NOTIFY away, not just forget the link.
    // The first click covers a label that never had a link, the second one that lost it.
    label->SetWebLink(true, false).SetWebLink(false, false);
    EXPECT_EQ(label->GetStyle() & SS_NOTIFY, 0u);
    Click();
    EXPECT_TRUE(shell.opened.empty());
}

TEST_F(LabelTest, NotifyInsteadTellsTheParentAndOpensNothing) {
    std::vector<UINT> codes;
    SetMessageHandler(&dialog, WM_NOTIFY, [&](const CWindowMessageEvent& m) {
        const NMHDR* header = m.Payload<NMHDR>();
        // ASSERT_NE returns without a value and would not compile in a lambda that returns
        // LRESULT, hence an EXPECT followed by an if that guards the reads.
        EXPECT_NE(header, nullptr);
        if (header != nullptr) {
            EXPECT_EQ(header->hwndFrom, label);
            EXPECT_EQ(header->idFrom, 1004u);
            codes.push_back(header->code);
        }
        return LRESULT(0);
    });
    label->SetWebLink(true, true);
    Click();
    // One click gives one notification, and the shell stays untouched because the second argument
    // of SetWebLink replaces opening by telling the parent.
    EXPECT_EQ(codes, std::vector<UINT>{0x8200});
    EXPECT_TRUE(shell.opened.empty());
}

TEST_F(LabelTest, SettersChainAndShapeTheFont) {
    // A LOGFONT face name has room for 32 characters with its terminator, so 40 letters must come
    // back as 31.
    const std::string longName(40, 'F');
    CLabel& same =
        label->SetBold(true).SetItalic(true).SetUnderline(true).SetFaceName(longName, 128);
    // Comparing addresses proves that the chain works on the label itself and not on a copy.
    EXPECT_EQ(&same, label);
    const LOGFONT& lf = label->GetLogFont();
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_EQ(lf.lfItalic, 1);
    EXPECT_EQ(lf.lfUnderline, 1);
    EXPECT_EQ(lf.lfCharSet, 128);
    EXPECT_EQ(lf.lfFaceName, std::string(31, 'F'));

    // 25 points at 96 dots per inch: 25 x 96 / 72 = 33.3 pixels of character height.
    label->SetFaceName("Arial", 0).SetPointSize(25).SetTextAngle(90, true);
    // A negative lfHeight asks for the height of the characters, a positive one for that of the
    // whole cell. The fraction of 33.3 is dropped, which leaves -33.
    EXPECT_EQ(label->GetLogFont().lfHeight, -33);
    // Escapement and orientation are in tenths of a degree, so 90 degrees become 900.
    EXPECT_EQ(label->GetLogFont().lfEscapement, 900);
    EXPECT_EQ(label->GetLogFont().lfOrientation, 900);
    LOGFONT built;
    // The earlier checks read the label's stored description. This one asks the font object
    // itself, so a setter that changed the description without rebuilding the font would fail
    // here.
    ASSERT_TRUE(label->GetLabelFont().GetLogFont(&built));
    EXPECT_EQ(built.lfHeight, -33);
}

TEST_F(LabelTest, SunkenEdgeAndBorderChangeTheFrame) {
    label->SetSunkenEdge(true);
    EXPECT_NE(label->GetExStyle() & WS_EX_STATICEDGE, 0u);
    // The edge takes one pixel on each side, so 300 x 50 leaves a client area of 298 x 48.
    EXPECT_EQ(label->GetClientRect(), CRect(0, 0, 298, 48));
    label->SetSunkenEdge(false).SetBorderLine(true);
    EXPECT_EQ(label->GetExStyle() & WS_EX_STATICEDGE, 0u);
    EXPECT_NE(label->GetStyle() & WS_BORDER, 0u);
    label->SetBorderLine(false);
    // With both the edge and the border off, the client area must be back at its full size. A
    // frame style left behind would still cost pixels here.
    EXPECT_EQ(label->GetClientRect(), CRect(0, 0, 300, 50));
}

TEST_F(LabelTest, EmbossedTextHasItsHighlightCopy) {
    label->SetLabelText("EMBOSSED").SetBold(true).SetEmbossColour(RGB(0, 255, 0));
    Settle();
    // Setting the emboss colour alone draws nothing. Green occurs nowhere else in this label, so
    // each green pixel counted later belongs to the highlight copy.
    EXPECT_EQ(Shown(*label).Count(0, 0, 300, 50, RGB(0, 255, 0)), 0);
    label->SetEmbossed(true, true);
    Settle();
    EXPECT_GT(Shown(*label).Count(0, 0, 300, 50, RGB(0, 255, 0)), 20);
}

TEST(LabelRotation, RotatedTextRunsUpFromTheCentre) {
    // The dialog is declared before the label so that the label is destroyed first. In the other
    // order the dialog would try to delete a child that lives on the stack.
    QWidget dialog;
    dialog.resize(100, 220);
    CLabel label(&dialog);
    ASSERT_TRUE(
        label.CreateLabel("ROTATED", WS_CHILD | WS_VISIBLE, CRect(0, 0, 60, 200), &dialog, 1));
    label.SetFaceName("Arial", 0).SetPointSize(12).SetTextColour(RGB(0, 0, 0));
    label.SetTextAngle(90, true);
    dialog.show();
    Settle();
    const Shown shown(label);
    // Baseline at x = 30 going up from y = 100; the letters stand to its left.
    EXPECT_GT(shown.Count(10, 0, 32, 100, kBlack), 30);
    // The count starts 4 pixels below the centre, and the next one 6 pixels right of the baseline,
    // which leaves some tolerance for the edges of the glyphs.
    EXPECT_EQ(shown.Count(0, 104, 60, 200, kBlack), 0);
    EXPECT_EQ(shown.Count(36, 0, 60, 200, kBlack), 0);
}

TEST(LabelGradient, BandsFollowTheWidthUpToAHundred) {
    struct SCase {
        int width;
        int bandWidth;
    };
    // The two widths lie on either side of the limit of 100 bands: 50 pixels give 50 bands of 1
    // pixel, 1000 pixels give 100 bands of 10.
    for (const SCase c : {SCase{50, 1}, SCase{1000, 10}}) {
        SCOPED_TRACE(c.width);
        QImage image(c.width, 4, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            // The device context lives in its own scope, so it is gone before the pixels are read
            // from the image.
            CImageDC dc(image);
            CLabel::FillGradient(&dc, CRect(0, 0, c.width, 4), RGB(0, 0, 0), RGB(200, 100, 50),
                                 CLabel::kMaxGradientBands);
        }
        const int bands = c.width / c.bandWidth;
        for (int x = 0; x < c.width; ++x) {
            // Example for width 1000: x = 995 is in band 99, the red step is 200 x 256 / 100 =
            // 512, and 99 x 512 / 256 = 198. The last band therefore stops just short of the end
            // colour.
            const int band = x / c.bandWidth;
            // Steps in 1/256 units, truncated: 200 x 256 / bands and so on.
            const int red = band * (200 * 256 / bands) / 256;
            const int green = band * (100 * 256 / bands) / 256;
            const int blue = band * (50 * 256 / bands) / 256;
            const QRgb p = image.pixel(x, 2);
            // ASSERT ends the test at the first wrong column, where an EXPECT could report up to a
            // thousand of them.
            ASSERT_EQ(RGB(qRed(p), qGreen(p), qBlue(p)), RGB(red, green, blue)) << "x " << x;
        }
    }
}

TEST(LabelGradient, FewerPixelsThanBandsAndEmptyRectangles) {
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        CImageDC dc(image);
        // A width of 0 would give 0 bands and so a zero divisor for the colour step. The call only
        // has to return, since the next one paints over the whole image.
        CLabel::FillGradient(&dc, CRect(0, 0, 0, 2), RGB(0, 0, 0), RGB(0, 0, 0), 100);
        CLabel::FillGradient(&dc, CRect(0, 0, 3, 2), RGB(0, 0, 0), RGB(30, 0, 0), 100);
    }
    // Three pixels allow three bands although 100 are asked for: the step is 30 x 256 / 3 = 2560,
    // which gives 0, 10 and 20.
    EXPECT_EQ(qRed(image.pixel(0, 0)), 0);
    EXPECT_EQ(qRed(image.pixel(1, 0)), 10);
    EXPECT_EQ(qRed(image.pixel(2, 0)), 20);
}

TEST_F(LabelTest, GradientBackgroundIsPainted) {
    // The empty text keeps glyphs from covering the sampled pixels.
    label->SetBackgroundFill(RGB(0, 0, 0), RGB(0, 0, 250), true).SetLabelText("");
    Settle();
    const Shown shown(*label);
    // 300 pixels, 100 bands of 3: band i is blue i x (250 x 256 / 100) / 256 = i x 2.5.
    EXPECT_EQ(shown.At(1, 25), RGB(0, 0, 0));
    // Pixel 151 lies in band 151 / 3 = 50, and 50 x 2.5 = 125.
    EXPECT_EQ(shown.At(151, 25), RGB(0, 0, 125));
    // Pixel 299 lies in band 99, where 247.5 is truncated to 247, so the end colour 250 is not
    // reached.
    EXPECT_EQ(shown.At(299, 25), RGB(0, 0, 247));
}

TEST_F(LabelTest, BlinkingTextIsBlackInItsOffPhaseOnceTheGradientIsOn) {
    label->SetBackgroundFill(RGB(0, 0, 255), RGB(0, 0, 0), false);
    EXPECT_TRUE(label->HasOwnBackgroundBrush());
    // Turning the gradient on gives up the brush that the plain fill had made. The off phase
    // checked below depends on this state.
    label->SetBackgroundFill(RGB(0, 0, 255), RGB(0, 255, 0), true);
    EXPECT_FALSE(label->HasOwnBackgroundBrush());
    label->SetTextColour(RGB(255, 0, 0)).SetLabelText("BLINKING TEXT").SetBold(true);
    label->BlinkText(true);
    EXPECT_TRUE(platform::IsTimerSet(label, CLabel::kBlinkTimerId));
    label->RedrawWithParent(); // starting the blink paints nothing by itself
    Settle();
    auto reds = [&] { return Shown(*label).CountReddish(0, 0, 300, 50); };
    // The gradient runs from blue to green without passing through black, so black pixels can come
    // only from the text.
    auto blacks = [&] { return Shown(*label).Count(0, 0, 300, 50, kBlack); };
    EXPECT_EQ(reds(), 0);
    EXPECT_GT(blacks(), 20);

    // Fires the blink at once instead of waiting for its interval. The blink starts in the off
    // phase, so the first tick turns the text red and the second turns it black again.
    ASSERT_TRUE(platform::FireTimerForTests(label, CLabel::kBlinkTimerId));
    Settle();
    EXPECT_TRUE(label->GetBlinkPhase());
    EXPECT_GT(reds(), 20);
    EXPECT_EQ(blacks(), 0);
    ASSERT_TRUE(platform::FireTimerForTests(label, CLabel::kBlinkTimerId));
    Settle();
    EXPECT_EQ(reds(), 0);

    label->BlinkText(false);
    EXPECT_FALSE(platform::IsTimerSet(label, CLabel::kBlinkTimerId));
}

TEST_F(LabelTest, BlinkingBackgroundShowsTheFaceInItsOffPhase) {
    label->SetBackgroundFill(RGB(0, 128, 0), RGB(0, 0, 0), false).SetLabelText("");
    label->BlinkBackground(true);
    label->RedrawWithParent();
    Settle();
    EXPECT_EQ(Shown(*label).At(5, 5), GetSysColor(COLOR_BTNFACE));
    ASSERT_TRUE(platform::FireTimerForTests(label, CLabel::kBlinkTimerId));
    Settle();
    EXPECT_EQ(Shown(*label).At(5, 5), RGB(0, 128, 0));
    // The second tick puts the label back into its off phase, so that the blinking is stopped at
    // the moment when the face colour would be showing.
    ASSERT_TRUE(platform::FireTimerForTests(label, CLabel::kBlinkTimerId));
    label->BlinkBackground(false);
    label->RedrawWithParent();
    Settle();
    // Stopped in its off phase, the label shows its own background again.
    EXPECT_EQ(Shown(*label).At(5, 5), RGB(0, 128, 0));
}

// A top bar area of 400 x 30 pixels with bars given as rectangles.
class CFakeBarArea : public ILogoBarArea {
public:
    CFakeBarArea() { dockBar.resize(400, 30); }
    QWidget* GetDockBarWindow() override { return &dockBar; }
    // The rectangle follows the widget's present size, so a test that resizes dockBar needs to
    // change nothing else.
    CRect GetDockBarClientRect() override { return CRect(0, 0, dockBar.width(), dockBar.height()); }
    std::vector<CRect> GetControlBarRects() override { return bars; }

    QWidget dockBar;
    std::vector<CRect> bars;
};

// A PNG of one colour in the temporary folder.
std::string WritePicture(const testsupport::TempDir& dir, const char* name, int w, int h,
                         QColor colour) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    const std::string path = dir.File(name);
    // PNG is lossless, so the tests can compare the exact colour after loading. EXPECT is used
    // because an ASSERT cannot leave a function that returns a string.
    EXPECT_TRUE(image.save(QString::fromStdString(path), "PNG"));
    return path;
}

TEST(Logo, SitsInsideTheRightEdgeAndHidesUnderABar) {
    // The area is declared before the logo and so outlives it, since the logo works with the area
    // passed to Create.
    CFakeBarArea area;
    CLogo logo;
    ASSERT_TRUE(logo.Create(&area, CLogo::kControlId, WS_CHILD | WS_VISIBLE, CSize(53, 23)));
    area.dockBar.show();
    area.bars = {CRect(0, 0, 120, 26)};
    logo.RepositionInDockBar();
    const int edge = GetSystemMetrics(SM_CXEDGE);
    EXPECT_EQ(logo.geometry(), QRect(400 - edge - 53, 0, 53, 23));
    EXPECT_TRUE(logo.isVisible());

    // With an edge of 2 the logo covers x 345 to 398, so a bar from 300 to 360 overlaps it, while
    // one from 130 to 200 does not.
    area.bars.push_back(CRect(300, 0, 360, 26)); // a toolbar dragged onto the logo
    logo.RepositionInDockBar();
    EXPECT_FALSE(logo.isVisible());
    area.bars.back() = CRect(130, 0, 200, 26);
    logo.RepositionInDockBar();
    EXPECT_TRUE(logo.isVisible());

    // Following the dock bar's width.
    area.dockBar.resize(500, 30);
    logo.RepositionInDockBar();
    EXPECT_EQ(logo.x(), 500 - edge - 53);
}

TEST(Logo, BlackWithoutPictureThePictureOtherwiseAndAClickTellsTheMainWindow) {
    QWidget main;
    // The main window is registered globally, while this one is local to the test. It is taken out
    // again at the end so that no later test sees a destroyed window.
    platform::SetMainWindow(&main);
    int clicks = 0;
    SetMessageHandler(&main, CLogo::LogoClickMessage(), [&](const CWindowMessageEvent& m) {
        EXPECT_EQ(m.wParam, 0u);
        EXPECT_EQ(m.lParam, 0);
        ++clicks;
        return LRESULT(0);
    });
    CFakeBarArea area;
    CLogo logo;
    ASSERT_TRUE(logo.Create(&area, CLogo::kControlId, WS_CHILD | WS_VISIBLE, CSize(53, 23)));
    logo.RepositionInDockBar();
    area.dockBar.show();
    Settle();
    // All 53 x 23 = 1219 pixels must be black, not just a sample.
    EXPECT_EQ(Shown(logo).Count(0, 0, 53, 23, kBlack), 53 * 23);

    testsupport::TempDir dir;
    logo.SetPictureFile(WritePicture(dir, "logo.png", 53, 23, QColor(0, 0, 255)));
    EXPECT_TRUE(logo.HasPicture());
    Settle();
    EXPECT_EQ(Shown(logo).At(26, 11), RGB(0, 0, 255));

    // A file that cannot be loaded also drops the earlier picture. The pixel check below asks only
    // that the old blue is gone.
    logo.SetPictureFile(dir.File("missing.png"));
    EXPECT_FALSE(logo.HasPicture());
    Settle();
    EXPECT_NE(Shown(logo).At(26, 11), RGB(0, 0, 255));

    QTest::mouseMove(&logo, QPoint(10, 10));
    EXPECT_EQ(logo.cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(&logo, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicks, 1);
    platform::SetMainWindow(nullptr);
}

TEST(StaticPicture, PaintsThePictureScaledOnTheFaceColour) {
    testsupport::TempDir dir;
    const std::string red = WritePicture(dir, "red.png", 20, 10, QColor(255, 0, 0));
    QWidget dialog;
    dialog.resize(100, 100);
    CStaticPicture picture(red, &dialog);
    ASSERT_TRUE(
        picture.Create("", WS_CHILD | WS_VISIBLE | SS_BITMAP, CRect(0, 0, 40, 40), &dialog, 1200));
    dialog.show();
    Settle();
    // 20 x 10 scaled into 40 x 40: 40 x 20, centred at y 10.
    EXPECT_EQ(Shown(picture).At(20, 20), RGB(255, 0, 0));
    // The picture fills rows 10 to 29, so rows 9 and 30 are the nearest ones outside it and would
    // show an error of one pixel.
    EXPECT_EQ(Shown(picture).At(20, 9), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(Shown(picture).At(20, 30), GetSysColor(COLOR_BTNFACE));

    // An empty path and a missing file must both remove the red picture painted before and leave
    // nothing but the face colour.
    for (const std::string& path : {std::string(), dir.File("missing.png")}) {
        SCOPED_TRACE(path);
        picture.SetPicturePath(path);
        Settle();
        EXPECT_EQ(Shown(picture).Count(0, 0, 40, 40, GetSysColor(COLOR_BTNFACE)), 40 * 40);
    }
}

TEST(OpenableLink, WebAndMailOnly) {
    struct SCase {
        const char* in;
        const char* out; // null: refused
    };
    // Spaces around the address are trimmed and its case is kept. A scheme without a host, a bare
    // domain without www and a tab inside the address are refused.
    const SCase cases[] = {
        {"http://example.com", "http://example.com"},
        {" HTTPS://Example.com/x?y=1 ", "HTTPS://Example.com/x?y=1"},
        {"mailto:a@example.com", "mailto:a@example.com"},
        {"www.example.com", "http://www.example.com"},
        {"http://", nullptr},
        {"ftp://example.com", nullptr},
        {"example.com", nullptr},
        {"/bin/sh", nullptr},
        {"-x", nullptr},
        {"", nullptr},
        {"http://a\tb", nullptr},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.in);
        const auto link = controls::OpenableLink(c.in);
        if (c.out == nullptr) {
            EXPECT_FALSE(link.has_value());
        } else {
            // value_or gives a refused link a printable text, so a wrong refusal shows up as a
            // readable mismatch.
            EXPECT_EQ(link.value_or("<refused>"), c.out);
        }
    }
}

} // namespace
