#pragma once
// A workspace document with everything it reaches, for tests: a temporary program folder with
// the sensors database and the math sets, the unit preferences, units manager, math engine and
// profile of a harness application, a host and views that record what the document does to
// them, and loaded tests made from the synthetic session.

#include "app/CAnalyzerDoc.h"
#include "app/IAnalyzerApp.h"
#include "app/IDocumentDialogs.h"
#include "app/IDocumentHost.h"
#include "app/core/IDocumentView.h"
#include "channels/CDBSensori.h"
#include "channels/CMatematica.h"
#include "channels/CUnitPreferences.h"
#include "channels/CUnitsManager.h"
#include "channels/CVehicleTypeSetting.h"
#include "profile/IProfile.h"
#include "support/TempProgramFolder.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CTLX;

namespace testsupport {

// The application's side, with settings a test may change.
class HarnessApp : public IAnalyzerApp {
public:
    // Builds the sensors database under <program folder>/DATABASE and opens it; throws
    // std::runtime_error when it cannot.
    explicit HarnessApp(const std::string& programFolder);
    ~HarnessApp() override;

    IProfile* GetProfile() const override { return m_profile.get(); }
    CVehicleTypeSetting* GetVehicleTypeSetting() const override { return &m_vehicleType; }
    CUnitPreferences* GetUnitPreferences() const override { return &m_unitPreferences; }
    CUnitsManager* GetUnitsManager() const override { return &m_unitsManager; }
    CMatematica* GetMathEngine() const override { return m_math.get(); }
    CDBSensori* GetSensorsDatabase() const override { return &m_sensors; }
    IDBFileTLX* GetTestsDatabase() const override { return testsDatabase; }
    int GetMultipleViewsSetting() const override { return multipleViews; }
    bool GetDisableNotMarkerLaps() const override { return disableNotMarker; }
    bool GetEnableChannelFilters() const override { return enableFilters; }
    STeamTexts GetTeamTexts() const override { return team; }
    SVehicleSettings GetVehicleSettings() const override { return vehicle; }
    std::uint8_t GetPrintSettingsByte() const override { return printSettingsByte; }
    std::string GetPrintLogoName() const override { return "logo_600_dpi.jpg"; }
    void SetTestsBrowserTimer(int timerId, int periodMs) override;
    void KillTestsBrowserTimer(int timerId) override;
    ITestsBrowserLink* GetTestsBrowserLink() const override { return testsBrowser; }

    int multipleViews = 0;
    ITestsBrowserLink* testsBrowser = nullptr; // not owned
    IDBFileTLX* testsDatabase = nullptr;       // not owned
    bool disableNotMarker = false;
    bool enableFilters = true;
    STeamTexts team;
    SVehicleSettings vehicle{VehicleType::Car, 0};
    std::uint8_t printSettingsByte = 0;
    // "Set <id> <ms>" and "Kill <id>", in call order.
    std::vector<std::string> timerCalls;

private:
    mutable CVehicleTypeSetting m_vehicleType;
    mutable CUnitPreferences m_unitPreferences;
    mutable CDBSensori m_sensors;
    mutable CUnitsManager m_unitsManager;
    std::unique_ptr<CMatematica> m_math;
    std::unique_ptr<IProfile> m_profile;
};

// The main frame's side, its dialogs included: every call as one line ("SetDocument doc",
// "SetDocument none", "LoadBarState QZ2Analysis.BarState", ...), answers from the fields.
class RecordingHost : public IDocumentHost, public IDocumentDialogs {
public:
    void SetDocument(CAnalyzerDoc* document) override;
    void SetTestsLoaded(bool loaded) override;
    void RemoveSuspensionMenu() override { Log("RemoveSuspensionMenu"); }
    void SetBarToggleEnabled(bool enabled) override;
    void LoadSizingBarsState(const std::string& name) override;
    void SaveSizingBarsState(const std::string& name) override;
    bool CheckBarState(const std::string& name) override;
    void LoadBarState(const std::string& name) override;
    void SaveBarState(const std::string& name) override;
    void RememberManagementBarVisibility() override { Log("RememberManagementBarVisibility"); }
    void ResetPanelsForDocument(CAnalyzerDoc* document) override;
    void TakeBackPanelView(IDocumentView* view) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    platform::MessageAnswer ShowMessage(const platform::UserMessage& message) override;
    CTLX* ChooseTest(const std::string& title) override;
    std::optional<SLapTimeParts> EditLapTime(const SLapTimeParts& lapTime) override;
    std::optional<std::string> CreateMap(CTLX* test, int lapIndex, const std::string& mapName,
                                         const MapCreationColours& colours) override;
    // Logged as "ModifyMap '<name>'" with the toggle state; answers modifyMapAnswer.
    std::optional<std::string> ModifyMap(const std::string& mapFileName,
                                         const MapCreationColours& colours) override;
    void RunMapManager(CAnalyzerDoc* document) override;
    std::optional<COLORREF> ChooseColour(COLORREF initial) override;
    // Logged as "Multiview <frame count>" with the toggle state; cancelled.
    std::optional<SMultiviewAnswer>
    RunMultiviewDialog(const std::vector<IAnalysisFrame*>& frames) override;
    // Every view class is there unless a test names it missing.
    bool IsViewClassRegistered(const std::string& viewClass) const override;
    IDocumentationUi* GetDocumentationUi() override { return documentationUi; }
    // Logged as "ReopenTimer <id> <ms>"; the timer never fires by itself.
    bool StartReopenTimer(int timerId, int delayMs) override {
        Log("ReopenTimer " + std::to_string(timerId) + " " + std::to_string(delayMs));
        return true;
    }
    // Logged as "ProfileFile save|open <name> <folder>" with the toggle state; answers
    // profileFileAnswer (its folder with a trailing "/"), none: cancelled.
    bool ShowProfileFileDialog(bool save, std::string& path, std::string& folder,
                               const ProfileFileTypes& types) override;
    // Logged as "ExportFile <path> <folder> <title>" with the toggle state; answers
    // exportFileAnswer, none: cancelled.
    bool ShowExportFileDialog(std::string& path, const std::string& folder,
                              const ProfileFileTypes& types, const std::string& title) override;
    // Recorded in profilesRuns; answers profilesAnswer.
    std::optional<SProfilesDialogAnswer>
    RunProfilesDialog(ProfilesDialogMode mode, const std::vector<ILayout*>& layouts,
                      const std::string& name, ILayout* excluded, ILayout* preselected) override;
    // Logged as "DataExport <test name>" with the toggle state.
    void RunDataExport(const CTLX& test) override;
    // Logged as "MathChannels <mode number>" with the toggle state; runs onMathChannels when
    // set (a test's stand-in for the dialog), else answers mathChannelsAnswer.
    bool RunMathChannels(IMathChannelsDocument& document, MathChannelsMode mode) override;
    // Recorded in channelDialogRuns.
    void RunColourChannelDialog(IFinestra* window, ISalvaDati* settings,
                                const std::vector<IMisura*>& measures) override;
    void RunChannelsOrderDialog(IFinestra* window) override;
    // Logged as "BeaconShift <test name>" with the toggle state; answers beaconShiftAnswer.
    float RunBeaconShift(const CTLX& test) override;
    // Logged as "ReferenceSpeed" with the toggle state; answers referenceSpeedAnswer.
    bool RunReferenceSpeed(CAnalyzerDoc& document) override;
    // Logged as "PlotSettings" with the toggle state; the layout is kept in plotSettingsLayout.
    void RunPlotSettings(CAnalyzerDoc& document, ILayout& layout) override;
    // Both recorded in reportRuns; the report values dialog answers reportContentsAnswer.
    void RunTrackReportSettings(IFinestra& window, const std::vector<IMisura*>& measures) override;
    std::optional<SReportContentsAnswer>
    RunReportContents(IFinestra& window, const std::vector<IMisura*>& measures,
                      const std::vector<ChannelStatistic>& offered, int checkBox) override;
    // Recorded in testChannelsRuns; runs onTestChannels when set (a test's stand-in for the
    // dialog, or the dialog itself), else answers testChannelsAnswer.
    bool RunTestChannels(ITestChannelsDocument& document, IMisura* measure, IFinestra* window,
                         CTLXMisura* channel) override;
    // "StartProgressWindow" in progressCalls, then a window that records its calls there (its
    // repaints in progressRepaints); none when mainWindow is false.
    std::unique_ptr<platform::IProgressWindow> StartProgressWindow() override;

    void Log(std::string line) { calls.push_back(std::move(line)); }

    struct SProfilesRun {
        ProfilesDialogMode mode = ProfilesDialogMode::New;
        std::vector<ILayout*> layouts;
        std::string name;
        ILayout* excluded = nullptr;
        ILayout* preselected = nullptr;
        bool toggleBlocked = false;
    };
    std::optional<std::string> profileFileAnswer;
    ProfileFileTypes profileFileTypes;
    std::optional<std::string> exportFileAnswer;
    ProfileFileTypes exportFileTypes;
    std::optional<SProfilesDialogAnswer> profilesAnswer;
    std::vector<SProfilesRun> profilesRuns;

    // A colour-band (with its settings and measures) or channel-order dialog run.
    struct SChannelDialogRun {
        bool colourBands = false;
        IFinestra* window = nullptr;
        ISalvaDati* settings = nullptr;
        std::vector<IMisura*> measures;
        bool toggleBlocked = false;
    };
    std::vector<SChannelDialogRun> channelDialogRuns;

    // A track report settings or report values dialog run (offered and checkBox of the latter).
    struct SReportRun {
        bool trackReport = false;
        IFinestra* window = nullptr;
        std::vector<IMisura*> measures;
        std::vector<ChannelStatistic> offered;
        int checkBox = -1;
        bool toggleBlocked = false;
    };
    std::vector<SReportRun> reportRuns;
    // None: cancelled.
    std::optional<SReportContentsAnswer> reportContentsAnswer;

    std::vector<std::string> missingViewClasses;
    IDocumentationUi* documentationUi = nullptr; // not owned

    std::vector<std::string> calls;
    std::vector<platform::UserMessage> messages;
    // The answers of the next messages in order; Ok once they are used up.
    std::vector<platform::MessageAnswer> messageAnswers;
    bool mainWindow = true;
    std::vector<std::string> progressCalls;
    int progressRepaints = 0;
    bool savedBarStateExists = false;
    bool barToggleEnabled = true;
    int waitCursorDepth = 0;
    CAnalyzerDoc* document = nullptr;
    std::vector<IDocumentView*> panelsTakenBack;
    CTLX* chosenTest = nullptr;
    std::optional<COLORREF> colourAnswer;
    // The map name the map-creation dialog answers; none: cancelled.
    std::optional<std::string> mapAnswer;
    // What the map-creation dialog was opened with: test, lap and colours.
    struct SCreateMapRun {
        CTLX* test = nullptr;
        int lapIndex = -1;
        MapCreationColours colours{};
    };
    std::vector<SCreateMapRun> createMapRuns;
    // What the modify mode of the map-creation dialog was opened with, and what it answers.
    struct SModifyMapRun {
        std::string mapFileName;
        MapCreationColours colours{};
    };
    std::vector<SModifyMapRun> modifyMapRuns;
    std::optional<std::string> modifyMapAnswer;
    // What the lap-time dialog was opened with, and what it answers; none: cancelled.
    std::vector<SLapTimeParts> lapTimeRequests;
    std::optional<SLapTimeParts> lapTimeAnswer;
    std::function<bool(IMathChannelsDocument&, MathChannelsMode)> onMathChannels;
    bool mathChannelsAnswer = false;
    // The beacon shift dialog's answer in metres; 0: cancelled.
    float beaconShiftAnswer = 0.0F;
    // Whether the reference speed dialog answers OK.
    bool referenceSpeedAnswer = false;
    // Run by RunReferenceSpeed before it answers: what the user chose in the dialog.
    std::function<void()> onReferenceSpeed;
    ILayout* plotSettingsLayout = nullptr;
    // A test-channels dialog run, with what it was opened on.
    struct STestChannelsRun {
        IMisura* measure = nullptr;
        IFinestra* window = nullptr;
        CTLXMisura* channel = nullptr;
        bool toggleBlocked = false;
    };
    std::vector<STestChannelsRun> testChannelsRuns;
    std::function<bool(ITestChannelsDocument&, IMisura*, IFinestra*, CTLXMisura*)> onTestChannels;
    bool testChannelsAnswer = false;
};

// A frame that records what was asked of it; closing it runs onClose (a view detaching).
class RecordingFrame : public IAnalysisFrame {
public:
    explicit RecordingFrame(bool trackMap = false) : m_trackMap(trackMap) {}
    void Close() override;
    void Activate() override { calls.emplace_back("Activate"); }
    void Restore() override { calls.emplace_back("Restore"); }
    bool IsActive() const override { return active; }
    bool IsTrackMapFrame() const override { return m_trackMap; }

    std::vector<std::string> calls;
    bool active = false;
    std::function<void()> onClose;

private:
    bool m_trackMap;
};

// One hint as a view received it, with a copy of what the payload pointed to.
struct SReceivedHint {
    std::string view;
    IDocumentView* sender = nullptr;
    ViewHint hint = ViewHint::Redraw;
    HintPayload payload;
    std::string cursorReadout; // of an SCursorInfo payload
};

// A view that appends every hint to a shared log; onUpdate runs after the record.
class RecordingView : public IDocumentView {
public:
    RecordingView(std::string name, std::vector<SReceivedHint>& log,
                  IAnalysisFrame* frame = nullptr, DocumentPanel panel = DocumentPanel::None)
        : m_name(std::move(name)), m_log(log), m_frame(frame), m_panel(panel) {}

    void OnUpdate(IDocumentView* sender, ViewHint hint, const HintPayload& payload) override;
    IAnalysisFrame* GetAnalysisFrame() const override { return m_frame; }
    DocumentPanel GetPanel() const override { return m_panel; }
    const std::string& Name() const { return m_name; }

    std::function<void(ViewHint)> onUpdate;

private:
    std::string m_name;
    std::vector<SReceivedHint>& m_log;
    IAnalysisFrame* m_frame;
    DocumentPanel m_panel;
};

// The program folder, the application and the host, made before the document they serve.
class DocumentHarness {
public:
    DocumentHarness();
    ~DocumentHarness();

    // A new document (the previous one is destroyed first).
    CAnalyzerDoc& MakeDocument();
    CAnalyzerDoc& Doc() { return *m_doc; }
    void DestroyDocument() { m_doc.reset(); }

    // A test of the synthetic session (version 600) saved as <program folder>/DATA/<fileName>
    // and opened with the application's services and the id; throws when it cannot be opened.
    [[nodiscard]] std::unique_ptr<CTLX> MakeTest(int id, const std::string& testName,
                                                 const std::string& fileName);
    // MakeTest with the document's free id, appended to the document.
    CTLX* LoadTest(const std::string& testName, const std::string& fileName);

    TempProgramFolder folder;
    HarnessApp app;
    RecordingHost host;

private:
    std::unique_ptr<CAnalyzerDoc> m_doc;
};

} // namespace testsupport
