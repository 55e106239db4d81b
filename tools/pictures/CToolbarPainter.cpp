/*
 * Turns shapes given in grid cells into QPainter calls. The drawing methods hand their fill and
 * line colours to Apply, which replaces both pen and brush, so no colour carries over from one
 * shape to the next. Cell numbers go through At to the cell's centre; Cells works on cell edges
 * instead, and ready-made paths are drawn as they come.
 */
#include "CToolbarPainter.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <QPen>

namespace pictures {

namespace {

// One cell: the single stroke width of every picture. Square ends cover the end cells fully,
// which keeps horizontal and vertical lines sharp.
QPen GlyphPen(QRgb colour) {
    return QPen(QColor::fromRgba(colour), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
}

} // namespace

void CToolbarPainter::Apply(QRgb fill, QRgb line) {
    m_painter.setPen(qAlpha(line) == 0 ? QPen(Qt::NoPen) : GlyphPen(line));
    m_painter.setBrush(qAlpha(fill) == 0 ? QBrush(Qt::NoBrush) : QBrush(QColor::fromRgba(fill)));
}

QPainterPath CToolbarPainter::Path(std::initializer_list<QPointF> cells) {
    QPainterPath path;
    bool first = true;
    for (const QPointF& cell : cells) {
        const QPointF point = At(cell.x(), cell.y());
        if (first) {
            path.moveTo(point);
            first = false;
        } else {
            path.lineTo(point);
        }
    }
    return path;
}

void CToolbarPainter::Line(qreal x0, qreal y0, qreal x1, qreal y1, QRgb colour) {
    Apply(kNone, colour);
    m_painter.drawLine(At(x0, y0), At(x1, y1));
}

void CToolbarPainter::Polyline(std::initializer_list<QPointF> cells, QRgb colour) {
    Stroke(Path(cells), colour);
}

void CToolbarPainter::Polygon(std::initializer_list<QPointF> cells, QRgb fill, QRgb line) {
    QPainterPath path = Path(cells);
    path.closeSubpath();
    Shape(path, fill, line);
}

void CToolbarPainter::Box(qreal x0, qreal y0, qreal x1, qreal y1, QRgb fill, QRgb line) {
    Apply(fill, line);
    m_painter.drawRect(QRectF(At(x0, y0), At(x1, y1)));
}

void CToolbarPainter::Cells(qreal x0, qreal y0, qreal x1, qreal y1, QRgb fill) {
    Apply(fill, kNone);
    // Edges, not centres, and the + 1 takes in the last cell: columns 2 to 5 become the span from
    // 2 to 6.
    m_painter.drawRect(QRectF(QPointF(x0, y0), QPointF(x1 + 1, y1 + 1)));
}

void CToolbarPainter::Circle(qreal cx, qreal cy, qreal radius, QRgb fill, QRgb line) {
    Apply(fill, line);
    m_painter.drawEllipse(At(cx, cy), radius, radius);
}

void CToolbarPainter::Stroke(const QPainterPath& path, QRgb colour) {
    // No brush here, since Qt would fill an open path as if it were closed.
    Apply(kNone, colour);
    m_painter.drawPath(path);
}

void CToolbarPainter::Shape(const QPainterPath& path, QRgb fill, QRgb line) {
    Apply(fill, line);
    m_painter.drawPath(path);
}

void CToolbarPainter::Band(const QPainterPath& path, qreal width, QRgb fill) {
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::FlatCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    // The stroker's outline is itself filled, which frees the width from the one-cell pen. The
    // flat caps end it exactly at the path's end points.
    Apply(fill, kNone);
    m_painter.drawPath(stroker.createStroke(path));
}

} // namespace pictures
