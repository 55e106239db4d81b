#pragma once
// Draws the toolbar pictures on a grid of 16 × 16 cells whatever the picture's pixel size, with
// one stroke width and one palette. Lines and outlines run through the centres of the cells
// they name, so that they stay sharp at 16 and at 32 pixels.

#include <QPainterPath>
#include <QPointF>
#include <QRgb>

#include <initializer_list>

class QPainter;

namespace pictures {

// The palette of every toolbar picture.
inline constexpr QRgb kNone = 0x00000000; // no fill
inline constexpr QRgb kInk = 0xFF1F2D3D;  // outlines and lines
inline constexpr QRgb kPaper = 0xFFFFFFFF;
inline constexpr QRgb kShade = 0xFFD3DEEA; // light fills: panels, lenses, the far faces
inline constexpr QRgb kGrey = 0xFF8090A2;
inline constexpr QRgb kBlue = 0xFF1E6FD0;
inline constexpr QRgb kRed = 0xFFD6352A;
inline constexpr QRgb kGreen = 0xFF23913A;
inline constexpr QRgb kAmber = 0xFFE9A11B;
inline constexpr QRgb kLightAmber = 0xFFF7CB62;
inline constexpr QRgb kLightGreen = 0xFFC6E6BC;
inline constexpr QRgb kDark = 0xFF3D4B5C; // bodies of devices

class CToolbarPainter {
public:
    // The painter's user space is the 16-cell grid (the caller scales it to the picture).
    explicit CToolbarPainter(QPainter& painter) : m_painter(painter) {}

    // A line through the centres of two cells.
    void Line(qreal x0, qreal y0, qreal x1, qreal y1, QRgb colour = kInk);
    void Polyline(std::initializer_list<QPointF> cells, QRgb colour = kInk);
    // A closed shape through cell centres, filled and outlined.
    void Polygon(std::initializer_list<QPointF> cells, QRgb fill, QRgb line = kInk);
    // A rectangle whose outline runs through the cells from (x0, y0) to (x1, y1).
    void Box(qreal x0, qreal y0, qreal x1, qreal y1, QRgb fill, QRgb line = kInk);
    // Fills the cells from (x0, y0) to (x1, y1) inclusive, without outline.
    void Cells(qreal x0, qreal y0, qreal x1, qreal y1, QRgb fill);
    // A circle around a cell centre.
    void Circle(qreal cx, qreal cy, qreal radius, QRgb fill, QRgb line = kInk);
    // An open path (cell coordinates) stroked, or a closed one filled and outlined.
    void Stroke(const QPainterPath& path, QRgb colour = kInk);
    void Shape(const QPainterPath& path, QRgb fill, QRgb line = kInk);
    // An outline of the given width turned into a filled shape (glyph strokes that must read
    // at 16 pixels: a question mark, a magnet, arrows).
    void Band(const QPainterPath& path, qreal width, QRgb fill);

    // The point of a cell's centre.
    [[nodiscard]] static QPointF At(qreal x, qreal y) { return {x + 0.5, y + 0.5}; }
    // A path through cell centres.
    [[nodiscard]] static QPainterPath Path(std::initializer_list<QPointF> cells);

private:
    void Apply(QRgb fill, QRgb line);

    QPainter& m_painter;
};

} // namespace pictures
