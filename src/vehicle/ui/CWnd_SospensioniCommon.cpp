// The common layout display of the suspension window: its chart-engine plot with one trace per
// calculator and the segment axes, the cursor of both styles, the legend and the histogram's
// class tooltip.

#include "vehicle/ui/CWnd_Sospensioni.h"

#include "app/core/IAnalysisViewDocument.h"
#include "base/FormatValue.h"
#include "channels/CIstogramma.h"
#include "charts/CChan.h"
#include "charts/CTrigger.h"
#include "data/CTLX.h"
#include "data/CTLXMisura.h"
#include "data/CTLXTratto.h"
#include "data/PlotState.h"
#include "profile/IMisura.h"
#include "profile/IProfile.h"
#include "settings/ui/CDlg_SetSospensioni_GenHistogram.h"
#include "settings/ui/CDlg_SetSospensioni_GenMethod.h"
#include "vehicle/CCalcoliSospensioni.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Far outside any real value. The limits start the wrong way round, maximum at the negative and
// minimum at the positive end, and stay so if no trace is added.
constexpr float kScaleReset = 9.0e12F;

// "%.3f" below 1 s of visible time, "%.2f" below 10 s, "%.0f" otherwise.
std::string FormatForVisibleSpan(double seconds) {
    if (seconds < 1.0) {
        return "%.3f";
    }
    return seconds < 10.0 ? "%.2f" : "%.0f";
}

// Merges one calculator's range into a shared entry and records whether all ranges so far had the
// same limits. Ranges -200..200 and then -150..200 leave -200..200, with sameMinimum false and
// sameMaximum still true.
void Widen(CWnd_Sospensioni::SScaleEntry& entry, float minimum, float maximum, bool first) {
    // The first trace replaces the entry outright, so neither the reset values nor an earlier
    // build can count as a difference.
    if (first) {
        entry = {maximum, minimum, true, true};
        return;
    }
    // The comparisons must come before the widening below, which would otherwise hide a larger
    // maximum or smaller minimum. A flag once cleared stays cleared until the next first trace.
    if (maximum != entry.maximum) {
        entry.sameMaximum = false;
    }
    if (minimum != entry.minimum) {
        entry.sameMinimum = false;
    }
    entry.maximum = std::max(entry.maximum, maximum);
    entry.minimum = std::min(entry.minimum, minimum);
}

} // namespace

// --- Building ---------------------------------------------------------------------------------

void CWnd_Sospensioni::BuildCommonDisplay(CTLX* test) {
    // Stored first because the trace building reads it: a null test means the traces of all the
    // document's tests, otherwise only those of this one.
    m_test = test;
    m_segmentCount = static_cast<int>(WindowSegments().size());
    for (SScaleEntry& entry : m_commonScales->entries) {
        entry = {-kScaleReset, kScaleReset, true, true};
    }
    // The old plot and the calculator list go together, since entry i of the list belongs to trace
    // i of the plot. Clearing only one would pair traces with the wrong calculators.
    m_plotSet.reset();
    m_traceCalculators.clear();
    m_plotSet = std::make_unique<CPlotSet>();
    auto plot = std::make_unique<CPlot>();
    plot->m_fLeft = 0.0F;
    plot->m_fTop = 0.0F;
    plot->m_fWidth = 100.0F;
    plot->m_fHeight = 100.0F;
    // The colours must be read before they are handed to the plot below.
    ReadColours();
    plot->SetCursorColor(m_colours.cursor);
    plot->SetGridColor(m_colours.grid);
    plot->SetBackColors(m_colours.background, m_colours.split);
    m_backColour = m_colours.background;
    // The traces look their calculators up through the set while they are added.
    CPlot* added = m_plotSet->AddPlot(std::move(plot));
    // The traces come before the axes: adding a trace registers its segment with the plot, and
    // AddSegmentAxes places triggers only for segments the plot already has. The set owns the
    // plot; this pointer only borrows it.
    RebuildTraces(*added);
    AddSegmentAxes(*added, test);
}

// Adds the traces of up to four calculator groups, skipping those that don't exist. It removes
// nothing itself, so the plot and m_traceCalculators must be empty on entry. The axis lists are
// balanced once, after all groups have added theirs.
void CWnd_Sospensioni::RebuildTraces(CPlot& plot) {
    for (int g = 0; g < 4; ++g) {
        if (CCalcoliSospensioni* group = Group(g)) {
            AddTracesForTests(plot, group);
        }
    }
    plot.BalanceAxisLists();
}

void CWnd_Sospensioni::AddTracesForTests(CPlot& plot, CCalcoliSospensioni* group) {
    if (group->m_channel == nullptr || m_document == nullptr) {
        return;
    }
    // The first calculator of the group names the channel for the whole group; the same name is
    // then looked up in each test.
    const std::string name = group->m_channel->GetName();
    // This cursor moves through the group as tests are handled. With two segments in the first
    // test and three in the second, the first takes calculators 0 and 1 and the second 2 to 4, so
    // the calculators must be laid out in the same test and segment order.
    CCalcoliSospensioni* next = group;
    if (m_test != nullptr) {
        AddChannelTraces(plot, *m_test, next, name);
        return;
    }
    for (int t = 0; t < m_document->GetTestCount(); ++t) {
        if (CTLX* test = m_document->GetTest(t)) {
            AddChannelTraces(plot, *test, next, name);
        }
    }
}

// Adds one trace for each segment of the test that has the channel, and moves the caller's
// calculator pointer past the test's segments.
void CWnd_Sospensioni::AddChannelTraces(CPlot& plot, CTLX& test, CCalcoliSospensioni*& calculator,
                                        const std::string& channelName) {
    const std::vector<CTLXTratto*> segments = SegmentsOf(&test);
    const int count = static_cast<int>(segments.size());
    CCalcoliSospensioni* first = calculator;
    // The next test's traces take the calculators after this test's segments.
    calculator += count;
    const int channel = test.FindChannelByName(channelName);
    if (channel < 0) {
        return;
    }
    IProfile* profile = m_document->GetProfile();
    // The measure is optional: where the profile has none for this channel, the scale and colour
    // come from the calculator instead.
    IMisura* measure = profile != nullptr ? profile->FindMeasure(channelName) : nullptr;
    for (int i = 0; i < count; ++i) {
        CCalcoliSospensioni* c = first + i;
        // The segments may outnumber the calculators left in the window's array, so the pointer is
        // checked before it is used.
        if (c < m_calculators || c >= m_calculators + m_count) {
            return;
        }
        CTLXTratto* segment = segments[static_cast<std::size_t>(i)];
        CTLXMisura* source = segment != nullptr ? segment->GetMisura(channel) : nullptr;
        // A segment without data for the channel gets no trace, but its calculator stays reserved,
        // because c is taken from the segment's index and not from a running count.
        if (source == nullptr) {
            continue;
        }
        plot.AddSegment(segment);
        auto trace = std::make_unique<CChan>();
        trace->m_strName = source->GetName();
        trace->m_strUnit = source->GetUnitText();
        trace->m_strFormat = source->GetValueFormat();
        trace->m_fScaleA = measure != nullptr ? measure->GetMinValue(trace->m_strUnit)
                                              : c->m_positionRange.minimum;
        trace->m_fScaleB = measure != nullptr ? measure->GetMaxValue(trace->m_strUnit)
                                              : c->m_positionRange.maximum;
        const COLORREF colour = measure != nullptr ? measure->GetColour(segment->GetId())
                                                   : static_cast<COLORREF>(c->m_traceColour);
        trace->SetColorAndWidth(colour, std::max(m_penWidth, 1));
        // The trace keeps the address of the source's current value, so it shows cursor moves
        // without being updated. The source must therefore outlive the trace, and the plot has to
        // be rebuilt before its test goes away.
        trace->m_pCursorValue = &source->GetCurrentValue();
        // Taken before the trace is added, as adding it changes the count. It also tells
        // MergeScales to start the shared limits afresh.
        const bool firstTrace = plot.GetChannelCount() == 0;
        MergeScales(*c, firstTrace);
        // A copy of the left axes, extended by the right ones, so the comparison covers both sides
        // without changing the plot's own lists.
        std::vector<CChan*> axes = plot.GetLeftAxes();
        axes.insert(axes.end(), plot.GetRightAxes().begin(), plot.GetRightAxes().end());
        const auto kind = m_method != nullptr ? static_cast<ChartKind>(m_method->GetValues().method)
                                              : ChartKind::All;
        // A trace whose scales match an axis already there is added without one of its own, which
        // avoids repeating identical axes. A new axis goes left for a front wheel and right for
        // any other.
        trace->m_bShowScale = firstTrace || !HasSameScales(axes, *c, kind);
        if (trace->m_bShowScale) {
            (void)plot.AddChannelToAxis(std::move(trace), c->IsFrontWheel()
                                                              ? CPlot::AxisSide::Left
                                                              : CPlot::AxisSide::Right);
        } else {
            (void)plot.AddChannel(std::move(trace));
        }
        // Pushed once for each trace added and for no skipped one. DrawCursorMarks finds a trace's
        // calculator by its index here, so the two must stay in step.
        m_traceCalculators.push_back(c);
    }
}

// Feeds one calculator's ranges into the shared entries that the chart frames and the zoned
// histogram read later.
void CWnd_Sospensioni::MergeScales(const CCalcoliSospensioni& c, bool first) {
    Widen(m_commonScales->At(ScaleEntry::Position), c.m_positionRange.minimum,
          c.m_positionRange.maximum, first);
    Widen(m_commonScales->At(ScaleEntry::Velocity), c.m_velocityRange.minimum,
          c.m_velocityRange.maximum, first);
    // The negative transition is kept as minimum and the positive as maximum, so sameMinimum and
    // sameMaximum tell the zoned histogram whether all traces agree on the lower and the upper
    // boundary.
    Widen(m_commonScales->At(ScaleEntry::Transition), c.m_negativeTransition,
          c.m_positiveTransition, first);
    // A calculator without a series contributes the range 0 to 0, so its power entry still takes
    // part in the merge and can clear the flags.
    float low = 0.0F;
    float high = 0.0F;
    if (c.HasSeries()) {
        low = *c.GetSpectrum().GetMinPower();
        high = *c.GetSpectrum().GetMaxPower();
    }
    Widen(m_commonScales->At(ScaleEntry::Spectrum), low, high, first);
}

void CWnd_Sospensioni::AddSegmentAxes(CPlot& plot, CTLX* test) {
    (void)test;
    const std::vector<CTLXTratto*> segments = WindowSegments();
    if (segments.empty() || m_document == nullptr) {
        return;
    }
    const data::SPlotState& state = m_document->GetPlotState();
    const bool distance = state.PlotBase == data::PlotBase::Distance;
    // In this mode all segments share one axis, cut from the common span by the first segment's
    // zoom. A span of 80 s with zoom 0.25 to 0.5 gives 20 to 40. The time span is in milliseconds,
    // hence the division.
    if (state.SnapMode == 0) {
        const double span = distance ? static_cast<double>(state.CommonDistance)
                                     : static_cast<double>(state.CommonTimeSpan) / 1000.0;
        auto axis = std::make_unique<CChan>();
        axis->m_fScaleA = static_cast<float>(segments.front()->GetZoomStart() * span);
        axis->m_fScaleB = static_cast<float>(segments.front()->GetZoomEnd() * span);
        axis->m_strFormat = FormatForVisibleSpan(axis->m_fScaleB - axis->m_fScaleA);
        axis->m_pSegment = segments.front();
        axis->m_bShowScale = true;
        (void)plot.AddXAxis(std::move(axis));
        return;
    }
    for (CTLXTratto* segment : segments) {
        auto axis = std::make_unique<CChan>();
        // The zoom limits are shares of the segment: half of a segment of 80000 ms is 40 s of
        // visible time.
        const double share = segment->GetZoomEnd() - segment->GetZoomStart();
        const double seconds = share * segment->GetDuration() / 1000.0;
        const double length = share * segment->GetLength();
        // Without a traguardo the axis counts on from the segment's start within the lap.
        if (segment->GetTraguardi().empty()) {
            const double start = distance
                                     ? segment->GetStartDistanceInLap()
                                     : static_cast<double>(segment->GetStartTimeInLap()) / 1000.0;
            axis->m_fScaleA = static_cast<float>(start);
            axis->m_fScaleB = static_cast<float>(start + (distance ? length : seconds));
            axis->m_strFormat = FormatForVisibleSpan(seconds);
        } else {
            // With at least one, the axis is shifted so that the first traguardo reads 0. At a
            // share of 0.25 and an extent of 40 the axis runs from -10 to 30.
            const double q = segment->GetTraguardoPosition(0);
            const double extent = distance ? length : seconds;
            axis->m_fScaleA = static_cast<float>(-q * extent);
            axis->m_fScaleB = static_cast<float>((1.0 - q) * extent);
            axis->m_strFormat = distance ? "%.1f" : "%.2f";
            // Triggers are added only for a segment that has a trace in this plot; its axis is
            // added in either case.
            if (plot.HasSegment(segment)) {
                for (std::size_t j = 0; j < segment->GetTraguardi().size(); ++j) {
                    const int line = static_cast<int>(j);
                    auto trigger = std::make_unique<CTrigger>();
                    trigger->m_fPosition = segment->GetTraguardoPosition(line);
                    // snprintf cuts a longer label to fit and always ends it with a null, so a
                    // long name can't overrun the buffer.
                    std::array<char, 256> label{};
                    (void)std::snprintf(label.data(), label.size(), "%s %d [%s]", m_lapText.c_str(),
                                        segment->GetTraguardoNumber(line),
                                        segment->GetTraguardoName(line).c_str());
                    trigger->SetLabel(label.data());
                    (void)plot.AddTrigger(std::move(trigger));
                }
            }
        }
        axis->m_pSegment = segment;
        axis->m_bShowScale = true;
        (void)plot.AddXAxis(std::move(axis));
    }
}

// --- Cursor -----------------------------------------------------------------------------------

void CWnd_Sospensioni::DrawCursor(CDC& dc) {
    // No cursor is drawn on paper or without data. The save and restore around both styles keep
    // their pens and text colours from reaching later drawing.
    if (!HasData() || m_printing) {
        return;
    }
    const int saved = dc.SaveDC();
    // The common cursor needs the plot set for its marks; until one is built, the window falls
    // back to the cursor of the separate charts.
    if (m_commonLayout && m_plotSet != nullptr) {
        DrawCommonCursor(dc);
    } else {
        DrawOwnCursor(dc);
    }
    dc.RestoreDC(saved);
}

void CWnd_Sospensioni::DrawOwnCursor(CDC& dc) {
    if (m_document == nullptr || m_document->GetSegmentCount() == 0) {
        return;
    }
    // The first segment alone decides where the cursor line stands, while the texts list all
    // calculators that have data.
    const CTLXTratto* first = m_document->GetSegment(0);
    CPen pen(PS_SOLID, 2, m_colours.cursor);
    (void)dc.SelectObject(&pen);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(m_colours.cursor);
    std::string positions;
    std::string velocities;
    for (int i = 0; i < m_count; ++i) {
        CCalcoliSospensioni& c = m_calculators[i];
        if (!c.HasSeries() || c.m_channel == nullptr) {
            continue;
        }
        // The two cursor texts are refreshed here, right before they are read, so they match the
        // present cursor position.
        c.UpdateCursorTexts();
        positions += c.m_channel->GetName() + " " + c.m_cursorPositionText + "\n";
        velocities += c.m_channel->GetName() + " " + c.m_cursorVelocityText + "\n";
    }
    for (ChartKind kind : {ChartKind::Position, ChartKind::Velocity}) {
        const CRect& chart = ChartRect(kind);
        // A chart rectangle without width is not on display and gets no cursor.
        if (chart.Width() <= 0 || first == nullptr) {
            continue;
        }
        int x = chart.left;
        // Gets x by reference and the chart's two sides as limits, and leaves the cursor's pixel
        // in it.
        first->InterpolateAtCursor(x, chart.left, chart.right);
        // The text goes to the side away from the cursor line: in a chart from 0 to 600, a cursor
        // at 150 has its text at the right. DT_NOCLIP lets a long list run on below the box.
        const bool leftHalf = x < (chart.left + chart.right) / 2;
        CRect box(chart.left + 3, chart.top + 3, chart.right - 3, chart.bottom);
        dc.DrawText(kind == ChartKind::Position ? positions : velocities, box,
                    (leftHalf ? DT_RIGHT : DT_LEFT) | DT_TOP | DT_NOCLIP);
        dc.MoveTo(x, chart.top);
        dc.LineTo(x, chart.bottom);
    }
}

void CWnd_Sospensioni::DrawCommonCursor(CDC& dc) {
    // Only the position and velocity charts have time along x; a cursor line would mean nothing
    // over a spectrum or histogram.
    const bool timeChart = m_chartKind == ChartKind::Position || m_chartKind == ChartKind::Velocity;
    if (timeChart) {
        (void)dc.SelectObject(&m_blackPen);
        // The cursor position is a share of the plot's width: 0.25 of 400 pixels from left 50
        // gives x 150.
        const int x =
            m_plotArea.left + static_cast<int>(m_plotArea.Width() * m_cursorInfo.position);
        dc.MoveTo(x, m_plotArea.top);
        dc.LineTo(x, m_plotArea.bottom);
    }
    // In the other charts the box has only the title to show, so it is left out when that is
    // empty.
    if (m_readoutBox && (!m_titleText.empty() || timeChart)) {
        DrawReadoutBox(dc);
    }
    if (m_legend) {
        DrawCursorMarks(dc);
    }
}

void CWnd_Sospensioni::DrawReadoutBox(CDC& dc) {
    // Takes its sides from the plot area, to line up with the traces, but its height from the
    // outer rectangle, directly below the title row.
    CRect box(m_plotArea.left, m_plotRect.top + m_titleHeight, m_plotArea.right,
              m_plotRect.top + m_titleHeight + m_readoutHeight);
    const int saved = dc.SaveDC();
    dc.FillSolidRect(box, m_buttonFace);
    // The edge is drawn on a copy, because DrawEdge takes a rectangle it may change and box is
    // still needed for the text.
    CRect edge = box;
    (void)dc.DrawEdge(&edge, EDGE_SUNKEN, BF_RECT);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(m_textColour);
    CRect text = box;
    text.DeflateRect(4, 0);
    // Up to three texts share one line: cursor title at the left, chart title in the middle,
    // readout at the right. The outer two depend on the cursor and so appear only in time charts.
    if (m_chartKind == ChartKind::Position || m_chartKind == ChartKind::Velocity) {
        dc.DrawText(m_cursorInfo.readout, text, DT_RIGHT | DT_VCENTER | DT_SINGLELINE);
        dc.DrawText(m_cursorInfo.title, text, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    }
    dc.DrawText(m_titleText, text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc.RestoreDC(saved);
}

// Makes two passes: the first marks each trace at the cursor and collects the legend rows, the
// second measures them and draws the box. The box can be sized only after all rows are known.
void CWnd_Sospensioni::DrawCursorMarks(CDC& dc) {
    if (m_plotSet == nullptr || m_plotSet->GetPlotCount() == 0) {
        return;
    }
    const CPlot& plot = *m_plotSet->GetPlot(0);
    const bool position = m_chartKind == ChartKind::Position;
    const bool timeChart = position || m_chartKind == ChartKind::Velocity;
    // Same formula as for the cursor line, so the marks are centred on it.
    const int x = m_plotArea.left + static_cast<int>(m_plotArea.Width() * m_cursorInfo.position);
    const int saved = dc.SaveDC();
    struct SRow {
        const CChan* trace;
        std::string value;
        int valueWidth = 0; // measured once, for the box and the right-aligned text
    };
    std::vector<SRow> rows;
    for (int i = 0; i < plot.GetChannelCount(); ++i) {
        const CChan& trace = *plot.GetChannel(i);
        CCalcoliSospensioni& c = *m_traceCalculators[static_cast<std::size_t>(i)];
        // Stays empty outside the time charts or without data; the legend then shows the trace's
        // name and colour alone.
        std::string value;
        if (timeChart && c.HasSeries() && c.m_segment != nullptr) {
            const std::uint32_t time = c.m_segment->GetCursorTime();
            int pixel = m_plotArea.bottom;
            bool pastEnd = false;
            // The bottom and top of the plot area are passed as the ends of the scale, and the
            // pixel is returned by reference. If the time can't be mapped no mark is drawn, but
            // the value is still written.
            const bool mapped = position ? c.SetPositionPixelMapping(time, pixel, m_plotArea.bottom,
                                                                     m_plotArea.top, pastEnd)
                                         : c.SetVelocityPixelMapping(time, pixel, m_plotArea.bottom,
                                                                     m_plotArea.top, pastEnd);
            if (mapped && m_cursorMarks) {
                // The black pen is selected again before this local one is destroyed, as GDI can't
                // delete a pen that is still selected.
                CPen pen(PS_SOLID, 2, trace.m_crColor);
                (void)dc.SelectObject(&pen);
                dc.MoveTo(x - 10, pixel);
                dc.LineTo(x + 10, pixel);
                (void)dc.SelectObject(&m_blackPen);
            }
            // The position is read through the trace's pointer to the current value, with 0 if it
            // has none; the velocity is asked of the calculator.
            const double v = position
                                 ? (trace.m_pCursorValue != nullptr ? *trace.m_pCursorValue : 0.0)
                                 : c.VelocityAtTime(-1);
            value = base::FormatValue(trace.m_strFormat, v);
        }
        // A trace whose scale has equal ends spans no range and gets no legend row.
        if (trace.m_fScaleA != trace.m_fScaleB) {
            rows.push_back({&trace, value, 0});
        }
    }
    if (rows.empty()) {
        dc.RestoreDC(saved);
        return;
    }
    // The row height comes from a digit's height plus 5, so the legend follows the current font;
    // it also serves as the width of the column for the coloured dot.
    const int h = dc.GetTextExtent("8").cy + 5;
    int nameWidth = 0;
    int valueWidth = 0;
    for (SRow& row : rows) {
        nameWidth =
            std::max(nameWidth, static_cast<int>(dc.GetTextExtent(row.trace->m_strName).cx));
        row.valueWidth = static_cast<int>(dc.GetTextExtent(row.value).cx);
        valueWidth = std::max(valueWidth, row.valueWidth);
    }
    // Dot column, widest name, a gap of 10, widest value and 6 for the margins: with h 18, name 60
    // and value 40 the box is 134 wide.
    const int width = h + nameWidth + 10 + valueWidth + 6;
    // In time charts the legend stands in the half without the cursor, so it doesn't cover the
    // marks; other charts have it at the right.
    const bool right = !timeChart || m_cursorInfo.position < 0.5F;
    const int left = right ? m_plotArea.right - width - 4 : m_plotArea.left + 4;
    const CRect box(left, m_plotArea.top + 4, left + width,
                    m_plotArea.top + 4 + h * static_cast<int>(rows.size()));
    (void)dc.SelectObject(&m_blackPen);
    (void)dc.SelectObject(&m_whiteBrush);
    dc.Rectangle(box);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(m_textColour);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const int top = box.top + static_cast<int>(r) * h;
        // One dot per row in the trace's colour. The white brush is selected back before this one
        // is destroyed at the end of the pass.
        CBrush dot(rows[r].trace->m_crColor);
        (void)dc.SelectObject(&dot);
        dc.Ellipse(box.left + 3, top + 3, box.left + h - 2, top + h - 2);
        (void)dc.SelectObject(&m_whiteBrush);
        dc.TextOut(box.left + h + 2, top + 2, rows[r].trace->m_strName);
        // Right-aligned with the width measured earlier, ending 3 pixels before the box's edge.
        dc.TextOut(box.right - 3 - rows[r].valueWidth, top + 2, rows[r].value);
    }
    dc.RestoreDC(saved);
}

// --- Histogram class tooltip --------------------------------------------------------------------

void CWnd_Sospensioni::ShowHistogramTip(CPoint point) {
    // Turns the mouse's height into a class and, since calculators share each row, into a
    // calculator as well. A hit that belongs to no calculator shows no tip.
    const CRect& plot = ChartRect(ChartKind::Histogram);
    const SClassHit hit = HistogramHit(plot, point.y, m_count);
    const CCalcoliSospensioni* c = Calculator(hit.calculator);
    if (c == nullptr) {
        return;
    }
    const bool together = m_histogram->GetValues().negposTogether;
    const float origin = together ? 0.0F : c->m_velocityRange.minimum;
    const float step = (c->m_velocityRange.maximum - origin) / kClasses;
    const float lower = origin + static_cast<float>(hit.classIndex) * step;
    const float upper = lower + step;
    const float percent = c->GetHistogram().GetBinPercent(hit.classIndex);
    // Fallback for when the plot has no left axis; otherwise the first left axis lends its format
    // to the percentage and both limits.
    std::string format = "%.2f";
    if (m_plotSet != nullptr && m_plotSet->GetPlotCount() > 0 &&
        !m_plotSet->GetPlot(0)->GetLeftAxes().empty()) {
        format = m_plotSet->GetPlot(0)->GetLeftAxes().front()->m_strFormat;
    }
    std::string text;
    FormatHistogramClassText(text, base::FormatValue(format, percent), "%",
                             base::FormatValue(format, lower), base::FormatValue(format, upper),
                             "mm/s");
    // The window is registered as a tool only once; later calls just replace its text, so moving
    // over the classes doesn't pile up tools.
    if (m_toolTip.GetToolCount() == 0) {
        (void)m_toolTip.AddTool(this, text);
    } else {
        m_toolTip.UpdateTipText(text, this);
    }
    m_toolTip.Activate(true);
    m_toolTip.Popup(this, point);
}
