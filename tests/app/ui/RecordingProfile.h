#pragma once
// A real profile that logs every call of the setup pages' options, reads as "Get..." and
// writes as "Set...".

#include "profile/CProfile.h"

#include <string>
#include <vector>

namespace apptest {

class RecordingProfile : public CProfile {
public:
    RecordingProfile() : CProfile(nullptr, nullptr) {}

    // The calls whose name starts with prefix.
    [[nodiscard]] std::vector<std::string> Calls(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const std::string& c : calls) {
            if (c.rfind(prefix, 0) == 0) {
                found.push_back(c);
            }
        }
        return found;
    }

#define RECORDED_INT(Name)                                                                         \
    int Get##Name() const override {                                                               \
        calls.push_back("Get" #Name);                                                              \
        return CProfile::Get##Name();                                                              \
    }                                                                                              \
    void Set##Name(int value) override {                                                           \
        calls.push_back("Set" #Name);                                                              \
        CProfile::Set##Name(value);                                                                \
    }
#define RECORDED_TEXT(Name)                                                                        \
    const std::string& Get##Name() const override {                                                \
        calls.push_back("Get" #Name);                                                              \
        return CProfile::Get##Name();                                                              \
    }                                                                                              \
    void Set##Name(const std::string& value) override {                                            \
        calls.push_back("Set" #Name);                                                              \
        CProfile::Set##Name(value);                                                                \
    }
    RECORDED_INT(MultiView)
    RECORDED_INT(DisableNotMarker)
    RECORDED_INT(EnableFilters)
    RECORDED_INT(ShowMainMeasuresListGroupedByTLX)
    RECORDED_INT(LoadAllNewTlxDoubleClicked)
    RECORDED_INT(OpenTlxOnlyWithMeasureView)
    RECORDED_INT(ShowSettingModality)
    RECORDED_TEXT(TeamName)
    RECORDED_TEXT(TeamInfo)
    RECORDED_TEXT(TeamLogo)
#undef RECORDED_INT
#undef RECORDED_TEXT

    mutable std::vector<std::string> calls;
};

} // namespace apptest
