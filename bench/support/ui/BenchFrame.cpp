/*
 * Opens a view inside an MDI frame for a benchmark, creating the view on the frame before the
 * frame joins the area.
 */
#include "support/ui/BenchFrame.h"

#include "platform/ui/CCreateContext.h"

#include <QMdiArea>

#include <cstdio>
#include <cstdlib>

namespace benchsupport {

// The window is only pointed to, so it has to outlive the frame's use of it.
CBenchFrame::CBenchFrame(IFinestra* window) : m_window(window) {}

void CBenchFrame::Close() {
    close();
}

QWidget* OpenInBenchFrame(QMdiArea& mdi, IFinestra* window, CDocument* doc,
                          const CRuntimeClass& runtime) {
    auto* frame = new CBenchFrame(window);
    CCreateContext context;
    context.m_pCurrentDoc = doc;
    QWidget* view = runtime.CreateView(frame, &context);
    if (view == nullptr) {
        std::fprintf(stderr, "the view refused its creation\n");
        std::exit(2);
    }
    frame->setWidget(view);
    // The area takes ownership of the frame here; a QMdiSubWindow is used as it is, without
    // another wrapper.
    mdi.addSubWindow(frame);
    mdi.window()->show();
    frame->show();
    return view;
}

} // namespace benchsupport
