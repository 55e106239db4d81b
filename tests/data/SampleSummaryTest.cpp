// The min/max summary of a channel's samples: its answers against a walk over every sample for
// ranges at random and at the block edges, with missing and infinite samples; and the test's
// summaries following every way its samples change.

#include "data/SampleSummary.h"

#include "data/CTLX.h"
#include "data/CTLXMisura.h"
#include "data/CTLXMisuraList.h"
#include "support/TlxFixture.h"
#include "TlxTestLoad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <span>
#include <string>
#include <utility>
#include <vector>

using data::CSampleSummary;
using data::SSampleRange;

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// The oracle: every sample of the range, NaN left out, through std::min and std::max.
struct SBrute {
    bool any = false;
    float min = 0.0F;
    float max = 0.0F;
};

SBrute Brute(const std::vector<float>& s, std::size_t first, std::size_t last) {
    SBrute r;
    for (std::size_t i = first; i < std::min(last, s.size()); ++i) {
        if (std::isnan(s[i])) {
            continue;
        }
        r.min = r.any ? std::min(r.min, s[i]) : s[i];
        r.max = r.any ? std::max(r.max, s[i]) : s[i];
        r.any = true;
    }
    return r;
}

void ExpectSame(const SSampleRange& got, const SBrute& want) {
    ASSERT_EQ(!got.IsEmpty(), want.any);
    if (want.any) {
        EXPECT_EQ(got.min, want.min);
        EXPECT_EQ(got.max, want.max);
    }
}

// Values at random with NaN and infinities strewn in, and stretches of one kind: 64 samples of NaN
// only, 64 of +inf only (whole blocks at every shift).
std::vector<float> Strewn(std::size_t n) {
    std::mt19937 gen(20261217);
    std::uniform_real_distribution<float> value(-500.0F, 500.0F);
    std::uniform_int_distribution<int> kind(0, 99);
    std::vector<float> s(n);
    for (float& v : s) {
        const int k = kind(gen);
        v = k == 0 ? kNaN : k == 1 ? kInf : k == 2 ? -kInf : value(gen);
    }
    std::fill(s.begin() + 640, s.begin() + 704, kNaN);
    std::fill(s.begin() + 1280, s.begin() + 1344, kInf);
    return s;
}

} // namespace

TEST(CSampleSummary, AnswersAsAWalkOverEverySample) {
    // Blocks start where the samples' memory meets a cache line: a span from each of the
    // sixteen floats of a line puts the block edges at every place among the edges below.
    const std::vector<float> all = Strewn(3 * 8192 + 37 + 16);
    for (std::size_t shift = 0; shift < 16; ++shift) {
        SCOPED_TRACE("from float " + std::to_string(shift));
        const std::vector<float> s(all.begin() + static_cast<std::ptrdiff_t>(shift), all.end());
        const std::span<const float> view(all.data() + shift, s.size());
        const CSampleSummary summary(view);
        EXPECT_TRUE(summary.IsFor(view));
        EXPECT_EQ(summary.GetSampleCount(), s.size());
        // Pairs of edges of every level, the samples beside them, and past the end.
        const std::size_t n = s.size();
        const std::vector<std::size_t> edges{0,    1,    15,   16,    17,   127,   128,  129,
                                             640,  704,  1023, 1024,  1025, 1280,  1344, 8191,
                                             8192, 8193, 8256, n - 1, n,    n + 9, 16384};
        for (const std::size_t a : edges) {
            for (const std::size_t b : edges) {
                SCOPED_TRACE(std::to_string(a) + " .. " + std::to_string(b));
                ExpectSame(summary.MinMax(a, b), Brute(s, a, b));
            }
        }
        std::mt19937 gen(7 + static_cast<unsigned>(shift));
        std::uniform_int_distribution<std::size_t> at(0, n + 10);
        for (int k = 0; k < 500; ++k) {
            std::size_t a = at(gen);
            std::size_t b = at(gen);
            if (a > b) {
                std::swap(a, b);
            }
            SCOPED_TRACE(std::to_string(a) + " .. " + std::to_string(b));
            ExpectSame(summary.MinMax(a, b), Brute(s, a, b));
        }
    }
}

TEST(CSampleSummary, FewSamples) {
    // Fewer than a block, one block, a block and a ragged end: from each float of a line.
    const std::vector<float> all = Strewn(2000);
    for (const std::size_t count :
         {std::size_t{1}, std::size_t{15}, std::size_t{16}, std::size_t{33}, std::size_t{150}}) {
        for (std::size_t shift = 0; shift < 16; ++shift) {
            const std::vector<float> s(all.begin() + 1400 + static_cast<std::ptrdiff_t>(shift),
                                       all.begin() + 1400 +
                                           static_cast<std::ptrdiff_t>(shift + count));
            const CSampleSummary summary(std::span<const float>(all.data() + 1400 + shift, count));
            for (std::size_t a = 0; a <= count; ++a) {
                for (std::size_t b = a; b <= count + 1; ++b) {
                    SCOPED_TRACE(std::to_string(count) + " from " + std::to_string(shift) + ": " +
                                 std::to_string(a) + " .. " + std::to_string(b));
                    ExpectSame(summary.MinMax(a, b), Brute(s, a, b));
                }
            }
        }
    }
}

TEST(CSampleSummary, MissingSamplesAreLeftOutAndInfiniteOnesCount) {
    std::vector<float> s(5000, 2.0F);
    std::fill(s.begin() + 100, s.begin() + 300, kNaN);
    s[4200] = kInf;
    s[10] = -kInf;
    const CSampleSummary summary(s);
    struct Case {
        std::size_t first, last;
        bool empty;
        float min, max;
    };
    const Case cases[] = {
        {100, 300, true, 0, 0},       // NaN only: nothing
        {99, 301, false, 2.0F, 2.0F}, // NaN beside numbers: the numbers
        {0, 5000, false, -kInf, kInf},   {4200, 4201, false, kInf, kInf},
        {4100, 4300, false, 2.0F, kInf}, {300, 300, true, 0, 0},
        {6000, 7000, true, 0, 0}, // past the samples
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " .. " + std::to_string(c.last));
        const SSampleRange r = summary.MinMax(c.first, c.last);
        ASSERT_EQ(r.IsEmpty(), c.empty);
        if (!c.empty) {
            EXPECT_EQ(r.min, c.min);
            EXPECT_EQ(r.max, c.max);
        }
    }
}

// --- The test's summaries ----------------------------------------------------------------------

namespace {

constexpr std::size_t kSamples = 10000;

// One 1 kHz channel of values at random from 100 to highest, and a math channel that a hook
// computes.
testsupport::TlxFixture OneChannel(std::uint32_t seed, int highest = 1000) {
    testsupport::TlxFixture f;
    f.header.version = 600;
    f.header.fileName = "summary.tlx";
    f.info.testName = "Summary";
    testsupport::FixtureChannel ch;
    ch.name = "Pressure";
    ch.rateCode = 8;
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> raw(100, highest);
    for (std::size_t k = 0; k < kSamples; ++k) {
        ch.raw.push_back(static_cast<std::uint16_t>(raw(gen)));
    }
    testsupport::FixtureChannel math;
    math.name = "Twice";
    math.rateCode = 8;
    math.source = 0;
    math.derived = true;
    math.origin = 0xFF;
    math.sampleCount = static_cast<std::uint32_t>(kSamples);
    f.channels = {ch, math};
    f.laps.resize(1);
    f.laps[0].duration = static_cast<std::uint32_t>(kSamples);
    f.runs.resize(1);
    testsupport::FillDerivedFields(f);
    return f;
}

// The math channel: minus (100 x the lap count + a ramp of 7 steps).
CTLX::SHooks MathHook() {
    CTLX::SHooks hooks;
    hooks.computeDerivedChannel = [](CTLX& x, int n) {
        const auto laps = static_cast<float>(x.GetLapRecords().size());
        std::span<float> s = x.GetChannelSamples(n);
        for (std::size_t k = 0; k < s.size(); ++k) {
            s[k] = -(100.0F * laps + static_cast<float>(k % 7));
        }
        return true;
    };
    return hooks;
}

std::vector<float> SamplesOf(const CTLX& t, int n) {
    const std::span<const float> s = t.GetChannelSamples(n);
    return {s.begin(), s.end()};
}

} // namespace

TEST(CTLXSampleSummary, FollowsEveryChangeOfTheSamples) {
    struct Case {
        const char* name;
        int channel;
        std::function<void(CTLX&)> change;
    };
    const Case cases[] = {
        {"a channel setting rebuilds the samples", 0,
         [](CTLX& t) { (void)t.GetChannelList()->GetAt(0)->SetGain(3.0F); }},
        {"a sample written where it lies", 0,
         [](CTLX& t) { t.GetChannelSamples(0)[4321] = 1.0e6F; }},
        {"a math channel computed again", 1,
         [](CTLX& t) {
             t.SetHooks(MathHook());
             ASSERT_TRUE(t.ComputeDerivedChannel(1));
         }},
        {"a lap inserted, which computes the math channels again", 1,
         [](CTLX& t) {
             t.SetHooks(MathHook());
             int error = 0;
             ASSERT_TRUE(t.InsertLap(0, 5000, error)) << error;
         }},
        {"the test opened again from another file", 0,
         [](CTLX& t) { ASSERT_TRUE(datatest::LoadFixture(t, OneChannel(99, 2000))); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CTLX t(nullptr, nullptr, datatest::Units(), nullptr, 1);
        ASSERT_TRUE(datatest::LoadFixture(t, OneChannel(5)));
        t.RebuildChannelList();
        std::span<float> math = t.GetChannelSamples(1);
        std::fill(math.begin(), math.end(), 4.0F);
        const data::CSampleSummary* before = std::as_const(t).GetSampleSummary(c.channel);
        ASSERT_NE(before, nullptr);
        const SSampleRange old = before->MinMax(0, kSamples);
        ExpectSame(old, Brute(SamplesOf(t, c.channel), 0, kSamples));
        // Asked again without a change: the same summary.
        EXPECT_EQ(std::as_const(t).GetSampleSummary(c.channel), before);

        c.change(t);
        const std::vector<float> now = SamplesOf(t, c.channel);
        const SBrute want = Brute(now, 0, kSamples);
        ASSERT_TRUE(want.min != old.min || want.max != old.max) << "the change changed nothing";
        const data::CSampleSummary* after = std::as_const(t).GetSampleSummary(c.channel);
        ASSERT_NE(after, nullptr);
        ExpectSame(after->MinMax(0, kSamples), want);
        ExpectSame(after->MinMax(4000, 4400), Brute(now, 4000, 4400));
        // The channel objects answer with the test's summary.
        if (t.GetChannelList() != nullptr && c.channel == 0) {
            EXPECT_EQ(t.GetChannelList()->GetAt(0)->GetSampleSummary(), after);
        }
    }
}

TEST(CTLXSampleSummary, NoneForAChannelWithoutSamples) {
    CTLX t(nullptr, nullptr, datatest::Units(), nullptr, 1);
    EXPECT_EQ(std::as_const(t).GetSampleSummary(0), nullptr);
    ASSERT_TRUE(datatest::LoadFixture(t, OneChannel(5)));
    EXPECT_EQ(std::as_const(t).GetSampleSummary(-1), nullptr);
    EXPECT_EQ(std::as_const(t).GetSampleSummary(2), nullptr);
    EXPECT_NE(std::as_const(t).GetSampleSummary(0), nullptr);
}
