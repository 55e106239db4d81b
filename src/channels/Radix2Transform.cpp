#include "channels/Radix2Transform.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace channels {
namespace {

// The twiddle angles start from pi rounded to single precision; what that leaks into a bin is a
// few parts in 1e8 of the strongest bin.
constexpr double kPi = static_cast<double>(3.1415927f);

// Stages whose butterflies stay within blocks of this many points are run block by block, so that
// a block is transformed while it sits in the cache (16 bytes a point: 256 KiB).
constexpr std::size_t kCacheBlock = std::size_t{1} << 14;

// Twiddles are made for this many consecutive butterflies at a time.
constexpr std::size_t kLanes = 8;

// w <- w e^(i theta) as w + w (cos(theta) - 1 + i sin(theta)), the form that keeps small steps
// accurate.
inline void Rotate(double& wr, double& wi, double wpr, double wpi) {
    const double previous = wr;
    wr = (previous * wpr - wi * wpi) + previous;
    wi = (wi * wpr + previous * wpi) + wi;
}

// One stage of span `span` (butterflies between points half = span / 2 apart) over the points
// [begin, end) of x, a whole number of spans, with w_k = e^(+i k theta), theta = 2 pi / span.
// The first kLanes twiddles come from the step recurrence; later ones from kLanes independent
// recurrences w_{k+kLanes} = w_k w_kLanes, so that the next twiddles never wait on one long chain
// of multiplications. Each group of kLanes butterflies is applied to every span before moving on,
// so that whole cache lines are used in one visit whatever the stride between spans.
void RunStage(double* x, std::size_t begin, std::size_t end, std::size_t span, double wpr,
              double wpi) {
    const std::size_t half = span / 2;
    const std::size_t lanes = std::min(kLanes, half);
    double wr[kLanes];
    double wi[kLanes];
    double cr = 1.0;
    double ci = 0.0;
    for (std::size_t j = 0; j < lanes; ++j) {
        wr[j] = cr;
        wi[j] = ci;
        Rotate(cr, ci, wpr, wpi);
    }
    const double jumpR = cr; // w_lanes
    const double jumpI = ci;
    for (std::size_t k0 = 0; k0 < half; k0 += lanes) {
        for (std::size_t g = begin + k0; g < end; g += span) {
            double* a = x + 2 * g;
            double* b = a + 2 * half;
            for (std::size_t j = 0; j < lanes; ++j) {
                const double ar = a[2 * j];
                const double ai = a[2 * j + 1];
                const double br = b[2 * j];
                const double bi = b[2 * j + 1];
                a[2 * j] = ar + br;
                a[2 * j + 1] = ai + bi;
                const double tr = ar - br;
                const double ti = ai - bi;
                b[2 * j] = tr * wr[j] - ti * wi[j];
                b[2 * j + 1] = tr * wi[j] + ti * wr[j];
            }
        }
        for (std::size_t j = 0; j < lanes; ++j) {
            const double r = wr[j];
            wr[j] = r * jumpR - wi[j] * jumpI;
            wi[j] = r * jumpI + wi[j] * jumpR;
        }
    }
}

} // namespace

void Radix2DifInPlace(double* points, std::size_t m) {
    if (m < 2) {
        return;
    }
    // Stage steps by angle doubling: start from the half angle pi / m of the first stage's
    // theta = 2 pi / m; each later stage doubles theta.
    std::size_t stages = 0;
    while ((std::size_t{1} << stages) < m) {
        ++stages;
    }
    struct Step {
        double wpr; // cos(theta) - 1 = -2 sin^2(theta / 2)
        double wpi; // sin(theta)
    };
    Step steps[64];
    double halfCos = std::cos(kPi / static_cast<double>(m));
    double halfSin = std::sin(kPi / static_cast<double>(m));
    for (std::size_t s = 0; s < stages; ++s) {
        steps[s].wpr = -2.0 * halfSin * halfSin;
        steps[s].wpi = 2.0 * halfSin * halfCos;
        halfCos = 1.0 + steps[s].wpr;
        halfSin = steps[s].wpi;
    }

    std::size_t s = 0;
    std::size_t span = m;
    for (; span > kCacheBlock; span /= 2, ++s) {
        RunStage(points, 0, m, span, steps[s].wpr, steps[s].wpi);
    }
    const std::size_t block = span;
    for (std::size_t begin = 0; begin < m; begin += block) {
        std::size_t stage = s;
        for (std::size_t len = block; len >= 2; len /= 2, ++stage) {
            RunStage(points, begin, begin + block, len, steps[stage].wpr, steps[stage].wpi);
        }
    }
}

std::size_t BitReversed(std::size_t k, std::size_t m) {
    std::size_t r = 0;
    for (std::size_t bit = 1; bit < m; bit <<= 1) {
        r = (r << 1) | (k & 1);
        k >>= 1;
    }
    return r;
}

void BitReverseReorder(double* points, std::size_t m) {
    std::size_t j = 0;
    for (std::size_t i = 0; i < m; ++i) {
        if (i < j) {
            std::swap(points[2 * i], points[2 * j]);
            std::swap(points[2 * i + 1], points[2 * j + 1]);
        }
        // Increment j in reversed bit order.
        std::size_t bit = m >> 1;
        while (bit != 0 && (j & bit) != 0) {
            j ^= bit;
            bit >>= 1;
        }
        j |= bit;
    }
}

void Radix2TransformInPlace(double* points, std::size_t m) {
    Radix2DifInPlace(points, m);
    BitReverseReorder(points, m);
}

} // namespace channels
