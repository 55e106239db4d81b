#include "app/ui/CStringheToolTip.h"

#include "platform/lang/LanguageLibrary.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace {

constexpr std::array<CStringheToolTip::STooltip, 55> kTooltips{{
    {32801, "ID_VIS_GRFREQ", "Plot channels vs frequency (Ctrl+F3)"},
    {32805, "ID_VIS_CRUSCOTTO", "Display the dashboard simulation (Ctrl+F11)"},
    {32806, "ID_VIEW_DISPLAYED", "Toggle visibility of the floating toolbar (Alt+F11)"},
    {32809, "ID_MANUALE_ANALISI", "Online manual (F1)"},
    {32811, "ID_VIS_MEASURESGRAPH", "Plot measures in a graph (Ctrl+F2)"},
    {32813, "ID_VIS_GRXY", "Plot channels vs. channels (Ctrl+F5)"},
    {32814, "ID_VIS_HISTO", "Display histogram of the active channels (Ctrl+F8)"},
    {32815, "ID_VIS_LAPREPLAY", "Show lap replay analysis (Ctrl+F10)"},
    {32816, "ID_OPTIONS_PLOTSETTINGS", "Plot settings dialog (Alt+F9)"},
    {32818, "ID_VIS_INTERTEMPI", "Split times analysis (Ctrl+F6)"},
    {32820, "ID_VIS_CIRCUITO", "Show track map (Shift+F1)"},
    {32823, "ID_DATI_PRCANC", "Cancel a test from the selected set (Alt+F3)"},
    {32827, "ID_FILE_PREFERENCES", "Zentor Analysis settings dialog\nPreferences Shift+F6"},
    {32830, "ID_FILE_QZCONF", "Zentor 2 (F5)"},
    {32865, "ID_ENGINE_ANALYSIS", "Engine RPM Analysis"},
    {32867, "ID_FILE_DATAEXPORT", "Export to Excel"},
    {32882, "ID_VIS_TEMPIPROVE", "Lap times (Ctrl+F7)"},
    {32884, "ID_MODIFICA_MISURE_CALCOLATE", "Math channels (Alt+F8)"},
    {32891, "ID_VIS_ANIM_ON", "Data animation (F12)"},
    {32897, "ID_OPTIONS_ZOOMENABLE", "Zoom enabled (Shift+F9)"},
    {32898, "ID_OPTIONS_ZOOM1LAP", "Zoom to 1 lap (Shift+F10)"},
    {32902, "ID_MODIFICA_MISURE_RICALCOLA", "Measures info dialog (Alt+F10)"},
    {32906, "ID_DATI_PRAPRI", "Open a test"},
    {32908, "ID_VIS_CHANREPORT", "Channels report (Ctrl+F4)"},
    {32921, "ID_OPTIONS_GRAPH_OVLPD", "Show graphs overlapped"},
    {32922, "ID_OPTIONS_GRAPH_TILED", "Show graphs tiled"},
    {32923, "ID_OPTIONS_GRAPH_MIXED", "Show graphs mixed"},
    {33246, "ID_VIEW_SUSPENSIONANALYSIS", "Suspension Analysis (Shift+F5)"},
    {33283, "ID_OPTIONS_SETTINGS", "Settings"},
    {33321, "ID_OPTIONS_LOADMOVIE", "Loads a movie from file"},
    {33323, "ID_OPTIONS_SETSTARTOFLAPINMOVIE", "Set start of lap in movie"},
    {33327, "ID_OPTIONS_PLAYMOVIE", "Play movie"},
    {33328, "ID_OPTIONS_STEPFORWARDMOVIE", "Step forward movie"},
    {33329, "ID_OPTIONS_STEPBACKWARDMOVIE", "Step backward movie"},
    {33337, "ID_OPTIONS_ZOOMOUT", "Zoom Out (Down Key)"},
    {33339, "ID_OPTIONS_ZOOMIN", "Zoom In (Up Key)"},
    {33373, "ID_MODIFY_TIMEDISTANCEMODE", "Time/Dist"},
    {33374, "ID_MODIFY_SNAPON", "Snap ON/OFF"},
    {33393, "ID_MODIFY_TOGGLEDELTA", "Delta ON/OFF"},
    {33421, "ID_GPSTOOLS_GRID", "Show Grid"},
    {33444, "ID_ZOOM_ZOOMIN", "Zoom In"},
    {33445, "ID_ZOOM_ZOOMOUT", "Zoom Out"},
    {33446, "ID_ZOOM_SHOWALL", "Show All"},
    {33449, "ID_VIEWPOINT_FRONTVIEW", "Front view"},
    {33454, "ID_VIEWPOINT_TOPVIEW", "Top view"},
    {33463, "ID_VIEWPOINT_ROTATELEFT", "Rotate Left"},
    {33464, "ID_VIEWPOINT_ROTATERIGHT", "Rotate Right"},
    {33510, "ID_MODIFY_ADDREPORTOBJECTS", "Add/Remove Report Objects"},
    {33522, "ID_CARBURAZIONE_ANALYSIS", "Carburation Analysis"},
    {33523, "ID_GG_ANALYSIS", "Acceleration Analysis"},
    {33548, "ID_ADD_NEWGRAPH", "Add a graph into the page"},
    {33561, "ID_BTN_MANAGE_ATHLETES", "Athletes Management"},
    {57607, "ID_FILE_PRINT", "Print (Shift+F12)"},
    {57609, "ID_FILE_PRINT_PREVIEW", "Print Preview"},
}};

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
