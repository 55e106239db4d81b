// The vehicle views' exports as LibreOffice's spreadsheet reads them: the engine view's power
// curve (the test name, the three headings and a row per bin of engine speed with its power and
// torque maxima; a cancelled file dialog writes nothing and a file that cannot be written is
// reported), and the carburation view's bins with the largest value of each used channel.

#include "support/vehicle/VehicleViewFixture.h"

#include "channels/CIstogramma.h"
#include "data/CTLX.h"
#include "settings/ui/CDlg_SetCarburazione_TLX.h"
#include "settings/ui/CDlg_SetMotore_TLX.h"
#include "support/CalcReadBack.h"
#include "support/FakeUiServices.h"
#include "support/TempDir.h"
#include "vehicle/CCalcoliMotore.h"
#include "vehicle/CCalcoliCarburazione.h"
#include "vehicle/ui/CViewCarburazione.h"
#include "vehicle/ui/CView_Motore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace vehicleuitest {
namespace {

using testsupport::CalcSheet;
using testsupport::SCalcCell;

// Both exports are driven through the view with a scripted file dialog, converted by LibreOffice
// and compared cell by cell with the view's first record. The expected maxima come from that
// record, so these tests check how values are written and not how they are calculated.
// FakeUiServices hands out queued answers and keeps the requests and messages, so an answer has to
// be queued before the export is called. PowerCurveReadBack prepares the engine view for two
// tests; the carburation test does the same steps itself for its own view.
constexpr int kEngineWindowType = 8;
// Also sets the period of the ramps in EngineChannels, which divide it by 1000 to get seconds.
constexpr std::uint32_t kLapMs = 10000;

using EngineChannel = CDlg_SetMotore_TLX::Channel;
using EngineFlag = CDlg_SetMotore_TLX::Flag;

// Ramps that start again with each lap: at 12.5 s, in the second lap, inLap is 0.25, so RPM is
// 6000 and Speed is 63. The carburation test uses them too and relies on the RPM maximum of 14000
// for its bin edges.
std::vector<SChannelSpec> EngineChannels() {
    const auto inLap = [](double t) { return std::fmod(t, kLapMs / 1000.0) / (kLapMs / 1000.0); };
    return {
        {"RPM", 0.0F, 14000.0F,
         [inLap](double t) { return static_cast<float>(4000.0 + 8000.0 * inLap(t)); }},
        {"Speed", 0.0F, 200.0F,
         [inLap](double t) { return static_cast<float>(36.0 + 108.0 * inLap(t)); }},
    };
}

// The view and test pointers are borrowed from what the harness creates and are valid only while
// it lives.
class PowerCurveReadBack : public ::testing::Test {
protected:
    VehicleViewHarness t;
    testsupport::FakeUiServices ui;
    testsupport::TempDir scratch;
    CView_Motore* view = nullptr;
    CTLX* test = nullptr;

    // A fatal failure here makes gtest skip the test body, so the tests can use view, test and the
    // first record without checking again.
    void SetUp() override {
        // The name ends in the single byte B0, a degree sign in Latin-1, so that the export has a
        // character outside ASCII to carry.
        test = t.LoadTest("Alpha\xB0", EngineChannels(), 2, kLapMs, 1);
        view = &t.OpenView<CView_Motore>(kEngineWindowType);
        CDlg_SetMotore_TLX* page = view->GetTestPage(test);
        ASSERT_NE(page, nullptr);
        page->Choice(EngineChannel::Rpm).measure = t.Measure("RPM");
        page->Choice(EngineChannel::Speed).measure = t.Measure("Speed");
        page->SetFlag(EngineFlag::UseSpeed, true);
        page->SetFlag(EngineFlag::UseAcceleration, false);
        page->SetFlag(EngineFlag::UseThrottle, false);
        view->Recompute(CViewBase::kRecomputeAll);
        // Checked before front(), which is undefined on an empty container.
        ASSERT_FALSE(view->GetRecords().empty());
        ASSERT_TRUE(view->GetRecords().front()->HasSeries());
        ASSERT_TRUE(view->CanExport());
    }
};

SCalcCell Text(const std::string& text) {
    return {text, false};
}

// A text cell fails the expectation and yields NaN. That avoids std::stod throwing on a word, and
// every tolerance comparison with NaN is false.
double NumberOf(const SCalcCell& cell) {
    EXPECT_TRUE(cell.number) << cell;
    return cell.number ? std::stod(cell.text) : std::nan("");
}

TEST_F(PowerCurveReadBack, TheWorksheetHoldsTheNameTheHeadingsAndSixtyBins) {
    const std::string xls = scratch.File("curve.xls");
    ui.fileAnswers.push_back({xls});
    view->OnExportPowerCurve();
    // The streamed messages[0] is evaluated only when the assertion fails, that is, when there is
    // a message to show.
    ASSERT_TRUE(ui.messages.empty()) << ui.messages[0].text;
    ASSERT_EQ(ui.fileRequests.size(), 1U);
    EXPECT_EQ(ui.fileRequests[0].title, "Export Power Curve");
    EXPECT_TRUE(ui.fileRequests[0].overwritePrompt);
    EXPECT_EQ(ui.fileRequests[0].defaultExtension, "xls");
    EXPECT_EQ(ui.fileRequests[0].initialFolder, test->GetFolderPath());

    const testsupport::SCalcReadBack r = testsupport::ReadWithCalc(xls, "", scratch.File("calc"));
    // A missing LibreOffice is told apart from a run that started and failed, which the next
    // assertion reports with its output.
    ASSERT_TRUE(r.started) << "soffice (libreoffice-calc-nogui) is not installed";
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const CalcSheet& sheet = r.sheet;
    // Three rows come before the bins: the name, an empty row and the headings. Bin 0 is therefore
    // in row 3.
    ASSERT_EQ(sheet.size(), 3U + CCalcoliMotore::kBins);
    // The byte B0 comes back as the two UTF-8 bytes C2 B0; an export that lost the character's
    // encoding would differ here.
    EXPECT_EQ(sheet[0], (std::vector<SCalcCell>{Text("Test Name"), Text("Alpha\xC2\xB0")}));
    EXPECT_TRUE(sheet[1].empty());
    EXPECT_EQ(sheet[2], (std::vector<SCalcCell>{Text("RPM"), Text("Power"), Text("Torque")}));
    const CCalcoliMotore& record = *view->GetRecords().front();
    int filled = 0;
    for (int bin = 0; bin < CCalcoliMotore::kBins; ++bin) {
        SCOPED_TRACE(bin);
        const std::vector<SCalcCell>& row = sheet[3 + bin];
        ASSERT_EQ(row.size(), 3U);
        // The spreadsheet's text holds 15 significant digits.
        const auto near = [](double read, float written) {
            // The tolerance grows with the value, and the added 1 keeps it above zero for empty
            // bins: 1e-12 at 0, about 1.2e-8 at 12000.
            return std::fabs(read - written) <= 1e-12 * (1.0 + std::fabs(written));
        };
        EXPECT_PRED2(near, NumberOf(row[0]), record.GetBinLowEdge(bin));
        EXPECT_PRED2(near, NumberOf(row[1]), record.GetPowerCurve(bin));
        EXPECT_PRED2(near, NumberOf(row[2]), record.GetTorqueCurve(bin));
        filled += record.GetPowerCurve(bin) > 0.0F ? 1 : 0;
    }
    // The lap sweeps 4000 to 12000 rpm: some bins hold a maximum, the ones outside do not.
    EXPECT_GT(filled, 0);
    EXPECT_LT(filled, CCalcoliMotore::kBins);
}

// Both halves share one fake, so its lists accumulate: the single message counted at the end also
// proves that the cancelled export added none.
TEST_F(PowerCurveReadBack, ACancelledDialogWritesNothingAndAFailedWriteIsReported) {
    const std::string xls = scratch.File("curve.xls");
    view->OnExportPowerCurve(); // no answer: cancelled
    ASSERT_EQ(ui.fileRequests.size(), 1U);
    EXPECT_FALSE(std::filesystem::exists(xls));
    EXPECT_TRUE(ui.messages.empty());

    // A folder stands where the file should go: the message names it and the folder stays.
    const std::string taken = scratch.File("taken.xls");
    // A directory at the target path cannot be opened as a file for writing, whatever rights the
    // user running the tests has.
    std::filesystem::create_directory(taken);
    ui.fileAnswers.push_back({taken});
    view->OnExportPowerCurve();
    ASSERT_EQ(ui.messages.size(), 1U);
    EXPECT_NE(ui.messages[0].text.find(taken), std::string::npos) << ui.messages[0].text;
    EXPECT_TRUE(std::filesystem::is_directory(taken));
}

// The carburation view's export: the test's name, the headings of engine speed and the used
// channels, and the first record's 30 engine-speed bins with the largest lambda of each.
TEST(CarburationReadBack, TheWorksheetHoldsTheNameTheHeadingsAndThirtyBins) {
    VehicleViewHarness t;
    testsupport::FakeUiServices ui;
    testsupport::TempDir scratch;
    CTLX* test = t.LoadTest("Gamma", EngineChannels(), 2, kLapMs, 1);
    auto& view = t.OpenView<CViewCarburazione>(17);
    CDlg_SetCarburazione_TLX* page = view.GetTestPage(test);
    ASSERT_NE(page, nullptr);
    using Channel = CDlg_SetCarburazione_TLX::Channel;
    using Flag = CDlg_SetCarburazione_TLX::Flag;
    // The speed channel stands in for lambda.
    page->Choice(Channel::Rpm).measure = t.Measure("RPM");
    page->Choice(Channel::Lambda).measure = t.Measure("Speed");
    page->SetFlag(Flag::UseLambda, true);
    // With the other channels off, lambda is the only column beside RPM, hence the two cells
    // expected in each row.
    page->SetFlag(Flag::UseEgt, false);
    page->SetFlag(Flag::UseTps, false);
    page->SetFlag(Flag::UseGear, false);
    view.Recompute(CViewBase::kRecomputeAll);
    ASSERT_FALSE(view.GetRecords().empty());
    // This reference points into the view's records and is read until the end of the test, so
    // nothing may recompute the view after it.
    const CCalcoliCarburazione& record = *view.GetRecords().front();
    ASSERT_TRUE(record.HasSeries());

    const std::string xls = scratch.File("carb.xls");
    ui.fileAnswers.push_back({xls});
    view.OnExportData();
    ASSERT_TRUE(ui.messages.empty()) << ui.messages[0].text;
    ASSERT_EQ(ui.fileRequests.size(), 1U);
    EXPECT_EQ(ui.fileRequests[0].defaultExtension, "xls");
    const testsupport::SCalcReadBack r = testsupport::ReadWithCalc(xls, "", scratch.File("calc"));
    ASSERT_TRUE(r.started) << "soffice (libreoffice-calc-nogui) is not installed";
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const CalcSheet& sheet = r.sheet;
    ASSERT_EQ(sheet.size(), 3U + CCalcoliCarburazione::kBins);
    EXPECT_EQ(sheet[0], (std::vector<SCalcCell>{Text("Test Name"), Text("Gamma")}));
    EXPECT_EQ(sheet[2], (std::vector<SCalcCell>{Text("RPM"), Text("Lambda")}));
    // Looser than the engine test's tolerance, but still too tight for an edge rounded to float:
    // 14000 / 30 = 466.667 would be off by about 1e-5 where 4.7e-7 is allowed.
    const auto near = [](double read, double written) {
        return std::fabs(read - written) <= 1e-9 * (1.0 + std::fabs(written));
    };
    for (int j = 0; j < CCalcoliCarburazione::kBins; ++j) {
        SCOPED_TRACE(j);
        const std::vector<SCalcCell>& row = sheet[3 + static_cast<std::size_t>(j)];
        ASSERT_EQ(row.size(), 2U);
        // The first column is each bin's lower edge over the RPM range from 0 to 14000: bin 0
        // gives 0 and bin 3 of 30 gives 1400. The upper end itself is not listed.
        EXPECT_PRED2(near, NumberOf(row[0]), 14000.0 * j / CCalcoliCarburazione::kBins);
        EXPECT_PRED2(near, NumberOf(row[1]), record.m_lambdaByRpm->GetRowMax(j));
    }
}

} // namespace
} // namespace vehicleuitest
