#pragma once
// The modal dialogs the document runs: the test choice, lap time, map creation and manager,
// colour, multiview, profile file, profiles, data export, colour-band and channel-order
// dialogs, the test and plot dialogs and those of a report window's contents. The main frame
// implements it; every method is pure so that a host cannot leave a dialog out unnoticed. The
// document blocks the bar toggle around each (CAnalyzerDoc::RunWithBarToggleBlocked), save the
// track report's settings, which it runs as they stand; implementations do not.

#include "app/core/IMathChannelsDocument.h"
#include "app/core/ITestChannelsDocument.h"
#include "platform/ColorRef.h"

#include <array>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class CAnalyzerDoc;
class CTLX;
class CTLXMisura;
class IAnalysisFrame;
class IFinestra;
class ILayout;
class IMisura;
class ISalvaDati;
enum class ChannelStatistic : int;

// The multiview dialog's answer: 0 a new window, 1 activate, 2 close the chosen frame.
enum class MultiviewChoice : int { NewWindow = 0, Activate = 1, Close = 2 };
struct SMultiviewAnswer {
    MultiviewChoice choice = MultiviewChoice::Activate;
    IAnalysisFrame* frame = nullptr;
};

// The profiles dialog: its modes (the stored numbers) and its answer on OK.
enum class ProfilesDialogMode : int { New = 0, Load = 1, Remove = 2, Rename = 3 };
struct SProfilesDialogAnswer {
    ILayout* layout = nullptr; // the chosen layout, none when no row was chosen
    std::string name;
};
// (description, extension) pairs of a file dialog.
using ProfileFileTypes = std::vector<std::pair<std::string, std::string>>;

// The five screen colours of the map-creation dialog.
using MapCreationColours = std::array<COLORREF, 5>;

// A lap time as the lap-time dialog edits it; maximumMs bounds what the user may enter (0: no
// bound), the dialog answers it unchanged.
struct SLapTimeParts {
    int minutes = 0;
    int seconds = 0;
    int milliseconds = 0;
    int maximumMs = 0;
};

// The report values dialog's answer on OK: every channel it listed, in its order, with the
// statistics it is to show now, and the value of its check box.
struct SReportContentsAnswer {
    std::vector<std::pair<IMisura*, std::vector<ChannelStatistic>>> shown;
    int checkBox = 0;
};

class IDocumentDialogs {
public:
    virtual ~IDocumentDialogs() = default;

    // One of the document's loaded tests; none when cancelled.
    [[nodiscard]] virtual CTLX* ChooseTest(const std::string& title) = 0;
    // None when cancelled.
    [[nodiscard]] virtual std::optional<SLapTimeParts>
    EditLapTime(const SLapTimeParts& lapTime) = 0;
    // The name of the map the dialog created; none when cancelled.
    [[nodiscard]] virtual std::optional<std::string>
    CreateMap(CTLX* test, int lapIndex, const std::string& mapName,
              const MapCreationColours& colours) = 0;
    // The map-creation dialog in its modify mode on an existing map (its file name in the
    // TRACKS folder); the name of the map saved, none when cancelled.
    [[nodiscard]] virtual std::optional<std::string>
    ModifyMap(const std::string& mapFileName, const MapCreationColours& colours) = 0;
    virtual void RunMapManager(CAnalyzerDoc* document) = 0;
    // None when cancelled.
    [[nodiscard]] virtual std::optional<COLORREF> ChooseColour(COLORREF initial) = 0;
    // The multiview dialog over the open frames of a kind; none when cancelled.
    [[nodiscard]] virtual std::optional<SMultiviewAnswer>
    RunMultiviewDialog(const std::vector<IAnalysisFrame*>& frames) = 0;
    // The profile file's save (or open) dialog over (description, extension) pairs, starting
    // with the name in the folder; true on OK, with path the chosen file and folder its folder
    // with a trailing "/".
    [[nodiscard]] virtual bool ShowProfileFileDialog(bool save, std::string& path,
                                                     std::string& folder,
                                                     const ProfileFileTypes& types) = 0;
    // The save dialog of an export over its (description, extension) pair: proposes path,
    // starts in folder, shows the title; true on OK, with path the chosen file.
    [[nodiscard]] virtual bool ShowExportFileDialog(std::string& path, const std::string& folder,
                                                    const ProfileFileTypes& types,
                                                    const std::string& title) = 0;
    // The profiles dialog over the profile's layouts, the excluded (current) layout left out
    // of the list; none when cancelled.
    [[nodiscard]] virtual std::optional<SProfilesDialogAnswer>
    RunProfilesDialog(ProfilesDialogMode mode, const std::vector<ILayout*>& layouts,
                      const std::string& name, ILayout* excluded, ILayout* preselected) = 0;
    // The data export dialog for one loaded test; what it wrote is its own business.
    virtual void RunDataExport(const CTLX& test) = 0;
    // The math-channel editor over the document; true on OK (the dialog has then applied its
    // lists to the engine and, in test mode, to every loaded test).
    [[nodiscard]] virtual bool RunMathChannels(IMathChannelsDocument& document,
                                               MathChannelsMode mode) = 0;

    // --- Channel dialogs of a layout window; each writes its changes and sends its own hint ----
    // The colour-band dialog of the window, its settings and its measures in their order.
    virtual void RunColourChannelDialog(IFinestra* window, ISalvaDati* settings,
                                        const std::vector<IMisura*>& measures) = 0;
    // The channel-order dialog of the window; it opens only when there is a channel to order.
    virtual void RunChannelsOrderDialog(IFinestra* window) = 0;

    // The beacon shift dialog for one loaded test: the signed shift in metres it answers on OK
    // (positive: the real beacon is after the recorded one), 0 when cancelled.
    [[nodiscard]] virtual float RunBeaconShift(const CTLX& test) = 0;
    // The reference speed dialog over the document's loaded tests; true on OK, when the tests
    // have taken their new reference channels.
    [[nodiscard]] virtual bool RunReferenceSpeed(CAnalyzerDoc& document) = 0;
    // The plot settings dialog on the layout; each of its applies sends the settings hint
    // through the document itself.
    virtual void RunPlotSettings(CAnalyzerDoc& document, ILayout& layout) = 0;

    // --- Contents of a report window -------------------------------------------------------------
    // The track report's settings dialog over the window's channels; it applies its changes and
    // sends its hints itself.
    virtual void RunTrackReportSettings(IFinestra& window,
                                        const std::vector<IMisura*>& measures) = 0;
    // The report values dialog over the window's channels, with the statistics on offer and the
    // value of its check box (2 hides the box); none when cancelled.
    [[nodiscard]] virtual std::optional<SReportContentsAnswer>
    RunReportContents(IFinestra& window, const std::vector<IMisura*>& measures,
                      const std::vector<ChannelStatistic>& offered, int checkBox) = 0;
    // The test-channels dialog on the measure and its test channel (either may be none) over
    // the measures of the window (none: the current layout's current window); true when it
    // ends with "Apply and Exit". Each of its applies sends its own hints.
    [[nodiscard]] virtual bool RunTestChannels(ITestChannelsDocument& document, IMisura* measure,
                                               IFinestra* window, CTLXMisura* channel) = 0;
};
