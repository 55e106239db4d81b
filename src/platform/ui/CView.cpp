// The view's window side: creation, sizes, painting, commands, the wheel and the activation of
// the frames of an MDI area.

#include "platform/ui/CView.h"

#include "platform/gdi/CImageDC.h"
#include "platform/ui/CClientDC.h"
#include "platform/ui/CCreateContext.h"
#include "platform/ui/CPaintDC.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QWheelEvent>

#include <cmath>

namespace {

constexpr const char* kActivationName = "platform.viewActivation";

CView* ViewOf(QMdiSubWindow* frame) {
    return frame != nullptr ? dynamic_cast<CView*>(frame->widget()) : nullptr;
}

// Follows the area's active frame and tells the views, the old one first: a view that stores
// something into the current window on deactivation must do so before the new view makes its
// own window current.
//
// Telling the views is one activation: a view that moves the focus meanwhile (into its own frame
// while it gives way, say) makes Qt activate that frame at once, inside the signal. Such an
// activation is not told again while one is under way, and once the views are told the frame
// that was asked for is made active again, so focus moves made while activating never start an
// activation of their own (two views taking the focus in turn would otherwise recurse without
// end).
class CViewActivation : public QObject {
public:
    explicit CViewActivation(QMdiArea* area)
        : QObject(area), m_area(area), m_active(area->activeSubWindow()) {
        setObjectName(QString::fromLatin1(kActivationName));
        connect(area, &QMdiArea::subWindowActivated, this,
                [this](QMdiSubWindow* now) { OnActivated(now); });
    }

private:
    void OnActivated(QMdiSubWindow* now) {
        if (m_telling) {
            return;
        }
        m_telling = true;
        Tell(now);
        // Each pass either puts the asked-for frame back or tells a frame that took over from a
        // frame that went meanwhile; the frames are few, so the passes are too.
        for (qsizetype pass = 0; pass <= m_area->subWindowList().size(); ++pass) {
            QMdiSubWindow* const active = m_area->activeSubWindow();
            if (active == m_active.data()) {
                break;
            }
            if (IsLiveFrame(m_active.data())) {
                m_area->setActiveSubWindow(m_active.data());
            } else {
                Tell(active);
            }
        }
        m_telling = false;
    }

    void Tell(QMdiSubWindow* now) {
        if (now == m_active) {
            return;
        }
        CView* oldView = ViewOf(m_active.data());
        CView* newView = ViewOf(now);
        m_active = now;
        if (oldView != nullptr) {
            oldView->OnActivateView(false, newView, oldView);
        }
        if (newView != nullptr) {
            newView->OnActivateView(true, newView, oldView);
        }
    }

    [[nodiscard]] bool IsLiveFrame(QMdiSubWindow* frame) const {
        return frame != nullptr && frame->isVisible() && m_area->subWindowList().contains(frame);
    }

    QMdiArea* m_area;
    QPointer<QMdiSubWindow> m_active;
    bool m_telling = false;
};

} // namespace

namespace platform {

void WatchViewActivation(QMdiArea& area) {
    if (area.findChild<CViewActivation*>(QString::fromLatin1(kActivationName),
                                         Qt::FindDirectChildrenOnly) == nullptr) {
        new CViewActivation(&area);
    }
}

} // namespace platform

CView::CView(QWidget* parent) : QWidget(parent) {
    WatchFrame();
}

CView::~CView() {
    // The dialogs go with the view; their close is not told any more.
    for (const QPointer<QDialog>& preview : m_previews) {
        if (!preview.isNull()) {
            preview->disconnect(this);
        }
    }
}

bool CView::Create(QWidget* parent, UINT id, CCreateContext* context) {
    if (parent != nullptr && parent != parentWidget()) {
        setParent(parent);
    }
    SetDlgCtrlID(this, static_cast<int>(id));
    m_document = context != nullptr ? context->m_pCurrentDoc : nullptr;
    if (OnCreate(context) == -1) {
        hide();
        return false;
    }
    show();
    return true;
}

int CView::OnCreate(CCreateContext* /*context*/) {
    return 0;
}

void CView::SetScrollSizes(int mapMode, CSize total, CSize page, CSize line) {
    m_mapMode = mapMode;
    m_total = total;
    m_page = page.cx != 0 || page.cy != 0 ? page : CSize(total.cx / 10, total.cy / 10);
    m_line = line.cx != 0 || line.cy != 0 ? line : CSize(m_page.cx / 10, m_page.cy / 10);
}

CSize CView::GetDeviceTotalSize() const {
    // The view's resolution maps the sizes as its paint context does.
    QImage probe(1, 1, QImage::Format_RGB32);
    probe.setDotsPerMeterX(static_cast<int>(std::lround(logicalDpiX() / 0.0254)));
    probe.setDotsPerMeterY(static_cast<int>(std::lround(logicalDpiY() / 0.0254)));
    CImageDC dc(probe);
    dc.SetMapMode(m_mapMode != 0 ? m_mapMode : MM_TEXT);
    CSize size = m_total;
    dc.LPtoDP(&size);
    return CSize(std::abs(size.cx), std::abs(size.cy));
}

void CView::OnInitialUpdate() {
    OnUpdate(nullptr, 0, nullptr);
}

void CView::OnUpdate(CView* /*sender*/, LPARAM /*hint*/, const void* /*hintObject*/) {
    Invalidate(this, true);
}

void CView::OnActivateView(bool activate, CView* activateView, CView* /*deactiveView*/) {
    if (activate && activateView == this && window()->isActiveWindow()) {
        setFocus(Qt::ActiveWindowFocusReason);
    }
}

void CView::OnPrepareDC(CDC* dc, PrintInfo* info) {
    if (dc == nullptr) {
        return;
    }
    dc->SetMapMode(m_mapMode != 0 ? m_mapMode : MM_TEXT);
    // No scroll bars: the origin stays where it is, on screen and on paper.
    dc->SetViewportOrg(0, 0);
    if (info != nullptr) {
        info->continuePrinting =
            info->maxPage != PrintInfo::kUnknownMaxPage || info->currentPage == 1;
    }
}

void CView::OnSize(UINT /*type*/, int /*cx*/, int /*cy*/) {}

bool CView::OnMouseWheel(UINT /*flags*/, short /*delta*/, CPoint /*point*/) {
    return false;
}

void CView::WatchFrame() {
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (frame != m_watchedFrame) {
        if (!m_watchedFrame.isNull()) {
            m_watchedFrame->removeEventFilter(this);
        }
        m_watchedFrame = frame;
        if (frame != nullptr) {
            frame->installEventFilter(this);
        }
    }
    if (frame != nullptr && frame->mdiArea() != nullptr) {
        platform::WatchViewActivation(*frame->mdiArea());
    }
}

bool CView::eventFilter(QObject* watched, QEvent* event) {
    // The frame joins its MDI area after it was given its view.
    if (watched == m_watchedFrame && event->type() == QEvent::ParentChange) {
        WatchFrame();
    }
    return QWidget::eventFilter(watched, event);
}

bool CView::event(QEvent* event) {
    if (event->type() == QEvent::ParentChange) {
        WatchFrame();
    } else if (event->type() == CWindowMessageEvent::EventType()) {
        auto* message = static_cast<CWindowMessageEvent*>(event);
        if (message->message == WM_COMMAND &&
            platform::IsRoutedCommandCode(HIWORD(message->wParam)) &&
            platform::RouteWindowCommand(this, this, LOWORD(message->wParam))) {
            message->handled = true;
            return true;
        }
    }
    return QWidget::event(event);
}

void CView::paintEvent(QPaintEvent* event) {
    CPaintDC dc(this, event);
    OnPrepareDC(&dc, nullptr);
    OnDraw(&dc);
}

void CView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    OnSize(SIZE_RESTORED, event->size().width(), event->size().height());
}

void CView::wheelEvent(QWheelEvent* event) {
    const int delta = m_wheel.Add(event->angleDelta());
    if (delta == 0) {
        // A sideways swipe is not ours; part of a notch is, and waits for the rest.
        event->setAccepted(event->angleDelta().y() != 0);
        return;
    }
    const QPoint screen = event->globalPosition().toPoint();
    const bool handled = OnMouseWheel(platform::WheelKeyFlags(*event), static_cast<short>(delta),
                                      CPoint(screen.x(), screen.y()));
    event->setAccepted(handled);
}
