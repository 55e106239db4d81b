#pragma once
// Where DrawText puts a text, without a painter: paragraphs, "&" prefixes, word breaks, tab stops,
// end ellipsis and alignment under the DT_ formats, in device pixels. The font is reached through
// a measuring interface, so the layout can be checked with a font of fixed-width characters.

#include "platform/gdi/GdiTypes.h"

#include <QFontMetrics>
#include <QHash>
#include <QString>

#include <vector>

namespace gdi {

// What the layout needs of a font, in device pixels.
class ITextMeasurer {
public:
    virtual ~ITextMeasurer() = default;
    // The advance of a text drawn as one piece (a tab in it counts as a character).
    [[nodiscard]] virtual int Advance(const QString& text) const = 0;
    // The cell height: ascent plus descent.
    [[nodiscard]] virtual int Height() const = 0;
    // From the cell's top to the baseline.
    [[nodiscard]] virtual int Ascent() const = 0;
    [[nodiscard]] virtual int ExternalLeading() const = 0;
    // The tab stops are multiples of this width.
    [[nodiscard]] virtual int AverageWidth() const = 0;
};

// Qt's metrics of a font resolved for a device. Advances are remembered: shaping a text costs as
// much as drawing it, and a context measures the same labels and names over and over.
class CFontMetricsMeasurer final : public ITextMeasurer {
public:
    explicit CFontMetricsMeasurer(const QFontMetrics& metrics)
        : m_metrics(metrics), m_advances(&m_ownAdvances) {}
    // Remembers the advances in advances (not owned, outliving the measurer), which measurers of
    // the same font on the same kind of device share.
    CFontMetricsMeasurer(const QFontMetrics& metrics, QHash<QString, int>* advances)
        : m_metrics(metrics), m_advances(advances != nullptr ? advances : &m_ownAdvances) {}
    CFontMetricsMeasurer(const CFontMetricsMeasurer&) = delete;
    CFontMetricsMeasurer& operator=(const CFontMetricsMeasurer&) = delete;
    [[nodiscard]] int Advance(const QString& text) const override;
    [[nodiscard]] int Height() const override { return m_metrics.ascent() + m_metrics.descent(); }
    [[nodiscard]] int Ascent() const override { return m_metrics.ascent(); }
    [[nodiscard]] int ExternalLeading() const override;
    [[nodiscard]] int AverageWidth() const override { return m_metrics.averageCharWidth(); }

private:
    // Texts remembered before the memory starts again.
    static constexpr qsizetype kRemembered = 512;

    QFontMetrics m_metrics;
    mutable QHash<QString, int> m_ownAdvances;
    QHash<QString, int>* m_advances;
};

// A piece of a line drawn in one go: the whole line, or with DT_EXPANDTABS the text between two
// tabs placed at its stop (such pieces carry no underlines).
struct STextRun {
    QString text;
    int x = 0; // left edge
    int width = 0;
    std::vector<int> underlined; // indices into text of the characters after a prefix
};

struct STextLayoutLine {
    int top = 0;   // top of the line's cell; the baseline is the font's ascent below
    int width = 0; // with the tabs expanded
    std::vector<STextRun> runs;
};

struct STextLayout {
    // The format as it counts: with DT_TABSTOP the tab size is taken out of its second byte,
    // which clears the flags sharing that byte.
    UINT format = 0;
    int lineHeight = 0;
    std::vector<STextLayoutLine> lines;
    // DT_CALCRECT: from the rectangle's top-left, as wide as the widest line and as high as the
    // lines (one line for an empty single-line text, none for an empty text of several lines).
    CRect calcRect;
    // What DrawText answers: with DT_CALCRECT the measured height (one line for any empty
    // text), else the lines' height from the rectangle's top (DT_VCENTER and DT_BOTTOM of a
    // single line move it).
    int height = 0;
    // The lines reach outside the rectangle and DT_NOCLIP is not given: drawing clips to it.
    bool clip = false;
};

// The format as the layout reads it: with DT_TABSTOP the second byte is the tab size, so the
// flags that share it are cleared.
[[nodiscard]] UINT EffectiveFormat(UINT format);
// The height of a line: the font's cell, with DT_EXTERNALLEADING its external leading too.
[[nodiscard]] int LineHeight(UINT format, const ITextMeasurer& measurer);

// Lays the text out in the rectangle (device pixels, normalised) under the DT_ format.
[[nodiscard]] STextLayout LayOutText(const QString& text, const CRect& rect, UINT format,
                                     const ITextMeasurer& measurer);

// A single line's offset from the rectangle's top under DT_VCENTER or DT_BOTTOM (negative when
// the line is higher than the rectangle).
[[nodiscard]] int SingleLineOffset(UINT format, int rectHeight, int lineHeight);
// The left edge of a line of the given width under DT_CENTER or DT_RIGHT.
[[nodiscard]] int AlignedLeft(UINT format, const CRect& rect, int width);

} // namespace gdi
