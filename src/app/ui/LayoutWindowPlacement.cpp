#include "app/ui/LayoutWindowPlacement.h"

#include "platform/ui/CCreateContext.h"
#include "profile/IFinestra.h"
#include "profile/IPosizione.h"
#include "profile/IProfile.h"

#include <QMdiArea>
#include <QWidget>

namespace app {

CRect MdiAreaRect(const QMdiArea* mdi) {
    if (mdi == nullptr || mdi->viewport() == nullptr) {
        return {};
    }
    const QSize size = mdi->viewport()->size();
    return {0, 0, size.width(), size.height()};
}

CRect WidgetRect(const QWidget& widget) {
    const QRect r = widget.geometry();
    return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
}

void SetWidgetRect(QWidget& widget, const CRect& rect) {
    widget.setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
}

std::optional<SStoredPosition> ReadStoredPosition(IFinestra* window) {
    IPosizione* position = window != nullptr ? window->GetPosition() : nullptr;
    if (position == nullptr) {
        return std::nullopt;
    }
    SStoredPosition stored;
    position->GetRect(stored.x, stored.y, stored.cx, stored.cy);
    return stored;
}

void WriteStoredPosition(IFinestra* window, const CRect& frame, const CRect& reference) {
    IPosizione* position = window != nullptr ? window->GetPosition() : nullptr;
    if (position == nullptr) {
        return;
    }
    if (const std::optional<SStoredPosition> stored = StorePosition(frame, reference)) {
        position->SetRect(stored->x, stored->y, stored->cx, stored->cy);
    }
}

CRect PlaceInMdiArea(IFinestra* window, const CRect& area) {
    const std::optional<SStoredPosition> stored = ReadStoredPosition(window);
    if (!stored) {
        return area;
    }
    return MoveInside(RestorePosition(*stored, area, kChildFrameMinimumSize), area);
}

std::optional<SFrameContents> MakeFrameContents(QWidget& frame, IProfile& profile,
                                                int layoutWindowType, CCreateContext& context) {
    context.m_pCurrentFrame = &frame;
    QWidget* view = context.m_pNewViewClass->CreateView(&frame, &context);
    if (view == nullptr) {
        return std::nullopt;
    }
    IFinestra* window = profile.OpenWindow(layoutWindowType);
    if (window == nullptr) {
        delete view;
        return std::nullopt;
    }
    return SFrameContents{view, window};
}

} // namespace app
