#pragma once
// The map drawings: the track map with its start arrow, ticks and corner numbers (the map view,
// the map dialogs, the lap replay), the creation dialog's channel preview, and the track report's
// laps as parallel lines with their geometry. A mix-in without data: every routine is static and
// draws through the drawing layer's context or fills a plain record.

#include "platform/ColorRef.h"
#include "platform/Rect.h"
#include "trackmap/CVEKGestioneMappa.h"

#include <cstdint>
#include <vector>

class CDC;
class CTLXTratto;
struct SCircuitoDisegno;
struct STrackMapData;

class CDisegnaMappaMFC {
public:
    // The start arrow's head: length and half-width in device units.
    static constexpr int kArrowLength = 11;
    static constexpr int kArrowHalfWidth = 4;
    // Printers draw white marks and segments in this grey.
    static constexpr COLORREF kPrintedWhite = 0xC8C8C8;
    // Points of a track-report line closer than this to the current point are skipped over.
    static constexpr double kParallelStep = 5.0;

    // The map fitted into rect less margin fraction x its size on each side, into data: the
    // background, the first segmentCount segments in their kind's colour (straights, corners of
    // either direction), a tick where each begins, the driving-direction arrow at the start line
    // and, with cornerLabels, the corners numbered 1, 2, ... in boxes. An invalid map, or one
    // with no room, draws the background only (and leaves data without points). The context's
    // text colour, pen and font are restored.
    static void DrawTrackMap(CDC& dc, const CRect& rect, const CVEKGestioneMappa& map,
                             STrackMapData* data, std::int16_t segmentCount, std::uint8_t charSet,
                             bool cornerLabels, float marginFraction, int penWidth,
                             COLORREF background, COLORREF straight, COLORREF corner1,
                             COLORREF corner2, COLORREF mark);
    // The creation dialog's channel preview: the resampled speed in colour1 and the turn value in
    // colour2 across rect, solid pens of penWidth, on the background.
    static void DrawMapOutline(CDC& dc, const CVEKGestioneMappa& map, const CRect& rect,
                               int penWidth, COLORREF background, COLORREF colour1,
                               COLORREF colour2);

    // The track report's map: the first shown segment's line through every map point, each
    // further segment's line j x c beside it (on the left of the way with side set), and per
    // map segment a tick of c x e / 2 and c / 2 across the first line. The drawing is emptied
    // first; it stays empty for an invalid map, no shown segments or a rectangle with no room
    // for e lines.
    static void FitSegmentsToRect(int top, int bottom, int left, int right,
                                  SCircuitoDisegno* drawing, int c, bool side,
                                  const std::vector<CTLXTratto*>& segments,
                                  const CVEKGestioneMappa& map);

    // The slope across the line from p to q: -(qx - px) / (qy - py); 0 when qx = px, 10000 when
    // only qy = py.
    [[nodiscard]] static float PerpendicularSlope(CPoint p, CPoint q);
    // start + (trunc(cos(atan slope) x distance), trunc(sin(atan slope) x distance)).
    static void PointAlongSlope(CPoint& result, CPoint start, float slope, int distance);
    // c moved by distance across the way from c to q: to the left of it (y down) with side
    // set, else to the right. q must differ from c.
    [[nodiscard]] static CPoint PerpendicularOffset(CPoint c, CPoint q, double distance, bool side);
};
