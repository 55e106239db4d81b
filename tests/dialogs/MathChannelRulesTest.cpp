// The math-channel editor's rules without widgets: the scale rules, the channel-name cleaner,
// the paste buffer's merges, the speed-reference rule and the record made from a stored math
// channel of a test.

#include "ExportTestFiles.h"

#include "data/CTLX.h"
#include "data/RawFieldText.h"
#include "dialogs/MathChannelRules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The name goes in through SetRecordName, so it is converted and cut to the field's limit like one
// set by the editor.
SCanaleMath Named(const char* name) {
    SCanaleMath record;
    dialogs::SetRecordName(record, name);
    return record;
}

std::vector<std::string> Names(const std::vector<SCanaleMath>& list) {
    std::vector<std::string> names;
    for (const SCanaleMath& r : list) {
        names.push_back(dialogs::RecordName(r));
    }
    return names;
}

// Both values are first limited to -1000000..1000000. The zero rule then moves a zero scale that
// is not below the full scale to full x 0.99, or to -1 when that is 0. The full rule moves a full
// scale that is not above the zero scale to zero x 1.01, or to 1. Zero 2000000 and full 3000000
// both become 1000000, are then equal, and give 990000.
TEST(MathChannelRules, ScaleRulesLimitFirstThenJudgeAgainstTheOtherValue) {
    struct Case {
        float zero, full;
        bool fullRule; // false: the zero-scale rule
        float expected;
    };
    const Case cases[] = {
        // A new record (0, 0): the zero rule gives -1, the full rule then keeps 0 above it.
        {0.0F, 0.0F, false, -1.0F},
        {-1.0F, 0.0F, true, 0.0F},
        // Zero 50 over full 10: zero becomes 9.9, full 10 stays above it.
        {50.0F, 10.0F, false, 9.9F},
        {9.9F, 10.0F, true, 10.0F},
        // Negative values: the full scale may stay below the zero scale.
        {-10.0F, -20.0F, true, -10.1F},
        // Zero equal to full, full rule: zero x 1.01, and 1 when that is 0.
        {0.0F, 0.0F, true, 1.0F},
        {5.0F, 5.0F, true, 5.05F},
        // Values beyond the limits are limited before they are judged.
        {2000000.0F, 3000000.0F, false, 1000000.0F * 0.99F},
        {-3000000.0F, 2000000.0F, false, -1000000.0F},
        {-3000000.0F, 2000000.0F, true, 1000000.0F},
        {1.0F, -3000000.0F, true, 1.01F},
        // In order already: unchanged.
        {-5.0F, 5.0F, false, -5.0F},
        {-5.0F, 5.0F, true, 5.0F},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.zero << " " << c.full << " " << c.fullRule);
        const float got = c.fullRule ? dialogs::ClampFullScale(c.zero, c.full)
                                     : dialogs::ClampZeroScale(c.zero, c.full);
        // Factors such as 0.99 and 1.01 have no exact float value, so the results are compared
        // with a tolerance of a few units in the last place.
        EXPECT_FLOAT_EQ(got, c.expected);
    }
}

// The order of the two steps shows in "1-2x3": without the dash it is "12x3", and dropping the
// leading digits leaves "x3". Digits first would leave "2x3", a name that still starts with a
// digit. Digits after another character stay, as in "Speed 2", and a name made only of digits or
// forbidden characters ends up empty, which IsMeasureNameAccepted refuses.
TEST(MathChannelRules, NameCleanerRemovesForbiddenCharactersThenLeadingDigits) {
    const std::pair<const char*, const char*> cases[] = {
        {"12ab/c", "abc"},
        {"a-b+c%", "abc"},
        {"007", ""},
        {"\\*/,;':?!^><+-%&|\"", ""},
        {"1-2x3", "x3"},
        {"Speed 2", "Speed 2"},
        {"Gier\xC3\xBC", "Gier\xC3\xBC"}, // letters beyond ASCII stay
    };
    for (const auto& [typed, cleaned] : cases) {
        SCOPED_TRACE(typed);
        EXPECT_EQ(dialogs::CleanMeasureName(typed), cleaned);
    }
}

// The comparison is case sensitive, so "speed" may stand beside "Speed". An empty name is refused
// even when no name is taken.
TEST(MathChannelRules, ANameIsAcceptedWhenNotEmptyAndNotTakenExactly) {
    const std::vector<std::string> taken{"Speed", "RPM"};
    EXPECT_TRUE(dialogs::IsMeasureNameAccepted("speed", taken));
    EXPECT_FALSE(dialogs::IsMeasureNameAccepted("Speed", taken));
    EXPECT_FALSE(dialogs::IsMeasureNameAccepted("", taken));
    EXPECT_TRUE(dialogs::IsMeasureNameAccepted("anything", {}));
    EXPECT_FALSE(dialogs::IsMeasureNameAccepted("", {}));
}

// Limits count the stored Windows-1252 bytes, not the UTF-8 ones: 19 for the name, 9 for the unit
// and 254 for the formula. The degree sign is two bytes as UTF-8 but one when stored, so "C per
// se" with its sign fills exactly 9.
TEST(MathChannelRules, RecordTextsKeepTheirLimitsInWindows1252) {
    SCanaleMath r;
    dialogs::SetRecordName(r, "A name well past nineteen");
    EXPECT_EQ(dialogs::RecordName(r), "A name well past ni");
    // The literal is split because C is a hexadecimal digit and would otherwise be read as part of
    // the \xB0 escape.
    dialogs::SetRecordUnit(r, "\xC2\xB0"
                              "C per second");
    EXPECT_EQ(data::RawFieldText(r.m_unit, sizeof r.m_unit), "\xB0"
                                                             "C per se");
    EXPECT_EQ(dialogs::RecordUnit(r), "\xC2\xB0"
                                      "C per se");
    dialogs::SetRecordFormula(r, std::string(300, 'x'));
    EXPECT_EQ(dialogs::RecordFormula(r), std::string(254, 'x'));
}

// Names are matched exactly, so "A" is skipped while "a" counts as new; the return value is the
// number appended. New records go to the end in their source order. Merging the result into a list
// that already has all three names adds nothing and leaves that list's own order alone.
TEST(MathChannelRules, PasteMergesSkipNamesAlreadyThereAndKeepOrder) {
    std::vector<SCanaleMath> buffer{Named("A")};
    EXPECT_EQ(dialogs::AppendMissingByName(buffer, {Named("B"), Named("A"), Named("a")}), 2);
    EXPECT_EQ(Names(buffer), (std::vector<std::string>{"A", "B", "a"}));
    std::vector<SCanaleMath> list{Named("B"), Named("A"), Named("a")};
    EXPECT_EQ(dialogs::AppendMissingByName(list, buffer), 0);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"B", "A", "a"}));
}

TEST(MathChannelRules, OneSpeedReferencePerList) {
    // Every record starts as speed reference, so the test shows that the one at the given index is
    // kept and those on both sides of it are cleared.
    std::vector<SCanaleMath> list{Named("A"), Named("B"), Named("C")};
    for (SCanaleMath& r : list) {
        r.m_speedReference = 1;
    }
    dialogs::ClearOtherSpeedReferences(list, 1);
    EXPECT_EQ(list[0].m_speedReference, 0);
    EXPECT_EQ(list[1].m_speedReference, 1);
    EXPECT_EQ(list[2].m_speedReference, 0);
}

TEST(MathChannelRules, RecordOfAStoredMathChannelIsTheDefinitionItWasMadeFrom) {
    exporttest::COpenedTest opened(exporttest::ExportFixture());
    CTLX& test = opened.Test();
    SCanaleMath d = SCanaleMath::Zeroed();
    std::strcpy(d.m_name, "Twice");
    // The literal is ten bytes with its closing zero. It is copied with memcpy since strcpy would
    // stop at the zero after "\tab" and lose the rest.
    std::memcpy(d.m_unit, "\tab\0cdefg", sizeof d.m_unit); // a coded unit: bytes after a zero
    d.m_insert = 1;
    d.m_overwrite = 1;
    d.m_makerFlag = 1;
    d.m_filter = 3;
    d.m_channelClass = 1;
    d.m_rateCode = 4;
    d.m_zeroScale = -2.5F;
    d.m_fullScale = 75.0F;
    std::strcpy(d.m_formula, "Ramp * 2");
    std::strcpy(d.m_secondText, "carried");
    d.m_extraValue = 77;
    d.m_sensorFunction = 19;
    d.m_sensorPosition = 3;
    // The new channel is appended at the end, which is why its index is the count less one. If the
    // append failed, that index would name a fixture channel and the checks below would mean
    // nothing, hence the ASSERT.
    ASSERT_TRUE(test.AppendMathChannel(d, false, 0));
    const int n = test.GetChannelCount() - 1;
    EXPECT_EQ(dialogs::MathChannelIndexes(test), std::vector<int>{n});

    const SCanaleMath r = dialogs::RecordFromTestChannel(test, n);
    EXPECT_STREQ(r.m_name, "Twice");
    // All bytes of the field are compared; a string comparison would end at the embedded zero and
    // miss a loss behind it.
    EXPECT_EQ(std::memcmp(r.m_unit, d.m_unit, sizeof d.m_unit), 0);
    EXPECT_EQ(r.m_filter, 3);
    EXPECT_EQ(r.m_channelClass, 1);
    EXPECT_EQ(r.m_rateCode, 4);
    EXPECT_FLOAT_EQ(r.m_zeroScale, -2.5F);
    EXPECT_FLOAT_EQ(r.m_fullScale, 75.0F);
    EXPECT_STREQ(r.m_formula, "Ramp * 2");
    EXPECT_STREQ(r.m_secondText, "carried");
    EXPECT_EQ(r.m_extraValue, 77);
    EXPECT_EQ(r.m_sensorFunction, 19);
    EXPECT_EQ(r.m_sensorPosition, 3);
    // What the channel record does not keep: the flags of the set file.
    EXPECT_EQ(r.m_insert, 0);
    EXPECT_EQ(r.m_overwrite, 0);
    EXPECT_EQ(r.m_speedReference, 0);
    // The speed-reference channel's record says so.
    EXPECT_EQ(dialogs::RecordFromTestChannel(test, 0).m_speedReference,
              test.GetSpeedReferenceChannel() == 0 ? 1 : 0);
}

// The second argument of AppendMathChannel marks the calculated channel, and such a channel is
// left out of both the index list and the records read. It is added first, so the stored math
// channel is the last one and the expected index, count - 1, cannot be met by the calculated one.
TEST(MathChannelRules, CalculatedChannelsAreNoStoredMathChannels) {
    exporttest::COpenedTest opened(exporttest::ExportFixture());
    CTLX& test = opened.Test();
    SCanaleMath math = SCanaleMath::Zeroed();
    std::strcpy(math.m_name, "M");
    std::strcpy(math.m_formula, "Ramp");
    SCanaleMath calculated = math;
    std::strcpy(calculated.m_name, "CVT");
    ASSERT_TRUE(test.AppendMathChannel(calculated, true, 2));
    ASSERT_TRUE(test.AppendMathChannel(math, false, 0));
    const int count = test.GetChannelCount();
    EXPECT_EQ(dialogs::MathChannelIndexes(test), std::vector<int>{count - 1});
    EXPECT_EQ(Names(dialogs::ReadTestMathChannels(test)), std::vector<std::string>{"M"});
}

} // namespace
