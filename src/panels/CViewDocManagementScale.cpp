// The management panel's colour scale: the colour measure of the current window, the bar with
// its handles, the automatic range over the shown segments and the drag of a handle.
#include "panels/CViewDocManagement.h"

#include "app/core/IPanelDocument.h"
#include "data/CTLX.h"
#include "data/CTLXMisura.h"
#include "data/CTLXMisuraList.h"
#include "data/CTLXTratto.h"
#include "data/CTLXTrattoList.h"
#include "panels/ColourScaleMath.h"
#include "panels/CXListCtrlLegenda.h"
#include "platform/lang/LanguageLibrary.h"
#include "profile/ICanale3D.h"
#include "profile/IFinestra.h"
#include "profile/ILayout.h"
#include "profile/IMisura.h"
#include "profile/IProfile.h"
#include "profile/ISalvaDati.h"

#include <QByteArrayView>
#include <QPushButton>

namespace {

// Sensor functions whose channels never colour the track by themselves.
constexpr int kFunctionSpeedSensor = 97;
// Counts only in the walk over the test's channels in ColourMeasure; a measure named by the
// window's settings may have this function.
constexpr int kFunctionExcludedFromWalk = 74;
constexpr float kMergeStart = 10000000.0F;

// Compares the whole name without regard to case: "SPEED" matches, "Speed 2" doesn't.
bool IsSpeed(const std::string& name) {
    return QByteArrayView(name).compare(QByteArrayView("Speed"), Qt::CaseInsensitive) == 0;
}

} // namespace

// Follows the chain from the window through its settings and measure to the colour channel, and
// gives null as soon as one link is missing.
ICanale3D* CViewDocManagement::ColourChannel(IFinestra* window) {
    ISalvaDati* settings = window != nullptr ? window->GetSettings() : nullptr;
    IMisura* measure = settings != nullptr ? settings->Get3DChannel() : nullptr;
    return measure != nullptr ? measure->GetCanale3D(window) : nullptr;
}

// Picks the measure that colours the track. The one named in the settings wins unless it is a
// speed; otherwise the first suitable channel of the test that the profile knows is taken. The
// window must not be null, and the test must have a channel list; GetMeasureRange checks both.
IMisura* CViewDocManagement::ColourMeasure(CTLX& test, IFinestra* window) const {
    ISalvaDati* settings = window->GetSettings();
    IMisura* named = settings != nullptr ? settings->Get3DChannel() : nullptr;
    if (named != nullptr && !IsSpeed(named->GetName()) &&
        !named->HasKeyWithFunction(kFunctionSpeedSensor)) {
        return named;
    }
    if (m_profile == nullptr) {
        return nullptr;
    }
    const CTLXMisuraList* channels = test.GetChannelList();
    IMisura* last = nullptr;
    for (int i = 0; i < channels->GetCount(); ++i) {
        const CTLXMisura* channel = channels->GetAt(i);
        IMisura* measure =
            channel != nullptr ? m_profile->FindMeasure(channel->GetName()) : nullptr;
        if (measure == nullptr) {
            continue;
        }
        // Remembered as a fallback even when it is excluded just below. A test whose known
        // channels are all speeds thus still gets a measure, the last of them; null is left for a
        // test without any known channel.
        last = measure;
        if (!IsSpeed(measure->GetName()) && !measure->HasKeyWithFunction(kFunctionSpeedSensor) &&
            !measure->HasKeyWithFunction(kFunctionExcludedFromWalk)) {
            return measure;
        }
    }
    return last;
}

// Collects what the scale needs: the measure's full range in lo and hi, and the current colour
// limits in colourMin and colourMax. All checks come before the first write, so on false the range
// is untouched.
bool CViewDocManagement::GetMeasureRange(CTLX* test, IFinestra* window, SMeasureRange& range) {
    if (test == nullptr || window == nullptr) {
        return false;
    }
    CTLXMisuraList* channels = test->GetChannelList();
    if (channels == nullptr || channels->GetCount() == 0) {
        return false;
    }
    IMisura* measure = ColourMeasure(*test, window);
    if (measure == nullptr) {
        return false;
    }
    const ICanale3D* record = measure->GetCanale3D(window);
    if (record == nullptr) {
        return false;
    }
    range.name = measure->GetName();
    const CTLXMisura* channel = channels->FindByName(range.name);
    // Without a channel of that name the unit is empty, and the limits below are asked for with
    // that empty unit.
    range.unit = channel != nullptr ? channel->GetUnitText() : std::string();
    range.hi = measure->GetMaxValue(range.unit);
    range.lo = measure->GetMinValue(range.unit);
    range.colourMin = record->GetMin();
    range.colourMax = record->GetMax();
    return true;
}

// Brings both fractions into 0 to 1 and writes the matching end of the range to the channel. With
// a range of 0 to 200 and limits of -20 and 240, the fractions are -0.1 and 1.2 on a linear scale;
// they become 0 and 1, and the channel gets 0 and 200. A fraction exactly at an end is written as
// well.
void CViewDocManagement::ClampColourRange(ICanale3D* channel, const SMeasureRange& range,
                                          double& fLow, double& fHigh) {
    // The writes go to the window's colour channel; without one only the fractions change.
    if (fLow <= 0.0) {
        if (channel != nullptr) {
            (void)channel->SetMin(range.lo);
        }
        fLow = 0.0;
    }
    if (fHigh <= 0.0) {
        if (channel != nullptr) {
            (void)channel->SetMax(range.lo);
        }
        fHigh = 0.0;
    }
    if (fLow >= 1.0) {
        if (channel != nullptr) {
            (void)channel->SetMin(range.hi);
        }
        fLow = 1.0;
    }
    if (fHigh >= 1.0) {
        if (channel != nullptr) {
            (void)channel->SetMax(range.hi);
        }
        fHigh = 1.0;
    }
}

// Sets the track, turns the colour limits into fractions, clamps them and places the handles, then
// draws. The handles need the track, and they need the clamped fractions to stay on the bar.
// Without a measure range nothing is touched, the autoscale button included.
void CViewDocManagement::DrawColourScale(CTLX* test, const CRect& legend, const CRect& row, int w,
                                         IFinestra* window) {
    if (window == nullptr) {
        return;
    }
    SMeasureRange range;
    if (!GetMeasureRange(test, window, range)) {
        return;
    }
    m_scale.SetTrack(legend, m_legend->GetRowHeight(), row, w);
    const panels::SColourFractions f =
        panels::ColourFractions(range.colourMin, range.colourMax, range.lo, range.hi);
    double fLow = f.low;
    double fHigh = f.high;
    ClampColourRange(ColourChannel(window), range, fLow, fHigh);
    m_scale.LayoutHandles(fLow, fHigh);
    const CRect& bar = m_scale.bar;
    // Inside paintEvent the bar is drawn at once. At other times just its rectangle is marked for
    // a repaint, and the paint that follows comes back here with a DC.
    if (m_paintDC != nullptr) {
        m_scale.Paint(*m_paintDC);
    } else {
        update(QRect(bar.left, bar.top, bar.Width(), bar.Height()));
    }

    m_autoscale->setText(QString());
    // The button is a square of the bar's width at the top of the legend row. Its place depends on
    // the bar, which is why it is set here and not in LayoutChildren.
    SetGeometry(m_autoscale, bar.left, legend.top, w, w);
    m_autoscale->show();
    const CRect square(bar.left, legend.top, bar.left + w, legend.top + w);
    m_scale.AttachTooltip(this, m_autoscale, square,
                          lang::Text("Autoscale", kTable, "MSG_TOOLTIP_AUTOSCALE"));
}

// Writes the same two limits to the colour range and to the bands, so that legend and bar agree.
// It sends no hint; that is left to the callers.
void CViewDocManagement::SetMeasureScale(IFinestra* window, float minimum, float maximum) {
    ICanale3D* channel = ColourChannel(window);
    if (channel == nullptr) {
        return;
    }
    (void)channel->SetMin(minimum);
    (void)channel->SetMax(maximum);
    // The band mode goes before the band limits: with fixed-width bands the channel would
    // recompute the band maximum from the old width.
    channel->SetBandMode(ICanale3D::kBandModeFromLimits);
    (void)channel->SetBandMin(minimum);
    (void)channel->SetBandMax(maximum);
}

bool CViewDocManagement::ComputeAutoscaleRange(CTLX* test, const std::string& name,
                                               const std::string& unit, float hi, float lo,
                                               int barHeight, float& minimum,
                                               float& maximum) const {
    // A test without distance has no values to scale by. On each false return minimum and maximum
    // keep what the caller put in.
    if (test == nullptr || test->GetTotalDistance() == 0.0F) {
        return false;
    }
    const int channel = test->FindChannelByName(name);
    const CTLXTrattoList* segments = test->GetSegmentList();
    if (channel < 0 || segments == nullptr || segments->GetCount() == 0) {
        return false;
    }
    std::vector<panels::SSegmentExtremes> extremes;
    for (int i = 0; i < segments->GetCount(); ++i) {
        const CTLXTratto* segment = segments->GetAt(i);
        if (segment == nullptr) {
            continue;
        }
        panels::SSegmentExtremes e;
        float distance = 0.0F;
        float other = 0.0F;
        // A segment may lack either extreme and is still added; the two flags tell
        // AutoscaleFromExtremes which values count. The distances that come with the extremes are
        // not used.
        e.hasMinimum = segment->GetChannelMinimum(channel, e.minimum, distance, other);
        e.hasMaximum = segment->GetChannelMaximum(channel, e.maximum, distance, other);
        extremes.push_back(e);
    }
    // The limits go in as lo, hi here, while this method takes them as hi, lo. Both are plain
    // floats, so the compiler won't notice a swap.
    const panels::SAutoscaleRange r =
        panels::AutoscaleFromExtremes(extremes, panels::IsPaceUnit(unit), lo, hi, barHeight);
    minimum = r.minimum;
    maximum = r.maximum;
    return true;
}

// Sets the colour limits from one test. If a check fails, the old limits stay and no hint is sent.
void CViewDocManagement::AutoscaleMeasure(CTLX* test, IFinestra* window, bool notify) {
    // The height of the bar goes into the computed range, so without one there is nothing to
    // compute with.
    if (window == nullptr || m_scale.bar.Height() == 0 || ColourChannel(window) == nullptr) {
        return;
    }
    ISalvaDati* settings = window->GetSettings();
    if (settings == nullptr || !settings->SupportsColourChannel()) {
        return;
    }
    SMeasureRange range;
    if (!GetMeasureRange(test, window, range)) {
        return;
    }
    float minimum = 0.0F;
    float maximum = 0.0F;
    if (!ComputeAutoscaleRange(test, range.name, range.unit, range.hi, range.lo,
                               m_scale.bar.Height(), minimum, maximum)) {
        return;
    }
    SetMeasureScale(window, minimum, maximum);
    if (notify) {
        SendScaleHint();
    }
}

// Merges the automatic ranges of several tests into one that covers them all. Name, unit and full
// range come from the first test and are applied to the others too.
void CViewDocManagement::AutoscaleMeasureOverTests(const std::vector<CTLX*>& tests,
                                                   IFinestra* window, bool apply, bool notify) {
    if (window == nullptr || tests.empty() || m_scale.bar.Height() == 0 ||
        ColourChannel(window) == nullptr) {
        return;
    }
    ISalvaDati* settings = window->GetSettings();
    if (settings == nullptr || !settings->SupportsColourChannel()) {
        return;
    }
    SMeasureRange range;
    if (!GetMeasureRange(tests.front(), window, range)) {
        return;
    }
    // Starts the wrong way round so that the first accepted value replaces it. In a full range of
    // 0 to 200, tests with 20 to 150 and 10 to 180 merge to 10 to 180. A maximum of 250 would be
    // ignored, while the same test's minimum would still count.
    float merged[2] = {kMergeStart, -kMergeStart};
    bool replaced[2] = {false, false};
    for (CTLX* test : tests) {
        float minimum = 0.0F;
        float maximum = 0.0F;
        if (!ComputeAutoscaleRange(test, range.name, range.unit, range.hi, range.lo,
                                   m_scale.bar.Height(), minimum, maximum)) {
            // A test without usable segments or without this channel is left out; the others still
            // decide the range.
            continue;
        }
        if (minimum < merged[0] && minimum >= range.lo) {
            merged[0] = minimum;
            replaced[0] = true;
        }
        if (maximum > merged[1] && maximum <= range.hi) {
            merged[1] = maximum;
            replaced[1] = true;
        }
    }
    // An end for which no test gave an accepted value falls back to the end of the full range, so
    // the merge start value never reaches the channel.
    const float minimum = replaced[0] ? merged[0] : range.lo;
    const float maximum = replaced[1] ? merged[1] : range.hi;
    if (apply) {
        SetMeasureScale(window, minimum, maximum);
    }
    if (notify) {
        SendScaleHint();
    }
}

void CViewDocManagement::AutoscaleActiveWindow(ILayout* layout, CTLX* test) {
    IFinestra* current = layout != nullptr ? layout->GetCurrentWindow() : nullptr;
    if (current == nullptr) {
        return;
    }
    // The track report window is scaled by the given test alone, the GPS window by the document's
    // tests together. Other windows are left as they are.
    if (current == layout->GetTrackReportWindow()) {
        AutoscaleMeasure(test, current, true);
    } else if (current == layout->GetGPSWindow()) {
        if (m_document != nullptr) {
            std::vector<CTLX*> tests;
            m_document->ListTestsFrom(tests, 0);
            AutoscaleMeasureOverTests(tests, current, true, true);
        } else {
            // Without a document there is no list of tests, and the given test has to do.
            AutoscaleMeasure(test, current, true);
        }
    }
}

// True means that the drag changed the channel and that the legend and layout have followed; the
// caller then sends the hint. A null window is turned away by GetMeasureRange.
bool CViewDocManagement::DragScaleHandle(CPoint point, CTLX* test) {
    ILayout* layout = m_profile != nullptr ? m_profile->GetCurrentLayout() : nullptr;
    IFinestra* window = layout != nullptr ? layout->GetCurrentWindow() : nullptr;
    SMeasureRange range;
    if (!GetMeasureRange(test, window, range)) {
        return false;
    }
    ICanale3D* channel = ColourChannel(window);
    if (channel == nullptr || !m_scale.DragTo(*channel, point, range.hi, range.lo)) {
        return false;
    }
    (void)m_legend->Refill();
    // Places the handles by the new limits. Outside a paint this also asks for the bar to be drawn
    // again.
    LayoutChildren();
    return true;
}

// Names no sender, so the hint isn't tied to this panel as its source. Without a document it does
// nothing.
void CViewDocManagement::SendScaleHint() {
    if (m_document != nullptr) {
        m_document->SendViewHint(nullptr, ViewHint::ChannelScaleChanged, {});
    }
}
