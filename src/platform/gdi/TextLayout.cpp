/*
 * Works out where each line of a text goes in a rectangle and which pieces of it are drawn,
 * without drawing anything. LayOutText reads the format into STextRules, splits the text into
 * paragraphs without their prefixes, breaks those into lines, cuts what is too wide and aligns the
 * lines from top to bottom. The order matters: widths are right only once the prefixes are gone.
 * Wrapping, cutting and alignment all measure through STextRules::WidthOf, so they agree on tabs.
 */
#include "platform/gdi/TextLayout.h"

#include <algorithm>

namespace gdi {
namespace {

// A paragraph or a line with its prefixes taken out.
struct SPrefixedText {
    QString text;
    std::vector<int> underlined; // indices into text of prefixed characters
};

// The format's tab size and measuring rules.
struct STextRules {
    UINT format = 0;
    bool expandTabs = false;
    // At least 1, since NextStop divides by it.
    int tabWidth = 1;
    int maxWidth = 0;
    const ITextMeasurer* measurer = nullptr;

    // The width of a line, each tab moving to the next stop when tabs are expanded.
    [[nodiscard]] int WidthOf(const QString& s) const {
        if (!expandTabs || !s.contains(QLatin1Char('\t'))) {
            return measurer->Advance(s);
        }
        int x = 0;
        qsizetype start = 0;
        for (;;) {
            const qsizetype tab = s.indexOf(QLatin1Char('\t'), start);
            x += measurer->Advance(s.mid(start, tab < 0 ? -1 : tab - start));
            if (tab < 0) {
                break;
            }
            x = NextStop(x);
            start = tab + 1;
        }
        return x;
    }
    // A position already on a stop moves on to the next one: with stops every 56 pixels, 7 gives
    // 56 and 56 gives 112.
    [[nodiscard]] int NextStop(int x) const { return (x / tabWidth + 1) * tabWidth; }
};

STextRules ReadRules(UINT format, const CRect& rect, const ITextMeasurer& measurer) {
    STextRules rules;
    rules.format = EffectiveFormat(format);
    int tabChars = 8;
    // The tab size is read from the caller's format, because rules.format has already lost that
    // byte. A size of 0 keeps the 8 characters; 4 with an average width of 7 gives stops every 28
    // pixels.
    if ((format & DT_TABSTOP) && ((format >> 8) & 0xFF) != 0) {
        tabChars = static_cast<int>((format >> 8) & 0xFF);
    }
    rules.expandTabs = (rules.format & DT_EXPANDTABS) != 0;
    rules.tabWidth = std::max(1, tabChars * std::max(1, measurer.AverageWidth()));
    rules.maxWidth = rect.Width();
    rules.measurer = &measurer;
    return rules;
}

// Removes the "&" prefixes: "&&" is a literal "&", "&x" underlines x.
SPrefixedText StripPrefixes(const QString& text) {
    SPrefixedText line;
    if (!text.contains(QLatin1Char('&'))) {
        line.text = text;
        return line;
    }
    line.text.reserve(text.size());
    // "a&bc&&d" becomes "abc&d" with index 1 underlined: the index is the output's length before
    // the character is appended, so it already allows for the prefixes removed. A single "&" at
    // the very end is dropped.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('&')) {
            if (i + 1 < text.size()) {
                ++i;
                if (text.at(i) != QLatin1Char('&')) {
                    line.underlined.push_back(static_cast<int>(line.text.size()));
                }
                line.text.append(text.at(i));
            }
            continue;
        }
        line.text.append(c);
    }
    return line;
}

// The paragraphs between line breaks ("\r\n", "\r" or "\n"); a single line drops its breaks.
std::vector<SPrefixedText> SplitParagraphs(const QString& text, UINT format) {
    std::vector<SPrefixedText> paragraphs;
    auto add = [&](const QString& p) {
        paragraphs.push_back((format & DT_NOPREFIX) ? SPrefixedText{p, {}} : StripPrefixes(p));
        if (format & DT_HIDEPREFIX) {
            paragraphs.back().underlined.clear();
        }
    };
    if (format & DT_SINGLELINE) {
        // Nothing takes the place of a break: "a\nb" becomes "ab".
        QString one = text;
        one.remove(QLatin1Char('\r'));
        one.remove(QLatin1Char('\n'));
        add(one);
        return paragraphs;
    }
    qsizetype start = 0;
    // i runs one past the last character so that the end of the text closes a paragraph too: "a\n"
    // gives "a" and an empty one, and an empty text gives one empty paragraph.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text.at(i) == QLatin1Char('\n') ||
            text.at(i) == QLatin1Char('\r')) {
            add(text.mid(start, i - start));
            if (i < text.size() && text.at(i) == QLatin1Char('\r') && i + 1 < text.size() &&
                text.at(i + 1) == QLatin1Char('\n')) {
                ++i;
            }
            start = i + 1;
        }
    }
    return paragraphs;
}

// The end of the line starting at pos: the last space that keeps it inside the width; a word
// wider than the rectangle stands alone on its line.
qsizetype LineEnd(const QString& s, qsizetype pos, const STextRules& rules) {
    // With characters one pixel wide and a width of 6, "aa bbb c" tries the ends 2, 6 and 8, and
    // the line is "aa bbb". For pos inside s the result lies past pos, without which
    // BreakParagraph would never finish.
    qsizetype end = -1;
    qsizetype scan = pos;
    for (;;) {
        const qsizetype space = s.indexOf(QLatin1Char(' '), scan);
        const qsizetype candidate = space < 0 ? s.size() : space;
        if (candidate > pos) {
            if (rules.WidthOf(s.mid(pos, candidate - pos)) <= rules.maxWidth) {
                end = candidate;
            } else {
                if (end < 0) {
                    end = candidate; // a lone word wider than the line
                }
                break;
            }
        }
        if (candidate >= s.size()) {
            break;
        }
        scan = candidate + 1;
    }
    return end < 0 ? s.size() : end;
}

// Appends the lines of one paragraph broken at spaces; trailing spaces of a line and the spaces
// that start the next one are dropped.
void BreakParagraph(SPrefixedText& para, const STextRules& rules,
                    std::vector<SPrefixedText>& lines) {
    const QString& s = para.text;
    qsizetype pos = 0;
    while (pos < s.size()) {
        const qsizetype end = LineEnd(s, pos, rules);
        SPrefixedText line;
        line.text = s.mid(pos, end - pos);
        while (line.text.endsWith(QLatin1Char(' '))) {
            line.text.chop(1);
        }
        // The paragraph's indices are rebased to the line: in a line from 7 to 12, index 9 becomes
        // 2.
        for (int u : para.underlined) {
            if (u >= pos && u < end) {
                line.underlined.push_back(static_cast<int>(u - pos));
            }
        }
        lines.push_back(std::move(line));
        pos = end;
        while (pos < s.size() && s.at(pos) == QLatin1Char(' ')) {
            ++pos;
        }
    }
    if (s.isEmpty()) {
        lines.push_back(SPrefixedText{});
    }
}

std::vector<SPrefixedText> BreakWords(std::vector<SPrefixedText> paragraphs,
                                      const STextRules& rules) {
    std::vector<SPrefixedText> lines;
    const bool wrap = (rules.format & DT_WORDBREAK) && !(rules.format & DT_SINGLELINE);
    for (SPrefixedText& para : paragraphs) {
        if (!wrap || rules.WidthOf(para.text) <= rules.maxWidth) {
            lines.push_back(std::move(para));
        } else {
            BreakParagraph(para, rules, lines);
        }
    }
    return lines;
}

// Cuts lines wider than the rectangle to what fits with "..." after it.
void AddEndEllipsis(std::vector<SPrefixedText>& lines, const STextRules& rules) {
    if (!(rules.format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS))) {
        return;
    }
    const QString dots = QStringLiteral("...");
    for (SPrefixedText& line : lines) {
        if (rules.WidthOf(line.text) <= rules.maxWidth) {
            continue;
        }
        QString cut = line.text;
        // The dots are measured together with the text: at 10 pixels a character and a width of
        // 60, "abcdefgh" becomes "abc...". If not even the dots fit, they are left alone on the
        // line.
        while (!cut.isEmpty() && rules.WidthOf(cut + dots) > rules.maxWidth) {
            cut.chop(1);
        }
        const int kept = static_cast<int>(cut.size());
        line.text = cut + dots;
        // Indices from kept on would now point at the dots or past the end.
        std::erase_if(line.underlined, [kept](int u) { return u >= kept; });
    }
}

// The runs of a line starting at x: one, or one per tab-separated piece at its stop.
std::vector<STextRun> LineRuns(SPrefixedText line, int x, int width, const STextRules& rules) {
    std::vector<STextRun> runs;
    if (!rules.expandTabs || !line.text.contains(QLatin1Char('\t'))) {
        runs.push_back(STextRun{std::move(line.text), x, width, std::move(line.underlined)});
        return runs;
    }
    // Stops are counted from the line's start, as in WidthOf; the two loops must place tabs alike,
    // or the pieces would not fill the width the line was aligned with. With stops every 56
    // pixels, "a\tb" gives "a" at x and "b" at x + 56.
    int cx = 0;
    qsizetype start = 0;
    for (;;) {
        const qsizetype tab = line.text.indexOf(QLatin1Char('\t'), start);
        QString piece = line.text.mid(start, tab < 0 ? -1 : tab - start);
        const int pieceWidth = rules.measurer->Advance(piece);
        runs.push_back(STextRun{std::move(piece), x + cx, pieceWidth, {}});
        cx += pieceWidth;
        if (tab < 0) {
            break;
        }
        cx = rules.NextStop(cx);
        start = tab + 1;
    }
    return runs;
}

} // namespace

int CFontMetricsMeasurer::Advance(const QString& text) const {
    // This const method writes to the hash, which other measurers may share, so those must not
    // measure at the same time on different threads.
    QHash<QString, int>& advances = *m_advances;
    if (const auto found = advances.constFind(text); found != advances.constEnd()) {
        return *found;
    }
    if (advances.size() >= kRemembered) {
        advances.clear();
    }
    const int advance = m_metrics.horizontalAdvance(text);
    advances.insert(text, advance);
    return advance;
}

int CFontMetricsMeasurer::ExternalLeading() const {
    return std::max(0, m_metrics.leading());
}

UINT EffectiveFormat(UINT format) {
    return (format & DT_TABSTOP) ? format & ~0xFF00u : format;
}

int LineHeight(UINT format, const ITextMeasurer& measurer) {
    return measurer.Height() + ((format & DT_EXTERNALLEADING) ? measurer.ExternalLeading() : 0);
}

int SingleLineOffset(UINT format, int rectHeight, int lineHeight) {
    if (format & DT_VCENTER) {
        return (rectHeight - lineHeight) / 2;
    }
    if (format & DT_BOTTOM) {
        return rectHeight - lineHeight;
    }
    return 0;
}

int AlignedLeft(UINT format, const CRect& rect, int width) {
    // DT_CENTER wins over DT_RIGHT. A centred line wider than the rectangle sticks out on both
    // sides: 120 in 0 to 100 starts at -10.
    if (format & DT_CENTER) {
        return rect.left + (rect.Width() - width) / 2;
    }
    if (format & DT_RIGHT) {
        return rect.right - width;
    }
    return rect.left;
}

STextLayout LayOutText(const QString& text, const CRect& rect, UINT format,
                       const ITextMeasurer& measurer) {
    const STextRules rules = ReadRules(format, rect, measurer);
    STextLayout layout;
    layout.format = rules.format;
    layout.lineHeight = LineHeight(rules.format, measurer);
    std::vector<SPrefixedText> lines = BreakWords(SplitParagraphs(text, rules.format), rules);
    AddEndEllipsis(lines, rules);

    const bool singleLine = (rules.format & DT_SINGLELINE) != 0;
    const int offsetY =
        singleLine ? SingleLineOffset(rules.format, rect.Height(), layout.lineHeight) : 0;
    int widest = 0;
    int top = rect.top + offsetY;
    for (SPrefixedText& line : lines) {
        // Width and position are taken before the line is moved into its runs, after which its
        // text can't be measured any more.
        const int width = rules.WidthOf(line.text);
        widest = std::max(widest, width);
        const int x = AlignedLeft(rules.format, rect, width);
        layout.lines.push_back(
            STextLayoutLine{top, width, LineRuns(std::move(line), x, width, rules)});
        top += layout.lineHeight;
    }
    const int totalHeight = static_cast<int>(layout.lines.size()) * layout.lineHeight;

    // An empty text still comes out of SplitParagraphs as one empty line, so totalHeight is a
    // line's height here and can't tell the two cases apart.
    if (text.isEmpty()) {
        layout.calcRect =
            CRect(rect.left, rect.top, rect.left, rect.top + (singleLine ? layout.lineHeight : 0));
    } else {
        layout.calcRect = CRect(rect.left, rect.top, rect.left + widest, rect.top + totalHeight);
    }
    if (rules.format & DT_CALCRECT) {
        layout.height = text.isEmpty() ? layout.lineHeight : totalHeight;
    } else {
        layout.height = offsetY + totalHeight;
    }
    // Alignment keeps a line no wider than the rectangle between its sides, so across it is enough
    // to compare the widest line.
    layout.clip = !(rules.format & DT_NOCLIP) &&
                  (widest > rect.Width() || offsetY < 0 || offsetY + totalHeight > rect.Height());
    return layout;
}

} // namespace gdi
