// Settings of the lap-times and split-times tables, the track report and the channels report:
// their element tables, ranges, resets, copies, the sorting query and the channel references.

#include "profile/CFinestra.h"
#include "profile/CProfile.h"
#include "profile/CSalvaDatiRapportoMisure.h"
#include "profile/CSalvaDatiSplitFisici.h"
#include "profile/CSalvaDatiSplitMappa.h"
#include "profile/CSalvaDatiTrackReport.h"

#include "support/ProfileSettingsMarkup.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using settingstest::AddMeasure;
using settingstest::Element;
using settingstest::Inside;
using settingstest::Ref;
using settingstest::Saved;
using settingstest::SElementRow;

namespace {

// Name, written when made, after a load without it, after SetDefaults (null: kept), other.
constexpr SElementRow kSplitFisiciRows[] = {
    {"RowsAPage", "50", "50", "50", "7"},
    {"ColumnsAPage", "13", "13", "13", "21"},
    {"FontHeight", "32", "32", "32", "-4"},
    {"Logic", "0", "0", "0", "1"},
    {"BestLapBold", "1", "1", "1", "0"},
    {"BestSplitBold", "1", "1", "1", "0"},
    {"BestLapColor", "000000FF", "000000FF", "000000FF", "00010203"},
    {"BestSplitColor", "00FF0000", "00FF0000", "00FF0000", "00040506"},
    {"BestDoneColor", "0000FFFF", "0000FFFF", "0000FFFF", "00070809"},
    {"StatColor", "00005000", "00005000", "00005000", "000A0B0C"},
    {"IstoBackgroundColor", "00CFCFCF", "00CFCFCF", "00CFCFCF", "000D0E0F"},
    {"IstoForegroundPositiveColor", "000000C8", "000000C8", "000000C8", "00101112"},
    {"IstoForegroundNegativeColor", "0000C800", "0000C800", "0000C800", "00131415"},
    {"IstoStatColor", "00CFCFCF", "00CFCFCF", "00CFCFCF", "00161718"},
};

// The same rows as the lap-times table plus NumGraf, whose null in the fourth column says that a
// reset keeps it. The values of the last column differ from the defaults, and the colours also
// differ from each other, so a colour read into the wrong element shows up. The row order is the
// order in the file.
constexpr SElementRow kSplitMappaRows[] = {
    {"RowsAPage", "50", "50", "50", "7"},
    {"ColumnsAPage", "13", "13", "13", "21"},
    {"FontHeight", "32", "32", "32", "-4"},
    {"Logic", "0", "0", "0", "1"},
    {"NumGraf", "0", "0", nullptr, "1"},
    {"BestLapBold", "1", "1", "1", "0"},
    {"BestSplitBold", "1", "1", "1", "0"},
    {"BestLapColor", "000000FF", "000000FF", "000000FF", "00010203"},
    {"BestSplitColor", "00FF0000", "00FF0000", "00FF0000", "00040506"},
    {"BestDoneColor", "0000FFFF", "0000FFFF", "0000FFFF", "00070809"},
    {"StatColor", "00005000", "00005000", "00005000", "000A0B0C"},
    {"IstoBackgroundColor", "00CFCFCF", "00CFCFCF", "00CFCFCF", "000D0E0F"},
    {"IstoForegroundPositiveColor", "000000C8", "000000C8", "000000C8", "00101112"},
    {"IstoForegroundNegativeColor", "0000C800", "0000C800", "0000C800", "00131415"},
    {"IstoStatColor", "00CFCFCF", "00CFCFCF", "00CFCFCF", "00161718"},
};

// The two references are written only while the profile holds measures: see below.
constexpr SElementRow kTrackReportRows[] = {
    {"CmdCheckBoxSelection", "1", "1", nullptr, "3"},
    {"UsaMisuraPerColore", "1", "1", "1", "0"},
};

// Without "DataInfo_piMisura", which is written only while the profile holds measures.
constexpr SElementRow kRapportoMisureRows[] = {
    {"RowsAPage", "50", "50", "50", "7"},
    {"ColumnsAPage", "13", "13", "13", "21"},
    {"FontHeight", "32", "32", "32", "-4"},
    {"DataInfo_ChannelsReportType", "100", "100", nullptr, "3"},
    {"DataInfo_Ordinamento", "0", "0", nullptr, "1"},
    {"Logic", "0", "0", nullptr, "1"},
    {"BestLapBold", "1", "1", nullptr, "0"},
    {"BestLapColorNormale", "00FFFFFF", "00FFFFFF", nullptr, "00000001"},
    {"BestLapColorNormaleTxt", "00000000", "00000000", nullptr, "00000002"},
    {"BestLapColorAllarme", "00FFFFFF", "00FFFFFF", nullptr, "00000003"},
    {"BestLapColorAllarmeTxt", "000000FF", "000000FF", nullptr, "00000004"},
    {"BestLapColorEvidence", "00FFFFFF", "00FFFFFF", nullptr, "00000005"},
    {"BestLapColorEvidenceTxt", "00FF0000", "00FF0000", nullptr, "00000006"},
    {"BestLapColorEviallarme", "00FFFFFF", "00FFFFFF", nullptr, "00000007"},
    {"BestLapColorEviallarmeTxt", "00FF00FF", "00FF00FF", nullptr, "00000008"},
    {"StatColorNormale", "00FFFFFF", "00FFFFFF", nullptr, "00000009"},
    {"StatColorNormaleTxt", "00000000", "00000000", nullptr, "0000000A"},
    {"ViewTLXSplitGroupByTheSameLap", "0", "0", nullptr, "1"},
    {"ViewTLXSplitGroupByTheSameSplitNumber", "0", "0", nullptr, "1"},
    {"ViewMAPSplitGroupByTheSameLap", "0", "0", nullptr, "1"},
    {"ViewMAPSplitGroupByTheSameSplitNumber", "0", "0", nullptr, "1"},
    {"ViewStatisticsForEachSplitGroup", "0", "0", nullptr, "1"},
    {"ViewStatisticsForAllSplitGroups", "0", "0", nullptr, "1"},
    {"CmdCheckBoxSelection", "0", "0", nullptr, "5"},
    {"ChanRepColorPropertyOfMinsNormale", "00FFDCDC", "00FFDCDC", nullptr, "0000000B"},
    {"ChanRepColorPropertyOfMinsNormaleTxt", "00000000", "00000000", nullptr, "0000000C"},
    {"ChanRepColorPropertyOfMinsAllarme", "00FFDCDC", "00FFDCDC", nullptr, "0000000D"},
    {"ChanRepColorPropertyOfMinsAllarmeTxt", "000000FF", "000000FF", nullptr, "0000000E"},
    {"ChanRepColorPropertyOfMinsEvidence", "00FFDCDC", "00FFDCDC", nullptr, "0000000F"},
    {"ChanRepColorPropertyOfMinsEvidenceTxt", "00FF0000", "00FF0000", nullptr, "00000010"},
    {"ChanRepColorPropertyOfMinsEviallarme", "00FFDCDC", "00FFDCDC", nullptr, "00000011"},
    {"ChanRepColorPropertyOfMinsEviallarmeTxt", "00FF00FF", "00FF00FF", nullptr, "00000012"},
    {"ChanRepColorPropertyOfMaxsNormale", "00DCDCFF", "00DCDCFF", nullptr, "00000013"},
    {"ChanRepColorPropertyOfMaxsTxt", "00000000", "00000000", nullptr, "00000014"},
    {"ChanRepColorPropertyOfMaxsAllarme", "00DCDCFF", "00DCDCFF", nullptr, "00000015"},
    {"ChanRepColorPropertyOfMaxsAllarmeTxt", "000000FF", "000000FF", nullptr, "00000016"},
    {"ChanRepColorPropertyOfMaxsEvidence", "00DCDCFF", "00DCDCFF", nullptr, "00000017"},
    {"ChanRepColorPropertyOfMaxsEvidenceTxt", "00FF0000", "00FF0000", nullptr, "00000018"},
    {"ChanRepColorPropertyOfMaxsEviallarme", "00DCDCFF", "00DCDCFF", nullptr, "00000019"},
    {"ChanRepColorPropertyOfMaxsEviallarmeTxt", "00FF00FF", "00FF00FF", nullptr, "0000001A"},
    {"ChanRepColorAverageNormale", "00DCFFDC", "00DCFFDC", nullptr, "0000001B"},
    {"ChanRepColorAverageNormaleTxt", "00000000", "00000000", nullptr, "0000001C"},
    {"ChanRepColorAverageAllarme", "00DCFFDC", "00DCFFDC", nullptr, "0000001D"},
    {"ChanRepColorAverageAllarmeTxt", "000000FF", "000000FF", nullptr, "0000001E"},
    {"ChanRepColorAverageEvidence", "00DCFFDC", "00DCFFDC", nullptr, "0000001F"},
    {"ChanRepColorAverageEvidenceTxt", "00FF0000", "00FF0000", nullptr, "00000020"},
    {"ChanRepColorAverageEviallarme", "00DCFFDC", "00DCFFDC", nullptr, "00000021"},
    {"ChanRepColorAverageEviallarmeTxt", "00FF00FF", "00FF00FF", nullptr, "00000022"},
};

} // namespace

// Runs the shared table check for the four settings classes. Each call gets a function that makes
// a new object, so the check can start from an untouched one whenever it needs to, and the trace
// names the table that failed.
TEST(SalvaDatiReports, ElementTablesInFileOrderWithTheirDefaults) {
    CProfile profile(nullptr, nullptr); // no measure: references are not written
    {
        SCOPED_TRACE("lap times");
        // The two split tables hold no channel references, so they are made without a profile.
        settingstest::ExpectElementTable([] { return std::make_unique<CSalvaDatiSplitFisici>(); },
                                         std::span(kSplitFisiciRows));
    }
    {
        SCOPED_TRACE("split times");
        settingstest::ExpectElementTable([] { return std::make_unique<CSalvaDatiSplitMappa>(); },
                                         std::span(kSplitMappaRows));
    }
    {
        SCOPED_TRACE("track report");
        // The lambda captures the profile by reference, which works because the profile lives
        // until the end of the test. With no measure in it, the two channel references write
        // nothing and the table can leave them out.
        settingstest::ExpectElementTable(
            [&] { return std::make_unique<CSalvaDatiTrackReport>(&profile); },
            std::span(kTrackReportRows));
    }
    {
        SCOPED_TRACE("channels report");
        // Only the first three rows of this table have a reset value. The other rows carry null,
        // since a reset of the channels report leaves them as they are.
        settingstest::ExpectElementTable(
            [&] { return std::make_unique<CSalvaDatiRapportoMisure>(&profile); },
            std::span(kRapportoMisureRows));
    }
}

// Loading and setting follow different rules. A number from a file is brought into the range 0 to
// 1, while a setter stores what it is given, so callers of the setters must keep to the range
// themselves.
TEST(SalvaDatiReports, LogicAndNumGrafAreLimitedWhenReadAndStoredAsGiven) {
    CProfile profile(nullptr, nullptr);
    // Values beyond either end go to the nearest limit, 5 to 1 and -2 to 0, and the limits
    // themselves pass unchanged.
    const struct {
        const char* text;
        int read;
    } cases[] = {{"5", 1}, {"-2", 0}, {"1", 1}, {"0", 0}};
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.text);
        CSalvaDatiSplitFisici laps;
        laps.Load(*Inside(Element("Logic", tc.text)));
        EXPECT_EQ(laps.GetLogic(), tc.read);
        CSalvaDatiSplitMappa splits;
        // NumGraf has the same range as Logic, so one text serves for both elements and both are
        // expected to give the same number.
        splits.Load(*Inside(Element("Logic", tc.text) + Element("NumGraf", tc.text)));
        EXPECT_EQ(splits.GetLogic(), tc.read);
        EXPECT_EQ(splits.GetNumGraf(), tc.read);
        CSalvaDatiRapportoMisure report(&profile);
        report.Load(*Inside(Element("Logic", tc.text)));
        EXPECT_EQ(report.GetLogic(), tc.read);
    }
    CSalvaDatiSplitFisici laps;
    // 7 would become 1 if it were loaded, but here it stays 7.
    laps.SetLogic(7);
    laps.SetFontHeight(-3);
    EXPECT_EQ(laps.GetLogic(), 7);
    EXPECT_EQ(laps.GetFontHeight(), -3);
    CSalvaDatiSplitMappa splits;
    // The 4 stays too, so the limit on NumGraf also belongs to loading alone.
    splits.SetNumGraf(4);
    EXPECT_EQ(splits.GetNumGraf(), 4);
}

// Window type 7 owns the split-times settings and type 6 the lap-times settings. Both are copied
// into a window made with type 0, which must afterwards offer the settings of its source's kind.
TEST(SalvaDatiReports, SplitTablesKeepTheirValuesThroughCopyAndNumGrafThroughReset) {
    CProfile profile(nullptr, nullptr);
    CFinestra source(7, 0, &profile);
    ISalvaDatiSplitMappa* s = source.GetSettingsSplitMappa();
    ASSERT_NE(s, nullptr);
    s->SetColumnsAPage(21);
    s->SetNumGraf(1);
    s->SetIstoStatColor(0x00123456);
    CFinestra copy(0, 0, &profile);
    copy.CopyFrom(source);
    ISalvaDatiSplitMappa* c = copy.GetSettingsSplitMappa();
    ASSERT_NE(c, nullptr);
    // Changing the source after the copy shows that the two windows do not share one settings
    // object: the copy must still have 21 columns, not 3.
    s->SetColumnsAPage(3);
    EXPECT_EQ(c->GetColumnsAPage(), 21);
    EXPECT_EQ(c->GetNumGraf(), 1);
    EXPECT_EQ(c->GetIstoStatColor(), 0x00123456u);
    c->SetDefaults();
    // NumGraf keeps its 1 through the reset, while the columns go from 21 back to 13 and the
    // colour returns to its default. This is the null in the fourth column of kSplitMappaRows.
    EXPECT_EQ(c->GetNumGraf(), 1);
    EXPECT_EQ(c->GetColumnsAPage(), 13);
    EXPECT_EQ(c->GetIstoStatColor(), 0x00CFCFCFu);

    // The lap-times table gets the same copy check, with one number and one flag, each moved away
    // from its default so that a copy left at the defaults would fail.
    CFinestra laps(6, 0, &profile);
    ISalvaDatiSplitFisici* l = laps.GetSettingsSplitFisici();
    ASSERT_NE(l, nullptr);
    l->SetRowsAPage(9);
    l->SetBestSplitBold(false);
    CFinestra lapsCopy(0, 0, &profile);
    lapsCopy.CopyFrom(laps);
    ASSERT_NE(lapsCopy.GetSettingsSplitFisici(), nullptr);
    EXPECT_EQ(lapsCopy.GetSettingsSplitFisici()->GetRowsAPage(), 9);
    EXPECT_FALSE(lapsCopy.GetSettingsSplitFisici()->GetBestSplitBold());
}

// Each accessor pair of the tables reaches its own element.
TEST(SalvaDatiReports, AccessorsReachTheirElements) {
    // Declared before the report that is given its address, so it is destroyed after it.
    CProfile profile(nullptr, nullptr);
    CSalvaDatiSplitFisici laps;
    CSalvaDatiSplitMappa splits;
    CSalvaDatiRapportoMisure report(&profile);
    // Every value travels as a COLORREF here: flags as 0 and 1, numbers as they are.
    struct SCase {
        // Not owned. It points to one of the three local objects above, which outlive the table.
        ISalvaDati* object;
        // Serves both to find the element in the saved text and to name the failing row.
        const char* element;
        std::function<void(COLORREF)> set;
        std::function<COLORREF()> get;
    };
    // Makes a row from a pair of member function pointers. The COLORREF is cast to the getter's
    // own return type before the setter is called, so one lambda serves integers and colours. The
    // cast to void drops the result of setters that return one, such as SetRowsAPage of the
    // report.
    const auto value = [](auto* self, const char* e, auto set, auto get) {
        return SCase{self, e,
                     [self, set](COLORREF v) {
                         using T = std::decay_t<decltype((self->*get)())>;
                         (void)(self->*set)(static_cast<T>(v));
                     },
                     [self, get] { return static_cast<COLORREF>((self->*get)()); }};
    };
    // Flags need their own lambda, because a number must become a bool on the way in and exactly 0
    // or 1 on the way out to be comparable with the other rows.
    const auto flag = [](auto* self, const char* e, auto set, auto get) {
        return SCase{self, e, [self, set](COLORREF v) { (self->*set)(v != 0); },
                     [self, get] { return static_cast<COLORREF>((self->*get)() ? 1 : 0); }};
    };
    using F = CSalvaDatiSplitFisici;
    using M = CSalvaDatiSplitMappa;
    using R = CSalvaDatiRapportoMisure;
    // A new element with its own setter and getter needs a row here. DataInfo_ChannelsReportType
    // and DataInfo_Ordinamento have none because SetDataInfo sets them together with the measure;
    // the sorting test below covers them.
    const SCase cases[] = {
        value(&laps, "RowsAPage", &F::SetRowsAPage, &F::GetRowsAPage),
        value(&laps, "ColumnsAPage", &F::SetColumnsAPage, &F::GetColumnsAPage),
        value(&laps, "FontHeight", &F::SetFontHeight, &F::GetFontHeight),
        value(&laps, "Logic", &F::SetLogic, &F::GetLogic),
        flag(&laps, "BestLapBold", &F::SetBestLapBold, &F::GetBestLapBold),
        flag(&laps, "BestSplitBold", &F::SetBestSplitBold, &F::GetBestSplitBold),
        value(&laps, "BestLapColor", &F::SetBestLapColor, &F::GetBestLapColor),
        value(&laps, "BestSplitColor", &F::SetBestSplitColor, &F::GetBestSplitColor),
        value(&laps, "BestDoneColor", &F::SetBestDoneColor, &F::GetBestDoneColor),
        value(&laps, "StatColor", &F::SetStatColor, &F::GetStatColor),
        value(&laps, "IstoBackgroundColor", &F::SetIstoBackgroundColor, &F::GetIstoBackgroundColor),
        value(&laps, "IstoForegroundPositiveColor", &F::SetIstoForegroundPositiveColor,
              &F::GetIstoForegroundPositiveColor),
        value(&laps, "IstoForegroundNegativeColor", &F::SetIstoForegroundNegativeColor,
              &F::GetIstoForegroundNegativeColor),
        value(&laps, "IstoStatColor", &F::SetIstoStatColor, &F::GetIstoStatColor),
        value(&splits, "RowsAPage", &M::SetRowsAPage, &M::GetRowsAPage),
        value(&splits, "ColumnsAPage", &M::SetColumnsAPage, &M::GetColumnsAPage),
        value(&splits, "FontHeight", &M::SetFontHeight, &M::GetFontHeight),
        value(&splits, "Logic", &M::SetLogic, &M::GetLogic),
        value(&splits, "NumGraf", &M::SetNumGraf, &M::GetNumGraf),
        flag(&splits, "BestLapBold", &M::SetBestLapBold, &M::GetBestLapBold),
        flag(&splits, "BestSplitBold", &M::SetBestSplitBold, &M::GetBestSplitBold),
        value(&splits, "BestLapColor", &M::SetBestLapColor, &M::GetBestLapColor),
        value(&splits, "BestSplitColor", &M::SetBestSplitColor, &M::GetBestSplitColor),
        value(&splits, "BestDoneColor", &M::SetBestDoneColor, &M::GetBestDoneColor),
        value(&splits, "StatColor", &M::SetStatColor, &M::GetStatColor),
        value(&splits, "IstoBackgroundColor", &M::SetIstoBackgroundColor,
              &M::GetIstoBackgroundColor),
        value(&splits, "IstoForegroundPositiveColor", &M::SetIstoForegroundPositiveColor,
              &M::GetIstoForegroundPositiveColor),
        value(&splits, "IstoForegroundNegativeColor", &M::SetIstoForegroundNegativeColor,
              &M::GetIstoForegroundNegativeColor),
        value(&splits, "IstoStatColor", &M::SetIstoStatColor, &M::GetIstoStatColor),
        value(&report, "RowsAPage", &R::SetRowsAPage, &R::GetRowsAPage),
        value(&report, "ColumnsAPage", &R::SetColumnsAPage, &R::GetColumnsAPage),
        value(&report, "FontHeight", &R::SetFontHeight, &R::GetFontHeight),
        value(&report, "Logic", &R::SetLogic, &R::GetLogic),
        flag(&report, "BestLapBold", &R::SetBestLapBold, &R::GetBestLapBold),
        value(&report, "BestLapColorNormale", &R::SetBestLapColorNormale,
              &R::GetBestLapColorNormale),
        value(&report, "BestLapColorNormaleTxt", &R::SetBestLapColorNormaleTxt,
              &R::GetBestLapColorNormaleTxt),
        value(&report, "BestLapColorAllarme", &R::SetBestLapColorAllarme,
              &R::GetBestLapColorAllarme),
        value(&report, "BestLapColorAllarmeTxt", &R::SetBestLapColorAllarmeTxt,
              &R::GetBestLapColorAllarmeTxt),
        value(&report, "BestLapColorEvidence", &R::SetBestLapColorEvidence,
              &R::GetBestLapColorEvidence),
        value(&report, "BestLapColorEvidenceTxt", &R::SetBestLapColorEvidenceTxt,
              &R::GetBestLapColorEvidenceTxt),
        value(&report, "BestLapColorEviallarme", &R::SetBestLapColorEviallarme,
              &R::GetBestLapColorEviallarme),
        value(&report, "BestLapColorEviallarmeTxt", &R::SetBestLapColorEviallarmeTxt,
              &R::GetBestLapColorEviallarmeTxt),
        value(&report, "StatColorNormale", &R::SetStatColorNormale, &R::GetStatColorNormale),
        value(&report, "StatColorNormaleTxt", &R::SetStatColorNormaleTxt,
              &R::GetStatColorNormaleTxt),
        flag(&report, "ViewTLXSplitGroupByTheSameLap", &R::SetViewTLXSplitGroupByTheSameLap,
             &R::GetViewTLXSplitGroupByTheSameLap),
        flag(&report, "ViewTLXSplitGroupByTheSameSplitNumber",
             &R::SetViewTLXSplitGroupByTheSameSplitNumber,
             &R::GetViewTLXSplitGroupByTheSameSplitNumber),
        flag(&report, "ViewMAPSplitGroupByTheSameLap", &R::SetViewMAPSplitGroupByTheSameLap,
             &R::GetViewMAPSplitGroupByTheSameLap),
        flag(&report, "ViewMAPSplitGroupByTheSameSplitNumber",
             &R::SetViewMAPSplitGroupByTheSameSplitNumber,
             &R::GetViewMAPSplitGroupByTheSameSplitNumber),
        flag(&report, "ViewStatisticsForEachSplitGroup", &R::SetViewStatisticsForEachSplitGroup,
             &R::GetViewStatisticsForEachSplitGroup),
        flag(&report, "ViewStatisticsForAllSplitGroups", &R::SetViewStatisticsForAllSplitGroups,
             &R::GetViewStatisticsForAllSplitGroups),
        value(&report, "CmdCheckBoxSelection", &R::SetCmdCheckBoxSelection,
              &R::GetCmdCheckBoxSelection),
        value(&report, "ChanRepColorPropertyOfMinsNormale",
              &R::SetChanRepColorPropertyOfMinsNormale, &R::GetChanRepColorPropertyOfMinsNormale),
        value(&report, "ChanRepColorPropertyOfMinsNormaleTxt",
              &R::SetChanRepColorPropertyOfMinsNormaleTxt,
              &R::GetChanRepColorPropertyOfMinsNormaleTxt),
        value(&report, "ChanRepColorPropertyOfMinsAllarme",
              &R::SetChanRepColorPropertyOfMinsAllarme, &R::GetChanRepColorPropertyOfMinsAllarme),
        value(&report, "ChanRepColorPropertyOfMinsAllarmeTxt",
              &R::SetChanRepColorPropertyOfMinsAllarmeTxt,
              &R::GetChanRepColorPropertyOfMinsAllarmeTxt),
        value(&report, "ChanRepColorPropertyOfMinsEvidence",
              &R::SetChanRepColorPropertyOfMinsEvidence, &R::GetChanRepColorPropertyOfMinsEvidence),
        value(&report, "ChanRepColorPropertyOfMinsEvidenceTxt",
              &R::SetChanRepColorPropertyOfMinsEvidenceTxt,
              &R::GetChanRepColorPropertyOfMinsEvidenceTxt),
        value(&report, "ChanRepColorPropertyOfMinsEviallarme",
              &R::SetChanRepColorPropertyOfMinsEviallarme,
              &R::GetChanRepColorPropertyOfMinsEviallarme),
        value(&report, "ChanRepColorPropertyOfMinsEviallarmeTxt",
              &R::SetChanRepColorPropertyOfMinsEviallarmeTxt,
              &R::GetChanRepColorPropertyOfMinsEviallarmeTxt),
        value(&report, "ChanRepColorPropertyOfMaxsNormale",
              &R::SetChanRepColorPropertyOfMaxsNormale, &R::GetChanRepColorPropertyOfMaxsNormale),
        value(&report, "ChanRepColorPropertyOfMaxsTxt", &R::SetChanRepColorPropertyOfMaxsTxt,
              &R::GetChanRepColorPropertyOfMaxsTxt),
        value(&report, "ChanRepColorPropertyOfMaxsAllarme",
              &R::SetChanRepColorPropertyOfMaxsAllarme, &R::GetChanRepColorPropertyOfMaxsAllarme),
        value(&report, "ChanRepColorPropertyOfMaxsAllarmeTxt",
              &R::SetChanRepColorPropertyOfMaxsAllarmeTxt,
              &R::GetChanRepColorPropertyOfMaxsAllarmeTxt),
        value(&report, "ChanRepColorPropertyOfMaxsEvidence",
              &R::SetChanRepColorPropertyOfMaxsEvidence, &R::GetChanRepColorPropertyOfMaxsEvidence),
        value(&report, "ChanRepColorPropertyOfMaxsEvidenceTxt",
              &R::SetChanRepColorPropertyOfMaxsEvidenceTxt,
              &R::GetChanRepColorPropertyOfMaxsEvidenceTxt),
        value(&report, "ChanRepColorPropertyOfMaxsEviallarme",
              &R::SetChanRepColorPropertyOfMaxsEviallarme,
              &R::GetChanRepColorPropertyOfMaxsEviallarme),
        value(&report, "ChanRepColorPropertyOfMaxsEviallarmeTxt",
              &R::SetChanRepColorPropertyOfMaxsEviallarmeTxt,
              &R::GetChanRepColorPropertyOfMaxsEviallarmeTxt),
        value(&report, "ChanRepColorAverageNormale", &R::SetChanRepColorAverageNormale,
              &R::GetChanRepColorAverageNormale),
        value(&report, "ChanRepColorAverageNormaleTxt", &R::SetChanRepColorAverageNormaleTxt,
              &R::GetChanRepColorAverageNormaleTxt),
        value(&report, "ChanRepColorAverageAllarme", &R::SetChanRepColorAverageAllarme,
              &R::GetChanRepColorAverageAllarme),
        value(&report, "ChanRepColorAverageAllarmeTxt", &R::SetChanRepColorAverageAllarmeTxt,
              &R::GetChanRepColorAverageAllarmeTxt),
        value(&report, "ChanRepColorAverageEvidence", &R::SetChanRepColorAverageEvidence,
              &R::GetChanRepColorAverageEvidence),
        value(&report, "ChanRepColorAverageEvidenceTxt", &R::SetChanRepColorAverageEvidenceTxt,
              &R::GetChanRepColorAverageEvidenceTxt),
        value(&report, "ChanRepColorAverageEviallarme", &R::SetChanRepColorAverageEviallarme,
              &R::GetChanRepColorAverageEviallarme),
        value(&report, "ChanRepColorAverageEviallarmeTxt", &R::SetChanRepColorAverageEviallarmeTxt,
              &R::GetChanRepColorAverageEviallarmeTxt),
    };
    // For each row the expected text is built by editing the present saved text in one place.
    // After the setter runs, the whole text is compared, so a setter that reaches a second element
    // fails as well as one that reaches the wrong element.
    for (const SCase& tc : cases) {
        SCOPED_TRACE(tc.element);
        const COLORREF before = tc.get();
        // The new value must differ from the present one or the row would prove nothing. Anything
        // but 1 becomes 1, as 50 for RowsAPage does, and 1 becomes 0, as for BestLapBold. Both
        // values also lie in the range of Logic and NumGraf.
        const COLORREF value = before == 1 ? 0 : 1;
        std::string expected = Saved(*tc.object);
        // With both brackets in the search text, BestLapColorNormale cannot match
        // BestLapColorNormaleTxt, whose name begins the same way.
        const std::string open = "<" + std::string(tc.element) + ">";
        const std::size_t at = expected.find(open);
        ASSERT_NE(at, std::string::npos) << expected;
        // The next '<' begins the closing tag, so the value lies between the end of the opening
        // tag and this position.
        const std::size_t end = expected.find('<', at + open.size());
        // Colours are written with eight digits and the other values here have at most two, so the
        // length of the present text tells which form to expect.
        const bool colour = end - at - open.size() == 8;
        // For example "000000FF" becomes "00000001", while "50" becomes "1". The length of the
        // text may change, which is why the old length is given to replace.
        expected.replace(at + open.size(), end - at - open.size(),
                         colour ? (value == 0 ? "00000000" : "00000001")
                                : (value == 0 ? "0" : "1"));
        tc.set(value);
        EXPECT_EQ(tc.get(), value);
        // That element and no other changed.
        EXPECT_EQ(Saved(*tc.object), expected);
        // The three objects are shared by the rows, so the old value is put back and each row
        // starts from the same state.
        tc.set(before);
    }
}

// Follows the two channel references of a track report through loading, the release of a measure,
// setting, copying, remapping and reset. Get3DChannel and GetMisuraRif give an active measure,
// while the saved text shows what is really stored, so the test uses both views.
TEST(SalvaDatiReports, TrackReportChannelsColouringAndLegend) {
    CProfile profile(nullptr, nullptr);
    CFinestra window(9, 0, &profile);
    ISalvaDatiTrackReport* report = window.GetSettingsTrackReport();
    ASSERT_NE(report, nullptr);
    // Window type 9 owns only the track report's settings of the two, so asking for the channels
    // report gives null.
    EXPECT_EQ(window.GetSettingsRapportoMisure(), nullptr);
    EXPECT_TRUE(report->SupportsColourChannel());
    // The answer follows the UsaMisuraPerColore flag, which is on in a new object.
    // SupportsColourChannel, checked just before, tells that this kind of window can colour by a
    // channel at all.
    EXPECT_TRUE(report->IsColourChannelUsed());
    EXPECT_TRUE(report->GetShowLegend());
    EXPECT_EQ(report->GetCmdCheckBoxSelection(), 1);
    report->SetUsaMisuraPerColore(false);
    EXPECT_FALSE(report->IsColourChannelUsed());
    // A number other than 0 and 1 also counts as on, which shows here because the flag was just
    // switched off.
    report->Load(*Inside(Element("UsaMisuraPerColore", "7")));
    EXPECT_TRUE(report->IsColourChannelUsed());

    // The order of registration matters. Other comes first and so takes the place of an inactive
    // 3D channel, while the key {19, 0} of Speed is what the reset looks for.
    IMisura* other = AddMeasure(profile, "Other", {2, 0});
    IMisura* speed = AddMeasure(profile, "Speed", {19, 0});
    IMisura* gone = AddMeasure(profile, "Gone", {5, 0});
    // The references are stored by name and loaded while Gone is still active. Its release
    // afterwards leaves the settings pointing to a measure that is known but no longer active.
    report->Load(*Inside(Element("CmdCheckBoxSelection", "4") + Element("UsaMisuraPerColore", "0") +
                         Ref("D3_Channel", "Gone") + Ref("MisuraRif", "Other")));
    EXPECT_FALSE(report->IsColourChannelUsed());
    EXPECT_EQ(report->GetCmdCheckBoxSelection(), 4);
    profile.ReleaseMeasure("Gone");
    // Inactive: the first active measure; active: as read.
    EXPECT_EQ(report->Get3DChannel(), other);
    // Other is still active, so this reference comes back as it was loaded.
    EXPECT_EQ(report->GetMisuraRif(), other);
    // The setters accept the inactive measure and store it. It is checked through the saved text
    // below, since Get3DChannel would give an active measure in its place.
    report->Set3DChannel(gone);
    report->SetMisuraRif(gone);
    report->SetShowLegend(false);
    // The legend switch is not an element.
    EXPECT_EQ(Saved(*report), Element("CmdCheckBoxSelection", "4") +
                                  Element("UsaMisuraPerColore", "0") + Ref("D3_Channel", "Gone") +
                                  Ref("MisuraRif", "Gone"));

    // The copy takes the legend switch, the selection and both references from the source,
    // including references to the inactive measure.
    CFinestra copy(0, 0, &profile);
    copy.CopyFrom(window);
    ISalvaDatiTrackReport* c = copy.GetSettingsTrackReport();
    ASSERT_NE(c, nullptr);
    EXPECT_FALSE(c->GetShowLegend());
    EXPECT_EQ(c->GetCmdCheckBoxSelection(), 4);
    // Remapping compares with the stored measures, active or not, so both references to Gone
    // become Speed. The source keeps its own and still holds Gone when it is reset below.
    c->RemapChannel(gone, speed);
    EXPECT_EQ(Saved(*c), Element("CmdCheckBoxSelection", "4") + Element("UsaMisuraPerColore", "0") +
                             Ref("D3_Channel", "Speed") + Ref("MisuraRif", "Speed"));

    // Reset: the selection stays, the 3D channel is kept active, the reference channel is
    // validated with the default keys (Speed has function 19).
    report->SetDefaults();
    // This is the null in the fourth column of the CmdCheckBoxSelection row: the selection is
    // still the 4 that was loaded.
    EXPECT_EQ(report->GetCmdCheckBoxSelection(), 4);
    EXPECT_TRUE(report->IsColourChannelUsed());
    // Both references held Gone before the reset and end up with different measures. The 3D
    // channel takes the first active one, Other, and the reference channel takes Speed by its key.
    // The colouring flag returns from 0 to 1.
    EXPECT_EQ(Saved(*report), Element("CmdCheckBoxSelection", "4") +
                                  Element("UsaMisuraPerColore", "1") + Ref("D3_Channel", "Other") +
                                  Ref("MisuraRif", "Speed"));
    // The switch was set to false before and is not touched by the reset.
    EXPECT_FALSE(report->GetShowLegend());
}

// The sorting state is a measure, a report type and a flag. GetOrdering answers for one pair of
// measure and type, and the test follows this state through loading, setting, remapping, copying
// and reset.
TEST(SalvaDatiReports, ChannelsReportSortingQueryCopyAndReset) {
    CProfile profile(nullptr, nullptr);
    IMisura* a = AddMeasure(profile, "A", {5, 0});
    IMisura* b = AddMeasure(profile, "B", {6, 0});
    // Window type 10 owns the channels report. Both measures are registered before the window is
    // made, and A comes first.
    CFinestra window(10, 0, &profile);
    ISalvaDatiRapportoMisure* report = window.GetSettingsRapportoMisure();
    ASSERT_NE(report, nullptr);
    EXPECT_EQ(window.GetSettingsTrackReport(), nullptr);
    EXPECT_FALSE(report->SupportsColourChannel());

    // No report type in the file: 100.
    report->Load(*Inside(Element("DataInfo_Ordinamento", "1") + Ref("DataInfo_piMisura", "A")));
    bool ordering = false;
    // The file gave the flag and the measure but no type, so the query must match on the default
    // type 100.
    EXPECT_TRUE(report->GetOrdering(ordering, a, 100));
    EXPECT_TRUE(ordering);
    // Each row breaks the match in one way: the wrong measure, the wrong type, or no measure at
    // all. A null measure is a permitted argument and gives false.
    const struct {
        const char* what;
        IMisura* measure;
        int type;
    } others[] = {{"another measure", b, 100}, {"another type", a, 101}, {"none", nullptr, 100}};
    for (const auto& tc : others) {
        SCOPED_TRACE(tc.what);
        // Set to true before each query, so the check below shows that a failed query clears the
        // flag and does not just leave it alone.
        ordering = true;
        EXPECT_FALSE(report->GetOrdering(ordering, tc.measure, tc.type));
        EXPECT_FALSE(ordering);
    }
    // Replaces the measure, type and flag together. From here on only B with type 3 matches, and A
    // no longer does even with the same type.
    report->SetDataInfo(true, b, 3);
    EXPECT_FALSE(report->GetOrdering(ordering, a, 3));
    EXPECT_TRUE(report->GetOrdering(ordering, b, 3));
    // With the flag off, the query gives false even for the stored measure and type, so callers
    // see the same answer as for no match.
    report->SetDataInfo(false, b, 3);
    ordering = true;
    EXPECT_FALSE(report->GetOrdering(ordering, b, 3));
    EXPECT_FALSE(ordering);
    // Switched on again because the checks after the remap, the copy and the reset all need a
    // sorting that can be found.
    report->SetDataInfo(true, b, 3);
    // Nothing of the channels report is remapped.
    report->RemapChannel(b, a);
    // Had the remap reached the sorting measure, it would now be A and this query would fail. The
    // track report differs here, as its references do follow a remap.
    EXPECT_TRUE(report->GetOrdering(ordering, b, 3));

    // These three setters report success through their result, so the result is checked along with
    // the values that the copy must show later.
    EXPECT_TRUE(report->SetRowsAPage(61));
    EXPECT_TRUE(report->SetColumnsAPage(17));
    EXPECT_TRUE(report->SetFontHeight(40));
    report->SetLogic(1);
    // One of the last colours of the table, set to a value unlike its default, so the copy is
    // checked near the end of the element list too.
    report->SetChanRepColorAverageEviallarmeTxt(0x00ABCDEF);
    report->SetCmdCheckBoxSelection(6);
    CFinestra copy(0, 0, &profile);
    // Page sizes, logic, colours and the selection are carried over. The sorting is not, so the
    // two windows differ in that part straight after the copy.
    copy.CopyFrom(window);
    ISalvaDatiRapportoMisure* c = copy.GetSettingsRapportoMisure();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetRowsAPage(), 61);
    EXPECT_EQ(c->GetColumnsAPage(), 17);
    EXPECT_EQ(c->GetFontHeight(), 40);
    EXPECT_EQ(c->GetLogic(), 1);
    EXPECT_EQ(c->GetChanRepColorAverageEviallarmeTxt(), 0x00ABCDEFu);
    EXPECT_EQ(c->GetCmdCheckBoxSelection(), 6);
    // The sorting stays the new object's.
    EXPECT_FALSE(c->GetOrdering(ordering, b, 3));
    // The source holds type 3, the flag on and B. The copy instead writes type 100, the flag off
    // and A, the values that its own new settings object had. The three elements are searched as
    // one run, so their order is checked as well.
    EXPECT_NE(Saved(*c).find(Element("DataInfo_ChannelsReportType", "100") +
                             Element("DataInfo_Ordinamento", "0") + Ref("DataInfo_piMisura", "A")),
              std::string::npos)
        << Saved(*c);

    // The reset restores only the two page sizes and the font height here, from 61, 17 and 40 to
    // 50, 13 and 32.
    report->SetDefaults();
    EXPECT_EQ(report->GetRowsAPage(), 50);
    EXPECT_EQ(report->GetColumnsAPage(), 13);
    EXPECT_EQ(report->GetFontHeight(), 32);
    // Logic keeps the 1 set above, although its value in a new object is 0. In the two split
    // tables a reset does bring Logic back to 0.
    EXPECT_EQ(report->GetLogic(), 1);
    // The sorting by B with type 3 also survives the reset, so a user of SetDefaults who wants it
    // cleared has to call SetDataInfo as well.
    EXPECT_TRUE(report->GetOrdering(ordering, b, 3));
}
