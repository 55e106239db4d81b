// Long chains of one-pixel segments drawn in one call, as a spectrum or an X-Y trace makes them:
// the same pixels, drawn box, current position and style phase as the chain's LineTo calls, and
// the pixels of the one-pixel rule worked here from the segment's geometry.

#include "platform/gdi/CDC.h"
#include "platform/gdi/CImageDC.h"
#include "platform/gdi/CRgn.h"

#include "GdiTestImages.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRegion>

#include <random>
#include <string>
#include <vector>

namespace {

constexpr COLORREF kChainInk = RGB(0, 0, 0);
constexpr COLORREF kDotGap = RGB(0, 200, 0);
constexpr int kChainWidth = 64;
constexpr int kChainHeight = 48;

// Whether pixel (px, py) is one of the segment's: one per step along the major axis, from a up
// to, not including, b; on the minor axis the pixel whose centre lies within half a pixel of the
// exact line, a centre exactly halfway going to the one nearer a.
bool OnSegment(const CPoint& a, const CPoint& b, int px, int py) {
    const long long dx = b.x - a.x;
    const long long dy = b.y - a.y;
    const bool xMajor = (dx < 0 ? -dx : dx) >= (dy < 0 ? -dy : dy);
    const long long major = xMajor ? dx : dy; // signed
    const long long minor = xMajor ? dy : dx;
    const long long i = xMajor ? px - a.x : py - a.y;
    const long long j = xMajor ? py - a.y : px - a.x;
    if (major == 0 || (major > 0 ? (i < 0 || i >= major) : (i > 0 || i <= major))) {
        return false;
    }
    // The exact minor offset at step i is i * minor / major; compare 2 * j * major with twice
    // it, in the direction of major's sign.
    const long long exact2 = 2 * i * minor;
    const long long pixel2 = 2 * j * major;
    const long long s = major > 0 ? 1 : -1;
    const long long diff = (exact2 - pixel2) * s;  // 2 * major * (exact - j), |major| scaled
    const long long half = major * s;              // |major|
    const long long sideOfA = minor >= 0 ? 1 : -1; // the exact line runs away from a this way
    return (-half < diff && diff < half) || (diff == half * sideOfA);
}

struct SChain {
    std::vector<CPoint> points;
};

// Mostly short steps (zero ones too), runs up and down one column, now and then a jump across
// the image or, with far, far outside it (the next jump comes back): a line to such a point is
// cut to the clip with its ends rounded to pixels, so it leaves the exact rule.
SChain MakeChain(std::mt19937& random, int count, bool far) {
    std::uniform_int_distribution<int> xs(-10, kChainWidth + 10);
    std::uniform_int_distribution<int> ys(-10, kChainHeight + 10);
    std::uniform_int_distribution<int> step(-2, 2);
    std::uniform_int_distribution<int> kind(0, 39);
    SChain chain;
    chain.points.emplace_back(xs(random), ys(random));
    for (int k = 1; k < count; ++k) {
        const CPoint last = chain.points.back();
        const int what = kind(random);
        if (what == 0 && far) {
            // Past the range walked as it stands: cut to the clip first.
            chain.points.emplace_back(700000000, -650000000 + last.y);
        } else if (what < 3) {
            chain.points.emplace_back(xs(random), ys(random));
        } else if (what < 8) {
            chain.points.emplace_back(last.x, ys(random));
        } else {
            chain.points.emplace_back(last.x + step(random), last.y + step(random));
        }
    }
    return chain;
}

enum class ChainClip { None, Rect, Shifted, Ellipse };

struct SChainDrawn {
    QImage image = WhiteImage(kChainWidth, kChainHeight);
    QRect noted;
    CPoint end;
};

class CChainDC : public CDC {
public:
    explicit CChainDC(QImage& image) { AttachImage(&image); }
    using CDC::TakeDrawnBounds;
};

// The chain in one pen, then two dotted lines that carry the style on from where it ended.
SChainDrawn DrawChain(const SChain& chain, int penWidth, ChainClip clip, bool inOneCall) {
    SChainDrawn out;
    CChainDC dc(out.image);
    CRgn ellipse;
    if (clip == ChainClip::Rect) {
        dc.IntersectClipRect(7, 5, 51, 40);
    } else if (clip == ChainClip::Shifted) {
        dc.SetViewportOrg(5, -3);
    } else if (clip == ChainClip::Ellipse) {
        ellipse.CreateEllipticRgn(4, 3, 58, 44);
        dc.SelectClipRgn(&ellipse);
    }
    CPen pen(PS_SOLID, penWidth, kChainInk);
    CPen* old = dc.SelectObject(&pen);
    dc.MoveTo(chain.points[0]);
    if (inOneCall) {
        EXPECT_TRUE(
            dc.PolylineTo(chain.points.data() + 1, static_cast<int>(chain.points.size()) - 1));
    } else {
        for (std::size_t k = 1; k < chain.points.size(); ++k) {
            dc.LineTo(chain.points[k]);
        }
    }
    CPen dotted(PS_DOT, 1, kChainInk);
    dc.SelectObject(&dotted);
    dc.SetBkColor(kDotGap);
    dc.LineTo(2, 2);
    dc.LineTo(kChainWidth - 3, 4);
    dc.SelectObject(old);
    out.noted = dc.TakeDrawnBounds();
    out.end = dc.GetCurrentPosition();
    return out;
}

std::string FirstMismatchOfChain(const QImage& image, const SChain& chain, const QRect& visible) {
    for (int y = 0; y < kChainHeight; ++y) {
        for (int x = 0; x < kChainWidth; ++x) {
            bool expected = false;
            for (std::size_t k = 1; k < chain.points.size() && !expected; ++k) {
                expected = OnSegment(chain.points[k - 1], chain.points[k], x, y);
            }
            expected = expected && visible.contains(x, y);
            if ((PixelAt(image, x, y) == kChainInk) != expected) {
                return "(" + std::to_string(x) + ", " + std::to_string(y) + ") should be " +
                       (expected ? "drawn" : "white");
            }
        }
    }
    return "none";
}

} // namespace

TEST(CDCLines, ChainsInOneCallDrawWhatTheirLineToCallsDraw) {
    std::mt19937 random(20261218);
    const ChainClip clips[] = {ChainClip::None, ChainClip::Rect, ChainClip::Shifted,
                               ChainClip::Ellipse};
    for (const int penWidth : {0, 1}) {
        for (const ChainClip clip : clips) {
            for (int n = 0; n < 12; ++n) {
                const SChain chain = MakeChain(random, n < 6 ? 40 : 400, true);
                SCOPED_TRACE("pen " + std::to_string(penWidth) + " clip " +
                             std::to_string(static_cast<int>(clip)) + " chain " +
                             std::to_string(n));
                const SChainDrawn byLines = DrawChain(chain, penWidth, clip, false);
                const SChainDrawn inOneCall = DrawChain(chain, penWidth, clip, true);
                ASSERT_TRUE(inOneCall.image == byLines.image);
                EXPECT_EQ(inOneCall.noted, byLines.noted);
                EXPECT_EQ(inOneCall.end, byLines.end);
            }
        }
    }
}

TEST(CDCLines, ChainsInOneCallFollowTheOnePixelRule) {
    std::mt19937 random(20261219);
    struct SCase {
        bool clipped;
        QRect visible;
    };
    const SCase cases[] = {{false, QRect(0, 0, kChainWidth, kChainHeight)},
                           {true, QRect(QPoint(7, 5), QPoint(50, 39))}};
    for (const SCase& c : cases) {
        for (int n = 0; n < 8; ++n) {
            const SChain chain = MakeChain(random, 300, false);
            SCOPED_TRACE("clipped " + std::to_string(c.clipped) + " chain " + std::to_string(n));
            QImage image = WhiteImage(kChainWidth, kChainHeight);
            QRect noted;
            {
                CChainDC dc(image);
                if (c.clipped) {
                    dc.IntersectClipRect(7, 5, 51, 40);
                }
                dc.MoveTo(chain.points[0]);
                ASSERT_TRUE(dc.PolylineTo(chain.points.data() + 1,
                                          static_cast<int>(chain.points.size()) - 1));
                noted = dc.TakeDrawnBounds();
            }
            ASSERT_EQ(FirstMismatchOfChain(image, chain, c.visible), "none");
            // The box noted as drawn holds every pixel written and stays within the clip.
            QRect written;
            for (int y = 0; y < kChainHeight; ++y) {
                for (int x = 0; x < kChainWidth; ++x) {
                    if (PixelAt(image, x, y) != 0xFFFFFF) {
                        written |= QRect(x, y, 1, 1);
                    }
                }
            }
            EXPECT_TRUE(noted.contains(written) || written.isNull());
            EXPECT_TRUE(c.visible.contains(noted) || noted.isNull());
        }
    }
}
