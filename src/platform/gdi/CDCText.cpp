// Text of the device context: TextOut with the alignment flags, DrawText with the DT_ formats
// (laid out by gdi::LayOutText, drawn here line by line), extents and metrics. Layout happens in
// device pixels with the selected font resolved at the device's scale.

#include "platform/gdi/CDC.h"

#include "platform/gdi/CDCPrivate.h"
#include "platform/gdi/FontMapping.h"
#include "platform/gdi/PixelOps.h"
#include "platform/gdi/TextCells.h"
#include "platform/gdi/TextLayout.h"

#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <cmath>

namespace {

// Texts kept with their glyphs per font before the memory starts again.
constexpr qsizetype kShapedTexts = 512;

QColor ToQColor(COLORREF c) {
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Whether glyphs laid out once give the pixels QPainter::drawText gives: a font without lines
// through or under it (the painter draws those its own way per call) and a text that runs left
// to right only, so that no reordering of the painter's layout direction can differ.
bool KeepsGlyphs(const QFont& font, const QString& text) {
    if (font.underline() || font.strikeOut() || font.overline()) {
        return false;
    }
    for (const QChar c : text) {
        if (c.isSurrogate()) {
            return false;
        }
        switch (c.direction()) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirAN:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirRLI:
        case QChar::DirLRE:
        case QChar::DirLRO:
        case QChar::DirLRI:
        case QChar::DirFSI:
        case QChar::DirPDF:
        case QChar::DirPDI:
            return false;
        default:
            break;
        }
    }
    return true;
}

// The glyphs of a one-line text as the painter would lay them out in its font, from the top of
// the line (whose baseline gives its offset).
QList<QGlyphRun> ShapeText(QPainter& painter, const QString& text, qreal& baseline) {
    QTextLayout layout(text, painter.font(), painter.device());
    QTextOption option;
    option.setTextDirection(painter.layoutDirection());
    option.setWrapMode(QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid()) {
        return {};
    }
    baseline = line.y() + line.ascent();
    return line.glyphRuns();
}

// The thread's text memos of fonts on raster images, by the font's key and the image's
// resolution; the least recently used goes first.
std::shared_ptr<gdi::STextMemo> SharedTextMemo(const QFont& font, int dpiX, int dpiY) {
    struct SEntry {
        QString key;
        int dpiX = 0;
        int dpiY = 0;
        std::shared_ptr<gdi::STextMemo> memo;
    };
    // A few fonts at a time are all a window's drawing uses.
    constexpr std::size_t kKeptFonts = 16;
    thread_local std::vector<SEntry> s_memos;
    const QString key = font.key();
    for (auto it = s_memos.begin(); it != s_memos.end(); ++it) {
        if (it->dpiX == dpiX && it->dpiY == dpiY && it->key == key) {
            std::rotate(it, it + 1, s_memos.end());
            return s_memos.back().memo;
        }
    }
    if (s_memos.size() >= kKeptFonts) {
        s_memos.erase(s_memos.begin());
    }
    s_memos.push_back({key, dpiX, dpiY, std::make_shared<gdi::STextMemo>()});
    return s_memos.back().memo;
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
        if (lf.lfHeight < 0) {
            deviceHeight = -deviceHeight;
        }
    }
    cache->qfont = gdi::MakeQFont(lf, deviceHeight);
    cache->metrics =
        m_device != nullptr ? QFontMetrics(cache->qfont, m_device) : QFontMetrics(cache->qfont);
    if (m_textMeasurer != nullptr) {
        cache->measurer = m_textMeasurer;
        cache->ascent = m_textMeasurer->Ascent();
        cache->height = m_textMeasurer->Height();
        cache->descent = cache->height - cache->ascent;
        cache->averageWidth = m_textMeasurer->AverageWidth();
        cache->maxWidth = cache->averageWidth;
        cache->externalLeading = std::max(0, m_textMeasurer->ExternalLeading());
        cache->internalLeading = 0;
    } else {
        // Raster images of one resolution measure and shape a font alike.
        if (m_image != nullptr && m_device == m_image && !m_printing) {
            cache->memoDpiX = m_image->logicalDpiX();
            cache->memoDpiY = m_image->logicalDpiY();
            cache->memo = SharedTextMemo(cache->qfont, cache->memoDpiX, cache->memoDpiY);
            cache->sharedMemo = true;
        }
        if (cache->memo == nullptr) {
            cache->memo = std::make_shared<gdi::STextMemo>();
        }
        cache->measureMemo = cache->memo;
        cache->qtMeasurer.emplace(cache->metrics, &cache->measureMemo->advances);
        cache->measurer = &*cache->qtMeasurer;
        cache->ascent = cache->metrics.ascent();
        cache->descent = cache->metrics.descent();
        cache->height = cache->ascent + cache->descent;
        cache->averageWidth = cache->metrics.averageCharWidth();
        cache->maxWidth = cache->metrics.maxWidth();
        cache->externalLeading = std::max(0, cache->metrics.leading());
        cache->internalLeading = std::max(0, cache->height - cache->qfont.pixelSize());
    }
    cache->angleDegrees = lf.lfEscapement / 10.0;
    cache->generation = ++m_fontGeneration;
    m_fontCache = std::move(cache);
    return *m_fontCache;
}

QSize CDC::DeviceTextSize(const QString& text) const {
    const SFontCache& f = Font();
    return QSize(f.Advance(text), f.height);
}

CSize CDC::GetTextExtent(const QString& text) const {
    const QSize s = DeviceTextSize(text);
    CSize size(s.width(), s.height());
    DPtoLP(&size);
    return size;
}

bool CDC::GetTextMetrics(TEXTMETRIC* metrics) const {
    if (metrics == nullptr) {
        return false;
    }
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
    // A text's opaque cell is filled before the text is drawn; the painter's own background,
    // which a wide or styled line leaves in the line's background colour, would paint over it
    // (and put boxes behind transparent texts).
    painter.setBackgroundMode(Qt::TransparentMode);
    // Setting the same font or pen again is not free: only set what changed.
    if (m_painterFontGeneration != f.generation) {
        painter.setFont(f.qfont);
        m_painterFontGeneration = f.generation;
        // The font is resolved for the painter's device, which may be a new one: glyphs shaped
        // for another are forgotten, unless the memo is the one of this device's resolution.
        const QPaintDevice* device = painter.device();
        const bool sameResolution = f.sharedMemo && device == m_image && m_image != nullptr &&
                                    device->logicalDpiX() == f.memoDpiX &&
                                    device->logicalDpiY() == f.memoDpiY;
        if (!sameResolution) {
            if (f.sharedMemo || f.memo == nullptr) {
                f.memo = std::make_shared<gdi::STextMemo>();
                f.sharedMemo = false;
            }
            f.memo->shaped.clear();
        }
    }
    if (m_painterTextPen != m_s.textColour) {
        QPen pen(ToQColor(m_s.textColour));
        pen.setWidth(1);
        pen.setCosmetic(true);
        painter.setPen(pen);
        m_painterTextPen = m_s.textColour;
    }
}

void CDC::PaintText(QPainter& painter, const SFontCache& f, const QString& text, int x,
                    int baseline) {
    if (!KeepsGlyphs(painter.font(), text)) {
        painter.drawText(QPoint(x, baseline), text);
        return;
    }
    QHash<QString, gdi::SShapedText>& shapedTexts = f.memo->shaped;
    const auto found = shapedTexts.find(text);
    if (found == shapedTexts.end()) {
        // Drawn once so far: a text that is never drawn again costs no layout of its own. When
        // the memory is full, such texts (the live values of a cursor) go first.
        if (shapedTexts.size() >= kShapedTexts) {
            shapedTexts.removeIf([](const auto& text) { return !text.value().shaped; });
            if (shapedTexts.size() >= kShapedTexts / 2) {
                shapedTexts.clear();
            }
        }
        shapedTexts.insert(text, {});
        painter.drawText(QPoint(x, baseline), text);
        return;
    }
    SFontCache::SShapedText& shaped = *found;
    if (!shaped.shaped) {
        shaped.runs = ShapeText(painter, text, shaped.baseline);
        shaped.shaped = true;
    }
    const QPointF origin(x, baseline - shaped.baseline);
    for (const QGlyphRun& run : shaped.runs) {
        painter.drawGlyphRun(origin, run);
    }
}

void CDC::DrawTextLine(const QString& text, int x, int baseline, int width,
                       const std::vector<int>& underlined) {
    const SFontCache& f = Font();
    QPainter* painter = PreparePainter(R2_COPYPEN);
    if (painter == nullptr) {
        return;
    }
    if (m_s.bkMode == OPAQUE && f.angleDegrees == 0.0 && underlined.empty() &&
        CopyTextCell(*painter, f, text, x, baseline, width)) {
        NoteDrawn(QRect(x, baseline - f.ascent, width, f.ascent + f.descent));
        return;
    }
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
    PaintText(*painter, f, text, x, baseline);
    NoteDrawn(QRect(x, baseline - f.ascent, width, f.height));
    if (!underlined.empty()) {
        const int y = baseline + std::max(1, f.metrics.underlinePos());
        for (int i : underlined) {
            if (i < 0 || i >= text.size()) {
                continue;
            }
            const int left = x + f.Advance(text.left(i));
            const int w = f.Advance(text.mid(i, 1));
            FillDeviceRect(CRect(left, y, left + w, y + 1), m_s.textColour, R2_COPYPEN);
        }
    }
}

bool CDC::CopyTextCell(const QPainter& painter, const SFontCache& f, const QString& text, int x,
                       int baseline, int width) {
    // Long texts are rarely drawn twice the same; a painter with a transform or a scaled image
    // places glyphs off the pixel grid.
    constexpr int kLongestCell = 1024;
    const int height = f.ascent + f.descent;
    if (m_bits == nullptr || m_image == nullptr || !m_clipIsRect || m_printing || width <= 0 ||
        width > kLongestCell || height <= 0 || height > kLongestCell || text.size() > 128 ||
        m_image->devicePixelRatio() != 1.0 || !painter.transform().isIdentity() ||
        painter.opacity() != 1.0 || !KeepsGlyphs(f.qfont, text)) {
        return false;
    }
    gdi::STextCellStyle style;
    style.font = f.qfont;
    style.format = m_image->format();
    style.dotsPerMeterX = m_image->dotsPerMeterX();
    style.dotsPerMeterY = m_image->dotsPerMeterY();
    style.hints = painter.renderHints();
    style.composition = painter.compositionMode();
    style.textPixel = gdi::ToPixel(m_s.textColour);
    style.backgroundPixel = gdi::ToPixel(m_s.bkColour);
    const gdi::STextCell* cell =
        gdi::CTextCells::ForThisThread().Find(style, text, width, height, f.ascent);
    if (cell == nullptr) {
        return false;
    }
    const int top = baseline - f.ascent;
    const int left = std::max(x, m_clipBounds.left());
    const int right = std::min(x + width - 1, m_clipBounds.right());
    const int first = std::max(top, m_clipBounds.top());
    const int last = std::min(top + height - 1, m_clipBounds.bottom());
    for (int y = first; y <= last && left <= right; ++y) {
        const std::uint32_t* from =
            cell->pixels.data() + static_cast<std::size_t>(y - top) * cell->width + (left - x);
        std::copy(from, from + (right - left + 1), m_bits + y * m_stride + left);
    }
    return true;
}

bool CDC::TextOut(int x, int y, const QString& text) {
    if (m_recorder) {
        SDrawRecord r = MakeRecord(SDrawRecord::Op::TextOut);
        r.points = {CPoint(x, y)};
        r.text = text.toStdString();
        Emit(std::move(r));
    }
    if (m_target == Target::None) {
        return false;
    }
    const SFontCache& f = Font();
    const bool updateCp = (m_s.textAlign & TA_UPDATECP) != 0;
    const CPoint ref = updateCp ? m_s.position : CPoint(x, y);
    const QPoint p = ToDevice(ref);
    const int width = f.Advance(text);
    int dx = 0;
    if ((m_s.textAlign & TA_CENTER) == TA_CENTER) {
        dx = -width / 2;
    } else if (m_s.textAlign & TA_RIGHT) {
        dx = -width;
    }
    int dy = f.ascent;
    if ((m_s.textAlign & TA_BASELINE) == TA_BASELINE) {
        dy = 0;
    } else if (m_s.textAlign & TA_BOTTOM) {
        dy = -f.descent;
    }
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
    if (m_target == Target::None) {
        return false;
    }
    if (rect != nullptr && (options & ETO_OPAQUE)) {
        FillDeviceRect(RectToDevice(*rect), m_s.bkColour, R2_COPYPEN);
    }
    if (text.isEmpty()) {
        return true;
    }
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
    if (rect == nullptr) {
        return 0;
    }
    if (m_recorder && !(format & DT_CALCRECT)) {
        SDrawRecord r = MakeRecord(SDrawRecord::Op::DrawText);
        r.rect = *rect;
        r.text = text.toStdString();
        r.flags = format;
        Emit(std::move(r));
    }
    if (m_target == Target::None) {
        return 0;
    }
    return DoDrawText(text, rect, format);
}

int CDC::LogicalHeight(int deviceHeight) const {
    CSize s(0, deviceHeight);
    DPtoLP(&s);
    return s.cy;
}

std::optional<int> CDC::DrawPlainLine(const QString& text, const CRect& d, UINT fmt) {
    // The common case of a label in a chart: one line, nothing to strip, cut or measure.
    const bool plain =
        (fmt & DT_SINGLELINE) &&
        !(fmt & (DT_CALCRECT | DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS)) &&
        ((fmt & DT_NOPREFIX) || !text.contains(QLatin1Char('&'))) &&
        !text.contains(QLatin1Char('\t')) && !text.contains(QLatin1Char('\r')) &&
        !text.contains(QLatin1Char('\n'));
    if (!plain) {
        return std::nullopt;
    }
    const SFontCache& f = Font();
    const int lineHeight = gdi::LineHeight(fmt, *f.measurer);
    const int offsetY = gdi::SingleLineOffset(fmt, d.Height(), lineHeight);
    const int height = LogicalHeight(offsetY + lineHeight);
    if (!Drawable() || text.isEmpty()) {
        return height;
    }
    if (!(fmt & (DT_CENTER | DT_RIGHT)) && m_s.bkMode == TRANSPARENT && f.angleDegrees == 0.0 &&
        offsetY >= 0 && offsetY + lineHeight <= d.Height()) {
        // Left-aligned on a transparent background: the painter lays the line out once, at the
        // same origin and baseline, clipping it to the rectangle only when needed.
        QPainter* painter = PreparePainter(R2_COPYPEN);
        if (painter == nullptr) {
            return height;
        }
        SetTextPainterState(*painter, f);
        const QRect line(d.left, d.top + offsetY, std::max(0, d.Width()), lineHeight);
        int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;
        if (fmt & DT_NOCLIP) {
            flags |= Qt::TextDontClip;
        }
        painter->drawText(line, flags, text);
        NoteDrawn((fmt & DT_NOCLIP)
                      ? line.adjusted(0, 0, f.maxWidth * static_cast<int>(text.size()), 0)
                      : line);
        return height;
    }
    const int w = f.Advance(text);
    const int x = gdi::AlignedLeft(fmt, d, w);
    const bool clip = !(fmt & DT_NOCLIP) && (x < d.left || x + w > d.right || offsetY < 0 ||
                                             offsetY + lineHeight > d.Height());
    if (clip) {
        return std::nullopt; // the general path clips
    }
    DrawTextLine(text, x, d.top + offsetY + f.ascent, w, {});
    return height;
}

void CDC::DrawLaidOutLines(const gdi::STextLayout& layout, const CRect& d) {
    const SFontCache& f = Font();
    int savedDC = 0;
    if (layout.clip) {
        savedDC = SaveDC();
        const QRegion box(d.left, d.top, d.Width(), d.Height());
        m_s.clip = m_s.clip ? m_s.clip->intersected(box) : box;
        ApplyClip();
    }
    if (!m_clipEmpty) {
        for (const gdi::STextLayoutLine& line : layout.lines) {
            for (const gdi::STextRun& run : line.runs) {
                DrawTextLine(run.text, run.x, line.top + f.ascent, run.width, run.underlined);
            }
        }
    }
    if (layout.clip) {
        RestoreDC(savedDC);
    }
}

int CDC::DoDrawText(const QString& text, CRect* rect, UINT format) {
    const CRect d = RectToDevice(*rect);
    if (const std::optional<int> height = DrawPlainLine(text, d, gdi::EffectiveFormat(format))) {
        return *height;
    }
    const gdi::STextLayout layout = gdi::LayOutText(text, d, format, *Font().measurer);
    if (layout.format & DT_CALCRECT) {
        // From the rectangle's own corner, which a mapping that grows upwards keeps apart from
        // the normalised device rectangle's.
        if (text.isEmpty()) {
            rect->right = rect->left;
            if (layout.format & DT_SINGLELINE) {
                rect->bottom = YToLogical(YToDevice(rect->top) + layout.calcRect.Height());
            } else {
                rect->bottom = rect->top;
            }
        } else {
            rect->right = XToLogical(XToDevice(rect->left) + layout.calcRect.Width());
            rect->bottom = YToLogical(YToDevice(rect->top) + layout.calcRect.Height());
        }
        return LogicalHeight(layout.height);
    }
    if (Drawable()) {
        DrawLaidOutLines(layout, d);
    }
    return LogicalHeight(layout.height);
}
