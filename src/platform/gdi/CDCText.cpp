// Text of the device context: TextOut with the alignment flags, DrawText with the DT_ formats
// (prefix underlines, tab expansion, word breaks, end ellipsis, measuring), extents and metrics.
// Layout happens in device pixels with the selected font resolved at the device's scale.

#include "platform/gdi/CDC.h"

#include "platform/gdi/CDCPrivate.h"
#include "platform/gdi/FontMapping.h"
#include "platform/gdi/PixelOps.h"

#include <algorithm>
#include <cmath>

namespace {

QColor ToQColor(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

struct STextLine {
    QString text;
    std::vector<int> underlined; // indices into text of prefixed characters
};

// Removes the "&" prefixes: "&&" is a literal "&", "&x" underlines x.
STextLine StripPrefixes(const QString& text) {
    STextLine line;
    if (!text.contains(QLatin1Char('&'))) {
        line.text = text;
        return line;
    }
    line.text.reserve(text.size());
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

} // namespace

const CDC::SFontCache& CDC::Font() const {
    if (m_fontCache && m_fontCache->font == m_s.font && m_fontCache->vExtY == m_vExtY &&
        m_fontCache->wExtY == m_wExtY) {
        return *m_fontCache;
    }
    auto cache = std::make_unique<SFontCache>();
    cache->font = m_s.font;
    cache->vExtY = m_vExtY;
    cache->wExtY = m_wExtY;
    const LOGFONT& lf = *m_s.font;
    int deviceHeight = 0;
    if (lf.lfHeight != 0) {
        deviceHeight = std::max(1, HeightToDevice(std::abs(lf.lfHeight)));
        if (lf.lfHeight < 0)
            deviceHeight = -deviceHeight;
    }
    cache->qfont = gdi::MakeQFont(lf, deviceHeight);
    cache->metrics =
        m_device != nullptr ? QFontMetrics(cache->qfont, m_device) : QFontMetrics(cache->qfont);
    cache->ascent = cache->metrics.ascent();
    cache->descent = cache->metrics.descent();
    cache->height = cache->ascent + cache->descent;
    cache->averageWidth = cache->metrics.averageCharWidth();
    cache->maxWidth = cache->metrics.maxWidth();
    cache->externalLeading = std::max(0, cache->metrics.leading());
    cache->internalLeading = std::max(0, cache->height - cache->qfont.pixelSize());
    cache->angleDegrees = lf.lfEscapement / 10.0;
    cache->generation = ++m_fontGeneration;
    m_fontCache = std::move(cache);
    return *m_fontCache;
}

QSize CDC::DeviceTextSize(const QString& text) const {
    const SFontCache& f = Font();
    return QSize(f.metrics.horizontalAdvance(text), f.height);
}

CSize CDC::GetTextExtent(const QString& text) const {
    const QSize s = DeviceTextSize(text);
    CSize size(s.width(), s.height());
    DPtoLP(&size);
    return size;
}

bool CDC::GetTextMetrics(TEXTMETRIC* metrics) const {
    if (metrics == nullptr)
        return false;
    const SFontCache& f = Font();
    auto toLogicalY = [this](int v) {
        CSize s(0, v);
        DPtoLP(&s);
        return s.cy;
    };
    auto toLogicalX = [this](int v) {
        CSize s(v, 0);
        DPtoLP(&s);
        return s.cx;
    };
    TEXTMETRIC tm;
    tm.tmHeight = toLogicalY(f.height);
    tm.tmAscent = toLogicalY(f.ascent);
    tm.tmDescent = toLogicalY(f.descent);
    tm.tmInternalLeading = toLogicalY(f.internalLeading);
    tm.tmExternalLeading = toLogicalY(f.externalLeading);
    tm.tmAveCharWidth = toLogicalX(f.averageWidth);
    tm.tmMaxCharWidth = toLogicalX(f.maxWidth);
    tm.tmWeight = m_s.font->lfWeight <= 0 ? FW_NORMAL : m_s.font->lfWeight;
    tm.tmItalic = m_s.font->lfItalic;
    tm.tmUnderlined = m_s.font->lfUnderline;
    tm.tmStruckOut = m_s.font->lfStrikeOut;
    tm.tmPitchAndFamily = m_s.font->lfPitchAndFamily;
    tm.tmCharSet = m_s.font->lfCharSet;
    *metrics = tm;
    return true;
}

void CDC::SetTextPainterState(QPainter& painter, const SFontCache& f) {
    // Setting the same font or pen again is not free: only set what changed.
    if (m_painterFontGeneration != f.generation) {
        painter.setFont(f.qfont);
        m_painterFontGeneration = f.generation;
    }
    if (m_painterTextPen != m_s.textColour) {
        QPen pen(ToQColor(m_s.textColour));
        pen.setWidth(1);
        pen.setCosmetic(true);
        painter.setPen(pen);
        m_painterTextPen = m_s.textColour;
    }
}

void CDC::DrawTextLine(const QString& text, int x, int baseline, int width,
                       const std::vector<int>& underlined) {
    const SFontCache& f = Font();
    QPainter* painter = PreparePainter(R2_COPYPEN);
    if (painter == nullptr)
        return;
    if (m_s.bkMode == OPAQUE && f.angleDegrees == 0.0) {
        FillDeviceRect(CRect(x, baseline - f.ascent, x + width, baseline + f.descent), m_s.bkColour,
                       R2_COPYPEN);
    }
    SetTextPainterState(*painter, f);
    if (f.angleDegrees != 0.0) {
        painter->save();
        painter->translate(x, baseline);
        painter->rotate(-f.angleDegrees);
        if (m_s.bkMode == OPAQUE) {
            painter->fillRect(QRect(0, -f.ascent, width, f.height), ToQColor(m_s.bkColour));
        }
        painter->drawText(QPoint(0, 0), text);
        painter->restore();
        const int reach = width + f.height;
        NoteDrawn(QRect(x - reach, baseline - reach, 2 * reach, 2 * reach));
        return;
    }
    painter->drawText(QPoint(x, baseline), text);
    NoteDrawn(QRect(x, baseline - f.ascent, width, f.height));
    if (!underlined.empty()) {
        const int y = baseline + std::max(1, f.metrics.underlinePos());
        for (int i : underlined) {
            if (i < 0 || i >= text.size())
                continue;
            const int left = x + f.metrics.horizontalAdvance(text.left(i));
            const int w = f.metrics.horizontalAdvance(text.mid(i, 1));
            FillDeviceRect(CRect(left, y, left + w, y + 1), m_s.textColour, R2_COPYPEN);
        }
    }
}

bool CDC::TextOut(int x, int y, const QString& text) {
    if (m_recorder) {
        SDrawRecord r = MakeRecord(SDrawRecord::Op::TextOut);
        r.points = {CPoint(x, y)};
        r.text = text.toStdString();
        Emit(std::move(r));
    }
    if (m_target == Target::None)
        return false;
    const SFontCache& f = Font();
    const bool updateCp = (m_s.textAlign & TA_UPDATECP) != 0;
    const CPoint ref = updateCp ? m_s.position : CPoint(x, y);
    const QPoint p = ToDevice(ref);
    const int width = f.metrics.horizontalAdvance(text);
    int dx = 0;
    if ((m_s.textAlign & TA_CENTER) == TA_CENTER)
        dx = -width / 2;
    else if (m_s.textAlign & TA_RIGHT)
        dx = -width;
    int dy = f.ascent;
    if ((m_s.textAlign & TA_BASELINE) == TA_BASELINE)
        dy = 0;
    else if (m_s.textAlign & TA_BOTTOM)
        dy = -f.descent;
    if (Drawable() && !text.isEmpty()) {
        if (f.angleDegrees != 0.0) {
            // Rotate the offsets with the text around the reference point.
            const double a = f.angleDegrees * 3.14159265358979323846 / 180.0;
            const double ox = dx * std::cos(a) + dy * std::sin(a);
            const double oy = -dx * std::sin(a) + dy * std::cos(a);
            DrawTextLine(text, p.x() + static_cast<int>(std::lround(ox)),
                         p.y() + static_cast<int>(std::lround(oy)), width, {});
        } else {
            DrawTextLine(text, p.x() + dx, p.y() + dy, width, {});
        }
    }
    if (updateCp && (m_s.textAlign & TA_CENTER) != TA_CENTER) {
        const double a = f.angleDegrees * 3.14159265358979323846 / 180.0;
        const int sign = (m_s.textAlign & TA_RIGHT) ? -1 : 1;
        const int ex = p.x() + sign * static_cast<int>(std::lround(width * std::cos(a)));
        const int ey = p.y() - sign * static_cast<int>(std::lround(width * std::sin(a)));
        m_s.position = CPoint(XToLogical(ex), YToLogical(ey));
    }
    return true;
}

bool CDC::ExtTextOut(int x, int y, UINT options, const CRect* rect, const QString& text) {
    if (m_target == Target::None)
        return false;
    if (rect != nullptr && (options & ETO_OPAQUE)) {
        FillDeviceRect(RectToDevice(*rect), m_s.bkColour, R2_COPYPEN);
    }
    if (text.isEmpty())
        return true;
    if (rect != nullptr && (options & ETO_CLIPPED)) {
        const int saved = SaveDC();
        IntersectClipRect(*rect);
        TextOut(x, y, text);
        RestoreDC(saved);
        return true;
    }
    return TextOut(x, y, text);
}

int CDC::DrawText(const QString& text, CRect* rect, UINT format) {
    if (rect == nullptr)
        return 0;
    if (m_recorder && !(format & DT_CALCRECT)) {
        SDrawRecord r = MakeRecord(SDrawRecord::Op::DrawText);
        r.rect = *rect;
        r.text = text.toStdString();
        r.flags = format;
        Emit(std::move(r));
    }
    if (m_target == Target::None)
        return 0;
    return DoDrawText(text, rect, format);
}

int CDC::DoDrawText(const QString& text, CRect* rect, UINT format) {
    const SFontCache& f = Font();
    UINT fmt = format;
    int tabChars = 8;
    if (fmt & DT_TABSTOP) {
        // The tab size in characters takes the second byte of the format.
        tabChars = static_cast<int>((fmt >> 8) & 0xFF);
        if (tabChars == 0)
            tabChars = 8;
        fmt &= ~0xFF00u;
    }
    const bool expandTabs = (fmt & DT_EXPANDTABS) != 0;
    const int tabWidth = std::max(1, tabChars * std::max(1, f.averageWidth));
    const CRect d = RectToDevice(*rect);
    const int lineHeight = f.height + ((fmt & DT_EXTERNALLEADING) ? f.externalLeading : 0);
    const bool singleLine = (fmt & DT_SINGLELINE) != 0;

    // The common case of a label in a chart: one line, nothing to strip, cut or measure.
    if (singleLine &&
        !(fmt & (DT_CALCRECT | DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS)) &&
        ((fmt & DT_NOPREFIX) || !text.contains(QLatin1Char('&'))) &&
        !text.contains(QLatin1Char('\t')) && !text.contains(QLatin1Char('\r')) &&
        !text.contains(QLatin1Char('\n'))) {
        int offsetY = 0;
        if (fmt & DT_VCENTER)
            offsetY = (d.Height() - lineHeight) / 2;
        else if (fmt & DT_BOTTOM)
            offsetY = d.Height() - lineHeight;
        CSize h(0, offsetY + lineHeight);
        DPtoLP(&h);
        if (!Drawable() || text.isEmpty())
            return h.cy;
        if (!(fmt & (DT_CENTER | DT_RIGHT)) && m_s.bkMode == TRANSPARENT && f.angleDegrees == 0.0 &&
            offsetY >= 0 && offsetY + lineHeight <= d.Height()) {
            // Left-aligned on a transparent background: the painter lays the line out once,
            // at the same origin and baseline, clipping it to the rectangle only when needed.
            QPainter* painter = PreparePainter(R2_COPYPEN);
            if (painter == nullptr)
                return h.cy;
            SetTextPainterState(*painter, f);
            const QRect line(d.left, d.top + offsetY, std::max(0, d.Width()), lineHeight);
            int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;
            if (fmt & DT_NOCLIP)
                flags |= Qt::TextDontClip;
            painter->drawText(line, flags, text);
            NoteDrawn((fmt & DT_NOCLIP)
                          ? line.adjusted(0, 0, f.maxWidth * static_cast<int>(text.size()), 0)
                          : line);
            return h.cy;
        }
        const int w = f.metrics.horizontalAdvance(text);
        int x = d.left;
        if (fmt & DT_CENTER)
            x = d.left + (d.Width() - w) / 2;
        else if (fmt & DT_RIGHT)
            x = d.right - w;
        const bool clip = !(fmt & DT_NOCLIP) && (x < d.left || x + w > d.right || offsetY < 0 ||
                                                 offsetY + lineHeight > d.Height());
        if (!clip) {
            DrawTextLine(text, x, d.top + offsetY + f.ascent, w, {});
            return h.cy;
        }
    }

    auto widthOf = [&](const QString& s) {
        if (!expandTabs || !s.contains(QLatin1Char('\t')))
            return f.metrics.horizontalAdvance(s);
        int x = 0;
        qsizetype start = 0;
        for (;;) {
            const qsizetype tab = s.indexOf(QLatin1Char('\t'), start);
            x += f.metrics.horizontalAdvance(s.mid(start, tab < 0 ? -1 : tab - start));
            if (tab < 0)
                break;
            x = (x / tabWidth + 1) * tabWidth;
            start = tab + 1;
        }
        return x;
    };

    // Paragraphs, then prefixes.
    std::vector<STextLine> paragraphs;
    auto addParagraph = [&](const QString& p) {
        paragraphs.push_back((fmt & DT_NOPREFIX) ? STextLine{p, {}} : StripPrefixes(p));
        if (fmt & DT_HIDEPREFIX)
            paragraphs.back().underlined.clear();
    };
    if (singleLine) {
        QString one = text;
        if (one.contains(QLatin1Char('\r')) || one.contains(QLatin1Char('\n'))) {
            one.remove(QLatin1Char('\r'));
            one.remove(QLatin1Char('\n'));
        }
        addParagraph(one);
    } else {
        qsizetype start = 0;
        for (qsizetype i = 0; i <= text.size(); ++i) {
            if (i == text.size() || text.at(i) == QLatin1Char('\n') ||
                text.at(i) == QLatin1Char('\r')) {
                addParagraph(text.mid(start, i - start));
                if (i < text.size() && text.at(i) == QLatin1Char('\r') && i + 1 < text.size() &&
                    text.at(i + 1) == QLatin1Char('\n')) {
                    ++i;
                }
                start = i + 1;
            }
        }
    }

    // Word breaks: a line ends at the last space that keeps it inside the width; a word wider
    // than the rectangle stands alone on its line.
    std::vector<STextLine> lines;
    const int maxWidth = d.Width();
    for (STextLine& para : paragraphs) {
        if (!(fmt & DT_WORDBREAK) || singleLine || widthOf(para.text) <= maxWidth) {
            lines.push_back(std::move(para));
            continue;
        }
        const QString& s = para.text;
        qsizetype pos = 0;
        while (pos < s.size()) {
            qsizetype end = -1;
            qsizetype scan = pos;
            for (;;) {
                const qsizetype space = s.indexOf(QLatin1Char(' '), scan);
                const qsizetype candidate = space < 0 ? s.size() : space;
                if (candidate > pos) {
                    if (widthOf(s.mid(pos, candidate - pos)) <= maxWidth) {
                        end = candidate;
                    } else {
                        if (end < 0)
                            end = candidate; // a lone word wider than the line
                        break;
                    }
                }
                if (candidate >= s.size())
                    break;
                scan = candidate + 1;
            }
            if (end < 0)
                end = s.size();
            STextLine line;
            line.text = s.mid(pos, end - pos);
            while (line.text.endsWith(QLatin1Char(' ')))
                line.text.chop(1);
            for (int u : para.underlined) {
                if (u >= pos && u < end)
                    line.underlined.push_back(static_cast<int>(u - pos));
            }
            lines.push_back(std::move(line));
            pos = end;
            while (pos < s.size() && s.at(pos) == QLatin1Char(' '))
                ++pos;
        }
        if (s.isEmpty())
            lines.push_back(STextLine{});
    }

    // End ellipsis for lines wider than the rectangle.
    if (fmt & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS)) {
        const QString dots = QStringLiteral("...");
        for (STextLine& line : lines) {
            if (widthOf(line.text) <= maxWidth)
                continue;
            QString cut = line.text;
            while (!cut.isEmpty() && widthOf(cut + dots) > maxWidth)
                cut.chop(1);
            const int kept = static_cast<int>(cut.size());
            line.text = cut + dots;
            std::erase_if(line.underlined, [kept](int u) { return u >= kept; });
        }
    }

    int widest = 0;
    std::vector<int> widths;
    widths.reserve(lines.size());
    for (const STextLine& line : lines) {
        widths.push_back(widthOf(line.text));
        widest = std::max(widest, widths.back());
    }
    const int totalHeight = static_cast<int>(lines.size()) * lineHeight;

    auto logicalHeight = [this](int h) {
        CSize s(0, h);
        DPtoLP(&s);
        return s.cy;
    };

    if (fmt & DT_CALCRECT) {
        const int left = XToDevice(rect->left);
        const int top = YToDevice(rect->top);
        if (text.isEmpty()) {
            rect->right = rect->left;
            rect->bottom = singleLine ? YToLogical(top + lineHeight) : rect->top;
            return logicalHeight(lineHeight);
        }
        rect->right = XToLogical(left + widest);
        rect->bottom = YToLogical(top + totalHeight);
        return logicalHeight(totalHeight);
    }

    int offsetY = 0;
    if (singleLine) {
        if (fmt & DT_VCENTER)
            offsetY = (d.Height() - lineHeight) / 2;
        else if (fmt & DT_BOTTOM)
            offsetY = d.Height() - lineHeight;
    }
    if (!Drawable())
        return logicalHeight(offsetY + totalHeight);

    const bool clip = !(fmt & DT_NOCLIP) &&
                      (widest > d.Width() || offsetY < 0 || offsetY + totalHeight > d.Height());
    int savedDC = 0;
    if (clip) {
        savedDC = SaveDC();
        m_s.clip = m_s.clip ? m_s.clip->intersected(QRegion(d.left, d.top, d.Width(), d.Height()))
                            : QRegion(d.left, d.top, d.Width(), d.Height());
        ApplyClip();
    }
    if (!m_clipEmpty) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const int w = widths[i];
            int x = d.left;
            if (fmt & DT_CENTER)
                x = d.left + (d.Width() - w) / 2;
            else if (fmt & DT_RIGHT)
                x = d.right - w;
            const int top = d.top + offsetY + static_cast<int>(i) * lineHeight;
            const STextLine& line = lines[i];
            if (expandTabs && line.text.contains(QLatin1Char('\t'))) {
                // Segment by segment, each at its tab stop.
                int cx = 0;
                qsizetype start = 0;
                for (;;) {
                    const qsizetype tab = line.text.indexOf(QLatin1Char('\t'), start);
                    const QString seg = line.text.mid(start, tab < 0 ? -1 : tab - start);
                    const int sw = f.metrics.horizontalAdvance(seg);
                    DrawTextLine(seg, x + cx, top + f.ascent, sw, {});
                    cx += sw;
                    if (tab < 0)
                        break;
                    cx = (cx / tabWidth + 1) * tabWidth;
                    start = tab + 1;
                }
            } else {
                DrawTextLine(line.text, x, top + f.ascent, w, line.underlined);
            }
        }
    }
    if (clip)
        RestoreDC(savedDC);
    return logicalHeight(offsetY + totalHeight);
}
