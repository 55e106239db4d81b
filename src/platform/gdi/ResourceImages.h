#pragma once
// Icons and bitmaps of the program by resource id, read from the program's own images in the Qt
// resource system (":/icons/<id>" and ":/bitmaps/<id>"). An icon handle shares the icon; a null
// handle means "no icon".

#include "platform/gdi/GdiTypes.h"

#include <QIcon>
#include <QImage>

#include <memory>

struct SIconData {
    QIcon icon;
    CSize size; // the natural size of the first image
};
using HICON = std::shared_ptr<const SIconData>;

namespace platform {

// Null when the program has no icon with that id. Loaded once and shared.
HICON LoadIconResource(UINT resourceId);
// A null image when the program has no bitmap with that id.
QImage LoadBitmapResource(UINT resourceId);
// An icon handle over any Qt icon (a window's icon); null for a null icon.
HICON IconFromQIcon(const QIcon& icon);

} // namespace platform
