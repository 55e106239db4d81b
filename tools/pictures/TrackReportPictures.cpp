/*
 * Paints four small raster illustrations in memory and returns them with relative paths, leaving
 * encoding and writing to the caller. Every picture starts from an opaque white canvas and is
 * painted with flat pens and brushes. The track and the legend index the same colour table, and
 * the track, the icons and the legend share one note triangle, so a change to either shows up
 * everywhere it is used.
 */
#include "TrackReportPictures.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include <array>
#include <cmath>

namespace pictures {

namespace {

// The band colours of a track coloured by a measure, low (blue) to high (red).
const std::array<QColor, 5> kBands = {QColor(0, 0, 255), QColor(0, 160, 255), QColor(0, 200, 0),
                                      QColor(255, 200, 0), QColor(255, 0, 0)};

// Without antialiasing the pictures keep a handful of colours.
QImage Blank(int width, int height, QColor background) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(background);
    return image;
}

QFont PlainFont(int pixelSize) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(pixelSize);
    // Smoothed glyph edges would add blended shades between text and background.
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

// The minimum note: a blue triangle pointing down; the maximum note: a red one pointing up.
void DrawNote(QPainter& painter, QPoint at, bool maximum) {
    // The triangle reaches 6 pixels to either side of the centre, 6 to its tip and 5 to its base,
    // so a centre of (6, 6) just fits the 13 × 13 icon.
    const QPolygon triangle =
        maximum ? QPolygon({at + QPoint(0, -6), at + QPoint(6, 5), at + QPoint(-6, 5)})
                : QPolygon({at + QPoint(-6, -5), at + QPoint(6, -5), at + QPoint(0, 6)});
    painter.setPen(Qt::black);
    painter.setBrush(maximum ? QColor(255, 0, 0) : QColor(0, 0, 255));
    painter.drawPolygon(triangle);
}

QImage DrawTrack() {
    QImage image = Blank(171, 148, Qt::white);
    QPainter painter(&image);
    // An oval track in five coloured stretches.
    const QPointF centre(85.5, 74.0);
    constexpr int kSteps = 100;
    for (int i = 0; i < kSteps; ++i) {
        // Step i ends at the angle where step i + 1 starts, and the last one ends at a full turn,
        // so the oval closes without gaps.
        const double a0 = 2.0 * M_PI * i / kSteps;
        const double a1 = 2.0 * M_PI * (i + 1) / kSteps;
        const QPointF p0 = centre + QPointF(70.0 * std::cos(a0), 52.0 * std::sin(a0));
        const QPointF p1 = centre + QPointF(70.0 * std::cos(a1), 52.0 * std::sin(a1));
        // Integer division gives each colour 20 steps: i = 19 gives 95 / 100 = 0, i = 20 gives 1,
        // and i = 99 gives 4, the last valid index.
        painter.setPen(QPen(kBands[static_cast<std::size_t>(i * 5 / kSteps)], 6));
        painter.drawLine(p0, p1);
    }
    DrawNote(painter, QPoint(155, 74), true);
    DrawNote(painter, QPoint(16, 74), false);
    painter.setPen(Qt::black);
    painter.setFont(PlainFont(10));
    painter.drawText(QRect(30, 60, 111, 28), Qt::AlignCenter, QStringLiteral("Track report"));
    return image;
}

QImage DrawIcon(bool maximum) {
    QImage image = Blank(13, 13, Qt::white);
    QPainter painter(&image);
    DrawNote(painter, QPoint(6, 6), maximum);
    return image;
}

QImage DrawLegend() {
    QImage image = Blank(210, 81, Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    // A one-pixel outline extends one pixel past the given width and height, so 209 × 80 lands on
    // the last column and row of the 210 × 81 image.
    painter.drawRect(0, 0, 209, 80);
    painter.setFont(PlainFont(10));
    painter.drawText(QRect(6, 4, 198, 14), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Speed [km/h]"));
    const std::array<const char*, 5> labels = {"40", "80", "120", "160", "200"};
    for (std::size_t i = 0; i < kBands.size(); ++i) {
        // Swatches start at 6, 46, 86, 126 and 166; at 36 pixels wide they leave gaps of 4, and
        // the last ends inside the frame.
        const int x = 6 + static_cast<int>(i) * 40;
        painter.fillRect(QRect(x, 24, 36, 18), kBands[i]);
        painter.drawText(QRect(x, 46, 36, 14), Qt::AlignCenter, QString::fromLatin1(labels[i]));
    }
    DrawNote(painter, QPoint(12, 70), false);
    painter.drawText(QRect(22, 63, 70, 14), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Min"));
    DrawNote(painter, QPoint(110, 70), true);
    painter.drawText(QRect(120, 63, 70, 14), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Max"));
    return image;
}

} // namespace

std::vector<SDrawnPicture> DrawTrackReportPictures() {
    return {{"QZIMG/TrackReport.gif", DrawTrack()},
            {"QZIMG/icona_1.gif", DrawIcon(false)},
            {"QZIMG/icona_2.gif", DrawIcon(true)},
            {"QZIMG/Legenda.gif", DrawLegend()}};
}

} // namespace pictures
