#include "platform/ui/CTreeCtrl.h"

#include "platform/gdi/CImageList.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {
constexpr int kIndent = 2;
constexpr int kImageGap = 3;
} // namespace

CTreeCtrl::CTreeCtrl(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CImageList* CTreeCtrl::SetImageList(CImageList* images) {
    CImageList* previous = m_images;
    m_images = images;
    update();
    return previous;
}

HTREEITEM CTreeCtrl::InsertItem(const QString& text, int image, std::intptr_t data) {
    m_items.push_back(SItem{text, image, data});
    update();
    return GetCount() - 1;
}

void CTreeCtrl::DeleteAllItems() {
    m_items.clear();
    update();
}

HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM item) const {
    return IsItem(item) && IsItem(item + 1) ? item + 1 : TVI_NONE;
}

QString CTreeCtrl::GetItemText(HTREEITEM item) const {
    return IsItem(item) ? m_items[static_cast<std::size_t>(item)].text : QString();
}

int CTreeCtrl::GetItemImage(HTREEITEM item) const {
    return IsItem(item) ? m_items[static_cast<std::size_t>(item)].image : -1;
}

std::intptr_t CTreeCtrl::GetItemData(HTREEITEM item) const {
    return IsItem(item) ? m_items[static_cast<std::size_t>(item)].data : 0;
}

bool CTreeCtrl::SetItemImage(HTREEITEM item, int image) {
    if (!IsItem(item))
        return false;
    m_items[static_cast<std::size_t>(item)].image = image;
    update();
    return true;
}

int CTreeCtrl::GetItemHeight() const {
    return std::max(16, fontMetrics().height()) + 2;
}

HTREEITEM CTreeCtrl::HitTest(CPoint point) const {
    if (point.x < 0 || point.y < 0 || point.x >= width())
        return TVI_NONE;
    const int item = point.y / GetItemHeight();
    return IsItem(item) ? item : TVI_NONE;
}

void CTreeCtrl::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    const int height = GetItemHeight();
    for (int i = 0; i < GetCount(); ++i) {
        const SItem& item = m_items[static_cast<std::size_t>(i)];
        const int top = i * height;
        int x = kIndent;
        if (m_images != nullptr) {
            const QImage image = m_images->Image(item.image);
            if (!image.isNull())
                painter.drawImage(QPoint(x, top + (height - image.height()) / 2), image);
            x += m_images->GetImageSize().cx + kImageGap;
        }
        painter.drawText(QRect(x, top, width() - x, height), Qt::AlignLeft | Qt::AlignVCenter,
                         item.text);
    }
}

void CTreeCtrl::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    m_lastClick = CPoint(p.x(), p.y());
    if (event->button() == Qt::LeftButton)
        SendNotify(parentWidget(), this, NM_CLICK);
    else if (event->button() == Qt::RightButton)
        SendNotify(parentWidget(), this, NM_RCLICK);
    event->accept();
}
