#pragma once
// Font families chosen by the system's font configuration rather than by name.

#include <string>

namespace gdi {

// The family fontconfig offers for Japanese text (its best match for the language "ja"), found
// once. Where no Japanese font is installed this is the configuration's fallback family, which
// draws Latin text only; empty when fontconfig gives no answer at all.
[[nodiscard]] const std::string& JapaneseFontFamily();

} // namespace gdi
