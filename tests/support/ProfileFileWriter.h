#pragma once
// Writes Analysis.xml profile files the way the Windows program did, from a plain description:
// its own transcription of the element names and order, Windows-1252 bytes under an
// "ISO-8859-1" label, tab indentation and CR CR LF line ends (or LF only and no indentation).
// It includes nothing of the profile code, so the profile's reader is checked against it.

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// A settings element of a window, written as given: a value, or a group of children.
struct ProfileElement {
    std::string name;
    std::string value; // UTF-8; ignored when children are given
    std::vector<ProfileElement> children;
};

struct ProfileThreshold {
    std::string unit; // "0000_0000_C"
    double minValue = 0.0;
    double maxValue = 111.0;
    int decimals = 2;
    double minAlarm = 0.0;
    double maxAlarm = 111.0;
};

struct ProfileMeasure {
    std::string name;
    std::vector<std::pair<int, int>> keys; // (function, position)
    std::vector<ProfileThreshold> thresholds;
};

struct ProfileWindow {
    double x = 0.1, y = 0.1, cx = 0.5, cy = 0.4;
    int type = 0;
    int index = 0;
    std::vector<ProfileElement> settings;
    std::string name = "Unknown Window";
    bool shown = true;
    bool toBeShown = false;
};

// A measure's record of one layout; without a record nothing is written.
struct ProfileMeasureInLayout {
    bool hasRecord = false;
    std::vector<std::pair<int, std::uint32_t>> segmentColours; // (segment, COLORREF)
    bool minAlarm = false, maxAlarm = false, progressBar = false;
};

struct ProfileBand {
    std::uint32_t colour = 0;
    bool used = true;
};

// A measure's record of one window with its 3D colouring; without a record nothing is written.
struct ProfileMeasureInWindow {
    bool hasRecord = false;
    bool shown = false, scaleOverlapped = false, scaleMixed = false;
    int mixedPosition = 0;
    int order = 0;
    int headerColumnClicked = -1;
    // WantMin, WantDistMin, WantTimeMin, WantMax, WantDistMax, WantTimeMax, WantMed,
    // WantIntegral, WantModuleIntegral, WantRange, WantCambioStato, MostraRif.
    std::array<bool, 12> wants{};
    double minimum = 0.0, maximum = 0.0;
    bool smooth = true;
    int bandCount = 4;
    int bandMode = 1;
    double bandMinimum = 0.0, bandMaximum = 0.0, bandWidth = 0.0;
    bool useLower = true, useGreater = true;
    std::array<ProfileBand, 10> bands{};
};

struct ProfileLayout {
    std::string name;
    bool used = false;
    bool canUpdateListMainWindows = false;
    bool childWndMaximized = true;
    int snapMode = 0;
    int plotBase = 1;
    std::array<std::uint32_t, 34> colours{}; // in the file's order of colour keys
    std::vector<ProfileWindow> windows;
    std::vector<std::pair<int, std::uint32_t>> segmentColours; // ColorePerTratto
    bool useColorPerTratto = false;
    std::vector<ProfileMeasureInLayout> measures;               // one per profile measure
    std::vector<std::vector<ProfileMeasureInWindow>> perWindow; // [window][measure]
};

struct ProfileBar {
    int id = 0;
    std::array<int, 6> dims{236, 200, 255, 200, 200, 200}; // HorzCX, HorzCY, VertCX, ...
};

struct ProfileOptions {
    int algoritmoMappa = 0;
    std::string teamLogo, teamInfo, teamName; // a line break in teamInfo is "\n"
    int showSplashScreen = 1;
    int vehicleType = 1;
    std::array<int, 5> variants{1, 1, 1, 0, 1}; // Kart, Auto, Bike, Boat, Drag
    int fahrenheit = 0, imperial = 0, psi = 0;
    // MultiView, DisableNotMarker, EnableFilters, ShowMainMeasuresListGroupedByTLX,
    // LoadAllNewTlxDoubleClicked, OpenTlxOnlyWithMeasureView.
    std::array<int, 6> flags{0, 0, 1, 1, 0, 1};
    int showSettingModality = 0;
    int excelSeparaFrazionari = -1, excelCompatibility = -1;
    std::uint32_t lapReplayColour1 = 20480, lapReplayColour2 = 16711680;
    std::array<std::string, 4> lapReplayChannels;
    // FolderNetKarFiles, FolderLastImport, FolderLastExport, FolderLastExportProfiles.
    std::array<std::string, 4> folders;
    int radioChannelsOrderApplyView = 0;
    std::string stringaFiltri;
    int usaCriteriSelezione = 0, mostraSoloAbilitati = 0;
};

struct ProfileDescription {
    std::vector<ProfileMeasure> measures;
    std::vector<ProfileLayout> layouts;
    std::vector<ProfileBar> bars;
    bool withOptions = true; // false: no option element at all
    ProfileOptions options;
    // Criteria TestType, Vehicle, Driver, Championship, Track; column widths and order of the
    // tests list, then of the database list.
    std::array<std::vector<int>, 9> lists;
};

enum class ProfileFileForm {
    Windows,          // tabs, every line ending in CR CR LF
    LfOnlyUnindented, // the same elements, LF line ends, no indentation
};

// The file's bytes. Characters outside Windows-1252 are written as numeric references.
[[nodiscard]] std::string WriteOriginalProfile(const ProfileDescription& profile,
                                               ProfileFileForm form);

// The 34 layout colour element names in file order, as the Windows program wrote them.
[[nodiscard]] const std::array<const char*, 34>& ProfileLayoutColourNames();

} // namespace testsupport
