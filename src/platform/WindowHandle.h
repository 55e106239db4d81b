#pragma once
// A window named by window-free code that only passes it on (to the mail program, to the
// language layer's dialog filler): an opaque id, made from a widget and turned back into one
// by the ui tier only (platform/ui/WidgetHandle.h).

#include <cstdint>

namespace platform {

enum class WindowHandle : std::uintptr_t { None = 0 };

} // namespace platform
