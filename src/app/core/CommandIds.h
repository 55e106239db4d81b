#pragma once
// Every command id of the menus, toolbars and popup menus by name: the numbers are stored in
// layouts and routed to handlers, so they never change. Header-only and free of includes, so that
// every library that routes commands can use it. Each comment gives the language key of the
// command's text (where it has one) and its English text.

namespace cmd {

// --- Main menu "File" ------------------------------------------------------------------------
inline constexpr unsigned kLoadTest = 32906;        // ID_DATI_PRAPRI "&Load test"
inline constexpr unsigned kUnloadTest = 32823;      // ID_DATI_PRCANC "&Unload test"
inline constexpr unsigned kLoggerSetup = 32830;     // ID_FILE_QZCONF "Zentor 2"
inline constexpr unsigned kDownload = 33351;        // ID_FILE_DOWNLOAD "Download"
inline constexpr unsigned kRecoverDownload = 33352; // ID_FILE_RECOVERDOWNLOAD "Recover Download"
inline constexpr unsigned kExportToExcel = 32867;   // ID_FILE_DATAEXPORT "Export to Excel"
inline constexpr unsigned kExportKml = 33469;       // ID_FILE_EXPORTKML "Export KML"
inline constexpr unsigned kExportGpx = 33562;       // ID_FILE_EXPORTGPX "Export GPX"
inline constexpr unsigned kPrint = 57607;           // ID_FILE_PRINT "&Print"
inline constexpr unsigned kPrintPreview = 57609;    // ID_FILE_PRINT_PREVIEW "Print Pre&view"
inline constexpr unsigned kVehicle = 33372;         // ID_FILE_VEHICLE "Vehicle"
inline constexpr unsigned kPreferences = 32827;     // ID_FILE_PREFERENCES "Preferences"
inline constexpr unsigned kLanguage = 33369;        // ID_FILE_LANGUAGE "Language"
inline constexpr unsigned kExit = 57665;            // ID_APP_EXIT "E&xit"

// --- Main menu "Data" ------------------------------------------------------------------------
inline constexpr unsigned kMathChannels = 32884; // ID_MODIFICA_MISURE_CALCOLATE "&Math channels"
// ID_MODIFICA_MISURE_RICALCOLA "Modify test channels"
inline constexpr unsigned kModifyTestChannels = 32902;
inline constexpr unsigned kChannelsOrder = 33507;  // ID_MODIFY_CHANNELSORDER "Channels order"
inline constexpr unsigned kMoveBeacon = 32859;     // ID_MODIFY_BEACONSHIFT "Move beacon"
inline constexpr unsigned kReferenceSpeed = 32900; // ID_MODIFY_REFERENCESPEED "Reference speed"
inline constexpr unsigned kTimeDistance = 33373;   // ID_MODIFY_TIMEDISTANCEMODE "Time/Dist"
inline constexpr unsigned kSnap = 33374;           // ID_MODIFY_SNAPON "Snap ON/OFF"
inline constexpr unsigned kToggleDelta = 33393;    // ID_MODIFY_TOGGLEDELTA "Delta ON/OFF"

// --- Main menu "View" ------------------------------------------------------------------------
inline constexpr unsigned kMeasuresToolbar = 32806;   // ID_VIEW_DISPLAYED "Measures toolbar"
inline constexpr unsigned kLapsToolbar = 32912;       // ID_VIEW_LAPSTOOLBAR "Laps toolbar"
inline constexpr unsigned kChannelsGraph = 32811;     // ID_VIS_MEASURESGRAPH "Channels"
inline constexpr unsigned kXYGraph = 32813;           // ID_VIS_GRXY "X-Y graph"
inline constexpr unsigned kHistogram = 32814;         // ID_VIS_HISTO "Histogram"
inline constexpr unsigned kFrequency = 32801;         // ID_VIS_GRFREQ "Frequency"
inline constexpr unsigned kLapTimes = 32882;          // ID_VIS_TEMPIPROVE "Lap times"
inline constexpr unsigned kSplitTimes = 32818;        // ID_VIS_INTERTEMPI "Split times"
inline constexpr unsigned kTrackMap = 32820;          // ID_VIS_CIRCUITO "Track map"
inline constexpr unsigned kTrackReport = 32886;       // ID_VIS_TRACKREPORT "Track report"
inline constexpr unsigned kChannelsReport = 32908;    // ID_VIS_CHANREPORT "Channels report"
inline constexpr unsigned kDashboard = 32805;         // ID_VIS_CRUSCOTTO "Dashboard"
inline constexpr unsigned kLapReplay = 32815;         // ID_VIS_LAPREPLAY "Lap replay"
inline constexpr unsigned kMovie = 33303;             // ID_VIS_MOVIE "Movie"
inline constexpr unsigned kEngineRpmAnalysis = 32865; // ID_ENGINE_ANALYSIS "Engine RPM analysis"
inline constexpr unsigned kGpsData = 33413;           // ID_VIS_GPSDATA "GPS data"
// ID_CARBURAZIONE_ANALYSIS "Carburation analysis"
inline constexpr unsigned kCarburationAnalysis = 33522;
inline constexpr unsigned kGGAcceleration = 33523; // ID_GG_ANALYSIS "G-G acceleration"
// ID_VIEW_SUSPENSIONANALYSIS "Suspension analysis"
inline constexpr unsigned kSuspensionAnalysis = 33246;
inline constexpr unsigned kSetupAnalysis = 32799; // ID_VIS_SETUP "Setup analysis"
// ID_VIEW_SUSPENSIONANALYSIS_XTOOLBAR_BASIC "BASIC"
inline constexpr unsigned kSuspensionBasic = 33526;
// ID_VIEW_SUSPENSIONANALYSIS_XTOOLBAR_ADVANCED "ADVANCED"
inline constexpr unsigned kSuspensionAdvanced = 33527;

// --- Main menu "Options" ---------------------------------------------------------------------
inline constexpr unsigned kOverlappedGraphs = 32921; // ID_OPTIONS_GRAPH_OVLPD "Overlapped graphs"
inline constexpr unsigned kTiledGraphs = 32922;      // ID_OPTIONS_GRAPH_TILED "Tiled graphs"
inline constexpr unsigned kMixedGraphs = 32923;      // ID_OPTIONS_GRAPH_MIXED "Mixed graphs"
// ID_OPTIONS_SWITCHGRAPHTYPE "Switch Graph Type"
inline constexpr unsigned kSwitchGraphType = 33395;
inline constexpr unsigned kPlotSettings = 32816;  // ID_OPTIONS_PLOTSETTINGS "Plot settings"
inline constexpr unsigned kSettings = 33283;      // ID_OPTIONS_SETTINGS "Settings"
inline constexpr unsigned kZoomEnable = 32897;    // ID_OPTIONS_ZOOMENABLE "Zoom &Enable"
inline constexpr unsigned kZoomToOneLap = 32898;  // ID_OPTIONS_ZOOM1LAP "Zoom to 1 lap"
inline constexpr unsigned kZoomIn = 33339;        // ID_OPTIONS_ZOOMIN "Zoom In"
inline constexpr unsigned kZoomOut = 33337;       // ID_OPTIONS_ZOOMOUT "Zoom Out"
inline constexpr unsigned kDataAnimation = 32891; // ID_VIS_ANIM_ON "Data animation"
inline constexpr unsigned kRunsAligned = 33470;   // ID_OPTIONS_RUNSALIGNED "Runs aligned"

// --- Main menu "Profiles" --------------------------------------------------------------------
inline constexpr unsigned kSaveProfile = 33490;   // ID_FILE_SAVELAYOUT "Save Profile"
inline constexpr unsigned kLoadProfile = 33492;   // ID_FILE_LOADLAYOUT "Load Profile"
inline constexpr unsigned kRemoveProfile = 33491; // ID_FILE_REMOVELAYOUT "Remove Profile"
inline constexpr unsigned kRenameProfile = 33493; // ID_FILE_RENAMELAYOUT "Rename Profile"
inline constexpr unsigned kImportProfile = 33508; // ID_FILE_IMPORTPROFILE "Import profile"
inline constexpr unsigned kExportProfile = 33509; // ID_FILE_EXPORTPROFILE "Export profile"

// --- Main menu "Map" -------------------------------------------------------------------------
inline constexpr unsigned kNewMap = 32786;     // ID_MAP_NEW "New map"
inline constexpr unsigned kMapManager = 32787; // ID_MAP_MANAGER "Map manager"

// --- Main menu "Help" ------------------------------------------------------------------------
inline constexpr unsigned kManual = 32809; // ID_MANUALE_ANALISI "Manual"
// ID_HELP_CHECKDOCUMENTATION "Check for updated documentation online"
inline constexpr unsigned kCheckDocumentation = 33517;
inline constexpr unsigned kContactUs = 32926;  // ID_HELP_CONTACTUS "Contact us"
inline constexpr unsigned kNewsletter = 33518; // ID_HELP_NEWSLETTER "Subscribe to VEK Newsletter"
inline constexpr unsigned kAbout = 57664;      // ID_APP_ABOUT "&About QZ2Analysis..."

// --- Main menu commands the tests browser answers --------------------------------------------
inline constexpr unsigned kImportNetKar = 33271;   // "Import File NetKar"
inline constexpr unsigned kTestProperties = 33278; // "Test properties"
inline constexpr unsigned kImportTest = 33279;     // "Import test"
inline constexpr unsigned kExportTest = 33280;     // "Export test"

// --- Toolbar buttons of the analysis views ---------------------------------------------------
inline constexpr unsigned kLoadMovie = 33321; // ID_OPTIONS_LOADMOVIE "Loads a movie from file"
// ID_OPTIONS_SETSTARTOFLAPINMOVIE "Set start of lap in movie"
inline constexpr unsigned kSetStartOfLapInMovie = 33323;
inline constexpr unsigned kPlayMovie = 33327; // ID_OPTIONS_PLAYMOVIE "Play movie"
// ID_OPTIONS_STEPFORWARDMOVIE "Step forward movie"
inline constexpr unsigned kStepForwardMovie = 33328;
// ID_OPTIONS_STEPBACKWARDMOVIE "Step backward movie"
inline constexpr unsigned kStepBackwardMovie = 33329;
inline constexpr unsigned kShowGrid = 33421;      // ID_GPSTOOLS_GRID "Show Grid"
inline constexpr unsigned kGps3DZoomIn = 33444;   // ID_ZOOM_ZOOMIN "Zoom In"
inline constexpr unsigned kGps3DZoomOut = 33445;  // ID_ZOOM_ZOOMOUT "Zoom Out"
inline constexpr unsigned kGps3DShowAll = 33446;  // ID_ZOOM_SHOWALL "Show All"
inline constexpr unsigned kResetView = 33443;     // ID_VIEWPOINT_RESETVIEW "Reset view"
inline constexpr unsigned kGridSettings = 33448;  // ID_GPSTOOLS_GRIDSETTINGS "Grid Settings"
inline constexpr unsigned kFrontView = 33449;     // ID_VIEWPOINT_FRONTVIEW "Front view"
inline constexpr unsigned kBackView = 33450;      // ID_VIEWPOINT_BACKVIEW "Back view"
inline constexpr unsigned kLeftView = 33451;      // ID_VIEWPOINT_LEFTVIEW "Left view"
inline constexpr unsigned kRightView = 33452;     // ID_VIEWPOINT_RIGHTVIEW "Right view"
inline constexpr unsigned kBottomView = 33453;    // ID_VIEWPOINT_BOTTOMVIEW "Bottom view"
inline constexpr unsigned kTopView = 33454;       // ID_VIEWPOINT_TOPVIEW "Top view"
inline constexpr unsigned kRotateLeft = 33463;    // ID_VIEWPOINT_ROTATELEFT "Rotate Left"
inline constexpr unsigned kRotateRight = 33464;   // ID_VIEWPOINT_ROTATERIGHT "Rotate Right"
inline constexpr unsigned kColourChannel = 33500; // "Color channel" (the view menus)
inline constexpr unsigned kSplitTable = 33505;    // ID_SPLITMAPPA_TABLE "Table"
inline constexpr unsigned kSplitGraphic = 33506;  // ID_SPLITMAPPA_GRAPHIC "Graphic"
// ID_MODIFY_ADDREPORTOBJECTS "Add/Remove Report Objects"
inline constexpr unsigned kAddReportObjects = 33510;
inline constexpr unsigned kAddNewGraph = 33548;    // ID_ADD_NEWGRAPH "Add a graph into the page"
inline constexpr unsigned kManageAthletes = 33561; // ID_BTN_MANAGE_ATHLETES "Athletes Management"

// --- The tests browser's test list popup (menu 251, table IDR_DX_TEST_DATABASE) --------------
// The criteria trees of the selection dialog use Lock and Unlock of the same menu.
inline constexpr unsigned kTestMenuLock = 32861;       // "Lock"
inline constexpr unsigned kTestMenuUnlock = 32862;     // "Unlock"
inline constexpr unsigned kTestMenuOpen = 32899;       // "Open test"
inline constexpr unsigned kTestMenuProperties = 32904; // "Test properties"
inline constexpr unsigned kTestMenuDelete = 32905;     // "Delete test from database"
inline constexpr unsigned kTestMenuExport = 32913;     // "Export test"
inline constexpr unsigned kTestMenuAdd = 32914;        // "Add test"
inline constexpr unsigned kTestMenuClose = 32915;      // "Close test"
inline constexpr unsigned kMailTest = 33277;           // "eMail test" (also the main menu's)
inline constexpr unsigned kOpenTestFolder = 33275;     // "Open test folder" (also the main menu's)

// --- Lap popups (menu 245 of the tests browser, the lap sliders, the laps panel; table
// IDR_DX_PRINCIPALE). The lap menu's "Open tlx file" is kLoadTest.
inline constexpr unsigned kLoadMap = 32840;              // "Load map"
inline constexpr unsigned kUnloadCollectedTests = 32849; // "Unload test"
inline constexpr unsigned kEnableLap = 32850;            // ID_ENABLE "Enable lap"
inline constexpr unsigned kDisableLap = 32851;           // ID_DISABLE "Disable lap"
inline constexpr unsigned kSetAsReference = 32852;       // "Set as reference"
inline constexpr unsigned kShowLap = 32853;              // ID_SHOWLAP "Show lap"
inline constexpr unsigned kHideLap = 32854;              // ID_HIDELAP "Hide lap"
inline constexpr unsigned kMergeWithNextLap = 32855;     // "Merge to the next lap"
inline constexpr unsigned kInsertLap = 32856;            // "Insert lap"
inline constexpr unsigned kShowRelatedFile = 32857;      // "Show related file"
inline constexpr unsigned kShowBestLap = 33515;          // ID_SHOWBESTLAP "Show best lap"
inline constexpr unsigned kShowAllLaps = 33514;          // ID_SHOWALLLAPS "Show all laps"

// The 3D window's commands of the "GPS" menu and the 3D view toolbar: the active 3D window
// answers them, and they are greyed while another window, or none, is active.
inline constexpr unsigned kGps3DViewCommands[] = {
    kTopView,      kBottomView,   kFrontView,  kBackView,     kLeftView,
    kRightView,    kResetView,    kRotateLeft, kRotateRight,  kGps3DZoomIn,
    kGps3DZoomOut, kGps3DShowAll, kShowGrid,   kGridSettings, kColourChannel};

} // namespace cmd
