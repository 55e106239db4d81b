#pragma once
// The channels of a test offered as its reference speed: its speed channels except those of
// sensor function 97, each marked usable when the test accepts it as reference speed.

#include <string>
#include <string_view>
#include <vector>

class CTLX;

namespace dialogs {

struct SReferenceCandidate {
    int channel = -1;
    std::string text;
    bool usable = true;
};

// An unusable channel's text is its name followed by "      [ <warning> ]".
[[nodiscard]] std::vector<SReferenceCandidate> ReferenceSpeedCandidates(const CTLX& test,
                                                                        std::string_view warning);

} // namespace dialogs
