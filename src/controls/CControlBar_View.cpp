/*
 * Hosts a view, made from a run-time class, in a frame that becomes the dock widget's content.
 * CreateWithView completes m_context before it calls the virtual OnCreate, which reads the view
 * class from there, makes the view under the frame and hands the frame to the dock widget. From
 * then on a resize of the frame stretches the view over it.
 */
#include "controls/CControlBar_View.h"

#include "platform/gdi/WindowMessages.h"
#include "platform/ui/MainWindow.h"

#include <QResizeEvent>

namespace {

// The frame inside the bar: its view always covers it.
class CBarFrame : public QWidget {
public:
    explicit CBarFrame(QWidget* parent) : QWidget(parent) {}

    void SetView(QWidget* view) {
        m_view = view;
        FitView();
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        FitView();
    }

private:
    void FitView() {
        if (m_view) {
            m_view->setGeometry(rect());
        }
    }

    // Turns null by itself when the view is deleted, so a later resize skips it.
    QPointer<QWidget> m_view;
};

} // namespace

CControlBar_View::CControlBar_View() {
    // Made here, shown once the bar is created.
    m_frame = new CBarFrame(this);
    m_frame->hide();
}

CControlBar_View::~CControlBar_View() = default;

bool CControlBar_View::CreateWithView(QWidget* parent, const CRuntimeClass* viewClass,
                                      const CCreateContext* context, const std::string& title,
                                      UINT style, UINT id) {
    if (parent == nullptr || viewClass == nullptr) {
        return false;
    }
    if (context != nullptr) {
        m_context = *context;
    } else {
        m_context = CCreateContext();
        m_context.m_pCurrentFrame = platform::GetMainWindow();
    }
    // Set after the copy, so viewClass replaces whatever class the caller's context names.
    m_context.m_pNewViewClass = viewClass;

    setParent(parent);
    setWindowTitle(QString::fromStdString(title));
    SetDlgCtrlID(this, static_cast<int>(id));
    m_style = style;
    if (!OnCreate()) {
        return false;
    }
    setVisible((style & WS_VISIBLE) != 0);
    return true;
}

bool CControlBar_View::OnCreate() {
    auto* frame = static_cast<CBarFrame*>(m_frame.data());
    if (frame == nullptr) {
        return false;
    }
    QWidget* view = m_context.m_pNewViewClass->CreateView(frame, &m_context);
    if (view == nullptr) {
        return false;
    }
    // FitView sets the geometry in the frame's coordinates, so the view has to be the frame's
    // direct child.
    if (view->parentWidget() != frame) {
        view->setParent(frame);
    }
    SetDlgCtrlID(view, AFX_IDW_PANE_FIRST);
    m_view = view;
    frame->SetView(view);
    view->show();
    // The frame is handed over only once it holds a view, so a failed creation leaves the dock
    // widget without content.
    setWidget(frame);
    frame->show();
    return true;
}

void CControlBar_View::resizeEvent(QResizeEvent* event) {
    QDockWidget::resizeEvent(event);
    // The dock widget's layout places the frame over the client area; it is repainted with it.
    if (m_frame) {
        m_frame->update();
    }
}
