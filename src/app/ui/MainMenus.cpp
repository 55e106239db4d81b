#include "app/ui/MainMenus.h"

#include "app/core/CommandIds.h"
#include "platform/gdi/ResourceImages.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace app {

const std::vector<platform::SCommandInfo>& MainCommands() {
    static const std::vector<platform::SCommandInfo> commands{
        {cmd::kLoadTest, "ID_DATI_PRAPRI", "&Load test", ""},
        {cmd::kUnloadTest, "ID_DATI_PRCANC", "&Unload test", "Alt+F3"},
        {cmd::kLoggerSetup, "ID_FILE_QZCONF", "Zentor 2", "F5"},
        {cmd::kDownload, "ID_FILE_DOWNLOAD", "Download", ""},
        {cmd::kRecoverDownload, "ID_FILE_RECOVERDOWNLOAD", "Recover Download", ""},
        {cmd::kExportToExcel, "ID_FILE_DATAEXPORT", "Export to Excel", ""},
        {cmd::kExportKml, "ID_FILE_EXPORTKML", "Export KML", ""},
        {cmd::kExportGpx, "ID_FILE_EXPORTGPX", "Export GPX", ""},
        {cmd::kPrint, "ID_FILE_PRINT", "&Print", "Shift+F12"},
        {cmd::kPrintPreview, "ID_FILE_PRINT_PREVIEW", "Print Pre&view", "Shift+F11"},
        {cmd::kVehicle, "ID_FILE_VEHICLE", "Vehicle", ""},
        {cmd::kPreferences, "ID_FILE_PREFERENCES", "Preferences", "Shift+F6"},
        {cmd::kLanguage, "ID_FILE_LANGUAGE", "Language", ""},
        {cmd::kExit, "ID_APP_EXIT", "E&xit", ""},
        {cmd::kMathChannels, "ID_MODIFICA_MISURE_CALCOLATE", "&Math channels", "Alt+F8"},
        {cmd::kModifyTestChannels, "ID_MODIFICA_MISURE_RICALCOLA", "Modify test channels",
         "Alt+F10"},
        {cmd::kChannelsOrder, "ID_MODIFY_CHANNELSORDER", "Channels order", ""},
        {cmd::kMoveBeacon, "ID_MODIFY_BEACONSHIFT", "Move beacon", ""},
        {cmd::kReferenceSpeed, "ID_MODIFY_REFERENCESPEED", "Reference speed", ""},
        {cmd::kTimeDistance, "ID_MODIFY_TIMEDISTANCEMODE", "Time/Dist", ""},
        {cmd::kSnap, "ID_MODIFY_SNAPON", "Snap ON/OFF", ""},
        {cmd::kToggleDelta, "ID_MODIFY_TOGGLEDELTA", "Delta ON/OFF", ""},
        {cmd::kMeasuresToolbar, "ID_VIEW_DISPLAYED", "Measures toolbar", "Alt+F11"},
        {cmd::kLapsToolbar, "ID_VIEW_LAPSTOOLBAR", "Laps toolbar", ""},
        {cmd::kChannelsGraph, "ID_VIS_MEASURESGRAPH", "Channels", "Ctrl+F2"},
        {cmd::kXYGraph, "ID_VIS_GRXY", "X-Y graph", "Ctrl+F5"},
        {cmd::kHistogram, "ID_VIS_HISTO", "Histogram", "Ctrl+F8"},
        {cmd::kFrequency, "ID_VIS_GRFREQ", "Frequency", "Ctrl+F3"},
        {cmd::kLapTimes, "ID_VIS_TEMPIPROVE", "Lap times", "Ctrl+F7"},
        {cmd::kSplitTimes, "ID_VIS_INTERTEMPI", "Split times", "Ctrl+F6"},
        {cmd::kTrackMap, "ID_VIS_CIRCUITO", "Track map", "Shift+F1"},
        {cmd::kTrackReport, "ID_VIS_TRACKREPORT", "Track report", "Ctrl+F9"},
        {cmd::kChannelsReport, "ID_VIS_CHANREPORT", "Channels report", "Ctrl+F4"},
        {cmd::kDashboard, "ID_VIS_CRUSCOTTO", "Dashboard", "Ctrl+F11"},
        {cmd::kLapReplay, "ID_VIS_LAPREPLAY", "Lap replay", "Ctrl+F10"},
        {cmd::kMovie, "ID_VIS_MOVIE", "Movie", "Ctrl+F12"},
        {cmd::kEngineRpmAnalysis, "ID_ENGINE_ANALYSIS", "Engine RPM analysis", ""},
        {cmd::kGpsData, "ID_VIS_GPSDATA", "GPS data", ""},
        {cmd::kCarburationAnalysis, "ID_CARBURAZIONE_ANALYSIS", "Carburation analysis", ""},
        {cmd::kGGAcceleration, "ID_GG_ANALYSIS", "G-G acceleration", ""},
        {cmd::kSuspensionAnalysis, "ID_VIEW_SUSPENSIONANALYSIS", "Suspension analysis", "Shift+F5"},
        {cmd::kSetupAnalysis, "ID_VIS_SETUP", "Setup analysis", ""},
        {cmd::kSuspensionBasic, "ID_VIEW_SUSPENSIONANALYSIS_XTOOLBAR_BASIC", "BASIC", ""},
        {cmd::kSuspensionAdvanced, "ID_VIEW_SUSPENSIONANALYSIS_XTOOLBAR_ADVANCED", "ADVANCED", ""},
        {cmd::kOverlappedGraphs, "ID_OPTIONS_GRAPH_OVLPD", "Overlapped graphs", ""},
        {cmd::kTiledGraphs, "ID_OPTIONS_GRAPH_TILED", "Tiled graphs", ""},
        {cmd::kMixedGraphs, "ID_OPTIONS_GRAPH_MIXED", "Mixed graphs", ""},
        {cmd::kSwitchGraphType, "ID_OPTIONS_SWITCHGRAPHTYPE", "Switch Graph Type", ""},
        {cmd::kPlotSettings, "ID_OPTIONS_PLOTSETTINGS", "Plot settings", "Alt+F9"},
        {cmd::kSettings, "ID_OPTIONS_SETTINGS", "Settings", ""},
        {cmd::kSplitTable, "ID_SPLITMAPPA_TABLE", "Table", ""},
        {cmd::kSplitGraphic, "ID_SPLITMAPPA_GRAPHIC", "Graphic", ""},
        {cmd::kZoomEnable, "ID_OPTIONS_ZOOMENABLE", "Zoom &Enable", "Shift+F9"},
        {cmd::kZoomToOneLap, "ID_OPTIONS_ZOOM1LAP", "Zoom to 1 lap", "Shift+F10"},
        {cmd::kZoomIn, "ID_OPTIONS_ZOOMIN", "Zoom In", ""},
        {cmd::kZoomOut, "ID_OPTIONS_ZOOMOUT", "Zoom Out", ""},
        {cmd::kDataAnimation, "ID_VIS_ANIM_ON", "Data animation", "F12"},
        {cmd::kRunsAligned, "ID_OPTIONS_RUNSALIGNED", "Runs aligned", ""},
        {cmd::kTopView, "ID_VIEWPOINT_TOPVIEW", "Top view", ""},
        {cmd::kBottomView, "ID_VIEWPOINT_BOTTOMVIEW", "Bottom view", ""},
        {cmd::kFrontView, "ID_VIEWPOINT_FRONTVIEW", "Front view", ""},
        {cmd::kBackView, "ID_VIEWPOINT_BACKVIEW", "Back view", ""},
        {cmd::kLeftView, "ID_VIEWPOINT_LEFTVIEW", "Left view", ""},
        {cmd::kRightView, "ID_VIEWPOINT_RIGHTVIEW", "Right view", ""},
        {cmd::kResetView, "ID_VIEWPOINT_RESETVIEW", "Reset view", ""},
        {cmd::kRotateLeft, "ID_VIEWPOINT_ROTATELEFT", "Rotate left", ""},
        {cmd::kRotateRight, "ID_VIEWPOINT_ROTATERIGHT", "Rotate right", ""},
        {cmd::kGps3DZoomIn, "ID_ZOOM_ZOOMIN", "Zoom In", ""},
        {cmd::kGps3DZoomOut, "ID_ZOOM_ZOOMOUT", "Zoom Out", ""},
        {cmd::kGps3DShowAll, "ID_ZOOM_SHOWALL", "Show All", ""},
        {cmd::kShowGrid, "ID_GPSTOOLS_GRID", "Grid", ""},
        {cmd::kGridSettings, "ID_GPSTOOLS_GRIDSETTINGS", "Grid Settings", ""},
        {cmd::kColourChannel, "ID_GPSTOOLS_COLORCHANNEL", "Color channel", ""},
        {cmd::kSaveProfile, "ID_FILE_SAVELAYOUT", "Save Profile", ""},
        {cmd::kLoadProfile, "ID_FILE_LOADLAYOUT", "Load Profile", ""},
        {cmd::kRemoveProfile, "ID_FILE_REMOVELAYOUT", "Remove Profile", ""},
        {cmd::kRenameProfile, "ID_FILE_RENAMELAYOUT", "Rename Profile", ""},
        {cmd::kImportProfile, "ID_FILE_IMPORTPROFILE", "Import profile", ""},
        {cmd::kExportProfile, "ID_FILE_EXPORTPROFILE", "Export profile", ""},
        {cmd::kNewMap, "ID_MAP_NEW", "New map", ""},
        {cmd::kMapManager, "ID_MAP_MANAGER", "Map manager", ""},
        {cmd::kManual, "ID_MANUALE_ANALISI", "Manual", "F1"},
        {cmd::kCheckDocumentation, "ID_HELP_CHECKDOCUMENTATION",
         "Check for updated documentation online", ""},
        {cmd::kContactUs, "ID_HELP_CONTACTUS", "Contact us", ""},
        {cmd::kNewsletter, "ID_HELP_NEWSLETTER", "Subscribe to VEK Newsletter", ""},
        {cmd::kAbout, "ID_APP_ABOUT", "&About QZ2Analysis...", ""},
    };
    return commands;
}

const std::vector<SPopup>& MainMenuPopups() {
    static const std::vector<SPopup> popups{
        {"&File",
         {cmd::kLoadTest, cmd::kUnloadTest, kSeparator, cmd::kLoggerSetup, cmd::kDownload,
          cmd::kRecoverDownload, kSeparator, cmd::kExportToExcel, cmd::kExportKml, cmd::kExportGpx,
          kSeparator, cmd::kPrint, cmd::kPrintPreview, kSeparator, cmd::kVehicle, cmd::kPreferences,
          cmd::kLanguage, kSeparator, cmd::kExit}},
        {"&Data",
         {cmd::kMathChannels, cmd::kModifyTestChannels, cmd::kChannelsOrder, cmd::kMoveBeacon,
          cmd::kReferenceSpeed, kSeparator, cmd::kTimeDistance, cmd::kSnap, cmd::kToggleDelta}},
        {"&View",
         {cmd::kMeasuresToolbar, cmd::kLapsToolbar, kSeparator, cmd::kChannelsGraph, cmd::kXYGraph,
          cmd::kHistogram, cmd::kFrequency, cmd::kLapTimes, cmd::kSplitTimes, cmd::kTrackMap,
          cmd::kTrackReport, cmd::kChannelsReport, cmd::kDashboard, cmd::kLapReplay, cmd::kMovie,
          cmd::kEngineRpmAnalysis, cmd::kGpsData, cmd::kCarburationAnalysis, cmd::kGGAcceleration}},
        {"&Options",
         {cmd::kOverlappedGraphs, cmd::kTiledGraphs, cmd::kMixedGraphs, cmd::kSwitchGraphType,
          kSeparator, cmd::kPlotSettings, cmd::kSettings, kSeparator, cmd::kZoomEnable,
          cmd::kZoomToOneLap, cmd::kZoomIn, cmd::kZoomOut, cmd::kDataAnimation, cmd::kRunsAligned}},
        {"&Profiles",
         {cmd::kSaveProfile, cmd::kLoadProfile, cmd::kRemoveProfile, cmd::kRenameProfile,
          kSeparator, cmd::kImportProfile, cmd::kExportProfile}},
        {"&Map", {cmd::kNewMap, cmd::kMapManager}},
        {"&Help",
         {cmd::kManual, cmd::kCheckDocumentation, kSeparator, cmd::kContactUs, cmd::kNewsletter,
          kSeparator, cmd::kAbout}},
        // Last: the popups before it keep their places (the language files title them by
        // place).
        {"GPS",
         {cmd::kTopView, cmd::kBottomView, cmd::kFrontView, cmd::kBackView, cmd::kLeftView,
          cmd::kRightView, cmd::kResetView, kSeparator, cmd::kRotateLeft, cmd::kRotateRight,
          kSeparator, cmd::kGps3DZoomIn, cmd::kGps3DZoomOut, cmd::kGps3DShowAll, kSeparator,
          cmd::kShowGrid, cmd::kGridSettings, cmd::kColourChannel, cmd::kRunsAligned}},
    };
    return popups;
}

const std::vector<unsigned>& ToolbarSet128() {
    static const std::vector<unsigned> set{cmd::kLoadTest,
                                           cmd::kUnloadTest,
                                           kSeparator,
                                           cmd::kLoggerSetup,
                                           kSeparator,
                                           cmd::kChannelsGraph,
                                           cmd::kXYGraph,
                                           cmd::kHistogram,
                                           cmd::kFrequency,
                                           cmd::kChannelsReport,
                                           cmd::kLapTimes,
                                           cmd::kSplitTimes,
                                           cmd::kTrackMap,
                                           cmd::kTrackReport,
                                           cmd::kDashboard,
                                           cmd::kLapReplay,
                                           cmd::kEngineRpmAnalysis,
                                           cmd::kSuspensionAnalysis,
                                           kSeparator,
                                           cmd::kMathChannels,
                                           cmd::kModifyTestChannels,
                                           cmd::kExportToExcel,
                                           kSeparator,
                                           cmd::kPreferences,
                                           cmd::kManual};
    return set;
}

namespace {

void AddItems(QMenu* menu, const std::vector<unsigned>& items, platform::CCommandRouter& router) {
    for (const unsigned id : items) {
        if (id == kSeparator) {
            menu->addSeparator();
        } else {
            menu->addAction(router.Action(id));
        }
    }
}

// The button shows the command's picture, the menus keep their texts alone; a command without a
// picture shows its text on the button.
QAction* WithPicture(QAction* action) {
    if (action->icon().isNull()) {
        const QIcon picture = platform::LoadToolbarPicture(platform::CommandIdOf(action));
        if (!picture.isNull()) {
            action->setIcon(picture);
            action->setIconVisibleInMenu(false);
        }
    }
    return action;
}

} // namespace

void BuildMainMenuBar(QMenuBar* bar, platform::CCommandRouter& router) {
    bar->clear();
    int position = 0;
    for (const SPopup& popup : MainMenuPopups()) {
        QMenu* menu = bar->addMenu(QString::fromUtf8(popup.title));
        menu->menuAction()->setObjectName(QStringLiteral("popup_%1").arg(position));
        AddItems(menu, popup.items, router);
        if (position == kViewPopupPosition) {
            QMenu* suspension = menu->addMenu(QString::fromUtf8(kSuspensionPopupTitle));
            AddItems(suspension, {cmd::kSuspensionBasic, cmd::kSuspensionAdvanced}, router);
        }
        router.WatchMenu(menu);
        ++position;
    }
}

void LoadToolbarSet(QToolBar* toolBar, const std::vector<unsigned>& set,
                    platform::CCommandRouter& router) {
    toolBar->clear();
    for (const unsigned id : set) {
        if (id == kSeparator) {
            toolBar->addSeparator();
        } else {
            toolBar->addAction(WithPicture(router.Action(id)));
        }
    }
    router.RefreshActions(toolBar->actions());
}

} // namespace app
