#pragma once
// The rules of the test-channels dialog that need no window: which measures of a window it
// lists for a test, the speed units of the coded unit texts, and the limits of its values.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class IMisura;

namespace dialogs {

// Plotting scale and alarm values, A and B are applied limited to these.
inline constexpr float kChannelValueLimit = 1000000.0F;
inline constexpr float kGainLimit = 1000.0F;
inline constexpr float kOffsetLimit = 500000.0F;
// The sensor functions of the logger's GPS speed and of the reference speed.
inline constexpr int kGpsSpeedFunction = 95;
inline constexpr int kReferenceSpeedFunction = 97;

// The window's measures the dialog lists for a test, in the window's order: those whose name
// hasChannel knows. For a test of a logger whose id begins with "41" the first measure keyed
// to function 95, every measure keyed to function 97 and the measure named exactly "Speed" are
// left out first.
[[nodiscard]] std::vector<IMisura*>
ListedTestChannelMeasures(const std::vector<IMisura*>& windowMeasures, bool loggerCode41,
                          const std::function<bool(const std::string&)>& hasChannel);

// A coded unit is a tab followed by five characters (the stored field may go on with NULs).
// The text of the five speed codes; any other code gives an empty text and false.
[[nodiscard]] bool SpeedUnitText(std::string_view unitCode, std::string& text);

} // namespace dialogs
