// The text layout of DrawText without a painter: word breaks, paragraphs, tab stops, end
// ellipsis, prefixes, alignment and measuring against a font of fixed-width characters, and the
// same layout against what the device context draws.

#include "platform/gdi/TextLayout.h"

#include "platform/gdi/CDC.h"
#include "platform/gdi/CImageDC.h"
#include "platform/gdi/FontMapping.h"

#include "GdiTestImages.h"

#include <gtest/gtest.h>

#include <QFontMetrics>

#include <string>
#include <utility>
#include <vector>

namespace {

// Every character 10 pixels wide, tabs included; cells 20 high with 3 of external leading. The
// tab stops are every 8 average widths: 80 pixels.
class CFixedWidthMeasurer final : public gdi::ITextMeasurer {
public:
    // Counts UTF-16 units, which for the ASCII texts of these tests are the characters.
    int Advance(const QString& text) const override { return 10 * static_cast<int>(text.size()); }
    int Height() const override { return 20; }
    int Ascent() const override { return 16; }
    int ExternalLeading() const override { return 3; }
    int AverageWidth() const override { return 10; }
};

// Lays out with the fixed-width measurer, so expected numbers can be worked out by hand: n
// characters are 10n wide, and lines are 20 apart, or 23 when external leading counts.
gdi::STextLayout Lay(const char* text, CRect rect, UINT format) {
    return gdi::LayOutText(QString::fromUtf8(text), rect, format, CFixedWidthMeasurer());
}

// One string per line, with its runs joined by '|', so that a line split at tabs can be told from
// one whole run. A line without runs gives an empty string.
std::vector<std::string> LineTexts(const gdi::STextLayout& layout) {
    std::vector<std::string> texts;
    for (const gdi::STextLayoutLine& line : layout.lines) {
        QString text;
        for (const gdi::STextRun& run : line.runs) {
            if (!text.isEmpty()) {
                text += QLatin1Char('|');
            }
            text += run.text;
        }
        texts.push_back(text.toStdString());
    }
    return texts;
}

// Tops are in the coordinates of the rectangle given to the layout, not relative to it: a
// rectangle starting at y 5 has its first line at 5.
std::vector<int> LineTops(const gdi::STextLayout& layout) {
    std::vector<int> tops;
    for (const gdi::STextLayoutLine& line : layout.lines) {
        tops.push_back(line.top);
    }
    return tops;
}

// The first pixel where two images of one size differ, or "none".
std::string FirstDifference(const QImage& a, const QImage& b) {
    // Goes row by row over the size of a, so b must be at least as large. The answer is a string
    // so that a failed comparison prints the place.
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (PixelAt(a, x, y) != PixelAt(b, x, y)) {
                return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
            }
        }
    }
    return "none";
}

} // namespace

TEST(TextLayout, WordBreaksAndParagraphsMakeTheLines) {
    // lines and widths run in parallel, one entry for each expected line. Line tops are not
    // listed, as they follow from the line's index.
    struct SCase {
        const char* what;
        const char* text;
        int width;
        UINT format;
        std::vector<std::string> lines;
        std::vector<int> widths;
    };
    // clang-format off
    const SCase cases[] = {
        // "aaa bbb" is 70 wide and fits in 75; adding " ccc" would make 110.
        {"break at the last fitting space", "aaa bbb ccc", 75, DT_WORDBREAK, {"aaa bbb", "ccc"},
         {70, 30}},
        {"a word wider than the line stands alone", "abcdefghij xy", 50, DT_WORDBREAK,
         {"abcdefghij", "xy"}, {100, 20}},
        {"spaces at a break are dropped", "aa   bb", 40, DT_WORDBREAK, {"aa", "bb"}, {20, 20}},
        {"a line that fits is not broken", "aa bb", 50, DT_WORDBREAK, {"aa bb"}, {50}},
        {"no breaks without DT_WORDBREAK", "aaa bbb ccc", 75, 0, {"aaa bbb ccc"}, {110}},
        {"paragraphs end at CR LF, CR and LF", "ab\r\ncd\ref\ngh", 200, 0, {"ab", "cd", "ef", "gh"},
         {20, 20, 20, 20}},
        {"an empty paragraph is an empty line", "ab\n\ncd", 200, DT_WORDBREAK, {"ab", "", "cd"},
         {20, 0, 20}},
        {"a single line drops its breaks", "ab\r\ncd", 200, DT_SINGLELINE | DT_WORDBREAK, {"abcd"},
         {40}},
    };
    // clang-format on
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        const gdi::STextLayout layout = Lay(c.text, CRect(0, 0, c.width, 200), c.format);
        EXPECT_EQ(LineTexts(layout), c.lines);
        std::vector<int> widths;
        std::vector<int> tops;
        // Runs over the lines that came back, not the expected ones, so a wrong number of lines
        // shows up as a failed comparison and not as a read past the end.
        for (std::size_t i = 0; i < layout.lines.size(); ++i) {
            widths.push_back(layout.lines[i].width);
            tops.push_back(20 * static_cast<int>(i));
        }
        EXPECT_EQ(widths, c.widths);
        EXPECT_EQ(LineTops(layout), tops);
        EXPECT_EQ(layout.height, 20 * static_cast<int>(c.lines.size()));
    }
}

TEST(TextLayout, TabsMoveToTheNextStop) {
    // A tab leaves no text of its own when expanded: it ends one run and the next starts at the
    // tab stop. width is the right edge of the last run, so \"a\", a tab and \"bc\" make 80 + 20 =
    // 100.
    struct SCase {
        const char* what;
        const char* text;
        UINT format;
        std::vector<std::pair<std::string, int>> runs; // text and left edge
        int width;
    };
    // Stops lie at multiples of the tab size times the average width. The size sits in the second
    // byte of the format, so 4u << 8 gives stops at 40, 80 and so on. Text that ends exactly on a
    // stop, as eight characters do at 80, moves on to 160.
    const SCase cases[] = {
        {"stops every eight average widths", "a\tbc", DT_EXPANDTABS, {{"a", 0}, {"bc", 80}}, 100},
        // 90 pixels of text: the next stop is 160.
        {"past a stop to the next one",
         "abcdefghi\tz",
         DT_EXPANDTABS,
         {{"abcdefghi", 0}, {"z", 160}},
         170},
        {"a tab on a stop goes to the next",
         "abcdefgh\tz",
         DT_EXPANDTABS,
         {{"abcdefgh", 0}, {"z", 160}},
         170},
        {"DT_TABSTOP gives four characters",
         "a\tb\tc",
         DT_EXPANDTABS | DT_TABSTOP | (4u << 8),
         {{"a", 0}, {"b", 40}, {"c", 80}},
         90},
        {"DT_TABSTOP without a size keeps eight",
         "a\tb",
         DT_EXPANDTABS | DT_TABSTOP,
         {{"a", 0}, {"b", 80}},
         90},
        {"without DT_EXPANDTABS a tab is a character", "a\tb", 0, {{"a\tb", 0}}, 30},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        const gdi::STextLayout layout = Lay(c.text, CRect(0, 0, 400, 100), c.format);
        // An assertion that ends the test, because lines[0] is read below.
        ASSERT_EQ(layout.lines.size(), 1u);
        std::vector<std::pair<std::string, int>> runs;
        for (const gdi::STextRun& run : layout.lines[0].runs) {
            runs.emplace_back(run.text.toStdString(), run.x);
            // A run's width covers its own characters and not the gap the tab leaves. Without
            // DT_EXPANDTABS the tab is part of the run and counts 10 like the rest.
            EXPECT_EQ(run.width, 10 * run.text.size());
        }
        EXPECT_EQ(runs, c.runs);
        EXPECT_EQ(layout.lines[0].width, c.width);
    }
    // The tab size byte shares the format's second byte: DT_EXTERNALLEADING (0x200) is read as
    // a tab size of 2 and does not count.
    const gdi::STextLayout two =
        Lay("a\tb\nc", CRect(0, 0, 400, 100), DT_EXPANDTABS | DT_TABSTOP | DT_EXTERNALLEADING);
    // 20 and not 23: the leading is left out although its flag was passed.
    EXPECT_EQ(two.lineHeight, 20);
    // Stops are 2 * 10 = 20 apart; \"a\" ends at 10, so \"b\" starts at 20.
    EXPECT_EQ(two.lines[0].runs[1].x, 20);
    // The layout's own format has the bit cleared, so code that reads it there does not take the
    // tab size for a leading flag.
    EXPECT_EQ(two.format & DT_EXTERNALLEADING, 0u);
    // Tabs expanded on a right-aligned line place the line by its expanded width.
    const gdi::STextLayout right = Lay("a\tb", CRect(0, 0, 400, 100), DT_EXPANDTABS | DT_RIGHT);
    // The expanded line is 80 + 10 = 90 wide and starts at 310. Its stops count from the start of
    // the line, which puts \"b\" at 390.
    EXPECT_EQ(right.lines[0].runs[0].x, 400 - 90);
    EXPECT_EQ(right.lines[0].runs[1].x, 400 - 90 + 80);
}

TEST(TextLayout, EndEllipsisCutsToWhatFits) {
    // underlined holds indices into the text that is shown, after prefixes are stripped and the
    // end is cut.
    struct SCase {
        const char* what;
        const char* text;
        int width;
        UINT format;
        const char* line;
        std::vector<int> underlined;
    };
    // The dots take 30 of the width and stay even where they do not fit, as in the case 20 wide.
    // In \"abc&defghij\" the underlined d would be at index 3, where the first dot now stands, so
    // its underline has to go with it.
    const SCase cases[] = {
        // "abc..." is 60 wide and fits in 65; "abcd..." would make 70.
        {"cut before the dots", "abcdefghij", 65, DT_END_ELLIPSIS, "abc...", {}},
        {"a line that fits keeps its text", "abcdef", 65, DT_END_ELLIPSIS, "abcdef", {}},
        {"word and path ellipsis cut the same way",
         "abcdefghij",
         65,
         DT_WORD_ELLIPSIS,
         "abc...",
         {}},
        {"nothing fits: only the dots", "abcdefghij", 20, DT_PATH_ELLIPSIS, "...", {}},
        {"an underline that stays", "&abcdefghij", 65, DT_END_ELLIPSIS, "abc...", {0}},
        {"an underline that is cut away", "abc&defghij", 65, DT_END_ELLIPSIS, "abc...", {}},
        {"no ellipsis without the flag", "abcdefghij", 65, 0, "abcdefghij", {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        const gdi::STextLayout layout =
            Lay(c.text, CRect(0, 0, c.width, 40), c.format | DT_SINGLELINE);
        ASSERT_EQ(layout.lines.size(), 1u);
        ASSERT_EQ(layout.lines[0].runs.size(), 1u);
        EXPECT_EQ(layout.lines[0].runs[0].text.toStdString(), c.line);
        EXPECT_EQ(layout.lines[0].runs[0].underlined, c.underlined);
    }
    // Each line of broken text gets its own dots.
    const gdi::STextLayout broken =
        Lay("abcdefghij xy", CRect(0, 0, 65, 100), DT_WORDBREAK | DT_END_ELLIPSIS);
    // The breaks are made first and the cut comes after: \"abcdefghij\" is 100 wide and is cut to
    // 60, while \"xy\" fits in 65 and keeps its text.
    EXPECT_EQ(LineTexts(broken), (std::vector<std::string>{"abc...", "xy"}));
    // After the cut the lines are at most 60 wide and 40 high together, inside the rectangle, so
    // no clipping is asked for.
    EXPECT_FALSE(broken.clip);
}

TEST(TextLayout, AlignmentPlacesTheLinesInTheRectangle) {
    // 100 by 40 at (10, 5); "abcd" is 40 wide and a line 20 high.
    const CRect rect(10, 5, 110, 45);
    // height runs from the top of the rectangle to the bottom of the text, so it includes the
    // space above a line that was moved down: centred, 10 above and 20 of line make 30.
    struct SCase {
        const char* what;
        UINT format;
        int x;
        int top;
        int height; // what DrawText answers
    };
    // Centring puts \"abcd\" at 10 + (100 - 40) / 2 = 40, and right alignment at 110 - 40 = 70.
    // With leading the line counts as 23 high, so (40 - 23) / 2 rounds down to 8, which gives top
    // 13 and height 8 + 23 = 31.
    const SCase cases[] = {
        {"left and top", DT_SINGLELINE, 10, 5, 20},
        {"centred", DT_SINGLELINE | DT_CENTER, 40, 5, 20},
        {"right", DT_SINGLELINE | DT_RIGHT, 70, 5, 20},
        {"vertically centred", DT_SINGLELINE | DT_VCENTER | DT_CENTER, 40, 15, 30},
        {"bottom", DT_SINGLELINE | DT_BOTTOM | DT_RIGHT, 70, 25, 40},
        {"DT_VCENTER counts only on a single line", DT_VCENTER, 10, 5, 20},
        {"DT_BOTTOM counts only on a single line", DT_BOTTOM | DT_CENTER, 40, 5, 20},
        {"external leading", DT_SINGLELINE | DT_VCENTER | DT_EXTERNALLEADING, 10, 13, 31},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        const gdi::STextLayout layout = Lay("abcd", rect, c.format);
        ASSERT_EQ(layout.lines.size(), 1u);
        EXPECT_EQ(layout.lines[0].runs[0].x, c.x);
        EXPECT_EQ(layout.lines[0].top, c.top);
        EXPECT_EQ(layout.height, c.height);
        EXPECT_FALSE(layout.clip);
    }
    // Several lines each align by their own width, one line height apart (23 with leading).
    const gdi::STextLayout lines = Lay("ab\nabcdef", rect, DT_CENTER | DT_EXTERNALLEADING);
    EXPECT_EQ(lines.lines[0].runs[0].x, 10 + (100 - 20) / 2);
    EXPECT_EQ(lines.lines[1].runs[0].x, 10 + (100 - 60) / 2);
    EXPECT_EQ(LineTops(lines), (std::vector<int>{5, 28}));
    // Two lines of 23: the leading counts after the last line too.
    EXPECT_EQ(lines.height, 46);
}

TEST(TextLayout, PrefixesAndClipping) {
    struct SCase {
        const char* what;
        UINT format;
        const char* line;
        std::vector<int> underlined;
    };
    // In \"A&&B &File\" the F is at index 6, but in the stripped \"A&B File\" it is at 4, and that
    // is the index reported.
    const SCase prefixes[] = {
        {"&& is an ampersand, &F underlines F", 0, "A&B File", {4}},
        {"DT_NOPREFIX keeps the text", DT_NOPREFIX, "A&&B &File", {}},
        {"DT_HIDEPREFIX strips without underlines", DT_HIDEPREFIX, "A&B File", {}},
    };
    for (const SCase& c : prefixes) {
        SCOPED_TRACE(c.what);
        const gdi::STextLayout layout =
            Lay("A&&B &File", CRect(0, 0, 300, 40), c.format | DT_SINGLELINE);
        EXPECT_EQ(layout.lines[0].runs[0].text.toStdString(), c.line);
        EXPECT_EQ(layout.lines[0].runs[0].underlined, c.underlined);
    }
    // A broken line keeps its underlines at their places in the line.
    const gdi::STextLayout broken = Lay("aa &bb c&c", CRect(0, 0, 30, 100), DT_WORDBREAK);
    // At a width of 30 no two words fit together, since \"aa bb\" would take 50. The prefixes take
    // up no width.
    EXPECT_EQ(LineTexts(broken), (std::vector<std::string>{"aa", "bb", "cc"}));
    // Indices start again on each line: in \"aa bb cc\" the underlined characters are at 3 and 7,
    // in their own lines at 0 and 1.
    EXPECT_EQ(broken.lines[1].runs[0].underlined, (std::vector<int>{0}));
    EXPECT_EQ(broken.lines[2].runs[0].underlined, (std::vector<int>{1}));

    // Clipping: only when the text leaves the rectangle and DT_NOCLIP is not given.
    EXPECT_TRUE(Lay("abcdefghij", CRect(0, 0, 75, 40), DT_SINGLELINE).clip);
    EXPECT_FALSE(Lay("abcdefghij", CRect(0, 0, 75, 40), DT_SINGLELINE | DT_NOCLIP).clip);
    // Text that fills the width exactly, 100 in 100, has not left the rectangle.
    EXPECT_FALSE(Lay("abcdefghij", CRect(0, 0, 100, 40), DT_SINGLELINE).clip);
    EXPECT_TRUE(Lay("ab\ncd\nef", CRect(0, 0, 100, 50), 0).clip); // 60 high
    EXPECT_TRUE(Lay("ab", CRect(0, 0, 100, 10), DT_SINGLELINE | DT_VCENTER).clip);
}

TEST(TextLayout, CalcRectMeasuresTheLines) {
    // rect is the measured rectangle and height the answer of the layout; the two are checked
    // apart because they need not agree.
    struct SCase {
        const char* what;
        const char* text;
        UINT format;
        CRect rect;
        int height;
    };
    // The left and top of the rectangle given stay, and the right and bottom shrink to the text:
    // \"aaa bbb\" is 70 wide, so the right edge is 5 + 70 = 75, and two lines end at 7 + 40 = 47.
    // An empty text with DT_WORDBREAK gives a rectangle without height but still answers 20.
    const SCase cases[] = {
        {"broken lines", "aaa bbb ccc", DT_WORDBREAK, CRect(5, 7, 75, 47), 40},
        {"one line", "abcd", DT_SINGLELINE, CRect(5, 7, 45, 27), 20},
        {"vertical centring does not count", "abcd", DT_SINGLELINE | DT_VCENTER,
         CRect(5, 7, 45, 27), 20},
        {"an empty single line is one line high", "", DT_SINGLELINE, CRect(5, 7, 5, 27), 20},
        {"an empty text of lines has no height", "", DT_WORDBREAK, CRect(5, 7, 5, 7), 20},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        const gdi::STextLayout layout = Lay(c.text, CRect(5, 7, 80, 200), c.format | DT_CALCRECT);
        EXPECT_TRUE(layout.format & DT_CALCRECT);
        EXPECT_EQ(layout.calcRect, c.rect);
        EXPECT_EQ(layout.height, c.height);
    }
}

namespace {

// Negative, as LOGFONT has it for the height of the characters and not of the cell. The same value
// goes into the description and to MakeQFont, so drawing and measuring ask for one size.
constexpr int kFontHeight = -16;

LOGFONT ArialDescription() {
    LOGFONT lf;
    lf.lfHeight = kFontHeight;
    lf.lfFaceName = "Arial";
    return lf;
}

} // namespace

TEST(TextLayout, AgreesWithWhatTheDeviceContextDraws) {
    struct SCase {
        const char* text;
        CRect rect;
        UINT format;
    };
    // No text here has a prefix: the runs are put down with TextOut, which draws no underlines, so
    // an underlined character would make the images differ.
    const SCase cases[] = {
        {"Lap 12  1:23.456", CRect(10, 5, 230, 35), DT_SINGLELINE | DT_VCENTER},
        {"Lap 12  1:23.456", CRect(10, 5, 230, 35), DT_SINGLELINE | DT_CENTER | DT_VCENTER},
        {"Lap 12  1:23.456", CRect(10, 5, 230, 35), DT_SINGLELINE | DT_RIGHT | DT_BOTTOM},
        {"Speed\t212\tkm/h", CRect(10, 5, 280, 35), DT_SINGLELINE | DT_EXPANDTABS},
        {"Speed\t212\tkm/h", CRect(10, 5, 280, 35), DT_SINGLELINE | DT_EXPANDTABS | DT_RIGHT},
        {"Throttle position over the whole lap", CRect(10, 5, 120, 115), DT_WORDBREAK | DT_CENTER},
        {"A rather long channel name that never fits", CRect(10, 5, 90, 30),
         DT_SINGLELINE | DT_END_ELLIPSIS},
        {"Overflowing label text", CRect(10, 5, 70, 30), DT_SINGLELINE | DT_CENTER},
        {"First\r\nSecond line\nThird", CRect(10, 5, 200, 115), DT_RIGHT},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.text);
        // Some texts come more than once, so the format is traced as well to tell which case
        // failed.
        SCOPED_TRACE(c.format);
        const QString text = QString::fromUtf8(c.text);
        QImage drawn = WhiteImage(300, 120);
        CFont font;
        const LOGFONT lf = ArialDescription();
        font.CreateFontIndirect(&lf);
        {
            // The block ends the device context, and with it the painting, before the image's
            // pixels are compared.
            CImageDC dc(drawn);
            dc.SelectObject(&font);
            dc.SetBkMode(TRANSPARENT);
            // DrawText takes a pointer to the rectangle, so it gets a copy and the case stays as
            // it was.
            CRect rect = c.rect;
            dc.DrawText(text, &rect, c.format);
        }
        // The layout's runs put down one by one at their places, clipped when it says so.
        QImage placed = WhiteImage(300, 120);
        // Font metrics depend on the device, so they are taken for the image that is drawn on. The
        // font is made from the same description as the one selected into the device context.
        const gdi::STextLayout layout = gdi::LayOutText(
            text, c.rect, c.format,
            gdi::CFontMetricsMeasurer(QFontMetrics(gdi::MakeQFont(lf, kFontHeight), &placed)));
        {
            CImageDC dc(placed);
            dc.SelectObject(&font);
            dc.SetBkMode(TRANSPARENT);
            // TextOut knows nothing of the rectangle, so the clip that the layout asks for has to
            // be set by hand.
            if (layout.clip) {
                dc.IntersectClipRect(c.rect);
            }
            for (const gdi::STextLayoutLine& line : layout.lines) {
                for (const gdi::STextRun& run : line.runs) {
                    dc.TextOut(run.x, line.top, run.text);
                }
            }
        }
        EXPECT_EQ(FirstDifference(drawn, placed), "none");
        // Two blank images would agree as well, so at least one pixel must differ from white for
        // the comparison to mean anything.
        bool inked = false;
        for (int y = 0; y < drawn.height() && !inked; ++y) {
            for (int x = 0; x < drawn.width() && !inked; ++x) {
                inked = PixelAt(drawn, x, y) != 0xFFFFFF;
            }
        }
        EXPECT_TRUE(inked);

        // Measuring gives the layout's rectangle and height.
        QImage measured = WhiteImage(300, 120);
        CImageDC dc(measured);
        dc.SelectObject(&font);
        CRect rect = c.rect;
        EXPECT_EQ(dc.DrawText(text, &rect, c.format | DT_CALCRECT),
                  gdi::LayOutText(text, c.rect, c.format | DT_CALCRECT,
                                  gdi::CFontMetricsMeasurer(
                                      QFontMetrics(gdi::MakeQFont(lf, kFontHeight), &measured)))
                      .height);
        // layout was made without DT_CALCRECT, so this also checks that calcRect is filled in for
        // drawing and is the same as when measuring.
        EXPECT_EQ(rect, layout.calcRect);
    }
}

TEST(TextLayout, TheFontsMeasurerAnswersTheFontsAdvanceAsItRemembersAndForgets) {
    QImage device = WhiteImage(10, 10);
    const QFontMetrics metrics(gdi::MakeQFont(ArialDescription(), kFontHeight), &device);
    // The metrics it is built from stay at hand as the reference for the answers below.
    const gdi::CFontMetricsMeasurer measurer(metrics);
    // More texts than it remembers, each asked twice, then the first ones again.
    std::vector<QString> texts;
    // Numbers with none, one or two decimals give texts of many widths. Each fifth one ends in
    // letters that fonts often kern, where the width need not be the sum of the single characters.
    for (int i = 0; i < 1200; ++i) {
        texts.push_back(QString::number(i * 7.25, 'f', i % 3) + (i % 5 == 0 ? "WAV" : ""));
    }
    // By the second pass the first texts have had over a thousand others asked after them, so
    // answers that were dropped have to be worked out again correctly.
    for (int pass = 0; pass < 2; ++pass) {
        for (const QString& text : texts) {
            ASSERT_EQ(measurer.Advance(text), metrics.horizontalAdvance(text))
                << text.toStdString();
            // Asked again at once, when a remembered answer can be used; it has to be the same as
            // the font's own.
            ASSERT_EQ(measurer.Advance(text), metrics.horizontalAdvance(text));
        }
    }
    EXPECT_EQ(measurer.Advance(QString()), 0);
}
