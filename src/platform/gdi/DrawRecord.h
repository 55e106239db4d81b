#pragma once
// One drawing call as a recording device context keeps it: the call, its arguments in logical
// units as given, and the context state that decides how it looks.

#include "platform/gdi/GdiTypes.h"

#include <QRegion>

#include <string>
#include <vector>

struct SDrawRecord {
    enum class Op {
        Line,             // points: from, to (end point not drawn)
        Polyline,         // points
        Polygon,          // points
        Rectangle,        // rect
        RoundRect,        // rect, points[0] = ellipse size
        Ellipse,          // rect
        FillRect,         // rect, brush (FillSolidRect: a solid brush of the colour)
        FrameRect,        // rect, brush
        Draw3dRect,       // rect, colour = top-left, colour2 = bottom-right
        InvertRect,       // rect
        PatBlt,           // rect, flags = raster operation, brush
        FillRgn,          // region (logical), brush
        FrameRgn,         // region, brush, points[0] = frame width and height
        PaintRgn,         // region, brush
        InvertRgn,        // region
        GradientFill,     // rect = bounds of one gradient rectangle, flags = mode, colour, colour2
        DrawEdge,         // rect, flags = edge, extra = border flags
        DrawFocusRect,    // rect
        DrawFrameControl, // rect, flags = type, extra = state
        TextOut,          // points[0], text
        DrawText,         // rect, text, flags = format
        BitBlt,           // rect = destination, points[0] = source origin, flags = raster operation
        StretchBlt,       // rect = destination, extra rect in points (source origin, source size)
        SetPixel,         // points[0], colour
        DrawIcon,         // rect = destination (icons, images, pictures, image lists)
        Arc,              // rect = bounding box, points: start and end radial points
    };

    Op op = Op::Line;
    std::vector<CPoint> points;
    CRect rect;
    QRegion region;
    std::string text;
    UINT flags = 0;
    UINT extra = 0;
    COLORREF colour = 0;
    COLORREF colour2 = 0;

    // The state of the context at the call.
    LOGPEN pen;
    LOGBRUSH brush;
    LOGFONT font;
    COLORREF textColour = 0;
    COLORREF bkColour = 0;
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    int mapMode = MM_TEXT;
};

class IDrawRecorder {
public:
    virtual ~IDrawRecorder() = default;
    virtual void Record(SDrawRecord record) = 0;
};
