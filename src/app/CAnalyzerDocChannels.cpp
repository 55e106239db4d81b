// The channels' display attributes changed through the document: shown, own scale, mixed
// position, the statistics' stored and report flags (also as a report window's contents) and the
// colours, each with its hint.

#include "app/CAnalyzerDoc.h"

#include "data/CTLX.h"
#include "data/CTLXTratto.h"
#include "data/PlotState.h"
#include "profile/IFinestra.h"
#include "profile/ILayout.h"
#include "profile/IMisura.h"
#include "profile/IProfile.h"
#include "profile/ISalvaDati.h"
#include "view3d/CGLAnalysisDataMng.h"

#include <algorithm>

namespace {

// Writes display choices into the measures, through the profile or directly, or into the current
// layout, and then sends a hint so that the views follow. Statistics pass through one of two
// switches that pick the setter, one for the stored flags and one for the report flags, and the
// report contents command writes its answer back through the stored ones. Colours are kept by
// segment id. The pickers return the chosen colour, the starting one when the user chooses none,
// or white when the objects they need are missing.
constexpr COLORREF kWhite = 0x00FFFFFF;
// The check-box value that hides the report values dialog's check box.
constexpr int kHiddenCheckBox = 2;

// The switch has no default, so a value outside the listed cases changes nothing. The setters
// return void, and returning their call simply ends the function.
void SetStoredFlag(ChannelStatistic statistic, IMisura& m, const IFinestra* w, bool flag) {
    switch (statistic) {
    case ChannelStatistic::Min:
        return m.SetWantMin(w, flag);
    case ChannelStatistic::TimeOfMin:
        return m.SetWantTimeMin(w, flag);
    case ChannelStatistic::DistOfMin:
        return m.SetWantDistMin(w, flag);
    case ChannelStatistic::Avg:
        return m.SetWantMed(w, flag);
    case ChannelStatistic::Max:
        return m.SetWantMax(w, flag);
    case ChannelStatistic::TimeOfMax:
        return m.SetWantTimeMax(w, flag);
    case ChannelStatistic::DistOfMax:
        return m.SetWantDistMax(w, flag);
    case ChannelStatistic::Integral:
        return m.SetWantIntegral(w, flag);
    case ChannelStatistic::ModuleIntegral:
        return m.SetWantModuleIntegral(w, flag);
    case ChannelStatistic::Range:
        return m.SetWantRange(w, flag);
    case ChannelStatistic::StateChanges:
        return m.SetWantCambioStato(w, flag);
    case ChannelStatistic::Reference:
        return m.SetMostraRif(w, flag);
    }
}

// Tells whether the statistic has a report flag at all. StateChanges and Reference have none:
// nothing is written for them and the answer is false, which SetStatisticShownInView passes on.
bool SetReportFlag(ChannelStatistic statistic, IMisura& m, const IFinestra* w, bool flag) {
    switch (statistic) {
    case ChannelStatistic::Min:
        m.SetWantMinHeader(w, flag);
        return true;
    case ChannelStatistic::TimeOfMin:
        m.SetWantTimeMinHeader(w, flag);
        return true;
    case ChannelStatistic::DistOfMin:
        m.SetWantDistMinHeader(w, flag);
        return true;
    case ChannelStatistic::Avg:
        m.SetWantMedHeader(w, flag);
        return true;
    case ChannelStatistic::Max:
        m.SetWantMaxHeader(w, flag);
        return true;
    case ChannelStatistic::TimeOfMax:
        m.SetWantTimeMaxHeader(w, flag);
        return true;
    case ChannelStatistic::DistOfMax:
        m.SetWantDistMaxHeader(w, flag);
        return true;
    case ChannelStatistic::Integral:
        m.SetWantIntegralHeader(w, flag);
        return true;
    case ChannelStatistic::ModuleIntegral:
        m.SetWantModuleIntegralHeader(w, flag);
        return true;
    case ChannelStatistic::Range:
        m.SetWantRangeHeader(w, flag);
        return true;
    case ChannelStatistic::StateChanges:
    case ChannelStatistic::Reference:
        break;
    }
    return false;
}

} // namespace

bool CAnalyzerDoc::SetMeasureShown(IMisura* measure, IFinestra* window, bool flag) {
    if (m_profile == nullptr || measure == nullptr || window == nullptr) {
        return false;
    }
    // The profile is changed before the hint goes out, so views that react to it read the new
    // state. The hint is sent whatever the profile answers.
    const bool answer = m_profile->SetMeasureShown(measure, window, flag);
    SendViewHint(nullptr, ViewHint::ChannelAttributesChanged);
    return answer;
}

// Sets rather than flips: flag is the state wanted, so two calls with true ask for the same thing
// twice.
bool CAnalyzerDoc::ToggleMeasureScale(IMisura* measure, IFinestra* window, bool flag) {
    if (m_profile == nullptr || measure == nullptr || window == nullptr) {
        return false;
    }
    const bool answer = m_profile->SetMeasureOwnScale(measure, window, flag);
    SendViewHint(nullptr, ViewHint::ChannelOwnScaleChanged);
    return answer;
}

int CAnalyzerDoc::StepMeasureMixedPosition(IMisura* measure, IFinestra* window, bool up) {
    if (m_profile == nullptr || measure == nullptr || window == nullptr) {
        return -1;
    }
    m_profile->StepMixedPosition(measure, window, up);
    SendViewHint(nullptr, ViewHint::ChannelMixedPositionChanged);
    // Read back after the step, so the caller gets the position the measure now holds and not one
    // worked out here; -1 is the answer when an argument or the profile is missing.
    return measure->GetMixedPosition(window);
}

void CAnalyzerDoc::SetStatisticShown(ChannelStatistic statistic, IFinestra* window, bool flag,
                                     IMisura* measure) {
    if (measure == nullptr || window == nullptr) {
        return;
    }
    SetStoredFlag(statistic, *measure, window, flag);
    SendViewHint(nullptr, ViewHint::ChannelAttributesChanged);
}

bool CAnalyzerDoc::SetStatisticShownInView(ChannelStatistic statistic, IFinestra* window, bool flag,
                                           IMisura* measure, IDocumentView* view) {
    // The order of these tests matters: SetReportFlag takes the measure by reference, so it may
    // run only once the null checks have passed. A statistic without a report flag stops here,
    // before any hint.
    if (measure == nullptr || window == nullptr ||
        !SetReportFlag(statistic, *measure, window, flag)) {
        return false;
    }
    SendViewHint(view, ViewHint::ChannelAttributesChanged);
    return true;
}

void CAnalyzerDoc::EditReportWindowContents(IFinestra* window) {
    if (window == nullptr || m_profile == nullptr) {
        return;
    }
    std::vector<IMisura*> measures;
    m_profile->GetWindowMeasures(window, measures, false);
    const LayoutWindowType type = window->GetLayoutWindowType();
    if (type == LayoutWindowType::TrackReport) {
        // Its own settings dialog, run as it stands: modal, without the toggle blocked.
        m_dialogs.RunTrackReportSettings(*window, measures);
        return;
    }
    const bool channelsReport = type == LayoutWindowType::ChannelsReport;
    ISalvaDati* settings = window->GetSettings();
    // Only a channels report with settings passes its saved selection to the dialog; the other
    // cases pass the value that hides the check box.
    const int checkBox = channelsReport && settings != nullptr ? settings->GetCmdCheckBoxSelection()
                                                               : kHiddenCheckBox;
    std::vector<ChannelStatistic> offered;
    // What is offered follows the enumerators' numbering, from Min to Range inclusive. A statistic
    // numbered between them joins the offer without a change here, and a gap in the numbers would
    // be offered too.
    for (int code = static_cast<int>(ChannelStatistic::Min);
         code <= static_cast<int>(ChannelStatistic::Range); ++code) {
        offered.push_back(static_cast<ChannelStatistic>(code));
    }
    const std::optional<SReportContentsAnswer> answer =
        RunWithBarToggleBlocked([&](IDocumentDialogs& dialogs) {
            return dialogs.RunReportContents(*window, measures, offered, checkBox);
        });
    // No answer leaves everything as it was. For other report types the dialog has run, but its
    // answer is not stored here.
    if (!answer || !channelsReport) {
        return;
    }
    for (const auto& [measure, shown] : answer->shown) {
        if (measure == nullptr) {
            continue;
        }
        // Flags are cleared as well as set. If shown holds just Min and Max, those two get true
        // and every other offered statistic gets false. Statistics that were not offered, and
        // measures absent from the answer, keep their flags.
        for (const ChannelStatistic statistic : offered) {
            const bool wanted = std::find(shown.begin(), shown.end(), statistic) != shown.end();
            SetStoredFlag(statistic, *measure, window, wanted);
        }
    }
    if (settings != nullptr) {
        settings->SetCmdCheckBoxSelection(answer->checkBox);
    }
    SendViewHint(nullptr, ViewHint::ChannelAttributesChanged);
}

// --- Colours --------------------------------------------------------------------------------

COLORREF CAnalyzerDoc::PickChannelColor(IMisura* measure, CTLXTratto* segment, IFinestra* window) {
    if (measure == nullptr) {
        return kWhite;
    }
    (void)window; // colours are per layout: the window plays no part
    // Without a segment the choice is meant for several at once, so there is no single colour to
    // start from and the dialog opens on white.
    const COLORREF start = segment != nullptr ? measure->GetColour(segment->GetId()) : kWhite;
    const std::optional<COLORREF> chosen = RunWithBarToggleBlocked(
        [start](IDocumentDialogs& dialogs) { return dialogs.ChooseColour(start); });
    if (!chosen) {
        return start;
    }
    // One segment changes alone; with none given, each shown segment gets the colour under its own
    // id. With ids 4, 7 and 9 shown, that makes three calls with the same colour.
    if (segment != nullptr) {
        measure->SetColour(*chosen, segment->GetId(), -1);
    } else {
        for (CTLXTratto* shown : GetPlotState().ShownSegments) {
            measure->SetColour(*chosen, shown->GetId(), -1);
        }
    }
    SendViewHint(nullptr, ViewHint::ChannelAttributesChanged);
    return *chosen;
}

COLORREF CAnalyzerDoc::PickSegmentColor(CTLXTratto* segment) {
    // The member is refreshed even when the segment turns out to be null. The colour read and
    // written below belongs to this layout and not to a measure, unlike in PickChannelColor.
    m_layout = m_profile != nullptr ? m_profile->GetCurrentLayout() : nullptr;
    if (segment == nullptr || m_layout == nullptr) {
        return kWhite;
    }
    const COLORREF start = m_layout->GetTrattoColour(segment->GetId());
    const std::optional<COLORREF> chosen = RunWithBarToggleBlocked(
        [start](IDocumentDialogs& dialogs) { return dialogs.ChooseColour(start); });
    if (!chosen) {
        return start;
    }
    (void)m_layout->SetTrattoColour(*chosen, segment->GetId());
    // The 3D legend is refreshed by a direct call, before the general hint, and only when a scene
    // exists and the segment's test has GPS data marked valid.
    if (m_scene3D && segment->GetTest().GetGpsValid() != 0) {
        m_scene3D->RefreshLegendColour(segment);
    }
    SendViewHint(nullptr, ViewHint::ChannelAttributesChanged);
    return *chosen;
}

// Stores the colour without a dialog and, unlike the pickers, without a hint, so the views are not
// told of the change from here. A null measure or segment is ignored.
void CAnalyzerDoc::SetChannelColorForSegment(IMisura* measure, CTLXTratto* segment, COLORREF colour,
                                             IFinestra* window) {
    (void)window;
    if (measure != nullptr && segment != nullptr) {
        measure->SetColour(colour, segment->GetId(), -1);
    }
}
