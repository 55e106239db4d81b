#pragma once
// Icons and bitmaps of the program by resource id, and toolbar pictures by command id, read from
// the program's own images in the Qt resource system (":/icons/<id>", ":/bitmaps/<id>" and
// ":/toolbar/<size>/<id>"). An icon handle shares the icon; a null handle means "no icon".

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

// The toolbar picture of a command (":/toolbar/<size>/<id>"): 16 pixels, and 32 for screens of
// double density. A null icon when the command has no picture. Loaded once and shared.
[[nodiscard]] QIcon LoadToolbarPicture(UINT commandId);

} // namespace platform
