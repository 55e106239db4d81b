// Any bytes as the profile file "Analysis.xml": the profile refuses it with one of its codes or
// reads a profile that holds together (at least one layout, a current one among them), which
// written out and read back settles on one file. Never a crash, a hang or a read out of bounds.

#include "channels/CUnitPreferences.h"
#include "channels/CVehicleTypeSetting.h"
#include "fuzz/FuzzFolder.h"
#include "platform/FileIo.h"
#include "profile/CProfile.h"
#include "profile/IFinestra.h"
#include "profile/ILayout.h"
#include "profile/IMisura.h"

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

using FileError = CProfile::FileError;

void Trap(bool fault) {
    if (fault) {
        __builtin_trap();
    }
}

// Reads the file into a fresh profile; false when it refuses it.
bool Load(CProfile& profile, const std::string& path, int& code) {
    // A fixed clock: the names of the copies kept aside do not depend on the time of the run.
    profile.SetClockForTests([] { return std::time_t{0}; });
    std::string message;
    code = -1;
    return profile.Load(path, &message, &code);
}

// A profile with the settings objects it reads into.
struct SProfileReader {
    CVehicleTypeSetting vehicle;
    CUnitPreferences units;
    CProfile profile{&vehicle, &units};
};

// What the views ask of a profile they are given: its layouts, their windows and the measures
// of each window.
void Walk(CProfile& profile) {
    std::vector<ILayout*> layouts;
    profile.GetLayouts(layouts);
    Trap(layouts.empty() || static_cast<int>(layouts.size()) != profile.GetLayoutCount());
    bool currentFound = false;
    for (ILayout* layout : layouts) {
        currentFound = currentFound || layout == profile.GetCurrentLayout();
    }
    Trap(!currentFound);
    std::vector<IMisura*> all;
    profile.GetAllMeasures(all);
    for (IMisura* measure : all) {
        Trap(profile.FindMeasure(measure->GetName()) == nullptr);
    }
    std::vector<IFinestra*> windows;
    profile.GetCurrentLayout()->GetWindows(windows);
    for (IFinestra* window : windows) {
        std::vector<IMisura*> shown;
        profile.GetWindowMeasures(window, shown, false);
        for (IMisura* measure : shown) {
            (void)profile.GetMeasureColour(0, measure);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const fuzz::Folder& folder = fuzz::TheFolder();
    folder.Empty();
    std::string path = folder.Write("Analysis.xml", data, size);
    auto reader = std::make_unique<SProfileReader>();
    int code = -1;
    if (!Load(reader->profile, path, code)) {
        // The file is there and nothing is pending, so only the document itself can fail.
        Trap(code != static_cast<int>(FileError::Unreadable) &&
             code != static_cast<int>(FileError::NoFirstElement));
        return 0;
    }
    Trap(code != -1);
    Walk(reader->profile);
    // The first reading may complete what the file lacked (a layout without a database window
    // gets one, whose measure records only the next reading adds), so the second writing and
    // the third must agree.
    std::string written[3];
    for (int round = 0; round < 3; ++round) {
        path = folder.Path() + "/Round" + std::to_string(round) + ".xml";
        Trap(!reader->profile.Save(path, nullptr, nullptr) ||
             !platform::ReadWholeFile(path, written[round]));
        if (round < 2) {
            reader = std::make_unique<SProfileReader>();
            Trap(!Load(reader->profile, path, code));
            Walk(reader->profile);
        }
    }
    Trap(written[1] != written[2]);
    return 0;
}
