#pragma once
// The program's own images (icons and bitmaps by resource id, toolbar pictures by command id)
// compiled into the Qt resource system. The images live in this folder, or are drawn at build
// time (bitmap 147, the toolbar pictures, the strip bitmaps 478 to 496); InitResources registers
// them (once) with Qt.

namespace resources {

void InitResources();

} // namespace resources
