/*
 * Checks the spectrum of CFFT against independent transforms: FFTW for long series and a direct
 * sum for short ones. A reference takes the centred power-of-two stretch of the series, transforms
 * and scales it, turns it into decibels and smooths it; ExpectSpectrumMatches then compares bins,
 * levels and extremes. Later tests cover refused input, the revision number, and the reading of a
 * level at a frequency together with its screen pixel.
 */
#include "channels/CFFT.h"
#include "channels/Radix2Transform.h"

#include <gtest/gtest.h>

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <limits>
#include <random>
#include <set>
#include <vector>

namespace {

using Complex = std::complex<double>;

// FFTW's backward transform has the same e^(+i) sign as the spectrum's.
std::vector<Complex> FftwBackward(const std::vector<Complex>& in) {
    const int n = static_cast<int>(in.size());
    std::vector<Complex> out(in.size());
    // FFTW takes its input through a non-const pointer, so it works on a copy. The copy may be
    // filled before planning only because FFTW_ESTIMATE leaves the arrays alone; FFTW_MEASURE
    // would overwrite them. The result is not scaled.
    std::vector<Complex> work = in;
    fftw_plan plan =
        fftw_plan_dft_1d(n, reinterpret_cast<fftw_complex*>(work.data()),
                         reinterpret_cast<fftw_complex*>(out.data()), FFTW_BACKWARD, FFTW_ESTIMATE);
    fftw_execute(plan);
    fftw_destroy_plan(plan);
    return out;
}

std::vector<Complex> NaiveDft(const std::vector<Complex>& in) {
    const std::size_t n = in.size();
    std::vector<Complex> out(n);
    for (std::size_t k = 0; k < n; ++k) {
        std::complex<long double> sum = 0;
        for (std::size_t j = 0; j < n; ++j) {
            // Taking j * k modulo n keeps the angle within one turn, where sine and cosine lose no
            // precision to a large argument.
            const long double angle = 2.0L * 3.14159265358979323846264338327950288L *
                                      static_cast<long double>(j * k % n) /
                                      static_cast<long double>(n);
            sum += std::complex<long double>(in[j]) *
                   std::complex<long double>(std::cos(angle), std::sin(angle));
        }
        out[k] = Complex(static_cast<double>(sum.real()), static_cast<double>(sum.imag()));
    }
    return out;
}

std::vector<float> RandomSeries(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::normal_distribution<float> dist(3.0f, 10.0f);
    std::vector<float> s(n);
    for (float& v : s) {
        v = dist(rng);
    }
    return s;
}

// Gives the largest power of two strictly below n, for n above 2. An exact power is therefore
// halved: 1024 gives 512, while 1025 gives 1024.
std::size_t PointsFor(std::size_t n) {
    std::size_t size = 2;
    while (size < n) {
        size *= 2;
    }
    return size / 2;
}

// What the spectrum must hold, from a reference transform of the M centred samples:
// bin 0 scaled 1/M, the others 2/M, the power smoothed over 11 bins.
struct Expected {
    std::vector<Complex> bins; // M / 2 values (the Nyquist bin is not computed)
};

template <typename Transform>
Expected Reference(const std::vector<float>& series, Transform transform) {
    const std::size_t m = PointsFor(series.size());
    // The stretch is centred: 1000 samples give 512 points starting at index 244.
    const std::size_t start = (series.size() - m) / 2;
    std::vector<Complex> in(m);
    for (std::size_t j = 0; j < m; ++j) {
        const float v = series[start + j];
        in[j] = std::isfinite(v) ? Complex(v, 0.0) : Complex(0.0, 0.0);
    }
    const std::vector<Complex> out = transform(in);
    Expected e;
    for (std::size_t k = 0; k < m / 2; ++k) {
        // The energy of a real series is split evenly between bin k and its mirror M - k. Only the
        // lower half is kept, hence the factor 2; bin 0 has no mirror.
        e.bins.push_back(out[k] * ((k == 0 ? 1.0 : 2.0) / static_cast<double>(m)));
    }
    return e;
}

// Levels in dB before the 11-bin average, floored like the spectrum's.
std::vector<double> Levels(const Expected& e) {
    std::vector<double> db;
    for (const Complex& c : e.bins) {
        db.push_back(std::max(10.0 * std::log10(std::norm(c)), -200.0));
    }
    return db;
}

std::vector<double> Smoothed(const std::vector<double>& db) {
    std::vector<double> out = db;
    const std::size_t n = db.size();
    // The first and last five bins lack a full window and keep their own level, so with fewer than
    // 11 bins nothing is averaged. The sums read db and not out, or smoothed values would feed
    // into later ones. Writing i + 5 < n avoids the unsigned wrap of n - 5 for small n.
    for (std::size_t i = 5; i + 5 < n; ++i) {
        double sum = 0;
        for (std::size_t j = i - 5; j <= i + 5; ++j) {
            sum += db[j];
        }
        out[i] = sum / 11.0;
    }
    return out;
}

void ExpectSpectrumMatches(const CFFT& fft, const Expected& e) {
    const std::size_t half = e.bins.size();
    ASSERT_EQ(fft.GetBinCount(), half + 1);
    // The twiddles start from pi in single precision, which leaks a few parts in 1e8 of the
    // strongest bins into every other: bins weaker than a tenth of the strongest are compared
    // relative to that tenth, the others relative to themselves.
    double largest = 0;
    for (const Complex& c : e.bins) {
        largest = std::max(largest, std::abs(c));
    }
    for (std::size_t k = 0; k < half; ++k) {
        const Complex got(fft.GetReal()[k], fft.GetImaginary()[k]);
        const double magnitude = std::abs(e.bins[k]);
        // With a strongest bin of 20, a bin of 10 may be off by 1e-5, and a bin of 0.5 by 2e-6, as
        // if it were 2.
        const double tolerance = 1e-6 * std::max(magnitude, 0.1 * largest);
        EXPECT_LE(std::abs(std::abs(got) - magnitude), tolerance) << "bin " << k;
        EXPECT_LE(std::abs(got - e.bins[k]), tolerance) << "bin " << k;
    }
    EXPECT_EQ(fft.GetReal()[half], 0.0f);
    EXPECT_EQ(fft.GetImaginary()[half], 0.0f);
    EXPECT_EQ(fft.GetPower()[half], 0.0f);

    const std::vector<double> db = Smoothed(Levels(e));
    // The extremes run over the computed bins only. The extra last bin holds 0 dB, which would
    // pass for the maximum wherever all real levels are negative.
    double lo = db[0];
    double hi = db[0];
    for (std::size_t k = 0; k < half; ++k) {
        EXPECT_NEAR(fft.GetPower()[k], db[k], 1e-3) << "bin " << k;
        lo = std::min(lo, db[k]);
        hi = std::max(hi, db[k]);
    }
    EXPECT_NEAR(*fft.GetMinPower(), lo, 1e-3);
    EXPECT_NEAR(*fft.GetMaxPower(), hi, 1e-3);
}

} // namespace

TEST(Radix2Transform, MatchesFftwOnComplexInput) {
    std::mt19937 rng(11);
    std::normal_distribution<double> dist(0.0, 1.0);
    for (std::size_t m : {std::size_t{1}, std::size_t{2}, std::size_t{4}, std::size_t{64},
                          std::size_t{1} << 14, std::size_t{1} << 15, std::size_t{1} << 17}) {
        SCOPED_TRACE(testing::Message() << "M=" << m);
        std::vector<Complex> in(m);
        for (Complex& c : in) {
            c = Complex(dist(rng), dist(rng));
        }
        const std::vector<Complex> expected = FftwBackward(in);
        std::vector<Complex> got = in;
        // The function sees pairs of doubles, real part first, and m counts the complex points,
        // not the doubles.
        channels::Radix2TransformInPlace(reinterpret_cast<double*>(got.data()), m);
        double err = 0;
        double norm = 0;
        for (std::size_t k = 0; k < m; ++k) {
            err = std::max(err, std::abs(got[k] - expected[k]));
            norm = std::max(norm, std::abs(expected[k]));
        }
        EXPECT_LE(err, 1e-6 * norm);
    }
}

TEST(CFFT, SpectrumMatchesFftwOfTheCentredSamples) {
    // The sizes lie on both sides of a power of two: 1024 samples use 512 points and 1025 use
    // 1024. At 65 only the last sample falls outside the stretch.
    for (std::size_t n : {std::size_t{65}, std::size_t{1000}, std::size_t{1024}, std::size_t{1025},
                          std::size_t{5000}, std::size_t{65536}, std::size_t{100000}}) {
        SCOPED_TRACE(testing::Message() << "n=" << n);
        std::vector<float> s = RandomSeries(n, static_cast<unsigned>(n));
        // A tone in the middle, and samples outside the centred stretch that would swamp it.
        const std::size_t m = PointsFor(n);
        const std::size_t start = (n - m) / 2;
        for (std::size_t j = 0; j < n; ++j) {
            if (j < start || j >= start + m) {
                s[j] = 1e6f;
            } else {
                s[j] += 40.0f * static_cast<float>(std::sin(0.3 * static_cast<double>(j)));
            }
        }
        CFFT fft;
        fft.ComputeSpectrum(s.data(), static_cast<int>(n), 20);
        // The last argument is the sample interval in milliseconds, so the rate is 1000 / 20 = 50
        // Hz.
        EXPECT_FLOAT_EQ(*fft.GetSampleRate(), 50.0f);
        ExpectSpectrumMatches(fft, Reference(s, FftwBackward));
    }
}

TEST(CFFT, SmallSeriesMatchTheDirectSum) {
    // Up to 17 samples there are at most 8 computed bins and no averaging; from 33 on there are
    // 16, and bins 5 to 10 are averaged.
    for (std::size_t n : {std::size_t{4}, std::size_t{5}, std::size_t{9}, std::size_t{17},
                          std::size_t{33}, std::size_t{40}, std::size_t{64}}) {
        SCOPED_TRACE(testing::Message() << "n=" << n);
        const std::vector<float> s = RandomSeries(n, static_cast<unsigned>(100 + n));
        CFFT fft;
        fft.ComputeSpectrum(s.data(), static_cast<int>(n), 10);
        ExpectSpectrumMatches(fft, Reference(s, NaiveDft));
    }
}

TEST(CFFT, FourSamplesGiveTwoBins) {
    const float s[4] = {9.0f, 1.0f, 3.0f, -20.0f};
    CFFT fft;
    fft.ComputeSpectrum(s, 4, 1);
    ASSERT_EQ(fft.GetBinCount(), 2u);
    // M = 2 points, samples 1 and 2: bin 0 is their mean.
    EXPECT_FLOAT_EQ(fft.GetReal()[0], 2.0f);
    EXPECT_FLOAT_EQ(fft.GetImaginary()[0], 0.0f);
    // The stretch holds 1 and 3, so bin 0 is 2 and its level 10 * log10(4), about 6.02 dB. The
    // outer samples 9 and -20 play no part.
    EXPECT_FLOAT_EQ(fft.GetPower()[0], static_cast<float>(10 * std::log10(4.0)));
    EXPECT_EQ(fft.GetReal()[1], 0.0f);
    EXPECT_EQ(fft.GetPower()[1], 0.0f);
    EXPECT_FLOAT_EQ(*fft.GetMaxPower(), fft.GetPower()[0]);
    EXPECT_FLOAT_EQ(*fft.GetMinPower(), fft.GetPower()[0]);
    EXPECT_FLOAT_EQ(*fft.GetSampleRate(), 1000.0f);
}

TEST(CFFT, ThousandTwentyFourSamplesGive257Bins) {
    const std::vector<float> s = RandomSeries(1024, 3);
    CFFT fft;
    fft.ComputeSpectrum(s.data(), 1024, 5);
    // 1024 samples give 512 points, hence 256 computed bins and the zero one at the end.
    ASSERT_EQ(fft.GetBinCount(), 257u);
    EXPECT_EQ(fft.GetPower()[256], 0.0f);
    EXPECT_EQ(fft.GetReal()[256], 0.0f);
    EXPECT_FLOAT_EQ(*fft.GetSampleRate(), 200.0f);
}

TEST(CFFT, ConstantSeriesHasOnlyTheZeroBin) {
    // n = M + 1: every point holds c; the other bins carry no energy and sit on the floor.
    const float c = 3.0f;
    const std::vector<float> s(257, c);
    CFFT fft;
    fft.ComputeSpectrum(s.data(), 257, 10);
    ASSERT_EQ(fft.GetBinCount(), 129u);
    const float p0 = static_cast<float>(10 * std::log10(9.0));
    const auto power = fft.GetPower();
    EXPECT_FLOAT_EQ(power[0], p0);
    for (std::size_t k = 1; k < 5; ++k) {
        EXPECT_EQ(power[k], CFFT::kPowerFloorDb) << k; // the ends are not averaged
    }
    // Bin 5 averages bins 0 to 10, so it is the only averaged bin that bin 0 reaches: one level of
    // about 9.54 dB and ten at the floor.
    EXPECT_NEAR(power[5], (p0 + 10 * CFFT::kPowerFloorDb) / 11, 1e-3);
    for (std::size_t k = 11; k < 128; ++k) {
        EXPECT_EQ(power[k], CFFT::kPowerFloorDb) << k;
    }
    EXPECT_FLOAT_EQ(*fft.GetMaxPower(), p0);
    EXPECT_FLOAT_EQ(*fft.GetMinPower(), CFFT::kPowerFloorDb);
}

TEST(CFFT, BadSamplesAreTransformedAsZero) {
    std::vector<float> s = RandomSeries(300, 5);
    std::vector<float> zeroed = s;
    // With 300 samples the stretch covers indexes 22 to 277, so all three bad samples take part in
    // the transform.
    s[100] = std::numeric_limits<float>::quiet_NaN();
    s[150] = std::numeric_limits<float>::infinity();
    s[200] = -std::numeric_limits<float>::infinity();
    zeroed[100] = zeroed[150] = zeroed[200] = 0.0f;
    CFFT bad;
    CFFT clean;
    bad.ComputeSpectrum(s.data(), 300, 10);
    clean.ComputeSpectrum(zeroed.data(), 300, 10);
    ASSERT_EQ(bad.GetBinCount(), clean.GetBinCount());
    for (std::size_t k = 0; k < bad.GetBinCount(); ++k) {
        // This also rules out NaN, which never equals itself.
        EXPECT_EQ(bad.GetPower()[k], clean.GetPower()[k]);
    }
    EXPECT_TRUE(std::isfinite(*bad.GetMinPower()));
    EXPECT_TRUE(std::isfinite(*bad.GetMaxPower()));
}

TEST(CFFT, UnusableInputKeepsTheFormerSpectrum) {
    const std::vector<float> s = RandomSeries(100, 9);
    CFFT fft;
    fft.ComputeSpectrum(s.data(), 100, 10);
    const std::vector<float> before(fft.GetPower().begin(), fft.GetPower().end());
    const float max = *fft.GetMaxPower();
    // Each call has one unusable argument: fewer than four samples, an interval of zero or below,
    // or no data. All return before touching the stored spectrum.
    fft.ComputeSpectrum(s.data(), 3, 10);
    fft.ComputeSpectrum(s.data(), 100, 0);
    fft.ComputeSpectrum(s.data(), 100, -5);
    fft.ComputeSpectrum(nullptr, 100, 10);
    EXPECT_EQ(std::vector<float>(fft.GetPower().begin(), fft.GetPower().end()), before);
    EXPECT_EQ(*fft.GetMaxPower(), max);
    EXPECT_FLOAT_EQ(*fft.GetSampleRate(), 100.0f);

    CFFT empty;
    empty.ComputeSpectrum(s.data(), 3, 10);
    EXPECT_EQ(empty.GetBinCount(), 0u);
    // The extremes and the rate can be read before any spectrum exists; they are then 0.
    EXPECT_EQ(*empty.GetMaxPower(), 0.0f);
    EXPECT_EQ(*empty.GetSampleRate(), 0.0f);
}

TEST(CFFT, AllocateAndFree) {
    CFFT fft;
    EXPECT_TRUE(fft.AllocateSpectrum(5));
    EXPECT_EQ(fft.GetBinCount(), 5u);
    EXPECT_EQ(fft.GetPower().size(), 5u);
    for (float v : fft.GetReal()) {
        EXPECT_EQ(v, 0.0f);
    }
    // One bin is too few, and the refusal still discards the five bins held before.
    EXPECT_FALSE(fft.AllocateSpectrum(1));
    EXPECT_EQ(fft.GetBinCount(), 0u);
    EXPECT_TRUE(fft.GetPower().empty());
    EXPECT_TRUE(fft.AllocateSpectrum(2));
    fft.FreeSpectrum();
    EXPECT_EQ(fft.GetBinCount(), 0u);
    EXPECT_TRUE(fft.GetReal().empty());
}

TEST(CFFT, RevisionChangesWithTheSpectrumAndNoTwoSpectraShareOne) {
    // What a view keeps from a spectrum holds while the revision does: every change gives one
    // not seen before in the process, in this object or any other; input refused keeps it.
    const std::vector<float> s = RandomSeries(200, 4);
    CFFT a;
    CFFT b;
    std::set<uint64_t> seen{a.GetRevision()};
    const auto expectNew = [&seen](const CFFT& fft, const char* step) {
        SCOPED_TRACE(step);
        // insert reports false for a value already in the set, so this fails if any earlier
        // revision returns.
        EXPECT_TRUE(seen.insert(fft.GetRevision()).second);
    };
    a.ComputeSpectrum(s.data(), 200, 10);
    expectNew(a, "computed");
    const uint64_t computed = a.GetRevision();
    a.ComputeSpectrum(s.data(), 3, 10);
    a.ComputeSpectrum(nullptr, 200, 10);
    EXPECT_EQ(a.GetRevision(), computed);
    b.ComputeSpectrum(s.data(), 200, 10);
    expectNew(b, "the same samples in another object");
    a.ComputeSpectrum(s.data(), 100, 10);
    expectNew(a, "computed again");
    EXPECT_TRUE(a.AllocateSpectrum(8));
    expectNew(a, "allocated");
    EXPECT_FALSE(a.AllocateSpectrum(1));
    // The call failed but emptied the spectrum, so what a view derived from it no longer holds.
    expectNew(a, "emptied by a refused allocation");
    a.FreeSpectrum();
    expectNew(a, "freed");
    const CFFT copy = b;
    EXPECT_EQ(copy.GetRevision(), b.GetRevision()); // the same spectrum
}

TEST(CFFT, ReadingAtAFrequency) {
    const std::vector<float> s = RandomSeries(1000, 21);
    CFFT fft;
    fft.ComputeSpectrum(s.data(), 1000, 10); // 100 Hz, M = 512, 257 bins
    const auto p = fft.GetPower();
    const float rate = 100.0f;
    const float b = 257.0f;
    const float lower = -1000.0f;
    const float upper = 1000.0f; // wide enough for no clamping
    struct Case {
        const char* name;
        float x;
        float expected;
    };
    // A frequency x lies at bin x * B / rate, B being all 257 bins. At the rate itself that gives
    // 257, which is held to 255, the last computed bin, so the zero bin after it is not read.
    const Case cases[] = {
        {"zero", 0.0f, p[0]},
        {"on bin 10", 10.0f * rate / b, p[10]},
        {"between bins 20 and 21", 20.5f * rate / b, p[20] + (p[21] - p[20]) * 0.5f},
        {"at the rate: bin B - 2", rate, p[255]},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int pixel = -1;
        const float v = fft.GetAmplitudeAtFrequency(c.x, pixel, 0, 2000, lower, upper);
        EXPECT_NEAR(v, c.expected, 1e-3);
        EXPECT_NEAR(fft.GetAmplitude(c.x, lower, upper), c.expected, 1e-3);
        // pixel = trunc((v - L) * (H - L pixels) / (U - L) + 0.5)
        EXPECT_EQ(pixel, static_cast<int>((v - lower) * 2000.0f / 2000.0f + 0.5f));
    }

    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case outside[] = {
        {"just above the rate", std::nextafter(rate, 1000.0f), 0.0f},
        {"negative", -1.0f, 0.0f},
        {"not a number", nan, 0.0f},
    };
    for (const Case& c : outside) {
        SCOPED_TRACE(c.name);
        int pixel = -1;
        // Outside the range the two readers differ: this one gives the lower bound and the low
        // pixel, while GetAmplitude gives 0, which is also a possible level.
        EXPECT_EQ(fft.GetAmplitudeAtFrequency(c.x, pixel, 40, 400, -80.0f, 20.0f), -80.0f);
        EXPECT_EQ(pixel, 40);
        EXPECT_EQ(fft.GetAmplitude(c.x, -80.0f, 20.0f), 0.0f);
    }
}

TEST(CFFT, PixelRules) {
    std::vector<float> s(1000);
    for (std::size_t j = 0; j < s.size(); ++j) {
        s[j] = 5.0f * static_cast<float>(std::sin(0.5 * static_cast<double>(j)));
    }
    CFFT fft;
    fft.ComputeSpectrum(s.data(), 1000, 10);
    const float v = fft.GetAmplitude(0.0f, -1000.0f, 1000.0f);
    int pixel = -1;

    // Equal bounds: the low pixel and the lower bound, whatever the power.
    EXPECT_EQ(fft.GetAmplitudeAtFrequency(0.0f, pixel, 10, 90, v, v), v);
    EXPECT_EQ(pixel, 10);
    EXPECT_EQ(fft.GetAmplitude(0.0f, v, v), 0.0f);

    // Clamped to the upper bound: the high pixel; to the lower bound: the low pixel.
    EXPECT_EQ(fft.GetAmplitudeAtFrequency(0.0f, pixel, 10, 90, v - 20, v - 10), v - 10);
    EXPECT_EQ(pixel, 90);
    EXPECT_EQ(fft.GetAmplitudeAtFrequency(0.0f, pixel, 10, 90, v + 10, v + 20), v + 10);
    EXPECT_EQ(pixel, 10);

    // A screen axis that grows downward: half-way is 300 + trunc(-100 + 0.5), the truncation
    // going toward zero; a quarter of the way 300 + trunc(-50 + 0.5).
    EXPECT_NEAR(fft.GetAmplitudeAtFrequency(0.0f, pixel, 300, 100, v - 10, v + 10), v, 1e-5);
    EXPECT_EQ(pixel, 201);
    fft.GetAmplitudeAtFrequency(0.0f, pixel, 300, 100, v - 10, v + 30);
    // The level is 10 above the lower bound in a span of 40, so 300 + trunc(-49.5) = 251. Rounding
    // to nearest would give 250; on the rising axis below, trunc(50.5) gives 150.
    EXPECT_EQ(pixel, 251);
    fft.GetAmplitudeAtFrequency(0.0f, pixel, 100, 300, v - 10, v + 30);
    EXPECT_EQ(pixel, 150);

    CFFT empty;
    EXPECT_EQ(empty.GetAmplitudeAtFrequency(0.0f, pixel, 7, 99, -3.0f, 5.0f), -3.0f);
    EXPECT_EQ(pixel, 7);
    EXPECT_EQ(empty.GetAmplitude(0.0f, -3.0f, 5.0f), 0.0f);
}

TEST(CFFT, LevelThatIsNotANumberReadsAsTheLowerBoundAtTheBottom) {
    // Samples near the float limit overflow the transform: infinite bins, and levels that are
    // interpolated between two of them are not numbers.
    std::vector<float> s(64, 3.0e38f);
    CFFT fft;
    fft.ComputeSpectrum(s.data(), 64, 10);
    bool sawNaN = false;
    for (const float level : fft.GetPower()) {
        sawNaN = sawNaN || std::isnan(level) || std::isinf(level);
    }
    // Without an infinite or NaN level the loop below would pass without testing anything, so the
    // test stops here.
    ASSERT_TRUE(sawNaN) << "the fixture no longer overflows";
    for (uint32_t bin = 0; bin + 1 < fft.GetBinCount(); ++bin) {
        // Half-way between bins, on a band drawn downwards (bottom pixel 300, top 100).
        const float x = (static_cast<float>(bin) + 0.5f) * *fft.GetSampleRate() /
                        static_cast<float>(fft.GetBinCount());
        int pixel = -1;
        const float v = fft.GetAmplitudeAtFrequency(x, pixel, 300, 100, -200.0f, 50.0f);
        SCOPED_TRACE(bin);
        EXPECT_FALSE(std::isnan(v));
        EXPECT_FALSE(std::isnan(fft.GetAmplitude(x, -200.0f, 50.0f)));
        // A reading equal to the lower bound must come with the bottom pixel, whether it was
        // clamped or was not a number.
        if (v == -200.0f) {
            EXPECT_EQ(pixel, 300);
        }
    }
}
