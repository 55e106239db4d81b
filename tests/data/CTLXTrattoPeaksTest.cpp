// Spectra and histograms of a segment's channel copies, recorded at every range change and
// computed when first read: every read is held against the computation run at once on a twin
// segment driven through the same range changes, and what waits for its first read is checked
// to have computed nothing.

#include "data/CTLXTratto.h"

#include "channels/CFFT.h"
#include "channels/CIstogramma.h"
#include "data/CTLX.h"
#include "data/CTLXMisura.h"
#include "data/CTLXTrattoList.h"
#include "data/PlotState.h"
#include "profile/CProfile.h"
#include "profile/IMisura.h"
#include "support/TlxFixture.h"
#include "TlxTestLoad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace {

constexpr std::uint32_t kLapMs = 10000;
constexpr int kClasses = 10;

// Channel names, in channel order: a 5 Hz sine at 100 Hz, a 2 Hz sine at 20 Hz, a ramp at
// 50 Hz, and a 100 Hz channel the profile has no measure of.
constexpr const char* kFast = "Fast";
constexpr const char* kSlow = "Slow";
constexpr const char* kRamp = "Ramp";
constexpr const char* kOrphan = "Orphan";

testsupport::FixtureChannel Channel(const char* name, std::uint16_t rateCode, int hz,
                                    const std::function<double(double t)>& value) {
    testsupport::FixtureChannel c;
    c.name = name;
    c.sensorCode = 999;
    c.unit = "volt";
    c.rateCode = rateCode;
    c.raw.resize(static_cast<std::size_t>(2 * kLapMs / 1000 * hz));
    for (std::size_t i = 0; i < c.raw.size(); ++i) {
        c.raw[i] = static_cast<std::uint16_t>(std::lround(value(static_cast<double>(i) / hz)));
    }
    return c;
}

// Two laps of 10 s; the sines carry a slow drift so that every window has its own spectrum.
testsupport::TlxFixture TwoLaps() {
    using std::numbers::pi;
    testsupport::TlxFixture f;
    f.header.version = 600;
    f.header.fileName = "peaks.tlx";
    f.info.testName = "Peaks";
    f.channels = {
        Channel(kFast, 5, 100,
                [](double t) { return 2000 + 1000 * std::sin(2 * pi * 5 * t) + 40 * t; }),
        Channel(kSlow, 3, 20,
                [](double t) { return 2000 + 800 * std::sin(2 * pi * 2 * t) + 25 * t * t; }),
        Channel(kRamp, 4, 50, [](double t) { return 50 * t; }),
        Channel(kOrphan, 5, 100, [](double t) { return 300 + 10 * t; }),
    };
    for (std::int16_t lap = 1; lap <= 2; ++lap) {
        testsupport::FixtureLap l;
        l.number = lap;
        l.duration = kLapMs;
        f.laps.push_back(l);
    }
    f.runs.resize(1);
    testsupport::FillDerivedFields(f);
    return f;
}

// One range change, made on both segments alike.
using Step = std::function<void(CTLXTratto&)>;

class SegmentPeaks : public ::testing::Test {
protected:
    void SetUp() override {
        data::PlotState().SnapMode = 1;
        data::PlotState().PlotBase = data::PlotBase::Time;
        data::SegmentSettings().histogramMode = kClasses;
        profile.AddMeasure(kFast, SChiaveBase{0, 0}, 1500.0F, 3500.0F, 2, false, 0.0F, false, 0.0F,
                           "volt", false);
        profile.AddMeasure(kSlow, SChiaveBase{0, 0}, 1000.0F, 5000.0F, 2, false, 0.0F, false, 0.0F,
                           "volt", false);
        profile.AddMeasure(kRamp, SChiaveBase{0, 0}, 0.0F, 1000.0F, 2, false, 0.0F, false, 0.0F,
                           "volt", false);
        ASSERT_TRUE(datatest::LoadFixture(test, TwoLaps()));
        datatest::SetLinearDistanceTable(test, 1.0F);
        list = std::make_unique<CTLXTrattoList>(test, nullptr);
        lazy = list->Add(0, kLapMs, 0.5F, 0.0F, 1.0F, false);
        eager = list->Add(0, kLapMs, 0.5F, 0.0F, 1.0F, false);
    }
    void TearDown() override { list.reset(); }

    CTLXMisura& Copy(const CTLXTratto& segment, const char* name) const {
        return *segment.GetMisura(test.FindChannelByName(name));
    }
    // The step on the lazy segment with the views' flags set, then on the eager one with the
    // flags clear, followed by the computation at once of every copy as the flags asked for.
    void Both(const Step& step, bool spectra, bool histograms) {
        data::SegmentSettings().spectrumPeaksWanted = spectra ? 1 : 0;
        data::SegmentSettings().histogramPeaksWanted = histograms ? 1 : 0;
        step(*lazy);
        data::SegmentSettings().spectrumPeaksWanted = 0;
        data::SegmentSettings().histogramPeaksWanted = 0;
        step(*eager);
        std::uint32_t start = 0;
        std::uint32_t length = 0;
        eager->GetVisibleWindow(start, length);
        if (spectra) {
            eagerRate = 0.0F;
            eagerSpectrumPeak = 0.0F;
            for (int c = 0; c < eager->GetChannelCopyCount(); ++c) {
                CTLXMisura& copy = *eager->GetMisura(c);
                eagerRate = std::max(eagerRate, copy.ComputeSpectrum(start, length));
                eagerSpectrumPeak = std::max(eagerSpectrumPeak, *copy.GetFFT().GetMaxPower());
            }
        }
        if (histograms) {
            float time = 0.0F;
            float percent = 0.0F;
            for (int c = 0; c < eager->GetChannelCopyCount(); ++c) {
                (void)eager->GetMisura(c)->ComputeHistogram(start, length, kClasses, nullptr,
                                                            nullptr, time, percent);
            }
            eagerPeakA = time / 1000.0F;
            eagerPeakB = percent;
        }
    }
    bool AllPending(bool spectra) const {
        for (int c = 0; c < lazy->GetChannelCopyCount(); ++c) {
            const CTLXMisura& copy = *lazy->GetMisura(c);
            if (spectra ? !copy.IsSpectrumPending() : !copy.IsHistogramPending()) {
                return false;
            }
        }
        return true;
    }
    void ExpectSameSpectrum(const char* name) {
        SCOPED_TRACE(name);
        const CFFT& a = Copy(*lazy, name).GetFFT();
        const CFFT& b = Copy(*eager, name).GetFFT();
        ASSERT_EQ(a.GetBinCount(), b.GetBinCount());
        EXPECT_EQ(*a.GetSampleRate(), *b.GetSampleRate());
        EXPECT_EQ(*a.GetMaxPower(), *b.GetMaxPower());
        EXPECT_EQ(*a.GetMinPower(), *b.GetMinPower());
        EXPECT_TRUE(std::ranges::equal(a.GetPower(), b.GetPower()));
        EXPECT_TRUE(std::ranges::equal(a.GetReal(), b.GetReal()));
    }
    void ExpectSameHistogram(const char* name) {
        SCOPED_TRACE(name);
        const CTLXMisura& lazyCopy = Copy(*lazy, name);
        const CTLXMisura& eagerCopy = Copy(*eager, name);
        ASSERT_EQ(lazyCopy.HasHistogram(), eagerCopy.HasHistogram());
        if (!eagerCopy.HasHistogram()) {
            return;
        }
        const CIstogramma& a = Copy(*lazy, name).GetHistogram();
        const CIstogramma& b = Copy(*eager, name).GetHistogram();
        EXPECT_EQ(a.GetLow(), b.GetLow());
        EXPECT_EQ(a.GetHigh(), b.GetHigh());
        EXPECT_EQ(a.GetSampleCount(), b.GetSampleCount());
        EXPECT_EQ(a.GetBelowTime(), b.GetBelowTime());
        EXPECT_EQ(a.GetAboveTime(), b.GetAboveTime());
        for (int i = 0; i < kClasses; ++i) {
            EXPECT_EQ(a.GetBinPercent(i), b.GetBinPercent(i)) << i;
            EXPECT_EQ(a.GetBinTime(i), b.GetBinTime(i)) << i;
        }
    }

    // Installed first and ended last: the segments read them until they are destroyed.
    data::ScopedPlotState plotState;
    CProfile profile{nullptr, nullptr};
    CTLX test{nullptr, &profile, datatest::Units(), nullptr, 1};
    std::unique_ptr<CTLXTrattoList> list;
    CTLXTratto* lazy = nullptr;
    CTLXTratto* eager = nullptr;
    float eagerRate = 0.0F;
    float eagerSpectrumPeak = 0.0F;
    float eagerPeakA = 0.0F;
    float eagerPeakB = 0.0F;
};

// Range changes as the document makes them; the tiny windows hold fewer than 4 samples of the
// 20 Hz channel (150 ms: 3 samples), or of every channel (20 ms), or none (a window of 0 ms).
struct SStep {
    const char* what;
    Step step;
};
const SStep kSteps[] = {
    {"whole first lap", [](CTLXTratto& s) { (void)s.SetLap(0, true); }},
    {"second lap", [](CTLXTratto& s) { (void)s.SetLap(1, true); }},
    {"zoom to 2.5 .. 7.5 s of it", [](CTLXTratto& s) { s.ZoomToFractions(0.25F, 0.75F, true); }},
    {"150 ms", [](CTLXTratto& s) { s.SetDuration(150); }},
    {"moved to 3 s", [](CTLXTratto& s) { s.MoveStartToTime(3000); }},
    {"20 ms", [](CTLXTratto& s) { s.SetDuration(20); }},
    {"0 ms", [](CTLXTratto& s) { s.SetDuration(0); }},
    {"4 s from 12 s",
     [](CTLXTratto& s) {
         s.SetDuration(4000);
         s.MoveStartToTime(12000);
     }},
};

} // namespace

TEST_F(SegmentPeaks, SpectraReadAfterEachRangeChangeAreThoseOfTheComputationAtOnce) {
    for (const SStep& s : kSteps) {
        SCOPED_TRACE(s.what);
        Both(s.step, true, false);
        // The rate comes without a transform: every copy still waits after it is read.
        EXPECT_EQ(lazy->GetSpectrumRate(), eagerRate);
        // Read in another order than the channels', the peak between them.
        ExpectSameSpectrum(kSlow);
        ExpectSameSpectrum(kRamp);
        EXPECT_EQ(lazy->GetSpectrumPeak(), eagerSpectrumPeak);
        ExpectSameSpectrum(kFast);
        ExpectSameSpectrum(kOrphan);
    }
}

TEST_F(SegmentPeaks, NothingIsTransformedBeforeItsFirstRead) {
    Both(kSteps[0].step, true, false);
    EXPECT_TRUE(AllPending(true));
    EXPECT_EQ(lazy->GetSpectrumRate(), 100.0F);
    EXPECT_TRUE(AllPending(true));
    // Reading one channel transforms that one alone.
    ExpectSameSpectrum(kSlow);
    EXPECT_FALSE(Copy(*lazy, kSlow).IsSpectrumPending());
    EXPECT_TRUE(Copy(*lazy, kFast).IsSpectrumPending());
    EXPECT_TRUE(Copy(*lazy, kRamp).IsSpectrumPending());
    // The next range change records again, and a read gives the new window's spectrum.
    Both(kSteps[2].step, true, false);
    EXPECT_TRUE(AllPending(true));
    ExpectSameSpectrum(kSlow);
    // The segment's peak reads every copy.
    EXPECT_EQ(lazy->GetSpectrumPeak(), eagerSpectrumPeak);
    for (int c = 0; c < lazy->GetChannelCopyCount(); ++c) {
        EXPECT_FALSE(lazy->GetMisura(c)->IsSpectrumPending()) << c;
    }
}

TEST_F(SegmentPeaks, AWindowTooShortToTransformKeepsWhatWasRecordedOrComputed) {
    // Recorded and never read: 150 ms leaves the 20 Hz channel with the whole lap's window.
    Both(kSteps[0].step, true, false);
    Both(kSteps[3].step, true, false);
    EXPECT_TRUE(Copy(*lazy, kSlow).IsSpectrumPending());
    ExpectSameSpectrum(kSlow);
    ExpectSameSpectrum(kFast);
    // Read, then too short: the spectrum stays as it was computed, and nothing waits.
    Both(kSteps[5].step, true, false);
    EXPECT_FALSE(Copy(*lazy, kSlow).IsSpectrumPending());
    EXPECT_FALSE(Copy(*lazy, kFast).IsSpectrumPending());
    ExpectSameSpectrum(kSlow);
    ExpectSameSpectrum(kFast);
    EXPECT_EQ(lazy->GetSpectrumRate(), 100.0F);
}

TEST_F(SegmentPeaks, ASegmentThatNeverHadAWindowLongEnoughHasRateZero) {
    // A new segment of 20 ms: no channel has four samples, so no spectrum has a rate.
    Both([](CTLXTratto& s) { s.SetDuration(20); }, true, false);
    EXPECT_EQ(eagerRate, 0.0F);
    EXPECT_EQ(lazy->GetSpectrumRate(), 0.0F);
    EXPECT_EQ(lazy->GetSpectrumPeak(), eagerSpectrumPeak);
    // 150 ms: the 100 Hz and 50 Hz channels transform, the 20 Hz one does not.
    Both([](CTLXTratto& s) { s.SetDuration(150); }, true, false);
    EXPECT_EQ(Copy(*lazy, kSlow).GetSpectrumRate(), 0.0F);
    EXPECT_EQ(Copy(*lazy, kRamp).GetSpectrumRate(), 50.0F);
    EXPECT_EQ(lazy->GetSpectrumRate(), eagerRate);
    EXPECT_EQ(eagerRate, 100.0F);
}

TEST_F(SegmentPeaks, HistogramsReadAfterEachRangeChangeAreThoseOfTheComputationAtOnce) {
    for (const SStep& s : kSteps) {
        SCOPED_TRACE(s.what);
        Both(s.step, false, true);
        ExpectSameHistogram(kRamp);
        EXPECT_EQ(lazy->GetHistogramPeakA(), eagerPeakA);
        EXPECT_EQ(lazy->GetHistogramPeakB(), eagerPeakB);
        ExpectSameHistogram(kFast);
        ExpectSameHistogram(kSlow);
        ExpectSameHistogram(kOrphan);
    }
}

TEST_F(SegmentPeaks, HistogramsTakeTheirBoundsAndClassCountWhenRecorded) {
    Both(kSteps[0].step, false, true);
    // Only the channels the profile has a measure of wait; the orphan gets no histogram at all.
    EXPECT_TRUE(Copy(*lazy, kFast).IsHistogramPending());
    EXPECT_TRUE(Copy(*lazy, kRamp).IsHistogramPending());
    EXPECT_FALSE(Copy(*lazy, kOrphan).IsHistogramPending());
    EXPECT_FALSE(Copy(*lazy, kOrphan).HasHistogram());
    // The measure's range and the class count change after the range change: the histogram
    // read later is the one of the moment of the change.
    IMisura* ramp = profile.FindMeasure(kRamp);
    const std::string& unit = Copy(*lazy, kRamp).GetUnitText();
    (void)ramp->SetMinValue(unit, 200.0F);
    (void)ramp->SetMaxValue(unit, 300.0F);
    data::SegmentSettings().histogramMode = 4;
    const CIstogramma& h = Copy(*lazy, kRamp).GetHistogram();
    EXPECT_EQ(h.GetLow(), 0.0F);
    EXPECT_EQ(h.GetHigh(), 1000.0F);
    // The 500 samples of 0 .. 10 s, a ramp of 0 .. 499 over classes of 100: the first five
    // classes hold a fifth of the lap each.
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(h.GetBinPercent(i), 20.0F, 0.05F) << i;
    }
    EXPECT_EQ(h.GetBinPercent(6), 0.0F);
    ExpectSameHistogram(kRamp);
    // The next change takes the new bounds and class count.
    Both(kSteps[1].step, false, true);
    EXPECT_EQ(Copy(*lazy, kRamp).GetHistogram().GetLow(), 200.0F);
    EXPECT_EQ(Copy(*lazy, kRamp).GetHistogram().GetHigh(), 300.0F);
}

TEST_F(SegmentPeaks, AClassCountTheHistogramRefusesKeepsTheRecordedOne) {
    Both(kSteps[0].step, false, true);
    data::SegmentSettings().histogramMode = 1;
    // The peaks still come from the histograms as they stand, as the computation at once gives
    // them.
    data::SegmentSettings().histogramPeaksWanted = 1;
    lazy->ZoomToFractions(0.5F, 1.0F, true);
    data::SegmentSettings().histogramPeaksWanted = 0;
    eager->ZoomToFractions(0.5F, 1.0F, true);
    std::uint32_t start = 0;
    std::uint32_t length = 0;
    eager->GetVisibleWindow(start, length);
    float time = 0.0F;
    float percent = 0.0F;
    for (int c = 0; c < eager->GetChannelCopyCount(); ++c) {
        (void)eager->GetMisura(c)->ComputeHistogram(start, length, 1, nullptr, nullptr, time,
                                                    percent);
    }
    EXPECT_TRUE(Copy(*lazy, kRamp).IsHistogramPending());
    ExpectSameHistogram(kRamp);
    ExpectSameHistogram(kFast);
    EXPECT_EQ(lazy->GetHistogramPeakA(), time / 1000.0F);
    EXPECT_EQ(lazy->GetHistogramPeakB(), percent);
}

TEST_F(SegmentPeaks, PeaksWaitingForTheirReadOutliveRebuiltChannelCopies) {
    Both(kSteps[2].step, true, true);
    // The views close, then the test's channels change: the copies are made anew and nothing is
    // recorded on them, but the peaks are those of the copies that recorded them.
    data::SegmentSettings().spectrumPeaksWanted = 0;
    data::SegmentSettings().histogramPeaksWanted = 0;
    lazy->RebuildChannels(true);
    EXPECT_FALSE(Copy(*lazy, kFast).HasFFT());
    EXPECT_FALSE(Copy(*lazy, kFast).HasHistogram());
    EXPECT_EQ(lazy->GetSpectrumPeak(), eagerSpectrumPeak);
    EXPECT_EQ(lazy->GetHistogramPeakA(), eagerPeakA);
    EXPECT_EQ(lazy->GetHistogramPeakB(), eagerPeakB);
    // With the views open the new copies record at once.
    data::SegmentSettings().spectrumPeaksWanted = 1;
    lazy->RebuildChannels(true);
    EXPECT_TRUE(AllPending(true));
}

TEST(CTLXMisuraLazy, AComputationAfterARecordedWindowStartsFromThatWindow) {
    // A window past the samples computes nothing, so the spectrum and histogram are those of the
    // window recorded before it, as if that one had been computed when recorded.
    data::ScopedPlotState plotState;
    CTLX test(nullptr, nullptr, datatest::Units(), nullptr, 1);
    ASSERT_TRUE(datatest::LoadFixture(test, TwoLaps()));
    CTLXMisura copy(test, test.FindChannelByName(kFast), 7);
    CTLXMisura reference(test, test.FindChannelByName(kFast), 8);
    EXPECT_EQ(copy.RequestSpectrum(1000, 4000), 100.0F);
    EXPECT_TRUE(copy.RequestHistogram(1000, 4000, kClasses));
    EXPECT_EQ(copy.ComputeSpectrum(60000, 1000), 100.0F);
    float time = 0.0F;
    float percent = 0.0F;
    EXPECT_FALSE(copy.ComputeHistogram(60000, 1000, kClasses, nullptr, nullptr, time, percent));
    EXPECT_FALSE(copy.IsSpectrumPending());
    (void)reference.ComputeSpectrum(1000, 4000);
    (void)reference.ComputeHistogram(1000, 4000, kClasses, nullptr, nullptr, time, percent);
    EXPECT_TRUE(std::ranges::equal(copy.GetFFT().GetPower(), reference.GetFFT().GetPower()));
    for (int i = 0; i < kClasses; ++i) {
        EXPECT_EQ(copy.GetHistogram().GetBinTime(i), reference.GetHistogram().GetBinTime(i)) << i;
    }
    // Without a profile the record's range bounds the histogram.
    EXPECT_EQ(copy.GetHistogram().GetLow(), 0.0F);
    EXPECT_EQ(copy.GetHistogram().GetHigh(), 100.0F);
}
