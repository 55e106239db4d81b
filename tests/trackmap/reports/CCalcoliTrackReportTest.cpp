// The track report's flags and point colours over the ring fixture: the extremes of X in each
// map segment at their points, in metres and in feet; report objects added, removed and
// replaced; the reference recomputed; change flags; and the colouring by kind and by channel.

#include "TrackReportFixture.h"

#include "channels/CUnitPreferences.h"
#include "data/CTLX.h"
#include "data/PlotState.h"
#include "data/CTLXTrattoList.h"
#include "platform/NumberText.h"
#include "platform/ProgramFolder.h"
#include "profile/CCanale3D.h"
#include "profile/CProfile.h"
#include "support/TempDir.h"
#include "trackmap/CVEKGestioneMappa.h"
#include "trackmap/reports/CCalcoliTrackReport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <vector>

namespace trackreporttest {
namespace {

using Kind = TrackReportKind;
using SCalcoli = CCalcoliTrackReport::SCalcoli;
using SKindColours = CCalcoliTrackReport::SKindColours;

// Runs the track report calculation on a generated ring lap and checks the flags and point colours
// it leaves in the calculation object. The fixture writes and loads the map, Make builds the test
// data, and Run calculates for the report objects it is given; Make has to come first, because Run
// takes its segment from that data. The calculation object lives on between runs, which is how
// later runs show what is kept, dropped or rewritten. kX and kS are channel indices, X varying
// along the lap and S switching between values. The last two tests need no lap and look at texts
// and equality.
constexpr int kX = 0;
constexpr int kS = 1;
constexpr COLORREF kStraight = RGB(0, 200, 0);
constexpr COLORREF kCorner1 = RGB(255, 0, 0);
constexpr COLORREF kCorner2 = RGB(0, 0, 255);
const SKindColours kColours{kStraight, kCorner1, kCorner2};
// The distance table holds a distance every 100 ms, 2 m at 20 m/s: the test's lookups place
// an extreme or a map segment's end within one such step (2 points), and X moves by up to
// 2.2 over it.
constexpr int kStep = 2;
// Just above the 2.2 that X can move in one table step, so a value read one step beside the true
// extreme still passes.
constexpr float kValueStep = 2.5F;

// Member order matters here: folder is declared before m_previous, whose initialiser already needs
// its path, and test after profile, so the test data is destroyed before the profile whose address
// it was built with.
class TrackReportCalculation : public ::testing::Test {
protected:
    // The program folder is shared by the whole process. It is switched in the initialiser list,
    // ahead of the body, because LoadMap gets only the bare name Ring.mp. A failed load throws,
    // since the ASSERT macros return from the function and cannot be used in a constructor.
    TrackReportCalculation() : m_previous(platform::SetProgramFolder(folder.Path())) {
        WriteRingMap(folder.Path());
        if (map.LoadMap("Ring.mp") != 1) {
            throw std::runtime_error("the map did not load");
        }
    }
    // The body runs before the members are destroyed, so the former program folder is back in
    // place by the time the temporary one goes.
    ~TrackReportCalculation() override { (void)platform::SetProgramFolder(m_previous); }

    // Replaces the test data of an earlier call, so pointers taken from that data, Segment()'s
    // included, are stale afterwards.
    CTLX& Make(const STrackTestOptions& options = {}) {
        test = MakeTrackTest(folder.Path() + "/DATA", &profile, nullptr, options);
        return *test;
    }
    CTLXTratto* Segment() const { return test->GetSegmentList()->GetAt(0); }

    // The defaults are a plain run over the full map with X as reference and points coloured by
    // map segment kind. The unit preferences come from the units member, which stays null unless a
    // test sets it.
    void Run(const std::vector<const SCalcoli*>& objects, int points = kPointCount,
             bool referenceChanged = false, int reference = kX, bool byChannel = false,
             int channel3D = kX, ICanale3D* bands = nullptr) {
        calc->Calculate(units, test.get(), bands, points, Segment(), objects, channel3D, reference,
                        referenceChanged, byChannel, &map, kColours);
    }
    // (position, value) of the flags of a kind, in order.
    std::vector<std::pair<int, float>> FlagsOf(Kind kind) const {
        std::vector<std::pair<int, float>> found;
        for (const auto& flag : calc->GetFlags()) {
            if (flag->key.kind == kind) {
                found.emplace_back(flag->position, flag->value);
            }
        }
        return found;
    }

    data::ScopedPlotState plotState;
    testsupport::TempDir folder;
    CProfile profile{nullptr, nullptr};
    CVEKGestioneMappa map{nullptr, nullptr, 0};
    std::unique_ptr<CTLX> test;
    std::unique_ptr<CCalcoliTrackReport> calc = std::make_unique<CCalcoliTrackReport>();
    const CUnitPreferences* units = nullptr;

private:
    std::string m_previous;
};

TEST_F(TrackReportCalculation, ExtremesOfEachMapSegmentStandAtTheirPointsInMetresAndFeet) {
    CUnitPreferences feet;
    feet.m_lengthUnitsPerMetre = kFeet;
    feet.m_metresPerLengthUnit = 1.0F / kFeet;
    struct SCase {
        const char* name;
        bool feet;
    };
    for (const SCase c : {SCase{"metres", false}, SCase{"feet", true}}) {
        SCOPED_TRACE(c.name);
        // A reused object would find equal report objects from the metre run and keep their flags,
        // so each unit system starts with a fresh one.
        calc = std::make_unique<CCalcoliTrackReport>();
        STrackTestOptions options;
        options.feet = c.feet;
        Make(options);
        units = c.feet ? &feet : nullptr;
        const SCalcoli minimum{kX, Kind::Minimum, 1, 2, 0};
        const SCalcoli maximum{kX, Kind::Maximum, 1, 2, 0};
        Run({&minimum, &maximum});
        // Points stay one metre apart in both runs; only the length of a point in the chosen unit
        // changes, which is why both share the expected positions below.
        EXPECT_FLOAT_EQ(calc->GetLengthPerPoint(), c.feet ? kFeet : 1.0F);
        // The map segments run from 0 to 100, 100 to 300 and 300 to 400. X peaks at 150 on point
        // 150, is back at 0 by 300 and ends at -100, so the first segment has its maximum at its
        // end and the last one at its start.
        const std::vector<std::pair<int, float>> expectedMax = {
            {100, 100.0F}, {150, 150.0F}, {300, 0.0F}};
        const std::vector<std::pair<int, float>> expectedMin = {
            {0, 0.0F}, {300, 0.0F}, {400, -100.0F}};
        for (const auto& [kind, expected] :
             {std::pair{Kind::Maximum, expectedMax}, std::pair{Kind::Minimum, expectedMin}}) {
            const auto found = FlagsOf(kind);
            ASSERT_EQ(found.size(), expected.size());
            for (std::size_t i = 0; i < found.size(); ++i) {
                SCOPED_TRACE(std::to_string(i) + ": " + std::to_string(found[i].first) + " " +
                             std::to_string(found[i].second));
                EXPECT_LE(std::abs(found[i].first - expected[i].first), kStep);
                EXPECT_NEAR(found[i].second, expected[i].second, kValueStep);
            }
        }
        // Each flag knows its map segment, in order.
        for (std::size_t i = 0; i < calc->GetFlags().size(); ++i) {
            // Flags are grouped by report object, three to each in map order. Index 3 is therefore
            // the second object's first flag, in map segment 3 % 3 = 0.
            EXPECT_EQ(calc->GetFlags()[i]->mapSegment, static_cast<int>(i % 3));
        }
    }
}

TEST_F(TrackReportCalculation, RemovingAReportObjectDeletesExactlyItsFlags) {
    Make();
    const SCalcoli minimum{kX, Kind::Minimum, 1, 2, 0};
    const SCalcoli maximum{kX, Kind::Maximum, 1, 2, 0};
    Run({&minimum, &maximum});
    ASSERT_EQ(calc->GetFlags().size(), 6U);
    // Addresses kept only for comparison; the second run deletes flags, so they should not be
    // dereferenced after it.
    std::vector<const CCalcoliTrackReport::SBandierina*> minima;
    for (const auto& flag : calc->GetFlags()) {
        if (flag->key.kind == Kind::Minimum) {
            minima.push_back(flag.get());
        }
    }
    // A copy at another address, which shows that a run matches report objects by content and not
    // by pointer.
    const SCalcoli minimumAgain = minimum;
    Run({&minimumAgain});
    ASSERT_EQ(calc->GetFlags().size(), 3U);
    for (std::size_t i = 0; i < 3; ++i) {
        // The same flags, kept rather than made again.
        EXPECT_EQ(calc->GetFlags()[i].get(), minima[i]);
    }
}

TEST_F(TrackReportCalculation, AColourChangeMakesANewReportObjectWhoseFlagsReplaceTheOld) {
    Make();
    // The third initialiser is the value colour and the last one showReference.
    const SCalcoli red{kX, Kind::Maximum, RGB(255, 0, 0), 0, 0};
    Run({&red});
    const SCalcoli blue{kX, Kind::Maximum, RGB(0, 0, 255), 0, 0};
    EXPECT_EQ(red.IsEqual(blue), 0);
    Run({&blue});
    // Channel and kind agree, but the colour belongs to the key, so the red flags find no match
    // and are dropped. Had they stayed, there would be six.
    ASSERT_EQ(calc->GetFlags().size(), 3U);
    for (const auto& flag : calc->GetFlags()) {
        EXPECT_EQ(flag->key.valueColour, RGB(0, 0, 255));
    }
}

TEST_F(TrackReportCalculation, AReferenceChangeKeepsEveryFlagAndRewritesOnlyTheReference) {
    STrackTestOptions options;
    // The extra channel follows X and S as index 2. Reading twice X, it lets the new reference
    // value be predicted from each flag's own value.
    options.extra = {{"Twice", [](float s) { return 2.0F * XAt(s); }}};
    Make(options);
    const SCalcoli maximum{kX, Kind::Maximum, 1, 2, 1};
    const SCalcoli changes{kS, Kind::Changes, 1, 2, 1};
    Run({&maximum, &changes}, kPointCount, false, kX);
    std::vector<const CCalcoliTrackReport::SBandierina*> before;
    std::vector<std::pair<int, float>> places;
    for (const auto& flag : calc->GetFlags()) {
        before.push_back(flag.get());
        places.emplace_back(flag->position, flag->value);
    }
    const auto changeReferences = [&] {
        std::vector<std::string> texts;
        for (const auto& flag : calc->GetFlags()) {
            if (flag->key.kind == Kind::Changes) {
                texts.push_back(flag->referenceText);
            }
        }
        return texts;
    };
    const std::vector<std::string> changeTexts = changeReferences();
    // The same report objects again, with the reference moved from channel 0 to channel 2 and
    // reported as changed.
    Run({&maximum, &changes}, kPointCount, true, 2);
    ASSERT_EQ(calc->GetFlags().size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(i);
        const CCalcoliTrackReport::SBandierina& flag = *calc->GetFlags()[i];
        EXPECT_EQ(&flag, before[i]);
        EXPECT_EQ(flag.position, places[i].first);
        // Exact comparison holds for these floats because a kept flag retains its stored value and
        // is not looked up again.
        EXPECT_EQ(flag.value, places[i].second);
        if (flag.key.kind == Kind::Maximum) {
            // The reference "Twice" at the maximum of X is twice its value.
            EXPECT_NEAR(flag.referenceValue, 2.0F * flag.value, 4.0F);
            // Formatting the stored reference value, not the predicted one, keeps the tolerance
            // above out of the text check.
            EXPECT_EQ(flag.referenceText,
                      platform::FormatC("%.2f", static_cast<double>(flag.referenceValue)));
        }
    }
    // Changes of value keep their reference values; only the texts are written again.
    EXPECT_EQ(changeReferences(), changeTexts);
}

TEST_F(TrackReportCalculation, AFlagWhoseExtremeLiesPastTheMapStandsAtItsSegmentStart) {
    Make();
    const SCalcoli minimum{kX, Kind::Minimum, 1, 2, 0};
    // The last minimum lies at 400, past a map of 350 points.
    Run({&minimum}, 350);
    const auto found = FlagsOf(Kind::Minimum);
    ASSERT_EQ(found.size(), 3U);
    EXPECT_LE(std::abs(found[2].first - 300), kStep);
    // Only the position falls back to 300; the value is still the one found near 400. A flag's
    // value need not be the channel's value at its position.
    EXPECT_NEAR(found[2].second, -100.0F, kValueStep);
}

TEST_F(TrackReportCalculation, ChangeFlagsOfATwoValuedChannelAndNoneWithElevenValues) {
    Make();
    const SCalcoli changes{kS, Kind::Changes, 1, 2, 1};
    Run({&changes});
    // Three changes at 50, 70 and 90 m in the first segment; the lap ends on 1 where it began on
    // 0, so the last segment gets the start value 0 at point count - its start (300 + 101).
    const auto found = FlagsOf(Kind::Changes);
    ASSERT_EQ(found.size(), 4U);
    // The last flag is expected at 401, one past the last point index 400, so code that indexes
    // points by a flag's position has to allow for that.
    const std::vector<std::pair<int, float>> expected = {
        {50, 1.0F}, {70, 0.0F}, {90, 1.0F}, {kPointCount, 0.0F}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_LE(std::abs(found[i].first - expected[i].first), kStep);
        EXPECT_EQ(found[i].second, expected[i].second);
        // S does not change between 100 and 300, so map segment 1 has no flag and the fourth flag
        // belongs to segment 2.
        EXPECT_EQ(calc->GetFlags()[i]->mapSegment, i < 3 ? 0 : 2);
    }
    // The texts with the value's decimals, the reference shown.
    EXPECT_EQ(calc->GetFlags()[0]->valueText, "1.00");
    EXPECT_FALSE(calc->GetFlags()[0]->referenceText.empty());

    STrackTestOptions many;
    many.switchAt = [](float s) {
        // Truncating s / 5 and taking it modulo 11 runs through eleven values in the first 55 m: s
        // = 52 gives 10, and s = 55 gives 0 again.
        return s < 100.0F ? static_cast<float>(static_cast<int>(s / 5.0F) % 11) : 0.0F;
    };
    CCalcoliTrackReport fresh;
    test = MakeTrackTest(folder.Path() + "/DATA", &profile, nullptr, many);
    // Calculated in a new object, because calc already holds flags for this same report object
    // from the two-valued run.
    fresh.Calculate(nullptr, test.get(), nullptr, kPointCount, Segment(), {&changes}, kX, kX, false,
                    false, &map, kColours);
    // None in the first segment; the later ones hold only the extra entries of a value that
    // differs at a segment's start.
    EXPECT_TRUE(std::none_of(fresh.GetFlags().begin(), fresh.GetFlags().end(),
                             [](const auto& flag) { return flag->mapSegment == 0; }));
}

TEST_F(TrackReportCalculation, WithoutMapSplitsExtremesReadOneAtOnePointAndNoChanges) {
    STrackTestOptions options;
    options.mapSplits = false;
    Make(options);
    const SCalcoli minimum{kX, Kind::Minimum, 1, 2, 0};
    const SCalcoli maximum{kX, Kind::Maximum, 1, 2, 0};
    const SCalcoli changes{kS, Kind::Changes, 1, 2, 0};
    Run({&minimum, &maximum, &changes});
    EXPECT_TRUE(FlagsOf(Kind::Changes).empty());
    for (const Kind kind : {Kind::Minimum, Kind::Maximum}) {
        const auto found = FlagsOf(kind);
        ASSERT_EQ(found.size(), 3U);
        // Each map segment still gets its flag, so the number of flags does not reveal that the
        // splits are absent; only the fixed position 1 and value 1 do.
        for (const auto& [position, value] : found) {
            EXPECT_EQ(position, 1);
            EXPECT_EQ(value, 1.0F);
        }
    }
}

TEST_F(TrackReportCalculation, PointsTakeTheirSegmentKindsColourOrTheBandsColour) {
    Make();
    // No report objects are passed: the colours do not depend on them, and each map point gets
    // one.
    Run({});
    const std::vector<COLORREF>& colours = calc->GetPointColours();
    ASSERT_EQ(colours.size(), static_cast<std::size_t>(kPointCount));
    struct SRange {
        int from;
        int to;
        COLORREF colour;
    };
    // A point on a boundary belongs to the map segment that ends there: 100 is still straight and
    // 300 still corner 1.
    for (const SRange r :
         {SRange{0, 100, kStraight}, SRange{101, 300, kCorner1}, SRange{301, 400, kCorner2}}) {
        for (int k = r.from; k <= r.to; ++k) {
            // ASSERT stops at the first wrong point, where EXPECT could report hundreds.
            ASSERT_EQ(colours[static_cast<std::size_t>(k)], r.colour) << "point " << k;
        }
    }
    // By channel: the bands of X over 0 .. 150 in three bands.
    CCanale3D bands(0.0F, 150.0F, 0);
    bands.SetContinuous(false);
    (void)bands.SetBandCount(3);
    bands.SetBandMode(ICanale3D::kBandModeFromLimits);
    (void)bands.SetBandMin(0.0F);
    (void)bands.SetBandMax(150.0F);
    Run({}, kPointCount, false, kX, true, kX, &bands);
    // The expected colour comes from the bands themselves, at the value read for that point. Point
    // 380 lies in the last map segment, where X does not rise above the lower limit 0.
    for (const int k : {10, 60, 120, 150, 250, 380}) {
        SCOPED_TRACE(k);
        const float value = test->GetChannelValueAtLapDistance(kX, 0, static_cast<float>(k));
        EXPECT_EQ(calc->GetPointColours()[static_cast<std::size_t>(k)], bands.GetColourAt(value));
    }
    // Without this check the loop would also pass if all bands shared one colour.
    EXPECT_NE(calc->GetPointColours()[10], calc->GetPointColours()[150]);
    // No valid colouring channel: every point red.
    Run({}, kPointCount, false, kX, true, -1, &bands);
    // 255 is RGB(255, 0, 0), the same as kCorner1, so the points outside corner 1 are what tell
    // this fallback from colouring by kind.
    EXPECT_TRUE(std::all_of(calc->GetPointColours().begin(), calc->GetPointColours().end(),
                            [](COLORREF c) { return c == 255; }));
}

TEST_F(TrackReportCalculation, NegativePointCountsAndTestsWithoutLapsComputeNothing) {
    Make();
    const SCalcoli maximum{kX, Kind::Maximum, 1, 2, 0};
    // A negative count has to be caught before it sizes the colour vector, since -5 converted to
    // an unsigned size would be enormous.
    Run({&maximum}, -5);
    EXPECT_TRUE(calc->GetPointColours().empty());
    EXPECT_TRUE(calc->GetFlags().empty());
    // A segment of a test whose lap list is gone.
    CCalcoliTrackReport none;
    // The segment and the report object are real and only the test pointer is null; that alone
    // leaves flags, colours and lap empty.
    none.Calculate(nullptr, nullptr, nullptr, kPointCount, Segment(), {&maximum}, kX, kX, false,
                   false, &map, kColours);
    EXPECT_TRUE(none.GetFlags().empty());
    EXPECT_TRUE(none.GetPointColours().empty());
    EXPECT_EQ(none.GetLap(), nullptr);
}

TEST(CCalcoliTrackReportTexts, ValueTextsReadTheSameUnderAGermanLocale) {
    // This call both probes and switches. A null result leaves the locale as it was, so the skip
    // has nothing to restore.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr) {
        GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    }
    const CCalcoliTrackReport::SCalcoli shown{0, Kind::Maximum, 1, 2, 1};
    // The constructor writes the texts, so the flag has to be built while the German locale, with
    // its decimal comma, is active. The numbers after the two values are their decimals: 2 for
    // 8.25 and 1 for -1.5.
    const CCalcoliTrackReport::SBandierina flag(shown, 8.25F, 2, -1.5F, 1, 10, 0);
    // Set back before the checks so that later tests in this process do not inherit the comma; the
    // texts are already stored.
    std::setlocale(LC_NUMERIC, "C");
    EXPECT_EQ(flag.valueText, "8.25");
    EXPECT_EQ(flag.referenceText, "-1.5");
    // Without the reference shown its text stays empty.
    const CCalcoliTrackReport::SCalcoli hidden{0, Kind::Maximum, 1, 2, 0};
    EXPECT_TRUE(
        CCalcoliTrackReport::SBandierina(hidden, 8.25F, 2, -1.5F, 1, 10, 0).referenceText.empty());
}

TEST(CCalcoliTrackReportKeys, KeysDifferingOnlyInTheSecondValueByteAreNotEqual) {
    CCalcoliTrackReport::SChiaveBandierina a;
    CCalcoliTrackReport::SChiaveBandierina b;
    a.Init(3, 201, 0x112233, 0x445566, 1);
    b.Init(3, 201, 0x112233, 0x445566, 1);
    EXPECT_EQ(a.IsEqual(b), 1);
    // Only the last argument differs from a, and that is enough to make the keys unequal.
    b.Init(3, 201, 0x112233, 0x445566, 0);
    EXPECT_EQ(a.IsEqual(b), 0);
    // The last argument is 1 again, which leaves 201 against 200 as the only difference.
    b.Init(3, 200, 0x112233, 0x445566, 1);
    EXPECT_EQ(a.IsEqual(b), 0);
    const SCalcoli x{1, Kind::Minimum, 1, 2, 0};
    SCalcoli y = x;
    EXPECT_EQ(x.IsEqual(y), 1);
    // Report objects compare this field too, so switching the reference display on or off makes a
    // different object even with channel, kind and colours unchanged.
    y.showReference = 1;
    EXPECT_EQ(x.IsEqual(y), 0);
}

} // namespace
} // namespace trackreporttest
