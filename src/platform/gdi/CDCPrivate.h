#pragma once
// Internals shared by the device context's source files.

#include "platform/gdi/CDC.h"
#include "platform/gdi/TextLayout.h"

#include <QFont>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QHash>
#include <QList>

#include <memory>
#include <optional>

namespace gdi {

// A text drawn in a font before: after its second drawing it keeps its glyphs, placed as the
// painter places them, with the baseline's offset from their origin, and is drawn again without
// being shaped again (charts draw the same labels on every frame).
struct SShapedText {
    bool shaped = false;
    qreal baseline = 0;
    QList<QGlyphRun> runs;
};

// The advances and glyphs learnt of a font. On a raster image it is shared by every context of
// the thread that resolves the same font at the same resolution: a view paints into a back
// buffer made again for each paint, whose context would otherwise measure and shape its labels
// anew every time. Elsewhere (printers, PDF, a measurer of the context's own) a font cache has
// one of its own.
struct STextMemo {
    QHash<QString, int> advances;
    QHash<QString, SShapedText> shaped; // for the painter's current font
};

} // namespace gdi

// The selected font resolved for the device at the current scale.
struct CDC::SFontCache {
    std::shared_ptr<const LOGFONT> font;
    long long vExtY = 0;
    long long wExtY = 0;
    QFont qfont;
    QFontMetrics metrics{QFont()};
    // Holds the advances qtMeasurer remembers (the memo's at the font's resolution).
    std::shared_ptr<gdi::STextMemo> measureMemo;
    // What texts are measured by: the context's own measurer when it has one, else the
    // font's metrics (qtMeasurer).
    std::optional<gdi::CFontMetricsMeasurer> qtMeasurer;
    const gdi::ITextMeasurer* measurer = nullptr;
    int ascent = 0;
    int descent = 0;
    int height = 0;
    int averageWidth = 0;
    int maxWidth = 0;
    int externalLeading = 0;
    int internalLeading = 0;
    double angleDegrees = 0.0;    // counter-clockwise, from the escapement
    std::uint64_t generation = 0; // tells the painter's font apart from a new one

    using SShapedText = gdi::SShapedText;
    using STextMemo = gdi::STextMemo;
    mutable std::shared_ptr<STextMemo> memo;
    mutable bool sharedMemo = false;
    int memoDpiX = 0; // the resolution the shared memo is for
    int memoDpiY = 0;

    [[nodiscard]] int Advance(const QString& text) const { return measurer->Advance(text); }
};
