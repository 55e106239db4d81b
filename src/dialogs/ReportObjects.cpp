/*
 * Describes the eleven statistics a report can show for a channel and sorts them by the channel's
 * own flags. A constant table joins each code to its texts and to the IMisura getter that tells
 * whether it is shown, and both the lookup by code and the split into lists rely on that table's
 * order.
 */
#include "dialogs/ReportObjects.h"

#include "profile/IMisura.h"

#include <algorithm>

namespace dialogs {

namespace {

// A measure keyed to either of these functions is offered no report objects.
constexpr int kLeftOutFunctions[] = {95, 97};

} // namespace

const std::array<SReportObjectRow, kReportObjectCount>& ReportObjectRows() {
    static const std::array<SReportObjectRow, kReportObjectCount> rows = {{
        {ReportObject::Min, "ID_MIN", "minimum value", &IMisura::GetWantMin},
        {ReportObject::TimeOfMin, "ID_TIME_OF_MIN", "time of minimum", &IMisura::GetWantTimeMin},
        {ReportObject::DistOfMin, "ID_DISTANCE_OF_MIN", "distance of minimum",
         &IMisura::GetWantDistMin},
        {ReportObject::Average, "ID_AVERAGE", "average value", &IMisura::GetWantMed},
        {ReportObject::Max, "ID_MAX", "maximum value", &IMisura::GetWantMax},
        {ReportObject::TimeOfMax, "ID_TIME_OF_MAX", "time of maximum", &IMisura::GetWantTimeMax},
        {ReportObject::DistOfMax, "ID_DISTANCE_OF_MAX", "distance of maximum",
         &IMisura::GetWantDistMax},
        {ReportObject::Integral, "ID_INTEGRAL", "integral", &IMisura::GetWantIntegral},
        {ReportObject::ModuleIntegral, "ID_MODULE_INTEGRAL", "module integral",
         &IMisura::GetWantModuleIntegral},
        {ReportObject::Range, "ID_RANGE", "signal range", &IMisura::GetWantRange},
        {ReportObject::StateChange, "ID_STATE_CHANGE", "state change",
         &IMisura::GetWantCambioStato},
    }};
    return rows;
}

const SReportObjectRow* FindReportObject(ReportObject code) {
    // Codes start at 1 and the table at 0, so code 11 finds row 10, while 0 and 12 give null. This
    // holds only while the rows stay in code order without gaps.
    const int index = static_cast<int>(code) - 1;
    if (index < 0 || index >= static_cast<int>(kReportObjectCount)) {
        return nullptr;
    }
    return &ReportObjectRows()[static_cast<std::size_t>(index)];
}

bool OffersReportObjects(const IMisura& measure) {
    const bool leftOut = std::any_of(std::begin(kLeftOutFunctions), std::end(kLeftOutFunctions),
                                     [&measure](int f) { return measure.HasKeyWithFunction(f); });
    // The name must match exactly, including case.
    return !leftOut && measure.GetName() != "Speed";
}

SReportObjectLists SplitReportObjects(const IMisura& measure, const IFinestra* window,
                                      const std::vector<ReportObject>& offered) {
    SReportObjectLists lists;
    // Walking the table instead of the offered codes gives code order and drops duplicates:
    // offered as Max, Min, Max, the result holds Min then Max, each once.
    for (const SReportObjectRow& row : ReportObjectRows()) {
        if (std::find(offered.begin(), offered.end(), row.code) == offered.end()) {
            continue;
        }
        auto& list = (measure.*(row.isShown))(window) ? lists.shown : lists.available;
        list.push_back(row.code);
    }
    return lists;
}

} // namespace dialogs
