#pragma once
// The one writer and reader of every float element of the profile and its settings objects.

#include <string>

class IMarkup;

namespace profile {

// "%f" when that text reads back as the same float, else the shortest text that does
// (6.48e-06 would otherwise become "0.000006"). NaN and infinities use the shortest form too.
[[nodiscard]] std::string FormatFloat(float value);

// Adds <name>text</name> after the current element; false when the markup refuses the name.
bool WriteFloat(IMarkup& markup, const char* name, float value);

// The next element of the name read as a float in either written form; def when it is missing
// or its text does not parse.
[[nodiscard]] float ReadFloat(IMarkup& markup, const char* name, float def);

} // namespace profile
