#include "app/ui/MainMenus.h"

#include "platform/gdi/ResourceImages.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace app {

const std::vector<platform::SCommandInfo>& MainCommands() {
    static const std::vector<platform::SCommandInfo> commands{
        {32906, "ID_DATI_PRAPRI", "&Load test", ""},
        {32823, "ID_DATI_PRCANC", "&Unload test", "Alt+F3"},
        {32830, "ID_FILE_QZCONF", "Zentor 2", "F5"},
        {33351, "ID_FILE_DOWNLOAD", "Download", ""},
        {33352, "ID_FILE_RECOVERDOWNLOAD", "Recover Download", ""},
        {32867, "ID_FILE_DATAEXPORT", "Export to Excel", ""},
        {33469, "ID_FILE_EXPORTKML", "Export KML", ""},
        {33562, "ID_FILE_EXPORTGPX", "Export GPX", ""},
        {57607, "ID_FILE_PRINT", "&Print", "Shift+F12"},
        {57609, "ID_FILE_PRINT_PREVIEW", "Print Pre&view", "Shift+F11"},
        {33372, "ID_FILE_VEHICLE", "Vehicle", ""},
        {32827, "ID_FILE_PREFERENCES", "Preferences", "Shift+F6"},
        {33369, "ID_FILE_LANGUAGE", "Language", ""},
        {57665, "ID_APP_EXIT", "E&xit", ""},
        {32884, "ID_MODIFICA_MISURE_CALCOLATE", "&Math channels", "Alt+F8"},
        {32902, "ID_MODIFICA_MISURE_RICALCOLA", "Modify test channels", "Alt+F10"},
        {33507, "ID_MODIFY_CHANNELSORDER", "Channels order", ""},
        {32859, "ID_MODIFY_BEACONSHIFT", "Move beacon", ""},
        {32900, "ID_MODIFY_REFERENCESPEED", "Reference speed", ""},
        {33373, "ID_MODIFY_TIMEDISTANCEMODE", "Time/Dist", ""},
        {33374, "ID_MODIFY_SNAPON", "Snap ON/OFF", ""},
        {33393, "ID_MODIFY_TOGGLEDELTA", "Delta ON/OFF", ""},
        {32806, "ID_VIEW_DISPLAYED", "Measures toolbar", "Alt+F11"},
        {32912, "ID_VIEW_LAPSTOOLBAR", "Laps toolbar", ""},
        {32811, "ID_VIS_MEASURESGRAPH", "Channels", "Ctrl+F2"},
        {32813, "ID_VIS_GRXY", "X-Y graph", "Ctrl+F5"},
        {32814, "ID_VIS_HISTO", "Histogram", "Ctrl+F8"},
        {32801, "ID_VIS_GRFREQ", "Frequency", "Ctrl+F3"},
        {32882, "ID_VIS_TEMPIPROVE", "Lap times", "Ctrl+F7"},
        {32818, "ID_VIS_INTERTEMPI", "Split times", "Ctrl+F6"},
        {32820, "ID_VIS_CIRCUITO", "Track map", "Shift+F1"},
        {32886, "ID_VIS_TRACKREPORT", "Track report", "Ctrl+F9"},
        {32908, "ID_VIS_CHANREPORT", "Channels report", "Ctrl+F4"},
        {32805, "ID_VIS_CRUSCOTTO", "Dashboard", "Ctrl+F11"},
        {32815, "ID_VIS_LAPREPLAY", "Lap replay", "Ctrl+F10"},
        {33303, "ID_VIS_MOVIE", "Movie", "Ctrl+F12"},
        {32865, "ID_ENGINE_ANALYSIS", "Engine RPM analysis", ""},
        {33413, "ID_VIS_GPSDATA", "GPS data", ""},
        {33522, "ID_CARBURAZIONE_ANALYSIS", "Carburation analysis", ""},
        {33523, "ID_GG_ANALYSIS", "G-G acceleration", ""},
        {33246, "ID_VIEW_SUSPENSIONANALYSIS", "Suspension analysis", "Shift+F5"},
        {32799, "ID_VIS_SETUP", "Setup analysis", ""},
        {33526, "ID_VIEW_SUSPENSIONANALYSIS_XTOOLBAR_BASIC", "BASIC", ""},
        {33527, "ID_VIEW_SUSPENSIONANALYSIS_XTOOLBAR_ADVANCED", "ADVANCED", ""},
        {32921, "ID_OPTIONS_GRAPH_OVLPD", "Overlapped graphs", ""},
        {32922, "ID_OPTIONS_GRAPH_TILED", "Tiled graphs", ""},
        {32923, "ID_OPTIONS_GRAPH_MIXED", "Mixed graphs", ""},
        {33395, "ID_OPTIONS_SWITCHGRAPHTYPE", "Switch Graph Type", ""},
        {32816, "ID_OPTIONS_PLOTSETTINGS", "Plot settings", "Alt+F9"},
        {33283, "ID_OPTIONS_SETTINGS", "Settings", ""},
        {32897, "ID_OPTIONS_ZOOMENABLE", "Zoom &Enable", "Shift+F9"},
        {32898, "ID_OPTIONS_ZOOM1LAP", "Zoom to 1 lap", "Shift+F10"},
        {33339, "ID_OPTIONS_ZOOMIN", "Zoom In", ""},
        {33337, "ID_OPTIONS_ZOOMOUT", "Zoom Out", ""},
        {32891, "ID_VIS_ANIM_ON", "Data animation", "F12"},
        {33470, "ID_OPTIONS_RUNSALIGNED", "Runs aligned", ""},
        {33490, "ID_FILE_SAVELAYOUT", "Save Profile", ""},
        {33492, "ID_FILE_LOADLAYOUT", "Load Profile", ""},
        {33491, "ID_FILE_REMOVELAYOUT", "Remove Profile", ""},
        {33493, "ID_FILE_RENAMELAYOUT", "Rename Profile", ""},
        {33508, "ID_FILE_IMPORTPROFILE", "Import profile", ""},
        {33509, "ID_FILE_EXPORTPROFILE", "Export profile", ""},
        {32786, "ID_MAP_NEW", "New map", ""},
        {32787, "ID_MAP_MANAGER", "Map manager", ""},
        {32809, "ID_MANUALE_ANALISI", "Manual", "F1"},
        {33517, "ID_HELP_CHECKDOCUMENTATION", "Check for updated documentation online", ""},
        {32926, "ID_HELP_CONTACTUS", "Contact us", ""},
        {33518, "ID_HELP_NEWSLETTER", "Subscribe to VEK Newsletter", ""},
        {57664, "ID_APP_ABOUT", "&About QZ2Analysis...", ""},
    };
    return commands;
}

const std::vector<SPopup>& MainMenuPopups() {
    static const std::vector<SPopup> popups{
        {"&File",
         {32906, 32823, kSeparator, 32830, 33351, 33352, kSeparator, 32867, 33469, 33562,
          kSeparator, 57607, 57609, kSeparator, 33372, 32827, 33369, kSeparator, kExitCommand}},
        {"&Data", {32884, 32902, 33507, 32859, 32900, kSeparator, 33373, 33374, 33393}},
        {"&View",
         {32806, 32912, kSeparator, 32811, 32813, 32814, 32801, 32882, 32818, 32820, 32886, 32908,
          32805, 32815, 33303, 32865, 33413, 33522, 33523}},
        {"&Options",
         {32921, 32922, 32923, 33395, kSeparator, 32816, 33283, kSeparator, 32897, 32898, 33339,
          33337, 32891, 33470}},
        {"&Profiles", {33490, 33492, 33491, 33493, kSeparator, 33508, 33509}},
        {"&Map", {32786, 32787}},
        {"&Help", {32809, 33517, kSeparator, 32926, 33518, kSeparator, kAboutCommand}},
    };
    return popups;
}

const std::vector<unsigned>& ToolbarSet128() {
    static const std::vector<unsigned> set{
        32906,      32823, kSeparator, 32830, kSeparator, 32811, 32813, 32814, 32801,
        32908,      32882, 32818,      32820, 32886,      32805, 32815, 32865, 33246,
        kSeparator, 32884, 32902,      32867, kSeparator, 32827, 32809};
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
            AddItems(suspension, {33526, 33527}, router);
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
