// LOGFONT descriptions to Qt fonts: face mapping, height sign rule, weight and styles.

#include "platform/gdi/FontMapping.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>

#include <algorithm>
#include <cmath>

namespace {

QString DefaultFamily() {
    return QGuiApplication::font().family();
}

int DefaultPixelHeight() {
    const int px = QFontInfo(QGuiApplication::font()).pixelSize();
    return px > 0 ? px : 12;
}

// Character height per cell height of a family, style and weight, measured once.
double EmPerCell(const QFont& font) {
    static QHash<QString, double> cache;
    const QString key = font.family() + QLatin1Char('|') + QString::number(font.weight()) +
                        (font.italic() ? QStringLiteral("i") : QStringLiteral("r"));
    auto it = cache.constFind(key);
    if (it != cache.constEnd()) {
        return *it;
    }
    QFont probe(font);
    probe.setPixelSize(200);
    const QFontMetricsF fm(probe);
    const double cell = fm.ascent() + fm.descent();
    const double ratio = cell > 0.0 ? 200.0 / cell : 1.0;
    cache.insert(key, ratio);
    return ratio;
}

// The digital-display face of the dashboards' value boxes: a bold monospace font stands in.
bool IsLcdFace(const QString& face) {
    return face.compare(QLatin1String("LCD"), Qt::CaseInsensitive) == 0;
}

} // namespace

namespace gdi {

QString MapFaceName(std::string_view faceName) {
    const QString face =
        QString::fromUtf8(faceName.data(), static_cast<qsizetype>(faceName.size())).trimmed();
    if (face.isEmpty() || face.compare(QLatin1String("MS Shell Dlg"), Qt::CaseInsensitive) == 0 ||
        face.compare(QLatin1String("MS Shell Dlg 2"), Qt::CaseInsensitive) == 0 ||
        face.compare(QLatin1String("MS Sans Serif"), Qt::CaseInsensitive) == 0 ||
        face.compare(QLatin1String("System"), Qt::CaseInsensitive) == 0) {
        return DefaultFamily();
    }
    if (IsLcdFace(face)) {
        return QStringLiteral("DejaVu Sans Mono");
    }
    return face;
}

QFont MakeQFont(const LOGFONT& lf, int deviceHeight) {
    const std::string faceName = CutFaceName(lf.lfFaceName);
    QFont font(MapFaceName(faceName));
    int weight = lf.lfWeight <= 0 ? FW_NORMAL : std::clamp(lf.lfWeight, 1, 1000);
    if (IsLcdFace(QString::fromStdString(faceName).trimmed())) {
        weight = std::max(weight, static_cast<int>(FW_BOLD));
    }
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    font.setKerning(false); // advances add up as the text is measured, glyph by glyph
    if (lf.lfQuality == NONANTIALIASED_QUALITY) {
        font.setStyleStrategy(QFont::NoAntialias);
    }
    int em = 0;
    if (deviceHeight < 0) {
        em = -deviceHeight;
    } else if (deviceHeight > 0) {
        em = static_cast<int>(std::lround(deviceHeight * EmPerCell(font)));
    } else {
        em = DefaultPixelHeight();
    }
    font.setPixelSize(std::max(1, em));
    if (lf.lfWidth != 0) {
        const double average = QFontMetricsF(font).averageCharWidth();
        if (average > 0.0) {
            const int stretch =
                static_cast<int>(std::lround(100.0 * std::abs(lf.lfWidth) / average));
            font.setStretch(std::clamp(stretch, 1, 4000));
        }
    }
    return font;
}

LOGFONT LogFontFromQFont(const QFont& font, int dpiY) {
    LOGFONT lf;
    int px = font.pixelSize();
    if (px <= 0) {
        const double pt = font.pointSizeF() > 0 ? font.pointSizeF() : 9.0;
        px = static_cast<int>(std::lround(pt * dpiY / 72.0));
    }
    lf.lfHeight = -px;
    lf.lfWeight = font.weight();
    lf.lfItalic = font.italic() ? 1 : 0;
    lf.lfUnderline = font.underline() ? 1 : 0;
    lf.lfStrikeOut = font.strikeOut() ? 1 : 0;
    lf.lfFaceName = CutFaceName(font.family().toStdString());
    return lf;
}

} // namespace gdi
