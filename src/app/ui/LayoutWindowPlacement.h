#pragma once
// The child frames' side of the stored positions: a widget's rectangle, the MDI area's, and the
// four fractions read from and written to a layout window.

#include "app/FramePlacement.h"
#include "platform/Rect.h"

#include <optional>

class CCreateContext;
class IFinestra;
class IProfile;
class QMdiArea;
class QWidget;

namespace app {

// The frames' smallest tracking size.
inline constexpr CSize kChildFrameMinimumSize{300, 200};

// The MDI area's client rectangle, from (0, 0); empty without an area.
[[nodiscard]] CRect MdiAreaRect(const QMdiArea* mdi);
[[nodiscard]] CRect WidgetRect(const QWidget& widget);
void SetWidgetRect(QWidget& widget, const CRect& rect);

// None without a layout window or its position.
[[nodiscard]] std::optional<SStoredPosition> ReadStoredPosition(IFinestra* window);
// Stores the frame's rectangle against the reference; nothing while the reference is empty.
void WriteStoredPosition(IFinestra* window, const CRect& frame, const CRect& reference);

// Where a child frame of the MDI area stands: restored against the area, then moved back
// inside it. Without a stored position it fills the area.
[[nodiscard]] CRect PlaceInMdiArea(IFinestra* window, const CRect& area);

// What an analysis frame holds once made: its view (a child of the frame) and its layout window.
struct SFrameContents {
    QWidget* view = nullptr;
    IFinestra* window = nullptr;
};
// Makes the context's view inside frame, then opens the profile's layout window of that type;
// none, and no view left behind, when either fails.
[[nodiscard]] std::optional<SFrameContents>
MakeFrameContents(QWidget& frame, IProfile& profile, int layoutWindowType, CCreateContext& context);

} // namespace app
