#pragma once
// Whether a document operation broadcasts its hint to the views when it is done. Callers that
// make several changes in a row tell only at the last.

#include <cstdint>

enum class Notify : std::uint8_t { No = 0, Yes = 1 };
