/*
 * Decides which of a window's measures are listed for a test and turns coded speed units into
 * readable text. Both functions work only on their arguments and keep nothing between calls.
 */
#include "dialogs/TestChannelRules.h"

#include "profile/IMisura.h"

#include <algorithm>

namespace dialogs {

namespace {

struct SSpeedCode {
    const char* code;
    const char* text;
};

constexpr SSpeedCode kSpeedCodes[] = {
    {"\t02011", "km/h"},   {"\t02021", "mph"},   {"\t02041", "m/s"},
    {"\t02071", "min/km"}, {"\t02081", "m/min"},
};

} // namespace

std::vector<IMisura*>
ListedTestChannelMeasures(const std::vector<IMisura*>& windowMeasures, bool loggerCode41,
                          const std::function<bool(const std::string&)>& hasChannel) {
    std::vector<IMisura*> listed;
    // Limits the GPS rule to one measure: a second one keyed to function 95 goes on to the checks
    // below and can still be listed. The first uses up the rule even if hasChannel would not know
    // its name.
    bool gpsSpeedLeftOut = false;
    for (IMisura* measure : windowMeasures) {
        if (measure == nullptr) {
            continue;
        }
        if (loggerCode41) {
            if (!gpsSpeedLeftOut && measure->HasKeyWithFunction(kGpsSpeedFunction)) {
                gpsSpeedLeftOut = true;
                continue;
            }
            if (measure->HasKeyWithFunction(kReferenceSpeedFunction) ||
                measure->GetName() == "Speed") {
                continue;
            }
        }
        // An empty hasChannel lists nothing.
        if (hasChannel && hasChannel(measure->GetName())) {
            listed.push_back(measure);
        }
    }
    return listed;
}

bool SpeedUnitText(std::string_view unitCode, std::string& text) {
    text.clear();
    // Cuts the NUL padding, which would otherwise defeat the comparison: "\t02021" followed by
    // NULs still gives "mph".
    const std::string_view code = unitCode.substr(0, unitCode.find('\0'));
    const auto found = std::find_if(std::begin(kSpeedCodes), std::end(kSpeedCodes),
                                    [code](const SSpeedCode& c) { return code == c.code; });
    if (found == std::end(kSpeedCodes)) {
        return false;
    }
    text = found->text;
    return true;
}

} // namespace dialogs
