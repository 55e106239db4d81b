// Text of the device context: DrawText alignment, vertical centring, ellipsis, word breaks and
// their measured height, prefixes and tabs; TextOut alignment and rotation; font heights.

#include "platform/gdi/CDC.h"
#include "platform/gdi/CImageDC.h"
#include "platform/gdi/FontMapping.h"

#include "GdiTestImages.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>

namespace {

// The bounding box of every pixel that is not white (right and bottom excluded).
CRect Ink(const QImage& image) {
    CRect box(image.width(), image.height(), -1, -1);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (PixelAt(image, x, y) == 0xFFFFFF) {
                continue;
            }
            box.left = std::min(box.left, x);
            box.top = std::min(box.top, y);
            box.right = std::max(box.right, x + 1);
            box.bottom = std::max(box.bottom, y + 1);
        }
    }
    return box;
}

CFont ArialFont(int height, int escapement = 0) {
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfEscapement = escapement;
    lf.lfFaceName = "Arial";
    CFont font;
    font.CreateFontIndirect(&lf);
    return font;
}

QImage DrawOne(const char* text, CRect rect, UINT format, int width = 240, int height = 60) {
    QImage image = WhiteImage(width, height);
    CImageDC dc(image);
    CFont font = ArialFont(-16);
    dc.SelectObject(&font);
    dc.SetBkMode(TRANSPARENT);
    dc.DrawText(text, &rect, format);
    return image;
}

} // namespace

TEST(CDCDrawText, SingleLineAlignsAndCentresVertically) {
    const CRect rect(20, 10, 220, 50);
    struct SCase {
        UINT format;
        int left;   // expected ink left, -1 when not checked
        int right;  // expected ink right, -1 when not checked
        int middle; // expected horizontal centre of the ink, -1 when not checked
        bool vcentre;
    };
    const SCase cases[] = {
        {DT_LEFT | DT_SINGLELINE, 20, -1, -1, false},
        {DT_RIGHT | DT_SINGLELINE, -1, 220, -1, false},
        {DT_CENTER | DT_SINGLELINE, -1, -1, 120, false},
        {DT_CENTER | DT_VCENTER | DT_SINGLELINE, -1, -1, 120, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.format);
        const CRect ink = Ink(DrawOne("HHHH", rect, c.format));
        ASSERT_LT(ink.left, ink.right);
        if (c.left >= 0) {
            EXPECT_NEAR(ink.left, c.left, 2);
        }
        if (c.right >= 0) {
            EXPECT_NEAR(ink.right, c.right, 2);
        }
        if (c.middle >= 0) {
            EXPECT_NEAR((ink.left + ink.right) / 2, c.middle, 2);
        }
        if (c.vcentre) {
            // Capital letters sit a little above the middle of the cell; stay within a few pixels.
            EXPECT_NEAR((ink.top + ink.bottom) / 2, (rect.top + rect.bottom) / 2, 4);
        } else {
            EXPECT_LT(ink.top, rect.top + 8);
        }
    }
}

TEST(CDCDrawText, EndEllipsisKeepsTheLineInsideTheRectangle) {
    const char* text = "A rather long channel name that never fits";
    const CRect narrow(10, 5, 90, 30);
    const CRect withDots = Ink(DrawOne(text, narrow, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOCLIP));
    const CRect without = Ink(DrawOne(text, narrow, DT_SINGLELINE | DT_NOCLIP));
    EXPECT_GT(without.right, 150);
    EXPECT_LE(withDots.right, 90);
    EXPECT_GT(withDots.right, 70);
    // The dots themselves: the same text cut short ends with three periods.
    QImage image = WhiteImage(240, 60);
    {
        CImageDC dc(image);
        CFont font = ArialFont(-16);
        dc.SelectObject(&font);
        CRect r = narrow;
        dc.DrawText(text, &r, DT_SINGLELINE | DT_END_ELLIPSIS);
        // Bottom rows of the last few columns hold the dots: small ink blobs at the baseline.
        const CRect ink = Ink(image);
        const int baseline = ink.bottom - 1;
        int dots = 0;
        for (int x = ink.right - 12; x < ink.right; ++x) {
            dots += PixelAt(image, x, baseline) != 0xFFFFFF;
        }
        EXPECT_GT(dots, 2);
    }
}

TEST(CDCDrawText, WordBreakWrapsAndCalcRectMeasuresTheHeight) {
    QImage image = WhiteImage(300, 200);
    CImageDC dc(image);
    CFont font = ArialFont(-14);
    dc.SelectObject(&font);
    TEXTMETRIC tm;
    ASSERT_TRUE(dc.GetTextMetrics(&tm));
    const CSize two = dc.GetTextExtent("wwww wwww");
    const CSize three = dc.GetTextExtent("wwww wwww wwww");
    ASSERT_LT(two.cx, three.cx);
    // Room for two words a line: five words take three lines.
    CRect rect(10, 10, 10 + two.cx + 2, 10);
    const int height = dc.DrawText("wwww wwww wwww wwww wwww", &rect, DT_WORDBREAK | DT_CALCRECT);
    EXPECT_EQ(height, 3 * tm.tmHeight);
    EXPECT_EQ(rect.bottom, 10 + 3 * tm.tmHeight);
    EXPECT_EQ(rect.right, 10 + two.cx);
    // Nothing was drawn by measuring.
    EXPECT_EQ(Ink(image).right, -1);
    // Drawing gives three rows of ink of the same height.
    rect.bottom = 190;
    dc.DrawText("wwww wwww wwww wwww wwww", &rect, DT_WORDBREAK);
    const CRect ink = Ink(image);
    EXPECT_GE(ink.bottom - ink.top, 2 * tm.tmHeight);
    EXPECT_LE(ink.bottom, 10 + 3 * tm.tmHeight);
    EXPECT_LE(ink.right, rect.right + 1);
    // A single line measures its own width and one line of height.
    CRect one(5, 5, 5, 5);
    EXPECT_EQ(dc.DrawText("wwww", &one, DT_SINGLELINE | DT_CALCRECT), tm.tmHeight);
    EXPECT_EQ(one.right - one.left, dc.GetTextExtent("wwww").cx);
}

TEST(CDCDrawText, PrefixesUnderlineAndDoubleAmpersandsStay) {
    const CRect rect(5, 5, 200, 40);
    const QImage prefixed = DrawOne("A&&B &File", rect, DT_SINGLELINE);
    const QImage plain = DrawOne("A&B File", rect, DT_SINGLELINE | DT_NOPREFIX);
    const CRect a = Ink(prefixed);
    const CRect b = Ink(plain);
    EXPECT_EQ(a.left, b.left);
    EXPECT_EQ(a.right, b.right);
    // The underline of F adds ink below the plain text's letters.
    EXPECT_GT(a.bottom, b.bottom);
    const QImage hidden = DrawOne("A&&B &File", rect, DT_SINGLELINE | DT_HIDEPREFIX);
    EXPECT_EQ(hidden, plain);
}

TEST(CDCDrawText, ExpandTabsMovesTextToTheNextStop) {
    QImage image = WhiteImage(300, 40);
    CImageDC dc(image);
    CFont font = ArialFont(-14);
    dc.SelectObject(&font);
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    CRect rect(0, 0, 300, 40);
    dc.DrawText("\tI", &rect, DT_SINGLELINE | DT_EXPANDTABS | DT_NOPREFIX);
    const CRect ink = Ink(image);
    EXPECT_NEAR(ink.left, 8 * tm.tmAveCharWidth, 3);
}

TEST(CDCTextOut, AlignmentFlagsPlaceTheReferencePoint) {
    struct SCase {
        UINT align;
        int x, y;
    };
    const SCase cases[] = {
        {TA_LEFT | TA_TOP, 100, 20},
        {TA_RIGHT | TA_TOP, 100, 20},
        {TA_CENTER | TA_BASELINE, 100, 40},
        {TA_LEFT | TA_BOTTOM, 100, 40},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.align);
        QImage image = WhiteImage(200, 60);
        TEXTMETRIC tm;
        CSize extent;
        {
            CImageDC dc(image);
            CFont font = ArialFont(-16);
            dc.SelectObject(&font);
            dc.GetTextMetrics(&tm);
            extent = dc.GetTextExtent("HH");
            dc.SetTextAlign(c.align);
            dc.SetBkMode(TRANSPARENT);
            ASSERT_TRUE(dc.TextOut(c.x, c.y, "HH"));
        }
        const CRect ink = Ink(image);
        if ((c.align & TA_CENTER) == TA_CENTER) {
            EXPECT_NEAR((ink.left + ink.right) / 2, c.x, 2);
        } else if (c.align & TA_RIGHT) {
            EXPECT_NEAR(ink.right, c.x, 2);
        } else {
            EXPECT_NEAR(ink.left, c.x, 2);
        }
        if ((c.align & TA_BASELINE) == TA_BASELINE) {
            EXPECT_EQ(ink.bottom, c.y); // capitals stand on the baseline
        } else if (c.align & TA_BOTTOM) {
            EXPECT_EQ(ink.bottom, c.y - tm.tmDescent);
        } else {
            EXPECT_EQ(ink.bottom, c.y + tm.tmAscent);
        }
    }
}

TEST(CDCTextOut, OpaqueBackgroundFillsTheTextCell) {
    QImage image = WhiteImage(100, 40);
    CSize extent;
    {
        CImageDC dc(image);
        CFont font = ArialFont(-16);
        dc.SelectObject(&font);
        dc.SetBkColor(RGB(0, 0, 255));
        dc.SetTextColor(RGB(255, 255, 0));
        extent = dc.GetTextExtent("ab");
        dc.TextOut(10, 5, "ab");
    }
    EXPECT_EQ(PixelAt(image, 10, 5), RGB(0, 0, 255));
    EXPECT_EQ(PixelAt(image, 10 + extent.cx - 1, 5 + extent.cy - 1), RGB(0, 0, 255));
    EXPECT_EQ(PixelAt(image, 10 + extent.cx, 5), 0xFFFFFFu);
}

TEST(CDCTextOut, ALineDrawnBeforeLeavesTheTextBackgroundAlone) {
    struct Case {
        int bkMode;
        COLORREF cell; // what shows round the glyphs in the text's cell
    };
    // On a red page, after a wide line drawn with a white opaque background.
    const Case cases[] = {{OPAQUE, RGB(0, 0, 255)}, {TRANSPARENT, RGB(255, 0, 0)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bkMode);
        QImage image = WhiteImage(100, 40);
        CSize extent;
        {
            CImageDC dc(image);
            dc.FillSolidRect(CRect(0, 0, 100, 40), RGB(255, 0, 0));
            CPen pen(PS_SOLID, 5, RGB(0, 0, 0));
            dc.SelectObject(&pen);
            dc.SetBkMode(OPAQUE);
            dc.SetBkColor(RGB(255, 255, 255));
            dc.MoveTo(0, 38);
            dc.LineTo(100, 38);
            CFont font = ArialFont(-16);
            dc.SelectObject(&font);
            dc.SetBkMode(c.bkMode);
            dc.SetBkColor(RGB(0, 0, 255));
            extent = dc.GetTextExtent("ab");
            dc.TextOut(10, 5, "ab");
            dc.DrawText("ab", CRect(60, 5, 100, 30), DT_LEFT | DT_TOP | DT_SINGLELINE);
        }
        for (const int left : {10, 60}) {
            EXPECT_EQ(PixelAt(image, left, 5), c.cell) << left;
            EXPECT_EQ(PixelAt(image, left + extent.cx - 1, 5 + extent.cy - 1), c.cell) << left;
        }
    }
}

TEST(CDCTextOut, TextsDrawnAgainLookAsTheFirstTime) {
    // A context keeps the glyphs of a text it draws again; the second and third drawings must
    // give the pixels of a first one, which the painter lays out itself.
    struct SFont {
        const char* face;
        int height;
        int weight;
        bool italic;
        bool underline;
        int width;
        std::uint8_t quality;
    };
    const SFont fonts[] = {
        {"Arial", -16, FW_NORMAL, false, false, 0, DEFAULT_QUALITY},
        {"MS Shell Dlg 2", -11, FW_NORMAL, false, false, 0, DEFAULT_QUALITY},
        {"Arial", -13, FW_BOLD, false, false, 0, DEFAULT_QUALITY},
        {"Times New Roman", -21, FW_NORMAL, true, false, 0, DEFAULT_QUALITY},
        {"Arial", 18, FW_NORMAL, false, false, 0, NONANTIALIASED_QUALITY},
        {"Courier New", -15, FW_NORMAL, false, false, 11, DEFAULT_QUALITY},
        {"Arial", -14, FW_NORMAL, false, true, 0, DEFAULT_QUALITY},
    };
    const char* const texts[] = {"12.5",          "-0.25",       "km/h",       "Lap 17",
                                 "office ffi Wa", "°C µs äöü €", "שלום 12 km", "a\u200fb"};
    const CPoint places[] = {{7, 5}, {63, 31}, {130, 58}};
    for (const SFont& f : fonts) {
        LOGFONT lf;
        lf.lfFaceName = f.face;
        lf.lfHeight = f.height;
        lf.lfWeight = f.weight;
        lf.lfItalic = f.italic ? 1 : 0;
        lf.lfUnderline = f.underline ? 1 : 0;
        lf.lfWidth = f.width;
        lf.lfQuality = f.quality;
        CFont font;
        ASSERT_TRUE(font.CreateFontIndirect(&lf));
        for (const int bkMode : {TRANSPARENT, OPAQUE}) {
            for (const char* text : texts) {
                SCOPED_TRACE(testing::Message()
                             << f.face << " " << f.height << " '" << text << "' mode " << bkMode);
                const auto draw = [&](CDC& dc, CPoint at, int k) {
                    dc.SelectObject(&font);
                    dc.SetBkMode(bkMode);
                    dc.SetBkColor(RGB(200, 220, 255));
                    dc.SetTextColor(RGB(40 * k, 0, 120));
                    if (k == 1) {
                        dc.DrawText(text, CRect(at.x, at.y, at.x + 120, at.y + 30),
                                    DT_CENTER | DT_VCENTER | DT_SINGLELINE);
                    } else {
                        dc.TextOut(at.x, at.y, text);
                    }
                };
                QImage again = WhiteImage(260, 100);
                QImage first = WhiteImage(260, 100);
                {
                    CImageDC dc(again);
                    for (int k = 0; k < 3; ++k) {
                        draw(dc, places[k], k);
                    }
                }
                for (int k = 0; k < 3; ++k) {
                    CImageDC dc(first);
                    draw(dc, places[k], k);
                }
                EXPECT_TRUE(again == first);
            }
        }
    }
}

TEST(CDCTextOut, TextsDrawnByOneBackBufferAfterAnotherGiveThePaintersPixels) {
    // A view draws its labels into a back buffer made again for each paint: what a context
    // learns of a font (advances, glyphs) serves the next one of the same resolution, and each
    // drawing, the first and the later ones, in one font after the other, must give what
    // QPainter's own drawText gives in that font.
    struct SFont {
        const char* face;
        int height;
        int weight;
    };
    const SFont fonts[] = {{"Arial", -16, FW_NORMAL},
                           {"Arial", -16, FW_BOLD},
                           {"Times New Roman", -21, FW_NORMAL},
                           {"Arial", -13, FW_NORMAL}};
    const char* const texts[] = {"12.5", "Lap 17", "office ffi Wa", "°C µs äöü €"};
    for (int round = 0; round < 3; ++round) {
        for (const SFont& f : fonts) {
            LOGFONT lf;
            lf.lfFaceName = f.face;
            lf.lfHeight = f.height;
            lf.lfWeight = f.weight;
            CFont font;
            ASSERT_TRUE(font.CreateFontIndirect(&lf));
            for (const char* text : texts) {
                SCOPED_TRACE(testing::Message()
                             << "round " << round << ", " << f.face << " " << f.height << " "
                             << f.weight << " '" << text << "'");
                QImage drawn = WhiteImage(220, 60);
                QImage expected = WhiteImage(220, 60);
                int width = 0;
                TEXTMETRIC metrics{};
                {
                    CImageDC dc(drawn);
                    dc.SelectObject(&font);
                    dc.SetBkMode(TRANSPARENT);
                    dc.SetTextColor(RGB(120, 0, 40));
                    width = dc.GetTextExtent(text).cx;
                    ASSERT_TRUE(dc.GetTextMetrics(&metrics));
                    dc.TextOut(9, 7, text);
                }
                QPainter painter(&expected);
                // The font as the context resolves it under MM_TEXT.
                const QFont qfont = gdi::MakeQFont(lf, f.height);
                painter.setFont(qfont);
                painter.setPen(QColor(120, 0, 40));
                painter.drawText(QPoint(9, 7 + metrics.tmAscent), text);
                painter.end();
                EXPECT_EQ(width, QFontMetrics(qfont, &expected).horizontalAdvance(text));
                EXPECT_TRUE(drawn == expected);
            }
        }
    }
}

TEST(CDCTextOut, OpaqueTextsDrawnOftenGiveThePaintersPixels) {
    // A label drawn again and again on its own background (a chart's lap markers) must give,
    // each time and at every place, what filling its cell and drawing it with QPainter gives:
    // cut by the clip, and with glyphs that reach out of the cell blended with the page.
    struct SFont {
        const char* face;
        int height;
        bool italic;
        std::uint8_t quality;
    };
    const SFont fonts[] = {{"MS Shell Dlg 2", -11, false, DEFAULT_QUALITY},
                           {"Arial", -16, false, DEFAULT_QUALITY},
                           {"Times New Roman", -21, true, DEFAULT_QUALITY},
                           {"Arial", 18, false, NONANTIALIASED_QUALITY}};
    const char* const texts[] = {"17", "Lap 3", "fj/ff", "Wgy"};
    // Inside the clip, across each of its edges, and wholly outside it.
    const CPoint places[] = {{40, 30}, {40, 30}, {12, 50}, {150, 20}, {70, 4}, {90, 90}, {2, 2}};
    const CRect clip(20, 10, 170, 100);
    const auto page = [] {
        QImage image = WhiteImage(200, 120);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                image.setPixel(x, y, qRgb((x * 37) % 256, (y * 53) % 256, ((x + y) * 11) % 256));
            }
        }
        return image;
    };
    for (const SFont& f : fonts) {
        LOGFONT lf;
        lf.lfFaceName = f.face;
        lf.lfHeight = f.height;
        lf.lfItalic = f.italic ? 1 : 0;
        lf.lfQuality = f.quality;
        CFont font;
        ASSERT_TRUE(font.CreateFontIndirect(&lf));
        for (const char* text : texts) {
            SCOPED_TRACE(testing::Message() << f.face << " " << f.height << " '" << text << "'");
            QImage drawn = page();
            QImage expected = page();
            CSize extent;
            TEXTMETRIC metrics{};
            {
                CImageDC dc(drawn);
                dc.SelectObject(&font);
                dc.SetBkColor(RGB(200, 220, 255));
                dc.SetTextColor(RGB(120, 0, 40));
                dc.IntersectClipRect(clip);
                extent = dc.GetTextExtent(text);
                ASSERT_TRUE(dc.GetTextMetrics(&metrics));
                for (int round = 0; round < 3; ++round) {
                    for (const CPoint& at : places) {
                        dc.TextOut(at.x, at.y, text);
                    }
                }
            }
            QPainter painter(&expected);
            painter.setClipRect(QRect(clip.left, clip.top, clip.Width(), clip.Height()));
            // The font as the context resolves it under MM_TEXT.
            painter.setFont(gdi::MakeQFont(lf, f.height));
            painter.setPen(QColor(120, 0, 40));
            for (int round = 0; round < 3; ++round) {
                for (const CPoint& at : places) {
                    painter.fillRect(QRect(at.x, at.y, extent.cx, extent.cy),
                                     QColor(200, 220, 255));
                    painter.drawText(QPoint(at.x, at.y + metrics.tmAscent), text);
                }
            }
            painter.end();
            EXPECT_TRUE(drawn == expected);
        }
    }
}

TEST(CDCFonts, HeightsFollowTheSignRuleAt96Dpi) {
    QImage image = WhiteImage(10, 10);
    CImageDC dc(image);
    ASSERT_EQ(dc.GetDeviceCaps(LOGPIXELSY), 96);
    // Negative: character height; positive: cell height.
    for (int h : {-12, -20, -33}) {
        SCOPED_TRACE(h);
        CFont font = ArialFont(h);
        dc.SelectObject(&font);
        TEXTMETRIC tm;
        dc.GetTextMetrics(&tm);
        EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, -h);
        EXPECT_GT(tm.tmHeight, -h);
    }
    for (int h : {14, 22, 40}) {
        SCOPED_TRACE(h);
        CFont font = ArialFont(h);
        dc.SelectObject(&font);
        TEXTMETRIC tm;
        dc.GetTextMetrics(&tm);
        EXPECT_NEAR(tm.tmHeight, h, 1);
    }
    // Ten points at 96 dpi are 13 pixels of character height.
    CFont point;
    ASSERT_TRUE(point.CreatePointFont(100, "Arial", &dc));
    LOGFONT lf;
    point.GetLogFont(&lf);
    EXPECT_EQ(lf.lfHeight, -13);
    // Face names are cut to 31 characters.
    LOGFONT longName;
    longName.lfFaceName = std::string(40, 'x');
    CFont cut;
    cut.CreateFontIndirect(&longName);
    cut.GetLogFont(&lf);
    EXPECT_EQ(lf.lfFaceName.size(), 31u);
}

TEST(CDCFonts, EscapementRotatesText) {
    CRect flat;
    CRect turned;
    for (int escapement : {0, 900}) {
        QImage image = WhiteImage(200, 200);
        {
            CImageDC dc(image);
            CFont font = ArialFont(-20, escapement);
            dc.SelectObject(&font);
            dc.SetBkMode(TRANSPARENT);
            dc.TextOut(100, 150, "Rotated text");
        }
        (escapement == 0 ? flat : turned) = Ink(image);
    }
    EXPECT_GT(flat.Width(), 3 * flat.Height());
    EXPECT_GT(turned.Height(), 3 * turned.Width());
    // Counter-clockwise: the text reads upwards from the reference point.
    EXPECT_LE(turned.bottom, 151);
    EXPECT_GE(turned.left, 100);
}

TEST(CDCFonts, DialogFacesMapToTheDesktopFontAndOthersToFontconfig) {
    for (const char* face : {"MS Shell Dlg 2", "MS Shell Dlg", "MS Sans Serif", ""}) {
        SCOPED_TRACE(face);
        EXPECT_EQ(gdi::MapFaceName(face), QGuiApplication::font().family());
    }
    LOGFONT lf;
    lf.lfHeight = -20;
    lf.lfFaceName = "Arial";
    lf.lfWeight = FW_BOLD;
    lf.lfItalic = 1;
    lf.lfUnderline = 1;
    const QFont font = gdi::MakeQFont(lf, -20);
    // fontconfig answers Arial with its metric twin.
    EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("Liberation Sans"));
    EXPECT_EQ(font.pixelSize(), 20);
    EXPECT_EQ(font.weight(), QFont::Bold);
    EXPECT_TRUE(font.italic());
    EXPECT_TRUE(font.underline());
    // And back: a Qt font as a description with its character height.
    QFont qt(QStringLiteral("DejaVu Sans"));
    qt.setPixelSize(15);
    const LOGFONT back = gdi::LogFontFromQFont(qt);
    EXPECT_EQ(back.lfHeight, -15);
    EXPECT_EQ(back.lfFaceName, "DejaVu Sans");
}

TEST(CDCFonts, TheDigitalDisplayFaceIsABoldMonospaceFontStretchedToItsWidth) {
    EXPECT_EQ(gdi::MapFaceName("LCD"), QStringLiteral("DejaVu Sans Mono"));
    LOGFONT lf;
    lf.lfHeight = 18;
    lf.lfWidth = 18;
    lf.lfFaceName = "LCD";
    // Bold even when the description asks for less.
    lf.lfWeight = FW_NORMAL;
    const QFont font = gdi::MakeQFont(lf, 18);
    const QFontInfo info(font);
    EXPECT_EQ(info.family(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_TRUE(info.fixedPitch());
    EXPECT_EQ(font.weight(), QFont::Bold);
    // A width of 18 stretches the narrow digits to that average width.
    const QFontMetrics metrics(font);
    EXPECT_NEAR(metrics.horizontalAdvance(QStringLiteral("99999")) / 5.0, 18.0, 1.5);
    // The dashboard's scale font: Arial 12 high, 10 wide.
    LOGFONT arial;
    arial.lfHeight = 12;
    arial.lfWidth = 10;
    arial.lfWeight = FW_BOLD;
    arial.lfFaceName = "Arial";
    const QFont scale = gdi::MakeQFont(arial, 12);
    EXPECT_NEAR(QFontMetricsF(scale).averageCharWidth(), 10.0, 1.0);
}
