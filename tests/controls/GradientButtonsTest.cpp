// The owner-drawn buttons: states and their colour sets, the pressed decision, the bevel
// geometry, fonts, hover and focus behaviour, and the three presets as they render.

#include "controls/AdjustLuminance.h"
#include "controls/XButtonCancel_RQB.h"
#include "controls/XButtonNorm_RQB.h"
#include "controls/XButtonOk_RQB.h"
#include "controls/XButton_RQB.h"
#include "platform/gdi/CImageDC.h"
#include "platform/gdi/CRecordingDC.h"
#include "platform/gdi/SystemLook.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// QRgb holds red above blue and COLORREF the other way round, so the channels are repacked;
// comparing the raw values would swap the two colours.
COLORREF PixelAt(const QImage& image, int x, int y) {
    const QRgb p = image.pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

DRAWITEMSTRUCT Item(CDC* dc, UINT state, int width = 80, int height = 24) {
    DRAWITEMSTRUCT item;
    item.CtlType = ODT_BUTTON;
    item.itemState = state;
    item.hDC = dc;
    item.rcItem = CRect(0, 0, width, height);
    return item;
}

// QRect's right and bottom name the last pixel inside, CRect's the first one outside, hence the +
// 1: a region covering columns 0 to 40 gives a right edge of 41.
CRect BoxOf(const QRegion& region) {
    const QRect b = region.boundingRect();
    return CRect(b.left(), b.top(), b.right() + 1, b.bottom() + 1);
}

// Calls DrawItem directly with the wanted state, so the button needs no window and no real input.
// The DC is closed explicitly because the return value is formed before local objects are
// destroyed.
QImage Render(XButton_RQB& button, UINT state) {
    QImage image(button.width(), button.height(), QImage::Format_RGB32);
    image.fill(0xFFFFFFFFu);
    CImageDC dc(image);
    const DRAWITEMSTRUCT item = Item(&dc, state, button.width(), button.height());
    button.DrawItem(&item);
    dc.DeleteDC();
    return image;
}

// Handling one event may post others, such as a repaint after a focus change, so the queue is run
// several times instead of once.
void Settle() {
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
    }
}

} // namespace

TEST(AdjustLuminance, MovesLuminanceWithinTheScale) {
    // Luminance runs from 0 to 240 while a channel runs to 255, so 20 steps on black give 20 * 255
    // / 240 = 21, which is 0x15 in each channel.
    EXPECT_EQ(AdjustLuminance(0x000000, 20), 0x151515u); // black lightened by 20
    EXPECT_EQ(AdjustLuminance(RGB(0, 175, 0), 60), RGB(47, 255, 47));
    EXPECT_EQ(AdjustLuminance(RGB(220, 0, 0), 60), RGB(255, 94, 94));
    EXPECT_EQ(AdjustLuminance(RGB(255, 255, 255), 50), RGB(255, 255, 255)); // capped at 240
    // The lower end is clamped too: this grey has a luminance of about 9, and taking 100 away
    // stops at 0 instead of wrapping.
    EXPECT_EQ(AdjustLuminance(RGB(10, 10, 10), -100), RGB(0, 0, 0));
}

TEST(GradientButton, DisabledShowsTheSetOfTheSystemFaceAndIsNeverPressed) {
    XButtonOk_RQB button;
    button.ApplyPreset();
    button.resize(80, 24);
    // ODS_SELECTED is set as well to show that disabled wins over it. The getters below report
    // what the last DrawItem chose, so they must follow this call.
    const QImage image = Render(button, ODS_DISABLED | ODS_SELECTED);
    EXPECT_EQ(button.IsPressed(), 0);
    EXPECT_EQ(button.GetCurrentFaceColor(), GetSysColor(COLOR_BTNFACE));
    // Face (212, 208, 200) is hue 27, luminance 194, saturation 29: the top edge is that
    // lightened by 40, the bottom edge darkened by 40.
    EXPECT_EQ(PixelAt(image, 40, 1), RGB(250, 249, 248));
    EXPECT_EQ(PixelAt(image, 40, 22), RGB(174, 168, 153));
    EXPECT_EQ(button.GetCurrentTextColor(), GetSysColor(COLOR_GRAYTEXT));
}

TEST(GradientButton, LinkedStateDecidesThePressedLook) {
    struct SCase {
        int variable, value;
        UINT state;
        int pressed;
    };
    const SCase cases[] = {
        {0, 1, 0, 1},
        {3, 1, 0, 0},
        {0, 0, 0, 0},
        {3, 0, 0, 1},
        {0, 1, ODS_DISABLED, 0}, // a disabled button is never pressed
        {3, 1, ODS_SELECTED, 1}, // selection presses whatever the link says
    };
    // With value 1 the button looks pressed while the variable is 0; with value 0 it looks pressed
    // while the variable is not 0. Thus variable 3 with value 0 gives 1, and variable 3 with value
    // 1 gives 0.
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.variable << " " << c.value << " " << c.state);
        XButtonGradient_RQB button;
        // SetLinkedState takes a pointer, so the const case value is copied into a local that is
        // still alive when DrawItem runs.
        int variable = c.variable;
        button.SetLinkedState(1, &variable, c.value);
        CRecordingDC dc;
        const DRAWITEMSTRUCT item = Item(&dc, c.state);
        button.DrawItem(&item);
        EXPECT_EQ(button.IsPressed(), c.pressed);
    }
}

TEST(GradientButton, FaceColourSettersFollowThePressedHighlight) {
    XButtonGradient_RQB button;
    // The last argument turns the pressed highlight on, and the stored pressed colour is then the
    // given one lightened by 20: black becomes 0x151515. The normal colour is left as given.
    button.SetFaceColors(RGB(0, 0, 200), 0x000000, 1);
    EXPECT_EQ(button.GetNormalColor(), RGB(0, 0, 200));
    EXPECT_EQ(button.GetPressedColor(), 0x151515u);
    // Setting the pressed colour alone stores it unchanged and ends the highlight, which the
    // drawing below confirms.
    button.SetPressedColor(0x000000);
    EXPECT_EQ(button.GetPressedColor(), 0x000000u);
    CRecordingDC dc;
    const DRAWITEMSTRUCT item = Item(&dc, ODS_SELECTED);
    button.DrawItem(&item);
    EXPECT_EQ(button.GetCurrentFaceColor(), 0x000000u); // no highlight any more

    XButtonNorm_RQB norm;
    norm.ApplyPreset();
    EXPECT_EQ(norm.GetPressedColor(), 0x151515u);
    EXPECT_TRUE(norm.IsOwnerDrawn());
}

TEST(XButton, PaintRound3DClampsBevelToCornerAndBorderToBevel) {
    XButton_RQB button;
    CRecordingDC dc;
    // The corner of 3 limits the bevel of 10 to 3, and that in turn limits the border of 8 to 3.
    // The expected boxes follow: the corner piece starts at 1 + 3 = 4, the face at 1 + 3 + 3 = 7,
    // and the face ends at 41 - 7 = 34.
    button.PaintRound3D(&dc, CRect(0, 0, 40, 20), RGB(100, 150, 200), 1, 1, 3, 3, 10, 8);
    const auto fills = dc.RecordsOf(SDrawRecord::Op::FillRgn);
    ASSERT_EQ(fills.size(), 10u);
    // Outer shape, then the top-left corner inside the border of 3 (not 8), then ... the face
    // inside a bevel of 3 (not 10).
    EXPECT_EQ(BoxOf(fills[0].region), CRect(0, 0, 41, 21));
    EXPECT_EQ(BoxOf(fills[1].region), CRect(4, 4, 11, 11));
    EXPECT_EQ(BoxOf(fills[9].region), CRect(7, 7, 34, 14));
    EXPECT_EQ(fills[9].brush.lbColor, RGB(100, 150, 200));
    EXPECT_EQ(fills[0].brush.lbColor, AdjustLuminance(RGB(100, 150, 200), -100));
    EXPECT_EQ(fills[1].brush.lbColor, AdjustLuminance(RGB(100, 150, 200), 80));
    ASSERT_EQ(dc.RecordsOf(SDrawRecord::Op::FrameRgn).size(), 1u);
}

TEST(XButton, PressedTextMovesOnePixelRightAndDown) {
    XButton_RQB button;
    button.setText("Apply");
    button.MakeOwnerDrawn();
    CRect normal;
    CRect pressed;
    // A fresh recording DC for each state keeps the texts apart, so exactly one DrawText is
    // expected each time.
    for (UINT state : {0u, ODS_SELECTED}) {
        CRecordingDC dc;
        const DRAWITEMSTRUCT item = Item(&dc, state);
        button.DrawItem(&item);
        const auto texts = dc.RecordsOf(SDrawRecord::Op::DrawText);
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, "Apply");
        (state ? pressed : normal) = texts[0].rect;
    }
    // Insets: bevel 2 + border 1, plus (corner 5 - bevel 2) / 2 = 1.
    EXPECT_EQ(normal.left, 4);
    // The same inset of 4 applies on the right, counted from the last column: 80 - 1 - 4 = 75.
    EXPECT_EQ(normal.right, 75);
    EXPECT_EQ(pressed.left, normal.left + 1);
    EXPECT_EQ(pressed.top, normal.top + 1);
    EXPECT_EQ(pressed.right, normal.right + 1);
}

TEST(XButton, ShiftJisFontIsKeptEvenWhenBold) {
    for (std::uint8_t charset : {ANSI_CHARSET, SHIFTJIS_CHARSET}) {
        SCOPED_TRACE(static_cast<int>(charset));
        XButton_RQB button;
        button.setText("OK");
        // Asks for bold Arial in both rounds; the character set of the font already in the DC
        // decides. With Shift-JIS the DC's own font is used and even the weight stays normal.
        button.SetTextFont("Arial", 1);
        CRecordingDC dc;
        LOGFONT lf;
        lf.lfHeight = -12;
        lf.lfCharSet = charset;
        lf.lfFaceName = "MS UI Gothic";
        CFont font;
        font.CreateFontIndirect(&lf);
        dc.SelectObject(&font);
        const DRAWITEMSTRUCT item = Item(&dc, 0);
        button.DrawItem(&item);
        const auto texts = dc.RecordsOf(SDrawRecord::Op::DrawText);
        ASSERT_EQ(texts.size(), 1u);
        if (charset == SHIFTJIS_CHARSET) {
            EXPECT_EQ(texts[0].font.lfFaceName, "MS UI Gothic");
            EXPECT_EQ(texts[0].font.lfWeight, FW_NORMAL);
        } else {
            EXPECT_EQ(texts[0].font.lfFaceName, "Arial");
            EXPECT_EQ(texts[0].font.lfWeight, FW_BOLD);
        }
        // The context gets its own font back afterwards.
        LOGFONT after;
        dc.GetCurrentFont()->GetLogFont(&after);
        EXPECT_EQ(after.lfFaceName, "MS UI Gothic");
    }
}

TEST(XButton, IconGoesAtTheTextRectanglesCorner) {
    XButton_RQB button;
    button.SetIconResource(384);
    EXPECT_EQ(button.GetIconEnabled(), 1);
    CRecordingDC dc;
    // For a height of 40 the text rectangle is 31 high, one less than the icon. Integer division
    // turns (31 - 32) / 2 into 0, not -1, so the icon starts at 4 and ends at 36.
    const DRAWITEMSTRUCT item = Item(&dc, 0, 100, 40);
    button.DrawItem(&item);
    const auto icons = dc.RecordsOf(SDrawRecord::Op::DrawIcon);
    ASSERT_EQ(icons.size(), 1u);
    // Text rectangle (4, 4, 95, 35): the 32-pixel icon centred vertically in it.
    EXPECT_EQ(icons[0].rect, CRect(4, 4 + (31 - 32) / 2, 36, 4 + (31 - 32) / 2 + 32));
}

TEST(GradientButton, HoveringReversesTheGradient) {
    XButtonOk_RQB button;
    button.ApplyPreset();
    button.resize(80, 24);
    // Rendered before SetHovered, because the hover flag stays on the button and would affect
    // every later drawing.
    const QImage plain = Render(button, 0);
    CRecordingDC flat;
    DRAWITEMSTRUCT item = Item(&flat, 0);
    button.DrawItem(&item);
    button.SetHovered(1);
    CRecordingDC hover;
    item = Item(&hover, 0);
    button.DrawItem(&item);
    const auto a = flat.RecordsOf(SDrawRecord::Op::GradientFill);
    const auto b = hover.RecordsOf(SDrawRecord::Op::GradientFill);
    ASSERT_EQ(a.size(), 3u);
    ASSERT_EQ(b.size(), 3u);
    // Reversal covers order and direction: the first hovered band starts with the colour where the
    // last plain band ended, and the last one ends where the first began.
    EXPECT_EQ(b[0].colour, a[2].colour2);
    EXPECT_EQ(b[2].colour2, a[0].colour);
    const QImage hovered = Render(button, 0);
    // The top edge takes the bottom edge's colour (green darkened by 60).
    EXPECT_EQ(PixelAt(plain, 40, 1), RGB(47, 255, 47));
    EXPECT_EQ(PixelAt(hovered, 40, 1), AdjustLuminance(RGB(0, 175, 0), -60));
}

TEST(GradientButton, PresetsRenderTheirColours) {
    struct SCase {
        const char* name;
        std::unique_ptr<MyXButton_RQB> button;
        COLORREF topEdge;
        bool whiteText;
    };
    SCase cases[] = {
        {"ok", std::make_unique<XButtonOk_RQB>(), RGB(47, 255, 47), true},
        {"cancel", std::make_unique<XButtonCancel_RQB>(), RGB(255, 94, 94), true},
        {"norm", std::make_unique<XButtonNorm_RQB>(), RGB(249, 249, 249), false},
    };
    for (SCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.button->setText("WWW");
        c.button->resize(90, 30);
        c.button->ApplyPreset();
        // Unlike Render, grab goes through the widget's own painting, so the preset is checked
        // without a hand-made draw item.
        const QImage shot = c.button->grab().toImage();
        EXPECT_EQ(PixelAt(shot, 45, 1), c.topEdge);
        int white = 0;
        int dark = 0;
        // Counts only in the middle of the button, where the text is. The edges stay out because
        // the norm preset's top edge, 249 in each channel, would itself pass as white.
        for (int x = 20; x < 70; ++x) {
            for (int y = 8; y < 22; ++y) {
                const COLORREF p = PixelAt(shot, x, y);
                white += (GetRValue(p) > 240 && GetGValue(p) > 240 && GetBValue(p) > 240) ? 1 : 0;
                dark += (GetRValue(p) < 40 && GetGValue(p) < 40 && GetBValue(p) < 40) ? 1 : 0;
            }
        }
        if (c.whiteText) {
            EXPECT_GT(white, 10);
        } else {
            EXPECT_GT(dark, 10);
        }
    }
}

// The top-left corner of the red pixels, (-1, -1) when there are none.
QPoint RedCorner(const QImage& image) {
    // Scans row by row, so the first match is the leftmost pixel of the topmost red row. That is
    // the corner as long as the red area is an upright rectangle.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (PixelAt(image, x, y) == RGB(255, 0, 0)) {
                return QPoint(x, y);
            }
        }
    }
    return QPoint(-1, -1);
}

TEST(XButton, PushedStateStaysAndShowsThePressedFaceAlsoWhenDisabled) {
    QWidget window;
    auto* button = new XButton_RQB(&window);
    button->setGeometry(0, 0, 40, 30);
    button->MakeOwnerDrawn();
    // Hover tracking is off so that the position of the mouse cannot influence the faces compared
    // below.
    button->SetHoverTracking(0);
    // The highlight is off, so the pressed face is exactly the colour given here.
    button->SetFaceColors(RGB(200, 200, 200), RGB(0, 0, 128), 0);
    QImage red(6, 6, QImage::Format_RGB32);
    red.fill(qRgb(255, 0, 0));
    CBitmap bitmap;
    ASSERT_TRUE(bitmap.CreateFromImage(red));
    SendMessage(button, BM_SETIMAGE, 0, 0, static_cast<const CBitmap*>(&bitmap));
    ASSERT_TRUE(button->HasBitmap());
    window.show();
    Settle();

    struct SCase {
        bool pushed;
        bool enabled;
        COLORREF face;
        QPoint bitmapCorner;
    };
    // The 6-pixel bitmap is centred in the text rectangle: (4, 4, 35, 25) normal, (5, 5, 36, 26)
    // pressed, (4, 4, 36, 26) disabled.
    const SCase cases[] = {
        {false, true, RGB(200, 200, 200), QPoint(16, 11)},
        {true, true, RGB(0, 0, 128), QPoint(17, 12)},
        {true, false, RGB(0, 0, 128), QPoint(17, 12)},
        {false, false, GetSysColor(COLOR_BTNFACE), QPoint(17, 12)},
    };
    // The corners follow from the rectangles: normal is 31 by 21, so 4 + (31 - 6) / 2 = 16 and 4 +
    // (21 - 6) / 2 = 11. Disabled is 32 by 22, which gives 17 and 12, the same corner as pressed.
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pushed << " " << c.enabled);
        // The button is shared by all cases, so each sets both the pushed and the enabled state.
        // The third case shows that disabling leaves the pushed state alone.
        SendMessage(button, BM_SETSTATE, c.pushed ? 1 : 0);
        button->setEnabled(c.enabled);
        EXPECT_EQ(SendMessage(button, BM_GETSTATE), c.pushed ? BST_PUSHED : 0);
        const QImage shot = button->grab().toImage();
        // This point lies left of the bitmap, which starts at column 16 or 17, so it shows plain
        // face colour.
        EXPECT_EQ(PixelAt(shot, 10, 15), c.face);
        EXPECT_EQ(RedCorner(shot), c.bitmapCorner);
    }

    // A click neither pushes nor releases the state.
    button->setEnabled(true);
    button->SetState(true);
    // The press and release of a full click would end an ordinary push; here the state set by
    // SetState must survive both.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(20, 15));
    Settle();
    EXPECT_EQ(button->GetState(), BST_PUSHED);
    EXPECT_EQ(PixelAt(button->grab().toImage(), 10, 15), RGB(0, 0, 128));
    button->SetState(false);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(20, 15));
    EXPECT_EQ(button->GetState(), 0);
}

TEST(XButton, CarriesATooltipOfItsOwn) {
    QWidget window;
    auto* button = new XButton_RQB(&window);
    button->setGeometry(0, 0, 21, 21);
    window.show();
    Settle();
    button->SetToolTipText("Settings");
    EXPECT_EQ(button->GetToolTipText(), "Settings");
    // The help event is sent by hand, so the test does not have to wait for the delay before a
    // tooltip appears.
    QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), button->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(button, &help);
    Settle();
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text().toStdString(), "Settings");
    // The tooltip belongs to the application, not to this window, so it is hidden before other
    // tests run.
    QToolTip::hideText();
}

TEST(XButton, HoverTrackingGivesTheFocusAndFocusLossEndsTheHover) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* first = new XButtonGradient_RQB(&window);
    auto* second = new XButtonGradient_RQB(&window);
    layout->addWidget(first);
    layout->addWidget(second);
    first->MakeOwnerDrawn();
    window.show();
    window.activateWindow();
    // A widget has keyboard focus only while its window is active. The ASSERT below ends the test
    // early if activation fails, since the focus checks would then mean nothing.
    QApplication::setActiveWindow(&window);
    Settle();
    ASSERT_EQ(QApplication::activeWindow(), &window);

    const QPoint inside(first->width() / 2, first->height() / 2);
    // The move event is built and sent directly, so the real mouse plays no part. The same event
    // is used again at the end.
    QMouseEvent move(QEvent::MouseMove, QPointF(inside), QPointF(first->mapToGlobal(inside)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(first, &move);
    Settle();
    EXPECT_TRUE(first->hasFocus());
    EXPECT_EQ(first->IsHovered(), 1);

    first->SetHideOnFocusLoss(1);
    second->setFocus(Qt::OtherFocusReason);
    Settle();
    EXPECT_EQ(first->IsHovered(), 0);
    EXPECT_FALSE(first->isVisible());
    // The second button counts as hovered although no mouse event reached it: gaining the focus is
    // enough.
    EXPECT_EQ(second->IsHovered(), 1);

    // Without hover tracking a move over the button leaves the focus where it is.
    second->SetHoverTracking(0);
    // The first button was hidden by its focus loss and is shown again, because a hidden widget
    // could not take the focus and the last check would then pass without proving anything.
    first->show();
    first->SetHoverTracking(0);
    QApplication::sendEvent(first, &move);
    Settle();
    EXPECT_TRUE(second->hasFocus());
}
