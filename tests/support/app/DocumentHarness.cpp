/*
 * Gives tests a working application, host, frame and view around a CAnalyzerDoc, without showing
 * real dialogs. HarnessApp builds a real sensors database, unit manager, maths engine and profile
 * in a folder, while the Recording classes note what they are asked and reply with answers the
 * test has set beforehand. DocumentHarness ties them together: MakeDocument comes first, then
 * LoadTest writes a simulated session to disk, opens it and hands it to that document. Many host
 * records also tell whether the bar toggle was enabled at that moment, so a test can check that it
 * was blocked while a dialog ran.
 */
#include "support/app/DocumentHarness.h"

#include "data/CTLX.h"
#include "profile/CProfile.h"
#include "support/RecordingProgressWindow.h"
#include "support/SensorsDb.h"
#include "support/SessionGenerator.h"

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <variant>

namespace testsupport {
namespace {

// The drivers are set up and the folder is created before the database is built in it and opened.
// A failure to open throws, so a test stops here and not later with missing sensors.
std::string BuildAndOpenSensors(const std::string& programFolder, CDBSensori& sensors) {
    UseProjectOdbcDrivers();
    const std::string folder = programFolder + "/DATABASE";
    std::filesystem::create_directories(folder);
    BuildSensorsDatabase(folder);
    std::string error;
    if (!sensors.Open(folder, error)) {
        throw std::runtime_error("sensors database: " + error);
    }
    return folder;
}

// The session is simulated once for the test program; each test file is written from it.
const SimulatedSession& Simulation() {
    // The static pointer keeps the session alive for the rest of the program, so the returned
    // reference stays valid.
    static const std::shared_ptr<const SimulatedSession> simulation = SimulateSession({});
    return *simulation;
}

std::string Name(const CAnalyzerDoc* document) {
    return document != nullptr ? "doc" : "none";
}

} // namespace

// The order matters: the units manager is given the sensors database, so that must be open first,
// and the PROFILES folder must exist before the profile is created in it. The objects made here
// receive pointers to members of this one.
HarnessApp::HarnessApp(const std::string& programFolder) : m_vehicleType(1, 0) {
    (void)BuildAndOpenSensors(programFolder, m_sensors);
    m_unitsManager.Init(&m_sensors, &m_unitPreferences);
    m_math = std::make_unique<CMatematica>(&m_unitPreferences, programFolder);
    std::filesystem::create_directories(programFolder + "/PROFILES");
    m_profile =
        CreateProfile(programFolder + "/PROFILES/Analysis.xml", &m_vehicleType, &m_unitPreferences);
    if (!m_profile) {
        throw std::runtime_error("profile could not be made");
    }
}

HarnessApp::~HarnessApp() = default;

// No timer runs; the call is only noted, so timer 3 at 500 ms becomes "Set 3 500".
void HarnessApp::SetTestsBrowserTimer(int timerId, int periodMs) {
    timerCalls.push_back("Set " + std::to_string(timerId) + " " + std::to_string(periodMs));
}

void HarnessApp::KillTestsBrowserTimer(int timerId) {
    timerCalls.push_back("Kill " + std::to_string(timerId));
}

void RecordingHost::SetDocument(CAnalyzerDoc* doc) {
    document = doc;
    Log("SetDocument " + Name(doc));
}

void RecordingHost::SetTestsLoaded(bool loaded) {
    Log(std::string("SetTestsLoaded ") + (loaded ? "1" : "0"));
}

void RecordingHost::SetBarToggleEnabled(bool enabled) {
    // This flag is the state that the dialog methods below read for their "toggle on" or "toggle
    // blocked" suffix, so it must be kept up to date before they are called.
    barToggleEnabled = enabled;
    Log(std::string("SetBarToggleEnabled ") + (enabled ? "1" : "0"));
}

void RecordingHost::LoadSizingBarsState(const std::string& name) {
    Log("LoadSizingBarsState " + name);
}

void RecordingHost::SaveSizingBarsState(const std::string& name) {
    Log("SaveSizingBarsState " + name);
}

bool RecordingHost::CheckBarState(const std::string& name) {
    Log("CheckBarState " + name);
    // The answer is the one the test chose; saving a bar state through this host does not change
    // it.
    return savedBarStateExists;
}

void RecordingHost::LoadBarState(const std::string& name) {
    Log("LoadBarState " + name);
}

void RecordingHost::SaveBarState(const std::string& name) {
    Log("SaveBarState " + name);
}

void RecordingHost::ResetPanelsForDocument(CAnalyzerDoc* doc) {
    Log("ResetPanelsForDocument " + Name(doc));
}

void RecordingHost::TakeBackPanelView(IDocumentView* view) {
    panelsTakenBack.push_back(view);
    Log("TakeBackPanelView");
}

void RecordingHost::BeginWaitCursor() {
    // A depth and not a flag, so nested waits are told apart; it returns to its earlier value when
    // each begin is matched by an end.
    ++waitCursorDepth;
    Log("BeginWaitCursor");
}

void RecordingHost::EndWaitCursor() {
    --waitCursorDepth;
    Log("EndWaitCursor");
}

platform::MessageAnswer RecordingHost::ShowMessage(const platform::UserMessage& message) {
    messages.push_back(message);
    Log("ShowMessage " + message.text);
    // Answers are used up in order, one per message. With two queued, the third message gets Ok.
    if (messageAnswers.empty()) {
        return platform::MessageAnswer::Ok;
    }
    const platform::MessageAnswer answer = messageAnswers.front();
    messageAnswers.erase(messageAnswers.begin());
    return answer;
}

// Returns the test's preset pointer, which stays null if that is what was set; the suffix records
// the toggle at the time of the call.
CTLX* RecordingHost::ChooseTest(const std::string& title) {
    Log("ChooseTest " + title + (barToggleEnabled ? " (toggle on)" : " (toggle blocked)"));
    return chosenTest;
}

void RecordingHost::RunDataExport(const CTLX& test) {
    Log("DataExport " + test.GetTestName() +
        (barToggleEnabled ? " (toggle on)" : " (toggle blocked)"));
}

bool RecordingHost::RunMathChannels(IMathChannelsDocument& document, MathChannelsMode mode) {
    Log("MathChannels " + std::to_string(static_cast<int>(mode)) +
        (barToggleEnabled ? " (toggle on)" : " (toggle blocked)"));
    // A callback, when set, does the work and decides the result; the fixed answer counts only
    // without one.
    return onMathChannels ? onMathChannels(document, mode) : mathChannelsAnswer;
}

bool RecordingHost::RunTestChannels(ITestChannelsDocument& document, IMisura* measure,
                                    IFinestra* window, CTLXMisura* channel) {
    // Noted as a structured record and not in the text log, so tests can compare the pointers. The
    // last field is true when the toggle was blocked.
    testChannelsRuns.push_back({measure, window, channel, !barToggleEnabled});
    return onTestChannels ? onTestChannels(document, measure, window, channel) : testChannelsAnswer;
}

void RecordingHost::RunColourChannelDialog(IFinestra* window, ISalvaDati* settings,
                                           const std::vector<IMisura*>& measures) {
    // Shares its list with the channels order dialog; the first field is true here and false
    // there, where no settings or measures are passed.
    channelDialogRuns.push_back({true, window, settings, measures, !barToggleEnabled});
}

void RecordingHost::RunChannelsOrderDialog(IFinestra* window) {
    channelDialogRuns.push_back({false, window, nullptr, {}, !barToggleEnabled});
}

float RecordingHost::RunBeaconShift(const CTLX& test) {
    Log("BeaconShift " + test.GetTestName() +
        (barToggleEnabled ? " (toggle on)" : " (toggle blocked)"));
    return beaconShiftAnswer;
}

bool RecordingHost::RunReferenceSpeed(CAnalyzerDoc&) {
    Log(std::string("ReferenceSpeed") + (barToggleEnabled ? " (toggle on)" : " (toggle blocked)"));
    // Unlike the callback for maths channels, this one has no say in the result: it runs first,
    // and the fixed answer is returned after it.
    if (onReferenceSpeed) {
        onReferenceSpeed();
    }
    return referenceSpeedAnswer;
}

void RecordingHost::RunPlotSettings(CAnalyzerDoc&, ILayout& layout) {
    Log(std::string("PlotSettings") + (barToggleEnabled ? " (toggle on)" : " (toggle blocked)"));
    // Only the address is kept, so a test may look through it only while that layout exists.
    plotSettingsLayout = &layout;
}

void RecordingHost::RunTrackReportSettings(IFinestra& window,
                                           const std::vector<IMisura*>& measures) {
    // Shares its list with RunReportContents. The settings dialog is marked true and has no
    // offered statistics, so it stores an empty list and -1 for the check box.
    reportRuns.push_back({true, &window, measures, {}, -1, !barToggleEnabled});
}

std::optional<SReportContentsAnswer>
RecordingHost::RunReportContents(IFinestra& window, const std::vector<IMisura*>& measures,
                                 const std::vector<ChannelStatistic>& offered, int checkBox) {
    reportRuns.push_back({false, &window, measures, offered, checkBox, !barToggleEnabled});
    return reportContentsAnswer;
}

std::optional<SLapTimeParts> RecordingHost::EditLapTime(const SLapTimeParts& lapTime) {
    Log(std::string("EditLapTime") + (barToggleEnabled ? " (toggle on)" : " (toggle blocked)"));
    // The proposed time is kept apart from the reply, so a test can check what the dialog would
    // have shown even when the answer is empty.
    lapTimeRequests.push_back(lapTime);
    return lapTimeAnswer;
}

std::optional<std::string> RecordingHost::CreateMap(CTLX* test, int lapIndex,
                                                    const std::string& mapName,
                                                    const MapCreationColours& colours) {
    // The lap and colours go into the record, while the map name goes only into the log. An empty
    // answer means that no map was made.
    createMapRuns.push_back({test, lapIndex, colours});
    Log("CreateMap '" + mapName + "'" + (barToggleEnabled ? " (toggle on)" : " (toggle blocked)"));
    return mapAnswer;
}

std::optional<std::string> RecordingHost::ModifyMap(const std::string& mapFileName,
                                                    const MapCreationColours& colours) {
    Log("ModifyMap '" + mapFileName + "'" +
        (barToggleEnabled ? " (toggle on)" : " (toggle blocked)"));
    modifyMapRuns.push_back({mapFileName, colours});
    return modifyMapAnswer;
}

void RecordingHost::RunMapManager(CAnalyzerDoc*) {
    Log(std::string("RunMapManager") + (barToggleEnabled ? " (toggle on)" : " (toggle blocked)"));
}

bool RecordingHost::IsViewClassRegistered(const std::string& viewClass) const {
    // Classes count as registered unless the test lists them as missing, so an empty list
    // registers every name.
    return std::find(missingViewClasses.begin(), missingViewClasses.end(), viewClass) ==
           missingViewClasses.end();
}

std::optional<COLORREF> RecordingHost::ChooseColour(COLORREF) {
    Log(std::string("ChooseColour") + (barToggleEnabled ? " (toggle on)" : " (toggle blocked)"));
    return colourAnswer;
}

std::optional<SMultiviewAnswer>
RecordingHost::RunMultiviewDialog(const std::vector<IAnalysisFrame*>& frames) {
    Log("Multiview " + std::to_string(frames.size()) +
        (barToggleEnabled ? " (toggle on)" : " (toggle blocked)"));
    // There is no preset answer here: the number of frames is logged and the caller gets an empty
    // result each time.
    return std::nullopt;
}

bool RecordingHost::ShowExportFileDialog(std::string& path, const std::string& folder,
                                         const ProfileFileTypes& types, const std::string& title) {
    // The log must come first, since it shows the path proposed by the caller and that path is
    // overwritten below. Without an answer the path stays as it was.
    Log("ExportFile " + path + " " + folder + " " + title +
        (barToggleEnabled ? " (toggle on)" : " (toggle blocked)"));
    exportFileTypes = types;
    if (!exportFileAnswer) {
        return false;
    }
    path = *exportFileAnswer;
    return true;
}

bool RecordingHost::ShowProfileFileDialog(bool save, std::string& path, std::string& folder,
                                          const ProfileFileTypes& types) {
    Log(std::string("ProfileFile ") + (save ? "save " : "open ") + path + " " + folder +
        (barToggleEnabled ? " (toggle on)" : " (toggle blocked)"));
    profileFileTypes = types;
    if (!profileFileAnswer) {
        return false;
    }
    path = *profileFileAnswer;
    // The folder keeps its trailing slash: "/a/b.xml" gives "/a/", and a bare "b.xml" gives an
    // empty folder.
    const std::size_t slash = path.find_last_of('/');
    folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    return true;
}

std::optional<SProfilesDialogAnswer>
RecordingHost::RunProfilesDialog(ProfilesDialogMode mode, const std::vector<ILayout*>& layouts,
                                 const std::string& name, ILayout* excluded, ILayout* preselected) {
    profilesRuns.push_back({mode, layouts, name, excluded, preselected, !barToggleEnabled});
    return profilesAnswer;
}

std::unique_ptr<platform::IProgressWindow> RecordingHost::StartProgressWindow() {
    // The request is noted even when there is no main window and the caller gets null, so a test
    // can tell a refused window from one never asked for.
    progressCalls.emplace_back("StartProgressWindow");
    if (!mainWindow) {
        return nullptr;
    }
    return std::make_unique<RecordingProgressWindow>(progressCalls, progressRepaints);
}

void RecordingFrame::Close() {
    // Noted before the callback runs, so whatever the callback triggers is recorded after the
    // close itself.
    calls.emplace_back("Close");
    if (onClose) {
        onClose();
    }
}

void RecordingView::OnUpdate(IDocumentView* sender, ViewHint hint, const HintPayload& payload) {
    SReceivedHint received{m_name, sender, hint, payload, {}};
    // The payload may hold another type or a null cursor pointer, so both are checked. The readout
    // is copied now because the log otherwise keeps only the pointer, and what it points to may
    // change or go away after the call.
    if (const auto* info = std::get_if<const SCursorInfo*>(&payload); info != nullptr && *info) {
        received.cursorReadout = (*info)->readout;
    }
    // Logged before the callback, so updates that the callback causes follow this one in the log.
    // The entry is moved from, so received must not be used afterwards.
    m_log.push_back(std::move(received));
    if (onUpdate) {
        onUpdate(hint);
    }
}

// The application builds its files under the folder's path, so the folder has to be constructed
// before it.
DocumentHarness::DocumentHarness() : app(folder.Path()) {}

DocumentHarness::~DocumentHarness() = default;

CAnalyzerDoc& DocumentHarness::MakeDocument() {
    // Destroys the old document before the new one is built; the assignment alone would do it the
    // other way round, with two documents on the same application and host for a while. References
    // from an earlier call are no longer valid.
    m_doc.reset();
    m_doc = std::make_unique<CAnalyzerDoc>(app, host, host);
    return *m_doc;
}

std::unique_ptr<CTLX> DocumentHarness::MakeTest(int id, const std::string& testName,
                                                const std::string& fileName) {
    // Each test encodes its own copy from the shared simulation, so changing the names below does
    // not affect other tests.
    Session session = EncodeSession(Simulation(), 600);
    session.fixture.info.testName = testName;
    session.fixture.header.fileName = fileName;
    const std::string folderPath = folder.Path() + "/DATA";
    std::filesystem::create_directories(folderPath);
    // The file name alone decides the path, so two tests that should exist side by side on disk
    // need different names.
    const std::string path = folderPath + "/" + fileName;
    SaveTlx(WriteTlx(session.fixture), path);
    auto test = std::make_unique<CTLX>(app.GetVehicleTypeSetting(), app.GetProfile(),
                                       app.GetUnitsManager(), app.GetMathEngine(), id);
    int error = -1;
    // Open reports failure by returning 0, with the reason in error.
    if (test->Open(path, 1, 0, 0, error, app.GetVehicleTypeSetting()) == 0) {
        throw std::runtime_error("test file " + path + " did not open: " + std::to_string(error));
    }
    return test;
}

CTLX* DocumentHarness::LoadTest(const std::string& testName, const std::string& fileName) {
    // Needs a document from MakeDocument, which supplies a free id and takes ownership of the
    // test. The returned pointer is only for looking at it and must not be deleted.
    return m_doc->AppendLoadedTest(MakeTest(m_doc->GetFreeTestId(), testName, fileName));
}

} // namespace testsupport
