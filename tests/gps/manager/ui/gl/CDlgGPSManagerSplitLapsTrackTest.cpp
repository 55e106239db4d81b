// The split-laps dialog over a generated kart test with its raw GPS recording, the map drawn into
// an offscreen GL target: the lap line typed in degrees, minutes and seconds, the laps found,
// confirmed, cut into the test and the test queued for reopening; the backup, the refusals and
// the edge cases of the laps found; exit and restore.

#include "gps/manager/ui/CDlgGPSManagerSplitLapsTrack.h"

#include "app/CAnalyzerDoc.h"
#include "app/ITestsBrowserLink.h"
#include "app/core/HandOverFiles.h"
#include "controls/CVEKGridCtrl.h"
#include "controls/CXEditCoord.h"
#include "data/CTLX.h"
#include "gps/manager/CGPSLapSplitter.h"
#include "gps/manager/CGPSManagerDoc.h"
#include "gps/manager/CGPSManagerGlobal.h"
#include "gps/manager/CGPS_LapSplitLinesData.h"
#include "gps/manager/CGPS_MpkData.h"
#include "gps/manager/CGestione_MpkData_Base.h"
#include "gps/manager/LapSplitBackup.h"
#include "gps/manager/ui/CDlg_ConfirmLapSplitTimes.h"
#include "gps/manager/ui/CDlg_SelectGpsDbSourceForBeacon.h"
#include "gps/manager/ui/CDlg_SelectTlxDbSourceForBeacon.h"
#include "platform/FileIo.h"
#include "platform/IniFile.h"
#include "platform/ProgramFolder.h"
#include "platform/gl/native/CGLOffscreenHost.h"
#include "support/FakeUiServices.h"
#include "support/GpsFixture.h"
#include "support/SessionGenerator.h"
#include "support/TempDir.h"
#include "support/TestsDb.h"
#include "view3d/CGLView.h"
#include "testdb/CDBFileTLX.h"
#include "support/app/DocumentHarness.h"
#include "support/app/GpsTestFiles.h"

#include <GeographicLib/Geocentric.hpp>
#include <QApplication>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kMapWidth = 320;
constexpr int kMapHeight = 240;
// How far a lap's start or duration may lie from the generator's time and still count as the same
// passage.
constexpr double kLapToleranceMs = 125.0;
const std::string kDegree = "\xC2\xB0";

// The session GpsTestFiles writes (a kart without GPS channels), with its truth.
const testsupport::Session& Generated() {
    // Simulated once, on first use, and shared by the tests. The options have to match those of
    // the written test files, or the truth would describe another session.
    static const testsupport::Session session = [] {
        testsupport::SessionOptions options;
        options.vehicle = testsupport::SessionVehicle::Kart;
        options.gpsChannels = false;
        return testsupport::EncodeSession(*testsupport::SimulateSession(options), 600);
    }();
    return session;
}

// Degrees, minutes and seconds (hundredths, as the texts are read) as the coordinate edit lets
// them be typed: 43°56'12.34"N.
std::string Dms(double degrees, char positive, char negative) {
    // A degree has 360000 hundredths of a second, a minute 6000. 43°56'12.34" is 15817234: divided
    // by 360000 it gives 43, the remainder 337234 holds 56 minutes, and 1234 is left for 12.34
    // seconds. Rounding once, on the total, lets 59.999 seconds carry into the next minute instead
    // of printing 60.00.
    const long long hundredths = std::llround(std::fabs(degrees) * 360000.0);
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%lld.%02lld", hundredths % 6000 / 100,
                  hundredths % 100);
    return std::to_string(hundredths / 360000) + kDegree +
           std::to_string(hundredths % 360000 / 6000) + "'" + seconds + "\"" +
           (degrees < 0 ? negative : positive);
}

// One crossing of the finish line: the run it belongs to and its time in milliseconds, on the same
// clock as the lap starts.
struct SPassage {
    std::int16_t run = 1;
    double timeMs = 0.0;
};

// The generator's passages at the finish line: the end of every lap the logger closed at its
// beacon, and the beacon it missed.
std::vector<SPassage> Passages() {
    std::vector<SPassage> out;
    for (const testsupport::TruthLap& lap : Generated().truth.laps) {
        if (lap.what != "out" && lap.what != "flying" && lap.what != "missed beacon") {
            continue;
        }
        // A lap with a missed beacon holds two passages. If it starts at 100000, lasts 120000 and
        // misses the beacon at 60000, the passages are at 160000 and 220000. Zero means that no
        // beacon was missed.
        if (lap.missedBeaconMs != 0) {
            out.push_back({lap.run, static_cast<double>(lap.startMs) + lap.missedBeaconMs});
        }
        out.push_back({lap.run, static_cast<double>(lap.startMs) + lap.durationMs});
    }
    // ExpectLapsAtPassages takes neighbouring entries as successive passages, so the list has to
    // be in time order.
    std::sort(out.begin(), out.end(),
              [](const SPassage& a, const SPassage& b) { return a.timeMs < b.timeMs; });
    return out;
}

// Runs trigger; each time meanwhile that a new dialog of the type shows (modal, over its
// parent), action runs on it with its count from 1.
template <typename Dialog>
void DriveModal(const std::function<void()>& trigger,
                const std::function<void(Dialog&, int)>& action) {
    // The trigger does not return while a modal dialog is open, but the dialog's own event loop
    // keeps timers running, so a polling timer can reach in and answer it.
    QTimer timer;
    timer.setInterval(5);
    int seen = 0;
    // The pointer becomes null when the dialog is deleted, so a later dialog that happens to get
    // the same address still counts as new.
    QPointer<Dialog> last;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        Dialog* dialog = nullptr;
        for (QWidget* widget : QApplication::allWidgets()) {
            if (auto* d = qobject_cast<Dialog*>(widget); d != nullptr && d->isVisible()) {
                dialog = d;
            }
        }
        if (dialog != nullptr && dialog->isVisible() && dialog != last) {
            // Noted before the action runs, so a later tick that still finds this dialog open does
            // not answer it a second time.
            last = dialog;
            action(*dialog, ++seen);
        }
    });
    timer.start();
    trigger();
    timer.stop();
}

// The laps of a test re-split at the generator's finish line: each passage starts a lap of
// its run, lasting until the next passage of that run.
void ExpectLapsAtPassages(const CTLX& test) {
    const std::vector<TlxLapRecord>& laps = test.GetLapRecords();
    const std::vector<SPassage> passages = Passages();
    // Each passage starts a lap of its run, which lasts until the next passage of that run.
    for (std::size_t i = 0; i < passages.size(); ++i) {
        SCOPED_TRACE("passage at " + std::to_string(passages[i].timeMs) + " ms");
        const auto lap = std::find_if(laps.begin(), laps.end(), [&](const TlxLapRecord& r) {
            return std::fabs(r.GetStartMs() - passages[i].timeMs) <= kLapToleranceMs;
        });
        // Stops this helper before the end iterator is dereferenced below. It returns only from
        // the helper; the calling test goes on.
        ASSERT_NE(lap, laps.end());
        EXPECT_EQ(lap->GetRunNumber(), passages[i].run);
        // The last passage of a run has no successor in that run, so the duration of its lap is
        // not checked.
        if (i + 1 < passages.size() && passages[i + 1].run == passages[i].run) {
            EXPECT_NEAR(lap->GetDurationMs(), passages[i + 1].timeMs - passages[i].timeMs,
                        kLapToleranceMs);
        }
    }
    // No lap starts anywhere else inside a run but at its last passage, in the pit lane, where
    // the logger's beacon does not reach.
    for (std::size_t i = 0; i < laps.size(); ++i) {
        const TlxLapRecord& r = laps[i];
        const bool atPassage =
            std::any_of(passages.begin(), passages.end(), [&](const SPassage& p) {
                return std::fabs(r.GetStartMs() - p.timeMs) <= kLapToleranceMs;
            });
        // The first lap of a run begins with the run itself, before any passage of the line, so
        // its start needs no match.
        const bool runStart = i == 0 || laps[i - 1].GetRunNumber() != r.GetRunNumber();
        const bool lastOfRun =
            i + 1 == laps.size() || laps[i + 1].GetRunNumber() != r.GetRunNumber();
        EXPECT_TRUE(atPassage || runStart || lastOfRun) << "lap at " << r.GetStartMs() << " ms";
    }
}

// Fixture with a loaded kart test, its raw GPS recording beside it, and a GPS manager set to
// degrees, minutes and seconds. A typical test calls Open, chooses a line source, answers the
// confirmation through ContinueAnswering and loads the result with ReopenFromQueue. Messages land
// in ui or in managerMessages instead of on screen.
class SplitLapsDialog : public ::testing::Test {
public:
    void SetUp() override {
        {
            // The map needs an offscreen GL target, so the test is skipped where none can be made.
            // The probe is gone again before the fixture builds anything. TearDown still runs
            // after a skip, at a point where no document has been made.
            CGLOffscreenHost probe(8, 8);
            if (!probe.IsAvailable()) {
                GTEST_SKIP() << probe.Reason();
            }
        }
        doc = &h.MakeDocument();
        DestroyGPSManagerGlobal();
        platform::IniFlushCache();
        SGpsManagerContext context;
        context.programFolder = h.folder.Path();
        context.iniFileName = "QZ2Analysis.ini";
        context.showMessage = [this](const platform::UserMessage& m) {
            managerMessages.push_back(m.text);
        };
        SetGPSManagerContext(std::move(context));
        // The factory has to be in place before CreateManagerDoc below, which needs it to build
        // the manager's document.
        SetGPSManagerDocFactory(MakeGpsManagerDocFactory());
        CGPSManagerGlobal* global = GetGPSManagerGlobal();
        // The measure system and the splitter use the same mode, the one in which Dms writes its
        // texts.
        global->SetMeasureSystem(GpsCoordinateMode::Dms, false);
        global->SetLapSplitter(
            std::make_unique<CGPSLapSplitter>(GpsCoordinateMode::Dms, "", "", "", ""));
        global->CreateManagerDoc(platform::WindowHandle{7});
        ASSERT_NE(global->GetManagerDoc(), nullptr);
        // Passed to the dialog by Open, so the map draws into an offscreen target of fixed size
        // instead of a window surface.
        factory = [](QWidget*) -> std::unique_ptr<IGLSurfaceHost> {
            return std::make_unique<CGLOffscreenHost>(kMapWidth, kMapHeight);
        };
        test = LoadTest("kart.tlx");
        ASSERT_NE(test, nullptr);
    }
    void TearDown() override {
        // The dialog holds references to the document and the test and is known to the GPS
        // manager, so it goes before both.
        dialog.reset();
        DestroyGPSManagerGlobal();
        SetGPSManagerDocFactory({});
        SetGPSManagerContext({});
        h.DestroyDocument();
    }

    CTLX* LoadTest(const std::string& fileName) {
        // Sets path, which the backup and file comparisons rely on. A test that loads a file
        // through the document directly leaves path at the earlier one.
        path = testsupport::WriteGpsSessionTest(h, fileName);
        // The recording is written before the load, so it already lies beside the test when the
        // document opens it.
        testsupport::WriteSideFile(path, "rrk", testsupport::GpsSessionRrk());
        EXPECT_EQ(doc->LoadTest(path, Notify::Yes), 1);
        // A newly loaded test is the last one in the document; null tells SetUp that nothing was
        // loaded.
        return doc->GetTestCount() > 0 ? doc->GetTest(doc->GetTestCount() - 1) : nullptr;
    }
    void Open() {
        // If a dialog is still held, the new one is constructed first and the assignment then
        // destroys the old one.
        dialog = std::make_unique<CDlgGPSManagerSplitLapsTrack>(*doc, *test, nullptr, factory);
        dialog->show();
        QApplication::processEvents();
    }
    template <typename W = QPushButton> W* Control(int id) const {
        // The dialog's controls carry their numeric id as object name, so the lookup goes by that
        // text and the widget type.
        return dialog->findChild<W*>(QString::number(id));
    }
    QPushButton* ContinueButton() const {
        return Control<QPushButton>(CDlgGPSManagerSplitLapsTrack::kContinue);
    }
    // Source 2 with the generator's finish line pasted into the two edits.
    // leave: the focus then leaves the edit, which shows the line (the laps are found).
    void TypeFinishLine(bool leave = true) {
        // The manual source is chosen first, then latitude and longitude are set. Setting the text
        // is enough for the splitter to take the line.
        Control<QRadioButton>(CDlgGPSManagerSplitLapsTrack::kRadioManual)->click();
        const testsupport::GeoPoint finish = Generated().truth.centreline.front();
        Control<CXEditCoord>(CDlgGPSManagerSplitLapsTrack::kLatitudeEdit)
            ->setText(QString::fromStdString(Dms(finish.latDeg, 'N', 'S')));
        auto* longitude = Control<CXEditCoord>(CDlgGPSManagerSplitLapsTrack::kLongitudeEdit);
        longitude->setText(QString::fromStdString(Dms(finish.lonDeg, 'E', 'W')));
        // Without leaving, the new line is only marked as changed and the laps are still to be
        // found. The focus event is sent directly, so the result does not depend on which window
        // is active.
        if (leave) {
            QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
            QApplication::sendEvent(longitude, &out);
        }
    }
    // Continue (Enter in the longitude edit, or a click), the confirmation answered; its row
    // count, -1 when it did not come.
    int ContinueAnswering(int answer, bool byEnter = false) {
        // Stays -1 if Continue stops with a message before the confirmation opens, which lets
        // callers tell a refusal from an empty list.
        int rows = -1;
        DriveModal<CDlg_ConfirmLapSplitTimes>(
            [&] {
                if (byEnter) {
                    QTest::keyClick(
                        Control<CXEditCoord>(CDlgGPSManagerSplitLapsTrack::kLongitudeEdit),
                        Qt::Key_Return);
                } else {
                    ContinueButton()->click();
                }
            },
            [&](CDlg_ConfirmLapSplitTimes& confirmation, int) {
                // The header row is not counted.
                rows = confirmation.GetGrid()->GetRowCount() - 1;
                // Ends the modal loop with the wanted answer; the click or key press that opened
                // the confirmation returns after that.
                confirmation.EndDialog(answer);
            });
        QApplication::processEvents();
        return rows;
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const auto& m : ui.messages) {
            out.push_back(m.text);
        }
        return out;
    }
    bool Told(const std::string& part) const {
        const std::vector<std::string> texts = Texts();
        return std::any_of(texts.begin(), texts.end(),
                           [&](const std::string& t) { return t.find(part) != std::string::npos; });
    }
    // The test queued for reopening, loaded again from the hand-over queue.
    CTLX* ReopenFromQueue() {
        std::vector<std::string> files;
        // An accepted re-split unloads the test and queues its file, so the pointer kept in test
        // is stale from then on. A caller that goes on using the test has to take the pointer
        // returned here.
        EXPECT_EQ(app::TakeQueuedFiles(platform::ProgramFolder(), files, true), 1);
        if (files.size() != 1 || doc->LoadTest(files[0], Notify::Yes) != 1) {
            return nullptr;
        }
        return doc->GetTest(doc->GetTestCount() - 1);
    }
    // A reference to the splitter's own records, so a test can replace what the detection found
    // before it presses Continue.
    SGpsLapCrossings& Records() { return GetGPSManagerGlobal()->GetLapSplitter()->GetRecords(); }

    testsupport::FakeUiServices ui;
    testsupport::DocumentHarness h;
    CAnalyzerDoc* doc = nullptr;
    CTLX* test = nullptr;
    std::string path;
    GpsMapHostFactory factory;
    // Messages of the GPS manager arrive through the callback in its context, apart from those the
    // dialog sends to ui.
    std::vector<std::string> managerMessages;
    std::unique_ptr<CDlgGPSManagerSplitLapsTrack> dialog;
};

TEST_F(SplitLapsDialog, ATypedFinishLineResplitsTheTestIntoOneLapPerPassage) {
    // Read before the dialog opens, for comparison with the backup that Continue makes.
    const std::string original = testsupport::ReadBytes(path);
    Open();
    // The focus does not leave the edit, so pressing Enter has to take the line and find the laps
    // by itself.
    TypeFinishLine(false);
    ASSERT_TRUE(ContinueButton()->isEnabled());
    EXPECT_GT(ContinueAnswering(IDOK, true), 10);
    EXPECT_EQ(dialog->result(), IDOK);
    EXPECT_TRUE(ui.messages.empty()) << (Texts().empty() ? "" : Texts().front());
    // Compared inside EXPECT_TRUE so that a mismatch does not print two whole binary files.
    EXPECT_TRUE(testsupport::ReadBytes(gps::manager::BackupPath(path)) == original);
    EXPECT_EQ(doc->GetTestCount(), 0);

    CTLX* reopened = ReopenFromQueue();
    ASSERT_NE(reopened, nullptr);
    ExpectLapsAtPassages(*reopened);
}

// A crossing record made by hand.
SGpsLapCrossing Record(std::uint32_t timeMs, std::int32_t index) {
    // All records share one place and run 1; just the time and index vary. Index 0 becomes the
    // first of the run with lapInRun 1, index 1 an ordinary crossing with lapInRun 2.
    SGpsLapCrossing r;
    r.latitude = 45.0;
    r.longitude = 9.0;
    r.timeMs = timeMs;
    r.index = index;
    r.run = 1;
    r.lapInRun = static_cast<std::uint16_t>(index + 1);
    r.kind = index == 0 ? GpsLapCrossingKind::FirstOfRun : GpsLapCrossingKind::Crossing;
    return r;
}

TEST_F(SplitLapsDialog, TheLapsFoundAreCheckedBeforeAnythingChanges) {
    const std::string original = testsupport::ReadBytes(path);
    // A case gets the fixture as a parameter and acts on a dialog opened for it. The loop below
    // then checks for each case that neither the document nor the file has changed.
    struct SCase {
        const char* what;
        std::function<void(SplitLapsDialog&)> run;
    };
    const SCase cases[] = {
        {"Continue waits for a point, or for the cursor as the source",
         [](SplitLapsDialog& t) {
             EXPECT_FALSE(t.ContinueButton()->isEnabled());
             t.Control<QRadioButton>(CDlgGPSManagerSplitLapsTrack::kRadioCursor)->click();
             EXPECT_TRUE(t.ContinueButton()->isEnabled());
             // No tests database: the test source gives no point.
             t.Control<QRadioButton>(CDlgGPSManagerSplitLapsTrack::kRadioTest)->click();
             EXPECT_FALSE(t.ContinueButton()->isEnabled());
             EXPECT_TRUE(t.Told("Error when loading TLXs database"));
             t.Control<QRadioButton>(CDlgGPSManagerSplitLapsTrack::kRadioManual)->click();
             EXPECT_TRUE(t.ContinueButton()->isEnabled());
             // Nothing typed: the manager's cursor point, on the track, is taken.
             EXPECT_FALSE(t.Control<CXEditCoord>(CDlgGPSManagerSplitLapsTrack::kLatitudeEdit)
                              ->text()
                              .isEmpty());
             // Cancelling the confirmation keeps the dialog open and the test unchanged, which the
             // loop relies on.
             EXPECT_GT(t.ContinueAnswering(IDCANCEL), 0);
         }},
        {"no lap record",
         [](SplitLapsDialog& t) {
             t.TypeFinishLine();
             // Replaced after TypeFinishLine, whose leaving of the edit has already run the
             // detection. Continue then works with these records, as the line has not changed
             // since.
             t.Records() = SGpsLapCrossings{};
             EXPECT_EQ(t.ContinueAnswering(IDOK), -1);
             EXPECT_TRUE(t.Told("NO Laps managed. Pleaase, make a different choice"));
         }},
        {"two records at one time",
         [](SplitLapsDialog& t) {
             t.TypeFinishLine();
             t.Records() = SGpsLapCrossings{};
             t.Records()[0] = Record(50000, 0);
             t.Records()[1] = Record(50000, 1);
             // Equal times are no error: the two records at 50000 ms come down to one row in the
             // confirmation.
             EXPECT_EQ(t.ContinueAnswering(IDCANCEL), 1);
         }},
        {"a record earlier than the one before",
         [](SplitLapsDialog& t) {
             t.TypeFinishLine();
             t.Records() = SGpsLapCrossings{};
             t.Records()[0] = Record(50000, 0);
             t.Records()[1] = Record(40000, 1);
             EXPECT_EQ(t.ContinueAnswering(IDOK), -1);
             ASSERT_TRUE(t.Told("Error in Master Clock for lap n"));
             // The last character is the lap number the message names, 1 for these records, which
             // go from 50000 back to 40000 ms.
             EXPECT_EQ(t.Texts().back().back(), '1');
         }},
        {"a re-split the document refuses",
         [](SplitLapsDialog& t) {
             t.TypeFinishLine();
             t.Records() = SGpsLapCrossings{};
             t.Records()[0] = Record(50000, 0);
             // Past the end of the test: the document cannot cut there.
             t.Records()[1] = Record(99000000, 1);
             t.Records()[2] = Record(99000500, 2);
             // The times rise, so the check of the order passes and the confirmation lists three
             // rows. The refusal comes after OK, when the document tries to cut.
             EXPECT_EQ(t.ContinueAnswering(IDOK), 3);
             ASSERT_EQ(t.ui.messages.size(), 1U);
             EXPECT_NE(t.Texts().front().find("Error modifying laps."), std::string::npos);
             EXPECT_EQ(t.ui.messages.front().icon, platform::MessageIcon::Warning);
         }},
        {"Continue twice keeps the first backup",
         [](SplitLapsDialog& t) {
             t.TypeFinishLine();
             const std::string backup = gps::manager::BackupPath(t.path);
             EXPECT_GT(t.ContinueAnswering(IDCANCEL), 0);
             ASSERT_TRUE(fs::exists(backup));
             // Marker text in place of the real backup: a second Continue that wrote the file
             // again would wipe it out.
             testsupport::WriteBytes(backup, "first backup");
             EXPECT_TRUE(
                 t.Control<QPushButton>(CDlgGPSManagerSplitLapsTrack::kRestore)->isVisible());
             EXPECT_GT(t.ContinueAnswering(IDCANCEL), 0);
             EXPECT_EQ(testsupport::ReadBytes(backup), "first backup");
         }},
        {"a backup that cannot be written",
         [](SplitLapsDialog& t) {
             t.TypeFinishLine();
             // Fails the writing stage for the backup's path alone. The fault ends with this
             // scope, before the loop reads the files.
             const platform::ScopedWriteStageFault fault(
                 [](const std::string& p, platform::WriteStage stage) {
                     return stage == platform::WriteStage::Write &&
                            p.find(".bak.BeforeBeaconMng") != std::string::npos;
                 });
             EXPECT_EQ(t.ContinueAnswering(IDOK), -1);
             EXPECT_TRUE(t.Told("could not be written; the laps were not changed"));
             EXPECT_FALSE(fs::exists(gps::manager::BackupPath(t.path)));
         }},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A confirmed Continue leaves a backup behind even when its list is cancelled, so it is
        // removed to give the next case a clean start.
        fs::remove(gps::manager::BackupPath(path));
        ui.messages.clear();
        Open();
        c.run(*this);
        // The dialog stays, the test keeps its laps and its file.
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(doc->GetTestCount(), 1);
        EXPECT_TRUE(testsupport::ReadBytes(path) == original);
        std::vector<std::string> queued;
        // Nothing may be waiting for reopening, since the test was not cut.
        EXPECT_EQ(app::TakeQueuedFiles(platform::ProgramFolder(), queued, true), 0);
        dialog.reset();
    }
}

TEST_F(SplitLapsDialog, ExitAsksOnlyAfterAChange) {
    Open();
    Control(CDlgGPSManagerSplitLapsTrack::kExit)->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), IDCANCEL);
    EXPECT_TRUE(ui.messages.empty());

    Open();
    TypeFinishLine();
    // Drops anything said so far, so the count below covers the exit question alone.
    ui.messages.clear();
    // Used up in order: No keeps the dialog open at the first Exit, Yes closes it at the second.
    ui.answers = {platform::MessageAnswer::No, platform::MessageAnswer::Yes};
    Control(CDlgGPSManagerSplitLapsTrack::kExit)->click();
    ASSERT_EQ(ui.messages.size(), 1U);
    EXPECT_EQ(ui.messages[0].text, "Are sure to exit and lose GPS setting?");
    EXPECT_TRUE(dialog->isVisible());
    Control(CDlgGPSManagerSplitLapsTrack::kExit)->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), IDCANCEL);
    // Closed, the dialog no longer hears the GPS manager.
    EXPECT_EQ(GetGPSManagerGlobal()->GetSplitDialog(), nullptr);
}

TEST_F(SplitLapsDialog, RestoreBringsBackTheTestAsItWasBeforeTheResplit) {
    const std::string original = testsupport::ReadBytes(path);
    Open();
    // Without a backup beside the test there is nothing to restore, so the button is hidden.
    EXPECT_FALSE(Control(CDlgGPSManagerSplitLapsTrack::kRestore)->isVisible());
    TypeFinishLine();
    ASSERT_GT(ContinueAnswering(IDOK), 0);
    // The accepted re-split unloaded the old test, and Open below needs a live one.
    test = ReopenFromQueue();
    ASSERT_NE(test, nullptr);
    ASSERT_TRUE(testsupport::ReadBytes(path) != original);

    struct SCase {
        const char* what;
        bool copyFails;
    };
    // The failing copy comes first because it leaves the backup in place for the second pass; a
    // successful restore deletes it.
    for (const SCase& c : {SCase{"a copy that fails", true}, SCase{"the restore", false}}) {
        SCOPED_TRACE(c.what);
        const std::string resplit = testsupport::ReadBytes(path);
        ui.messages.clear();
        Open();
        QPushButton* restore = Control(CDlgGPSManagerSplitLapsTrack::kRestore);
        ASSERT_TRUE(restore->isVisible());
        ui.answers = {platform::MessageAnswer::Yes};
        {
            const platform::ScopedWriteStageFault fault(
                [&c, this](const std::string& p, platform::WriteStage stage) {
                    // Hits writes in the test's own folder except those to backup files, so the
                    // copy back onto the test fails while files in other folders, such as the
                    // queue, can still be written.
                    return c.copyFails && stage == platform::WriteStage::Write &&
                           fs::path(p).parent_path() == fs::path(path).parent_path() &&
                           p.find(".bak.") == std::string::npos;
                });
            restore->click();
        }
        EXPECT_FALSE(dialog->isVisible());
        // The test was unloaded for the copy and comes back from the queue either way.
        test = ReopenFromQueue();
        ASSERT_NE(test, nullptr);
        if (c.copyFails) {
            EXPECT_TRUE(Told("ATTENTION: System Error when copying file"));
            EXPECT_TRUE(testsupport::ReadBytes(path) == resplit);
            EXPECT_TRUE(fs::exists(gps::manager::BackupPath(path)));
        } else {
            EXPECT_TRUE(Told("Original data successfully restored"));
            EXPECT_TRUE(testsupport::ReadBytes(path) == original);
            EXPECT_FALSE(fs::exists(gps::manager::BackupPath(path)));
        }
    }
}

// A track of the track database's cache with its line 0 at a point north of the finish line.
void AddTrack(int key, const char* name, double northM) {
    const testsupport::GeoPoint finish = Generated().truth.centreline.front();
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    // One degree of latitude is taken as 111132 metres, so 1000 metres north adds about 0.009
    // degrees. The result is an earth-centred position in metres.
    GeographicLib::Geocentric::WGS84().Forward(finish.latDeg + northM / 111132.0, finish.lonDeg,
                                               finish.altitudeM, x, y, z);
    NS_Db060203::CStructRecGPS_MPKTab row;
    row.key = key;
    row.name = name;
    row.config = "Kart";
    row.nation = "Italy";
    auto record = std::make_unique<CGPS_MpkData>(row);
    NS_Db060203::CStructRecGPS_LapSplitLinesTab line;
    line.key = key * 10;
    line.trackKey = key;
    line.lineIndex = 0;
    // Stored in whole centimetres. Even the earth's equatorial radius, 637813700 cm, is well
    // inside the range of 32 bits.
    line.posX = static_cast<std::int32_t>(std::lround(x * 100.0));
    line.posY = static_cast<std::int32_t>(std::lround(y * 100.0));
    line.posZ = static_cast<std::int32_t>(std::lround(z * 100.0));
    record->AddLine(std::make_unique<CGPS_LapSplitLinesData>(line));
    // The cache takes over the record, which in turn owns the line added above.
    CGestione_MpkData_Base::GetMpkDataCache()->AddRecord(std::move(record));
}

// Chooses the track of that key in the track list and presses OK.
void ChooseTrack(CDlg_SelectGpsDbSourceForBeacon& chooser, int key) {
    CVEKGridCtrl& grid = *chooser.GetGrid();
    for (int row = 1; row < grid.GetRowCount(); ++row) {
        // The grid keeps the track's key as item data of column 0, so the search works in whatever
        // order the rows are listed. If the key is not there, OK is pressed with the selection as
        // it stands.
        if (static_cast<int>(grid.GetItemData(row, 0)) == key) {
            chooser.SelectRow(row);
        }
    }
    chooser.OnOK();
}

TEST_F(SplitLapsDialog, ATrackOfTheDatabaseGivesTheSameLapsAfterAFarPointIsRefused) {
    // The cache is shared by the whole process. It is dropped and asked for anew so that the two
    // tracks below are its only content, and dropped again at the end.
    CGestione_MpkData_Base::DeleteMpkDataCache();
    ASSERT_NE(CGestione_MpkData_Base::GetMpkDataCache(), nullptr);
    CGestione_MpkData_Base::GetMpkDataCache()->DeleteAllRecords();
    AddTrack(1, "Far away", 1000.0);
    AddTrack(2, "Circuito Sintetico", 0.0);
    CGPSManagerGlobal* global = GetGPSManagerGlobal();
    // The nation and type selections match the nation and config that AddTrack gives its records,
    // so both tracks can be listed.
    global->SetAllNations({"Italy"});
    global->SetAllTrackTypes({"Kart"});
    global->SetSelectedNations({"Italy"});
    global->SetSelectedTrackTypes({"Kart"});
    global->SetFilterOn(false);
    Open();
    int lists = 0;
    DriveModal<CDlg_SelectGpsDbSourceForBeacon>(
        [this] {
            Control<QRadioButton>(CDlgGPSManagerSplitLapsTrack::kRadioTrackDatabase)->click();
        },
        [&lists](CDlg_SelectGpsDbSourceForBeacon& chooser, int count) {
            lists = count;
            // A third list would mean that the good track was refused too; cancelling it ends the
            // test instead of repeating without end.
            if (count > 2) {
                chooser.OnCancel();
                return;
            }
            // The far point first: refused, the list opens again.
            ChooseTrack(chooser, count == 1 ? 1 : 2);
        });
    EXPECT_EQ(lists, 2);
    // Exactly one refusal, for the track 1000 metres away. The second choice has to pass without a
    // message.
    ASSERT_EQ(Texts(), std::vector<std::string>{"The coordinates don't belong to the track. "
                                                "Please, insert valid values"});
    EXPECT_EQ(Control<QLineEdit>(CDlgGPSManagerSplitLapsTrack::kTrackName)->text(),
              "Circuito Sintetico");
    ASSERT_TRUE(ContinueButton()->isEnabled());
    EXPECT_GT(ContinueAnswering(IDOK), 10);
    CTLX* reopened = ReopenFromQueue();
    ASSERT_NE(reopened, nullptr);
    ExpectLapsAtPassages(*reopened);
    CGestione_MpkData_Base::DeleteMpkDataCache();
}

// The tests browser as the document asks it for its criteria.
class CriteriaBrowser : public ITestsBrowserLink {
public:
    void SelectTab(int /*index*/) override {}
    [[nodiscard]] int GetSelectedTab() const override { return 0; }
    [[nodiscard]] std::string GetSelectionFilter() const override { return filter; }
    // An SQL condition on the tests table. It can be changed while a dialog is open.
    std::string filter;
};

TEST_F(SplitLapsDialog, AnotherTestOfTheCircuitGivesItsLapStartAsTheLine) {
    // Under the browser's criteria (track 7): another test of the circuit with its raw GPS
    // file, one without, the dialog's own, and one of another track.
    const std::string other = testsupport::WriteGpsSessionTest(h, "other.tlx");
    testsupport::WriteSideFile(other, "rrk", testsupport::GpsSessionRrk());
    (void)testsupport::WriteGpsSessionTest(h, "nogps.tlx");
    const std::string elsewhere = testsupport::WriteGpsSessionTest(h, "elsewhere.tlx");
    testsupport::WriteSideFile(elsewhere, "rrk", testsupport::GpsSessionRrk());
    const std::string data = fs::path(path).parent_path().string() + "/";
    const std::string insert = "INSERT INTO TAB_PROVE (CODICE_PROVA, NOME_PROVA, NOME_FILE, "
                               "PATH_FILE, CODICE_PISTA) VALUES ";
    // Four tests, of which one qualifies: 1 is the dialog's own, 3 has no recording beside it and
    // 4 belongs to track 8.
    testsupport::BuildTestsDatabase(
        h.folder.File("DATABASE"),
        {"INSERT INTO TAB_PISTE (CODICE_PISTA, NOME_PISTA) VALUES (7, 'Seven')",
         "INSERT INTO TAB_PISTE (CODICE_PISTA, NOME_PISTA) VALUES (8, 'Eight')",
         insert + "(1, 'Own', 'kart.tlx', '" + data + "', 7)",
         insert + "(2, 'Other', 'other.tlx', '" + data + "', 7)",
         insert + "(3, 'No GPS', 'nogps.tlx', '" + data + "', 7)",
         insert + "(4, 'Elsewhere', 'elsewhere.tlx', '" + data + "', 8)"});
    CDBFileTLX database(h.folder.File("DATABASE"), "TlxTest_DB_20000");
    std::string error;
    ASSERT_EQ(database.OpenTestDatabase(error), 1) << error;
    // The harness keeps a plain pointer to this local object, so it has to be cleared before the
    // test function ends.
    h.app.testsDatabase = &database;
    CriteriaBrowser browser;
    browser.filter = "(CODICE_PISTA = 7)";
    h.app.testsBrowser = &browser;

    Open();
    std::vector<std::int32_t> offered;
    DriveModal<CDlg_SelectTlxDbSourceForBeacon>(
        [this] { Control<QRadioButton>(CDlgGPSManagerSplitLapsTrack::kRadioTest)->click(); },
        [&offered](CDlg_SelectTlxDbSourceForBeacon& chooser, int count) {
            // A second list means that the first choice was refused; cancelling keeps the test
            // from hanging and the checks below report it.
            if (count > 1) {
                chooser.OnCancel();
                return;
            }
            // Copied out while the chooser is open, because the dialog is gone once the click
            // returns. Row 1 is the first one below the header.
            offered = chooser.GetDisplayOrder();
            chooser.SelectRow(1);
            chooser.OnOK();
        });
    EXPECT_EQ(offered, std::vector<std::int32_t>{2});
    EXPECT_TRUE(ui.messages.empty()) << (Texts().empty() ? "" : Texts().front());
    EXPECT_EQ(Control<QLineEdit>(CDlgGPSManagerSplitLapsTrack::kTestName)->text(), "Other");
    ASSERT_TRUE(ContinueButton()->isEnabled());
    EXPECT_GT(ContinueAnswering(IDOK), 10);
    CTLX* reopened = ReopenFromQueue();
    ASSERT_NE(reopened, nullptr);
    ExpectLapsAtPassages(*reopened);

    // Criteria the tests database refuses: the list is not offered.
    test = reopened;
    Open();
    // Changed after the dialog has opened: the criteria are asked for when the source is chosen. A
    // number column set against this text makes the query fail.
    browser.filter = "CODICE_PISTA = 'x'";
    ui.messages.clear();
    // The cancelling action is just a guard, so that a list opening against expectation would not
    // block the test.
    DriveModal<CDlg_SelectTlxDbSourceForBeacon>(
        [this] { Control<QRadioButton>(CDlgGPSManagerSplitLapsTrack::kRadioTest)->click(); },
        [](CDlg_SelectTlxDbSourceForBeacon& chooser, int) { chooser.OnCancel(); });
    EXPECT_EQ(Texts(), std::vector<std::string>{"Error when loading TLXs database. Please try "
                                                "again or contact VEK assistance"});
    // The dialog goes first, then the links to the two local objects, before those objects are
    // destroyed.
    dialog.reset();
    h.app.testsBrowser = nullptr;
    h.app.testsDatabase = nullptr;
}

TEST_F(SplitLapsDialog, TheMapFillsTheRightAndTheButtonsSitBelowTheLastGroup) {
    // With a backup the restore button shows.
    testsupport::WriteBytes(gps::manager::BackupPath(path), "backup");
    Open();
    EXPECT_EQ(dialog->windowTitle().toStdString(),
              "Set Lap Beacon for Test :  '" + test->GetTestNameMax39() + "'");
    for (const QSize size : {QSize(900, 520), QSize(1300, 760)}) {
        SCOPED_TRACE(size.width());
        dialog->resize(size);
        QApplication::processEvents();
        // Positions are mapped into the dialog's coordinates, so rectangles can be compared
        // whatever parent a control has.
        const auto place = [this](int id) {
            QWidget* w = dialog->findChild<QWidget*>(QString::number(id));
            return QRect(w->mapTo(dialog.get(), QPoint(0, 0)), w->size());
        };
        const QRect group = place(CDlgGPSManagerSplitLapsTrack::kGroupTest);
        const QRect ok = place(CDlgGPSManagerSplitLapsTrack::kContinue);
        const QRect exit = place(CDlgGPSManagerSplitLapsTrack::kExit);
        const QRect restore = place(CDlgGPSManagerSplitLapsTrack::kRestore);
        const QRect map = dialog->GetMap()->geometry();
        EXPECT_EQ(map.top(), 4);
        // QRect::bottom is the last row inside the rectangle, hence the extra 1: at a height of
        // 520 a margin of 4 puts it at 515.
        EXPECT_EQ(map.bottom(), size.height() - 1 - 4);
        EXPECT_EQ(map.right(), size.width() - 1 - 4);
        EXPECT_EQ(map.left(), group.right() + 1 + 4);
        EXPECT_GT(restore.top(), group.bottom());
        EXPECT_GT(ok.top(), restore.bottom());
        EXPECT_EQ(ok.left(), group.left());
        EXPECT_EQ(exit.right(), group.right());
        EXPECT_EQ(ok.top(), exit.top());
        // Centred between the outer edges of the two lower buttons; one pixel is allowed for odd
        // widths.
        EXPECT_NEAR(restore.center().x(), (ok.left() + exit.right()) / 2.0, 1.0);
    }
}

TEST_F(SplitLapsDialog, AnUnreadableCoordinateIsToldAndReadAsZero) {
    Open();
    Control<QRadioButton>(CDlgGPSManagerSplitLapsTrack::kRadioManual)->click();
    const CGPSLapSplitter& splitter = *GetGPSManagerGlobal()->GetLapSplitter();
    struct SCase {
        int edit;
        // Index of the coordinate in the line slot's texts, 0 for latitude and 1 for longitude, so
        // that 1 - which is the other one.
        int which;
        const char* typed;
        const char* told;
    };
    const SCase cases[] = {
        {CDlgGPSManagerSplitLapsTrack::kLatitudeEdit, 0, "4530", "Wrong format for latitude"},
        {CDlgGPSManagerSplitLapsTrack::kLongitudeEdit, 1, "9.25.3E", "Wrong format for longitude"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.typed);
        ui.messages.clear();
        const std::string otherBefore = splitter.GetLineSlot(0).texts[1 - c.which];
        // Setting the text alone triggers the reading; the focus need not leave the edit.
        Control<CXEditCoord>(c.edit)->setText(c.typed);
        EXPECT_EQ(Texts(), std::vector<std::string>{c.told});
        // The splitter holds "0" for the unreadable coordinate and keeps the other, while the edit
        // goes on showing what was typed, so the user can correct it.
        EXPECT_EQ(splitter.GetLineSlot(0).texts[c.which], "0");
        EXPECT_EQ(splitter.GetLineSlot(0).texts[1 - c.which], otherBefore);
        EXPECT_EQ(Control<CXEditCoord>(c.edit)->text(), c.typed);
    }
}

TEST_F(SplitLapsDialog, OnlyTheMapFlagOfTheGpsManagerReloadsTheMap) {
    Open();
    EXPECT_EQ(GetGPSManagerGlobal()->GetSplitDialog(), dialog.get());
    TypeFinishLine(false);
    CGPSLapSplitter& splitter = *GetGPSManagerGlobal()->GetLapSplitter();
    // Precondition: the typed line is still pending, because TypeFinishLine did not leave the
    // edit. The flag then tells whether a reload has taken place.
    ASSERT_TRUE(splitter.GetFirstLineChanged());
    // The map's reload runs the lap detection, which takes the changed line.
    GetGPSManagerGlobal()->SetMeasureSystem(GpsCoordinateMode::Dms, true);
    // Setting the measure system does not reload the map by itself, so the line is still pending.
    EXPECT_TRUE(splitter.GetFirstLineChanged());
    GetGPSManagerGlobal()->RefreshSplitMap();
    EXPECT_FALSE(splitter.GetFirstLineChanged());
    EXPECT_GT(splitter.GetRecordCount(), 10);
}

TEST_F(SplitLapsDialog, TheCursorSourceTakesTheMapsCursorPointAtContinue) {
    Open();
    Control<QRadioButton>(CDlgGPSManagerSplitLapsTrack::kRadioCursor)->click();
    // The cursor point lies on the track after the map's reload: every lap passes it.
    EXPECT_GT(ContinueAnswering(IDCANCEL), 10);
    EXPECT_TRUE(ui.messages.empty()) << (Texts().empty() ? "" : Texts().front());

    // A cursor point that was never set is told with the manager's reason.
    GetGPSManagerGlobal()->SetCurrentPoint(0.0, 0.0, 0.0);
    GetGPSManagerGlobal()->SetCursorPoint(0.0, 0.0, 0.0);
    (void)ContinueAnswering(IDCANCEL);
    ASSERT_FALSE(ui.messages.empty());
    // Searching backwards from position 0 can match only there, so this tests for the prefix. The
    // size check below makes sure that a reason follows it.
    EXPECT_EQ(Texts().front().rfind("Impossible to set cursor from map:\n", 0), 0U);
    EXPECT_GT(Texts().front().size(), std::string("Impossible to set cursor from map:\n").size());
}

TEST_F(SplitLapsDialog, ATestWithoutGpsDataIsToldAndKept) {
    // No recording is written beside this test. It is loaded through the document, so path still
    // names the fixture's own file and the checks below use bare.
    const std::string bare = testsupport::WriteGpsSessionTest(h, "bare.tlx");
    ASSERT_EQ(doc->LoadTest(bare, Notify::Yes), 1);
    test = doc->GetTest(doc->GetTestCount() - 1);
    const std::string original = testsupport::ReadBytes(bare);
    Open();
    Control<QRadioButton>(CDlgGPSManagerSplitLapsTrack::kRadioManual)->click();
    // Opening the dialog or choosing the source may already have said something; just the answer
    // to Continue counts here.
    ui.messages.clear();
    EXPECT_EQ(ContinueAnswering(IDOK), -1);
    EXPECT_EQ(Texts(), std::vector<std::string>{"RAM Error in GPS Solutions data"});
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(testsupport::ReadBytes(bare) == original);
    // The refusal comes before the backup is made.
    EXPECT_FALSE(fs::exists(gps::manager::BackupPath(bare)));
}

TEST_F(SplitLapsDialog, ATestWithoutABeaconIsToldAndTheListOpensAgain) {
    const std::string broken = testsupport::WriteGpsSessionTest(h, "broken.tlx");
    // The recording exists but cannot be read, so the test can be offered in the list and fails
    // once it is chosen.
    testsupport::WriteSideFile(broken, "rrk", "not a GPS recording");
    const std::string other = testsupport::WriteGpsSessionTest(h, "other.tlx");
    testsupport::WriteSideFile(other, "rrk", testsupport::GpsSessionRrk());
    const std::string data = fs::path(path).parent_path().string() + "/";
    const std::string insert =
        "INSERT INTO TAB_PROVE (CODICE_PROVA, NOME_PROVA, NOME_FILE, PATH_FILE) VALUES ";
    testsupport::BuildTestsDatabase(h.folder.File("DATABASE"),
                                    {insert + "(1, 'Broken', 'broken.tlx', '" + data + "')",
                                     insert + "(2, 'Other', 'other.tlx', '" + data + "')"});
    CDBFileTLX database(h.folder.File("DATABASE"), "TlxTest_DB_20000");
    std::string error;
    ASSERT_EQ(database.OpenTestDatabase(error), 1) << error;
    h.app.testsDatabase = &database;

    Open();
    int lists = 0;
    DriveModal<CDlg_SelectTlxDbSourceForBeacon>(
        [this] { Control<QRadioButton>(CDlgGPSManagerSplitLapsTrack::kRadioTest)->click(); },
        [&lists](CDlg_SelectTlxDbSourceForBeacon& chooser, int count) {
            lists = count;
            // Two lists are expected, one for the broken test and one for the good one; a third is
            // cancelled so the test ends.
            if (count > 2) {
                chooser.OnCancel();
                return;
            }
            const std::vector<std::int32_t>& order = chooser.GetDisplayOrder();
            const std::int32_t wanted = count == 1 ? 1 : 2;
            const auto at = std::find(order.begin(), order.end(), wanted);
            // The display order leaves out the header, so position 0 is grid row 1.
            chooser.SelectRow(static_cast<int>(at - order.begin()) + 1);
            chooser.OnOK();
        });
    EXPECT_EQ(lists, 2);
    // The failure may be told by the dialog or by the GPS manager, so either list of messages will
    // do.
    EXPECT_FALSE(ui.messages.empty() && managerMessages.empty());
    EXPECT_EQ(Control<QLineEdit>(CDlgGPSManagerSplitLapsTrack::kTestName)->text(), "Other");
    EXPECT_TRUE(ContinueButton()->isEnabled());
    dialog.reset();
    h.app.testsDatabase = nullptr;
}

TEST_F(SplitLapsDialog, KeysGoToTheMapAndEscapeToExit) {
    Open();
    CGLView& view = *dialog->GetMap()->GetView();
    int x0 = 0;
    int y0 = 0;
    // A fixed point of the scene, projected before and after the key. If the view changes, its
    // pixel position does too.
    view.ProjectPoint({100.0, 100.0, 0.0}, x0, y0);
    // Sent to the dialog and not to the map, so the dialog itself has to pass the key on.
    QTest::keyClick(dialog.get(), Qt::Key_Up);
    int x1 = 0;
    int y1 = 0;
    view.ProjectPoint({100.0, 100.0, 0.0}, x1, y1);
    EXPECT_NE(std::pair(x0, y0), std::pair(x1, y1)) << "zoomed in";
    EXPECT_TRUE(dialog->isVisible());
    // Nothing has been changed in the dialog yet, so Escape closes it as Exit would, without a
    // question.
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), IDCANCEL);
}

} // namespace
