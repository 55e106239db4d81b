#pragma once
// The statistics ("report objects") a report window can show of a channel: their codes, their
// list texts and the channel's show flag of each per layout window, and which channels a report
// offers them for.

#include <array>
#include <cstddef>
#include <vector>

class IFinestra;
class IMisura;

namespace dialogs {

// The stored codes of the statistics, in the order the reports list them.
enum class ReportObject : int {
    Min = 1,
    TimeOfMin = 2,
    DistOfMin = 3,
    Average = 4,
    Max = 5,
    TimeOfMax = 6,
    DistOfMax = 7,
    Integral = 8,
    ModuleIntegral = 9,
    Range = 10,
    StateChange = 11,
};

inline constexpr std::size_t kReportObjectCount = 11;

struct SReportObjectRow {
    ReportObject code;
    const char* key; // language key, table "IDD_DIALOG_ADDINFOTOREPORT"
    const char* text;
    bool (IMisura::*isShown)(const IFinestra*) const;
};

// In code order: row i holds code i + 1.
[[nodiscard]] const std::array<SReportObjectRow, kReportObjectCount>& ReportObjectRows();
// None for a number outside the codes.
[[nodiscard]] const SReportObjectRow* FindReportObject(ReportObject code);

// Channels keyed to sensor function 95 or 97, and the channel named "Speed", have no report
// objects to choose.
[[nodiscard]] bool OffersReportObjects(const IMisura& measure);

// One channel's statistics on offer, split by its flags for the window; each list in the order
// the codes were added.
struct SReportObjectLists {
    std::vector<ReportObject> available;
    std::vector<ReportObject> shown;
};

// The codes on offer, taken in code order (whatever order offered gives them).
[[nodiscard]] SReportObjectLists SplitReportObjects(const IMisura& measure, const IFinestra* window,
                                                    const std::vector<ReportObject>& offered);

} // namespace dialogs
