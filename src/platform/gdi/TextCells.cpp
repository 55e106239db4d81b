#include "platform/gdi/TextCells.h"

#include <algorithm>
#include <cstring>

namespace gdi {

namespace {

// Styles and texts kept before the memory starts again: a few fonts and colours per drawing,
// the labels of a chart.
constexpr std::size_t kKeptStyles = 16;
constexpr qsizetype kKeptTexts = 512;
// Pixels kept in all cells of a thread (16 MB) before they are all let go.
constexpr std::size_t kKeptPixels = std::size_t{4} << 20;

// A painter set up as the device context sets up its own for a text.
void SetUp(QPainter& painter, const STextCellStyle& style, QColor pen) {
    painter.setRenderHints(~style.hints, false);
    painter.setRenderHints(style.hints, true);
    painter.setCompositionMode(style.composition);
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setFont(style.font);
    QPen qpen(pen);
    qpen.setWidth(1);
    qpen.setCosmetic(true);
    painter.setPen(qpen);
}

QImage MakeImage(const STextCellStyle& style, int width, int height, std::uint32_t fill) {
    QImage image(width, height, style.format);
    image.setDotsPerMeterX(style.dotsPerMeterX);
    image.setDotsPerMeterY(style.dotsPerMeterY);
    image.fill(fill);
    return image;
}

} // namespace

CTextCells& CTextCells::ForThisThread() {
    thread_local CTextCells s_cells;
    return s_cells;
}

const STextCell* CTextCells::Find(const STextCellStyle& style, const QString& text, int width,
                                  int height, int ascent) {
    if (m_styles.empty() || !(m_styles.back().style == style)) {
        const auto found = std::find_if(m_styles.begin(), m_styles.end(),
                                        [&](const SStyleCells& s) { return s.style == style; });
        if (found != m_styles.end()) {
            std::rotate(found, found + 1, m_styles.end());
        } else {
            if (m_styles.size() >= kKeptStyles) {
                Forget(m_styles.front().cells);
                m_styles.erase(m_styles.begin());
            }
            m_styles.push_back({style, {}});
        }
    }
    QHash<QString, STextCell>& cells = m_styles.back().cells;
    const auto found = cells.find(text);
    if (found == cells.end()) {
        if (cells.size() >= kKeptTexts) {
            Forget(cells);
        }
        STextCell& noted = cells[text];
        noted.width = width;
        noted.height = height;
        noted.ascent = ascent;
        return nullptr;
    }
    STextCell& cell = *found;
    if (cell.width != width || cell.height != height || cell.ascent != ascent) {
        // Measured another way (a context's own measurer): noted again.
        if (cell.usable) {
            m_pixels -= cell.pixels.size();
        }
        cell = STextCell{width, height, ascent, false, {}};
        return nullptr;
    }
    if (cell.pixels.empty()) {
        if (m_pixels + static_cast<std::size_t>(width) * height > kKeptPixels) {
            // Few texts this large are drawn again and again: the memory starts again.
            for (SStyleCells& s : m_styles) {
                Forget(s.cells);
            }
            return nullptr;
        }
        cell.usable = GlyphsStayInside(style, text, cell);
        if (cell.usable) {
            MakeCell(style, text, cell);
            m_pixels += cell.pixels.size();
        } else {
            // Marked as looked at: one pixel that is never copied.
            cell.pixels.assign(1, 0);
        }
    }
    return cell.usable ? &cell : nullptr;
}

void CTextCells::Forget(QHash<QString, STextCell>& cells) {
    for (const STextCell& cell : cells) {
        if (cell.usable) {
            m_pixels -= cell.pixels.size();
        }
    }
    cells.clear();
}

bool CTextCells::GlyphsStayInside(const STextCellStyle& style, const QString& text,
                                  const STextCell& cell) {
    // White on black shows every pixel a glyph touches at all; a margin of a line's height
    // round the cell holds what a glyph could reach beyond it.
    const int margin = std::max(cell.height, 8);
    constexpr std::uint32_t kBlack = 0xFF000000u;
    QImage probe = MakeImage(style, cell.width + 2 * margin, cell.height + 2 * margin, kBlack);
    {
        QPainter painter(&probe);
        SetUp(painter, style, QColor(255, 255, 255));
        painter.drawText(QPoint(margin, margin + cell.ascent), text);
    }
    for (int y = 0; y < probe.height(); ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(probe.constScanLine(y));
        const bool inRows = y >= margin && y < margin + cell.height;
        for (int x = 0; x < probe.width(); ++x) {
            const bool inside = inRows && x >= margin && x < margin + cell.width;
            if (!inside && row[x] != kBlack) {
                return false;
            }
        }
    }
    return true;
}

void CTextCells::MakeCell(const STextCellStyle& style, const QString& text, STextCell& cell) {
    QImage image = MakeImage(style, cell.width, cell.height, style.backgroundPixel);
    {
        QPainter painter(&image);
        SetUp(painter, style, QColor::fromRgb(style.textPixel));
        painter.drawText(QPoint(0, cell.ascent), text);
    }
    cell.pixels.resize(static_cast<std::size_t>(cell.width) * cell.height);
    for (int y = 0; y < cell.height; ++y) {
        std::memcpy(cell.pixels.data() + static_cast<std::size_t>(y) * cell.width,
                    image.constScanLine(y), static_cast<std::size_t>(cell.width) * 4);
    }
}

} // namespace gdi
