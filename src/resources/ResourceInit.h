#pragma once
// The program's own images (icons and bitmaps by resource id, toolbar pictures by command id)
// compiled into the Qt resource system. The images live in this folder, the toolbar pictures are
// drawn at build time; InitResources registers them (once) with Qt.

namespace resources {

void InitResources();

} // namespace resources
