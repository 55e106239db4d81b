/*
 * Builds the list of channels that can be picked as a test's reference speed, in channel order.
 * Channels that do not qualify are dropped, while a qualifying one the test finds not moving stays
 * in the list, marked unusable with the warning in its text.
 */
#include "dialogs/ReferenceSpeedCandidates.h"

#include "data/CTLX.h"

#include <algorithm>

namespace dialogs {

namespace {

constexpr std::int32_t kExcludedFunction = 97;

} // namespace

std::vector<SReferenceCandidate> ReferenceSpeedCandidates(const CTLX& test,
                                                          std::string_view warning) {
    std::vector<SReferenceCandidate> candidates;
    const auto& records = test.GetChannelRecords();
    const auto& extras = test.GetChannelExtras();
    // The test's channel count may exceed the records held, so the smaller number bounds the
    // index.
    const int count = std::min<int>(test.GetChannelCount(), static_cast<int>(records.size()));
    for (int n = 0; n < count; ++n) {
        const auto i = static_cast<std::size_t>(n);
        // A channel with no extras entry counts as not excluded.
        const bool excluded =
            i < extras.size() && extras[i].GetSensorFunction() == kExcludedFunction;
        if (!test.IsRampFilteredChannel(n) || excluded) {
            continue;
        }
        SReferenceCandidate c;
        c.channel = n;
        c.text = records[i].GetName();
        c.usable = test.IsSpeedChannelMoving(n);
        if (!c.usable) {
            c.text += "      [ " + std::string(warning) + " ]";
        }
        candidates.push_back(std::move(c));
    }
    return candidates;
}

} // namespace dialogs
