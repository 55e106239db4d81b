/*
 * Puts an item-style interface on a horizontal QHeaderView whose model is a ListModel. An item's
 * text, format, parameter and images live in that model's column record, while its width and
 * position are the header's own section size and visual index, so GetItem and SetItem work on both
 * places. Painting stays with Qt unless a derived class answers true from PaintsItself; paintEvent
 * then hands OnPaint a context shifted by the scroll offset.
 */
#include "platform/listview/CHeaderCtrl.h"

#include "platform/gdi/CImageList.h"
#include "platform/gdi/SystemLook.h"
#include "platform/listview/ListModel.h"
#include "platform/ui/CPaintDC.h"

#include <QPaintEvent>

#include <algorithm>

using platform::listview::ListModel;
using platform::listview::SListColumn;

CHeaderCtrl::CHeaderCtrl(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsClickable(true);
    setHighlightSections(false);
    setStretchLastSection(false);
    setSectionsMovable(false);
    setSortIndicatorShown(false);
    setMinimumSectionSize(0);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setTextElideMode(Qt::ElideRight);
    // The callback captures this, so the destructor has to cancel the subscription before the
    // object is gone.
    m_lookSubscription = platform::SubscribeSystemLookChanged([this] { OnSysColorChange(); });
}

CHeaderCtrl::~CHeaderCtrl() {
    platform::UnsubscribeSystemLookChanged(m_lookSubscription);
}

ListModel* CHeaderCtrl::Store() const {
    return qobject_cast<ListModel*>(model());
}

int CHeaderCtrl::GetItemCount() const {
    return count();
}

bool CHeaderCtrl::GetItem(int index, HDITEM* item) const {
    ListModel* store = Store();
    if (item == nullptr || store == nullptr || !store->IsColumn(index)) {
        return false;
    }
    const SListColumn& column = store->Column(index);
    if (item->mask & HDI_WIDTH) {
        item->cxy = sectionSize(index);
    }
    if (item->mask & HDI_TEXT) {
        item->pszText = column.text;
    }
    if (item->mask & HDI_FORMAT) {
        item->fmt = column.format;
    }
    if (item->mask & HDI_LPARAM) {
        item->lParam = column.lParam;
    }
    if (item->mask & HDI_BITMAP) {
        item->hbm = column.bitmap;
    }
    if (item->mask & HDI_IMAGE) {
        item->iImage = column.image;
    }
    if (item->mask & HDI_ORDER) {
        item->iOrder = visualIndex(index);
    }
    return true;
}

bool CHeaderCtrl::SetItem(int index, const HDITEM* item) {
    ListModel* store = Store();
    if (item == nullptr || store == nullptr || !store->IsColumn(index)) {
        return false;
    }
    // A reference into the store, so the assignments below take effect there directly; width and
    // order go to the header's sections instead.
    SListColumn& column = store->Column(index);
    if (item->mask & HDI_TEXT) {
        column.text = item->pszText;
    }
    if (item->mask & HDI_FORMAT) {
        column.format = item->fmt;
    }
    if (item->mask & HDI_LPARAM) {
        column.lParam = item->lParam;
    }
    if (item->mask & HDI_BITMAP) {
        column.bitmap = item->hbm;
    }
    if (item->mask & HDI_IMAGE) {
        column.image = item->iImage;
    }
    if (item->mask & HDI_WIDTH) {
        resizeSection(index, std::max(0, item->cxy));
    }
    // An order outside 0 to count - 1 is ignored, while the other fields still apply and the call
    // still answers true.
    if ((item->mask & HDI_ORDER) && item->iOrder >= 0 && item->iOrder < count()) {
        moveSection(visualIndex(index), item->iOrder);
    }
    store->HeaderChanged(index);
    viewport()->update();
    return true;
}

bool CHeaderCtrl::GetItemRect(int index, CRect* rect) const {
    if (rect == nullptr || index < 0 || index >= count()) {
        return false;
    }
    const int left = sectionPosition(index);
    *rect = CRect(left, 0, left + sectionSize(index), viewport()->height());
    return true;
}

int CHeaderCtrl::OrderToIndex(int order) const {
    if (order < 0 || order >= count()) {
        return -1;
    }
    return logicalIndex(order);
}

int CHeaderCtrl::GetItemContentWidth(int index) const {
    if (index < 0 || index >= count()) {
        return 0;
    }
    // The style's own measure of what it paints: margins, text and any sort indicator.
    return sectionSizeFromContents(index).width();
}

CImageList* CHeaderCtrl::SetImageList(CImageList* imageList) {
    CImageList* previous = m_imageList;
    m_imageList = imageList;
    viewport()->update();
    return previous;
}

bool CHeaderCtrl::Layout(HDLAYOUT* layout) {
    if (layout == nullptr || layout->prc == nullptr || layout->pwpos == nullptr) {
        return false;
    }
    // A hidden header takes no height, so prc's top stays where it is. Otherwise, with an area top
    // of 0 and a height of 20, the header gets y 0 and cy 20 and the remaining area starts at 20.
    const int height = isHidden() ? 0 : std::max(minimumHeight(), sizeHint().height());
    CRect& area = *layout->prc;
    *layout->pwpos = WINDOWPOS{area.left, area.top, area.Width(), height};
    area.top += height;
    return true;
}

CRect CHeaderCtrl::GetClientRect() const {
    // With a scroll offset of 50 and a viewport 200 wide this gives 50 to 250, in the same
    // coordinates as GetItemRect.
    const int left = offset();
    return CRect(left, 0, left + viewport()->width(), viewport()->height());
}

void CHeaderCtrl::OnPaint(CDC*) {}

void CHeaderCtrl::DrawItem(DRAWITEMSTRUCT*) {}

void CHeaderCtrl::OnSysColorChange() {
    viewport()->update();
}

void CHeaderCtrl::paintEvent(QPaintEvent* event) {
    if (!PaintsItself()) {
        QHeaderView::paintEvent(event);
        return;
    }
    CPaintDC dc(viewport(), event);
    // Shifts the origin left by the scroll offset: at offset 50 an item at logical x 60 is painted
    // at viewport x 10.
    dc.SetViewportOrg(-offset(), 0);
    OnPaint(&dc);
}
