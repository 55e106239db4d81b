// The lap replay's clock and what it moves: the steps and timer 1, the distances and markers,
// the gaps and channel values with their bars, the map drawn under them, and the printed page.

#include "vehicle/ui/CView_LapReplay.h"

#include "app/core/IAnalysisViewDocument.h"
#include "channels/CUnitPreferences.h"
#include "controls/CUtilityVarie.h"
#include "controls/CVEKBarGraph.h"
#include "data/CTLX.h"
#include "data/TlxBlocks.h"
#include "platform/NumberText.h"
#include "platform/gdi/CBrush.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/CPen.h"
#include "platform/gdi/WindowTimers.h"
#include "platform/lang/LanguageLibrary.h"
#include "platform/ui/CClientDC.h"
#include "profile/ILayout.h"
#include "profile/IProfile.h"
#include "trackmap/CVEKGestioneMappa.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// On screen OnPrepareDC sets MM_TEXT, where one logical unit is one pixel, so these half sizes
// give an ellipse 20 pixels wide and 10 high.
constexpr int kMarkerHalfWidth = 10;
constexpr int kMarkerHalfHeight = 5;
constexpr int kMarkerPenWidth = 2;
// Slots of the two gap bars in m_bars and m_barPlaces. Slots 0 to 3 belong to the channel combos,
// two for each reference, so these numbers must stay behind them.
constexpr std::size_t kDistanceBar = 4;
constexpr std::size_t kTimeBar = 5;
constexpr int kPrintLineHeight = 45; // 4.5 mm
// In the same tenths of a millimetre as the line height: the printed marker is 8 mm wide and 4 mm
// high.
constexpr int kPrintMarkerHalfWidth = 40;
constexpr int kPrintMarkerHalfHeight = 20;

// The map colours of a layout on screen; a new layout's defaults without one.
struct SReplayMapColours {
    COLORREF background = RGB(255, 255, 255);
    COLORREF straight = RGB(0, 200, 0);
    COLORREF corner1 = RGB(255, 0, 0);
    COLORREF corner2 = RGB(0, 0, 255);
    COLORREF mark = RGB(0, 0, 0);
};

// The colours are read from the current layout on each call, so nothing is cached here. Without a
// profile or a layout the defaults above stand.
SReplayMapColours ReplayMapColours(const IProfile* profile) {
    SReplayMapColours c;
    const ILayout* layout = profile != nullptr ? profile->GetCurrentLayout() : nullptr;
    if (layout != nullptr) {
        // The list fills the fields by position, so it must follow their order in the struct. They
        // share one type, and a swapped pair would still compile.
        c = {layout->GetColoreMappaSfondoV(), layout->GetColoreMappaDrittoV(),
             layout->GetColoreMappaCurva1V(), layout->GetColoreMappaCurva2V(),
             layout->GetColoreBeaconV()};
    }
    return c;
}

const CUnitPreferences& UnitsOf(const IAnalysisViewDocument* document) {
    // The fallback is static because a reference to it is returned and must outlive the call.
    static const CUnitPreferences metric;
    const CUnitPreferences* units = document != nullptr ? document->GetUnitPreferences() : nullptr;
    return units != nullptr ? *units : metric;
}

// Gives 0 when there is no test or the lap number is out of range. In StepForward a length of 0
// sends every positive step back to 0, so the clock stays at the start until both references have
// a lap.
std::uint32_t LapTimeOf(const CView_LapReplay::SReference& ref) {
    if (ref.test == nullptr || ref.lap < 0 ||
        static_cast<std::size_t>(ref.lap) >= ref.test->GetLapRecords().size()) {
        return 0;
    }
    return ref.test->GetLapRecords()[static_cast<std::size_t>(ref.lap)].GetDurationMs();
}

// One point per metre; at the map's end the marker stays on the last point.
int MarkerIndexIn(const std::vector<CPoint>& points, float distance, float metresPerUnit) {
    // Written as a negated comparison so that NaN is refused along with negative distances. The
    // result -1 means that no marker is drawn.
    if (points.empty() || !(distance >= 0.0F)) {
        return -1;
    }
    // The distance comes in the user's length unit and the points lie a metre apart. With 1000
    // metres per unit, 1.5 gives 1500 metres and so index 1500; on a map of 1200 points it stays
    // on index 1199.
    const double metres = static_cast<double>(distance) * static_cast<double>(metresPerUnit);
    const double last = static_cast<double>(points.size() - 1);
    // The end is tested before the conversion, because casting a double that does not fit an int
    // is undefined. The negated form sends NaN and infinity to the last point as well.
    if (!(metres < last)) {
        return static_cast<int>(points.size() - 1);
    }
    return static_cast<int>(std::trunc(metres));
}

// A negative clock is held at 0; converted as it is, -1 would become 4294967295 and lie far beyond
// the lap.
std::uint32_t ClockOf(std::int32_t timeMs) {
    return static_cast<std::uint32_t>(std::max(timeMs, 0));
}

} // namespace

CView_LapReplay::CReplayBar::CReplayBar(QWidget* owner, QWidget* place, COLORREF colour,
                                        COLORREF background, float minimum, float maximum)
    : CVEKBarGraph(owner, place, colour, background, minimum, maximum, false) {}

// Draws on the caller's context, which lets DrawBar use the one the view is painting with. A value
// that is NaN or infinite leaves the bar as it is, since it has no place on the scale.
void CView_LapReplay::CReplayBar::DrawOn(CDC& dc, float value) {
    if (!std::isfinite(value)) {
        return;
    }
    if (IsVertical()) {
        DrawVertical(dc, value, kNoText, 0);
    } else {
        DrawHorizontal(dc, value, kNoText, 0);
    }
}

// --- The clock -----------------------------------------------------------------------------------

std::int32_t CView_LapReplay::StepForward(std::int32_t timeMs, int stepMs, std::uint32_t lap1Ms,
                                          std::uint32_t lap2Ms) {
    // The sum is made in 64 bits, so it cannot overflow, and the unsigned lap times are widened
    // too, so that the comparison is not made between signed and unsigned values.
    const std::int64_t t = std::int64_t{timeMs} + stepMs;
    // Passing the end of either lap starts again from 0; landing on it exactly does not. With laps
    // of 60000 and 61000 ms, a step of 100 from 59900 gives 60000, and the same step from 59950
    // gives 0.
    if (t > std::int64_t{lap1Ms} || t > std::int64_t{lap2Ms}) {
        return 0;
    }
    return static_cast<std::int32_t>(std::max<std::int64_t>(t, 0));
}

// Stops at the start and does not wrap to the end of the lap: with a step of 100, 250 becomes 150
// and 50 becomes 0.
std::int32_t CView_LapReplay::StepBackward(std::int32_t timeMs, int stepMs) {
    return timeMs < stepMs ? 0 : timeMs - stepMs;
}

// The decimals follow the scale and not the value, so they do not change while the replay runs. A
// maximum of 12000 shows none, 200 shows one and 5 shows two; exactly 10 and exactly 1000 both
// take one.
const char* CView_LapReplay::ValueFormat(float scaleMaximum) {
    if (scaleMaximum > 1000.0F) {
        return "%.0f";
    }
    if (scaleMaximum < 10.0F) {
        return "%.2f";
    }
    return "%.1f";
}

// Changes only the flag and the buttons; OnStartStop sets or kills the timer alongside it. The
// start button carries the name of what the next press does, and the step buttons are off while
// playing so that manual steps do not mix with the ticks.
void CView_LapReplay::SetPlaying(bool playing) {
    m_playing = playing;
    m_start->setText(QString::fromStdString(
        playing ? _LANG_String_Get(1, nullptr, "Stop", kTable, "MSG_STOP", 10)
                : _LANG_String_Get(1, nullptr, "Start", kTable, "MSG_START", 10)));
    for (QPushButton* step : m_steps) {
        step->setEnabled(!playing);
    }
}

// Neither branch touches m_replayTimeMs, so a stop is a pause and the next start goes on from the
// same moment.
void CView_LapReplay::OnStartStop() {
    if (!m_playing) {
        (void)::SetTimer(this, kReplayTimer, kTickMs);
        SetPlaying(true);
    } else {
        (void)::KillTimer(this, kReplayTimer);
        SetPlaying(false);
    }
}

// Because StepForward goes back to 0 past the end of either lap, the replay loops until it is
// stopped.
void CView_LapReplay::OnTimer(unsigned id) {
    if (id != kReplayTimer) {
        return;
    }
    // Each tick steps by the timer's period, so the replay runs in real time without waiting
    // inside the handler.
    m_replayTimeMs = StepForward(m_replayTimeMs, static_cast<int>(kTickMs), LapTimeOf(m_refs[0]),
                                 LapTimeOf(m_refs[1]));
    UpdateReplay();
}

void CView_LapReplay::OnStep(Control button) {
    switch (button) {
    case Control::Forward100:
    case Control::Forward1000:
        m_replayTimeMs = StepForward(m_replayTimeMs, button == Control::Forward100 ? 100 : 1000,
                                     LapTimeOf(m_refs[0]), LapTimeOf(m_refs[1]));
        break;
    case Control::Back100:
    case Control::Back1000:
        m_replayTimeMs = StepBackward(m_replayTimeMs, button == Control::Back100 ? 100 : 1000);
        break;
    // Any other control returns before the redraw, with the clock unchanged.
    default:
        return;
    }
    UpdateReplay();
}

// --- The replay ----------------------------------------------------------------------------------

float CView_LapReplay::MapLength() const {
    // ReplayOn compares this with lap distances, so both must be in the same length unit. Without
    // a document it is 0, which holds every distance at the start.
    const IAnalysisViewDocument* document = GetViewDocument();
    return document != nullptr ? document->GetTrackMapSegmentLengths(nullptr) : 0.0F;
}

// Gives the number alone; callers append m_lengthUnit themselves.
std::string CView_LapReplay::DistanceText(float distance) const {
    std::string text;
    UnitsOf(GetViewDocument()).FormatDistance(text, distance);
    return text;
}

void CView_LapReplay::UpdateReplay() {
    // A null context tells MoveMarker to open one on the window. Outside a paint m_paintDc is null
    // too, so the bars draw through DrawValue.
    ReplayOn(nullptr);
}

// Drawing a marker a second time at the same place removes it, so the first draw takes away the
// old marker and the second puts up the new one. This works only while drawnDistance tells truly
// what is on the map. After OnDraw it is -1, and the first draw then does nothing.
void CView_LapReplay::MoveMarker(CDC* dc, int which, float distance) {
    SReference& ref = m_refs[static_cast<std::size_t>(which)];
    const COLORREF colour = ReferenceColour(which);
    const auto draw = [&](CDC& on) {
        DrawCarMarker(on, ref.drawnDistance, colour, which);
        DrawCarMarker(on, distance, colour, which);
    };
    if (dc != nullptr) {
        draw(*dc);
    } else {
        // A context of its own, gone before the bars take theirs.
        CClientDC window(this);
        draw(window);
    }
    ref.drawnDistance = distance;
}

void CView_LapReplay::ReplayOn(CDC* dc) {
    SReference& first = m_refs[0];
    SReference& second = m_refs[1];
    // The replay compares two laps, so with only one reference nothing is moved or rewritten.
    if (first.test == nullptr || second.test == nullptr) {
        return;
    }
    const IAnalysisViewDocument* document = GetViewDocument();
    const CUnitPreferences& units = UnitsOf(document);
    const float length = MapLength();
    const std::uint32_t t = ClockOf(m_replayTimeMs);
    // A lap without a distance table has no distance at all.
    float d1 =
        first.test->HasDistanceTable() ? first.test->GetLapDistanceAtTime(t, first.lap) : -1.0F;
    float d2 =
        second.test->HasDistanceTable() ? second.test->GetLapDistanceAtTime(t, second.lap) : -1.0F;
    // If either distance is missing, negative or NaN, both go to 0: the markers stand together at
    // the start and the gap is zero, where one real distance against none would show a false gap.
    if (!(d1 >= 0.0F) || !(d2 >= 0.0F)) {
        d1 = 0.0F;
        d2 = 0.0F;
    } else {
        // A lap may measure longer than the map: 5.21 on a map of 5.20 is held at 5.20.
        d1 = std::min(d1, length);
        d2 = std::min(d2, length);
    }
    // Stored before the calls below, because UpdateTimeGap reads the distances from the
    // references, and so does PrintBody later.
    first.distance = d1;
    second.distance = d2;
    // A label shows no tab stops: the prefix's tab becomes a blank on screen.
    std::string position = m_positionPrefix + DistanceText(d1) + " " + units.m_lengthUnit;
    std::replace(position.begin(), position.end(), '\t', ' ');
    m_position->setText(QString::fromStdString(position));
    MoveMarker(dc, 1, d2);
    m_distanceGap->setText(
        QString::fromStdString(DistanceText(std::fabs(d1 - d2)) + "  " + units.m_lengthUnit));
    for (int combo = 0; combo < 4; ++combo) {
        UpdateChannelValue(combo);
    }
    UpdateTimeGap();
    MoveMarker(dc, 0, d1);
}

// Works on the points that DrawTrackMap fitted to the window in OnDraw. While there are none the
// index is -1 and no marker appears.
int CView_LapReplay::MarkerIndex(float distance) const {
    return MarkerIndexIn(m_fitted.points, distance,
                         UnitsOf(GetViewDocument()).m_metresPerLengthUnit);
}

// The marker's brush is mixed with this colour, so it must be the one the map was last painted
// with. If the layout's background changes, repaint before the next move, or the second draw will
// not cancel the first.
COLORREF CView_LapReplay::MapBackground() const {
    return ReplayMapColours(m_profile).background;
}

void CView_LapReplay::DrawCarMarker(CDC& dc, float distance, COLORREF colour, int /*which*/) {
    const int index = MarkerIndex(distance);
    if (index < 0) {
        return;
    }
    const CPoint at = m_fitted.points[static_cast<std::size_t>(index)];
    CPen pen(PS_SOLID, kMarkerPenWidth, colour);
    CBrush brush(CUtilityVarie::GetInstance().XorColor(colour, MapBackground(), true));
    // The old pen and brush go back before the function ends, because the new ones are destroyed
    // there and a GDI object must not be deleted while it is selected.
    CPen* oldPen = dc.SelectObject(&pen);
    CBrush* oldBrush = dc.SelectObject(&brush);
    // This mode writes NOT (pen XOR screen), and doing it twice restores the screen. With pen byte
    // F0 over 3C the first pass gives 33 and the second gives 3C again. Over white the pen keeps
    // its own colour.
    const int oldRop = dc.SetROP2(R2_NOTXORPEN);
    (void)dc.Ellipse(at.x - kMarkerHalfWidth, at.y - kMarkerHalfHeight, at.x + kMarkerHalfWidth,
                     at.y + kMarkerHalfHeight);
    (void)dc.SetROP2(oldRop);
    (void)dc.SelectObject(oldBrush);
    (void)dc.SelectObject(oldPen);
}

void CView_LapReplay::UpdateTimeGap() {
    const SReference& first = m_refs[0];
    const SReference& second = m_refs[1];
    if (first.test == nullptr || second.test == nullptr) {
        return;
    }
    // Taken on the lap that is behind: the time it needs to reach the leader's place.
    const float gapMs =
        second.distance < first.distance
            ? second.test->GetLapTimeBetweenDistances(second.distance, first.distance, second.lap)
            : first.test->GetLapTimeBetweenDistances(first.distance, second.distance, first.lap);
    m_timeGap->setText(QString::fromStdString(
        platform::FormatC("%.2f", static_cast<double>(gapMs) / 1000.0) + "  sec"));
    // The bar takes milliseconds, the unit BuildGapBars scales it in; only the label is in
    // seconds, so 1450 reads 1.45.
    DrawBar(static_cast<int>(kTimeBar), gapMs);
    DrawBar(static_cast<int>(kDistanceBar), std::fabs(first.distance - second.distance));
}

// The combos run in pairs: c / 2 picks the reference and c % 2 its channel, so combo 3 is the
// second channel of the second reference. Without a valid channel neither label nor bar is
// touched.
void CView_LapReplay::UpdateChannelValue(int combo) {
    const auto c = static_cast<std::size_t>(combo);
    const SReference& ref = m_refs[c / 2];
    const int channel = ref.channels[c % 2];
    if (ref.test == nullptr || channel < 0 ||
        static_cast<std::size_t>(channel) >= ref.test->GetChannelRecords().size()) {
        return;
    }
    const float value =
        ref.test->GetChannelValueAtLapTime(channel, ref.lap, ClockOf(m_replayTimeMs));
    // The same upper limit that BuildChannelBar gives the bar, so the decimals suit the scale
    // shown beside them.
    const float maximum =
        ref.test->GetChannelRecords()[static_cast<std::size_t>(channel)].GetRangeHigh();
    m_values[c]->setText(QString::fromStdString(
        platform::FormatC(ValueFormat(maximum), static_cast<double>(value))));
    DrawBar(combo, value);
}

// --- Bars ----------------------------------------------------------------------------------------

void CView_LapReplay::BuildBar(int bar, float minimum, float maximum) {
    const auto b = static_cast<std::size_t>(bar);
    SBar& slot = m_bars[b];
    const COLORREF colour =
        b < 4 ? (b % 2 == 0 ? kChannelABarColour : kChannelBBarColour) : kGapBarColour;
    // The range is also kept in the slot, where GetBarRange reads it without asking the graph.
    slot.minimum = minimum;
    slot.maximum = maximum;
    slot.graph = std::make_unique<CReplayBar>(this, m_barPlaces[b], colour, kBarBackground, minimum,
                                              maximum);
}

// Uses the same pairing of combos as UpdateChannelValue. Without a valid channel the graph is
// dropped, and DrawBar then skips the slot.
void CView_LapReplay::BuildChannelBar(int combo) {
    const auto c = static_cast<std::size_t>(combo);
    const SReference& ref = m_refs[c / 2];
    const int channel = ref.channels[c % 2];
    if (ref.test == nullptr || channel < 0 ||
        static_cast<std::size_t>(channel) >= ref.test->GetChannelRecords().size()) {
        m_bars[c].graph.reset();
        return;
    }
    const TlxChannelRecord& record =
        ref.test->GetChannelRecords()[static_cast<std::size_t>(channel)];
    BuildBar(combo, record.GetRangeLow(), record.GetRangeHigh());
}

void CView_LapReplay::BuildGapBars() {
    const float length = MapLength();
    // A thirtieth of the map to each side of zero: a map of 6.0 gives a scale from -0.2 to 0.2.
    BuildBar(static_cast<int>(kDistanceBar), -length / 30.0F, length / 30.0F);
    // The lap times are unsigned, so they are converted before subtracting; 90000 - 90500 would
    // otherwise wrap to a huge number. Here the difference of 500 ms gives a scale from -1000 to
    // 1000 ms.
    const double lapGap =
        static_cast<double>(LapTimeOf(m_refs[1])) - static_cast<double>(LapTimeOf(m_refs[0]));
    const auto range = static_cast<float>(2.0 * std::fabs(lapGap));
    BuildBar(static_cast<int>(kTimeBar), -range, range);
}

void CView_LapReplay::DrawBar(int bar, float value) {
    SBar& slot = m_bars[static_cast<std::size_t>(bar)];
    if (slot.graph == nullptr) {
        return;
    }
    if (m_paintDc != nullptr) {
        // While the view paints, a second context on the window would fight the paint's.
        slot.graph->DrawOn(*m_paintDc, value);
    } else {
        slot.graph->DrawValue(value, CVEKBarGraph::kNoText, 0);
    }
}

// Finds the slot through the control id of its place widget, as m_barPlaces and m_bars share their
// indices. The result is null for an unknown id and also for a slot that has no graph at the
// moment.
const CVEKBarGraph* CView_LapReplay::GetBar(Control bar) const {
    for (std::size_t i = 0; i < m_barPlaces.size(); ++i) {
        if (m_barPlaces[i] != nullptr && GetDlgCtrlID(m_barPlaces[i]) == static_cast<int>(bar)) {
            return m_bars[i].graph.get();
        }
    }
    return nullptr;
}

std::array<float, 2> CView_LapReplay::GetBarRange(Control bar) const {
    for (std::size_t i = 0; i < m_barPlaces.size(); ++i) {
        if (m_barPlaces[i] != nullptr && GetDlgCtrlID(m_barPlaces[i]) == static_cast<int>(bar)) {
            return {m_bars[i].minimum, m_bars[i].maximum};
        }
    }
    return {0.0F, 0.0F};
}

// --- Drawing -------------------------------------------------------------------------------------

void CView_LapReplay::OnPrepareDC(CDC* dc, PrintInfo* info) {
    // The screen goes straight to CView and skips the mapping of CViewBase, since the map frame
    // and the bar places are given in widget pixels. Printing, or any call with print information,
    // takes the CViewBase mapping.
    if (dc != nullptr && !dc->IsPrinting() && info == nullptr) {
        CView::OnPrepareDC(dc, info);
        dc->SetMapMode(MM_TEXT);
        return;
    }
    CViewBase::OnPrepareDC(dc, info);
}

void CView_LapReplay::OnDraw(CDC* dc) {
    // The map is drawn afresh: no marker stands on it.
    for (SReference& ref : m_refs) {
        // Without this reset the next MoveMarker would try to remove a marker that is no longer
        // there and would leave a stray one instead. It comes before the early return, so it holds
        // in every case.
        ref.drawnDistance = -1.0F;
    }
    const IAnalysisViewDocument* document = GetViewDocument();
    if (dc == nullptr || document == nullptr || m_mapFrame == nullptr) {
        return;
    }
    const CRect frame(m_mapFrame->x(), m_mapFrame->y(), m_mapFrame->x() + m_mapFrame->width(),
                      m_mapFrame->y() + m_mapFrame->height());
    const SReplayMapColours c = ReplayMapColours(m_profile);
    const CVEKGestioneMappa& map = document->GetMapManager();
    const auto segments = static_cast<std::int16_t>(map.GetSegments().size());
    // Besides drawing, this fits the map into m_fitted, whose points place the markers, so it must
    // come before ReplayOn.
    DrawTrackMap(*dc, frame, map, &m_fitted, segments, m_charSet, false, kMapMargin, kMapPenWidth,
                 c.background, c.straight, c.corner1, c.corner2, c.mark);
    for (QWidget* place : m_barPlaces) {
        if (place != nullptr) {
            dc->FillSolidRect(CRect(place->x(), place->y(), place->x() + place->width(),
                                    place->y() + place->height()),
                              kBarBackground);
        }
    }
    // The bars work out their layout again before ReplayOn draws their values.
    for (SBar& bar : m_bars) {
        if (bar.graph != nullptr) {
            bar.graph->ComputeLayout();
        }
    }
    // Set only around ReplayOn. The context belongs to this paint, so the pointer must be cleared
    // before a later timer tick reaches DrawBar.
    m_paintDc = dc;
    ReplayOn(dc);
    m_paintDc = nullptr;
}

void CView_LapReplay::PrintBody(CDC& dc, const CRect& body) {
    const IAnalysisViewDocument* document = GetViewDocument();
    if (document == nullptr) {
        return;
    }
    // y is up on paper: the text lines take the bottom of the body, the map the rest. The
    // page's map is fitted apart from the window's, which the screen keeps.
    constexpr int kLines = 3;
    CRect mapRect = body;
    // With y going up, adding raises the lower edge: four line heights, 180 units or 18 mm, are
    // left for three lines of text and a gap.
    mapRect.bottom = body.bottom + (kLines + 1) * kPrintLineHeight;
    STrackMapData page;
    page.Init();
    const SReplayMapColours c = ReplayMapColours(m_profile);
    const CVEKGestioneMappa& map = document->GetMapManager();
    const auto segments = static_cast<std::int16_t>(map.GetSegments().size());
    DrawTrackMap(dc, mapRect, map, &page, segments, m_charSet, true, kMapMargin, kMapPenWidth,
                 c.background, c.straight, c.corner1, c.corner2, c.mark);
    const CUnitPreferences& units = UnitsOf(document);
    // The markers are filled solid on paper, so the first reference is drawn last and lies on top
    // where they meet.
    for (int which = 1; which >= 0; --which) {
        const SReference& ref = m_refs[static_cast<std::size_t>(which)];
        // A reference without a test passes -1 and is skipped. Otherwise the marker stands where
        // the replay last put it.
        const int index = MarkerIndexIn(page.points, ref.test != nullptr ? ref.distance : -1.0F,
                                        units.m_metresPerLengthUnit);
        if (index < 0) {
            continue;
        }
        // As y goes up on paper, the top of the ellipse is at.y plus the half height, the reverse
        // of the screen.
        const CPoint at = page.points[static_cast<std::size_t>(index)];
        const COLORREF colour = ReferenceColour(which);
        CPen pen(PS_SOLID, kMarkerPenWidth * 3, colour);
        CBrush brush(colour);
        CPen* oldPen = dc.SelectObject(&pen);
        CBrush* oldBrush = dc.SelectObject(&brush);
        (void)dc.Ellipse(at.x - kPrintMarkerHalfWidth, at.y + kPrintMarkerHalfHeight,
                         at.x + kPrintMarkerHalfWidth, at.y - kPrintMarkerHalfHeight);
        (void)dc.SelectObject(oldBrush);
        (void)dc.SelectObject(oldPen);
    }
    std::array<std::string, kLines> lines;
    // The texts are taken from the labels and not computed again, so the page shows the same
    // moment as the window.
    lines[0] = m_position->text().toStdString() + "    " + m_distanceLabel->text().toStdString() +
               " " + m_distanceGap->text().toStdString() + "    " +
               m_timeLabel->text().toStdString() + " " + m_timeGap->text().toStdString();
    for (std::size_t r = 0; r < 2; ++r) {
        const SReference& ref = m_refs[r];
        std::string line = (r == 0 ? "1) " : "2) ") +
                           (ref.test != nullptr ? ref.test->GetTestName() : std::string());
        for (std::size_t k = 0; k < 2; ++k) {
            QComboBox* box = m_combos[r * 2 + k];
            // A combo with nothing selected is left off the line.
            if (box->currentIndex() >= 0) {
                line += "    " + box->currentText().toStdString() + ": " +
                        m_values[r * 2 + k]->text().toStdString();
            }
        }
        lines[r + 1] = line;
    }
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The first line must be the highest, so the height falls with i: 135, 90 and 45 units
        // above the bottom of the body.
        const int y = body.bottom + static_cast<int>(kLines - i) * kPrintLineHeight;
        dc.TextOut(body.left + kPrintLineHeight / 2, y, lines[i]);
    }
    dc.SetBkMode(oldMode);
}
