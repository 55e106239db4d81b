#pragma once
// Track-report fixtures: one 20-s lap at 20 m/s over a 400-m map of three segments (straight
// 0-100, corner 1 100-300, corner 2 300-400; 401 points one metre apart on a square), with the
// channel "X" = 150 - |s - 150| of the lap distance s and a two-valued channel "S". In feet the
// distances are stored in feet and the map splits too.

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CTLX;
class CUnitsManager;
class IProfile;

namespace trackreporttest {

inline constexpr int kPointCount = 401;
inline constexpr float kFeet = 3.2808399F;

struct STrackTestOptions {
    bool feet = false;
    // S as a function of the lap distance in metres; by default 0 below 50 m, 1 up to 70 m, 0
    // up to 90 m, 1 after (three changes in the first segment).
    std::function<float(float)> switchAt;
    // Extra channels, named, each with the value per lap distance in metres.
    std::vector<std::pair<std::string, std::function<float(float)>>> extra;
    bool mapSplits = true;
    // One shown segment on the lap in the test's own list (a document that shows laps itself
    // wants none).
    bool segment = true;
    // The test's slot number (-1: a running count).
    int id = -1;
};

// The test written under folder and opened; laps rebuilt, map splits set, one shown segment on
// its lap.
[[nodiscard]] std::unique_ptr<CTLX> MakeTrackTest(const std::string& folder, IProfile* profile,
                                                  CUnitsManager* units,
                                                  const STrackTestOptions& options = {});
// The map file (the square of 401 points) under folder/TRACKS as "Ring.mp".
void WriteRingMap(const std::string& programFolder);

[[nodiscard]] float XAt(float metres);

} // namespace trackreporttest
