// The print header: the page areas, the print colours of the current layout, the team texts,
// the printed tests, the data lines of the printed channels and the track map's header lines.

#include "app/CAnalyzerDoc.h"

#include "charts/CVEKUtilityStampa.h"
#include "channels/CUnitPreferences.h"
#include "data/CTLX.h"
#include "data/CTLXTratto.h"
#include "data/PlotState.h"
#include "platform/lang/LanguageLibrary.h"
#include "profile/ILayout.h"
#include "profile/IMisura.h"
#include "profile/IProfile.h"
#include "trackmap/CVEKGestioneMappa.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace {

// Appended piece by piece: GCC 12 warns falsely on chains of string additions.
std::string JoinTexts(std::initializer_list<std::string_view> parts) {
    // The parts are views, often of temporary strings made in the call; their text is copied here,
    // before those temporaries end.
    std::string text;
    for (const std::string_view part : parts) {
        text.append(part);
    }
    return text;
}

CVEKUtilityStampa::IPROVA TestRecord(const CTLX& test) {
    const TlxTestInfo& info = test.GetTestInfo();
    CVEKUtilityStampa::IPROVA record;
    // The texts are told apart by position alone. The empty third entry keeps its place so that
    // the track stays at index 3.
    record.texts = {test.GetHeader().GetDateText(),
                    test.GetTestName(),
                    std::string(),
                    info.GetTrack(),
                    info.GetVehicle(),
                    info.GetDriver(),
                    info.GetNotes()};
    return record;
}

// Built-in integer division truncates toward zero, as the page arithmetic wants for y-up pages.
void SetPageAreas(CVEKUtilityStampa& print, const CRect& page) {
    // A page from (0, 0) to (6000, 7500) has w 6000 and h 7500. The inner rectangle then runs from
    // (100, 100) to (5920, 7375), as the margins are 6000/60, 7500/75, 6000/75 and 7500/60.
    const int w = page.right - page.left;
    const int h = page.bottom - page.top;
    const CRect inner(page.left + w / 60, page.top + h / 75, page.right - w / 75,
                      page.bottom - h / 60);
    // Negative on a y-up page, where the shares below then run downward as well. For the page
    // above it is 7275, so the header takes 909 and ends at 1009, and the footer takes 1039 and
    // starts at 6336.
    const int height = inner.bottom - inner.top;
    print.m_headerRect = CRect(inner.left, inner.top, inner.right, inner.top + height / 8);
    print.m_footerRect = CRect(inner.left, inner.bottom - height / 7, inner.right, inner.bottom);
    // Uses the same quotients as the header and footer, so that the three areas meet without a gap
    // or overlap from rounding.
    print.m_bodyRect =
        CRect(inner.left, inner.top + height / 8, inner.right, inner.bottom - height / 7);
}

} // namespace

// Fills the document's one print helper and returns a reference to it, so a later call overwrites
// what an earlier caller still holds. A null test prints the loaded tests that the view shows.
CVEKUtilityStampa& CAnalyzerDoc::PreparePrintHeader(const CRect& page, CTLX* test,
                                                    IFinestra* window, IDocumentView* view) {
    CVEKUtilityStampa& print = *m_printHelper;
    SetPageAreas(print, page);
    // Looked up anew for each print and kept in the document's own m_layout. Without a profile it
    // becomes null, and the helper keeps the colours it already had.
    m_layout = m_profile != nullptr ? m_profile->GetCurrentLayout() : nullptr;
    // The layout's print colours: the map's three for the sectors, the background for the
    // legend; the grid colour is kept, nothing draws with it.
    if (m_layout != nullptr) {
        print.m_sectorColours = {m_layout->GetColoreMappaDrittoP(),
                                 m_layout->GetColoreMappaCurva1P(),
                                 m_layout->GetColoreMappaCurva2P()};
        print.m_legendBackColour = m_layout->GetColoreSfondoP();
        print.m_gridColour = m_layout->GetColoreGrigliaP();
    }
    FillPrintTestInfo(print, test, window, view);
    // Background and grid once more, for the footer's background and text.
    if (m_layout != nullptr) {
        print.m_footerBackColour = m_layout->GetColoreSfondoP();
        print.m_footerTextColour = m_layout->GetColoreGrigliaP();
    }
    const STeamTexts team = m_app.GetTeamTexts();
    print.m_footerLogoPath = team.logoPath;
    print.m_footerInfo = team.info;
    print.m_footerTeamName = team.name;
    return print;
}

void CAnalyzerDoc::FillPrintTestInfo(CVEKUtilityStampa& print, CTLX* test, IFinestra* window,
                                     IDocumentView* view) {
    // The helper is reused from print to print, and AddTestInfo would otherwise add to the
    // previous list.
    print.m_testInfos.clear();
    // A given test is printed alone, without asking the view whether it shows it.
    if (test != nullptr) {
        print.AddTestInfo(TestRecord(*test));
    } else {
        for (const std::unique_ptr<CTLX>& loaded : m_tests) {
            // Without a view no test is filtered out.
            if (view == nullptr || view->IsTestShown(loaded.get(), nullptr, nullptr)) {
                print.AddTestInfo(TestRecord(*loaded));
            }
        }
    }
    // FillPrintDataLines reads m_profile without a check and relies on this one.
    if (window != nullptr && m_profile != nullptr) {
        FillPrintDataLines(print, *window, view);
    }
    FillPrintMapLines(print);
    // A plain pointer: the document keeps ownership of the map, which must outlive the helper's
    // use of it.
    print.m_trackMap = m_mapManager.get();
    print.m_headerLogoName = m_app.GetPrintLogoName();
}

// Writes one line and one colour for each shown segment and channel that pass the tests below. The
// two lists grow together, so entry i of one belongs to entry i of the other.
void CAnalyzerDoc::FillPrintDataLines(CVEKUtilityStampa& print, IFinestra& window,
                                      IDocumentView* view) {
    print.m_dataLines.clear();
    print.m_dataColours.clear();
    std::vector<IMisura*> measures;
    m_profile->GetWindowMeasures(&window, measures, false);
    // Segments outside, channels inside: two segments with three channels give up to six lines,
    // the first segment's three before the second's.
    for (CTLXTratto* segment : GetPlotState().ShownSegments) {
        const CTLX& owner = segment->GetTest();
        for (IMisura* measure : measures) {
            if (measure == nullptr || !measure->IsShown(&window)) {
                continue;
            }
            // The window's own setting comes first; then the view may still hide this channel for
            // the segment's test.
            if (view != nullptr && !view->IsTestShown(&owner, measure, nullptr)) {
                continue;
            }
            // Tests need not hold the same channels. One that lacks this channel gets no line for
            // it.
            if (owner.FindChannelByName(measure->GetName()) < 0) {
                continue;
            }
            // The colour depends on the segment's id as well as on the channel, so one channel can
            // have several colours in the list.
            print.m_dataColours.push_back(measure->GetColour(segment->GetId()));
            print.m_dataLines.push_back(
                JoinTexts({" ", owner.GetTestName(), " - ", segment->GetLongLabel(), " - ",
                           measure->GetName()}));
        }
    }
}

void CAnalyzerDoc::FillPrintMapLines(CVEKUtilityStampa& print) {
    const CVEKGestioneMappa& map = *m_mapManager;
    const CUnitPreferences* units = m_app.GetUnitPreferences();
    // Without unit preferences the length is labelled in metres.
    const bool feet = units != nullptr && units->m_imperial != 0;
    const std::string unit = feet ? lang::Text("feet", "MSG_TABLE", "MSGAPP_FEET")
                                  : lang::Text("meter", "MSG_TABLE", "MSGAPP_METER");
    // In display units, as the map's parts are counted; 0 and empty texts without a map.
    const int length = static_cast<int>(GetTrackMapSegmentLengths(nullptr));
    // The record is read only while a map is held; otherwise its two texts stay empty.
    const bool held = map.IsValid();
    const std::string createdFrom = held ? map.GetRecord().GetTestName() : std::string();
    const std::string lap = held ? map.GetRecord().GetLapLabel() : std::string();
    // Replaces all five lines at once, so nothing of an earlier map remains, and their number is
    // the same without a map. The length was cut to a whole number, not rounded: 1234.9 prints as
    // 1234.
    print.m_mapHeaderLines = {
        JoinTexts({lang::Text("Map:", "APP_MESSAGES", "ID_MSGAPP_27"), "  ", map.GetMapName()}),
        JoinTexts({lang::Text("Length:", "APP_MESSAGES", "ID_MSGAPP_148"), "  ",
                   std::to_string(length), " ", unit}),
        JoinTexts({lang::Text("File", "MSG_TABLE_MAPPA", "MSG_FILE"), ":  ", map.GetMapBaseName()}),
        JoinTexts({lang::Text("Created on", "MSG_TABLE_MAPPA", "MSG_CREATED"), ":  ", createdFrom}),
        JoinTexts(
            {lang::Text("[lap / laptime]", "MSG_TABLE_MAPPA", "MSG_LAP_LAPTIME"), ":  ", lap}),
    };
}
