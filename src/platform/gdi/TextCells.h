#pragma once
// The pixels of opaque one-line texts kept per thread: a text drawn on its own background is the
// same block of pixels wherever it is placed, as long as none of its glyphs reach out of the
// cell the background fills. Charts draw the same labels in every plot and on every frame; a
// kept cell is copied instead of laid out and blended again.

#include <QFont>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QString>

#include <cstdint>
#include <vector>

namespace gdi {

// What the pixels of a text's cell depend on besides the text and its cell's size.
struct STextCellStyle {
    QFont font;
    QImage::Format format = QImage::Format_RGB32;
    int dotsPerMeterX = 0;
    int dotsPerMeterY = 0;
    QPainter::RenderHints hints;
    QPainter::CompositionMode composition = QPainter::CompositionMode_SourceOver;
    std::uint32_t textPixel = 0;       // the pen's colour as a 32-bit pixel
    std::uint32_t backgroundPixel = 0; // the cell's fill as it is stored
    bool operator==(const STextCellStyle&) const = default;
};

// A cell of width x height pixels, row after row, its baseline ascent rows from its top.
struct STextCell {
    int width = 0;
    int height = 0;
    int ascent = 0;
    bool usable = false; // false: the glyphs reach out of the cell, drawn every time instead
    std::vector<std::uint32_t> pixels;
};

class CTextCells {
public:
    // The cell of text in style: the painter's drawing of the text at (0, ascent) on the
    // background. Null the first time a text is asked for (it is only noted: a text drawn once
    // costs no cell) and for a text whose glyphs reach out of its cell.
    [[nodiscard]] const STextCell* Find(const STextCellStyle& style, const QString& text, int width,
                                        int height, int ascent);

    // The cells of this thread: the painter's fonts are not shared between threads.
    [[nodiscard]] static CTextCells& ForThisThread();

private:
    struct SStyleCells {
        STextCellStyle style;
        QHash<QString, STextCell> cells;
    };
    // Lets the cells go, and their pixels out of the count.
    void Forget(QHash<QString, STextCell>& cells);
    static void MakeCell(const STextCellStyle& style, const QString& text, STextCell& cell);
    [[nodiscard]] static bool GlyphsStayInside(const STextCellStyle& style, const QString& text,
                                               const STextCell& cell);

    std::vector<SStyleCells> m_styles; // the one used last at the back
    std::size_t m_pixels = 0;          // in the cells that are kept
};

} // namespace gdi
