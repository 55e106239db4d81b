/*
 * Draws the toolbar pictures on the 16-cell grid and keeps the tables that tie them to command
 * ids. The drawing functions build on shared parts and paint in order, so a later shape covers an
 * earlier one. kPictures pairs command ids with drawing functions and kStripBitmaps pairs bitmap
 * ids with those commands; both are checked while compiling. A caller hands a table entry to
 * DrawToolbarPicture, which sets up the scaled painter and calls the entry's function. Coordinates
 * come in two kinds: cell numbers, which CToolbarPainter moves to cell centres, and picture
 * points, half a unit larger for the same place.
 */
#include "ToolbarPictures.h"

#include "CToolbarPainter.h"

#include "app/core/CommandIds.h"

#include <QPainter>
#include <QTransform>

#include <array>
#include <cmath>
#include <numbers>

namespace pictures {

namespace {

using P = CToolbarPainter;

constexpr qreal kDegree = std::numbers::pi / 180.0;

// ---- Parts shared by several pictures (cell coordinates, 0..15) ----

// A sheet with its top right corner folded, and grey lines of text where asked.
void Page(P& p, qreal x0, qreal y0, qreal x1, qreal y1) {
    // The fold takes 3 cells off the top and right sides, so the sheet must be wider and higher
    // than that.
    p.Polygon({{x0, y0}, {x1 - 3, y0}, {x1, y0 + 3}, {x1, y1}, {x0, y1}}, kPaper);
    p.Polyline({{x1 - 3, y0}, {x1 - 3, y0 + 3}, {x1, y0 + 3}});
}

void TextLines(P& p, qreal x0, qreal x1, std::initializer_list<qreal> rows, QRgb colour = kGrey) {
    for (const qreal y : rows) {
        p.Line(x0, y, x1, y, colour);
    }
}

// A round mark over the corner of another picture: a plus, a cross or a play triangle.
enum class Mark : int { Plus, Cross, Play };

void Badge(P& p, QRgb colour, Mark mark) {
    // The paper-coloured outline parts the disc from the picture beneath. With it the badge covers
    // points 7.5 to 15.5 both ways, and it has to be drawn last.
    p.Circle(11, 11, 3.5, colour, kPaper);
    switch (mark) {
    case Mark::Plus:
        p.Line(9, 11, 13, 11, kPaper);
        p.Line(11, 9, 11, 13, kPaper);
        break;
    case Mark::Cross:
        p.Line(9.5, 9.5, 12.5, 12.5, kPaper);
        p.Line(12.5, 9.5, 9.5, 12.5, kPaper);
        break;
    case Mark::Play:
        p.Polygon({{10, 9}, {13, 11}, {10, 13}}, kPaper, kPaper);
        break;
    }
}

void Axes(P& p) {
    p.Polyline({{1, 1}, {1, 14}, {14, 14}});
}

// A smooth curve through cells: from a, bending towards b and c, to d.
QPainterPath Curve(QPointF a, QPointF b, QPointF c, QPointF d) {
    QPainterPath path(P::At(a.x(), a.y()));
    // b and c are control points that the curve need not touch, so they may lie outside the plot,
    // as rows 0 and 15 do in some pictures.
    path.cubicTo(P::At(b.x(), b.y()), P::At(c.x(), c.y()), P::At(d.x(), d.y()));
    return path;
}

// A magnifying glass, the lens around cell (cx, cy), its handle towards the bottom right.
void Magnifier(P& p, qreal cx, qreal cy, qreal radius) {
    // The first term is the lens's edge at 45 degrees; 0.7 more both ways starts the handle about
    // one cell outside it. With radius 4.5 that is 3.18 + 0.7 = 3.88 cells right of and below the
    // centre.
    const qreal reach = radius * std::numbers::sqrt2 / 2.0 + 0.7;
    QPainterPath handle(P::At(cx + reach, cy + reach));
    handle.lineTo(P::At(cx + reach + 4.0, cy + reach + 4.0));
    p.Band(handle, 2.6, kDark);
    p.Circle(cx, cy, radius, kShade);
}

// A stopwatch around cell (cx, cy), its hand at the given clock angle.
void Stopwatch(P& p, qreal cx, qreal cy, qreal radius, qreal handDegrees) {
    // Crown and stem stand on the dial without a gap: the outline's top edge is at cy - radius,
    // the stem fills the cell above it and the crown the three cells above that.
    p.Cells(cx - 1, cy - radius - 2, cx + 1, cy - radius - 2, kInk);
    p.Cells(cx, cy - radius - 1, cx, cy - radius - 1, kInk);
    p.Circle(cx, cy, radius, kPaper);
    const qreal a = handDegrees * kDegree;
    const qreal hand = radius - 1.5;
    // Clock angles start at the top and run clockwise, hence the sine for x and minus the cosine
    // for y, which grows downwards: 90 points right.
    p.Line(cx, cy, cx + hand * std::sin(a), cy - hand * std::cos(a), kRed);
}

// A gear around the point (cx, cy) of the picture (not a cell), with a hole in its middle.
void Gear(P& p, qreal cx, qreal cy, qreal outer, int teeth) {
    const qreal inner = outer * 0.72;
    const qreal step = 360.0 / teeth;
    QPainterPath gear;
    for (int i = 0; i < teeth; ++i) {
        // A tooth adds four corners in rising angle, so the path runs round once without crossing
        // itself. With 8 teeth the step is 45 degrees: the foot reaches 18.9 and the tip 9 degrees
        // either side of the tooth's middle, and the next foot starts at 26.1.
        const qreal mid = i * step;
        const std::array<std::pair<qreal, qreal>, 4> corners{{{mid - step * 0.42, inner},
                                                              {mid - step * 0.2, outer},
                                                              {mid + step * 0.2, outer},
                                                              {mid + step * 0.42, inner}}};
        for (const auto& [degrees, r] : corners) {
            const QPointF point(cx + r * std::cos(degrees * kDegree),
                                cy - r * std::sin(degrees * kDegree));
            if (gear.elementCount() == 0) {
                gear.moveTo(point);
            } else {
                gear.lineTo(point);
            }
        }
    }
    gear.closeSubpath();
    gear.addEllipse(QPointF(cx, cy), outer * 0.3, outer * 0.3);
    // The ellipse lies inside the toothed outline, so the odd-even rule leaves it open as the
    // hole.
    gear.setFillRule(Qt::OddEvenFill);
    p.Shape(gear, kGrey);
}

// A closed racing circuit over the whole picture (the middle of its road, in picture points, not
// cells), its corners slightly rounded.
QPainterPath Circuit() {
    const std::array<QPointF, 7> corners{
        {{2.5, 13.5}, {13.5, 13.5}, {13.5, 9.5}, {8.5, 8.0}, {12.5, 2.5}, {4.5, 2.5}, {2.5, 5.5}}};
    const qreal rounding = 1.5;
    // Gives the point 1.5 units from one corner on the way to another. The two must differ, or the
    // division is by zero, and neighbours must be at least 3 apart, or the roundings at both ends
    // of a side would overlap. The shortest side here, (4.5, 2.5) to (2.5, 5.5), is about 3.6.
    const auto towards = [rounding](QPointF from, QPointF to) {
        const QPointF d = to - from;
        return from + d * (rounding / std::hypot(d.x(), d.y()));
    };
    QPainterPath track;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const QPointF corner = corners[i];
        // Adding the size before taking 1 away keeps the unsigned index from wrapping: corner 0
        // has corner 6 before it.
        const QPointF before = corners[(i + corners.size() - 1) % corners.size()];
        const QPointF after = corners[(i + 1) % corners.size()];
        if (i == 0) {
            // The path starts at (2.5, 12), just before the first corner; closeSubpath later joins
            // its end, (2.5, 7), to this point.
            track.moveTo(towards(corner, before));
        } else {
            track.lineTo(towards(corner, before));
        }
        track.quadTo(corner, towards(corner, after));
    }
    track.closeSubpath();
    return track;
}

// The circuit as a road round its green infield, with the red start line across the road.
void TrackMap(P& p, const QTransform& place) {
    const QPainterPath track = place.map(Circuit());
    p.Shape(track, kLightGreen, kNone);
    // The matrix's diagonal serves as a plain scale for the widths, so place may scale and shift
    // but not rotate.
    p.Band(track, 2.0 * place.m11(), kDark);
    // This point is on the bottom straight, where an upright line crosses the road. Reaching 1.5
    // each way, the line sticks out half a unit past a road that is 2 wide.
    const QPointF start = place.map(QPointF(6.5, 13.5));
    const qreal half = 1.5 * place.m22();
    QPainterPath line(start - QPointF(0, half));
    line.lineTo(start + QPointF(0, half));
    p.Band(line, 1.0 * place.m11(), kRed);
}

// A strip of film over cells x0..x1, y0..y1 with its holes along the edges and one frame.
void FilmStrip(P& p, qreal x0, qreal y0, qreal x1, qreal y1) {
    p.Box(x0, y0, x1, y1, kDark);
    // Holes are two cells wide with one cell between them. In a strip from 0 to 15 they start at
    // 2, 5, 8 and 11; the bound keeps the last one inside the outline.
    for (qreal x = x0 + 2; x <= x1 - 2; x += 3) {
        p.Cells(x, y0 + 1, x + 1, y0 + 1, kPaper);
        p.Cells(x, y1 - 1, x + 1, y1 - 1, kPaper);
    }
    // One dark row stays between holes and frame, so a strip must span more than 6 rows from y0 to
    // y1.
    p.Box(x0 + 2, y0 + 3, x1 - 2, y1 - 3, kShade);
}

// The folder's back is apart from its front so that LoadMovie can put a film between them.
void Folder(P& p) {
    p.Polygon({{1, 3}, {5, 3}, {6, 4}, {13, 4}, {13, 13}, {1, 13}}, kAmber);
}

void FolderFront(P& p) {
    p.Polygon({{1, 13}, {3, 7}, {15, 7}, {13, 13}}, kLightAmber);
}

// A cube in an oblique view (front face, top face and right face seen), the face a view looks
// at in blue: the left and bottom faces by the cube drawn in mirror, the back face through the
// front one, which is then left open. At a scale of the 16 cells around cell (cx, cy).
enum class Face : int { Front, Top, Right, Left, Bottom, Back };

void Cube(P& p, Face blue, qreal scale = 1.0, QPointF centre = {7.5, 7.5}) {
    const bool mirrorX = blue == Face::Left;
    const bool mirrorY = blue == Face::Bottom;
    // Mirrors about 7.5, the middle of the grid, then scales and moves the result to centre. For
    // the left face, x = 10 becomes 5 and 14 becomes 1, so the right face's polygon lands on the
    // left.
    const auto at = [&](qreal x, qreal y) {
        const qreal mx = mirrorX ? 15.0 - x : x;
        const qreal my = mirrorY ? 15.0 - y : y;
        return QPointF(centre.x() + (mx - 7.5) * scale, centre.y() + (my - 7.5) * scale);
    };
    const bool top = blue == Face::Top || blue == Face::Bottom;
    const bool side = blue == Face::Right || blue == Face::Left;
    if (blue == Face::Back) {
        p.Polygon({at(5, 1), at(14, 1), at(14, 10), at(5, 10)}, kBlue);
        // Left without fill so that the blue back face, painted first, shows through.
        p.Polygon({at(1, 5), at(10, 5), at(10, 14), at(1, 14)}, kNone);
        // The edges from the front face's corners to the back face's.
        for (const QPointF corner :
             {QPointF(1, 5), QPointF(10, 5), QPointF(10, 14), QPointF(1, 14)}) {
            const QPointF from = at(corner.x(), corner.y());
            // The back face is the front face moved 4 cells right and 4 up.
            const QPointF to = at(corner.x() + 4, corner.y() - 4);
            p.Line(from.x(), from.y(), to.x(), to.y());
        }
        return;
    }
    p.Polygon({at(1, 5), at(5, 1), at(14, 1), at(10, 5)}, top ? kBlue : kShade);
    p.Polygon({at(10, 5), at(14, 1), at(14, 10), at(10, 14)}, side ? kBlue : kShade);
    p.Polygon({at(1, 5), at(10, 5), at(10, 14), at(1, 14)}, blue == Face::Front ? kBlue : kPaper);
}

// A circular arrow, its gap at the top, turning anticlockwise or clockwise.
void TurnArrow(P& p, bool anticlockwise) {
    const QPointF centre(8, 8);
    const qreal r = 5.0;
    // Qt counts arc angles from three o'clock, anticlockwise when positive. Anticlockwise, the arc
    // ends at 120 + 290 = 410, that is 50 degrees; clockwise, at 60 - 290 = -230, that is 130.
    // Either way a gap of 70 degrees is left.
    const qreal startDegrees = anticlockwise ? 120.0 : 60.0;
    const qreal sweep = anticlockwise ? 290.0 : -290.0;
    QPainterPath arc;
    // Puts the path's start on the arc; arcTo alone would first draw a line to it from the origin.
    arc.arcMoveTo(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), startDegrees);
    arc.arcTo(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), startDegrees, sweep);
    p.Band(arc, 2.0, kBlue);
    const qreal end = (startDegrees + sweep) * kDegree;
    const QPointF tip(centre.x() + r * std::cos(end), centre.y() - r * std::sin(end));
    // Along the turn at its end, and outwards from the centre.
    const qreal turn = anticlockwise ? 1.0 : -1.0;
    // The direction of travel at the arc's end, with y growing downwards. At 50 degrees,
    // anticlockwise, it is about (-0.77, -0.64): up and left, into the gap.
    const QPointF along(-std::sin(end) * turn, -std::cos(end) * turn);
    const QPointF out(std::cos(end), -std::sin(end));
    // The head's base, 7 units wide, lies on the band's flat end, and its point is 3.5 units
    // further along.
    QPainterPath head(tip + along * 3.5);
    head.lineTo(tip + out * 3.5);
    head.lineTo(tip - out * 3.5);
    head.closeSubpath();
    p.Shape(head, kBlue, kNone);
}

// ---- The pictures, one per command ----

void LoadTest(P& p) {
    Folder(p);
    FolderFront(p);
}

// AddReportObjects uses the same sheet and text lines with another badge, so change the two
// together.
void UnloadTest(P& p) {
    Page(p, 2, 1, 11, 14);
    TextLines(p, 4, 8, {6, 8});
    Badge(p, kRed, Mark::Cross);
}

void LoggerSetup(P& p) {
    p.Box(2, 1, 13, 14, kDark);
    p.Box(4, 3, 11, 7, kLightGreen);
    p.Line(6, 5, 9, 5, kGreen);
    p.Cells(4, 10, 5, 11, kPaper);
    p.Cells(7, 10, 8, 11, kRed);
    p.Cells(10, 10, 11, 11, kPaper);
}

void ChannelsGraph(P& p) {
    Axes(p);
    p.Stroke(Curve({2, 10}, {6, 0}, {8, 15}, {13, 4}), kBlue);
    p.Stroke(Curve({2, 6}, {6, 13}, {9, 1}, {13, 10}), kRed);
}

void XYGraph(P& p) {
    Axes(p);
    // These are the top left cells of dots two cells wide and high. The red line is drawn after
    // them so that they do not hide it.
    for (const QPointF& dot : {QPointF(3, 11), QPointF(5, 8), QPointF(6, 11), QPointF(8, 6),
                               QPointF(9, 9), QPointF(11, 4), QPointF(12, 7), QPointF(12, 2)}) {
        p.Cells(dot.x(), dot.y(), dot.x() + 1, dot.y() + 1, kBlue);
    }
    p.Line(2, 12, 13, 3, kRed);
}

// The bars stand on row 13, right above the axis in row 14. Rows count downwards, so the bar that
// starts at 3 is the tallest.
void Histogram(P& p) {
    Axes(p);
    p.Box(3, 9, 5, 13, kBlue);
    p.Box(6, 3, 8, 13, kBlue);
    p.Box(9, 7, 11, 13, kBlue);
    p.Box(12, 11, 13, 13, kBlue);
}

void Frequency(P& p) {
    Axes(p);
    // clang-format off
    p.Polyline({{2, 12}, {4, 11}, {5, 9}, {6, 2}, {7, 9}, {8, 11}, {9, 10}, {10, 6}, {11, 10},
                {12, 12}, {13, 12}}, kBlue);
    // clang-format on
}

void ChannelsReport(P& p) {
    Page(p, 2, 1, 13, 14);
    p.Cells(4, 5, 11, 6, kBlue);
    TextLines(p, 4, 11, {8, 10, 12});
    p.Line(7, 8, 7, 12, kGrey);
}

// Radius 5.5 gives a hand of 4 cells; at 45 degrees it ends 2.8 cells right of and above the
// centre.
void LapTimes(P& p) {
    Stopwatch(p, 7.5, 9, 5.5, 45);
}

void SplitTimes(P& p) {
    Stopwatch(p, 7.5, 5.5, 4, 90);
    // Needs no fill: the three colour blocks cover columns 2 to 13 of rows 12 and 13, the whole
    // inside of the frame.
    p.Box(1, 11, 14, 14, kNone);
    p.Cells(2, 12, 5, 13, kBlue);
    p.Cells(6, 12, 9, 13, kGreen);
    p.Cells(10, 12, 13, 13, kRed);
}

void TrackMapView(P& p) {
    TrackMap(p, QTransform());
}

void TrackReport(P& p) {
    Page(p, 1, 0, 14, 15);
    // The circuit at half size in the sheet's upper half.
    TrackMap(p, QTransform(0.5, 0, 0, 0.5, 3.5, 1.5));
    TextLines(p, 3, 12, {11, 13});
}

void Dashboard(P& p) {
    p.Box(0, 2, 15, 12, kDark);
    for (const qreal cx : {4.0, 11.0}) {
        p.Circle(cx, 7, 2.5, kPaper);
        p.Line(cx, 7, cx + 1.5, 5.5, kRed);
    }
}

void LapReplay(P& p) {
    TrackMap(p, QTransform());
    Badge(p, kGreen, Mark::Play);
}

void EngineRpm(P& p) {
    p.Circle(7.5, 7.5, 6.5, kPaper);
    // The red zone along the dial's edge, up to the right.
    QPainterPath zone;
    // Runs clockwise from 60 to -15 degrees. The rectangle shares the dial's centre and gives a
    // radius of 4.5, so a band of 2 reaches 5.5 and stays inside the dial's 6.5.
    zone.arcMoveTo(QRectF(3.5, 3.5, 9, 9), 60);
    zone.arcTo(QRectF(3.5, 3.5, 9, 9), 60, -75);
    p.Band(zone, 2.0, kRed);
    // Paths are in picture points, so the dial's centre, cell 7.5, is written as 8 here.
    QPainterPath needle(QPointF(8, 8));
    needle.lineTo(QPointF(8 + 5.0 * std::cos(135 * kDegree), 8 - 5.0 * std::sin(135 * kDegree)));
    p.Band(needle, 1.5, kInk);
    p.Circle(7.5, 7.5, 1, kInk);
}

// The spring runs from row 3 to row 12, just between the plates in rows 1 to 2 and 13 to 14.
void Suspension(P& p) {
    p.Box(3, 1, 12, 2, kGrey);
    p.Box(3, 13, 12, 14, kGrey);
    p.Polyline({{7.5, 3}, {11, 4}, {4, 6}, {11, 8}, {4, 10}, {11, 12}, {7.5, 12}}, kBlue);
}

// A band of 2 centred on y = 3 covers y from 2 to 4, two whole rows, so the bars stay sharp at 16
// pixels.
void MathChannels(P& p) {
    QPainterPath sigma(QPointF(13, 3));
    sigma.lineTo(QPointF(3.5, 3));
    sigma.lineTo(QPointF(8.5, 8));
    sigma.lineTo(QPointF(3.5, 13));
    sigma.lineTo(QPointF(13, 13));
    p.Band(sigma, 2.0, kBlue);
}

void ModifyChannels(P& p) {
    const std::array<QRgb, 3> colours{kBlue, kRed, kGreen};
    for (int row = 0; row < 3; ++row) {
        // Blocks start at rows 1, 5 and 9, three rows of colour and one free, with the grey line
        // level with the block's middle.
        const qreal y = 1 + row * 4;
        p.Cells(1, y, 3, y + 2, colours[static_cast<std::size_t>(row)]);
        p.Line(5, y + 1, 12, y + 1, kGrey);
    }
    // Painted after the rows so that it covers the right end of the third line.
    p.Polygon({{13, 7}, {15, 9}, {9, 15}, {7, 15}, {7, 13}}, kAmber);
    p.Line(7, 13, 9, 15);
}

void ExportToExcel(P& p) {
    p.Box(1, 1, 11, 13, kPaper);
    p.Cells(2, 2, 10, 3, kGreen);
    TextLines(p, 2, 10, {6, 9}, kGreen);
    p.Line(5, 4, 5, 12, kGreen);
    p.Line(8, 4, 8, 12, kGreen);
    // The default ink outline sets the arrow off from the green lines beneath it.
    p.Polygon({{7, 9}, {10, 9}, {10, 6}, {15, 10.5}, {10, 15}, {10, 12}, {7, 12}}, kGreen);
}

void Preferences(P& p) {
    Gear(p, 8, 8, 7.5, 8);
}

void Manual(P& p) {
    p.Circle(7.5, 7.5, 6.5, kBlue);
    QPainterPath question;
    // Runs 250 degrees clockwise from the left over the top to (8, 8.5), then down to y = 10. The
    // dot starts at y = 11, which leaves a gap of one cell.
    question.arcMoveTo(QRectF(5.5, 3.5, 5, 5), 160);
    question.arcTo(QRectF(5.5, 3.5, 5, 5), 160, -250);
    question.lineTo(QPointF(8, 10));
    p.Band(question, 2.0, kPaper);
    p.Cells(7, 11, 8, 12, kPaper);
}

// ZoomIn and ZoomOut put a plus or a minus on this same lens, so keep the three alike.
void ZoomEnable(P& p) {
    Magnifier(p, 6, 6, 4.5);
}

void ZoomToOneLap(P& p) {
    p.Line(1, 3, 1, 12);
    p.Line(14, 3, 14, 12);
    p.Line(5, 7.5, 10, 7.5, kBlue);
    // The shaft from 5 to 10 ends inside both heads, which hide its square ends.
    p.Polygon({{3, 7.5}, {6, 4.5}, {6, 10.5}}, kBlue, kBlue);
    p.Polygon({{12, 7.5}, {9, 4.5}, {9, 10.5}}, kBlue, kBlue);
}

void ZoomIn(P& p) {
    Magnifier(p, 6, 6, 4.5);
    p.Line(4, 6, 8, 6);
    p.Line(6, 4, 6, 8);
}

void ZoomOut(P& p) {
    Magnifier(p, 6, 6, 4.5);
    p.Line(4, 6, 8, 6);
}

void TimeDistance(P& p) {
    p.Circle(4, 4, 3.5, kPaper);
    p.Polyline({{4, 2}, {4, 4}, {6, 4}}, kRed);
    p.Box(3, 10, 14, 14, kLightAmber);
    for (const qreal x : {5.0, 7.0, 9.0, 11.0}) {
        // The marks at 7 and 11 are two cells long, the others one: a line from 11 to 11 has no
        // length and shows through the pen's square caps.
        p.Line(x, 11, x, x == 7.0 || x == 11.0 ? 12 : 11);
    }
}

void Snap(P& p) {
    QPainterPath magnet(QPointF(4, 15));
    magnet.lineTo(QPointF(4, 8));
    // Half a circle clockwise from the left leg to the right one. The band of 4 makes the legs
    // cover x from 2 to 6 and 10 to 14, exactly the columns of the grey tips.
    magnet.arcTo(QRectF(4, 4, 8, 8), 180, -180);
    magnet.lineTo(QPointF(12, 15));
    p.Band(magnet, 4.0, kRed);
    p.Cells(2, 12, 5, 14, kGrey);
    p.Cells(10, 12, 13, 14, kGrey);
}

void Delta(P& p) {
    QPainterPath delta;
    delta.moveTo(8, 1);
    delta.lineTo(15, 15);
    delta.lineTo(1, 15);
    delta.closeSubpath();
    delta.moveTo(8, 6);
    delta.lineTo(11.5, 13);
    delta.lineTo(4.5, 13);
    delta.closeSubpath();
    // Both triangles run the same way round, so a winding rule would fill the inner one; odd-even
    // leaves it open.
    delta.setFillRule(Qt::OddEvenFill);
    p.Shape(delta, kRed, kNone);
}

void GraphsOverlapped(P& p) {
    p.Box(1, 1, 14, 14, kPaper);
    p.Stroke(Curve({2, 9}, {6, 1}, {9, 15}, {13, 5}), kBlue);
    p.Stroke(Curve({2, 5}, {6, 12}, {9, 1}, {13, 10}), kRed);
    p.Stroke(Curve({2, 12}, {6, 10}, {9, 8}, {13, 12}), kGreen);
}

void GraphsTiled(P& p) {
    const std::array<QRgb, 3> colours{kBlue, kRed, kGreen};
    for (int tile = 0; tile < 3; ++tile) {
        // Tiles start at rows 1, 6 and 11 and are four rows high, which leaves rows 5 and 10 free
        // between them.
        const qreal y = 1 + tile * 5;
        p.Box(1, y, 14, y + 3, kPaper);
        p.Polyline({{2, y + 2}, {5, y + 1}, {8, y + 2}, {10, y + 1}, {13, y + 2}},
                   colours[static_cast<std::size_t>(tile)]);
    }
}

void GraphsMixed(P& p) {
    p.Box(1, 1, 14, 8, kPaper);
    p.Stroke(Curve({2, 6}, {5, 1}, {8, 8}, {13, 3}), kBlue);
    p.Stroke(Curve({2, 3}, {6, 8}, {9, 2}, {13, 6}), kRed);
    p.Box(1, 10, 14, 14, kPaper);
    p.Polyline({{2, 12}, {5, 11}, {8, 13}, {10, 11}, {13, 12}}, kGreen);
}

void PlotSettings(P& p) {
    Axes(p);
    p.Stroke(Curve({2, 8}, {5, 0}, {8, 10}, {13, 3}), kBlue);
    Gear(p, 11.5, 11.5, 4.5, 6);
}

void DataAnimation(P& p) {
    Axes(p);
    // The same axes and curve as in ChannelsGraph.
    p.Stroke(Curve({2, 10}, {6, 0}, {8, 15}, {13, 4}), kBlue);
    p.Line(8, 3, 8, 13, kRed);
    p.Polygon({{10, 1}, {14, 3.5}, {10, 6}}, kGreen);
}

void Print(P& p) {
    p.Box(4, 1, 11, 6, kPaper);
    // The body hides the foot of the upper sheet, while the lower sheet is painted over the body,
    // so the order of the boxes matters.
    p.Box(1, 5, 14, 11, kShade);
    p.Cells(12, 7, 12, 7, kGreen);
    p.Box(4, 9, 11, 14, kPaper);
    TextLines(p, 6, 9, {11, 13});
}

void PrintPreview(P& p) {
    Page(p, 1, 1, 10, 14);
    TextLines(p, 3, 6, {5, 7, 9});
    Magnifier(p, 10, 10, 3.5);
}

void Settings(P& p) {
    const std::array<qreal, 3> knobs{3, 10, 6};
    for (int row = 0; row < 3; ++row) {
        // Rails lie at rows 2, 7 and 12, and the knobs reach two rows either way: rows 0 to 4, 5
        // to 9 and 10 to 14, without overlap.
        const qreal y = 2 + row * 5;
        p.Line(1, y, 14, y);
        const qreal x = knobs[static_cast<std::size_t>(row)];
        p.Box(x - 1, y - 2, x + 1, y + 2, kBlue);
    }
}

// The split-times view's two display modes: the table of split times, and their bars per part
// of the map over the coloured strip of straights and corners.
void SplitTable(P& p) {
    p.Box(1, 2, 14, 13, kPaper);
    for (const qreal y : {5.0, 8.0, 11.0}) {
        p.Line(1, y, 14, y);
    }
    for (const qreal x : {5.0, 9.5}) {
        p.Line(x, 2, x, 13);
    }
    p.Cells(6, 6, 8, 7, kBlue);
}

void SplitGraphic(P& p) {
    p.Cells(2, 1, 5, 2, kGreen);
    p.Cells(6, 1, 9, 2, kRed);
    p.Cells(10, 1, 13, 2, kBlue);
    p.Box(2, 6, 4, 14, kBlue);
    p.Box(6, 9, 8, 14, kRed);
    p.Box(10, 4, 12, 14, kGreen);
    // Drawn last, to cover the bars' bottom edges in row 14 with one line.
    p.Line(1, 14, 14, 14);
}

void AddReportObjects(P& p) {
    Page(p, 2, 1, 11, 14);
    TextLines(p, 4, 8, {6, 8});
    Badge(p, kGreen, Mark::Plus);
}

void LoadMovie(P& p) {
    Folder(p);
    // Comes between the folder's two halves, so that the front hides the strip from row 7 down.
    FilmStrip(p, 4, 0, 14, 9);
    FolderFront(p);
}

void StartOfLapInMovie(P& p) {
    p.Line(2, 1, 2, 15);
    p.Box(3, 1, 14, 10, kPaper);
    for (int row = 0; row < 4; ++row) {
        // Even rows start at column 0 and odd ones at 1, which gives the chequers. The 5 by 4
        // squares, two cells wide, fill columns 4 to 13 and rows 2 to 9, exactly the inside of the
        // frame.
        for (int column = row % 2; column < 5; column += 2) {
            const qreal x = 4 + column * 2;
            const qreal y = 2 + row * 2;
            p.Cells(x, y, x + 1, y + 1, kInk);
        }
    }
}

void PlayMovie(P& p) {
    FilmStrip(p, 0, 2, 15, 13);
    p.Polygon({{6, 5}, {10, 7.5}, {6, 10}}, kGreen);
}

void StepForward(P& p) {
    p.Polygon({{2, 2}, {10, 7.5}, {2, 13}}, kGreen);
    p.Box(11, 2, 13, 13, kDark);
}

// StepForward mirrored by 15 - x: 2 and 10 become 13 and 5. Keep the two in step.
void StepBackward(P& p) {
    p.Box(2, 2, 4, 13, kDark);
    p.Polygon({{13, 2}, {5, 7.5}, {13, 13}}, kGreen);
}

void ShowGrid(P& p) {
    p.Box(1, 1, 14, 14, kPaper);
    // The lines stop at cells 2 and 13 so that the grey does not run over the ink frame.
    for (const qreal at : {5.0, 10.0}) {
        p.Line(at, 2, at, 13, kGrey);
        p.Line(2, at, 13, at, kGrey);
    }
}

void ShowAll(P& p) {
    p.Polyline({{1, 5}, {1, 1}, {5, 1}});
    p.Polyline({{10, 1}, {14, 1}, {14, 5}});
    p.Polyline({{14, 10}, {14, 14}, {10, 14}});
    p.Polyline({{5, 14}, {1, 14}, {1, 10}});
    p.Box(5, 5, 10, 10, kBlue);
}

void FrontView(P& p) {
    Cube(p, Face::Front);
}

void BackView(P& p) {
    Cube(p, Face::Back);
}

void LeftView(P& p) {
    Cube(p, Face::Left);
}

void RightView(P& p) {
    Cube(p, Face::Right);
}

void BottomView(P& p) {
    Cube(p, Face::Bottom);
}

void TopView(P& p) {
    Cube(p, Face::Top);
}

// The view from above, fitted: a small cube inside the corners of the picture.
void ResetView(P& p) {
    p.Polyline({{1, 4}, {1, 1}, {4, 1}});
    p.Polyline({{11, 1}, {14, 1}, {14, 4}});
    p.Polyline({{14, 11}, {14, 14}, {11, 14}});
    p.Polyline({{4, 14}, {1, 14}, {1, 11}});
    // At this scale the cube's cells 1 to 14 shrink to about 3.9 to 11.1.
    Cube(p, Face::Top, 0.55);
}

// The grid with a gear over its corner.
void GridSettings(P& p) {
    p.Box(1, 1, 12, 12, kPaper);
    for (const qreal at : {4.5, 8.5}) {
        p.Line(at, 2, at, 11, kGrey);
        p.Line(2, at, 11, at, kGrey);
    }
    Gear(p, 11.5, 11.5, 4.5, 6);
}

void RotateLeft(P& p) {
    TurnArrow(p, true);
}

void RotateRight(P& p) {
    TurnArrow(p, false);
}

// clang-format off
constexpr std::array kPictures{
    SToolbarPicture{cmd::kFrequency, "ID_VIS_GRFREQ", &Frequency},
    SToolbarPicture{cmd::kDashboard, "ID_VIS_CRUSCOTTO", &Dashboard},
    SToolbarPicture{cmd::kManual, "ID_MANUALE_ANALISI", &Manual},
    SToolbarPicture{cmd::kChannelsGraph, "ID_VIS_MEASURESGRAPH", &ChannelsGraph},
    SToolbarPicture{cmd::kXYGraph, "ID_VIS_GRXY", &XYGraph},
    SToolbarPicture{cmd::kHistogram, "ID_VIS_HISTO", &Histogram},
    SToolbarPicture{cmd::kLapReplay, "ID_VIS_LAPREPLAY", &LapReplay},
    SToolbarPicture{cmd::kPlotSettings, "ID_OPTIONS_PLOTSETTINGS", &PlotSettings},
    SToolbarPicture{cmd::kSplitTimes, "ID_VIS_INTERTEMPI", &SplitTimes},
    SToolbarPicture{cmd::kTrackMap, "ID_VIS_CIRCUITO", &TrackMapView},
    SToolbarPicture{cmd::kUnloadTest, "ID_DATI_PRCANC", &UnloadTest},
    SToolbarPicture{cmd::kPreferences, "ID_FILE_PREFERENCES", &Preferences},
    SToolbarPicture{cmd::kLoggerSetup, "ID_FILE_QZCONF", &LoggerSetup},
    SToolbarPicture{cmd::kEngineRpmAnalysis, "ID_ENGINE_ANALYSIS", &EngineRpm},
    SToolbarPicture{cmd::kExportToExcel, "ID_FILE_DATAEXPORT", &ExportToExcel},
    SToolbarPicture{cmd::kLapTimes, "ID_VIS_TEMPIPROVE", &LapTimes},
    SToolbarPicture{cmd::kMathChannels, "ID_MODIFICA_MISURE_CALCOLATE", &MathChannels},
    SToolbarPicture{cmd::kTrackReport, "ID_VIS_TRACKREPORT", &TrackReport},
    SToolbarPicture{cmd::kDataAnimation, "ID_VIS_ANIM_ON", &DataAnimation},
    SToolbarPicture{cmd::kZoomEnable, "ID_OPTIONS_ZOOMENABLE", &ZoomEnable},
    SToolbarPicture{cmd::kZoomToOneLap, "ID_OPTIONS_ZOOM1LAP", &ZoomToOneLap},
    SToolbarPicture{cmd::kModifyTestChannels, "ID_MODIFICA_MISURE_RICALCOLA", &ModifyChannels},
    SToolbarPicture{cmd::kLoadTest, "ID_DATI_PRAPRI", &LoadTest},
    SToolbarPicture{cmd::kChannelsReport, "ID_VIS_CHANREPORT", &ChannelsReport},
    SToolbarPicture{cmd::kOverlappedGraphs, "ID_OPTIONS_GRAPH_OVLPD", &GraphsOverlapped},
    SToolbarPicture{cmd::kTiledGraphs, "ID_OPTIONS_GRAPH_TILED", &GraphsTiled},
    SToolbarPicture{cmd::kMixedGraphs, "ID_OPTIONS_GRAPH_MIXED", &GraphsMixed},
    SToolbarPicture{cmd::kSuspensionAnalysis, "ID_VIEW_SUSPENSIONANALYSIS", &Suspension},
    SToolbarPicture{cmd::kSettings, "ID_OPTIONS_SETTINGS", &Settings},
    SToolbarPicture{cmd::kLoadMovie, "ID_OPTIONS_LOADMOVIE", &LoadMovie},
    SToolbarPicture{cmd::kSetStartOfLapInMovie, "ID_OPTIONS_SETSTARTOFLAPINMOVIE", &StartOfLapInMovie},
    SToolbarPicture{cmd::kPlayMovie, "ID_OPTIONS_PLAYMOVIE", &PlayMovie},
    SToolbarPicture{cmd::kStepForwardMovie, "ID_OPTIONS_STEPFORWARDMOVIE", &StepForward},
    SToolbarPicture{cmd::kStepBackwardMovie, "ID_OPTIONS_STEPBACKWARDMOVIE", &StepBackward},
    SToolbarPicture{cmd::kZoomOut, "ID_OPTIONS_ZOOMOUT", &ZoomOut},
    SToolbarPicture{cmd::kZoomIn, "ID_OPTIONS_ZOOMIN", &ZoomIn},
    SToolbarPicture{cmd::kTimeDistance, "ID_MODIFY_TIMEDISTANCEMODE", &TimeDistance},
    SToolbarPicture{cmd::kSnap, "ID_MODIFY_SNAPON", &Snap},
    SToolbarPicture{cmd::kToggleDelta, "ID_MODIFY_TOGGLEDELTA", &Delta},
    SToolbarPicture{cmd::kShowGrid, "ID_GPSTOOLS_GRID", &ShowGrid},
    SToolbarPicture{cmd::kResetView, "ID_VIEWPOINT_RESETVIEW", &ResetView},
    SToolbarPicture{cmd::kGps3DZoomIn, "ID_ZOOM_ZOOMIN", &ZoomIn},
    SToolbarPicture{cmd::kGps3DZoomOut, "ID_ZOOM_ZOOMOUT", &ZoomOut},
    SToolbarPicture{cmd::kGps3DShowAll, "ID_ZOOM_SHOWALL", &ShowAll},
    SToolbarPicture{cmd::kGridSettings, "ID_GPSTOOLS_GRIDSETTINGS", &GridSettings},
    SToolbarPicture{cmd::kFrontView, "ID_VIEWPOINT_FRONTVIEW", &FrontView},
    SToolbarPicture{cmd::kBackView, "ID_VIEWPOINT_BACKVIEW", &BackView},
    SToolbarPicture{cmd::kLeftView, "ID_VIEWPOINT_LEFTVIEW", &LeftView},
    SToolbarPicture{cmd::kRightView, "ID_VIEWPOINT_RIGHTVIEW", &RightView},
    SToolbarPicture{cmd::kBottomView, "ID_VIEWPOINT_BOTTOMVIEW", &BottomView},
    SToolbarPicture{cmd::kTopView, "ID_VIEWPOINT_TOPVIEW", &TopView},
    SToolbarPicture{cmd::kRotateLeft, "ID_VIEWPOINT_ROTATELEFT", &RotateLeft},
    SToolbarPicture{cmd::kRotateRight, "ID_VIEWPOINT_ROTATERIGHT", &RotateRight},
    SToolbarPicture{cmd::kSplitTable, "ID_SPLITMAPPA_TABLE", &SplitTable},
    SToolbarPicture{cmd::kSplitGraphic, "ID_SPLITMAPPA_GRAPHIC", &SplitGraphic},
    SToolbarPicture{cmd::kAddReportObjects, "ID_MODIFY_ADDREPORTOBJECTS", &AddReportObjects},
    SToolbarPicture{cmd::kPrint, "ID_FILE_PRINT", &Print},
    SToolbarPicture{cmd::kPrintPreview, "ID_FILE_PRINT_PREVIEW", &PrintPreview},
};
// clang-format on

constexpr bool AscendingIds() {
    // Compares neighbours, hence the start at 1. Equal ids fail too, which rules out two pictures
    // for one command.
    for (std::size_t i = 1; i < kPictures.size(); ++i) {
        if (kPictures[i - 1].commandId >= kPictures[i].commandId) {
            return false;
        }
    }
    return true;
}
static_assert(AscendingIds(), "one picture per command, by ascending id");

// The time/distance view's strip, in its button order: zoom, mode, arrangement, Settings.
constexpr std::array kStripBitmaps{
    SStripBitmap{478, cmd::kOverlappedGraphs}, SStripBitmap{480, cmd::kMixedGraphs},
    SStripBitmap{481, cmd::kTiledGraphs},      SStripBitmap{482, cmd::kSettings},
    SStripBitmap{489, cmd::kTrackMap},         SStripBitmap{490, cmd::kToggleDelta},
    SStripBitmap{491, cmd::kTimeDistance},     SStripBitmap{492, cmd::kSnap},
    SStripBitmap{493, cmd::kZoomEnable},       SStripBitmap{494, cmd::kZoomIn},
    SStripBitmap{495, cmd::kZoomOut},          SStripBitmap{496, cmd::kZoomToOneLap},
};

// The bitmap ids must rise strictly, which also excludes duplicates, and the commands must occur
// in kPictures. One command under two bitmaps would pass.
constexpr bool StripBitmapsHavePictures() {
    for (std::size_t i = 0; i < kStripBitmaps.size(); ++i) {
        if (i > 0 && kStripBitmaps[i - 1].bitmapId >= kStripBitmaps[i].bitmapId) {
            return false;
        }
        bool found = false;
        for (const SToolbarPicture& picture : kPictures) {
            found = found || picture.commandId == kStripBitmaps[i].commandId;
        }
        if (!found) {
            return false;
        }
    }
    return true;
}
static_assert(StripBitmapsHavePictures(), "one bitmap per id, each of a command with a picture");

} // namespace

// The span views a table with static storage, so it stays valid while the program runs.
std::span<const SToolbarPicture> ToolbarPictures() {
    return kPictures;
}

std::span<const SStripBitmap> StripBitmaps() {
    return kStripBitmaps;
}

// A linear search that does not rely on the table's order. The result points into the table and is
// not to be freed; it is null for an id without a picture.
const SToolbarPicture* FindToolbarPicture(unsigned commandId) {
    for (const SToolbarPicture& picture : kPictures) {
        if (picture.commandId == commandId) {
            return &picture;
        }
    }
    return nullptr;
}

// sizePx must be above zero, since a QImage without size is null and cannot be painted on. The
// entry's draw function is called unchecked, so it must not be null.
QImage DrawToolbarPicture(const SToolbarPicture& picture, int sizePx) {
    QImage image(sizePx, sizePx, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared before drawing.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // At 32 pixels a cell is 2 pixels wide; at 24 it is 1.5, so some cell edges fall inside a
    // pixel and are smoothed.
    painter.scale(sizePx / 16.0, sizePx / 16.0);
    CToolbarPainter glyph(painter);
    picture.draw(glyph);
    // Ends the painting before the image is read for the conversion.
    painter.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace pictures
