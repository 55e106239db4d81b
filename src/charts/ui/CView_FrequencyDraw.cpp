// The frequency view's chart: the frequency span and zoom window, the three arrangements with
// their level scales, one spectrum line per channel and segment, the legend values at the
// cursor with the readout, and the XOR cursor with its marks.

#include "charts/ui/CView_Frequency.h"

#include "app/core/IAnalysisViewDocument.h"
#include "channels/CFFT.h"
#include "charts/CChan.h"
#include "data/CTLX.h"
#include "data/CTLXMisura.h"
#include "data/CTLXTratto.h"
#include "platform/NumberText.h"
#include "platform/gdi/CDC.h"
#include "platform/ui/CScrollBar.h"
#include "profile/ILayout.h"
#include "profile/IMisura.h"
#include "profile/IProfile.h"
#include "profile/ISalvaDatiMisFrequenza.h"

#include <algorithm>
#include <bit>
#include <cmath>

// Draws the power spectra of the shown segments against frequency, with level scales, a legend and
// a cursor. OnDraw and PrintChart refresh the window's measures, work out the frequency span and
// settle the spectra before DrawChartBody picks an arrangement. Each arrangement gathers traces
// and level limits into bands, computes the areas, draws the scales and spectrum lines, then the
// legend, and the cursor last. The area members, above all m_plotArea, are shared state rewritten
// along the way, so a helper works on the area computed most recently. DrawSpectrum leaves a
// record in m_cursors that both the line cache and the cursor marks depend on.
struct CView_Frequency::SBand {
    std::vector<std::unique_ptr<CChan>> traces;
    // AttachLegendValues hands out pointers to the level field of these elements, so nothing may
    // be added to the band once its legend values are attached: growth would move them.
    std::vector<SupportToCChan> supports;
    // Widened by every channel taken in; a band with none reads -100 to 100.
    float lower = 100.0f;
    // The limits start crossed over so that the first channel replaces both: levels from -80 to
    // -20 give min(100, -80) = -80 and max(-100, -20) = -20.
    float upper = -100.0f;

    // The list borrows the traces; it holds good only while the band lives.
    [[nodiscard]] std::vector<const CChan*> TraceList() const {
        std::vector<const CChan*> list;
        for (const auto& trace : traces) {
            list.push_back(trace.get());
        }
        return list;
    }
};

// State shared by the helpers of a single paint. It refers to the caller's device context, so it
// must not outlive the call that built it.
struct CView_Frequency::SPaint {
    explicit SPaint(CDC& context) : dc(context), printing(context.IsPrinting()) {}
    CDC& dc;
    bool printing;
    CFont* painterFont = nullptr;
};

namespace {

int PlotWidth(const CRect& plot) {
    return plot.right - plot.left;
}

} // namespace

// --- Lookups -------------------------------------------------------------------------------------

CTLXMisura* CView_Frequency::ChannelOf(const CTLXTratto& segment, const IMisura* measure) const {
    // skip
    if (measure == nullptr || !IsTestShown(&segment.GetTest(), measure, nullptr)) {
        return nullptr;
    }
    const int index = segment.GetTest().FindChannelByName(measure->GetName());
    return index >= 0 ? segment.GetMisura(index) : nullptr;
}

// Also stands as the null check on the document: the arrangements and the span and spectra steps
// use GetViewDocument() unchecked and rely on the caller having asked this first.
bool CView_Frequency::HasShownSegment() const {
    const IAnalysisViewDocument* document = GetViewDocument();
    return document != nullptr && document->GetSegmentCount() > 0;
}

// Counts the pairs of measure and segment that DrawTiled gives a band each. The conditions must
// match that method's loops, or the band number there would no longer run from 0 to count - 1. It
// asks the profile for the measures itself, so it does not depend on an earlier
// RefreshWindowMeasures.
int CView_Frequency::CountDrawnSpectra() const {
    const IAnalysisViewDocument* document = GetViewDocument();
    if (document == nullptr || m_pProfile == nullptr || m_pWindow == nullptr) {
        return 0;
    }
    std::vector<IMisura*> measures;
    m_pProfile->GetWindowMeasures(m_pWindow, measures, false);
    int count = 0;
    for (IMisura* measure : measures) {
        if (measure == nullptr || !measure->IsShown(m_pWindow)) {
            continue;
        }
        for (int i = 0; i < document->GetSegmentCount(); ++i) {
            const CTLXTratto* segment = document->GetSegment(i);
            if (segment != nullptr && ChannelOf(*segment, measure) != nullptr) {
                ++count;
            }
        }
    }
    return count;
}

// Builds the legend's description of one channel: name, colour and limits come from the measure,
// format and unit from the channel. The colour is asked for by segment id, as DrawSpectrum does
// for its pen, so a row and its line agree.
std::unique_ptr<CChan> CView_Frequency::MakeLegendTrace(IMisura* measure, CTLXMisura* channel,
                                                        const CTLXTratto& segment) const {
    const std::string& unit = channel->GetUnitText();
    auto trace = std::make_unique<CChan>();
    trace->m_strName = measure->GetName();
    trace->m_strUnit = "s " + unit;
    trace->m_strFormat = channel->GetValueFormat();
    trace->SetColor(measure->GetColour(segment.GetId()));
    trace->m_fScaleA = measure->GetMinValue(unit);
    trace->m_fScaleB = measure->GetMaxValue(unit);
    return trace;
}

void CView_Frequency::AddToBand(SBand& band, IMisura* measure, CTLXMisura* channel,
                                const CTLXTratto& segment) {
    band.traces.push_back(MakeLegendTrace(measure, channel, segment));
    // The support stores the index of the trace just added; -1 is a placeholder until
    // AttachLegendValues writes the level at the cursor.
    band.supports.push_back({channel, static_cast<int>(band.traces.size() - 1), -1.0f});
    const CFFT& fft = channel->GetFFT();
    // The limits only ever widen here, so channels sharing a band share one scale: -80 to -20
    // followed by -60 to -5 gives -80 to -5.
    band.lower = std::min(band.lower, *fft.GetMinPower());
    band.upper = std::max(band.upper, *fft.GetMaxPower());
}

// --- Paint ---------------------------------------------------------------------------------------

void CView_Frequency::RefreshWindowMeasures() {
    if (m_pProfile != nullptr) {
        m_pLayout = m_pProfile->GetCurrentLayout();
    }
    m_windowMeasures.clear();
    if (m_pProfile != nullptr && m_pWindow != nullptr) {
        m_pProfile->GetWindowMeasures(m_pWindow, m_windowMeasures, false);
    }
}

// Walks the same segments and measures as the drawing loops and asks for each spectrum, discarding
// the result. It needs a document and a fresh m_windowMeasures.
void CView_Frequency::SettleShownSpectra() {
    const IAnalysisViewDocument* document = GetViewDocument();
    for (int i = 0; i < document->GetSegmentCount(); ++i) {
        const CTLXTratto* segment = document->GetSegment(i);
        for (IMisura* measure : m_windowMeasures) {
            if (segment == nullptr || measure == nullptr || !measure->IsShown(m_pWindow)) {
                continue;
            }
            if (CTLXMisura* channel = ChannelOf(*segment, measure)) {
                (void)channel->GetFFT();
            }
        }
    }
}

void CView_Frequency::ComputeSpanAndWindow() {
    // Half the highest rate the shown segments' spectra were taken at.
    m_maxFrequency = 0.0f;
    const IAnalysisViewDocument* document = GetViewDocument();
    for (int i = 0; i < document->GetSegmentCount(); ++i) {
        const CTLXTratto* segment = document->GetSegment(i);
        if (segment == nullptr) {
            continue;
        }
        // From the channels' sample periods: the spectra of channels not shown stay untransformed.
        const float rate = segment->GetSpectrumRate();
        // Keeps the largest half rate: rates of 100 and then 500 give 50 and then 250 Hz, and a
        // later 200 changes nothing because 2 * 250 is not below it.
        if (2.0f * m_maxFrequency < rate) {
            m_maxFrequency = rate / 2.0f;
        }
    }
    if (m_zoomed != 0) {
        // One scroll unit is a thousandth of the whole span.
        const int page = static_cast<int>((m_zoomEnd - m_zoomStart) * kScrollRange);
        // The zoom window is held as fractions of the whole span. A window from 0.25 to 0.5 gives
        // a page of 250 and a position of 250; the casts drop any remainder.
        const int position = static_cast<int>(m_zoomStart * kScrollRange);
        m_scrollBar->SetScrollInfo(0, kScrollRange, page, position);
        m_scrollBar->show();
    } else {
        // Without a zoom the window is put back to the whole span at each paint, so fractions left
        // by an earlier zoom cannot affect the axis or the spectra.
        m_zoomStart = 0.0f;
        m_zoomEnd = 1.0f;
    }
}

void CView_Frequency::OnDraw(CDC* dc) {
    if (dc == nullptr) {
        return;
    }
    // Records and legend texts describe one paint only. They are emptied before the checks below,
    // so a paint with nothing to show leaves none behind.
    m_cursors.clear();
    m_legendExtras.clear();
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    dc->FillSolidRect(m_chartRect, m_backColour);
    for (const CRect& gap : {m_strip.GetGapRect(0), m_settingsButton.gapRect}) {
        dc->FillSolidRect(gap, m_backColour);
        // A black line one pixel wide, one pixel in from the gap's left edge.
        dc->FillSolidRect(CRect(gap.left + 1, gap.top, gap.left + 2, gap.bottom), 0x000000);
    }
    // Has to come before the test below, which reads the list, and before DrawChartBody, which
    // needs the layout fetched here.
    RefreshWindowMeasures();
    if (HasShownSegment() && !m_windowMeasures.empty()) {
        ComputeSpanAndWindow();
        SettleShownSpectra();
        DrawBuffered(*dc);
    }
    (void)dc->SetBkMode(oldMode);
}

void CView_Frequency::DrawBuffered(CDC& dc) {
    // Repeats OnDraw's test because the method is public and can be entered directly; it uses the
    // measures of the last refresh and does not fetch them again.
    if (!HasShownSegment() || m_windowMeasures.empty()) {
        return;
    }
    // The window's surface is itself a buffer, shown only at the next paint: the chart goes
    // straight into it (a memory bitmap would be allocated, cleared and copied again at every
    // cursor move), clipped to its rectangle as the copy from that bitmap was.
    const int saved = dc.SaveDC();
    (void)dc.IntersectClipRect(m_chartRect);
    (void)dc.SetBkMode(TRANSPARENT);
    dc.FillSolidRect(m_chartRect, m_backColour);
    DrawChartBody(dc);
    (void)dc.RestoreDC(saved);
}

// Follows OnDraw's order of steps without the strip and the clipping. The cursor is left out by
// DrawFrequencyCursor, which asks the device context whether it is printing.
void CView_Frequency::PrintChart(CDC& dc) {
    m_cursors.clear();
    m_legendExtras.clear();
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    dc.FillSolidRect(m_chartRect, m_backColour);
    RefreshWindowMeasures();
    if (HasShownSegment() && !m_windowMeasures.empty()) {
        ComputeSpanAndWindow();
        SettleShownSpectra();
        DrawChartBody(dc);
    }
    (void)dc.SetBkMode(oldMode);
}

void CView_Frequency::DrawChartBody(CDC& dc) {
    if (m_pSettings == nullptr || m_pLayout == nullptr) {
        return;
    }
    // Cleared here as well, since DrawBuffered can be called without OnDraw. Records left over
    // would shift the indices by which DrawSpectrum finds its cached lines and would add stale
    // cursor marks.
    m_cursors.clear();
    m_legendExtras.clear();
    // These fonts and pens exist only for the duration of this method; every path after this point
    // must reach DeleteGdiObjects below.
    CDisegnaGraficoMFC::CreateGdiObjects(dc, m_horizontalFont, m_verticalFont, m_blackPen,
                                         m_gridPen, &m_dashedPen, m_chartRect, nullptr, nullptr,
                                         nullptr, m_viewCharSet, m_pLayout->GetColoreGrigliaV());
    m_axisTitle = kAxisTitle;
    SPaint paint(dc);
    // On screen the font stays null and the stock font selected below serves; on paper the helpers
    // are given the horizontal font.
    paint.painterFont = paint.printing ? &m_horizontalFont : nullptr;
    {
        // The saved state is restored before the fonts and pens are deleted, so none selected by
        // an arrangement is still in use then.
        const int saved = dc.SaveDC();
        (void)dc.SelectStockObject(DEFAULT_GUI_FONT);
        // Any value other than 1 or 2 draws the tiled arrangement.
        switch (m_pSettings->GetArrangement()) {
        case 1:
            DrawOverlapped(paint);
            break;
        case 2:
            DrawMixed(paint);
            break;
        default:
            DrawTiled(paint);
            break;
        }
        (void)dc.RestoreDC(saved);
    }
    DrawXAxisLine(dc);
    CDisegnaGraficoMFC::DeleteGdiObjects(m_horizontalFont, m_verticalFont, m_blackPen, m_gridPen,
                                         &m_dashedPen, nullptr, nullptr, nullptr);
}

// The axis is labelled with the zoom window turned into Hz: fractions 0.25 to 0.5 of a 250 Hz span
// read 62.5 to 125. It uses the current m_plotArea, so the areas must be computed first.
void CView_Frequency::DrawXAxisOf(SPaint& paint) {
    DrawXAxis(paint.dc, m_xAxisArea, m_plotArea, GetAxisTextColour(), &m_gridPen, paint.painterFont,
              m_zoomStart * m_maxFrequency, m_zoomEnd * m_maxFrequency, 11, m_axisTitle, "",
              nullptr, nullptr, true, true);
}

void CView_Frequency::DrawBandScale(SPaint& paint, SBand& band) {
    DrawLeftAxes(paint.dc, m_leftAxesArea, m_plotArea, &band.lower, &band.upper, band.TraceList(),
                 true, nullptr, true, paint.painterFont);
}

// Draws along the top edge of the axis area after the arrangement, so that neither the background
// nor a spectrum covers it. It runs outside the saved state and so puts the previous pen back
// itself.
void CView_Frequency::DrawXAxisLine(CDC& dc) {
    if (!HasShownSegment() || m_windowMeasures.empty()) {
        return;
    }
    CPen* old = dc.SelectObject(&m_blackPen);
    (void)dc.MoveTo(m_xAxisArea.left, m_xAxisArea.top);
    (void)dc.LineTo(m_xAxisArea.right, m_xAxisArea.top);
    (void)dc.SelectObject(old);
}

// --- Arrangements --------------------------------------------------------------------------------

void CView_Frequency::DrawOverlapped(SPaint& paint) {
    const IAnalysisViewDocument* document = GetViewDocument();
    SBand band;
    for (IMisura* measure : m_windowMeasures) {
        if (measure == nullptr || !measure->IsShown(m_pWindow)) {
            continue;
        }
        for (int i = 0; i < document->GetSegmentCount(); ++i) {
            const CTLXTratto* segment = document->GetSegment(i);
            if (CTLXMisura* channel = segment != nullptr ? ChannelOf(*segment, measure) : nullptr) {
                AddToBand(band, measure, channel, *segment);
                // One trace per measure is enough: the first segment that has the channel supplies
                // the legend row and the level limits, and all segments are then drawn on that
                // scale.
                break;
            }
        }
    }
    CDisegnaGraficoMFC::SAreasByAxisCount areas;
    areas.kind = 1;
    areas.flags = &m_axisFlags;
    areas.printing = paint.printing;
    areas.graph = m_chartRect;
    // The output pointers lead to the view's own members, so each compute call rewrites m_plotArea
    // and the others directly.
    areas.out = {&m_frameRect, &m_plotArea, &m_leftAxesArea, &m_rightAxesArea, &m_xAxisArea};
    CDisegnaGraficoMFC::ComputeAreasByAxisCount(areas);
    CDisegnaGraficoMFC::FillBackground(paint.dc, m_plotArea, m_pLayout->GetColoreSfondoV(),
                                       m_pLayout->GetColoreSfondoP());
    DrawXAxisOf(paint);
    DrawBandScale(paint, band);
    for (int i = 0; i < document->GetSegmentCount(); ++i) {
        const CTLXTratto* segment = document->GetSegment(i);
        for (IMisura* measure : m_windowMeasures) {
            if (segment == nullptr || measure == nullptr || !measure->IsShown(m_pWindow)) {
                continue;
            }
            if (CTLXMisura* channel = ChannelOf(*segment, measure)) {
                DrawSpectrum(paint, *segment, measure, channel, band.lower, band.upper);
            }
        }
    }
    // The legend reads the finished band, and the cursor reads the records left by DrawSpectrum,
    // so both follow the lines.
    AttachLegendValues(paint, band, true);
    DrawFrequencyCursor(paint.dc);
}

void CView_Frequency::DrawMixed(SPaint& paint) {
    const IAnalysisViewDocument* document = GetViewDocument();
    std::array<SBand, kMixedBands> bands;
    int bandCount = 0;
    for (int p = 0; p < kMixedBands; ++p) {
        for (IMisura* measure : m_windowMeasures) {
            // Measures whose position is outside 0 to kMixedBands - 1 match no pass and are not
            // drawn.
            if (measure == nullptr || !measure->IsShown(m_pWindow) ||
                measure->GetMixedPosition(m_pWindow) != p) {
                continue;
            }
            // The count is the highest used position plus one, not the number of bands in use:
            // positions 0 and 2 give three bands, and position 1 keeps its empty place.
            bandCount = p + 1;
            for (int i = 0; i < document->GetSegmentCount(); ++i) {
                const CTLXTratto* segment = document->GetSegment(i);
                if (CTLXMisura* channel =
                        segment != nullptr ? ChannelOf(*segment, measure) : nullptr) {
                    AddToBand(bands[static_cast<std::size_t>(p)], measure, channel, *segment);
                    break;
                }
            }
        }
    }
    CDisegnaGraficoMFC::SAreasByAxisCountAndSide areas;
    // First computed as one single band, so that the background and the frequency axis are laid
    // out for the whole plot; the loop below then narrows the areas to one band at a time.
    areas.bandCount = 1;
    areas.band = 0;
    areas.flagsKind = 1;
    areas.axisKind = 1;
    areas.flags = &m_axisFlags;
    areas.printing = paint.printing;
    areas.graph = m_chartRect;
    areas.out = {&m_frameRect, &m_plotArea, &m_leftAxesArea, &m_rightAxesArea, &m_xAxisArea};
    CDisegnaGraficoMFC::ComputeAreasByAxisCountAndSide(areas);
    CDisegnaGraficoMFC::FillBackground(paint.dc, m_plotArea, m_pLayout->GetColoreSfondoV(),
                                       m_pLayout->GetColoreSfondoP());
    DrawXAxisOf(paint);
    for (int k = 0; k < bandCount; ++k) {
        SBand& band = bands[static_cast<std::size_t>(k)];
        areas.bandCount = bandCount;
        areas.band = k;
        // Must precede the scale, lines and legend of this band, which all take their place from
        // the members it rewrites.
        CDisegnaGraficoMFC::ComputeAreasByAxisCountAndSide(areas);
        DrawBandScale(paint, band);
        for (int i = 0; i < document->GetSegmentCount(); ++i) {
            const CTLXTratto* segment = document->GetSegment(i);
            for (IMisura* measure : m_windowMeasures) {
                if (segment == nullptr || measure == nullptr || !measure->IsShown(m_pWindow) ||
                    measure->GetMixedPosition(m_pWindow) != k) {
                    continue;
                }
                if (CTLXMisura* channel = ChannelOf(*segment, measure)) {
                    DrawSpectrum(paint, *segment, measure, channel, band.lower, band.upper);
                }
            }
        }
        AttachLegendValues(paint, band, true);
    }
    DrawFrequencyCursor(paint.dc);
}

void CView_Frequency::DrawTiled(SPaint& paint) {
    const IAnalysisViewDocument* document = GetViewDocument();
    m_axisFlags = {1, 0, 0, 0};
    CDisegnaGraficoMFC::SAreasSingleAxis areas;
    areas.printing = paint.printing;
    areas.graph = m_chartRect;
    areas.out = {&m_frameRect, &m_plotArea, &m_leftAxesArea, nullptr, &m_xAxisArea};
    CDisegnaGraficoMFC::ComputeAreasSingleAxis(areas);
    CDisegnaGraficoMFC::FillBackground(paint.dc, m_plotArea, m_pLayout->GetColoreSfondoV(),
                                       m_pLayout->GetColoreSfondoP());
    // The number of bands is needed before the first is drawn, because each band's area depends on
    // it. With none, only the background is left painted.
    const int bands = CountDrawnSpectra();
    if (bands == 0) {
        return;
    }
    DrawXAxisOf(paint);
    int k = 0;
    for (int i = 0; i < document->GetSegmentCount(); ++i) {
        const CTLXTratto* segment = document->GetSegment(i);
        for (IMisura* measure : m_windowMeasures) {
            if (segment == nullptr || measure == nullptr || !measure->IsShown(m_pWindow)) {
                continue;
            }
            CTLXMisura* channel = ChannelOf(*segment, measure);
            if (channel == nullptr) {
                continue;
            }
            SBand band;
            AddToBand(band, measure, channel, *segment);
            // Replaces the limits from AddToBand by the channel's exact ones. The starting values
            // could otherwise hold a limit back: a minimum of 120 would leave the lower limit at
            // 100.
            band.lower = *channel->GetFFT().GetMinPower();
            band.upper = *channel->GetFFT().GetMaxPower();
            areas.bandCount = bands;
            areas.band = k;
            CDisegnaGraficoMFC::ComputeAreasSingleAxis(areas);
            DrawBandScale(paint, band);
            DrawSpectrum(paint, *segment, measure, channel, band.lower, band.upper);
            // Every band has its own legend, but only the first carries the frequency readout.
            AttachLegendValues(paint, band, k == 0);
            // Advances only for a pair really drawn, so skipped measures leave no empty band.
            ++k;
        }
    }
    DrawFrequencyCursor(paint.dc);
}

// --- Spectra, legend and cursor ------------------------------------------------------------------

void CView_Frequency::DrawSpectrum(SPaint& paint, const CTLXTratto& segment, IMisura* measure,
                                   CTLXMisura* channel, float lower, float upper) {
    // Leaves before the record is added, so a plot without width has neither a line nor a cursor
    // mark.
    if (PlotWidth(m_plotArea) == 0) {
        return;
    }
    // The record goes in before the points are asked for: its index is this line's slot in the
    // cache. The rectangle is copied because m_plotArea changes from band to band.
    m_cursors.push_back(
        {m_plotArea.left, m_plotArea.top, m_plotArea.right, m_plotArea.bottom, channel, measure});
    CPen pen(PS_INSIDEFRAME, m_pSettings->GetLineWidth() / 3, measure->GetColour(segment.GetId()));
    CPen* old = paint.dc.SelectObject(&pen);
    const std::vector<CPoint>& points =
        SpectrumPoints(m_cursors.size() - 1, channel->GetFFT(), lower, upper);
    // PolylineTo starts at the current position, so the first point is reached by MoveTo and only
    // the rest are passed on.
    if (!points.empty()) {
        (void)paint.dc.MoveTo(points.front());
        if (points.size() > 1) {
            (void)paint.dc.PolylineTo(points.data() + 1, static_cast<int>(points.size() - 1));
        }
    }
    (void)paint.dc.SelectObject(old);
}

// Returns a reference into the cache that holds until the next call, which may enlarge the vector
// and move its elements.
const std::vector<CPoint>& CView_Frequency::SpectrumPoints(std::size_t index, const CFFT& fft,
                                                           float lower, float upper) {
    if (m_spectrumLines.size() <= index) {
        m_spectrumLines.resize(index + 1);
    }
    SSpectrumLine& line = m_spectrumLines[index];
    // Comparing bits makes the test exact, and even a NaN matches itself, which a float comparison
    // would never allow.
    const std::array<std::uint32_t, 5> bounds = {
        std::bit_cast<std::uint32_t>(m_zoomStart), std::bit_cast<std::uint32_t>(m_zoomEnd),
        std::bit_cast<std::uint32_t>(m_maxFrequency), std::bit_cast<std::uint32_t>(lower),
        std::bit_cast<std::uint32_t>(upper)};
    // Both tests on the spectrum are needed: the address tells one channel's spectrum from
    // another's, the revision tells a recomputed spectrum from the one drawn before.
    if (line.fft == &fft && line.revision == fft.GetRevision() && line.plot == m_plotArea &&
        line.bounds == bounds) {
        return line.points;
    }
    line.fft = &fft;
    line.revision = fft.GetRevision();
    line.plot = m_plotArea;
    line.bounds = bounds;
    line.points.clear();
    const int w = PlotWidth(m_plotArea);
    // Dividing by w + 1 keeps the last column short of the window's end: 99 columns over 0 to 1
    // step by 0.01, and the last reads 0.98.
    const float step = (m_zoomEnd - m_zoomStart) / static_cast<float>(w + 1);
    for (int x = m_plotArea.left; x < m_plotArea.right; ++x) {
        // One point per pixel column. The lookup is given twice the frequency on the axis, as in
        // AttachLegendValues and DrawFrequencyCursor: u = 0.4 of 250 Hz is 100 on the axis and 200
        // in the call. The three must change together.
        const float u = m_zoomStart + static_cast<float>(x - m_plotArea.left) * step;
        int y = 0;
        (void)fft.GetAmplitudeAtFrequency(2.0f * u * m_maxFrequency, y, m_plotArea.bottom,
                                          m_plotArea.top, lower, upper);
        line.points.emplace_back(x, y);
    }
    return line.points;
}

void CView_Frequency::AttachLegendValues(SPaint& paint, SBand& band, bool readoutOnFirst) {
    const float f = GetCursorFrequency();
    const std::string readout = platform::FormatC("  [f=%.1f]", static_cast<double>(f));
    // Taken by reference because the trace keeps the address of the level; a copy would be gone by
    // the time the legend is drawn.
    for (SupportToCChan& support : band.supports) {
        const float level =
            support.channel->GetFFT().GetAmplitude(2.0f * f, band.lower, band.upper);
        // std::clamp requires its low bound not to exceed its high one, so the limits are put in
        // order first.
        support.level =
            std::clamp(level, std::min(band.lower, band.upper), std::max(band.lower, band.upper));
        CChan& trace = *band.traces[static_cast<std::size_t>(support.traceIndex)];
        trace.m_pCursorValue = &support.level;
        trace.m_strExtra = readoutOnFirst && support.traceIndex == 0 ? readout : std::string();
        m_legendExtras.push_back(trace.m_strExtra);
    }
    DrawLegend(paint.dc, m_plotArea, paint.painterFont, band.TraceList(), 11, &m_cursorFraction);
}

float CView_Frequency::GetCursorFrequency() const {
    const int w = PlotWidth(m_plotArea);
    // Both cases would divide by zero below.
    if (m_zoomStart == m_zoomEnd || w == 0) {
        return 0.0f;
    }
    const float span = m_zoomEnd - m_zoomStart;
    // Rounds the cursor to the nearest column before converting to Hz. With w = 100, a window of
    // 0.5 to 1 and the cursor at 0.627, 25.4 + 0.5 is cut to 25, and (0.5 + 25 * 0.5 / 100) * 250
    // gives 156.25 Hz.
    const auto k =
        std::trunc(static_cast<float>(w) * (m_cursorFraction - m_zoomStart) / span + 0.5f);
    return (m_zoomStart + k * span / static_cast<float>(w)) * m_maxFrequency;
}

void CView_Frequency::DrawFrequencyCursor(CDC& dc) {
    const int frameWidth = m_frameRect.right - m_frameRect.left;
    if (dc.IsPrinting() || !HasShownSegment() || frameWidth == 0) {
        return;
    }
    // Drawn with XOR, this pen turns the background into the cursor colour, since background ^
    // (cursor ^ background) = cursor; over lines of other colours the result differs.
    CPen cursorPen(PS_SOLID, 2, m_pLayout->GetColoreCursoreV() ^ m_pLayout->GetColoreSfondoV());
    CPen* old = dc.SelectObject(&cursorPen);
    const int oldRop = dc.SetROP2(R2_XORPEN);
    // The same step as in SpectrumPoints, so the cursor's column is looked up at the frequency its
    // point was drawn for. The + 1 also keeps a plot of no width from dividing by zero, and an
    // empty window gives column 0.
    const float step = (m_zoomEnd - m_zoomStart) / static_cast<float>(PlotWidth(m_plotArea) + 1);
    const int t = step > 0.0f
                      ? static_cast<int>(std::trunc((m_cursorFraction - m_zoomStart) / step + 0.5f))
                      : 0;
    const int x = m_plotArea.left + t;
    const float frequency = (m_zoomStart + static_cast<float>(t) * step) * m_maxFrequency;
    std::vector<int> marks;
    for (const PRO_CURSOR& record : m_cursors) {
        const CFFT& fft = record.channel->GetFFT();
        int y = 0;
        const float level = fft.GetAmplitudeAtFrequency(
            2.0f * frequency, y, record.bottom, record.top, *fft.GetMinPower(), *fft.GetMaxPower());
        // Drawing the cursor also stores the level in the channel, whatever the cursor type; on
        // paper the early return skips this too.
        record.channel->SetSpectrumReadout(level);
        marks.push_back(y);
    }
    (void)dc.MoveTo(x, m_frameRect.top);
    (void)dc.LineTo(x, m_frameRect.bottom);
    const int type = m_pSettings->GetCursorType();
    // Half the length of a mark: on a frame 1000 wide, 15 pixels for type 1 and 30 for type 2.
    // Type 3 crosses the whole frame, and other types draw only the vertical line.
    const int reach = type == 1 ? 3 * frameWidth / 200 : 3 * frameWidth / 100;
    for (const int y : marks) {
        if (type == 1 || type == 2) {
            (void)dc.MoveTo(std::max(x - reach, m_frameRect.left), y);
            (void)dc.LineTo(std::min(x + reach, m_frameRect.right), y);
        } else if (type == 3) {
            (void)dc.MoveTo(m_frameRect.left, y);
            (void)dc.LineTo(m_frameRect.right, y);
        }
    }
    (void)dc.SetROP2(oldRop);
    // A negative m_dragStart means no drag has begun. The raster mode is already restored here, so
    // the line marking the start comes out in plain red.
    if (m_zoomArmed != 0 && m_dragStart >= 0.0f) {
        // The pen lives only in this block, so the cursor pen is selected again before it is
        // destroyed.
        CPen red(PS_SOLID, 4, COLORREF{0x0000FF});
        (void)dc.SelectObject(&red);
        (void)dc.MoveTo(m_dragStartX, m_frameRect.top);
        (void)dc.LineTo(m_dragStartX, m_frameRect.bottom);
        (void)dc.SelectObject(&cursorPen);
    }
    (void)dc.SelectObject(old);
}
