#include "app/ui/CStringheToolTip.h"

#include "app/core/CommandIds.h"
#include "platform/lang/LanguageLibrary.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr CStringheToolTip::STooltip kTooltips[] = {
    {cmd::kFrequency, "ID_VIS_GRFREQ", "Plot channels vs frequency (Ctrl+F3)"},
    {cmd::kDashboard, "ID_VIS_CRUSCOTTO", "Display the dashboard simulation (Ctrl+F11)"},
    {cmd::kMeasuresToolbar, "ID_VIEW_DISPLAYED",
     "Toggle visibility of the floating toolbar (Alt+F11)"},
    {cmd::kManual, "ID_MANUALE_ANALISI", "Online manual (F1)"},
    {cmd::kChannelsGraph, "ID_VIS_MEASURESGRAPH", "Plot measures in a graph (Ctrl+F2)"},
    {cmd::kXYGraph, "ID_VIS_GRXY", "Plot channels vs. channels (Ctrl+F5)"},
    {cmd::kHistogram, "ID_VIS_HISTO", "Display histogram of the active channels (Ctrl+F8)"},
    {cmd::kLapReplay, "ID_VIS_LAPREPLAY", "Show lap replay analysis (Ctrl+F10)"},
    {cmd::kPlotSettings, "ID_OPTIONS_PLOTSETTINGS", "Plot settings dialog (Alt+F9)"},
    {cmd::kSplitTimes, "ID_VIS_INTERTEMPI", "Split times analysis (Ctrl+F6)"},
    {cmd::kTrackMap, "ID_VIS_CIRCUITO", "Show track map (Shift+F1)"},
    {cmd::kUnloadTest, "ID_DATI_PRCANC", "Cancel a test from the selected set (Alt+F3)"},
    {cmd::kPreferences, "ID_FILE_PREFERENCES",
     "Zentor Analysis settings dialog\nPreferences Shift+F6"},
    {cmd::kLoggerSetup, "ID_FILE_QZCONF", "Zentor 2 (F5)"},
    {cmd::kEngineRpmAnalysis, "ID_ENGINE_ANALYSIS", "Engine RPM Analysis"},
    {cmd::kExportToExcel, "ID_FILE_DATAEXPORT", "Export to Excel"},
    {cmd::kLapTimes, "ID_VIS_TEMPIPROVE", "Lap times (Ctrl+F7)"},
    {cmd::kMathChannels, "ID_MODIFICA_MISURE_CALCOLATE", "Math channels (Alt+F8)"},
    {cmd::kTrackReport, "ID_VIS_TRACKREPORT", "Track report (Ctrl+F9)"},
    {cmd::kDataAnimation, "ID_VIS_ANIM_ON", "Data animation (F12)"},
    {cmd::kZoomEnable, "ID_OPTIONS_ZOOMENABLE", "Zoom enabled (Shift+F9)"},
    {cmd::kZoomToOneLap, "ID_OPTIONS_ZOOM1LAP", "Zoom to 1 lap (Shift+F10)"},
    {cmd::kModifyTestChannels, "ID_MODIFICA_MISURE_RICALCOLA", "Measures info dialog (Alt+F10)"},
    {cmd::kLoadTest, "ID_DATI_PRAPRI", "Open a test"},
    {cmd::kChannelsReport, "ID_VIS_CHANREPORT", "Channels report (Ctrl+F4)"},
    {cmd::kOverlappedGraphs, "ID_OPTIONS_GRAPH_OVLPD", "Show graphs overlapped"},
    {cmd::kTiledGraphs, "ID_OPTIONS_GRAPH_TILED", "Show graphs tiled"},
    {cmd::kMixedGraphs, "ID_OPTIONS_GRAPH_MIXED", "Show graphs mixed"},
    {cmd::kSuspensionAnalysis, "ID_VIEW_SUSPENSIONANALYSIS", "Suspension Analysis (Shift+F5)"},
    {cmd::kSettings, "ID_OPTIONS_SETTINGS", "Settings"},
    {cmd::kLoadMovie, "ID_OPTIONS_LOADMOVIE", "Loads a movie from file"},
    {cmd::kSetStartOfLapInMovie, "ID_OPTIONS_SETSTARTOFLAPINMOVIE", "Set start of lap in movie"},
    {cmd::kPlayMovie, "ID_OPTIONS_PLAYMOVIE", "Play movie"},
    {cmd::kStepForwardMovie, "ID_OPTIONS_STEPFORWARDMOVIE", "Step forward movie"},
    {cmd::kStepBackwardMovie, "ID_OPTIONS_STEPBACKWARDMOVIE", "Step backward movie"},
    {cmd::kZoomOut, "ID_OPTIONS_ZOOMOUT", "Zoom Out (Down Key)"},
    {cmd::kZoomIn, "ID_OPTIONS_ZOOMIN", "Zoom In (Up Key)"},
    {cmd::kTimeDistance, "ID_MODIFY_TIMEDISTANCEMODE", "Time/Dist"},
    {cmd::kSnap, "ID_MODIFY_SNAPON", "Snap ON/OFF"},
    {cmd::kToggleDelta, "ID_MODIFY_TOGGLEDELTA", "Delta ON/OFF"},
    {cmd::kShowGrid, "ID_GPSTOOLS_GRID", "Show Grid"},
    {cmd::kResetView, "ID_VIEWPOINT_RESETVIEW", "Reset view"},
    {cmd::kGps3DZoomIn, "ID_ZOOM_ZOOMIN", "Zoom In"},
    {cmd::kGps3DZoomOut, "ID_ZOOM_ZOOMOUT", "Zoom Out"},
    {cmd::kGps3DShowAll, "ID_ZOOM_SHOWALL", "Show All"},
    {cmd::kGridSettings, "ID_GPSTOOLS_GRIDSETTINGS", "Grid Settings"},
    {cmd::kFrontView, "ID_VIEWPOINT_FRONTVIEW", "Front view"},
    {cmd::kBackView, "ID_VIEWPOINT_BACKVIEW", "Back view"},
    {cmd::kLeftView, "ID_VIEWPOINT_LEFTVIEW", "Left view"},
    {cmd::kRightView, "ID_VIEWPOINT_RIGHTVIEW", "Right view"},
    {cmd::kBottomView, "ID_VIEWPOINT_BOTTOMVIEW", "Bottom view"},
    {cmd::kTopView, "ID_VIEWPOINT_TOPVIEW", "Top view"},
    {cmd::kRotateLeft, "ID_VIEWPOINT_ROTATELEFT", "Rotate Left"},
    {cmd::kRotateRight, "ID_VIEWPOINT_ROTATERIGHT", "Rotate Right"},
    {cmd::kSplitTable, "ID_SPLITMAPPA_TABLE", "Split times as a table"},
    {cmd::kSplitGraphic, "ID_SPLITMAPPA_GRAPHIC", "Split times as a graphic"},
    {cmd::kAddReportObjects, "ID_MODIFY_ADDREPORTOBJECTS", "Add/Remove Report Objects"},
    {cmd::kCarburationAnalysis, "ID_CARBURAZIONE_ANALYSIS", "Carburation Analysis"},
    {cmd::kGGAcceleration, "ID_GG_ANALYSIS", "Acceleration Analysis"},
    {cmd::kAddNewGraph, "ID_ADD_NEWGRAPH", "Add a graph into the page"},
    {cmd::kManageAthletes, "ID_BTN_MANAGE_ATHLETES", "Athletes Management"},
    {cmd::kPrint, "ID_FILE_PRINT", "Print (Shift+F12)"},
    {cmd::kPrintPreview, "ID_FILE_PRINT_PREVIEW", "Print Preview"},
};
// FindTooltip searches by halves: a row out of order (a zeroed one at the end, say) hides others.
static_assert(std::is_sorted(std::begin(kTooltips), std::end(kTooltips),
                             [](const CStringheToolTip::STooltip& a,
                                const CStringheToolTip::STooltip& b) { return a.id < b.id; }));

} // namespace

CStringheToolTip::~CStringheToolTip() = default;

const CStringheToolTip::STooltip* CStringheToolTip::FindTooltip(unsigned id) {
    const auto found =
        std::lower_bound(std::begin(kTooltips), std::end(kTooltips), id,
                         [](const STooltip& entry, unsigned value) { return entry.id < value; });
    return found != std::end(kTooltips) && found->id == id ? &*found : nullptr;
}

std::string CStringheToolTip::CutTooltip(std::string text) {
    std::size_t end = 0;
    std::size_t characters = 0;
    while (end < text.size() && characters < kMaxTooltipLength) {
        ++end;
        // Continuation bytes belong to the character before.
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0u) == 0x80u) {
            ++end;
        }
        ++characters;
    }
    text.resize(end);
    return text;
}

bool CStringheToolTip::GetCommandTooltip(unsigned id, std::string& text) const {
    const STooltip* entry = FindTooltip(id);
    if (entry == nullptr) {
        return false;
    }
    text = CutTooltip(lang::Text(entry->text, kTable, entry->key));
    return true;
}
