#include "platform/ui/CTreeCtrl.h"

#include "platform/gdi/CImageList.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace {
constexpr int kIndent = 2;
constexpr int kImageGap = 3;
// Rows scrolled by one notch of the wheel, as the desktop's default.
constexpr int kWheelRows = 3;
} // namespace

CTreeCtrl::CTreeCtrl(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    m_scrollBar = new QScrollBar(Qt::Vertical, this);
    m_scrollBar->setSingleStep(1);
    m_scrollBar->hide();
    connect(m_scrollBar, &QScrollBar::valueChanged, this, [this](int value) {
        m_top = value;
        update();
    });
}

CImageList* CTreeCtrl::SetImageList(CImageList* images) {
    CImageList* previous = m_images;
    m_images = images;
    update();
    return previous;
}

HTREEITEM CTreeCtrl::InsertItem(const QString& text, int image, std::intptr_t data) {
    m_items.push_back(SItem{text, image, data});
    UpdateScrollBar();
    update();
    return GetCount() - 1;
}

void CTreeCtrl::DeleteAllItems() {
    m_items.clear();
    m_selected = TVI_NONE;
    m_top = 0;
    UpdateScrollBar();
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
    if (!IsItem(item)) {
        return false;
    }
    m_items[static_cast<std::size_t>(item)].image = image;
    update();
    return true;
}

int CTreeCtrl::GetItemHeight() const {
    return std::max(16, fontMetrics().height()) + 2;
}

int CTreeCtrl::RowsWidth() const {
    return m_scrollBar->isHidden() ? width() : std::max(0, width() - m_scrollBar->width());
}

int CTreeCtrl::TextLeft() const {
    return m_images != nullptr ? kIndent + m_images->GetImageSize().cx + kImageGap : kIndent;
}

HTREEITEM CTreeCtrl::HitTest(CPoint point) const {
    if (point.x < 0 || point.y < 0 || point.x >= RowsWidth()) {
        return TVI_NONE;
    }
    const int item = m_top + point.y / GetItemHeight();
    return IsItem(item) ? item : TVI_NONE;
}

bool CTreeCtrl::SelectItem(HTREEITEM item) {
    if (item != TVI_NONE && !IsItem(item)) {
        return false;
    }
    m_selected = item;
    if (item != TVI_NONE) {
        (void)EnsureVisible(item);
    }
    update();
    return true;
}

bool CTreeCtrl::EnsureVisible(HTREEITEM item) {
    if (!IsItem(item)) {
        return false;
    }
    const int rows = std::max(1, GetVisibleCount());
    if (item < m_top) {
        ScrollTo(item);
    } else if (item >= m_top + rows) {
        ScrollTo(item - rows + 1);
    }
    return true;
}

HTREEITEM CTreeCtrl::GetFirstVisibleItem() const {
    return IsItem(m_top) ? m_top : TVI_NONE;
}

int CTreeCtrl::GetVisibleCount() const {
    return height() / GetItemHeight();
}

bool CTreeCtrl::GetItemRect(HTREEITEM item, CRect* rect, bool textOnly) const {
    const int row = item - m_top;
    if (rect == nullptr || !IsItem(item) || row < 0 || row * GetItemHeight() >= height()) {
        return false;
    }
    const int top = row * GetItemHeight();
    const int left = textOnly ? TextLeft() : 0;
    *rect = CRect(left, top, RowsWidth(), top + GetItemHeight());
    return true;
}

void CTreeCtrl::ScrollTo(int top) {
    // The scroll bar clamps the row and tells m_top through valueChanged.
    m_scrollBar->setValue(top);
    m_top = m_scrollBar->value();
    update();
}

void CTreeCtrl::UpdateScrollBar() {
    const int rows = GetVisibleCount();
    const int hidden = std::max(0, GetCount() - rows);
    m_scrollBar->setRange(0, hidden);
    m_scrollBar->setPageStep(std::max(1, rows));
    const int barWidth = m_scrollBar->sizeHint().width();
    m_scrollBar->setGeometry(width() - barWidth, 0, barWidth, height());
    m_scrollBar->setVisible(hidden > 0);
    m_top = m_scrollBar->value();
}

void CTreeCtrl::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
    const int height = GetItemHeight();
    const int right = RowsWidth();
    const int textLeft = TextLeft();
    for (int i = m_top; i < GetCount() && (i - m_top) * height < this->height(); ++i) {
        const SItem& item = m_items[static_cast<std::size_t>(i)];
        const int top = (i - m_top) * height;
        if (m_images != nullptr) {
            const QImage image = m_images->Image(item.image);
            if (!image.isNull()) {
                painter.drawImage(QPoint(kIndent, top + (height - image.height()) / 2), image);
            }
        }
        const QRect textRect(textLeft, top, std::max(0, right - textLeft), height);
        // As on the desktop, the selection is marked on the text only, while the tree has the
        // focus.
        const bool marked = i == m_selected && hasFocus();
        if (marked) {
            const int textWidth = fontMetrics().horizontalAdvance(item.text) + 2 * kIndent;
            painter.fillRect(QRect(textLeft - kIndent, top, textWidth, height),
                             palette().color(group, QPalette::Highlight));
        }
        painter.setPen(palette().color(group, marked ? QPalette::HighlightedText : QPalette::Text));
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, item.text);
    }
}

void CTreeCtrl::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    m_lastClick = CPoint(p.x(), p.y());
    if (event->button() == Qt::LeftButton) {
        const HTREEITEM item = HitTest(m_lastClick);
        if (item != TVI_NONE) {
            (void)SelectItem(item);
        }
        SendNotify(parentWidget(), this, NM_CLICK);
    } else if (event->button() == Qt::RightButton) {
        SendNotify(parentWidget(), this, NM_RCLICK);
    }
    event->accept();
}

void CTreeCtrl::keyPressEvent(QKeyEvent* event) {
    if (GetCount() == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    const int page = std::max(1, GetVisibleCount() - 1);
    const int from = m_selected == TVI_NONE ? m_top : m_selected;
    int to = from;
    switch (event->key()) {
    case Qt::Key_Up:
        to = m_selected == TVI_NONE ? from : from - 1;
        break;
    case Qt::Key_Down:
        to = m_selected == TVI_NONE ? from : from + 1;
        break;
    case Qt::Key_PageUp:
        to = from - page;
        break;
    case Qt::Key_PageDown:
        to = from + page;
        break;
    case Qt::Key_Home:
        to = 0;
        break;
    case Qt::Key_End:
        to = GetCount() - 1;
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    (void)SelectItem(std::clamp(to, 0, GetCount() - 1));
    event->accept();
}

void CTreeCtrl::wheelEvent(QWheelEvent* event) {
    const int notches = m_wheel.Add(event->angleDelta()) / WHEEL_DELTA;
    if (notches != 0) {
        ScrollTo(m_top - notches * kWheelRows);
    }
    event->accept();
}

void CTreeCtrl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    UpdateScrollBar();
}

void CTreeCtrl::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        UpdateScrollBar();
    }
}
