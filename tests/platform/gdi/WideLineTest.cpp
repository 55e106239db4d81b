// Lines written straight into the pixels of an image: pens of every width against a per-pixel
// reference worked here from the rule (the distance of each pixel centre to each segment), the
// thickness of straight lines, the one-pixel pen's end pixel, clipping at the image's edges and
// to clip regions, far coordinates, the area reported as drawn, and polylines drawn in one call.

#include "platform/gdi/CDC.h"
#include "platform/gdi/CImageDC.h"

#include "GdiTestImages.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr COLORREF kInk = RGB(0, 0, 0);

struct SPolyline {
    std::vector<CPoint> points;
    int width = 1;
};

// The rule for pens of two and more pixels: the centre strictly within w/2 of the segment,
// whose ends are pixel centres for odd w and pixel corners for even w.
bool WideCovers(const CPoint& a, const CPoint& b, int w, int px, int py) {
    const double o = w % 2 == 1 ? 0.5 : 0.0;
    const double ax = a.x + o;
    const double ay = a.y + o;
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double cx = px + 0.5;
    const double cy = py + 0.5;
    const double dd = dx * dx + dy * dy;
    double t = dd > 0 ? ((cx - ax) * dx + (cy - ay) * dy) / dd : 0.0;
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    const double ex = cx - (ax + t * dx);
    const double ey = cy - (ay + t * dy);
    return ex * ex + ey * ey < w * w / 4.0;
}

// The one-pixel rule: from the start up to, not including, the end, one pixel per step along the
// major axis, the one whose centre the line passes within half a pixel of along the minor axis
// (a line passing halfway takes the pixel on the start's side).
bool ThinCovers(const CPoint& a, const CPoint& b, int px, int py) {
    const long long dx = b.x - a.x;
    const long long dy = b.y - a.y;
    const long long adx = dx < 0 ? -dx : dx;
    const long long ady = dy < 0 ? -dy : dy;
    const long long sx = dx < 0 ? -1 : 1;
    const long long sy = dy < 0 ? -1 : 1;
    const bool xMajor = adx >= ady;
    const long long major = xMajor ? adx : ady;
    const long long minor = xMajor ? ady : adx;
    const long long i = xMajor ? (px - a.x) * sx : (py - a.y) * sy;
    const long long j = xMajor ? (py - a.y) * sy : (px - a.x) * sx;
    if (major == 0 || i < 0 || i >= major) {
        return false;
    }
    const long long off = 2 * (minor * i - major * j);
    return -major < off && off <= major;
}

bool Covers(const SPolyline& line, int px, int py) {
    for (std::size_t k = 1; k < line.points.size(); ++k) {
        const CPoint& a = line.points[k - 1];
        const CPoint& b = line.points[k];
        if (line.width >= 2 ? WideCovers(a, b, line.width, px, py) : ThinCovers(a, b, px, py)) {
            return true;
        }
    }
    return false;
}

// A context over an image that tells the area it noted as drawn.
class CBoundsDC : public CDC {
public:
    explicit CBoundsDC(QImage& image) { AttachImage(&image); }
    using CDC::TakeDrawnBounds;
};

void Draw(CDC& dc, const SPolyline& line) {
    CPen pen(PS_SOLID, line.width, kInk);
    CPen* old = dc.SelectObject(&pen);
    dc.MoveTo(line.points[0]);
    for (std::size_t k = 1; k < line.points.size(); ++k) {
        dc.LineTo(line.points[k]);
    }
    dc.SelectObject(old);
}

std::string Describe(const SPolyline& line) {
    std::string s = "width " + std::to_string(line.width) + ":";
    for (const CPoint& p : line.points) {
        s += " (" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
    }
    return s;
}

// The first pixel where the image and the rule (inside the visible part) differ, or "none".
std::string FirstMismatch(const QImage& image, const SPolyline& line, const QRegion& visible) {
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const bool expected = visible.contains(QPoint(x, y)) && Covers(line, x, y);
            if ((PixelAt(image, x, y) == kInk) != expected) {
                return "(" + std::to_string(x) + ", " + std::to_string(y) + ") should be " +
                       (expected ? "drawn" : "white");
            }
        }
    }
    return "none";
}

QRect ChangedBounds(const QImage& image) {
    QRect r;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (PixelAt(image, x, y) != 0xFFFFFF) {
                r |= QRect(x, y, 1, 1);
            }
        }
    }
    return r;
}

} // namespace

TEST(CDCLines, PolylinesOfEveryWidthFollowTheRule) {
    constexpr int kWidth = 40;
    constexpr int kHeight = 32;
    std::mt19937 random(20240607);
    std::uniform_int_distribution<int> xs(-8, kWidth + 8);
    std::uniform_int_distribution<int> ys(-8, kHeight + 8);
    std::uniform_int_distribution<int> count(2, 6);
    std::uniform_int_distribution<int> step(-3, 3);
    std::uniform_int_distribution<int> tall(-24, kHeight + 24);
    // Widths up to 5, and two wider pens (the widest draws without kept stamps).
    for (const int width : {1, 2, 3, 4, 5, 8, 17}) {
        for (int n = 0; n < 150; ++n) {
            SPolyline line;
            line.width = width;
            const int points = count(random);
            for (int k = 0; k < points; ++k) {
                // Every third polyline takes short steps, as traces of many points do; every
                // seventh runs up and down one column past the image's edges, as a trace's
                // column of many samples does.
                if (n % 7 == 3) {
                    line.points.emplace_back(k == 0 ? xs(random) : line.points.back().x,
                                             tall(random));
                } else if (n % 3 == 0 && k > 0) {
                    line.points.emplace_back(line.points.back().x + step(random),
                                             line.points.back().y + step(random));
                } else {
                    line.points.emplace_back(xs(random), ys(random));
                }
            }
            SCOPED_TRACE(Describe(line));
            QImage image = WhiteImage(kWidth, kHeight);
            QRegion visible(0, 0, kWidth, kHeight);
            QRect drawn;
            {
                CBoundsDC dc(image);
                // Some draw inside a clip rectangle, some inside an ellipse of many rectangles.
                CRgn clip;
                if (n % 5 == 1) {
                    dc.IntersectClipRect(5, 4, 31, 25);
                    visible = QRegion(5, 4, 26, 21);
                } else if (n % 5 == 2) {
                    clip.CreateEllipticRgn(3, 2, 37, 30);
                    dc.SelectClipRgn(&clip);
                    visible = clip.Region();
                }
                Draw(dc, line);
                drawn = dc.TakeDrawnBounds();
            }
            ASSERT_EQ(FirstMismatch(image, line, visible), "none");
            if (width >= 2) {
                EXPECT_EQ(drawn, ChangedBounds(image)); // exactly what was written
            } else {
                EXPECT_TRUE(drawn.contains(ChangedBounds(image)) || ChangedBounds(image).isNull());
            }
        }
    }
}

TEST(CDCLines, StraightLinesAreAsThickAsThePen) {
    for (int width = 1; width <= 6; ++width) {
        SCOPED_TRACE(width);
        QImage image = WhiteImage(40, 40);
        {
            CImageDC dc(image);
            Draw(dc, {{CPoint(5, 10), CPoint(30, 10)}, width});
            Draw(dc, {{CPoint(20, 25), CPoint(20, 36)}, width});
        }
        // Rows above the axis take the extra pixel of an even pen.
        const int above = width / 2;
        const int below = (width - 1) / 2;
        std::string column;
        std::string row;
        for (int k = 0; k < 40; ++k) {
            column += PixelAt(image, 15, k) == kInk ? '#' : '.';
            row += PixelAt(image, k, 30) == kInk ? '#' : '.';
        }
        const std::string expected = std::string(10 - above, '.') + std::string(width, '#') +
                                     std::string(30 - below - 1, '.');
        const std::string expectedRow = std::string(20 - above, '.') + std::string(width, '#') +
                                        std::string(20 - below - 1, '.');
        EXPECT_EQ(column, expected);
        EXPECT_EQ(row, expectedRow);
        // The one-pixel line stops before its end; wide ones reach past it with a round cap.
        EXPECT_EQ(PixelAt(image, 30, 10) == kInk, width >= 2);
        EXPECT_EQ(PixelAt(image, 29, 10), kInk);
    }
}

TEST(CDCLines, NothingIsWrittenOutsideTheImage) {
    // The image is a window into a larger buffer whose margins must stay as they were.
    constexpr int kWidth = 24;
    constexpr int kHeight = 16;
    constexpr int kMargin = 8;
    constexpr int kStride = kWidth + 2 * kMargin;
    constexpr std::uint32_t kGuard = 0xFF123456u;
    std::vector<std::uint32_t> buffer(static_cast<std::size_t>(kStride * (kHeight + 2 * kMargin)),
                                      kGuard);
    QImage image(reinterpret_cast<uchar*>(buffer.data() + kMargin * kStride + kMargin), kWidth,
                 kHeight, kStride * 4, QImage::Format_RGB32);
    image.fill(0xFFFFFFFFu);
    const std::vector<std::vector<CPoint>> lines = {
        {CPoint(-1, 5), CPoint(10, 5)},
        {CPoint(-1, -1), CPoint(8, 8)},
        {CPoint(kWidth, 3), CPoint(kWidth - 10, 8)},
        {CPoint(5, kHeight), CPoint(5, 0)},
        {CPoint(3, -1), CPoint(20, -1)},
        {CPoint(kWidth, kHeight), CPoint(kWidth + 3, kHeight + 3)},
        {CPoint(-2000000000, 7), CPoint(2000000000, 7)},
        {CPoint(-2000000000, -2000000000), CPoint(2000000000, 2000000000)},
        {CPoint(2147483647, -2147483647 - 1), CPoint(-2147483647 - 1, 2147483647)},
        {CPoint(12, -2000000000), CPoint(13, 2000000000)},
    };
    {
        CImageDC dc(image);
        for (int width = 1; width <= 5; ++width) {
            for (const auto& points : lines) {
                Draw(dc, {points, width});
            }
        }
    }
    for (int y = 0; y < kHeight + 2 * kMargin; ++y) {
        for (int x = 0; x < kStride; ++x) {
            const bool inside =
                x >= kMargin && x < kMargin + kWidth && y >= kMargin && y < kMargin + kHeight;
            if (!inside) {
                ASSERT_EQ(buffer[static_cast<std::size_t>(y * kStride + x)], kGuard)
                    << "written at " << x - kMargin << ", " << y - kMargin;
            }
        }
    }
}

TEST(CDCLines, FarPointsDrawTheLineThroughTheImage) {
    struct SCase {
        CPoint from;
        CPoint to;
        CPoint nearFrom; // the same line, ends just outside the image
        CPoint nearTo;
    };
    const SCase cases[] = {
        {CPoint(-2000000000, 7), CPoint(2000000000, 7), CPoint(-10, 7), CPoint(50, 7)},
        {CPoint(-2000000000, -2000000000), CPoint(2000000000, 2000000000), CPoint(-10, -10),
         CPoint(50, 50)},
        {CPoint(12, 2000000000), CPoint(12, -2000000000), CPoint(12, 50), CPoint(12, -10)},
    };
    for (const SCase& c : cases) {
        for (int width = 1; width <= 5; ++width) {
            SCOPED_TRACE(testing::Message() << c.from.x << ", " << c.from.y << " width " << width);
            QImage image = WhiteImage(40, 32);
            {
                CImageDC dc(image);
                Draw(dc, {{c.from, c.to}, width});
            }
            EXPECT_EQ(FirstMismatch(image, {{c.nearFrom, c.nearTo}, width}, QRegion(0, 0, 40, 32)),
                      "none");
        }
    }
}

TEST(CDCLines, TheAreaNotedForPainterLinesHoldsThem) {
    struct SCase {
        QImage::Format format; // 16-bit pixels go through the painter, so do pens that read
        int rop2;
        int width;
        CPoint from;
        CPoint to;
    };
    const SCase cases[] = {
        {QImage::Format_RGB16, R2_COPYPEN, 1, CPoint(30, 5), CPoint(3, 5)},
        {QImage::Format_RGB16, R2_COPYPEN, 1, CPoint(8, 28), CPoint(8, 2)},
        {QImage::Format_RGB16, R2_COPYPEN, 1, CPoint(30, 25), CPoint(4, 3)},
        {QImage::Format_RGB16, R2_COPYPEN, 0, CPoint(30, 5), CPoint(3, 5)}, // a cosmetic pen
        {QImage::Format_RGB16, R2_COPYPEN, 0, CPoint(30, 25), CPoint(4, 3)},
        {QImage::Format_RGB16, R2_COPYPEN, 3, CPoint(30, 20), CPoint(6, 10)},
        {QImage::Format_RGB32, R2_XORPEN, 2, CPoint(33, 15), CPoint(5, 15)},
        {QImage::Format_RGB32, R2_XORPEN, 4, CPoint(20, 29), CPoint(12, 1)},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " from " << c.from.x << ", " << c.from.y);
        QImage image(40, 32, c.format);
        image.fill(Qt::white);
        QRect noted;
        {
            CBoundsDC dc(image);
            dc.SetROP2(c.rop2);
            CPen pen(PS_SOLID, c.width, RGB(255, 0, 0));
            dc.SelectObject(&pen);
            dc.MoveTo(c.from);
            dc.LineTo(c.to);
            noted = dc.TakeDrawnBounds();
        }
        const QRect changed = ChangedBounds(image);
        ASSERT_FALSE(changed.isEmpty());
        EXPECT_TRUE(noted.contains(changed));
    }
}

TEST(CDCLines, PolylineToDrawsWhatItsLineToCallsDraw) {
    constexpr int kWidth = 40;
    constexpr int kHeight = 32;
    std::mt19937 random(20261217);
    std::uniform_int_distribution<int> xs(-8, kWidth + 8);
    std::uniform_int_distribution<int> ys(-8, kHeight + 8);
    std::uniform_int_distribution<int> count(2, 12);
    std::uniform_int_distribution<int> step(-2, 2);
    std::uniform_int_distribution<int> jump(0, 9);
    struct SPen {
        int width;
        int style;
    };
    // Styled one-pixel pens carry their dashes on from segment to segment.
    const SPen pens[] = {{1, PS_SOLID}, {1, PS_DOT},   {2, PS_SOLID}, {3, PS_SOLID},
                         {4, PS_DASH},  {5, PS_SOLID}, {8, PS_SOLID}, {17, PS_SOLID}};
    for (const SPen& p : pens) {
        for (int n = 0; n < 60; ++n) {
            // Mostly short steps (zero ones too), now and then a jump across the image; every
            // fifth line goes up and down one column for a while, as a trace's column of many
            // samples does, short and long strokes, past the edges too.
            SPolyline line;
            line.width = p.width;
            const int points = count(random);
            line.points.emplace_back(xs(random), ys(random));
            for (int k = 1; k < points; ++k) {
                if (n % 5 == 4 && k < 9) {
                    line.points.emplace_back(line.points.back().x,
                                             k % 3 == 0 ? line.points.back().y + step(random)
                                                        : ys(random));
                } else if (jump(random) == 0) {
                    line.points.emplace_back(xs(random), ys(random));
                } else {
                    line.points.emplace_back(line.points.back().x + step(random),
                                             line.points.back().y + step(random));
                }
            }
            SCOPED_TRACE(Describe(line) + " style " + std::to_string(p.style) + " case " +
                         std::to_string(n));
            // Some inside a clip rectangle, some inside an ellipse, some shifted by the mapping.
            const auto prepare = [&](CDC& dc, CRgn& clip) {
                if (n % 4 == 1) {
                    dc.IntersectClipRect(5, 4, 31, 25);
                } else if (n % 4 == 2) {
                    clip.CreateEllipticRgn(3, 2, 37, 30);
                    dc.SelectClipRgn(&clip);
                } else if (n % 4 == 3) {
                    dc.SetViewportOrg(3, -2);
                }
            };
            QImage byLines = WhiteImage(kWidth, kHeight);
            QImage byPolyline = WhiteImage(kWidth, kHeight);
            QRect linesDrawn;
            QRect polylineDrawn;
            CPoint linesEnd;
            CPoint polylineEnd;
            {
                CBoundsDC dc(byLines);
                CRgn clip;
                prepare(dc, clip);
                CPen pen(p.style, p.width, kInk);
                dc.SelectObject(&pen);
                dc.MoveTo(line.points[0]);
                for (std::size_t k = 1; k < line.points.size(); ++k) {
                    dc.LineTo(line.points[k]);
                }
                linesDrawn = dc.TakeDrawnBounds();
                linesEnd = dc.GetCurrentPosition();
            }
            {
                CBoundsDC dc(byPolyline);
                CRgn clip;
                prepare(dc, clip);
                CPen pen(p.style, p.width, kInk);
                dc.SelectObject(&pen);
                dc.MoveTo(line.points[0]);
                EXPECT_TRUE(dc.PolylineTo(line.points.data() + 1,
                                          static_cast<int>(line.points.size()) - 1));
                polylineDrawn = dc.TakeDrawnBounds();
                polylineEnd = dc.GetCurrentPosition();
            }
            ASSERT_TRUE(byPolyline == byLines);
            EXPECT_EQ(polylineEnd, linesEnd);
            EXPECT_EQ(polylineDrawn, linesDrawn);
            if (p.style == PS_SOLID && n % 4 == 0) {
                EXPECT_EQ(FirstMismatch(byPolyline, line, QRegion(0, 0, kWidth, kHeight)), "none");
            }
        }
    }
}

// Traces of many points whose x never turns back, as a chart's columns make them: the smallest
// and largest sample of each column, steps of several columns, runs down the x axis, long
// strokes past the image's edges, a flat stretch. Drawn in one call, they follow the rule and
// note exactly what they wrote, through a clip rectangle and a clip of many rectangles too.
TEST(CDCLines, TracesWhoseXNeverTurnsBackFollowTheRule) {
    constexpr int kWidth = 48;
    constexpr int kHeight = 40;
    std::mt19937 random(20261218);
    std::uniform_int_distribution<int> ys(-6, kHeight + 6);
    std::uniform_int_distribution<int> far(-300, kHeight + 300);
    std::uniform_int_distribution<int> near(-3, 3);
    std::uniform_int_distribution<int> columnStep(0, 3);
    for (const int width : {2, 3, 4, 5, 8, 16, 17}) {
        for (int n = 0; n < 40; ++n) {
            SPolyline line;
            line.width = width;
            const int kind = n % 4;
            const bool falling = n % 8 >= 4;
            int x = falling ? kWidth + 4 : -4;
            int y = ys(random);
            line.points.emplace_back(x, y);
            while (falling ? x > -4 : x < kWidth + 4) {
                if (kind == 0) {
                    // A column's smallest and largest sample, then the next column.
                    line.points.emplace_back(x, ys(random));
                    line.points.emplace_back(x, ys(random));
                    x += falling ? -1 : 1;
                    line.points.emplace_back(x, line.points.back().y + near(random));
                } else if (kind == 1) {
                    x += (falling ? -1 : 1) * columnStep(random);
                    line.points.emplace_back(x, line.points.back().y + near(random));
                } else if (kind == 2) {
                    x += falling ? -1 : 1;
                    line.points.emplace_back(x, far(random));
                } else {
                    x += (falling ? -1 : 1) * 3;
                    y = x % 20 < 10 ? 12 : y + near(random);
                    line.points.emplace_back(x, y);
                }
            }
            SCOPED_TRACE(Describe(line) + " case " + std::to_string(n));
            QImage image = WhiteImage(kWidth, kHeight);
            QRegion visible(0, 0, kWidth, kHeight);
            QRect drawn;
            {
                CBoundsDC dc(image);
                CRgn clip;
                if (n % 3 == 1) {
                    dc.IntersectClipRect(5, 4, 39, 33);
                    visible = QRegion(5, 4, 34, 29);
                } else if (n % 3 == 2) {
                    clip.CreateEllipticRgn(3, 2, 45, 38);
                    dc.SelectClipRgn(&clip);
                    visible = clip.Region();
                }
                CPen pen(PS_SOLID, width, kInk);
                dc.SelectObject(&pen);
                dc.MoveTo(line.points[0]);
                EXPECT_TRUE(dc.PolylineTo(line.points.data() + 1,
                                          static_cast<int>(line.points.size()) - 1));
                drawn = dc.TakeDrawnBounds();
            }
            ASSERT_EQ(FirstMismatch(image, line, visible), "none");
            EXPECT_EQ(drawn, ChangedBounds(image));
            // Polyline draws the same pixels and leaves the current position alone.
            QImage byPolyline = WhiteImage(kWidth, kHeight);
            {
                CBoundsDC dc(byPolyline);
                CRgn clip;
                if (n % 3 == 1) {
                    dc.IntersectClipRect(5, 4, 39, 33);
                } else if (n % 3 == 2) {
                    clip.CreateEllipticRgn(3, 2, 45, 38);
                    dc.SelectClipRgn(&clip);
                }
                CPen pen(PS_SOLID, width, kInk);
                dc.SelectObject(&pen);
                dc.MoveTo(CPoint(-50, -50));
                EXPECT_TRUE(dc.Polyline(line.points.data(), static_cast<int>(line.points.size())));
                EXPECT_EQ(dc.GetCurrentPosition(), CPoint(-50, -50));
                EXPECT_EQ(dc.TakeDrawnBounds(), drawn);
            }
            ASSERT_TRUE(byPolyline == image);
        }
    }
}

TEST(CDCLines, ATraceThatTurnsBackLateOrReachesFarFollowsTheRule) {
    // A trace is first taken for one whose x never turns back; one that turns back only at its
    // end, or has a point far out on one of its columns, is found out while its columns are
    // gathered, and must still be drawn by the rule, nothing of the gathering left in the image.
    constexpr int kWidth = 48;
    constexpr int kHeight = 40;
    constexpr int kFar = 2000000000;
    // Up to column 30, three points a column; then the case's ending.
    const auto trace = [](int width) {
        SPolyline line;
        line.width = width;
        line.points.emplace_back(-3, 20);
        for (int x = 0; x <= 30; ++x) {
            line.points.emplace_back(x, 8 + (x * 7) % 25);
            line.points.emplace_back(x, 12 + (x * 11) % 23);
            line.points.emplace_back(x + 1, 14 + (x * 5) % 19);
        }
        return line;
    };
    for (const int width : {2, 3, 5, 16}) {
        struct SCase {
            const char* name;
            SPolyline drawn;
            SPolyline rule; // the same pixels in the image, within the rule's reach
        };
        std::vector<SCase> cases;
        {
            SPolyline back = trace(width);
            back.points.emplace_back(20, 30);
            back.points.emplace_back(12, 5);
            cases.push_back({"turns back at its end", back, back});
        }
        for (const int far : {kFar, -kFar}) {
            // Along column 17, down or up far past the image and back.
            SPolyline drawn = trace(width);
            SPolyline rule = drawn;
            const auto at = drawn.points.begin() + 52;
            const CPoint column(at->x, at->y);
            drawn.points.insert(at + 1, {CPoint(column.x, far), column});
            rule.points.insert(rule.points.begin() + 53,
                               {CPoint(column.x, far > 0 ? kHeight + 40 : -40), column});
            cases.push_back(
                {far > 0 ? "far below on a column" : "far above on a column", drawn, rule});
        }
        for (const SCase& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << ", " << Describe(c.rule));
            QImage image = WhiteImage(kWidth, kHeight);
            {
                CBoundsDC dc(image);
                CPen pen(PS_SOLID, width, kInk);
                dc.SelectObject(&pen);
                dc.MoveTo(c.drawn.points[0]);
                EXPECT_TRUE(dc.PolylineTo(c.drawn.points.data() + 1,
                                          static_cast<int>(c.drawn.points.size()) - 1));
            }
            EXPECT_EQ(FirstMismatch(image, c.rule, QRegion(0, 0, kWidth, kHeight)), "none");
        }
    }
}
