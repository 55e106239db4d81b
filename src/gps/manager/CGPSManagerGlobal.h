#pragma once
// The one global object of the GPS track manager: what the GPS-manager windows and the lap
// detection share (coordinate mode, the lap splitter and the manager document it owns, the
// nation and track-type lists with the filter switch, a current point with two local points,
// the user's system of units and the manager's folders and settings). Built on first use from
// the context that start-up (or a test) sets beforehand; freed at exit by
// DestroyGPSManagerGlobal.

#include "gps/SXYZ.h"
#include "gps/manager/GpsCoordinates.h"
#include "gps/manager/IGPSManagerDoc.h"
#include "platform/UserMessage.h"
#include "platform/WindowHandle.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CGPSLapSplitter;
class CUnitPreferences;

// What the GPS manager takes from the application. The library opens no window: what it tells
// the user goes to showMessage.
struct SGpsManagerContext {
    // Without a program folder no folder is chosen or made and no setting is read or written.
    std::string programFolder;
    // The application's INI file: a name in the program folder, or a whole path.
    std::string iniFileName;
    const CUnitPreferences* unitPreferences = nullptr; // the application's; not owned
    std::function<void(const platform::UserMessage&)> showMessage;
    // The application's "Enable channels optimization filters" setting, for the tests the GPS
    // manager opens itself; off when not given.
    std::function<bool()> applyChannelFilters;
    // Around a long load (the UI services' wait cursor); nothing when not given.
    std::function<void()> beginWaitCursor;
    std::function<void()> endWaitCursor;
};

using GpsStringList = std::vector<std::string>;
// Three coordinates of a point in one representation.
using GpsPointValues = std::array<double, 3>;
using GpsPointTexts = std::array<std::string, 3>;

// The split-laps dialog as the global object tells it to refresh.
class IGpsSplitDialogLink {
public:
    virtual ~IGpsSplitDialogLink() = default;
    virtual void RefreshFromGpsManager(int flags) = 0;
};

// The refresh flags the global object passes on.
inline constexpr int kGpsRefreshMap = 4;
inline constexpr int kGpsRefreshMeasureSystem = 0x4000;

// The representations of a point (GetCurrentPointAs and the others): the coordinate modes, and 3
// for the local east, north and up offsets.
inline constexpr int kGpsPointEcef = 0;
inline constexpr int kGpsPointDegrees = 1;
inline constexpr int kGpsPointDms = 2;
inline constexpr int kGpsPointLocal = 3;

// The four grid-sort memories (the test source's and the track source's).
struct SGpsGridSort {
    int testColumn = 0;
    bool testDescending = false;
    int trackColumn = 0;
    bool trackDescending = false;
};

class CGPSManagerGlobal {
public:
    // Chooses the folders and reads the settings from the context's program folder.
    explicit CGPSManagerGlobal(SGpsManagerContext context);
    // Writes "MEASURE_SYSTEM", then frees the document, the splitter and the lists.
    virtual ~CGPSManagerGlobal();
    CGPSManagerGlobal(const CGPSManagerGlobal&) = delete;
    CGPSManagerGlobal& operator=(const CGPSManagerGlobal&) = delete;

    // --- Coordinate mode, units, splitter --------------------------------------------------
    [[nodiscard]] GpsCoordinateMode GetMeasureSystem() const { return m_coordinateMode; }
    // With refresh the split-laps dialog is told with flag 0x4000.
    void SetMeasureSystem(GpsCoordinateMode mode, bool refresh);
    // Metric without unit preferences.
    [[nodiscard]] GpsUnitSystem GetUnitSystem() const;
    [[nodiscard]] const CUnitPreferences* GetUnitPreferences() const {
        return m_context.unitPreferences;
    }

    // Takes the splitter; the previous one is freed (none frees it).
    void SetLapSplitter(std::unique_ptr<CGPSLapSplitter> splitter);
    [[nodiscard]] CGPSLapSplitter* GetLapSplitter() const { return m_lapSplitter.get(); }
    [[nodiscard]] bool GetSplitterEnabled() const { return m_splitterEnabled != 0; }
    void SetSplitterEnabled(bool on) { m_splitterEnabled = on ? 1 : 0; }
    // The track loading runs the lap detection again when this holds.
    [[nodiscard]] bool NeedsLapDetection() const;
    // The splitter's second construction text; empty without a splitter.
    [[nodiscard]] std::string GetCurrentTrackName() const;

    [[nodiscard]] const SGpsManagerContext& GetContext() const { return m_context; }
    // Hands the message to the context's callback (nothing without one).
    void ShowMessage(const platform::UserMessage& message) const;

    // --- The manager document and the split-laps dialog ------------------------------------
    // With an owner, the document is replaced by the factory's (none without a factory);
    // nothing for a null owner.
    void CreateManagerDoc(platform::WindowHandle owner);
    [[nodiscard]] IGPSManagerDoc* GetManagerDoc() const { return m_document.get(); }
    // The dialog to refresh (not owned); null ends the link, as the dialog closes.
    void SetSplitDialog(IGpsSplitDialogLink* dialog) { m_splitDialog = dialog; }
    [[nodiscard]] IGpsSplitDialogLink* GetSplitDialog() const { return m_splitDialog; }
    // Nothing without a registered dialog.
    void RefreshSplitDialog(int flags) const;
    void RefreshSplitMap() const { RefreshSplitDialog(kGpsRefreshMap); }

    // --- Filter and lists -----------------------------------------------------------------
    [[nodiscard]] bool GetFilterOn() const { return m_filterOn != 0; }
    void SetFilterOn(bool on) { m_filterOn = on ? 1 : 0; }
    [[nodiscard]] const GpsStringList& GetAllNations() const { return m_allNations; }
    [[nodiscard]] const GpsStringList& GetAllTrackTypes() const { return m_allTrackTypes; }
    [[nodiscard]] const GpsStringList& GetSelectedNations() const { return m_selectedNations; }
    [[nodiscard]] const GpsStringList& GetSelectedTrackTypes() const {
        return m_selectedTrackTypes;
    }
    void SetAllNations(const GpsStringList& list) { m_allNations = list; }
    void SetAllTrackTypes(const GpsStringList& list) { m_allTrackTypes = list; }
    void SetSelectedNations(const GpsStringList& list) { m_selectedNations = list; }
    void SetSelectedTrackTypes(const GpsStringList& list) { m_selectedTrackTypes = list; }

    [[nodiscard]] SGpsGridSort& GetGridSort() { return m_gridSort; }
    [[nodiscard]] const SGpsGridSort& GetGridSort() const { return m_gridSort; }

    // Filter.ini written whole, at once and atomically: the switch, then all nations, all track
    // types, the selected nations and the selected track types. False leaves the old file.
    [[nodiscard]] bool SaveFilterSetting() const;
    // The four grid-sort values into the application's INI file.
    [[nodiscard]] bool SaveGridSortSettings() const;

    // --- Folders --------------------------------------------------------------------------
    [[nodiscard]] const std::string& GetProgramFolder() const { return m_context.programFolder; }
    // The application's INI file.
    [[nodiscard]] std::string GetAppIniPath() const;
    // With a trailing "/".
    [[nodiscard]] const std::string& GetIniFolder() const { return m_iniFolder; }
    // The parent's COMMON/ when that folder exists, else the program folder's; with "/".
    [[nodiscard]] const std::string& GetCommonFolder();
    // The "tracks" and "TRACK" folders of the common folder, made with their parents when
    // missing; with "/".
    [[nodiscard]] std::string GetTracksFolder();
    [[nodiscard]] std::string GetTrackFolder();
    [[nodiscard]] std::string GetLogFilePath() const;

    // --- Tracks and files -----------------------------------------------------------------
    // The track cache written into the track database; error gets the failing step's text.
    [[nodiscard]] bool SaveMpkRecords(std::string& error) const;

    // --- Points ---------------------------------------------------------------------------
    // The current point: ECEF metres. The cursor and display points: east, north and up
    // offsets in metres at the current point.
    void SetCurrentPoint(double x, double y, double z) { m_currentPoint.Set(x, y, z); }
    void SetCursorPoint(double east, double north, double up) {
        m_cursorPoint.Set(east, north, up);
    }
    void SetDisplayPoint(double east, double north, double up) {
        m_displayPoint.Set(east, north, up);
    }
    void CopyDisplayToCursor() { m_cursorPoint = m_displayPoint; }
    // In a representation (kGpsPointEcef and the others): ECEF metres; latitude and longitude
    // in degrees with the height in metres; the local offsets. Another representation gives
    // 0, 0, 0.
    [[nodiscard]] GpsPointValues GetCurrentPointAs(int representation) const;
    [[nodiscard]] GpsPointValues GetCursorPointAs(int representation) const;
    [[nodiscard]] GpsPointValues GetDisplayPointAs(int representation) const;
    // The cursor point's ECEF position in centimetres for line index (0 to 5). False, with the
    // text, for another index or a point that was never set (all three ECEF magnitudes below
    // 0.1 m); x, y and z are then unchanged.
    [[nodiscard]] bool GetLinePointEcef(int lineIndex, std::string& error, double& x, double& y,
                                        double& z) const;
    // The three values as texts in a representation, in the user's system of units; another
    // representation leaves the texts as they are.
    void FormatPointText(int representation, const GpsPointValues& values, GpsPointTexts& texts,
                         bool withUnits) const;
    // The cursor point in the current coordinate mode.
    void GetCursorPointText(GpsPointTexts& texts, bool withUnits) const;

private:
    void ChooseIniFolder();
    void ReadSettings();
    [[nodiscard]] GpsPointValues LocalPointAs(const SXYZ& offset, int representation) const;
    [[nodiscard]] std::string CommonSubfolder(const std::string& name);

    SGpsManagerContext m_context;
    IGpsSplitDialogLink* m_splitDialog = nullptr;
    std::unique_ptr<IGPSManagerDoc> m_document;
    SXYZ m_currentPoint;
    SXYZ m_cursorPoint;
    SXYZ m_displayPoint;
    GpsCoordinateMode m_coordinateMode = GpsCoordinateMode::Degrees;
    std::unique_ptr<CGPSLapSplitter> m_lapSplitter;
    std::uint8_t m_splitterEnabled = 1;
    int m_filterOn = 1;
    GpsStringList m_allNations;
    GpsStringList m_allTrackTypes;
    GpsStringList m_selectedNations;
    GpsStringList m_selectedTrackTypes;
    SGpsGridSort m_gridSort;
    std::string m_iniFolder;
    std::string m_commonFolder;
};

// Sets what the global object is built from; called by start-up and tests before its first use.
// A global object already built keeps the context it was built with.
void SetGPSManagerContext(SGpsManagerContext context);
// The factory of the manager document (start-up registers the real one; none: no document).
void SetGPSManagerDocFactory(GpsManagerDocFactory factory);
// The object, built on first use (coordinate mode 1, splitter enabled). Never none.
[[nodiscard]] CGPSManagerGlobal* GetGPSManagerGlobal();
// At exit: the track database instance, every language manager, the track cache, then the
// global object (whose destructor writes "MEASURE_SYSTEM"). The next GetGPSManagerGlobal builds
// a new one.
void DestroyGPSManagerGlobal();

// The steps of DestroyGPSManagerGlobal before the global object itself, replaceable by tests
// that record their order (each given step runs in place of the real one).
struct SGpsManagerReleaseSteps {
    std::function<void()> database;
    std::function<void()> languages;
    std::function<void()> trackCache;
};
class ScopedGpsManagerReleaseSteps {
public:
    explicit ScopedGpsManagerReleaseSteps(SGpsManagerReleaseSteps steps);
    ~ScopedGpsManagerReleaseSteps();
    ScopedGpsManagerReleaseSteps(const ScopedGpsManagerReleaseSteps&) = delete;
    ScopedGpsManagerReleaseSteps& operator=(const ScopedGpsManagerReleaseSteps&) = delete;

private:
    SGpsManagerReleaseSteps m_previous;
};

// The document of the global object (null without one) asked to load and show.
[[nodiscard]] bool ShowTestTrack(const std::string& testPath, int flag, IGPSManagerDoc* document);
[[nodiscard]] bool LoadKmlShape(const std::string& name, std::string& error, int flag,
                                IGPSManagerDoc* document);
[[nodiscard]] bool LoadKmbShape(const std::string& name, std::string& error, int flag,
                                IGPSManagerDoc* document);
// Whether the shape of a track exists in the folder: the trimmed shape file name chooses ".kml"
// or ".kmb" by its last four characters (ignoring case; any other ending: false), appended to
// the track name cleaned of path and reserved characters.
[[nodiscard]] bool TrackShapeFileExists(const std::string& folder, const std::string& shapeFileName,
                                        const std::string& trackName);
// The track name as a shape file's base name: path and reserved characters removed.
[[nodiscard]] std::string ShapeBaseName(const std::string& trackName);
