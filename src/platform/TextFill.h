#pragma once
// Messages with "%s" and "%d" placeholders filled from a list of texts, for formats that come
// from the language files: never handed to printf, so a wrong placeholder cannot read memory.

#include <initializer_list>
#include <string>
#include <string_view>

namespace platform {

// Each "%s" or "%d" takes the next argument as it stands (numbers are given as text); "%%" is
// "%". A placeholder without an argument left, and every other "%", stay as written.
[[nodiscard]] std::string FillPlaceholders(std::string_view format,
                                           std::initializer_list<std::string_view> arguments);

} // namespace platform
